#pragma once

#include "models/tenant_user_info.h"
#include "models/user_profile.h"
#include "platform/controller/controller.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace nestvale {

class AuthService;
class FileRepository;
class UserRepository;
class AuthGuardService;

/// The profile tab: who the current account is, its figures and the menu of
/// the user's own pages, in a personal and an organisation variant.
///
/// It follows the current account: every change reloads the profile, and a
/// reply that arrives for an account that is no longer current, or for a
/// load that a newer one replaced, is dropped.
class ProfileController : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard's binding")
    /// id (decimal text), username, nickname, avatarUri (an address),
    /// creditScore, points, verified.
    Q_PROPERTY(QVariantMap profile READ profileMap NOTIFY profileChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isNeighborhoodCertified READ isNeighborhoodCertified NOTIFY isNeighborhoodCertifiedChanged)
    Q_PROPERTY(bool isTenant READ isTenant NOTIFY menuChanged)
    /// The menu of the current variant: key, title (translation key or
    /// fixed text), translated (whether title is a key), icon, trailing,
    /// trailingTranslated, tone ("success", "warning", "error", "grey" or
    /// ""), tappable.
    Q_PROPERTY(QVariantList menuRows READ menuRows NOTIFY menuChanged)

public:
    /// The avatar's path is made absolute under `objectStoreBase`; so it is
    /// shown, handed to profile editing and stored with the account.
    ProfileController(UserRepository& users, FileRepository& files, AuthService& session, QString objectStoreBase,
                      AuthGuardService* guard = nullptr, QObject* parent = nullptr);

    /// The loaded profile, its avatar an address.
    const UserProfile& profile() const { return _profile; }
    QVariantMap profileMap() const;
    bool isLoading() const { return _loading.isOn() || _deleting.isOn(); }
    bool isNeighborhoodCertified() const { return _neighborhoodCertified; }
    bool isTenant() const;
    std::optional<TenantUserInfo> tenantUserInfo() const { return _tenantUserInfo; }
    QVariantList menuRows() const;

    /// Reloads the profile of the current account (pull to refresh).
    Q_INVOKABLE void fetchUserProfile();
    Q_INVOKABLE void fetchNeighborhoodCertificationStatus();
    /// The header avatar's tap: picks, uploads and sets a new avatar.
    Q_INVOKABLE void changeAvatar();
    /// A menu row's tap, by the row's key.
    Q_INVOKABLE void openMenuRow(const QString& key);
    Q_INVOKABLE void confirmDeleteAccount();

signals:
    void profileChanged();
    void isLoadingChanged();
    void isNeighborhoodCertifiedChanged();
    void menuChanged();

protected:
    void onInit() override;

private:
    /// The account a load is for: the profile is kept only while it is current.
    struct AccountKey
    {
        QString id;
        QString type;
        bool operator==(const AccountKey&) const = default;
    };
    std::optional<AccountKey> currentKey() const;

    QCoro::Task<> load(Live live);
    /// fetchUserProfile(), awaited until the profile is loaded (the avatar
    /// change waits for it; profile editing waits for nothing).
    QCoro::Task<> reload(Live live);
    QCoro::Task<> loadCertification(Live live);
    QCoro::Task<> doChangeAvatar(Live live);
    QCoro::Task<> doDeleteAccount(Live live);
    /// The profile with its avatar as an address; none when it cannot load.
    UserProfile withAvatarAddress(UserProfile profile) const;
    void setProfile(UserProfile profile);
    void setTenantUserInfo(std::optional<TenantUserInfo> info);
    bool guard() const;

    UserRepository& _users;
    FileRepository& _files;
    AuthService& _session;
    QString _objectStoreBase;
    AuthGuardService* _guard;

    UserProfile _profile = UserProfile::empty();
    std::optional<TenantUserInfo> _tenantUserInfo;
    bool _neighborhoodCertified = false;
    BusyFlag _loading;
    BusyFlag _deleting;
    BusyFlag _deletionAsked;
    BusyFlag _avatarBusy;
    BusyFlag _certificationBusy;
    BusyFlag _qualificationBusy;
    LatestSlot _loadSlot;
    LatestSlot _certificationSlot;
    LatestSlot _qualificationSlot;
};

} // namespace nestvale
