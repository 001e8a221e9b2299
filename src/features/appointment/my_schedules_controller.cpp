/*
 * Shows a staff member's own slots and runs loading, deletion and the visit to the creation page
 * as coroutine tasks. Opening the page and a true result from the creation page both lead to
 * fetchSchedules, which leaves fetching, ordering and the end of the loading state to
 * loadScheduleList. Deletion turns a row number into a slot id before anything is awaited, then
 * asks, calls the repository and takes the slot out of the list without a reload. Deletion and the
 * creation page each have their own busy flag.
 */
#include "my_schedules_controller.h"

#include "features/appointment/appointment_texts.h"
#include "features/appointment/schedule_list_load.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/appointment_repository.h"
#include "route_names.h"

namespace nestvale {

using appointment_texts::clockTime;
using appointment_texts::dateWithWeekday;

MySchedulesController::MySchedulesController(AppointmentRepository& appointments, const Clock& clock,
                                             QObject* parent)
    : Controller(parent), _appointments(appointments), _clock(clock),
      _deleting([this] { emit isDeletingChanged(); })
{
    using R = Role<Schedule>;
    // The `ended` role keeps a reference to the clock instead of a fixed time, so each read
    // compares with the present moment. The clock must therefore outlive the model.
    QList<R> roles{
        R{"scheduleId", [](const Schedule& s) { return QVariant(s.id ? QString::number(*s.id) : QString()); }},
        R{"dateText", [](const Schedule& s) { return QVariant(dateWithWeekday(s.startTime)); }},
        R{"timeText",
          [](const Schedule& s) { return QVariant(clockTime(s.startTime) + QStringLiteral(" - ") + clockTime(s.endTime)); }},
        R{"capacityText", [](const Schedule& s) { return QVariant(QStringLiteral("名额: ") + QString::number(s.capacity)); }},
        R{"positionText",
          [](const Schedule& s) {
              // Without a position the whole text is empty, so no label stands there without a
              // value.
              return QVariant(s.positionName ? QStringLiteral("岗位: ") + *s.positionName : QString());
          }},
        R{"ended", [&clock](const Schedule& s) { return QVariant(s.endedAt(clock.now())); }},
    };
    _list = new HeldListModel<Schedule>(
        std::move(roles), [](const Schedule& s) { return s.id.value_or(0); }, this);
}

void MySchedulesController::onInit()
{
    fetchSchedules();
}

void MySchedulesController::fetchSchedules()
{
    // Marks the list as loading before the request starts; loadScheduleList ends that state on
    // success and on failure.
    _list->startReload();
    runLatest(
        _loads, QStringLiteral("My schedules"),
        [this](Live live) -> QCoro::Task<> {
            co_await loadScheduleList(live, _appointments.getMySchedules(), *_list, _clock,
                                      ScheduleOrder::LatestFirst);
        });
}

void MySchedulesController::deleteSchedule(int row)
{
    // The row comes from QML and may no longer match the list. With three rows, 0 to 2 pass, while
    // -1 and 3 are dropped without a message.
    if (row < 0 || row >= _list->items().size() || _deleting.isOn()) return;
    const Schedule& slot = _list->items().at(row);
    if (!slot.id) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法删除，该排班缺少ID。"));
        return;
    }
    if (slot.endedAt(_clock.now())) return;
    // The id is copied because `slot` refers into the list, and a reload during the confirmation
    // could replace the rows.
    const qint64 id = *slot.id;
    ActionOptions options;
    options.flag = &_deleting;
    runAction(QStringLiteral("Schedule deletion"), [this, id](Live live) { return remove(live, id); }, options);
}

QCoro::Task<> MySchedulesController::remove(Live live, qint64 id)
{
    const bool yes = co_await live(Feedback::instance().confirm(QStringLiteral("确认删除"),
                                                                QStringLiteral("您确定要删除这个排班吗？"),
                                                                QStringLiteral("取消"), QStringLiteral("删除"), true,
                                                                Feedback::ConfirmTone::Destructive));
    if (!yes) co_return;
    QString failure;
    try {
        co_await live(_appointments.deleteSchedule(id));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // The message was collected in the handler, so an empty text here means that the call went
    // through. A failed deletion leaves the row in place.
    if (!failure.isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("失败"), QStringLiteral("删除失败: ") + failure);
        co_return;
    }
    // Removal goes by id, since row numbers may have shifted while waiting. The loop repeats until
    // nothing is removed: ids 7, 9, 7 with id 7 take two removals and leave 9.
    while (_list->removeById(id)) {
    }
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("排班已删除"));
}

void MySchedulesController::goTocreateSchedule()
{
    ActionOptions options;
    options.flag = &_creating;
    runAction(
        QStringLiteral("Schedule creation page"),
        [this](Live live) -> QCoro::Task<> {
            const QVariant result = co_await live(Router::instance().toNamed(Routes::createSchedule()));
            // The type is checked first because QVariant also converts other values to true, such
            // as the integer 1. Only a real bool true reloads the list.
            if (result.typeId() == QMetaType::Bool && result.toBool()) fetchSchedules();
        },
        options);
}

QString MySchedulesController::usageText()
{
    return QStringList{
        QStringLiteral("欢迎使用排班管理功能！"),
        QString(),
        QStringLiteral("1. 在此页面，您可以查看和管理您创建的所有排班。"),
        QStringLiteral("2. 排班卡片会显示排班的日期、时间、名额和岗位信息。"),
        QStringLiteral("3. 过去的排班会以灰色显示并标记为“已结束”。"),
        QStringLiteral("4. 只能添加当前操作用户所拥有岗位的预约排班，岗位在人员管理界面由管理员授予员工。"),
        QStringLiteral("5. 若用户已预约排班，则该排班无法删除。"),
        QStringLiteral("6. 您可以删除尚未结束且无人预约的排班。"),
        QStringLiteral("7. 点击右上角的“+”按钮，可以创建新的排班。"),
        QStringLiteral("8. 创建排班时，请选择开始时间、结束时间、设定名额和指定岗位。"),
        QStringLiteral("9. 请确保您的网络连接正常，以便顺利进行排班管理。"),
    }
        .join(QLatin1Char('\n'));
}

void MySchedulesController::showUsageInstructions()
{
    // The answer is discarded, because the dialog only informs.
    runBackground(QStringLiteral("Schedule usage dialog"), [](Live live) -> QCoro::Task<> {
        co_await live(Feedback::instance().confirm(QStringLiteral("排班管理使用说明"), usageText(), QString(),
                                                   QStringLiteral("关闭")));
    });
}

} // namespace nestvale
