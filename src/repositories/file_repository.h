#pragma once

#include "config/upload_biz_type.h"
#include "models/oss_credential.h"
#include "models/upload_result.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace nestvale {

class ApiClient;
class CancelToken;
class AppConfig;
class Logger;

/// A local file that could not be read for an upload (missing, not a
/// regular file, no permission, a read error). Carries the file system's reason.
class FileReadError : public std::runtime_error
{
public:
    FileReadError(const QString& path, const QString& reason);
    const QString& path() const { return _path; }
    const QString& reason() const { return _reason; }

private:
    QString _path;
    QString _reason;
};

/// Puts local files into the object store and resolves chat resource
/// addresses.
///
/// An upload fetches temporary credentials for its kind, stores the bytes
/// under the credentials' prefix with a new UUID name by one PUT signed with
/// Signature Version 4, and retries transport and HTTP failures. The PUT
/// goes through the repository's own client: no bearer token, no exchange
/// log, and the credentials never reach any log line.
class FileRepository : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        /// Wait between two attempts of one PUT.
        std::chrono::milliseconds retryDelay{2000};
        /// An attempt whose connection moves no byte for this long has failed.
        std::chrono::milliseconds stallTimeout{30'000};
        /// The signing time; the system clock (UTC) when unset.
        std::function<QDateTime()> clock;
        /// Where attempt failures are noted; the app's logger when null.
        Logger* log = nullptr;
    };

    static constexpr int kMaxAttempts = 3;

    FileRepository(ApiClient& api, const AppConfig& config, QObject* parent = nullptr);
    /// `uploadClient` replaces the repository's own upload client (tests
    /// route it to a loopback store); null keeps the own one.
    FileRepository(ApiClient& api, const AppConfig& config, Settings settings,
                   std::shared_ptr<QNetworkAccessManager> uploadClient = {}, QObject* parent = nullptr);
    ~FileRepository() override;

    /// Temporary object-store credentials for one upload kind. Throws
    /// ApiException: the server's message for a refusal, "获取上传凭证失败: "
    /// and the parse error for credentials that do not read.
    QCoro::Task<OssCredential> getOssCredential(UploadBizType kind);

    /// Uploads one local file for an upload kind. `resourceType` overrides
    /// the type derived from the MIME type. Throws the credential request's
    /// ApiException; ParseError, before any PUT, when the credentials' host,
    /// key id, token, region or key prefix cannot go out exactly as signed;
    /// FileReadError; or ApiException "文件上传失败，请检查网络连接并稍后重试。"
    /// (no status) after three failed attempts.
    /// When `cancel` fires, the running PUT aborts, no further attempt starts
    /// and the call throws ApiException "上传已取消".
    QCoro::Task<UploadResult> uploadFile(UploadBizType kind, QString filePath,
                                         std::optional<QString> resourceType = std::nullopt,
                                         const CancelToken* cancel = nullptr);

    /// Uploads every file of `filePaths` at once, as uploadFile does, and
    /// waits for all of them. The results keep the order of `filePaths`,
    /// whatever order the uploads finish in; when any upload failed, the
    /// first failure in that order is raised once all have ended.
    QCoro::Task<QList<UploadResult>> uploadFiles(UploadBizType kind, QStringList filePaths,
                                                 const CancelToken* cancel = nullptr);

    /// The address of a chat resource. `resourceId` must be a UUID; anything
    /// else fails before a request is made.
    QCoro::Task<QString> getImResourceUrl(QString resourceId);

    // --- the naming rules of an upload ----------------------------------

    /// The last extension of the file's own name, with its dot and in its own
    /// case; "" when the name has none (a leading dot alone is no extension).
    static QString extensionOf(const QString& filePath);
    /// The credential prefix without one leading "/", then "/", then the name.
    static QString objectKey(const QString& credentialPath, const QString& fileName);
    /// By the file's name; "application/octet-stream" when none is known.
    static QString mimeTypeOf(const QString& filePath);
    /// "IMAGE" for image/*, "VIDEO" for video/*, else "FILE".
    static QString resourceTypeOf(const QString& mimeType);
    /// A UUID in its 36-character text form (any version, either case).
    static bool isResourceId(const QString& text);

    static const QString kUploadFailed;
    static const QString kImResourceFailed;
    static const QString kUploadCancelled;

private:
    ApiClient& _api;
    QString _imApiBaseUrl;
    Settings _settings;
    std::shared_ptr<QNetworkAccessManager> _uploadClient;
};

} // namespace nestvale
