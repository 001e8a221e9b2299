/*
 * Shows one content item with its comments, and handles likes, replies, reports, chat and an
 * inline video. An item passed with the route is shown at once, then onInit() loads the server's
 * copy and setItem() replaces it; a route that gives only an id starts empty. Likes and favourites
 * go through ContentState, whose itemChanged signal brings the result back into _item. The video
 * takes two steps: prepareVideo() creates the player and remembers the address, and
 * openPreparedVideo() opens it, not before the page is ready. onClose() disconnects and releases
 * the player.
 */
#include "feed_detail_controller.h"

#include "features/content/content_report.h"
#include "features/content/content_state.h"
#include "features/content/feed_card_presenter.h"
#include "features/feed_detail/detail_presenter.h"
#include "models/tenant.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/i18n/translations.h"
#include "platform/navigation/route_argument.h"
#include "platform/navigation/router.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "route_names.h"
#include "services/auth_service.h"
#include "models/support/oss_address.h"

#include <cmath>

namespace nestvale {

namespace {

// Ids go to QML as text, since a JavaScript number holds integers exactly only up to 2^53:
// 9007199254740993 would arrive as 9007199254740992. routeargument::idFromQml() reads them on the
// way back.
QString idText(qint64 id)
{
    return QString::number(id);
}

void showError(const QString& title, const QString& message)
{
    Feedback::instance().showSnackbar(title, message);
}




} // namespace

FeedDetailController::FeedDetailController(ContentRepository& contents, AuthService& session,
                                                 ContentState& state, Clock& clock, QString objectStoreBase,
                                                 PlayerFactory makePlayer, QVariant argument, QObject* parent)
    : Controller(parent), _contents(contents), _session(session), _state(state), _clock(clock),
      _objectStoreBase(std::move(objectStoreBase)), _makePlayer(std::move(makePlayer))
{
    // The stored type must match exactly: a FeedItem gives item and id, a map gives the id alone,
    // and anything else leaves _contentId empty, which onInit() reports.
    if (argument.metaType() == QMetaType::fromType<FeedItem>()) {
        _item = argument.value<FeedItem>();
        _contentId = _item->id;
    } else if (argument.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = argument.toMap();
        if (map.contains(QStringLiteral("contentId")))
            _contentId = routeargument::integer(map.value(QStringLiteral("contentId")));
    }

    ContentRepository* repo = &_contents;
    // The 0 only fills the closure when there is no id: onInit() then returns before reload(), and
    // loadMoreComments() stops because there is no item.
    const qint64 contentId = _contentId.value_or(0);
    // The page loader captures the repository and the id, not the controller. commentRoles()
    // copies _objectStoreBase, so it has to run after the initialiser list has set that member.
    _comments = new CommentList(
        commentRoles(), &CommentModel::id,
        [repo, contentId](Live, int page, int) { return repo->getComments(contentId, page); },
        PagedListOptions{kCommentPageSize, PageEnd::OnShortPage,
                         [](const std::exception& e) { return errorText(e); }},
        this);
    connect(_comments, &ListModelBase::failed, this,
            [](const QString& text) { showError(QStringLiteral("评论加载失败"), text); });
    // The relative times follow the language, the place texts too.
    connect(&Translations::instance(), &Translations::localeChanged, this,
            &FeedDetailController::itemChanged);
    connect(&Translations::instance(), &Translations::localeChanged, this,
            &FeedDetailController::placeTextChanged);
    // A like or favourite of this item on any page shows here.
    connect(&_state, &ContentState::itemChanged, this, [this](qint64 id, const FeedItem::Changes& changes) {
        // The signal carries changes to other items as well, so the id decides.
        if (!_item || _item->id != id) return;
        _item = _item->copyWith(changes);
        emit itemChanged();
    });
    connect(&_state, &ContentState::placesChanged, this, &FeedDetailController::placeTextChanged);
}

// The passed item's place and player are prepared first, so they need not wait for the network;
// then the item and the first page of comments load side by side, neither waiting for the other.
void FeedDetailController::onInit()
{
    if (!_contentId) {
        showError(QStringLiteral("错误"), QStringLiteral("无法加载内容详情：参数无效。"));
        return;
    }
    if (_item && _item->pubIp) _state.locate(*_item->pubIp);
    // A passed video post gets its player now; the video opens after the first frame.
    if (_item) prepareVideo();
    runBackground(
        QStringLiteral("A content item"), [this, id = *_contentId](Live live) { return loadItem(id, live); },
        ActionOptions::snackbar(QStringLiteral("加载失败")));
    _comments->reload();
}

void FeedDetailController::onReady()
{
    if (_videoOpenPending) openPreparedVideo();
}

// Disconnecting comes before release(), so nothing the player emits while it shuts down reaches
// this controller. Clearing the pending flag keeps a late onReady() from opening a released
// player.
void FeedDetailController::onClose()
{
    for (const QMetaObject::Connection& subscription : std::as_const(_playerSubscriptions))
        disconnect(subscription);
    _playerSubscriptions.clear();
    _videoOpenPending = false;
    if (_player) _player->release();
}

bool FeedDetailController::chinese() const
{
    return Translations::instance().languageCode() == QLatin1String("zh");
}

// --- the item -------------------------------------------------------------------------

QCoro::Task<> FeedDetailController::loadItem(qint64 id, Live live)
{
    // If the request throws, setItem() is not reached and a passed item stays on the page.
    FeedItem item = co_await live(_contents.getContentDetail(id));
    setItem(std::move(item));
}

void FeedDetailController::setItem(FeedItem item)
{
    // A toggle of this run that the server's copy may not show yet stays.
    _item = _state.applied(item);
    // Two signals, because placeText() is announced separately from the rest of the item yet reads
    // its pubIp.
    emit itemChanged();
    emit placeTextChanged();
    if (_item->pubIp) _state.locate(*_item->pubIp);
    // Reads _item, so it follows the assignment; when the passed item had the same video address,
    // it returns without touching the player.
    prepareVideo();
}

// Rebuilt in full on each call, since the time text depends on the clock and the language. Without
// an item the map is empty.
QVariantMap FeedDetailController::itemView() const
{
    if (!_item) return {};
    const FeedItem& i = *_item;
    const bool video = i.subtype == QLatin1String("VIDEO");
    QStringList images;
    for (const Resource& r : i.resources) {
        if (r.type == QLatin1String("IMAGE")) images << oss::mediaAddress(r.uri, _objectStoreBase);
    }
    const std::optional<Resource> shownVideo = videoResource();
    QString name;
    if (!i.pubId)
        name = tr_(QStringLiteral("anonymous_user"));
    else
        name = feedcard::publisherName(i.pubId);
    const QString subtype = i.subtype.value_or(QString());
    return {
        {QStringLiteral("id"), idText(i.id)},
        {QStringLiteral("title"), i.title},
        {QStringLiteral("content"), i.content},
        {QStringLiteral("publisherName"), name},
        {QStringLiteral("publisherId"), idText(i.pubId ? i.pubId->userId.value_or(0) : 0)},
        {QStringLiteral("avatarUrl"), feedcard::avatarAddress(i.pubId, _objectStoreBase)},
        {QStringLiteral("timeText"), detail::relativeTime(i.pubTime, _clock.now(), chinese())},
        {QStringLiteral("typeKey"),
         subtype.isEmpty() ? QString() : QStringLiteral("content_type_") + subtype.toLower()},
        // A video post shows its video only; without one, no media at all.
        {QStringLiteral("images"), video || i.resources.isEmpty() ? QStringList() : images},
        {QStringLiteral("hasVideo"), shownVideo.has_value()},
        {QStringLiteral("videoAddress"),
         shownVideo ? oss::mediaAddress(shownVideo->uri, _objectStoreBase) : QString()},
        {QStringLiteral("likeCount"), i.likeCount},
        {QStringLiteral("commentCount"), i.commentCount},
        {QStringLiteral("collectCount"), i.collectCount},
        {QStringLiteral("shareCount"), i.shareCount},
        {QStringLiteral("isLiked"), i.isLiked},
        {QStringLiteral("isFavorited"), i.isFavorited},
    };
}

// Falls back in steps: the state's text for the address, then the raw address, then the translated
// unknown location.
QString FeedDetailController::placeText() const
{
    if (!_item) return {};
    const QString ip = _item->pubIp.value_or(QString());
    const std::optional<QString> place =
        _state.placeText(ip, {tr_(QStringLiteral("loading")), tr_(QStringLiteral("unknown_location"))});
    if (place) return *place;
    if (_item->pubIp) return *_item->pubIp;
    return tr_(QStringLiteral("unknown_location"));
}

// --- likes and favourites -------------------------------------------------------------

void FeedDetailController::toggleLike()
{
    runDetached(toggle(false), ContentState::toggleName(false));
}

void FeedDetailController::toggleFavorite()
{
    runDetached(toggle(true), ContentState::toggleName(true));
}

QCoro::Task<> FeedDetailController::toggle(bool favourite)
{
    // The state tells a failure itself: it may end after this page is gone.
    return background(ContentState::toggleName(favourite),
                      [this, favourite](Live live) { return doToggle(favourite, live); });
}

QCoro::Task<> FeedDetailController::doToggle(bool favourite, Live live)
{
    if (!_item) co_return;
    // _item is not changed here: the state signals the toggle and the itemChanged handler copies
    // it in, as it does for a toggle made on another page.
    co_await live(_state.toggle(*_item, favourite));
}

// --- comments -------------------------------------------------------------------------

FeedDetailController::CommentList::Roles FeedDetailController::commentRoles() const
{
    using R = Role<CommentModel>;
    // The time role reads the clock and the language when it is called, so a comment's age is not
    // fixed at loading.
    return {
        R{"commentId", [](const CommentModel& c) { return QVariant(idText(c.id)); }},
        R{"name", [](const CommentModel& c) { return QVariant(detail::commenterName(c.pubId)); }},
        R{"userId", [](const CommentModel& c) { return QVariant(idText(c.pubId.userId.value_or(0))); }},
        R{"avatarUrl",
          [base = _objectStoreBase](const CommentModel& c) {
              return QVariant(feedcard::avatarAddress(c.pubId, base));
          }},
        R{"content", [](const CommentModel& c) { return QVariant(c.content); }},
        R{"timeText",
          [this](const CommentModel& c) {
              return QVariant(detail::relativeTime(c.createTime, _clock.now(), chinese()));
          }},
        R{"replyCount", [](const CommentModel& c) { return QVariant(c.replyCount.value_or(0)); }},
        R{"replies",
          [this](const CommentModel& c) {
              QVariantList list;
              // One level only: commentView() has no replies key, so a reply's own replies are not
              // passed on.
              for (const CommentModel& reply : c.replies)
                  list << commentView(reply);
              return QVariant(list);
          }},
    };
}

// The keys match the role names in commentRoles(), except for replies; a change to one has to be
// made in the other, or replies and top-level comments show differently.
QVariantMap FeedDetailController::commentView(const CommentModel& c) const
{
    return {
        {QStringLiteral("commentId"), idText(c.id)},
        {QStringLiteral("name"), detail::commenterName(c.pubId)},
        {QStringLiteral("userId"), idText(c.pubId.userId.value_or(0))},
        {QStringLiteral("avatarUrl"), feedcard::avatarAddress(c.pubId, _objectStoreBase)},
        {QStringLiteral("content"), c.content},
        {QStringLiteral("timeText"), detail::relativeTime(c.createTime, _clock.now(), chinese())},
        {QStringLiteral("replyCount"), c.replyCount.value_or(0)},
    };
}

// Searches the top-level comments and their direct replies. The pointer leads into the list's own
// storage and holds only until the list changes, so callers copy what they need before they wait
// or reload.
const CommentModel* FeedDetailController::findComment(qint64 id) const
{
    for (const CommentModel& c : _comments->items()) {
        if (c.id == id) return &c;
        for (const CommentModel& reply : c.replies) {
            if (reply.id == id) return &reply;
        }
    }
    return nullptr;
}

void FeedDetailController::loadMoreComments()
{
    if (_item) _comments->fetchMore();
}

void FeedDetailController::fetchReplies(const QString& commentId)
{
    // Text that does not yield an id is ignored.
    if (const std::optional<qint64> id = routeargument::idFromQml(commentId))
        runDetached(loadReplies(*id), QStringLiteral("Replies"));
}

QCoro::Task<> FeedDetailController::loadReplies(qint64 commentId)
{
    return background(
        QStringLiteral("Replies"), [this, commentId](Live live) { return doLoadReplies(commentId, live); },
        ActionOptions::snackbar(QStringLiteral("加载回复失败")));
}

QCoro::Task<> FeedDetailController::doLoadReplies(qint64 commentId, Live live)
{
    const CommentModel* comment = findComment(commentId);
    if (!comment) co_return;
    // Copied before the wait: a reload in the meantime can free the comment that the pointer leads
    // to.
    const qint64 contentId = comment->contentId;
    // Only the first page of replies is requested.
    Page<CommentModel> replies = co_await live(_contents.getComments(contentId, 1, commentId));
    // Only a top-level comment holds replies; a reply's own button changes nothing.
    _comments->updateWhere(commentId, [&](CommentModel& c) { c = c.copyWith(replies.items); });
}

void FeedDetailController::setCommentText(const QString& text)
{
    // Unchanged text sends no signal, so an input that writes back what it was just given does not
    // start a second round.
    if (_commentText == text) return;
    _commentText = text;
    emit commentTextChanged();
}

QString FeedDetailController::replyingToName() const
{
    return _replyingTo ? detail::commenterName(_replyingTo->pubId) : QString();
}

void FeedDetailController::setReplyingTo(std::optional<CommentModel> comment)
{
    // Only empty to empty is skipped; answering the same comment twice signals again, as the
    // comments are not compared.
    if (!comment && !_replyingTo) return;
    _replyingTo = std::move(comment);
    emit replyingToChanged();
}

// Replaces whatever was typed with a mention: an author with neither nickname nor organisation
// name gives "@Anonymous ". The answered comment is kept as a copy, so a reload of the list does
// not affect it.
void FeedDetailController::replyTo(const QString& commentId)
{
    const std::optional<qint64> id = routeargument::idFromQml(commentId);
    const CommentModel* comment = id ? findComment(*id) : nullptr;
    if (!comment) return;
    const QString name = detail::commenterName(comment->pubId);
    setReplyingTo(*comment);
    setCommentText(QLatin1Char('@') + name + QLatin1Char(' '));
}

void FeedDetailController::cancelReply()
{
    // Leaves the text alone; what is sent afterwards carries no answered comment's id.
    setReplyingTo(std::nullopt);
}

void FeedDetailController::postComment()
{
    runDetached(sendComment(), QStringLiteral("A comment"));
}

QCoro::Task<> FeedDetailController::sendComment()
{
    return background(
        // A refused comment keeps the input, its text and the answered comment for another try.
        QStringLiteral("A comment"), [this](Live live) { return doSendComment(live); },
        ActionOptions::snackbar(QStringLiteral("评论失败")));
}

QCoro::Task<> FeedDetailController::doSendComment(Live live)
{
    // The text goes out as typed, spaces and all.
    if (!_item || _commentText.isEmpty()) co_return;
    // Item id, text and answered id are copied before the wait, so an edit or a cancelled reply
    // during the request does not change what is being sent.
    const qint64 id = _item->id;
    const QString text = _commentText;
    const std::optional<qint64> replied = _replyingTo ? std::optional<qint64>(_replyingTo->id) : std::nullopt;
    // An exception here skips the rest, which is how the input survives a refusal. On success the
    // input is cleared before commentSent goes out, so a listener finds it empty; the list is then
    // loaded again instead of inserting the comment locally.
    co_await live(_contents.addComment(id, text, replied));
    setCommentText({});
    setReplyingTo(std::nullopt);
    emit commentSent();
    _comments->reload();
}

// --- report, chat, video --------------------------------------------------------------

void FeedDetailController::reportItem()
{
    if (!_item) return;
    // The flow never throws and tells its outcome itself; the repository outlives the page.
    runBackground(QStringLiteral("A report"), [this, id = _item->id](Live live) -> QCoro::Task<> {
        co_await live(contentreport::run(&_contents, id));
    });
}

// Checks run from general to specific: item, publisher and current account first, then the
// organisation branch, then the personal one. Each failed check shows a message and returns, so no
// chat is opened with incomplete data.
void FeedDetailController::startChatWithPublisher()
{
    const std::optional<Account> me = _session.currentLocalAccount();
    if (!_item || !_item->pubId || !me) {
        showError(QStringLiteral("错误"), QStringLiteral("无法获取发布者或当前用户信息。"));
        return;
    }
    const PubId& pub = *_item->pubId;
    if (pub.idType == QLatin1String("TENANT")) {
        if (!pub.tenantId) {
            showError(QStringLiteral("错误"), QStringLiteral("无法联系，该服务号信息不完整。"));
            return;
        }
        // Built from the fields the post carries, so the next page receives a name and picture
        // along with the id; other Tenant fields keep their defaults.
        Tenant tenant;
        tenant.id = *pub.tenantId;
        tenant.tenantName = pub.tenantName;
        tenant.avatarUri = pub.tenantAvatarUri;
        Router::instance().push(Routes::customerService(),
                                QVariantMap{{QStringLiteral("tenantId"), tenant.id},
                                            {QStringLiteral("tenant"), QVariant::fromValue(tenant)}});
        return;
    }
    if (!pub.userId) {
        showError(QStringLiteral("错误"), QStringLiteral("无法联系，该用户信息不完整。"));
        return;
    }
    // An organisation account's id is the organisation's, so only the personal one can be the publisher.
    if (me->type == QLatin1String("personal") && me->accountId == idText(*pub.userId)) {
        showError(QStringLiteral("提示"), QStringLiteral("不能和自己发起会话。"));
        return;
    }
    ContentState::openChat(ContentState::conversationWithPublisher(pub, *me, _objectStoreBase));
}

void FeedDetailController::openVideo()
{
    const std::optional<Resource> video = videoResource();
    if (!video) return;
    // The inline player is paused before the full-screen page covers it, so the two do not play
    // over each other.
    if (_player) _player->pause();
    const QString address = oss::mediaAddress(video->uri, _objectStoreBase);
    if (!address.isEmpty()) Router::instance().push(Routes::videoPlayer(), address);
}

// --- the inline video -----------------------------------------------------------------

std::optional<Resource> FeedDetailController::videoResource() const
{
    // The post's subtype decides first: a VIDEO resource in another kind of post is ignored. In a
    // video post with an image, a VIDEO without an address and a second VIDEO with one, the result
    // is still none.
    if (!_item || _item->subtype != QLatin1String("VIDEO")) return std::nullopt;
    for (const Resource& r : _item->resources) {
        if (r.type != QLatin1String("VIDEO")) continue;
        // Only the first video counts: without an address there is none to show.
        if (r.uri.isEmpty()) return std::nullopt;
        return r;
    }
    return std::nullopt;
}

qreal FeedDetailController::videoAspectRatio() const
{
    // Until the player reports a size the ratio is 16:9, about 1.78, which also keeps a zero
    // height out of the division. A 1080 by 1920 video gives 0.5625.
    if (_videoSize.width() <= 0 || _videoSize.height() <= 0) return 16.0 / 9.0;
    return qreal(_videoSize.width()) / qreal(_videoSize.height());
}

// Runs for the passed item and again for the loaded one, so it has to be repeatable: the address
// comparison stops a second opening, and an existing player is reused when the address differs.
void FeedDetailController::prepareVideo()
{
    const std::optional<Resource> video = videoResource();
    if (!video) return;
    // A reloaded item with the same video leaves the player as it is.
    const QString address = oss::mediaAddress(video->uri, _objectStoreBase);
    if (_videoAddress == address) return;
    // Remembered before the player is made: if making it throws, a later call with the same
    // address returns early and the error is shown once.
    _videoAddress = address;
    if (!_player) {
        try {
            _player = _makePlayer();
        } catch (const std::exception& error) {
            showError(QStringLiteral("视频加载失败"), errorText(error));
            return;
        }
        MediaPlayer* p = _player.get();
        _playerSubscriptions << connect(p, &MediaPlayer::bufferingChanged, this, [this](bool buffering) {
            // Readiness is set at the first end of buffering and stays set, so later buffering
            // does not take it back.
            if (buffering || _isVideoReady) return;
            _isVideoReady = true;
            emit isVideoReadyChanged();
        });
        _playerSubscriptions << connect(p, &MediaPlayer::videoSizeChanged, this, [this](QSize size) {
            if (size == _videoSize) return;
            _videoSize = size;
            emit videoSizeChanged();
        });
        // An address the player refuses (not http or https) ends here too.
        _playerSubscriptions << connect(p, &MediaPlayer::failed, this, [](const QString& message) {
            showError(QStringLiteral("视频加载失败"), message);
        });
        // The handlers are connected before anything is opened, so the player's first signals are
        // not missed.
        emit playerChanged();
    }
    // Before the page's first frame the opening waits for onReady.
    if (isReady())
        openPreparedVideo();
    else
        _videoOpenPending = true;
}

void FeedDetailController::openPreparedVideo()
{
    _videoOpenPending = false;
    // Without a player, as after a failed creation, the address stays remembered but nothing is
    // opened.
    if (!_player || !_videoAddress) return;
    // Loaded and shown paused: playing is the full-screen player's.
    _player->open(*_videoAddress, /*autoplay=*/false);
}

} // namespace nestvale
