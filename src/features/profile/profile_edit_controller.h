#pragma once

#include "models/user_profile.h"
#include "platform/controller/controller.h"

#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace nestvale {

class FileRepository;
class ProfileController;
class UserRepository;

/// "/profile-edit": the personal profile, of which the avatar and the
/// nickname can be changed. Nothing is uploaded before the save.
class ProfileEditController : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the route's binding")
    /// The shown profile as display texts: username, usernameShort, mobile
    /// (empty: none), email, gender, countryOrRegion, region (empty: none),
    /// birthday, age (empty: none), avatarUri (an address).
    Q_PROPERTY(QVariantMap profile READ profileMap NOTIFY profileChanged)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY nicknameChanged)
    /// The chosen picture as a file address; empty while none is chosen.
    Q_PROPERTY(QString selectedAvatar READ selectedAvatar NOTIFY selectedAvatarChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY isInitializedChanged)

public:
    static constexpr int kNicknameMaxLength = 20;
    static constexpr int kUsernameShownLength = 20;

    /// `argument`: the route's argument, a UserProfile; `profileController`
    /// answers the profile tab's controller when one is registered. An
    /// avatar path is shown under `objectStoreBase`.
    ProfileEditController(UserRepository& users, FileRepository& files, QString objectStoreBase, QVariant argument,
                          std::function<ProfileController*()> profileController, QObject* parent = nullptr);

    QVariantMap profileMap() const;
    QString nickname() const { return _nickname; }
    void setNickname(const QString& nickname);
    QString selectedAvatar() const;
    bool isSaving() const { return _saving.isOn(); }
    bool isInitialized() const { return _initialized; }

    Q_INVOKABLE void changeAvatar();
    Q_INVOKABLE void saveChanges();

    /// The username as the row shows it: whole up to 20 characters, else its
    /// first 20 and "...".
    static QString shortUsername(const QString& username);

signals:
    void profileChanged();
    void nicknameChanged();
    void selectedAvatarChanged();
    void isSavingChanged();
    void isInitializedChanged();

protected:
    void onInit() override;

private:
    QCoro::Task<> doChangeAvatar(Live live);
    QCoro::Task<> save(Live live);

    UserRepository& _users;
    FileRepository& _files;
    QString _objectStoreBase;
    QVariant _argument;
    std::function<ProfileController*()> _profileController;

    UserProfile _originalProfile;
    UserProfile _profile = UserProfile::empty();
    QString _nickname;
    /// The nickname as the field first showed it (or as last sent): the
    /// save sends the field's text only when it differs.
    QString _nicknameAsShown;
    std::optional<QString> _selectedAvatar;
    /// The picture already sent by an earlier save that failed later on.
    std::optional<QString> _sentAvatar;
    bool _initialized = false;
    BusyFlag _saving;
    BusyFlag _picking;
};

} // namespace nestvale
