#pragma once

#include "models/content/comment_model.h"
#include "models/content/feed_item.h"
#include "models/content/info_category.h"
#include "models/help/help_category_model.h"
#include "models/help/help_item_detail_model.h"
#include "models/help/help_item_model.h"
#include "models/help/help_post_model.h"
#include "models/help/process_instance_item_model.h"
#include "models/help/process_instance_model.h"
#include "models/help/signature_task.h"
#include "platform/list/page.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nestvale {

class ApiClient;
class CancelToken;
class FileRepository;

/// A post or a private case to publish, with its local files.
struct PublishInfoArgs
{
    /// The chosen InfoCategory's code.
    QString categoryCode;
    QString content;
    /// "VIDEO" when a video was chosen, else "ARTICLE".
    QString contentInfoType = QStringLiteral("ARTICLE");
    /// The video's cover picture, or the first picture.
    std::optional<QString> coverFile;
    std::optional<qint64> customContentCategoryId;
    QStringList pictureFiles;
    bool publiclyAccessible = true;
    QStringList tags;
    QString title;
    std::optional<QString> videoFile;
    /// true for a private case; a post leaves it unset.
    std::optional<bool> privateCase;
};

/// The server's content area: feeds, detail, comments, likes and
/// favourites, reports, publishing with uploads, and help requests with
/// their processing. Holds the shared client and the file repository only.
///
/// Every failure reaches the caller: ApiException for transport and HTTP,
/// AppError with the operation's prefix for a refusal in the envelope,
/// ParseError for a payload that does not fit its record.
class ContentRepository
{
public:
    /// Both must outlive the repository and every call it started.
    ContentRepository(ApiClient& api, FileRepository& files);

    // --- feeds and detail --------------------------------------------------

    /// The recommended feed (also for guests); `contentType` and `keyword`
    /// are sent when not empty. Success is HTTP 200 whatever `code` says.
    QCoro::Task<Page<FeedItem>> getContents(int pageNumber, int pageSize,
                                            std::optional<QString> contentType = std::nullopt,
                                            std::optional<QString> keyword = std::nullopt);
    QCoro::Task<FeedItem> getContentDetail(qint64 id);
    /// An organisation's contents, 20 per page, optionally one custom category's.
    QCoro::Task<Page<FeedItem>>
    getContentsByTenantId(qint64 tenantId, int pageNumber,
                          std::optional<qint64> customContentCategoryId = std::nullopt);
    /// The user's own contents; an empty `contentType` for all types.
    QCoro::Task<Page<FeedItem>> getPersonalContents(QString contentType, int pageNumber, int pageSize);
    /// The current organisation's own contents.
    QCoro::Task<Page<FeedItem>> getTenantContents(int pageNumber, int pageSize);
    /// The current organisation's private cases, 15 per page.
    QCoro::Task<Page<FeedItem>> getPrivateCases(QString keyword, int pageNumber);
    QCoro::Task<QList<InfoCategory>> getInfoCategories();

    // --- comments, reactions, moderation -----------------------------------

    /// 20 per page; with `rootCommentId`, the replies under that comment.
    QCoro::Task<Page<CommentModel>> getComments(qint64 contentId, int page = 1,
                                                std::optional<qint64> rootCommentId = std::nullopt);
    QCoro::Task<void> addComment(qint64 contentId, QString content,
                                 std::optional<qint64> repliedCommentId = std::nullopt);
    QCoro::Task<void> likeContent(qint64 id);
    QCoro::Task<void> unlikeContent(qint64 id);
    QCoro::Task<void> favoriteContent(qint64 id);
    QCoro::Task<void> unfavoriteContent(qint64 id);
    /// `content` (the explanation) goes out only when not empty.
    QCoro::Task<void> reportContent(qint64 id, QString type, QString content = {});
    QCoro::Task<void> blockContent(qint64 id);
    QCoro::Task<void> deleteContent(qint64 id);

    /// Uploads the pictures, the video and the cover (once, when it is not
    /// one of the pictures) at the same time, then posts the publication.
    /// Fails with AppError "没有需要上传的媒体文件。" when there is no file,
    /// with the first failed upload's error (in list order) when one fails.
    QCoro::Task<void> publishInfo(PublishInfoArgs args, const CancelToken* cancel = nullptr);

    // --- help requests and their processing --------------------------------

    QCoro::Task<QList<HelpCategoryModel>> getHelpCategories();
    QCoro::Task<void> publishHelp(HelpPostModel help);
    QCoro::Task<HelpItemDetailModel> getHelpDetail(qint64 helpId);
    /// The help request behind a content item (its `actualContentId`).
    QCoro::Task<HelpItemDetailModel> getHelpDetailFromContent(qint64 contentId);
    QCoro::Task<QList<HelpItemModel>> getHelpsAsCandidate();
    /// `stage`: "IN_PROGRESS" or "FINISHED".
    QCoro::Task<QList<HelpItemModel>> getHelpsByStage(QString stage);
    /// Starts the current organisation's handling of the request.
    QCoro::Task<void> acceptHelp(qint64 helpId);
    QCoro::Task<QList<ProcessInstanceModel>> getProcessInstances(qint64 helpId);
    /// `userRole`: "PUBLISHER" or "PROCESSOR".
    QCoro::Task<QList<ProcessInstanceItemModel>> getProcessInstanceItems(qint64 helpId, qint64 instanceId,
                                                                         QString userRole);
    /// Uploads the files at the same time, then posts the record; `type`
    /// "FINISH" closes the handling.
    QCoro::Task<void> addProcessInstanceItem(qint64 helpId, qint64 instanceId, QString content,
                                             QStringList files, QString type = QStringLiteral("NORMAL"),
                                             const CancelToken* cancel = nullptr);
    /// `content` goes out only when not empty.
    QCoro::Task<void> updateProcessInstanceItemStatus(qint64 helpId, qint64 instanceId, qint64 itemId,
                                                      QString toStatus,
                                                      std::optional<QString> content = std::nullopt);
    QCoro::Task<void> assignProcessor(qint64 helpId, qint64 instanceId, qint64 itemId, qint64 processorId);
    QCoro::Task<QList<SignatureTask>> getSignatureTasks(qint64 itemId);
    /// `signContent`: the signature pad's PNG as Base64.
    QCoro::Task<void> submitSignature(QString signContent, qint64 signatureTaskId);

    static const QString kNothingToUpload;

private:
    static QCoro::Task<void> publish(ApiClient* api, FileRepository* files, PublishInfoArgs args,
                                     const CancelToken* cancel);
    static QCoro::Task<void> postProcessItem(ApiClient* api, FileRepository* files, qint64 helpId,
                                             qint64 instanceId, QString content, QStringList paths,
                                             QString type, const CancelToken* cancel);
    static QCoro::Task<HelpItemDetailModel> helpOfContent(ApiClient* api, qint64 contentId);

    ApiClient* _api;
    FileRepository* _files;
};

} // namespace nestvale
