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
    /// Moves on whenever a place shown on this page's cards changed: a
    /// card's binding hands it to placeText(), which it thus asks again.
    Q_PROPERTY(int placesVersion READ placesVersion NOTIFY placesChanged)
    /// Place name per publisher address of this page, as far as looked up.
    Q_PROPERTY(QVariantMap ipLocations READ ipLocations NOTIFY placesChanged)

public:
    using FeedList = PagedListModel<FeedItem>;

    int placesVersion() const { return _placesVersion; }
    QVariantMap ipLocations() const;

    /// Ids come as decimal text: QML numbers cannot hold every 64-bit id.
    Q_INVOKABLE void openItem(const QString& id);
    /// The card's own taps: the video player from a video's picture, the
    /// publisher sheet from the avatar.
    Q_INVOKABLE void openVideo(const QString& id);
    Q_INVOKABLE void showPublisher(const QString& id);
    Q_INVOKABLE void likeTapped();
    Q_INVOKABLE void favoriteTapped();
    /// A card's place: the looked-up name of `pubIp` (or this page's words
    /// while it loads, or when it is not known), else the address. `version`
    /// only ties the caller's binding to placesVersion.
    Q_INVOKABLE QString placeText(const QString& pubIp, int version = 0) const;

signals:
    void placesChanged();

protected:
    /// The clock and the state outlive the controller.
    OwnContentController(Clock& clock, QString objectStoreBase, ContentState& state, QObject* parent);

    /// A list of cards fetched by `loader`, cancelled when the page closes;
    /// a failed load shows a snackbar of `errorPrefix` and the error's text
    /// form (an empty prefix: the page shows its own).
    FeedList* makeList(FeedList::Loader loader, int pageSize, PageEnd end, QString errorPrefix);
    virtual const FeedItem* findItem(qint64 id) const = 0;
    /// Looks the places of the items' addresses up (once for the run) and
    /// shows them on this page's cards, in one change for the page.
    void locate(const QList<FeedItem>& items);

private:
    void movePlaces();

    Clock& _clock;
    QString _objectStoreBase;
    ContentState& _state;
    /// The addresses this page asked about: only their places show here.
    QSet<QString> _asked;
    int _placesVersion = 0;
};

} // namespace nestvale
