#pragma once

#include "models/content/comment_model.h"
#include "models/content/feed_item.h"
#include "platform/controller/controller.h"
#include "platform/list/list_model_base.h"
#include "platform/list/paged_list_model.h"
#include "platform/player/media_player.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSize>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace nestvale {

class AuthService;
class Clock;
class ContentRepository;
class ContentState;

/// One content item in full with its comments: liking, keeping, reporting,
/// commenting and replying, the chat with the publisher, and the inline
/// video of a video post.
///
/// The route's argument is a FeedItem (shown at once, then reloaded) or a
/// map whose "contentId" names the item.
class FeedDetailController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the content detail route's binding")
    /// An item is known; until then the page shows only a spinner.
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)
    /// The item as the page shows it (keys: see itemView()).
    Q_PROPERTY(QVariantMap item READ itemView NOTIFY itemChanged)
    /// The header's place: the resolved one, else the IP address, else "unknown".
    Q_PROPERTY(QString placeText READ placeText NOTIFY placeTextChanged)
    /// Top-level comments (roles: see commentRoles()), 20 a page.
    Q_PROPERTY(nestvale::ListModelBase* comments READ comments CONSTANT)
    /// The comment input's text.
    Q_PROPERTY(QString commentText READ commentText WRITE setCommentText NOTIFY commentTextChanged)
    /// The next send answers a comment.
    Q_PROPERTY(bool isReplying READ isReplying NOTIFY replyingToChanged)
    /// The answered comment's author.
    Q_PROPERTY(QString replyingToName READ replyingToName NOTIFY replyingToChanged)
    /// The inline video's player; null until a video post's video is prepared.
    Q_PROPERTY(nestvale::MediaPlayer* player READ player NOTIFY playerChanged)
    /// The inline player has reported that it is not buffering; never unset.
    Q_PROPERTY(bool isVideoReady READ isVideoReady NOTIFY isVideoReadyChanged)
    /// The video's width over its height; 16/9 while either is unknown.
    Q_PROPERTY(qreal videoAspectRatio READ videoAspectRatio NOTIFY videoSizeChanged)

public:
    static constexpr int kCommentPageSize = 20;
    using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;

    /// All references outlive the controller; the item's like, favourite and
    /// place follow `state`. `makePlayer` is called once, when the first
    /// video is prepared.
    FeedDetailController(ContentRepository& contents, AuthService& session, ContentState& state, Clock& clock, QString objectStoreBase, PlayerFactory makePlayer, QVariant argument,
                            QObject* parent = nullptr);

    bool hasItem() const { return _item.has_value(); }
    const std::optional<FeedItem>& feedItem() const { return _item; }
    QVariantMap itemView() const;
    QString placeText() const;
    ListModelBase* comments() const { return _comments; }
    const QList<CommentModel>& commentList() const { return _comments->items(); }
    QString commentText() const { return _commentText; }
    void setCommentText(const QString& text);
    bool isReplying() const { return _replyingTo.has_value(); }
    const std::optional<CommentModel>& replyingTo() const { return _replyingTo; }
    QString replyingToName() const;
    MediaPlayer* player() const { return _player.get(); }
    bool isVideoReady() const { return _isVideoReady; }
    qreal videoAspectRatio() const;

    /// Ids come as decimal text: QML numbers cannot hold every 64-bit id.
    /// A tap on a comment or reply: the next send answers it.
    Q_INVOKABLE void replyTo(const QString& commentId);
    /// The reply strip's close: the input keeps its text.
    Q_INVOKABLE void cancelReply();
    Q_INVOKABLE void postComment();
    Q_INVOKABLE void fetchReplies(const QString& commentId);
    /// The next comment page (the button, and a scroll near the end).
    Q_INVOKABLE void loadMoreComments();
    Q_INVOKABLE void toggleLike();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void reportItem();
    Q_INVOKABLE void startChatWithPublisher();
    /// A tap on the inline video: pauses it and hands the video over to the
    /// full-screen player.
    Q_INVOKABLE void openVideo();

    /// The entry points' work as the page runs it, for tests to await.
    QCoro::Task<> sendComment();
    QCoro::Task<> loadReplies(qint64 commentId);
    QCoro::Task<> toggle(bool favourite);

signals:
    void itemChanged();
    void placeTextChanged();
    void commentTextChanged();
    void replyingToChanged();
    /// A comment went out: the page takes the keyboard focus from the input.
    void commentSent();
    void playerChanged();
    void isVideoReadyChanged();
    void videoSizeChanged();

protected:
    void onInit() override;
    void onReady() override;
    void onClose() override;

private:
    using CommentList = PagedListModel<CommentModel>;
    CommentList::Roles commentRoles() const;
    QVariantMap commentView(const CommentModel& comment) const;
    const CommentModel* findComment(qint64 id) const;
    QCoro::Task<> loadItem(qint64 id, Live live);
    void setItem(FeedItem item);
    QCoro::Task<> doToggle(bool favourite, Live live);
    QCoro::Task<> doLoadReplies(qint64 commentId, Live live);
    QCoro::Task<> doSendComment(Live live);
    void setReplyingTo(std::optional<CommentModel> comment);
    /// The video a video post shows: its first "VIDEO" resource, when that
    /// has an address.
    std::optional<Resource> videoResource() const;
    void prepareVideo();
    void openPreparedVideo();
    bool chinese() const;

    ContentRepository& _contents;
    AuthService& _session;
    ContentState& _state;
    Clock& _clock;
    QString _objectStoreBase;
    std::optional<qint64> _contentId;
    std::optional<FeedItem> _item;
    CommentList* _comments;
    QString _commentText;
    std::optional<CommentModel> _replyingTo;
    PlayerFactory _makePlayer;
    std::unique_ptr<MediaPlayer> _player;
    QList<QMetaObject::Connection> _playerSubscriptions;
    /// The address prepared for the player, and whether it still waits for
    /// the page's first frame.
    std::optional<QString> _videoAddress;
    bool _videoOpenPending = false;
    bool _isVideoReady = false;
    QSize _videoSize;
};

} // namespace nestvale
