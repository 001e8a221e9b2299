/*
 * Holds an editable copy of one organisation's record and sends back what differs from the last
 * stored state. The constructor fills the form fields and the baseline `_stored` from the route's
 * argument; the setters touch the form fields only. A save copies the form, uploads a new picture,
 * sends the text fields and then refreshes the local accounts, in that order. `_sentAvatar` moves
 * forward once the picture is set, so a save repeated after a later failure does not upload it
 * again.
 */
#include "tenant_profile_edit_controller.h"

#include "config/upload_biz_type.h"
#include "models/region.h"
#include "models/request/resource_put_request.h"
#include "platform/feedback/feedback.h"
#include "platform/http/app_error.h"
#include "platform/media/media_picker.h"
#include "platform/navigation/router.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "repositories/user_repository.h"
#include "route_names.h"
#include "services/auth_service.h"

#include <QUrl>

#include <chrono>

namespace nestvale {

using namespace std::chrono_literals;

TenantProfileEditController::TenantProfileEditController(TenantRepository& tenants, FileRepository& files,
                                                         AuthService& session, UserRepository& users,
                                                         const QVariant& argument, QObject* parent)
    : Controller(parent), _tenants(tenants), _files(files), _session(session), _users(users)
{
    // The type must match exactly. Any other argument, an empty one included, leaves `_tenant`
    // unset, and onInit() then reports the error and closes the page.
    if (argument.metaType() != QMetaType::fromType<Tenant>()) return;
    _tenant = argument.value<Tenant>();
    // Absent texts become empty strings, so absent and empty count as the same when save()
    // compares them. The region code stays optional, which keeps "no region" distinct from an
    // empty code.
    _stored = {_tenant->tenantName.value_or(QString()), _tenant->contactMobile.value_or(QString()),
               _tenant->summary.value_or(QString()), _tenant->adCode};
    _tenantName = _stored.tenantName;
    _contactMobile = _stored.contactMobile;
    _summary = _stored.summary;
    _adCode = _tenant->adCode.value_or(QString());
    _adName = _tenant->adName.value_or(QString());
}

void TenantProfileEditController::onInit()
{
    if (_tenant) return;
    Feedback::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("无法加载服务号信息"));
    closeOwnRouteAfter(500ms);
}

void TenantProfileEditController::setTenantName(const QString& text)
{
    // Equal text returns before the signal, so a bound field that writes back the value it has
    // just received causes no further round.
    if (text == _tenantName) return;
    _tenantName = text;
    emit fieldsChanged();
}

void TenantProfileEditController::setContactMobile(const QString& text)
{
    if (text == _contactMobile) return;
    _contactMobile = text;
    emit fieldsChanged();
}

void TenantProfileEditController::setSummary(const QString& text)
{
    if (text == _summary) return;
    _summary = text;
    emit fieldsChanged();
}

QString TenantProfileEditController::avatarSource() const
{
    if (_selectedAvatar) return QUrl::fromLocalFile(*_selectedAvatar).toString();
    return _tenant ? _tenant->fullAvatarUrl().value_or(QString()) : QString();
}

void TenantProfileEditController::changeAvatar()
{
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"), QStringLiteral("选择图片失败: "));
    options.flag = &_picking;
    options.clearMessages = true;
    runAction(QStringLiteral("Organisation avatar pick"), [this](Live live) { return pickAvatar(live); }, options);
}

QCoro::Task<> TenantProfileEditController::pickAvatar(Live live)
{
    const std::optional<QString> path = co_await live(MediaPicker::instance().pickPicture(QStringLiteral("选择头像")));
    // Without a path nothing changes: a picture picked earlier stays chosen.
    if (!path) co_return;
    _selectedAvatar = *path;
    emit selectedAvatarChanged();
}

void TenantProfileEditController::selectRegion()
{
    if (!_tenant) return;
    runLatest(_regionSlot, QStringLiteral("Organisation region"), [this](Live live) { return chooseRegion(live); },
              ActionOptions::clearing());
}

QCoro::Task<> TenantProfileEditController::chooseRegion(Live live)
{
    const QVariant result = co_await live(Router::instance().toNamed(Routes::geographySelection()));
    // Any result other than a Region, an empty one included, leaves the form as it was.
    if (result.metaType() != QMetaType::fromType<Region>() || !_tenant) co_return;
    const Region region = result.value<Region>();
    // The choice goes into the record as well as the form: save() reads the region's name from
    // `_tenant` and compares its code with the stored one, but sends the code held in `_adCode`.
    _tenant->adCode = region.code;
    _tenant->adName = region.name;
    _adCode = region.code;
    _adName = region.name;
    emit fieldsChanged();
}

