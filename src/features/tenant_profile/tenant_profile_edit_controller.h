#pragma once

#include "models/tenant.h"
#include "platform/controller/controller.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AuthService;
class FileRepository;
class TenantRepository;
class UserRepository;

/// "/tenant-profile-edit": the current organisation's avatar, name, contact
/// number, summary and region. Saving sends only what changed and closes
/// with `true`.
class TenantProfileEditController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// A record was given: the form shows.
    Q_PROPERTY(bool isLoaded READ isLoaded CONSTANT)
    Q_PROPERTY(QString tenantName READ tenantName WRITE setTenantName NOTIFY fieldsChanged)
    Q_PROPERTY(QString contactMobile READ contactMobile WRITE setContactMobile NOTIFY fieldsChanged)
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY fieldsChanged)
    /// The region's name, shown read-only; chosen through selectRegion().
    Q_PROPERTY(QString adName READ adName NOTIFY fieldsChanged)
    /// The chosen picture (a file address), else the record's avatar, else empty.
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY selectedAvatarChanged)
    Q_PROPERTY(bool avatarChosen READ avatarChosen NOTIFY selectedAvatarChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)

public:
    TenantProfileEditController(TenantRepository& tenants, FileRepository& files, AuthService& session,
                                UserRepository& users, const QVariant& argument, QObject* parent = nullptr);

    bool isLoaded() const { return _tenant.has_value(); }
    const std::optional<Tenant>& tenant() const { return _tenant; }
    QString tenantName() const { return _tenantName; }
    void setTenantName(const QString& text);
    QString contactMobile() const { return _contactMobile; }
    void setContactMobile(const QString& text);
    QString summary() const { return _summary; }
    void setSummary(const QString& text);
    QString adName() const { return _adName; }
    QString avatarSource() const;
    bool avatarChosen() const { return _selectedAvatar.has_value(); }
    bool isSaving() const { return _saving.isOn(); }

    Q_INVOKABLE void changeAvatar();
    Q_INVOKABLE void selectRegion();
    Q_INVOKABLE void saveChanges();

signals:
    void fieldsChanged();
    void selectedAvatarChanged();
    void isSavingChanged();

protected:
    void onInit() override;

private:
    /// The texts as last stored: what "changed" is measured against.
    struct Stored
    {
        QString tenantName;
        QString contactMobile;
        QString summary;
        std::optional<QString> adCode;
    };

    QCoro::Task<> pickAvatar(Live live);
    QCoro::Task<> chooseRegion(Live live);
    QCoro::Task<> save(Live live);
    bool isCurrentOrganisation() const;

    TenantRepository& _tenants;
    FileRepository& _files;
    AuthService& _session;
    UserRepository& _users;
    std::optional<Tenant> _tenant;
    Stored _stored;
    QString _tenantName;
    QString _contactMobile;
    QString _summary;
    QString _adCode;
    QString _adName;
    std::optional<QString> _selectedAvatar;
    /// The picture already uploaded and set: a retry does not send it again.
    std::optional<QString> _sentAvatar;
    BusyFlag _saving{[this] { emit isSavingChanged(); }};
    BusyFlag _picking;
    LatestSlot _regionSlot;
};

} // namespace nestvale
