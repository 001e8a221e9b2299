/*
 * Feeds the repository's notification stream into a list model that QML shows. Data flows one way:
 * marking goes to the repository and leaves the rows here alone, so a changed read state reaches
 * the page through the watched stream.
 */
#include "notification_controller.h"

#include "platform/async/detached.h"
#include "platform/list/live_list_model.h"
#include "repositories/notification_repository.h"

namespace nestvale {

class NotificationList final : public LiveListModel<Notification, QString>
{
public:
    explicit NotificationList(QObject* parent)
        : LiveListModel(
              {
                  {"id", [](const Notification& n) { return QVariant(n.id); }},
                  {"title", [](const Notification& n) { return QVariant(n.title); }},
                  {"content", [](const Notification& n) { return QVariant(n.content); }},
                  {"time",
                   [](const Notification& n) {
                       // The time is converted to the local zone first: 03-05 20:30 UTC shows as
                       // "03-06 04:30" at UTC+8. The year is not shown.
                       return QVariant(n.receivedAt.toLocalTime().toString("MM-dd HH:mm"));
                   }},
                  {"isRead", [](const Notification& n) { return QVariant(n.isRead); }},
              },
              [](const Notification& n) { return n.id; }, parent)
    {
    }
};

// The list is a QObject child of the controller, which deletes it; the raw pointer needs no
// cleanup.
NotificationController::NotificationController(NotificationRepository& repository, QObject* parent)
    : Controller(parent), _repository(repository), _list(new NotificationList(this))
{
}

NotificationController::~NotificationController() = default;

// Defined here because the conversion to the base pointer needs the complete NotificationList,
// which the header only declares.
ListModelBase* NotificationController::notifications() const
{
    return _list;
}

QList<Notification> NotificationController::entries() const
{
    return _list->items();
}

void NotificationController::onInit()
{
    _list->watch(_repository.getNotificationStream(this));
}

void NotificationController::markAsRead(const QString& id)
{
    // Returns without waiting for the repository's task; the text names the detached work.
    runDetached(_repository.markAsRead(id), QStringLiteral("Marking a notification read"));
}

void NotificationController::markAllAsRead()
{
    runDetached(_repository.markAllAsRead(), QStringLiteral("Marking all notifications read"));
}

} // namespace nestvale
