/*
 * Lets the user change the avatar and nickname of the profile that the route hands over, and sends
 * only what differs. onInit() unpacks the argument; after that the picker and setNickname() change
 * local state alone, until save() uploads the picture, sends the name and has the profile
 * controller load again. What was sent is remembered apart from what is chosen, so a save that
 * fails halfway can be repeated without redoing the finished part.
 */
#include "profile_edit_controller.h"

#include "features/profile/profile_controller.h"
#include "models/request/resource_put_request.h"
#include "models/support/oss_address.h"
#include "platform/feedback/feedback.h"
#include "platform/media/media_picker.h"
#include "repositories/file_repository.h"
#include "repositories/user_repository.h"

#include <QUrl>

using namespace std::chrono_literals;

namespace nestvale {

ProfileEditController::ProfileEditController(UserRepository& users, FileRepository& files, QString objectStoreBase,
                                             QVariant argument, std::function<ProfileController*()> profileController,
                                             QObject* parent)
    : Controller(parent)
    , _users(users)
    , _files(files)
    , _objectStoreBase(std::move(objectStoreBase))
    , _argument(std::move(argument))
    , _profileController(std::move(profileController))
    , _saving([this] { emit isSavingChanged(); })
{
}

void ProfileEditController::onInit()
{
    // canConvert() alone would also accept a type that merely converts to a profile, so the exact
    // type is required too. Anything else, such as an empty variant, leaves `_initialized` false,
    // and saveChanges() then does nothing.
    if (!_argument.canConvert<UserProfile>() || _argument.metaType() != QMetaType::fromType<UserProfile>()) {
        after(100ms, [this] {
            Feedback& feedback = Feedback::instance();
            feedback.showSnackbar(QStringLiteral("错误"), QStringLiteral("加载编辑数据失败，请重试。"),
                                  Feedback::SnackbarPlace::Bottom, Feedback::SnackbarStyle::Error);
            if (feedback.openRequests().empty()) closeOwnRoute();
        });
        return;
    }
    _originalProfile = _argument.value<UserProfile>();
    _profile = _originalProfile;
    // Both names start from the same cut text, so a field left untouched compares equal in save()
    // and nothing is sent.
    _nickname = _originalProfile.nickname.left(kNicknameMaxLength);
    _nicknameAsShown = _nickname;
    // All state is in place before the first signal, so a receiver of any of the three reads the
    // complete profile.
    _initialized = true;
    emit profileChanged();
    emit nicknameChanged();
    emit isInitializedChanged();
}

QString ProfileEditController::shortUsername(const QString& username)
{
    // A name of exactly the limit stays whole; one character more gives the first part followed by
    // the dots.
    return username.size() > kUsernameShownLength ? username.left(kUsernameShownLength) + QStringLiteral("...")
                                                  : username;
}

QVariantMap ProfileEditController::profileMap() const
{
    const std::optional<int> age = _profile.age();
    // Remains the text for any value other than the two tested below.
    QString gender = QStringLiteral("未设置");
    if (_profile.gender == Gender::male) gender = QStringLiteral("男");
    if (_profile.gender == Gender::female) gender = QStringLiteral("女");
    return {{QStringLiteral("username"), _profile.username},
            {QStringLiteral("usernameShort"), shortUsername(_profile.username)},
            {QStringLiteral("mobile"), _profile.mobile.value_or(QString())},
            {QStringLiteral("email"), _profile.email.value_or(QString())},
            {QStringLiteral("gender"), gender},
            {QStringLiteral("countryOrRegion"), _profile.countryOrRegion},
            {QStringLiteral("region"), _profile.adName.value_or(QString())},
            {QStringLiteral("birthday"), toFormattedString(_profile.birthday)},
            {QStringLiteral("age"), age ? QString::number(*age) : QString()},
            {QStringLiteral("avatarUri"), oss::mediaAddress(_profile.avatarUri.value_or(QString()), _objectStoreBase)}};
}

void ProfileEditController::setNickname(const QString& nickname)
{
    // Further input is refused, not cut later.
    const QString value = nickname.left(kNicknameMaxLength);
    // When the field is full and one more character is typed, the cut text equals the stored one.
    // Nothing changes here, yet the field still shows the extra character, so the signal is needed
    // to make it read the value again.
    if (value == _nickname) {
        if (value != nickname) emit nicknameChanged(); // puts the field back
        return;
    }
    _nickname = value;
    emit nicknameChanged();
}

QString ProfileEditController::selectedAvatar() const
{
    // The path is turned into a file URL, the form a QML image source takes; with no picture
    // chosen the text is empty.
    return _selectedAvatar ? QUrl::fromLocalFile(*_selectedAvatar).toString() : QString();
}

void ProfileEditController::changeAvatar()
{
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.errorPrefix = QStringLiteral("选择图片失败: ");
    options.flag = &_picking;
    options.clearMessages = true;
    runAction(QStringLiteral("Avatar pick"), [this](Live live) { return doChangeAvatar(live); }, options);
}

QCoro::Task<> ProfileEditController::doChangeAvatar(Live live)
{
    const std::optional<QString> path = co_await live(MediaPicker::instance().pickPicture(QStringLiteral("选择头像")));
    if (!path) co_return;
    // A second choice before saving replaces the first, so only the last picture is uploaded.
    _selectedAvatar = *path;
    emit selectedAvatarChanged();
}

void ProfileEditController::saveChanges()
{
    if (!_initialized) return;
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.errorPrefix = QStringLiteral("保存失败: ");
    options.flag = &_saving;
    options.clearMessages = true;
    runAction(QStringLiteral("Profile save"), [this](Live live) { return save(live); }, options);
}

QCoro::Task<> ProfileEditController::save(Live live)
{
    // The picture and the name as they are when the save starts.
    const std::optional<QString> avatar = _selectedAvatar;
    const QString nickname = _nickname;
    bool accountsBehind = false;

    // Paths are compared, not contents: no choice, or the path already sent, skips the upload.
    if (avatar && avatar != _sentAvatar) {
        const UploadResult upload =
            co_await live(_files.uploadFile(UploadBizType::userAvatar, *avatar, std::nullopt, &cancelToken()));
        const ResourcePutRequest request = ResourcePutRequest::of(upload, QStringLiteral("IMAGE"));
        co_await live(_users.updateAvatar(request));
        // Sent: a retry after a later failure does not send it again.
        _sentAvatar = avatar;
    }
    // Against what the field showed, not the stored name: a stored name
    // longer than the field takes is shown cut, and sending that back
    // unasked would shorten it.
    if (nickname != _nicknameAsShown) {
        try {
            co_await live(_users.updateNickname(nickname));
        } catch (const AccountsNotRefreshed&) {
            accountsBehind = true; // the name changed; only the local list lags
        }
        // Reached only once the server has taken the name. Any failure other than the lagging list
        // leaves before this, so the next save still sees a difference and sends the name again.
        _originalProfile.nickname = nickname;
        _nicknameAsShown = nickname;
    }
    // Both the function and the controller it finds may be absent. The reload is only started, so
    // the page closes without waiting for it.
    if (ProfileController* profile = _profileController ? _profileController() : nullptr)
        profile->fetchUserProfile();
    closeOwnRoute();
    Feedback::instance().showSnackbar(QStringLiteral("成功"),
                                      accountsBehind ? QStringLiteral("个人资料已更新，账户列表稍后更新")
                                                     : QStringLiteral("个人资料已更新"));
}

} // namespace nestvale
