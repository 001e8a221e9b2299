#pragma once

#include "features/activity/activity_list_controller.h"
#include "features/content/content_opener.h"
#include "features/content/content_state.h"
#include "features/questionnaire/questionnaire_tab_controller.h"
#include "models/content/feed_item.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"

#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>

namespace nestvale {

class AuthGuardService;
class AuthService;
class BlockController;
class Clock;
class ContentRepository;
class NotificationRepository;
class ProfileController;
template <typename T> class LiveQuery;

/// The home tab: the recommended feed and the help requests, each paged on
/// its own and following the content state (likes and favourites changed in
/// this run, kept over refreshes; the places), and the entry to opening,
/// searching and reporting.
class HomeController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard's binding")
    /// Tab titles as translation keys, in order.
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    /// Rows of content cards (roles: see cardRoles()).
    Q_PROPERTY(nestvale::ListModelBase* feedItems READ feedItems CONSTANT)
    Q_PROPERTY(nestvale::ListModelBase* helpItems READ helpItems CONSTANT)
    /// The current account's avatar address; empty: the packaged picture.
    Q_PROPERTY(QString currentAccountAvatar READ currentAccountAvatar NOTIFY currentAccountAvatarChanged)
    /// Cards offer reporting unless an organisation account is current.
    Q_PROPERTY(bool canReport READ canReport NOTIFY canReportChanged)
    /// An activity or questionnaire is being fetched before it opens.
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    /// Moves on whenever a place looked up for a card changed: a card's
    /// binding hands it to placeText(), which it thus asks again.
    Q_PROPERTY(int placesVersion READ placesVersion NOTIFY placesChanged)
    /// The place shown for each publisher IP address looked up so far; the
    /// cards ask placeText() for their own, so that no card reads them all.
    Q_PROPERTY(QVariantMap ipLocations READ ipLocations NOTIFY placesChanged)
    /// The current account's unread notifications (the bell's badge).
    Q_PROPERTY(int unreadNotificationCount READ unreadNotificationCount NOTIFY unreadNotificationCountChanged)
    /// The activity and questionnaire tabs' controllers, built when their tab is first shown.
    Q_PROPERTY(nestvale::ActivityListController* activityList READ activityList CONSTANT)
    Q_PROPERTY(nestvale::QuestionnaireTabController* questionnaireTab READ questionnaireTab CONSTANT)

public:
    /// Likes and favourites the user changed in this run, by content id.
    using Override = ContentState::Override;

    /// What the controller works with; all of it outlives the controller.
    /// The pointers may be null: no sign-in prompt, no avatar, no blocking,
    /// no unread count.
    struct Dependencies
    {
        ContentRepository& contents;
        ActivityRepository& activities;
        AuthService& session;
        Clock& clock;
        ContentState& state;
        QString objectStoreBase;
        AuthGuardService* guard = nullptr;
        ProfileController* profile = nullptr;
        BlockController* blocker = nullptr;
        NotificationRepository* notifications = nullptr;
    };

    explicit HomeController(Dependencies dependencies, QObject* parent = nullptr);

    QStringList tabs() const;
    ListModelBase* feedItems() const { return _feed; }
    ListModelBase* helpItems() const { return _help; }
    QString currentAccountAvatar() const;
    bool canReport() const;
    bool opening() const { return _opening.isOn(); }
    int placesVersion() const { return _placesVersion; }
    QVariantMap ipLocations() const;
    /// The place shown for a publisher's address: its name, or the words
    /// for one still loading or not known; empty before it was looked up.
    /// `version` only ties the caller's binding to placesVersion.
    Q_INVOKABLE QString placeText(const QString& pubIp, int version = 0) const;
    int unreadNotificationCount() const { return _unreadCount; }

    /// How the activity and questionnaire tabs find their controllers (the binding's lookups).
    struct TabLookups
    {
        std::function<ActivityListController*()> activityList;
        std::function<QuestionnaireTabController*()> questionnaireTab;
    };
    void setTabLookups(TabLookups lookups) { _tabLookups = std::move(lookups); }
    ActivityListController* activityList() const;
    QuestionnaireTabController* questionnaireTab() const;

    const QList<FeedItem>& feedList() const { return _feed->items(); }
    const QList<FeedItem>& helpList() const { return _help->items(); }
    const std::map<qint64, Override>& itemOverrides() const { return _state.overrides(); }

    /// Ids come as decimal text: QML numbers cannot hold every 64-bit id.
    Q_INVOKABLE void toggleLike(const QString& id);
    Q_INVOKABLE void toggleFavorite(const QString& id);
    Q_INVOKABLE void openItem(const QString& id);
    Q_INVOKABLE void reportItem(const QString& id);
    /// The publisher sheet of a card's avatar.
    Q_INVOKABLE void showPublisher(const QString& id);
    /// The picture of a video item.
    Q_INVOKABLE void openVideo(const QString& id);
    /// The search field's Enter: asks whether to search content or organisations.
    Q_INVOKABLE void showSearchTypeDialog(const QString& keyword);

    /// A like or favourite toggle as the cards run it, for tests to await.
    QCoro::Task<> toggle(qint64 id, bool favourite);

signals:
    void currentAccountAvatarChanged();
    void canReportChanged();
    void openingChanged();
    void placesChanged();
    void unreadNotificationCountChanged();

protected:
    void onInit() override;

private:
    /// The words of this page for a place still loading or not known.
    static ContentState::PlaceWords placeWords();
    using FeedList = PagedListModel<FeedItem>;
    void lookUpPlaces(const QList<FeedItem>& items);
    QCoro::Task<> doToggle(qint64 id, bool favourite, Live live);
    const FeedItem* findItem(qint64 id) const;

    ContentRepository& _contents;
    AuthService& _session;
    AuthGuardService* _guard;
    ProfileController* _profile;
    BlockController* _blocker;
    NotificationRepository* _notifications;
    Clock& _clock;
    ContentState& _state;
    QString _objectStoreBase;
    LiveQuery<qint64>* _unread = nullptr;
    int _unreadCount = 0;
    int _placesVersion = 0;
    ContentOpener _opener;
    FeedList* _feed;
    FeedList* _help;
    BusyFlag _opening{[this] { emit openingChanged(); }};
    TabLookups _tabLookups;
};

} // namespace nestvale
