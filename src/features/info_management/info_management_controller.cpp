/*
 * Loads the organisation's contents as a single page and lets each item be opened, blocked or
 * deleted. onInit() starts the load, and a failure comes back through the list's failed signal.
 * blockItem() and deleteItem() differ only in their texts and repository call; decide() does the
 * work for both, from the question to the removal of the row. The flags in _rowFlags keep
 * decisions on different rows apart and feed busyIds().
 */
#include "info_management_controller.h"

#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "repositories/content_repository.h"
#include "route_names.h"

namespace nestvale {

InfoManagementController::InfoManagementController(ContentRepository& contents, ContentState& state, Clock& clock,
                                                   QString objectStoreBase, QObject* parent)
    : OwnContentController(clock, std::move(objectStoreBase), state, parent), _contents(contents)
{
    ContentRepository* repo = &contents;
    _list = makeList([repo](Live, int number, int size) { return repo->getTenantContents(number, size); },
                     pageSize, PageEnd::FirstPageOnly, {});
    // A failed load is both kept as the controller's error message and announced once in a
    // snackbar, with the same text.
    connect(_list, &ListModelBase::failed, this, [this](const QString& text) {
        const QString message = QStringLiteral("获取资讯列表失败: ") + text;
        setErrorMessage(message);
        Feedback::instance().showSnackbar(QStringLiteral("错误"), message);
    });
}

void InfoManagementController::onInit()
{
    fetchTenantFeeds();
}

void InfoManagementController::fetchTenantFeeds()
{
    // Clears the message of an earlier failed load before the new one starts.
    setErrorMessage({});
    _list->refresh();
}

// Flags stay in the map after their action ends, so those that are off are skipped. The ids come
// in ascending order, that of the map, not in the order of the rows.
QStringList InfoManagementController::busyIds() const
{
    QStringList ids;
    for (const auto& [id, flag] : _rowFlags)
        if (flag->isOn()) ids << QString::number(id);
    return ids;
}

// Creates the flag on first use; operator[] has then just inserted a null pointer. A flag is not
// removed again, because decide() hands its address to an action that goes on after the call
// returns.
BusyFlag& InfoManagementController::rowFlag(qint64 id)
{
    std::unique_ptr<BusyFlag>& flag = _rowFlags[id];
    if (!flag) flag = std::make_unique<BusyFlag>([this] { emit busyIdsChanged(); });
    return *flag;
}

void InfoManagementController::blockItem(const QString& id)
{
    ContentRepository* repo = &_contents;
    decide(id,
           {QStringLiteral("Block content"), QStringLiteral("确认屏蔽"),
            QStringLiteral("您确定要屏蔽这篇资讯吗？屏蔽后将对用户不可见。"), QStringLiteral("确认屏蔽"),
            Feedback::ConfirmTone::Caution, QStringLiteral("资讯已屏蔽"), QStringLiteral("屏蔽失败: ")},
           [repo](qint64 itemId) { return repo->blockContent(itemId); });
}

void InfoManagementController::deleteItem(const QString& id)
{
    ContentRepository* repo = &_contents;
    decide(id,
           {QStringLiteral("Delete content"), QStringLiteral("确认删除"),
            QStringLiteral("您确定要永久删除这篇资讯吗？此操作不可撤销。"), QStringLiteral("确认删除"),
            Feedback::ConfirmTone::Destructive, QStringLiteral("资讯已删除"), QStringLiteral("删除失败: ")},
           [repo](qint64 itemId) { return repo->deleteContent(itemId); });
}

// Text that is no id, or an id that is not in the list, ends here without a message.
void InfoManagementController::decide(const QString& id, const Decision& decision,
                                      std::function<QCoro::Task<void>(qint64)> call)
{
    const std::optional<qint64> parsed = routeargument::idFromQml(id);
    if (!parsed || !_list->find(*parsed)) return;
    const qint64 itemId = *parsed;
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"), decision.failurePrefix);
    // One decision per row at a time; other rows stay free.
    options.flag = &rowFlag(itemId);
    // The coroutine outlives this call and the temporary Decision its caller made, so it captures
    // the texts, the id and the call by value. The row is removed only after the server call has
    // returned: a refusal by the user or an exception from the call leaves the list as it was.
    runAction(
        decision.what,
        [this, itemId, decision, call = std::move(call)](Live live) -> QCoro::Task<> {
            const bool confirmed = co_await live(Feedback::instance().confirm(
                decision.title, decision.message, QStringLiteral("取消"), decision.confirmText, true,
                decision.tone));
            if (!confirmed) co_return;
            co_await live(call(itemId));
            // Repeats until no row with this id is left, so that an item listed twice disappears
            // completely.
            while (_list->removeById(itemId)) {
            }
            Feedback::instance().showSnackbar(QStringLiteral("成功"), decision.done);
        },
        options);
}

// Passes the whole item as the list holds it, not just its id. An unreadable or unknown id opens
// nothing.
void InfoManagementController::openDetail(const QString& id)
{
    const std::optional<qint64> itemId = routeargument::idFromQml(id);
    if (const FeedItem* item = itemId ? findItem(*itemId) : nullptr)
        Router::instance().push(Routes::feedDetail(), QVariant::fromValue(*item));
}

const FeedItem* InfoManagementController::findItem(qint64 id) const
{
    return _list->find(id);
}

} // namespace nestvale
