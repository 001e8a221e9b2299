#pragma once

#include "features/publish_tab/own_content_controller.h"
#include "platform/feedback/feedback.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>

namespace nestvale {

class ContentRepository;

/// "/info-management": what the current organisation published (its first
/// 100 items), each of which it may block or delete.
class InfoManagementController : public nestvale::OwnContentController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    Q_PROPERTY(nestvale::ListModelBase* items READ items CONSTANT)
    /// Ids (decimal text) of the items whose block or delete is running:
    /// their buttons are off meanwhile.
    Q_PROPERTY(QStringList busyIds READ busyIds NOTIFY busyIdsChanged)

public:
    static constexpr int pageSize = 100;

    InfoManagementController(ContentRepository& contents, ContentState& state, Clock& clock,
                             QString objectStoreBase, QObject* parent = nullptr);

    ListModelBase* items() const { return _list; }
    const QList<FeedItem>& itemList() const { return _list->items(); }
    QStringList busyIds() const;

    /// Loads the list (once, when the page opens).
    void fetchTenantFeeds();
    /// Asks, then blocks the item; it leaves the list once the server agreed.
    Q_INVOKABLE void blockItem(const QString& id);
    /// Asks, then deletes the item; it leaves the list once the server agreed.
    Q_INVOKABLE void deleteItem(const QString& id);
    /// Opens the item's content detail, whatever its type.
    Q_INVOKABLE void openDetail(const QString& id);

signals:
    void busyIdsChanged();

protected:
    void onInit() override;
    const FeedItem* findItem(qint64 id) const override;

private:
    struct Decision
    {
        QString what;
        QString title;
        QString message;
        QString confirmText;
        Feedback::ConfirmTone tone = Feedback::ConfirmTone::Neutral;
        QString done;
        QString failurePrefix;
    };
    void decide(const QString& id, const Decision& decision, std::function<QCoro::Task<void>(qint64)> call);
    BusyFlag& rowFlag(qint64 id);

    ContentRepository& _contents;
    FeedList* _list;
    std::map<qint64, std::unique_ptr<BusyFlag>> _rowFlags;
};

} // namespace nestvale
