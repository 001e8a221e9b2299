#include "home_controller.h"

#include "features/home/feed_card_presenter.h"
#include "features/profile/profile_controller.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "route_names.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"

#include <QPointer>

namespace nestvale {

namespace {

constexpr int kPageSize = 10;

struct ReportType
{
    const char* type;
    const char* key;
};

const ReportType kReportTypes[] = {
    {"VIOLENCE", "report_type_violence"}, {"INSULT", "report_type_insult"}, {"PORN", "report_type_porn"},
    {"POLITICS", "report_type_politics"}, {"RUMOR", "report_type_rumor"},
};

QString idText(qint64 id)
{
    return QString::number(id);
}

} // namespace

HomeController::HomeController(ContentRepository& contents, ActivityRepository& activities,
                               AuthService& session, AuthGuardService* guard, ProfileController* profile,
                               Clock& clock, QString objectStoreBase, QObject* parent)
    : Controller(parent), _contents(contents), _session(session), _guard(guard), _profile(profile),
      _clock(clock), _objectStoreBase(std::move(objectStoreBase)), _opener(contents, activities)
{
    const PagedListOptions options{kPageSize, PageEnd::OnShortPage, {}};
    ContentRepository* repo = &_contents;
    // The captured pointer is checked after the wait: the controller may be gone by then.
    _feed = new FeedList(
        cardRoles(), &FeedItem::id,
        [repo, self = QPointer<HomeController>(this)](int page, int size) -> QCoro::Task<Page<FeedItem>> {
            Page<FeedItem> result = co_await repo->getContents(page, size);
            if (self) self->applyOverrides(result.items);
            co_return result;
        },
        options, this);
    _help = new FeedList(
        cardRoles(), &FeedItem::id,
        [repo](int page, int size) -> QCoro::Task<Page<FeedItem>> {
            Page<FeedItem> result = co_await repo->getContents(page, size, QStringLiteral("HELP"));
            // The server may mix in other types; the end is judged on what stays.
            result.items.removeIf(
                [](const FeedItem& item) { return item.contentType != QLatin1String("HELP"); });
            co_return result;
        },
        options, this);
    connect(this, &Controller::closing, _feed, &ListModelBase::cancel);
    connect(this, &Controller::closing, _help, &ListModelBase::cancel);
    connect(&_session, &AuthService::isTenantChanged, this, &HomeController::canReportChanged);
    // Another account sees its own likes: what this one changed goes.
    connect(&_session, &AuthService::currentAccountChanged, this, [this] {
        _overrides.clear();
        _feed->reload();
        _help->reload();
    });
    if (_profile)
        connect(_profile, &ProfileController::profileChanged, this,
                &HomeController::currentAccountAvatarChanged);
}

void HomeController::onInit()
{
    _feed->refresh();
}

QStringList HomeController::tabs() const
{
    return {QStringLiteral("recommend"), QStringLiteral("activity"), QStringLiteral("help"),
            QStringLiteral("questionnaire")};
}

QString HomeController::currentAccountAvatar() const
{
    if (!_profile) return {};
    return _profile->profile().avatarUri.value_or(QString());
}

ActivityListController* HomeController::activityList() const
{
    return _tabLookups.activityList ? _tabLookups.activityList() : nullptr;
}

QuestionnaireTabController* HomeController::questionnaireTab() const
{
    return _tabLookups.questionnaireTab ? _tabLookups.questionnaireTab() : nullptr;
}

bool HomeController::canReport() const
{
    return !_session.isTenant();
}

HomeController::FeedList::Roles HomeController::cardRoles() const
{
    const Clock* clock = &_clock;
    const QString base = _objectStoreBase;
    using R = Role<FeedItem>;
    return {
        R{"itemId", [](const FeedItem& i) { return QVariant(idText(i.id)); }},
        R{"title", [](const FeedItem& i) { return QVariant(i.title); }},
        R{"content", [](const FeedItem& i) { return QVariant(i.content); }},
        R{"contentType", [](const FeedItem& i) { return QVariant(i.contentType); }},
        R{"typeKey", [](const FeedItem& i) { return QVariant(feedcard::typeChipKey(i.contentType)); }},
        R{"publisherName", [](const FeedItem& i) { return QVariant(feedcard::publisherName(i.pubId)); }},
        R{"hasPublisher", [](const FeedItem& i) { return QVariant(i.pubId.has_value()); }},
        R{"idType", [](const FeedItem& i) { return QVariant(i.pubId ? i.pubId->idType : QString()); }},
        R{"avatarUrl",
          [base](const FeedItem& i) { return QVariant(feedcard::avatarAddress(i.pubId, base)); }},
        R{"timeText",
          [clock](const FeedItem& i) { return QVariant(feedcard::relativeTime(i.pubTime, clock->now())); }},
        R{"placeText",
          [](const FeedItem& i) { return QVariant(feedcard::placeText(std::nullopt, i.pubIp)); }},
        R{"hasCover", [](const FeedItem& i) { return QVariant(i.coverImage().has_value()); }},
        R{"coverUrl", [base](const FeedItem& i) { return QVariant(feedcard::coverAddress(i, base)); }},
        R{"isVideo", [](const FeedItem& i) { return QVariant(i.subtype == QLatin1String("VIDEO")); }},
        R{"likeCount", [](const FeedItem& i) { return QVariant(i.likeCount); }},
        R{"commentCount", [](const FeedItem& i) { return QVariant(i.commentCount); }},
        R{"collectCount", [](const FeedItem& i) { return QVariant(i.collectCount); }},
        R{"shareCount", [](const FeedItem& i) { return QVariant(i.shareCount); }},
        R{"isLiked", [](const FeedItem& i) { return QVariant(i.isLiked); }},
        R{"isFavorited", [](const FeedItem& i) { return QVariant(i.isFavorited); }},
        R{"expired",
          [clock](const FeedItem& i) { return QVariant(feedcard::isExpiredQuestionnaire(i, clock->now())); }},
    };
}

void HomeController::applyOverrides(QList<FeedItem>& items) const
{
    for (FeedItem& item : items) {
        const auto it = _overrides.find(item.id);
        if (it == _overrides.end()) continue;
        const Override& o = it->second;
        item = item.copyWith({.collectCount = o.collectCount,
                              .isFavorited = o.isFavorited,
                              .isLiked = o.isLiked,
                              .likeCount = o.likeCount});
    }
}

const FeedItem* HomeController::findItem(qint64 id) const
{
    if (const FeedItem* item = _feed->find(id)) return item;
    return _help->find(id);
}

void HomeController::replaceEverywhere(qint64 id, const std::function<void(FeedItem&)>& change)
{
    _feed->updateWhere(id, change);
    _help->updateWhere(id, change);
}

void HomeController::toggleLike(const QString& id)
{
    runDetached(toggle(id.toLongLong(), false), QStringLiteral("A like"));
}

void HomeController::toggleFavorite(const QString& id)
{
    runDetached(toggle(id.toLongLong(), true), QStringLiteral("A favourite"));
}

QCoro::Task<> HomeController::toggle(qint64 id, bool favourite)
{
    if (_guard && !_guard->requireAuth()) co_return;
    const FeedItem* found = findItem(id);
    if (!found) co_return;
    const bool on = favourite ? !found->isFavorited : !found->isLiked;
    const qint64 before = favourite ? found->collectCount : found->likeCount;
    const qint64 count = before + (on ? 1 : -1);
    const bool wasOn = !on;

    replaceEverywhere(id, [&](FeedItem& item) {
        if (favourite) {
            item.isFavorited = on;
            item.collectCount = count;
        } else {
            item.isLiked = on;
            item.likeCount = count;
        }
    });
    Override& entry = _overrides[id];
    if (favourite) {
        entry.isFavorited = on;
        entry.collectCount = count;
    } else {
        entry.isLiked = on;
        entry.likeCount = count;
    }

    QPointer<HomeController> self(this);
    ContentRepository* repo = &_contents;
    try {
        // One co_await per call: a task chosen by ?: is a temporary copy QCoro does not survive.
        if (favourite && on)
            co_await repo->favoriteContent(id);
        else if (favourite)
            co_await repo->unfavoriteContent(id);
        else if (on)
            co_await repo->likeContent(id);
        else
            co_await repo->unlikeContent(id);
    } catch (const std::exception& error) {
        if (!self) co_return;
        // Undo only what this toggle changed: another toggle of the same
        // item that went through meanwhile keeps its fields.
        self->replaceEverywhere(id, [&](FeedItem& item) {
            if (favourite) {
                item.isFavorited = wasOn;
                item.collectCount = before;
            } else {
                item.isLiked = wasOn;
                item.likeCount = before;
            }
        });
        const auto it = self->_overrides.find(id);
        if (it != self->_overrides.end()) {
            if (favourite) {
                it->second.isFavorited.reset();
                it->second.collectCount.reset();
            } else {
                it->second.isLiked.reset();
                it->second.likeCount.reset();
            }
            if (it->second == Override{}) self->_overrides.erase(it);
        }
        Feedback::instance().showSnackbar(tr_(QStringLiteral("error")),
                                          QStringLiteral("操作失败: ") + errorText(error));
    }
}

void HomeController::setOpening(bool opening)
{
    if (_opening == opening) return;
    _opening = opening;
    emit openingChanged();
}

void HomeController::openItem(const QString& id)
{
    const FeedItem* item = findItem(id.toLongLong());
    if (!item || _opening) return;
    QPointer<HomeController> self(this);
    runDetached(_opener.open(*item,
                             [self](bool waiting) {
                                 if (self) self->setOpening(waiting);
                             }),
                QStringLiteral("Opening a content item"));
}

void HomeController::reportItem(const QString& id)
{
    runDetached(report(id.toLongLong()), QStringLiteral("A report"));
}

QCoro::Task<> HomeController::report(qint64 id)
{
    QStringList labels;
    for (const ReportType& t : kReportTypes)
        labels << tr_(QString::fromLatin1(t.key));
    const int chosen =
        co_await Feedback::instance().bottomSheet(tr_(QStringLiteral("select_report_type")), labels);
    if (chosen < 0 || chosen >= labels.size()) co_return;
    const bool confirmed = co_await Feedback::instance().confirm(
        tr_(QStringLiteral("confirm_report_type")) + labels.at(chosen), {}, tr_(QStringLiteral("cancel")),
        tr_(QStringLiteral("confirm_report")), true, true);
    if (!confirmed) co_return;
    ContentRepository* repo = &_contents;
    try {
        co_await repo->reportContent(id, QString::fromLatin1(kReportTypes[chosen].type));
        Feedback::instance().showSnackbar(tr_(QStringLiteral("report_successful")),
                                          tr_(QStringLiteral("report_successful_message")));
    } catch (const std::exception& error) {
        Feedback::instance().showSnackbar(tr_(QStringLiteral("report_failed")), errorText(error));
    }
}

void HomeController::showSearchTypeDialog(const QString& keyword)
{
    if (keyword.isEmpty()) return;
    runDetached(
        [](QString keyword) -> QCoro::Task<> {
            const bool content = co_await Feedback::instance().confirm(
                QStringLiteral("搜索 \"") + keyword + QLatin1Char('"'),
                QStringLiteral("请选择您要搜索的类型："), QStringLiteral("服务号"), QStringLiteral("内容"),
                false);
            const QVariantMap argument{{QStringLiteral("keyword"), keyword}};
            Router::instance().push(content ? Routes::contentSearchResults() : Routes::tenantSearch(),
                                    argument);
        }(keyword),
        QStringLiteral("The search type dialog"));
}

} // namespace nestvale
