/*
 * Sends a feed item to the page that fits its content type. Help and ordinary items go straight to
 * their page with the item itself. Activities and questionnaires need a request first, since the
 * id of the actual record is taken from the content's detail; failures on that path end in a
 * snackbar. Videos take a separate route that needs just an address.
 */
#include "content_opener.h"

#include "features/content/feed_card_presenter.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/router.h"
#include "repositories/activity_repository.h"
#include "repositories/content_repository.h"
#include "route_names.h"

namespace nestvale {

// Keeps pointers without owning them, so both repositories must outlive the requests started here.
ContentOpener::ContentOpener(ContentRepository& contents, ActivityRepository& activities)
    : _contents(&contents), _activities(&activities)
{
}

QCoro::Task<> ContentOpener::open(FeedItem item, Live live, std::function<void(bool)> setWaiting)
{
    // Copied to locals so the coroutine does not read this object's members after it has been
    // suspended.
    ContentRepository* contents = _contents;
    ActivityRepository* activities = _activities;
    const QString type = item.contentType;
    if (type == QLatin1String("HELP")) {
        Router::instance().push(Routes::helpDetail(), QVariant::fromValue(item));
        co_return;
    }
    const bool activity = type == QLatin1String("ACTIVITY");
    // Any type other than these two, including an unknown or empty one, opens the general detail
    // page.
    if (!activity && type != QLatin1String("QUESTIONNAIRE")) {
        Router::instance().push(Routes::feedDetail(), QVariant::fromValue(item));
        co_return;
    }

    setWaiting(true);
    try {
        const FeedItem detail = co_await live(contents->getContentDetail(item.id));
        // Thrown inside the try, so a missing id clears the waiting state and shows a message just
        // as a failed request does.
        if (!detail.actualContentId)
            throw AppError(activity ? QStringLiteral("内容数据中缺少活动ID (actualContentId is null)")
                                    : QStringLiteral("内容数据中缺少问卷ID (actualContentId is null)"));
        if (activity) {
            // An activity takes two requests in turn: item 5 may give actual id 90, and 90 is then
            // what the activity is loaded by.
            const ActivityModel model = co_await live(activities->getActivityDetail(*detail.actualContentId));
            // Waiting ends before the push, so the page left behind is not still marked as
            // waiting.
            setWaiting(false);
            Router::instance().push(Routes::activityDetail(), QVariant::fromValue(model));
        } else {
            setWaiting(false);
            // Only the id is passed on here, whereas the activity page receives its loaded model.
            Router::instance().push(Routes::questionnaireDetail(),
                                    QVariant::fromValue(*detail.actualContentId));
        }
    } catch (const std::exception& error) {
        setWaiting(false);
        const QString prefix = activity ? tr_(QStringLiteral("error_loading_activity_details"))
                                        : QStringLiteral("无法加载问卷详情: ");
        Feedback::instance().showSnackbar(tr_(QStringLiteral("error")), prefix + errorText(error));
    }
}

void ContentOpener::openVideo(const FeedItem& item, const QString& objectStoreBase)
{
    const std::optional<QString> address = feedcard::firstVideoAddress(item, objectStoreBase);
    // No video and an empty address are handled alike, so the player is not opened without
    // something to play.
    if (!address || address->isEmpty()) {
        Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("未找到有效的视频资源"));
        return;
    }
    Router::instance().push(Routes::videoPlayer(), *address);
}

} // namespace nestvale
