#pragma once

#include "models/content/feed_item.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace nestvale {

class Clock;
class ContentState;

/// Base of the pages that list the user's own publications (the publish tab,
/// the own help requests): their card rows, opening an item, the notices of
/// like and favourite (these lists change nothing themselves, but show a like
/// or favourite made elsewhere), and the places of the publishers' addresses.
class OwnContentController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the own content pages")
    /// Place name per publisher address, as far as looked up.
    Q_PROPERTY(QVariantMap ipLocations READ ipLocations NOTIFY ipLocationsChanged)

public:
    using FeedList = PagedListModel<FeedItem>;

    QVariantMap ipLocations() const;

    /// Ids come as decimal text: QML numbers cannot hold every 64-bit id.
    Q_INVOKABLE void openItem(const QString& id);
    /// The card's own taps: the video player from a video's picture, the
    /// publisher sheet from the avatar.
    Q_INVOKABLE void openVideo(const QString& id);
    Q_INVOKABLE void showPublisher(const QString& id);
    Q_INVOKABLE void likeTapped();
    Q_INVOKABLE void favoriteTapped();
    /// A card's place: the looked-up name of `pubIp` in `known`, else the address.
    Q_INVOKABLE QString placeText(const QString& pubIp, const QVariantMap& known) const;

signals:
    void ipLocationsChanged();

protected:
    /// The clock and the state outlive the controller.
    OwnContentController(Clock& clock, QString objectStoreBase, ContentState& state, QObject* parent);

    /// A list of cards fetched by `loader`, cancelled when the page closes;
    /// a failed load shows a snackbar of `errorPrefix` and the error's text
    /// form (an empty prefix: the page shows its own).
    FeedList* makeList(FeedList::Loader loader, int pageSize, PageEnd end, QString errorPrefix);
    virtual const FeedItem* findItem(qint64 id) const = 0;
    /// Looks the place of `ip` up (once for the run) and shows it on this page's cards.
    void locate(const QString& ip);

private:
    Clock& _clock;
    QString _objectStoreBase;
    ContentState& _state;
    /// The addresses this page asked about: only their places show here.
    QSet<QString> _asked;
};

} // namespace nestvale
