#pragma once

#include "config/upload_biz_type.h"
#include "models/region.h"
#include "models/request/resource_put_request.h"
#include "platform/controller/controller.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace nestvale {

class FileRepository;
class SessionReader;
class TenantRepository;
struct UploadResult;

/// A kind of proof material a registration offers.
struct MaterialType
{
    /// The value kept and sent; also the translation key of its label.
    QString key;
    /// The material's name must be given with it.
    bool asksForName = false;
};

/// The registration of a service account, shared by the group, business and
/// organisation pages. A registration checks its form, uploads the avatar
/// alone, then every proof image at once (when one fails, the first failure
/// ends the step once all have ended), sends its request, refreshes the
/// session's accounts and closes its page with `true`, with any page above it.
/// While it runs, the pickers open nothing. Once the request went
/// through, the registration counts as done even when the refresh fails: the
/// page closes all the same and says the account list will follow, so a
/// created account is never offered for a second creation.
///
/// The typed texts live here by field key ("tenantName", "domain", ...); the
/// fields send every change with setText and never read it back, except the
/// domain, which the shuffle button may replace.
class RegistrationController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A base of the registration controllers")
    Q_PROPERTY(bool isLoading READ busy NOTIFY busyChanged)
    /// The chosen avatar's local path; empty when none.
    Q_PROPERTY(QString avatarPath READ avatarPath NOTIFY avatarPathChanged)
    /// The chosen region's name; empty when none.
    Q_PROPERTY(QString regionName READ regionName NOTIFY selectedRegionChanged)
    /// The picked proof images' local paths, in the picked order.
    Q_PROPERTY(QStringList verificationFiles READ verificationFiles NOTIFY verificationFilesChanged)
    /// The material types offered: maps with `key` and `asksForName`.
    Q_PROPERTY(QVariantList documentTypes READ documentTypeRows CONSTANT)
    Q_PROPERTY(QString documentType READ documentType NOTIFY documentTypeChanged)
    /// The chosen material type asks for the material's name.
    Q_PROPERTY(bool asksForMaterialName READ asksForMaterialName NOTIFY documentTypeChanged)
    Q_PROPERTY(QString domain READ domain NOTIFY domainChanged)
    /// The fields' messages after the last tap on the register button, by field key.
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY fieldErrorsChanged)

public:
    /// What a registration sends, besides its own texts.
    struct Submission
    {
        Region region;
        std::optional<ResourcePutRequest> avatar;
        QList<ResourcePutRequest> proofs;
    };

    QString avatarPath() const { return _avatarPath; }
    const std::optional<Region>& selectedRegion() const { return _region; }
    QString regionName() const { return _region ? _region->name : QString(); }
    QStringList verificationFiles() const { return _proofs; }
    QVariantList documentTypeRows() const;
    QString documentType() const { return _documentType; }
    bool asksForMaterialName() const;
    QString domain() const { return text(QStringLiteral("domain")); }
    QVariantMap fieldErrors() const { return _fieldErrors; }

    /// A field's text as typed; the domain keeps only letters, digits and "_".
    Q_INVOKABLE void setText(const QString& key, const QString& text);
    Q_INVOKABLE QString text(const QString& key) const { return _texts.value(key); }
    Q_INVOKABLE void chooseDocumentType(const QString& key);

    /// One picture as the avatar; a cancel changes nothing.
    Q_INVOKABLE void selectAvatar();
    /// Appends picked pictures to the proof images.
    Q_INVOKABLE void pickVerificationFiles();
    Q_INVOKABLE void removeVerificationFile(int index);
    /// Opens the region picker and keeps a region it returns.
    Q_INVOKABLE void selectRegion();
    /// The page's prefix and 8 characters of a-z and 0-9, in place of the domain.
    Q_INVOKABLE void generateRandomDomain();
    /// The register button.
    Q_INVOKABLE void registerAccount();

    /// Only letters, digits and "_" of `text`, in order.
    static QString filterDomain(const QString& text);

signals:
    void avatarPathChanged();
    void selectedRegionChanged();
    void verificationFilesChanged();
    void documentTypeChanged();
    void domainChanged();
    void fieldErrorsChanged();

protected:
    /// What a kind of registration supplies to the shared steps.
    struct Kind
    {
        QString domainPrefix;
        /// The upload kind of the proof images.
        UploadBizType proofUpload = UploadBizType::tenantVerification;
        /// Empty for a page without a material type; the first is the initial one.
        QList<MaterialType> materialTypes;
        QString successText;
    };
    explicit RegistrationController(Kind kind, TenantRepository& tenants, FileRepository& files,
                                    SessionReader& session, QObject* parent = nullptr);

    /// The checks before anything is sent; a failing one shows its message
    /// (under its field or in a snackbar) and answers false.
    virtual bool passesChecks() = 0;
    /// The reference of the uploaded avatar.
    virtual ResourcePutRequest avatarReference(const UploadResult& upload) const;
    /// Sends the registration.
    virtual QCoro::Task<void> create(Submission submission) = 0;

    TenantRepository& tenants() const { return _tenants; }

    // --- pieces of the checks ---
    /// Sets the field's message when its text is empty (as typed, no trimming).
    bool require(QVariantMap& errors, const QString& key, const QString& message) const;
    /// The name, domain, contact number and (when asked for) material name
    /// of the form pages; the map of their messages, empty when all are given.
    QVariantMap commonFieldErrors() const;
    void showFieldErrors(QVariantMap errors);
    /// The region and proof-image checks of the form pages ("提示" snackbars).
    bool requireRegionAndProofs();
    /// The material name, when the chosen material type asks for it.
    std::optional<QString> materialName() const;

    /// The reference of an uploaded file as the upload describes it: the
    /// stored name, the local original name, path, size, type and uuid.
    static ResourcePutRequest storedReference(const UploadResult& upload);

private:
    QCoro::Task<> doRegister(Live live);
    QCoro::Task<QList<ResourcePutRequest>> uploadProofs(Live live, QStringList paths);
    bool startPick(const QString& what, ActionBody body);

    Kind _kind;
    TenantRepository& _tenants;
    FileRepository& _files;
    SessionReader& _session;
    BusyFlag _picking;
    QHash<QString, QString> _texts;
    QString _avatarPath;
    std::optional<Region> _region;
    QStringList _proofs;
    QString _documentType;
    QVariantMap _fieldErrors;
};

} // namespace nestvale
