/*
 * Awaits a request for slots, sorts the answer by start time and puts it into the given list, or
 * reports the failure and leaves the rows alone.
 */
#include "schedule_list_load.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/time/clock.h"

#include <algorithm>

namespace nestvale {

QCoro::Task<> loadScheduleList(Live live, QCoro::Task<QList<Schedule>> request, HeldListModel<Schedule>& list,
                               const Clock& clock, ScheduleOrder order)
{
    QString failure;
    try {
        QList<Schedule> found = co_await live(std::move(request));
        // One moment is taken for the whole sort. Reading the clock inside the comparison could
        // rank a slot without a start differently from call to call, and std::stable_sort needs a
        // consistent order. Equal starts keep their order from the answer.
        const QDateTime now = clock.now();
        std::stable_sort(found.begin(), found.end(), [&now, order](const Schedule& a, const Schedule& b) {
            const QDateTime first = a.startTime.value_or(now);
            const QDateTime second = b.startTime.value_or(now);
            return order == ScheduleOrder::LatestFirst ? first > second : first < second;
        });
        list.setRows(std::move(found));
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!failure.isEmpty())
        Feedback::instance().showSnackbar(QStringLiteral("错误"),
                                          QStringLiteral("加载排班列表失败: ") + failure);
    list.stopLoading();
}

} // namespace nestvale
