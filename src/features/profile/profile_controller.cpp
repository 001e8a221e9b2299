/*
 * Loads the current account's profile, derives the menu rows from it and carries out the taps on
 * them. fetchUserProfile() starts load(), which makes the organisation or the personal request,
 * checks that the account is still the same and passes the result to setProfile() and
 * setTenantUserInfo(), whose signals make the view read menuRows() again. Work that waits runs as
 * a coroutine through runLatest() or runAction(), with a busy flag of its own. Changing the avatar
 * and submitting a qualification end in the same load, so the page then shows what the server
 * answers.
 */
#include "profile_controller.h"

#include "models/neighborhood_certification_application.h"
#include "models/request/resource_put_request.h"
#include "models/support/oss_address.h"
#include "models/tenant_verification.h"
#include "platform/feedback/feedback.h"
#include "platform/i18n/translations.h"
#include "platform/media/media_picker.h"
#include "platform/navigation/router.h"
#include "repositories/file_repository.h"
#include "repositories/user_repository.h"
#include "route_names.h"
#include "services/auth_guard_service.h"
#include "services/auth_service.h"

#include <QCoroSignal>

namespace nestvale {

namespace {

/// One row of a menu table.
struct MenuRow
{
    // Comes back through openMenuRow() when the row is tapped. It must be unique within its table,
    // since the lookup takes the first match.
    const char* key;
    /// A translation key, or the row's fixed text when `translated` is false.
    const char* title;
    bool translated;
    const char* icon;
    /// The route a tap opens; empty for rows with their own action.
    QString route;
};

// Starts a row with no trailing text, no tone and tappable; menuRows() overwrites these where a
// row shows a status or a value. The title is read as UTF-8 because some titles are Chinese text,
// while keys and icons are plain ASCII.
QVariantMap rowMap(const MenuRow& row)
{
    return {{QStringLiteral("key"), QString::fromLatin1(row.key)},
            {QStringLiteral("title"), QString::fromUtf8(row.title)},
            {QStringLiteral("translated"), row.translated},
            {QStringLiteral("icon"), QString::fromLatin1(row.icon)},
            {QStringLiteral("trailing"), QString()},
            {QStringLiteral("trailingTranslated"), false},
            {QStringLiteral("tone"), QString()},
            {QStringLiteral("tappable"), true}};
}

// Built on the first call and kept until the program ends, so references to it stay valid. The
// order here is the order in which menuRows() returns the rows.
const std::vector<MenuRow>& personalMenu()
{
    static const std::vector<MenuRow> rows{
        {"profile_edit", "profile_edit", true, "manage_accounts", Routes::profileEdit()},
        {"my_help_requests", "my_help_requests", true, "volunteer_activism", Routes::myHelpRequests()},
        {"my_activities", "my_activities", true, "event", Routes::myActivities()},
        {"my_questionnaires", "my_questionnaires", true, "poll", Routes::myQuestionnaires()},
        {"my_appointments", "my_appointments", true, "event_available", Routes::myAppointments()},
        {"partner_apply", "申请合伙人", false, "handshake", Routes::partnerSelection()},
        {"my_partner_applications", "我的合伙人申请", false, "assignment", Routes::myPartnerApplications()},
        {"verification", "verification", true, "verified_user", Routes::verification()},
        {"neighborhood_certification", "neighborhood_certification", true, "home_work",
         Routes::neighborhoodCertification()},
        {"language_setting", "language_setting", true, "language", Routes::languageSetting()},
        {"blocking", "黑名单管理", false, "block", Routes::blocking()},
        {"delete_account", "delete_account", true, "delete_forever", {}},
    };
    return rows;
}

// Two rows, tenant_name and join_time, have no route because they only display a value; menuRows()
// marks them as not tappable.
const std::vector<MenuRow>& organisationMenu()
{
    static const std::vector<MenuRow> rows{
        {"tenant_profile", "tenant_profile", true, "storefront", Routes::tenantProfile()},
        {"my_questionnaires", "my_questionnaires", true, "poll", Routes::myQuestionnaires()},
        {"tenant_name", "tenant_name", true, "apartment", {}},
        {"join_time", "join_time", true, "schedule", {}},
        {"qualification", "资格认证", false, "workspace_premium", Routes::tenantVerification()},
        {"language_setting", "language_setting", true, "language", Routes::languageSetting()},
    };
    return rows;
}

/// Rows of the user's own data that a guest is asked to sign in for.
bool needsAccount(const QString& key)
{
    // Names the exception rather than the private rows, so a row added to a table asks for an
    // account unless it is excluded here.
    return key != QLatin1String("language_setting");
}

/// The qualification row's text and tone for the latest verification record.
std::pair<QString, QString> qualification(const std::optional<TenantVerification>& record)
{
    // A missing record is treated as `unknown` and ends in the default branch, so an organisation
    // that has never applied reads 未认证 in grey.
    switch (record ? record->status : TenantVerificationStatus::unknown) {
    case TenantVerificationStatus::verified: return {QStringLiteral("已认证"), QStringLiteral("success")};
    case TenantVerificationStatus::verifying: return {QStringLiteral("审核中"), QStringLiteral("warning")};
    case TenantVerificationStatus::rejected: return {QStringLiteral("已拒绝"), QStringLiteral("error")};
    default: return {QStringLiteral("未认证"), QStringLiteral("grey")};
    }
}

// Closed for a verified or a pending record; a rejected one, or none, leaves the page open for a
// submission. menuRows() uses the answer for `tappable`, and openMenuRow() asks again on the tap.
bool qualificationOpensVerification(const std::optional<TenantVerification>& record)
{
    const auto status = record ? record->status : TenantVerificationStatus::unknown;
    return status != TenantVerificationStatus::verified && status != TenantVerificationStatus::verifying;
}

/// The profile an organisation account shows, built from its user record.
UserProfile organisationProfile(const TenantUserInfo& info)
{
    // Fields not assigned below keep the values of the empty profile.
    UserProfile profile = UserProfile::empty();
    profile.id = info.userId;
    profile.username = info.username;
    profile.nickname = info.tenantName;
    profile.avatarUri = info.tenantAvatarUri;
    profile.countryOrRegion = QStringLiteral("中国大陆");
    return profile;
}

} // namespace

// The repositories and the session are held by reference and must outlive the controller. `guard`
// may be null.
ProfileController::ProfileController(UserRepository& users, FileRepository& files, AuthService& session,
                                     QString objectStoreBase, AuthGuardService* guard, QObject* parent)
    : Controller(parent)
    , _users(users)
    , _files(files)
    , _session(session)
    , _objectStoreBase(std::move(objectStoreBase))
    , _guard(guard)
    , _loading([this] { emit isLoadingChanged(); })
    , _deleting([this] { emit isLoadingChanged(); })
{
    // Loading from the start: the first load begins when the tab is built.
    _loading.set(true);
    // The rows depend on the session as well as on the profile, so a change of account kind or of
    // the verification record has to announce the menu even when no profile is loaded.
    connect(&_session, &AuthService::isTenantChanged, this, &ProfileController::menuChanged);
    connect(&_session, &AuthService::tenantVerificationChanged, this, &ProfileController::menuChanged);
}

void ProfileController::onInit()
{
    // A switch of account starts a new load, which takes over `_loadSlot` from one still running
    // for the former account.
    connect(&_session, &AuthService::currentAccountChanged, this, &ProfileController::fetchUserProfile);
    fetchUserProfile();
    fetchNeighborhoodCertificationStatus();
}

bool ProfileController::isTenant() const
{
    return _session.isTenant();
}

std::optional<ProfileController::AccountKey> ProfileController::currentKey() const
{
    // Id and type count together, so two accounts with the same id but different types are
    // different keys. Without a current account the key is nullopt, and two such keys compare
    // equal.
    const std::optional<Account> current = _session.currentLocalAccount();
    if (!current) return std::nullopt;
    return AccountKey{current->accountId, current->type};
}

QVariantMap ProfileController::profileMap() const
{
    // The id goes out as text because a JavaScript number is exact only up to 2^53; a larger id
    // would be rounded.
    return {{QStringLiteral("id"), QString::number(_profile.id)},
            {QStringLiteral("username"), _profile.username},
            {QStringLiteral("nickname"), _profile.nickname},
            {QStringLiteral("avatarUri"), _profile.avatarUri.value_or(QString())},
            {QStringLiteral("creditScore"), _profile.creditScore},
            {QStringLiteral("points"), _profile.points},
            {QStringLiteral("verified"), _profile.verified}};
}

QVariantList ProfileController::menuRows() const
{
    QVariantList list;
    if (!isTenant()) {
        for (const MenuRow& row : personalMenu()) {
            QVariantMap map = rowMap(row);
            // The string_view makes this compare characters; `==` on two `const char*` would
            // compare addresses.
            const bool verification = row.key == std::string_view("verification");
            if (verification || row.key == std::string_view("neighborhood_certification")) {
                // Both rows show a yes or no answer, but from different sources: the verification
                // from the profile, the certification from its own request. The trailing text is a
                // translation key here, unlike in the organisation menu, hence trailingTranslated.
                const bool yes = verification ? _profile.verified : _neighborhoodCertified;
                map[QStringLiteral("trailing")] = yes ? QStringLiteral("verified") : QStringLiteral("unverified");
                map[QStringLiteral("trailingTranslated")] = true;
                map[QStringLiteral("tone")] = yes ? QStringLiteral("success") : QStringLiteral("grey");
            }
            list.append(map);
        }
        return list;
    }
    const std::optional<TenantVerification> record = _session.tenantVerification();
    for (const MenuRow& row : organisationMenu()) {
        const QString key = QString::fromLatin1(row.key);
        // These four rows wait for the organisation's record. Until it is loaded, the table of six
        // yields only qualification and language_setting. Leaving them out also protects the
        // dereferences of `_tenantUserInfo` below, so a new row that reads it must be added to
        // this condition.
        const bool needsRecord = key == QLatin1String("tenant_profile") || key == QLatin1String("my_questionnaires") ||
                                 key == QLatin1String("tenant_name") || key == QLatin1String("join_time");
        if (needsRecord && !_tenantUserInfo) continue;
        QVariantMap map = rowMap(row);
        if (key == QLatin1String("tenant_name")) {
            map[QStringLiteral("trailing")] = _tenantUserInfo->tenantName;
            map[QStringLiteral("tappable")] = false;
        } else if (key == QLatin1String("join_time")) {
            // Keeps what stands before the first T: "YYYY-MM-DDThh:mm:ss" gives "YYYY-MM-DD", and
            // a text without a T stays whole.
            map[QStringLiteral("trailing")] = _tenantUserInfo->joinTime.section(u'T', 0, 0);
            map[QStringLiteral("tappable")] = false;
        } else if (key == QLatin1String("qualification")) {
            const auto [text, tone] = qualification(record);
            map[QStringLiteral("trailing")] = text;
            map[QStringLiteral("tone")] = tone;
            map[QStringLiteral("tappable")] = qualificationOpensVerification(record);
        }
        list.append(map);
    }
    return list;
}

bool ProfileController::guard() const
{
    // Without a guard service the answer is just whether the session is signed in. Callers stop on
    // false and show no message of their own.
    return _guard ? _guard->requireAuth() : _session.isAuthenticated();
}

// --- loading -----------------------------------------------------------------------

void ProfileController::fetchUserProfile()
{
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.errorPrefix = QStringLiteral("无法加载用户数据: ");
    options.flag = &_loading;
    runLatest(_loadSlot, QStringLiteral("Profile load"), [this](Live live) { return load(live); }, options);
}

QCoro::Task<> ProfileController::load(Live live)
{
    if (!_session.isAuthenticated()) co_return;
    // Key and account are taken before the first await, since the session may point to another
    // account once the reply arrives. The account is also passed to updateCurrentAccountInfo(), so
    // that the name and avatar are tied to the account the load began with.
    const std::optional<AccountKey> startedFor = currentKey();
    const std::optional<Account> account = _session.currentLocalAccount();
    // A reply is kept only while its account is still the current one.
    auto stillCurrent = [this, startedFor] {
        // Throwing leaves load() before anything is stored. If the load began for account 7 and
        // the user switched to 8 meanwhile, the keys differ and the reply for 7 changes nothing.
        if (currentKey() != startedFor) throw ActionAbandoned();
    };
    if (isTenant()) {
        const TenantUserInfo info = co_await live(_users.getTenantUserInfo());
        stillCurrent();
        setTenantUserInfo(info);
        const UserProfile profile = withAvatarAddress(organisationProfile(info));
        setProfile(profile);
        // An absent address keeps the account's avatar.
        co_await live(_session.updateCurrentAccountInfo(info.tenantName, profile.avatarUri, account));
    } else {
        const UserProfile loaded = co_await live(_users.getUserProfile());
        stillCurrent();
        const UserProfile profile = withAvatarAddress(loaded);
        setProfile(profile);
        // Drops the record of an organisation that was current before. Kept, it would let
        // menuRows() show that organisation's name and join date after a switch to another one,
        // until the new reply came.
        setTenantUserInfo(std::nullopt);
        // Started but not awaited: it runs in its own slot, so the end of the profile load does
        // not depend on it.
        fetchNeighborhoodCertificationStatus();
        co_await live(_session.updateCurrentAccountInfo(profile.nickname, profile.avatarUri, account));
    }
}

QCoro::Task<> ProfileController::reload(Live live)
{
    // fetchUserProfile() returns at once, so the end of the load has to be observed through the
    // signal. A single wait would not do: isLoadingChanged serves two flags and does not say
    // whether loading began or ended, so the state is checked again after each signal.
    fetchUserProfile();
    while (isLoading())
        co_await live(qCoro(this, &ProfileController::isLoadingChanged));
}

void ProfileController::fetchNeighborhoodCertificationStatus()
{
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    // Its own flag: the spinner belongs to the profile load.
    options.flag = &_certificationBusy;
    runLatest(_certificationSlot, QStringLiteral("Neighbourhood certification"),
              [this](Live live) { return loadCertification(live); }, options);
}

QCoro::Task<> ProfileController::loadCertification(Live live)
{
    // Without a signed-in user no approval can be asked for, so an earlier one is withdrawn. The
    // signals go out only when the flag really falls.
    if (!_session.isAuthenticated()) {
        if (_neighborhoodCertified) {
            _neighborhoodCertified = false;
            emit isNeighborhoodCertifiedChanged();
            emit menuChanged();
        }
        co_return;
    }
    bool approved = false;
    try {
        const QList<NeighborhoodCertificationApplication> applications =
            co_await live(_users.getMyCertificationApplications());
        // One approved application is enough, whatever the status of the others; an empty list
        // gives false.
        approved = std::any_of(applications.cbegin(), applications.cend(), [](const auto& a) {
            return a.status == QLatin1String("APPROVED");
        });
    } catch (const ActionAbandoned&) {
        // Has to pass, or the catch-all below would treat an abandoned action as a failed request
        // and end it normally.
        throw;
    } catch (...) {
        co_return; // silent: the flag keeps its value
    }
    // menuRows() reads this flag too, so a change needs the menu's signal besides the property's
    // own.
    if (approved != _neighborhoodCertified) {
        _neighborhoodCertified = approved;
        emit isNeighborhoodCertifiedChanged();
        emit menuChanged();
    }
}

UserProfile ProfileController::withAvatarAddress(UserProfile profile) const
{
    // The server answers a new avatar with its path.
    if (profile.avatarUri && !profile.avatarUri->isEmpty()) {
        // When no address can be formed, the avatar becomes absent instead of an empty text;
        // load() then hands the session an absent address.
        const QString address = oss::mediaAddress(*profile.avatarUri, _objectStoreBase);
        profile.avatarUri = address.isEmpty() ? std::nullopt : std::optional<QString>(address);
    }
    return profile;
}

void ProfileController::setProfile(UserProfile profile)
{
    // A refresh that brings the same data ends here and emits nothing. The new value is stored
    // before the signals, because their receivers read it back through profileMap() and
    // menuRows().
    if (profile == _profile) return;
    _profile = std::move(profile);
    emit profileChanged();
    emit menuChanged();
}

void ProfileController::setTenantUserInfo(std::optional<TenantUserInfo> info)
{
    // Nothing is compared here, so the menu is announced on each call, even when nullopt replaces
    // nullopt.
    _tenantUserInfo = std::move(info);
    emit menuChanged();
}

// --- the avatar --------------------------------------------------------------------

void ProfileController::changeAvatar()
{
    // Asked before the picker opens, so that a guest does not choose a picture that cannot be
    // uploaded.
    if (!guard()) return;
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = QStringLiteral("上传失败");
    options.errorPrefix = QStringLiteral("无法更换头像: ");
    options.flag = &_avatarBusy;
    options.clearMessages = true;
    runAction(QStringLiteral("Avatar change"), [this](Live live) { return doChangeAvatar(live); }, options);
}

QCoro::Task<> ProfileController::doChangeAvatar(Live live)
{
    const std::optional<QString> path = co_await live(MediaPicker::instance().pickPicture(tr_("change_avatar")));
    // No path means no picture was chosen, which ends the action without an upload or a message.
    if (!path) co_return;
    // Read once, because the upload's type and the update call further down must agree even if the
    // account changes while the file is being sent.
    const bool organisation = isTenant();
    const UploadResult upload = co_await live(_files.uploadFile(
        organisation ? UploadBizType::tenantAvatar : UploadBizType::userAvatar, *path, std::nullopt, &cancelToken()));
    const ResourcePutRequest request = ResourcePutRequest::of(upload, QStringLiteral("IMAGE"));
    bool accountsBehind = false;
    try {
        if (organisation)
            co_await live(_users.updateTenantAvatar(request));
        else
            co_await live(_users.updateAvatar(request));
    } catch (const AccountsNotRefreshed&) {
        accountsBehind = true; // the avatar changed; only the local list lags
    }
    // Waits for the fresh profile, so the success message does not come before the load has ended.
    // reload() wraps its own awaits in `live`.
    co_await reload(live);
    Feedback::instance().showSnackbar(QStringLiteral("成功"), accountsBehind
                                                                   ? QStringLiteral("头像更新成功！账户列表稍后更新")
                                                                   : QStringLiteral("头像更新成功！"));
}

// --- the menu ----------------------------------------------------------------------

void ProfileController::openMenuRow(const QString& key)
{
    // Only the current variant's table is searched: "tenant_profile" tapped under a personal
    // account finds no row and does nothing.
    const auto& table = isTenant() ? organisationMenu() : personalMenu();
    const auto row = std::find_if(table.begin(), table.end(), [&](const MenuRow& r) { return key == QLatin1String(r.key); });
    if (row == table.end()) return;
    if (needsAccount(key) && !guard()) return;

    if (key == QLatin1String("delete_account")) {
        confirmDeleteAccount();
    } else if (key == QLatin1String("profile_edit")) {
        // Passes a copy of the loaded profile; the edit controller accepts no other argument type.
        Router::instance().push(Routes::profileEdit(), QVariant::fromValue(_profile));
    } else if (key == QLatin1String("tenant_profile")) {
        if (const std::optional<Account> current = _session.currentLocalAccount())
            Router::instance().push(Routes::tenantProfile(), current->accountId.toLongLong());
    } else if (key == QLatin1String("qualification")) {
        // Checked again because the record may have changed since the row was drawn.
        if (!qualificationOpensVerification(_session.tenantVerification())) return;
        ActionOptions options;
        options.flag = &_qualificationBusy;
        runLatest(
            _qualificationSlot, QStringLiteral("Qualification"),
            [this](Live live) -> QCoro::Task<> {
                const QVariant result = co_await live(Router::instance().toNamed(Routes::tenantVerification()));
                // Only a boolean true counts as a submission. The type is tested first, since
                // toBool() would also turn a non-zero number or most texts into true.
                if (result.typeId() != QMetaType::Bool || !result.toBool()) co_return;
                fetchUserProfile();
                // The row's status comes from the session's record: read it
                // again, or it would still offer a second submission.
                co_await live(_session.fetchTenantVerificationStatus());
            },
            options);
    } else if (!row->route.isEmpty()) {
        // Rows without an action of their own just open their route; tenant_name and join_time
        // have none and end here without effect.
        Router::instance().push(row->route);
    }
}

// --- deleting the account ----------------------------------------------------------

void ProfileController::confirmDeleteAccount()
{
    ActionOptions options;
    options.show = ActionOptions::Show::Snackbar;
    options.snackbarTitle = tr_("delete_account_failed");
    options.snackbarAtBottom = true;
    // The dialog's own flag; the spinner comes only once the user confirmed.
    options.flag = &_deletionAsked;
    runAction(QStringLiteral("Account deletion"), [this](Live live) { return doDeleteAccount(live); }, options);
}

QCoro::Task<> ProfileController::doDeleteAccount(Live live)
{
    const bool confirmed = co_await live(Feedback::instance().confirm(tr_("confirm_delete"), tr_("confirm_delete_message"),
                                                                      tr_("cancel"), tr_("delete_account"), true,
                                                                      Feedback::ConfirmTone::Destructive));
    if (!confirmed) co_return;
    _deleting.set(true);
    struct Lower
    {
        // Lowers the flag on each way out, also when the request throws. Left on, it would keep
        // isLoading() true and reload() waiting.
        BusyFlag& flag;
        ~Lower() { flag.set(false); }
    } lower{_deleting};
    // A failure throws here, so neither the success message nor the logout follows and the user
    // stays signed in.
    co_await live(_users.deleteAccount());
    Feedback::instance().showSnackbar(tr_("delete_account_success"), QString(), Feedback::SnackbarPlace::Bottom);
    co_await live(_session.logout());
}

} // namespace nestvale
