#pragma once

#include "models/account.h"
#include "models/chat/conversation.h"
#include "models/content/feed_item.h"
#include "platform/list/paged_list_model.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <optional>

namespace nestvale {

class AuthService;
class ContentRepository;
class IpGeolocationClient;

/// What the user did to content items in this run, shared by every page that
/// shows one: the likes and favourites (with their counts), the places of
/// publishers' addresses, and the chat with a publisher. One instance for the
/// app (registered at start-up); the pages follow it by item id, so a like on
/// one page shows on every list that holds the item.
class ContentState : public QObject
{
    Q_OBJECT

public:
    /// The like and favourite fields the user changed in this run, by content id.
    struct Override
    {
        std::optional<bool> isLiked;
        std::optional<qint64> likeCount;
        std::optional<bool> isFavorited;
        std::optional<qint64> collectCount;
        bool operator==(const Override&) const = default;
        FeedItem::Changes changes() const;
    };

    /// A place lookup of one address: still running, answered with a name,
    /// or without an answer.
    struct Place
    {
        enum class State { Loading, Found, Unknown };
        State state = State::Loading;
        QString name;
    };
    /// A page's own texts for a place that is still loading or not known.
    struct PlaceWords
    {
        QString loading;
        QString unknown;
    };

    /// Both outlive the state; `places` may be null (no address is looked up)
    /// and so may `session` (the changes then outlast an account switch).
    ContentState(ContentRepository& contents, IpGeolocationClient* places, AuthService* session = nullptr,
                 QObject* parent = nullptr);

    // --- likes and favourites -------------------------------------------------

    const std::map<qint64, Override>& overrides() const { return _overrides; }
    /// The item with this run's likes and favourites on it.
    FeedItem applied(const FeedItem& item) const;
    void apply(QList<FeedItem>& items) const;
    /// Another account sees its own likes: this run's changes go.
    void clear();

    /// Flips the like (or the favourite) of `shown`, the item as the caller
    /// shows it: every follower shows the change at once, then the server is
    /// told. A refusal puts back only this toggle's two fields, everywhere,
    /// and shows the snackbar. It runs to its end also when the page that
    /// started it closes; never throws.
    QCoro::Task<> toggle(FeedItem shown, bool favourite);
    /// The name a page's background work for a toggle goes by in the log.
    static QString toggleName(bool favourite);

    /// Keeps `list` showing every change by id, for as long as the list lives.
    void follow(PagedListModel<FeedItem>* list);

    // --- places ---------------------------------------------------------------

    /// Looks the place of `ip` up once for the run, a failed lookup too.
    void locate(const QString& ip);
    /// The same for a page's addresses, with one placesChanged for all that
    /// were new: every card that shows a place reads it again at each change.
    void locate(const QStringList& ips);
    std::optional<Place> place(const QString& ip) const;
    /// The text of a place in a page's own words: the name, else the page's
    /// loading or unknown text; none before a lookup started.
    std::optional<QString> placeText(const QString& ip, const PlaceWords& words) const;
    /// Every looked-up address with its text.
    QVariantMap placeTexts(const PlaceWords& words) const;

    // --- the publisher ----------------------------------------------------------

    /// The chat with a publisher, held by `current`: "<userId>_<tenantId>"
    /// for an organisation, "<userId>" for a person (empty without a user id).
    /// Its avatar is the publisher's as an address (a path under
    /// `objectStoreBase`), as the chat shows and stores it.
    static Conversation conversationWithPublisher(const PubId& publisher, const Account& current,
                                                  const QString& objectStoreBase);
    /// Opens the chat with `conversation` (the one place the content pages
    /// reach the chat from).
    static void openChat(const Conversation& conversation);

signals:
    /// The like or favourite of `id` changed, or went back; `changes` holds
    /// only the fields that did.
    void itemChanged(qint64 id, const FeedItem::Changes& changes);
    void placesChanged();

private:
    void publish(qint64 id, const FeedItem::Changes& changes);
    QCoro::Task<> lookUp(QString ip);

    ContentRepository& _contents;
    IpGeolocationClient* _places;
    std::map<qint64, Override> _overrides;
    QHash<QString, Place> _placeCache;
};

} // namespace nestvale
