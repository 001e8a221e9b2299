/*
 * Builds the requests for feeds, comments, publishing and help handling, and turns replies into
 * pages, lists or single records. Most methods only return the task of one request chain.
 * Publishing, adding a process record and finding the help behind a content item need several
 * awaited steps, so they run in static coroutines that receive the client and file repository as
 * pointers. In the first two, files are uploaded before the post, because its body is built from
 * the upload results.
 */
#include "content_repository.h"

#include "models/request/resource_put_request.h"
#include "platform/http/api_client.h"
#include "platform/http/app_error.h"
#include "repositories/file_repository.h"
#include "repositories/support/endpoint.h"

namespace nestvale {

const QString ContentRepository::kNothingToUpload = QStringLiteral("没有需要上传的媒体文件。");

namespace {

// An empty list gives an empty array, so `tags` is present in the body even when no tag was
// chosen.
json::Array texts(const QStringList& list)
{
    return json::Array::of(list, [](const QString& text) { return json::Value(text); });
}

// The shared start of the feed queries; callers add their filters to the result. `getComments`
// builds its own query because it doesn't send `paginationNeeded`.
QueryParameters paged(int pageNumber, int pageSize)
{
    QueryParameters query;
    query.add("paginationNeeded", true).add("pageNumber", pageNumber).add("pageSize", pageSize);
    return query;
}

// Takes the client rather than the repository, so that `getContentDetail` and the static
// `helpOfContent` can share it. A reply without a record fails with a text naming the id.
QCoro::Task<FeedItem> contentDetailOf(ApiClient& api, qint64 id)
{
    return rest::get(rest::path("/contents/", id))
        .rule(rest::prefixed("获取内容详情失败: "))
        .record<FeedItem>(api, rest::notFound(QStringLiteral("未找到ID为 %1 的内容。").arg(id)));
}

QCoro::Task<HelpItemDetailModel> helpDetailOf(ApiClient& api, qint64 helpId)
{
    return rest::get(rest::path("/content/helps/", helpId))
        .rule(rest::prefixed("获取求助详情失败: "))
        .record<HelpItemDetailModel>(
            api, rest::notFound(QStringLiteral("未找到ID为 %1 的求助信息。").arg(helpId)));
}

// The common stem of the record paths. Callers append the rest: for help 7, instance 3 and record
// 5, the status update goes to `/content/helps/7/processInstances/3/items/5`.
QString processItemsPath(qint64 helpId, qint64 instanceId)
{
    return rest::path("/content/helps/", helpId, "/processInstances/", instanceId, "/items");
}

} // namespace

// Stores addresses only and takes no ownership.
ContentRepository::ContentRepository(ApiClient& api, FileRepository& files) : _api(&api), _files(&files) {}

// --- feeds and detail --------------------------------------------------------------

QCoro::Task<Page<FeedItem>> ContentRepository::getContents(int pageNumber, int pageSize,
                                                           std::optional<QString> contentType,
                                                           std::optional<QString> keyword)
{
    QueryParameters query = paged(pageNumber, pageSize);
    query.addIfNotEmpty("keyword", keyword).addIfNotEmpty("contentType", contentType);
    // The status rule lets a reply through whatever its `code`, so the payload is demanded
    // separately. No other call in this class does that.
    return rest::get(QStringLiteral("/contents/recommendations"))
        .query(std::move(query))
        .rule(rest::status200("Failed to load content"))
        .payloadRequired()
        .page<FeedItem>(*_api);
}

QCoro::Task<FeedItem> ContentRepository::getContentDetail(qint64 id)
{
    return contentDetailOf(*_api, id);
}

QCoro::Task<Page<FeedItem>>
ContentRepository::getContentsByTenantId(qint64 tenantId, int pageNumber,
                                         std::optional<qint64> customContentCategoryId)
{
    // The page size is fixed here, so a caller that works out offsets or the last page has to
    // count in twenties.
    QueryParameters query = paged(pageNumber, 20);
    query.add("tenantId", tenantId)
        .add("pubIdType", "TENANT")
        .addIfPresent("customContentCategoryId", customContentCategoryId);
    return rest::get(QStringLiteral("/contents"))
        .query(std::move(query))
        .rule(rest::prefixed("获取租户内容列表失败: "))
        .page<FeedItem>(*_api);
}

QCoro::Task<Page<FeedItem>> ContentRepository::getPersonalContents(QString contentType, int pageNumber,
                                                                   int pageSize)
{
    QueryParameters query = paged(pageNumber, pageSize);
    query.addIfNotEmpty("contentType", contentType);
    return rest::get(QStringLiteral("/personal/user/contents"))
        .query(std::move(query))
        .rule(rest::prefixed("获取个人发布内容失败: "))
        .page<FeedItem>(*_api);
}

QCoro::Task<Page<FeedItem>> ContentRepository::getTenantContents(int pageNumber, int pageSize)
{
    return rest::get(QStringLiteral("/personal/tenant/contents"))
        .query(paged(pageNumber, pageSize))
        .rule(rest::prefixed("获取租户发布内容失败: "))
        .page<FeedItem>(*_api);
}

// Uses the same endpoint as `getTenantContents`; only `privateCase` narrows it to cases. An empty
// `keyword` is left out, which lists them without a search.
QCoro::Task<Page<FeedItem>> ContentRepository::getPrivateCases(QString keyword, int pageNumber)
{
    QueryParameters query = paged(pageNumber, 15);
    query.add("privateCase", true).addIfNotEmpty("keyword", keyword);
    return rest::get(QStringLiteral("/personal/tenant/contents"))
        .query(std::move(query))
        .rule(rest::prefixed("获取个案列表失败: "))
        .page<FeedItem>(*_api);
}

QCoro::Task<QList<InfoCategory>> ContentRepository::getInfoCategories()
{
    return rest::get(QStringLiteral("/content/info/categories/0/children"))
        .rule(rest::prefixed("获取资讯分类失败: "))
        .list<InfoCategory>(*_api);
}

// --- comments, reactions, moderation ------------------------------------------------

QCoro::Task<Page<CommentModel>> ContentRepository::getComments(qint64 contentId, int page,
                                                               std::optional<qint64> rootCommentId)
{
    // Without `rootCommentId` the key is absent, not sent as null or 0.
    return rest::get(rest::path("/contents/", contentId, "/comments"))
        .query(QueryParameters()
                   .add("pageNumber", page)
                   .add("pageSize", 20)
                   .addIfPresent("rootCommentId", rootCommentId))
        .rule(rest::prefixed("获取评论列表失败: "))
        .page<CommentModel>(*_api);
}

// A refusal of a comment, like or favourite must reach the page, which
// then shows it and undoes its immediate display.
QCoro::Task<void> ContentRepository::addComment(qint64 contentId, QString content,
                                                std::optional<qint64> repliedCommentId)
{
    json::Object body{{"content", content}};
    // A comment that answers no other has no `repliedCommentId` key at all.
    if (repliedCommentId) body.insert("repliedCommentId", *repliedCommentId);
    return rest::post(rest::path("/contents/", contentId, "/comments"))
        .body(body)
        .rule(rest::prefixed("评论失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::likeContent(qint64 id)
{
    return rest::post(rest::path("/contents/", id, "/like"))
        .withoutBody()
        .rule(rest::prefixed("点赞失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::unlikeContent(qint64 id)
{
    return rest::delete_(rest::path("/contents/", id, "/cancelLike"))
        .rule(rest::prefixed("取消点赞失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::favoriteContent(qint64 id)
{
    return rest::post(rest::path("/contents/", id, "/collect"))
        .withoutBody()
        .rule(rest::prefixed("收藏失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::unfavoriteContent(qint64 id)
{
    return rest::delete_(rest::path("/contents/", id, "/cancelCollect"))
        .rule(rest::prefixed("取消收藏失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::reportContent(qint64 id, QString type, QString content)
{
    json::Object body{{"type", type}};
    if (!content.isEmpty()) body.insert("content", content);
    return rest::post(rest::path("/contents/", id, "/report"))
        .body(body)
        .rule(rest::prefixed("举报内容失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::blockContent(qint64 id)
{
    return rest::post(rest::path("/personal/tenant/contents/", id, "/block"))
        .rule(rest::prefixed("屏蔽内容失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::deleteContent(qint64 id)
{
    return rest::delete_(rest::path("/contents/", id)).rule(rest::prefixed("删除内容失败: ")).none(*_api);
}

// A plain function that moves the arguments on; the work is done in `publish`.
QCoro::Task<void> ContentRepository::publishInfo(PublishInfoArgs args, const CancelToken* cancel)
{
    return publish(_api, _files, std::move(args), cancel);
}

// Static on purpose: as a member coroutine it would keep `this` across its awaits, whereas here
// the frame owns `args` and copies of the pointers. The repository may go away meanwhile, but
// `api`, `files` and a given `cancel` must stay valid. Pictures go first in the upload list, then
// the video, then a cover that isn't listed yet, and the indexes noted on the way decide each
// entry's type and cover flag.
QCoro::Task<void> ContentRepository::publish(ApiClient* api, FileRepository* files, PublishInfoArgs args,
                                             const CancelToken* cancel)
{
    // The entries are told apart by their place in the upload list, never
    // by file name: two files of one name are two different files, and a
    // video is a video whatever its container.
    QStringList uploads = args.pictureFiles;
    std::optional<qsizetype> videoAt;
    if (args.videoFile) {
        // The size before the append is the video's index: with two pictures it is 2.
        videoAt = uploads.size();
        uploads.append(*args.videoFile);
    }
    std::optional<qsizetype> coverAt;
    if (args.coverFile) {
        // Compares path strings over all files gathered so far. With pictures a and b and video v,
        // cover b gives index 1 and no extra upload, while cover c is appended and gets index 3.
        // The same file under two spellings of its path counts as two.
        coverAt = uploads.indexOf(*args.coverFile);
        if (*coverAt < 0) {
            coverAt = uploads.size();
            uploads.append(*args.coverFile);
        }
    } else if (!args.pictureFiles.isEmpty()) {
        // The first picture is at index 0 only because the pictures were put into the list before
        // anything else.
        coverAt = 0;
    }
    // Thrown before any request is sent. As this is a coroutine, the caller meets the error when
    // it awaits the task.
    if (uploads.isEmpty()) throw AppError(kNothingToUpload);

    // The indexes above fit only if there is one result per upload, in the same order. A failed
    // upload throws here, so nothing is posted; `cancel` is passed to this step alone.
    const QList<UploadResult> results =
        co_await files->uploadFiles(UploadBizType::infoPublish, uploads, cancel);

    QList<ResourcePutRequest> entries;
    for (qsizetype i = 0; i < results.size(); ++i) {
        // An empty optional equals no index, so without a video each entry becomes an image. The
        // same comparison leaves all cover flags false while `coverAt` is empty.
        ResourcePutRequest entry =
            ResourcePutRequest::of(results[i], i == videoAt ? QStringLiteral("VIDEO") : QStringLiteral("IMAGE"));
        entry.isCoverImage = i == coverAt;
        entries.append(entry);
    }
    // Reached only with a video and neither picture nor cover, since any of those sets `coverAt`.
    // The list then holds just the video, no image is found, and `fallback` stays 0: the video
    // entry itself is marked as the cover.
    if (!coverAt) {
        // No cover chosen and no pictures: the first picture-like entry, else the first.
        qsizetype fallback = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].resourceType == u"IMAGE") {
                fallback = i;
                break;
            }
        }
        // Needs at least one entry, which the empty check before the upload provides as long as
        // each upload yields a result.
        entries[fallback].isCoverImage = true;
    }

    json::Object body{
        {"title", args.title},
        {"content", args.content},
        {"categoryCode", args.categoryCode},
        {"contentInfoType", args.contentInfoType},
        {"tags", texts(args.tags)},
        {"resources", json::Array::of(entries, &ResourcePutRequest::toJson)},
        {"publiclyAccessible", args.publiclyAccessible},
    };
    // Unset values leave their key out. For `privateCase` that differs from sending false, so the
    // optional must be tested, not its value.
    if (args.customContentCategoryId) body.insert("customContentCategoryId", *args.customContentCategoryId);
    if (args.privateCase) body.insert("privateCase", *args.privateCase);
    co_await rest::post(QStringLiteral("/content/infos"))
        .body(body)
        .rule(rest::prefixed("发布失败: "))
        .none(*api);
}

// --- help requests and their processing ----------------------------------------------

QCoro::Task<QList<HelpCategoryModel>> ContentRepository::getHelpCategories()
{
    return rest::get(QStringLiteral("/content/help/categories"))
        .rule(rest::prefixed("获取求助分类失败: "))
        .list<HelpCategoryModel>(*_api);
}

QCoro::Task<void> ContentRepository::publishHelp(HelpPostModel help)
{
    // An unset community becomes a null string, so `toJson` finds the optional filled.
    if (!help.contactAddrCommunity) help.contactAddrCommunity = QString();
    return rest::post(QStringLiteral("/content/helps"))
        .body(help.toJson())
        .rule(rest::prefixed("发布求助失败: "))
        .none(*_api);
}

QCoro::Task<HelpItemDetailModel> ContentRepository::getHelpDetail(qint64 helpId)
{
    return helpDetailOf(*_api, helpId);
}

QCoro::Task<HelpItemDetailModel> ContentRepository::getHelpDetailFromContent(qint64 contentId)
{
    return helpOfContent(_api, contentId);
}

// Two requests in sequence, because a content item and its help request have different ids. If
// content 10 has `actualContentId` 77, this fetches `/contents/10` and then `/content/helps/77`.
// Errors follow the step that failed: the first speaks of content 10, the second of help 77.
QCoro::Task<HelpItemDetailModel> ContentRepository::helpOfContent(ApiClient* api, qint64 contentId)
{
    const FeedItem item = co_await contentDetailOf(*api, contentId);
    // Checked before the dereference below; a content item with no help behind it ends here,
    // without a second request.
    if (!item.actualContentId)
        throw AppError(
            QStringLiteral("该内容 (ID: %1) 不是有效的求助，或缺少 actualContentId。").arg(contentId));
    co_return co_await helpDetailOf(*api, *item.actualContentId);
}

QCoro::Task<QList<HelpItemModel>> ContentRepository::getHelpsAsCandidate()
{
    return rest::get(QStringLiteral("/content/helps"))
        .query(QueryParameters().add("userRole", "CANDIDATE"))
        .rule(rest::prefixed("获取待处理求助列表失败: "))
        .list<HelpItemModel>(*_api);
}

QCoro::Task<QList<HelpItemModel>> ContentRepository::getHelpsByStage(QString stage)
{
    // The stage is also put into the failure prefix, so the message tells which of the lists
    // failed.
    return rest::get(QStringLiteral("/content/helps"))
        .query(QueryParameters().add("userRole", "PROCESSOR").add("stage", stage))
        .rule(rest::prefixed(QStringLiteral("根据阶段[%1]获取求助列表失败: ").arg(stage)))
        .list<HelpItemModel>(*_api);
}

QCoro::Task<void> ContentRepository::acceptHelp(qint64 helpId)
{
    return rest::post(rest::path("/content/helps/", helpId, "/processInstances"))
        .rule(rest::prefixed("接受求助失败: "))
        .none(*_api);
}

QCoro::Task<QList<ProcessInstanceModel>> ContentRepository::getProcessInstances(qint64 helpId)
{
    // Read with `pageItems`, unlike the other help lists, which use `list`; page figures are not
    // handed on.
    return rest::get(rest::path("/content/helps/", helpId, "/processInstances"))
        .rule(rest::prefixed("获取处理实例列表失败: "))
        .pageItems<ProcessInstanceModel>(*_api);
}

QCoro::Task<QList<ProcessInstanceItemModel>>
ContentRepository::getProcessInstanceItems(qint64 helpId, qint64 instanceId, QString userRole)
{
    return rest::get(processItemsPath(helpId, instanceId))
        .query(QueryParameters().add("userRole", userRole))
        .rule(rest::prefixed("获取处理记录列表失败: "))
        .list<ProcessInstanceItemModel>(*_api);
}

QCoro::Task<void> ContentRepository::addProcessInstanceItem(qint64 helpId, qint64 instanceId, QString content,
                                                            QStringList files, QString type,
                                                            const CancelToken* cancel)
{
    return postProcessItem(_api, _files, helpId, instanceId, std::move(content), std::move(files),
                           std::move(type), cancel);
}

// Static for the same reason as `publish`: the texts and paths live in the coroutine's frame
// during the upload, while both pointers and `cancel` must remain valid.
QCoro::Task<void> ContentRepository::postProcessItem(ApiClient* api, FileRepository* files, qint64 helpId,
                                                     qint64 instanceId, QString content, QStringList paths,
                                                     QString type, const CancelToken* cancel)
{
    QList<ResourcePutRequest> entries;
    // Without files the upload is skipped and `resources` goes out as an empty array. If an upload
    // fails, the exception leaves before the post, so no record is added.
    if (!paths.isEmpty()) {
        const QList<UploadResult> results =
            co_await files->uploadFiles(UploadBizType::helpProcess, paths, cancel);
        // The type comes from the upload result, where `publish` sets it by position in the list.
        for (const UploadResult& result : results)
            entries.append(ResourcePutRequest::of(result, result.resourceType));
    }
    const json::Object body{{"type", type},
                            {"content", content},
                            {"resources", json::Array::of(entries, &ResourcePutRequest::toJson)}};
    co_await rest::post(processItemsPath(helpId, instanceId))
        .body(body)
        .rule(rest::prefixed("添加处理记录失败: "))
        .none(*api);
}

QCoro::Task<void> ContentRepository::updateProcessInstanceItemStatus(qint64 helpId, qint64 instanceId,
                                                                     qint64 itemId, QString toStatus,
                                                                     std::optional<QString> content)
{
    // `resources` is sent as an empty array on every status change, as this call takes no files.
    json::Object body{{"toStatus", toStatus}, {"resources", json::Array()}};
    if (content && !content->isEmpty()) body.insert("content", *content);
    return rest::put(processItemsPath(helpId, instanceId) + rest::path("/", itemId))
        .body(body)
        .rule(rest::prefixed("更新处理状态失败: "))
        .none(*_api);
}

QCoro::Task<void> ContentRepository::assignProcessor(qint64 helpId, qint64 instanceId, qint64 itemId,
                                                     qint64 processorId)
{
    // Here `itemId` is a record within the instance and belongs in the path; the person goes in
    // the body.
    return rest::post(processItemsPath(helpId, instanceId) + rest::path("/", itemId, "/processors"))
        .body(json::Object{{"processorId", processorId}})
        .rule(rest::prefixed("指派处理人失败: "))
        .none(*_api);
}

// Addresses the record by its id alone, with neither help nor instance in the path.
QCoro::Task<QList<SignatureTask>> ContentRepository::getSignatureTasks(qint64 itemId)
{
    return rest::get(rest::path("/content/helps/processInstanceItems/", itemId, "/signs/items"))
        .rule(rest::prefixed("获取签字任务列表失败: "))
        .list<SignatureTask>(*_api);
}

// Expects the id of a signature task, not of the process record that `getSignatureTasks` takes.
QCoro::Task<void> ContentRepository::submitSignature(QString signContent, qint64 signatureTaskId)
{
    return rest::put(rest::path("/content/helps/sign/items/", signatureTaskId))
        .body(json::Object{{"signContent", signContent}})
        .rule(rest::prefixed("提交签名失败: "))
        .none(*_api);
}

} // namespace nestvale
