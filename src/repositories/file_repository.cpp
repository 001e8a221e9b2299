#include "file_repository.h"

#include "config/app_config.h"
#include "models/oss_credential.h"
#include "models/support/json_reader.h"
#include "models/support/parse_error.h"
#include "platform/async/cancel_token.h"
#include "platform/http/reply_handle.h"
#include "platform/sigv4/sigv4_signer.h"
#include "repositories/support/envelope.h"
#include "platform/http/api_client.h"
#include "platform/http/api_exception.h"
#include "platform/http/app_error.h"
#include "platform/http/json_body.h"
#include "platform/http/query_parameters.h"
#include "utils/logger.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <vector>

namespace nestvale {

const QString FileRepository::kUploadFailed = QStringLiteral("文件上传失败，请检查网络连接并稍后重试。");
const QString FileRepository::kImResourceFailed = QStringLiteral("获取IM资源URL失败");
const QString FileRepository::kUploadCancelled = QStringLiteral("上传已取消");

namespace {

/// Takes the client rather than the repository: an upload outlives a disposed repository.
QCoro::Task<OssCredential> fetchOssCredential(ApiClient* api, UploadBizType kind)
{
    const ApiResponse reply = co_await api->get(
        QStringLiteral("/oss/acs/sts"),
        QueryParameters().add(QStringLiteral("ossOperation"), UploadBizTypeUtil::ossOperation(kind)));
    try {
        const QJsonObject body = reply.data.toObject();
        const QJsonValue data = body.value(QStringLiteral("data"));
        if (reply.data.isObject() && JsonBody::textForm(body.value(QStringLiteral("code"))) == u"0"
            && !data.isUndefined() && !data.isNull())
            co_return OssCredential::fromJson(data);
        const QJsonValue message = body.value(QStringLiteral("message"));
        throw ApiException(message.isUndefined() || message.isNull() ? QStringLiteral("获取上传凭证时发生未知错误")
                                                                      : JsonBody::textForm(message));
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        throw ApiException(QStringLiteral("获取上传凭证失败: ") + errorText(e));
    }
}


const QString kOctetStream = QStringLiteral("application/octet-stream");

std::shared_ptr<QNetworkAccessManager> makeUploadClient()
{
    // Released with deleteLater: the last owner may be an upload finishing
    // inside one of the manager's own signals.
    return std::shared_ptr<QNetworkAccessManager>(new QNetworkAccessManager,
                                                  [](QNetworkAccessManager* m) { m->deleteLater(); });
}

bool isHostName(const QString& host)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[A-Za-z0-9_](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?(?:\.[A-Za-z0-9_](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?)*(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch match = pattern.match(host);
    if (!match.hasMatch()) return false;
    if (!match.hasCaptured(1)) return true;
    const int port = match.captured(1).toInt();
    return port >= 1 && port <= 65535;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

/// Refuses the server-given fields that would make the PUT differ from what
/// was signed or what the result names: they reach raw headers (a CR or LF
/// adds headers), the Authorization header's structure (its parts are split
/// at blanks, "," and "/"), and a path that the network stack normalises
/// before sending ("." and ".." segments, a leading "//"). Never quotes the
/// values: they are credentials.
void checkUploadFields(const OssCredential& credential, const QString& key, const QString& host)
{
    auto refuse = [](const char* what) {
        throw ParseError(QStringLiteral("OssCredential: ") + QLatin1String(what));
    };
    if (credential.bucket.isEmpty() || credential.endpoint.isEmpty() || !isHostName(host))
        refuse("bucket and endpoint do not form a host name");
    if (hasControlCharacter(credential.securityToken)) refuse("securityToken holds a control character");
    static const QRegularExpression keyId(QStringLiteral(R"(^[^\x00-\x20\x7f,/]+$)"));
    if (!keyId.match(credential.accessKeyId).hasMatch())
        refuse("accessKeyId is empty or holds a control character, a blank, \",\" or \"/\"");
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (!plainName.match(credential.region).hasMatch())
        refuse("region is not a plain name of letters, digits, \"-\", \"_\" and \".\"");
    const QStringList segments = key.split(u'/');
    if (segments.first().isEmpty() || segments.contains(QStringLiteral(".")) ||
        segments.contains(QStringLiteral("..")))
        refuse("path has a \".\" or \"..\" segment, or an empty first one");
}

QByteArray readWholeFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) throw FileReadError(path, QStringLiteral("No such file or directory"));
    if (!info.isFile()) throw FileReadError(path, QStringLiteral("Not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileReadError(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw FileReadError(path, file.errorString());
    return bytes;
}

/// One PUT. Answers nullopt on success, else what went wrong (for the log).
QCoro::Task<std::optional<QString>> putOnce(QNetworkAccessManager& client, QNetworkRequest request,
                                            QByteArray body, const CancelToken* cancel)
{
    ReplyHandle reply(client.put(request, body), cancel);
    co_await reply.get();
    QNetworkReply* r = reply.get();
    if (reply.wasCancelled()) throw ApiException(FileRepository::kUploadCancelled);
    if (!r) co_return QStringLiteral("the reply was taken down");
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (r->error() != QNetworkReply::NoError)
        co_return QStringLiteral("transport error %1 (%2)").arg(int(r->error())).arg(r->errorString());
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
        co_return QStringLiteral("HTTP status %1")
            .arg(status.isValid() ? status.toString() : QStringLiteral("none"));
    // A connection closed in the middle of the reply can end it with no
    // error at all: then only its length tells that the store's answer, and
    // so whether it kept the object, never arrived whole. (A compressed
    // reply is counted before it is unpacked, so its length says nothing.)
    const QVariant announced = r->header(QNetworkRequest::ContentLengthHeader);
    const qint64 received = r->readAll().size();
    if (announced.isValid() && r->rawHeader("Content-Encoding").isEmpty() && received != announced.toLongLong())
        co_return QStringLiteral("reply cut short: %1 of %2 bytes").arg(received).arg(announced.toLongLong());
    co_return std::nullopt;
}

} // namespace

FileReadError::FileReadError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("Cannot read file '%1': %2").arg(path, reason).toStdString()),
      _path(path), _reason(reason)
{
}

FileRepository::FileRepository(ApiClient& api, const AppConfig& config, QObject* parent)
    : FileRepository(api, config, Settings{}, {}, parent)
{
}

FileRepository::FileRepository(ApiClient& api, const AppConfig& config, Settings settings,
                               std::shared_ptr<QNetworkAccessManager> uploadClient, QObject* parent)
    : QObject(parent), _api(api), _imApiBaseUrl(config.imApiBaseUrl()), _settings(std::move(settings)),
      _uploadClient(uploadClient ? std::move(uploadClient) : makeUploadClient())
{
}

FileRepository::~FileRepository() = default;

QString FileRepository::extensionOf(const QString& filePath)
{
    const QString name = QFileInfo(filePath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot) : QString();
}

QString FileRepository::objectKey(const QString& credentialPath, const QString& fileName)
{
    const QString prefix = credentialPath.startsWith(u'/') ? credentialPath.mid(1) : credentialPath;
    return prefix + u'/' + fileName;
}

QString FileRepository::mimeTypeOf(const QString& filePath)
{
    // By the name alone, like the server will; a name without an extension
    // has no type even when a glob such as "README" would match it.
    if (extensionOf(filePath).isEmpty()) return kOctetStream;
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QFileInfo(filePath).fileName(), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : kOctetStream;
}

QString FileRepository::resourceTypeOf(const QString& mimeType)
{
    if (mimeType.startsWith(QLatin1String("image/"))) return QStringLiteral("IMAGE");
    if (mimeType.startsWith(QLatin1String("video/"))) return QStringLiteral("VIDEO");
    return QStringLiteral("FILE");
}

bool FileRepository::isResourceId(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

QCoro::Task<OssCredential> FileRepository::getOssCredential(UploadBizType kind)
{
    return fetchOssCredential(&_api, kind);
}

QCoro::Task<UploadResult> FileRepository::uploadFile(UploadBizType kind, QString filePath,
                                                     std::optional<QString> resourceType, const CancelToken* cancel)
{
    // Everything the upload needs from the repository, taken before the first
    // suspension: the repository may be disposed while the upload runs.
    ApiClient* const api = &_api;
    const std::shared_ptr<QNetworkAccessManager> client = _uploadClient;
    const Settings settings = _settings;
    Logger& log = settings.log ? *settings.log : logger();

    const OssCredential credential = co_await fetchOssCredential(api, kind);

    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString fileName = uuid + extensionOf(filePath);
    const QString key = objectKey(credential.path, fileName);
    const QString host = credential.bucket + u'.' + credential.endpoint;
    checkUploadFields(credential, key, host);
    const QByteArray bytes = readWholeFile(filePath);
    // The length of the bytes actually read, so that the signed length, the
    // sent body and the result always agree.
    const qint64 size = bytes.size();
    const QByteArray payloadHash = SigV4Signer::sha256Hex(bytes);
    const QString mimeType = mimeTypeOf(filePath);

    SigV4Request unsigned_;
    unsigned_.method = "PUT";
    unsigned_.path = u'/' + key;
    unsigned_.payloadHash = payloadHash;
    unsigned_.headers = {
        {"Host", host.toUtf8()},
        {"x-amz-content-sha256", payloadHash},
        {"Content-Length", QByteArray::number(size)},
        {"Content-Type", mimeType.toUtf8()},
    };
    const QDateTime now = settings.clock ? settings.clock() : QDateTime::currentDateTimeUtc();
    const SigV4Signature signature =
        SigV4Signer(credential.region, QStringLiteral("s3"))
            .sign(unsigned_, {credential.accessKeyId, credential.accessKeySecret, credential.securityToken},
                  now);

    // The key goes on the wire exactly as it was signed: encoded once.
    QNetworkRequest request(QUrl::fromEncoded(
        "https://" + host.toUtf8() + SigV4Signer::canonicalUri(unsigned_.path), QUrl::StrictMode));
    for (const auto& [name, value] : signature.headers)
        request.setRawHeader(name, value);
    // A redirect would carry the signed credentials elsewhere; it counts as a
    // failed attempt instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(settings.stallTimeout.count()));

    // Whoever started the upload may be gone by now: a cancelled upload stops
    // before its next attempt, and its running PUT aborts.
    QPointer<const CancelToken> cancelWatch(cancel);
    auto cancelled = [&] { return cancel && (!cancelWatch || cancelWatch->isCancelled()); };
    for (int attempt = 1;; ++attempt) {
        if (cancelled()) throw ApiException(kUploadCancelled);
        const std::optional<QString> failure = co_await putOnce(*client, request, bytes, cancelWatch.data());
        if (!failure) break;
        log.warning(QStringLiteral("Upload attempt %1 of %2 failed: %3")
                        .arg(attempt)
                        .arg(kMaxAttempts)
                        .arg(*failure));
        if (attempt >= kMaxAttempts) throw ApiException(kUploadFailed);
        if (cancelled()) throw ApiException(kUploadCancelled);
        co_await QCoro::sleepFor(settings.retryDelay);
    }

    UploadResult result;
    result.url = QStringLiteral("https://") + host + u'/' + key;
    result.path = u'/' + key;
    result.name = fileName;
    result.originalName = QFileInfo(filePath).fileName();
    result.size = size;
    result.resourceType = resourceType ? *resourceType : resourceTypeOf(mimeType);
    result.uuid = uuid;
    co_return result;
}

QCoro::Task<QList<UploadResult>> FileRepository::uploadFiles(UploadBizType kind, QStringList filePaths,
                                                             const CancelToken* cancel)
{
    // Every upload starts before the first suspension and takes what it
    // needs of the repository then: nothing below touches `this`.
    std::vector<QCoro::Task<UploadResult>> running;
    running.reserve(filePaths.size());
    for (const QString& path : filePaths)
        running.push_back(uploadFile(kind, path, std::nullopt, cancel));

    QList<UploadResult> results;
    std::exception_ptr firstFailure;
    for (auto& upload : running) {
        try {
            results.append(co_await std::move(upload));
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
    co_return results;
}

QCoro::Task<QString> FileRepository::getImResourceUrl(QString resourceId)
{
    // The id becomes part of a path that carries the bearer token: only a
    // UUID may go there.
    if (!isResourceId(resourceId)) throw ApiException(kImResourceFailed);
    ApiClient* const api = &_api;
    const QString base = _imApiBaseUrl;

    const ApiResponse reply = co_await api->get(QStringLiteral("/resources/") + resourceId, {}, {}, base);
    const QJsonValue data = rest::payload(reply);
    if (rest::isSuccess(reply) && data.isString()) co_return data.toString();
    throw ApiException(rest::serverMessage(reply).value_or(kImResourceFailed));
}

} // namespace nestvale