bool TenantProfileEditController::isCurrentOrganisation() const
{
    // Account ids are text and the record's id is a number, so they are compared as decimal text:
    // 42 matches "42". An equal id is not enough by itself; the session must also be an
    // organisation's.
    const std::optional<Account> current = _session.currentLocalAccount();
    return _tenant && _session.isTenant() && current && current->accountId == QString::number(_tenant->id);
}

void TenantProfileEditController::saveChanges()
{
    if (!_tenant) return;
    ActionOptions options = ActionOptions::snackbar(QStringLiteral("错误"), QStringLiteral("保存失败: "));
    options.flag = &_saving;
    options.clearMessages = true;
    runAction(QStringLiteral("Organisation profile save"), [this](Live live) { return save(live); }, options);
}

QCoro::Task<> TenantProfileEditController::save(Live live)
{
    // Both requests change the current account's organisation, whichever
    // record the page was given: checked at the moment of saving.
    if (!isCurrentOrganisation()) throw ActionFailure(QStringLiteral("只能编辑当前服务号的资料"));
    // A name typed away to blanks is refused; a record that came without
    // one may still change its avatar or other fields.
    if (_tenantName != _stored.tenantName && _tenantName.trimmed().isEmpty())
        throw ActionFailure(QStringLiteral("服务号名称不能为空"));

    // The form as it is when the save starts.
    const std::optional<QString> avatar = _selectedAvatar;
    // The fields can change while the requests below are waited for. The copies keep the texts
    // that are compared, sent and stored as the new baseline the same.
    const QString name = _tenantName;
    const QString contact = _contactMobile;
    const QString summary = _summary;
    const QString adCode = _adCode;
    const std::optional<QString> adName = _tenant->adName;
    // `_sentAvatar` is unset at first, so a first pick of a.png counts as changed. If a.png is set
    // but the text request then fails, the next save finds a.png on both sides and skips the
    // upload.
    const bool avatarChanged = avatar && avatar != _sentAvatar;
    // Optionals are compared here: no code against a chosen one is a change, no code against no
    // code is none.
    const bool regionChanged = _tenant->adCode != _stored.adCode;
    const bool summaryChanged = summary != _stored.summary;
    const bool infoChanged =
        name != _stored.tenantName || contact != _stored.contactMobile || summaryChanged || regionChanged;

    // The picture takes two requests: the file is uploaded, then the account is given the uploaded
    // resource. Unless it is AccountsNotRefreshed from the second, a failure in either ends the
    // save before the text fields are sent.
    if (avatarChanged) {
        const UploadResult upload =
            co_await live(_files.uploadFile(UploadBizType::tenantAvatar, *avatar, std::nullopt, &cancelToken()));
        try {
            co_await live(_users.updateTenantAvatar(ResourcePutRequest::of(upload, QStringLiteral("IMAGE"))));
        } catch (const AccountsNotRefreshed&) {
            // The avatar is set; the local list catches up below or later.
        }
        // Set only after both requests, so a picture that failed halfway is sent again by the next
        // save.
        _sentAvatar = avatar;
    }
    if (infoChanged) {
        // Name, contact number and region code go along with every text update; the summary and
        // the region's name are added only when changed. A new contact number alone therefore
        // sends three keys: tenantName, contactMobile and adCode.
        json::Object body;
        body.insert(QStringLiteral("tenantName"), name);
        body.insert(QStringLiteral("contactMobile"), contact);
        body.insert(QStringLiteral("adCode"), adCode);
        if (summaryChanged) body.insert(QStringLiteral("summary"), summary);
        if (regionChanged) body.insert(QStringLiteral("adName"), adName.value_or(QString()));
        co_await live(_tenants.updateTenantInfo(std::move(body)));
        _stored = {name, contact, summary, _tenant->adCode};
    }
    if (avatarChanged || infoChanged) {
        try {
            co_await live(_session.refreshAccounts());
        } catch (const std::exception&) {
            // What was stored is saved; the local accounts follow at the next refresh.
        }
    }
    // A save with nothing changed gets here too: it sends no request, yet closes the page with
    // `true` and reports success.
    closeOwnRoute(true);
    Feedback::instance().showSnackbar(QStringLiteral("成功"), QStringLiteral("服务号资料更新成功！"));
}

} // namespace nestvale
