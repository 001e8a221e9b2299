#pragma once

#include "models/notification.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"

#include <QList>
#include <QString>

namespace nestvale {

class NotificationList;
class NotificationRepository;

/// The current account's notifications, newest first, followed live; one
/// or all of them can be marked read.
class NotificationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by NotificationBinding")
    /// Rows with the roles id, title, content, time ("MM-dd HH:mm") and isRead.
    Q_PROPERTY(nestvale::ListModelBase* notifications READ notifications CONSTANT)

public:
    /// The repository outlives the controller.
    explicit NotificationController(NotificationRepository& repository, QObject* parent = nullptr);
    ~NotificationController() override;

    ListModelBase* notifications() const;
    QList<Notification> entries() const;

    Q_INVOKABLE void markAsRead(const QString& id);
    Q_INVOKABLE void markAllAsRead();

protected:
    void onInit() override;

private:
    NotificationRepository& _repository;
    NotificationList* _list;
};

} // namespace nestvale
