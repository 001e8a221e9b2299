/*
 * Sends the signed-in user's requests to the server and turns the replies into models. Plain
 * requests are built with the rest:: chain (path, optional query or body, error rule, reply shape)
 * and returned as tasks directly. Where a step follows the reply, a static coroutine does the work
 * and takes the client or session as a reference parameter, so its frame holds no pointer to the
 * repository. Failures reach the caller as exceptions, except in the two lookups that replace them
 * with a fallback value. A nickname or organisation avatar change also goes through thenRefresh,
 * which reloads the session's accounts once the server has accepted it.
 */
#include "user_repository.h"

#include "platform/http/app_error.h"

#include "repositories/session_reader.h"
#include "repositories/support/endpoint.h"

namespace nestvale {

namespace {

// Means "failed to get real-name verification information: "; fetchVerificationInfo hands it to
// its error rule.
const QString kVerificationPrefix = QStringLiteral("获取实名认证信息失败: ");

// Shared by the three certification lists, so they ask with the same filter. The defaults give
// page 1 of 20, which is what the two plain list methods send; the page variant passes its own
// numbers, so pageNumber 3 with pageSize 20 asks for entries 41 to 60.
QueryParameters certificationQuery(int pageNumber = 1, int pageSize = 20)
{
    QueryParameters query;
    // status goes out as a key without a value. The certification value must stay the same as the
    // one requestNeighborhoodCertification posts, or the lists would filter on a different kind
    // than the one applied for.
    query.add("paginationNeeded", true)
        .add("pageNumber", pageNumber)
        .add("pageSize", pageSize)
        .addBare("status")
        .add("certification", "NEIGHBOURHOOD");
    return query;
}

} // namespace

UserRepository::UserRepository(ApiClient& api, SessionReader& session) : _api(&api), _session(&session) {}

// Builds names from the id without asking the server: 42 gives username "user42" and nickname
// "用户42". Fields not set here keep the defaults of UserProfile.
UserProfile UserRepository::placeholderProfile(qint64 userId)
{
    UserProfile p;
    p.id = userId;
    p.username = QStringLiteral("user") + QString::number(userId);
    p.nickname = QStringLiteral("用户") + QString::number(userId);
    p.countryOrRegion = QStringLiteral("中国大陆");
    return p;
}

QCoro::Task<UserProfile> UserRepository::getUserProfile()
{
    return fetchUserProfile(*_api, *_session);
}

// A coroutine, so an AppError thrown here is stored in the task and surfaces when the caller
// awaits it, not at the call.
QCoro::Task<UserProfile> UserRepository::fetchUserProfile(ApiClient& api, SessionReader& session)
{
    if (session.isTenant()) {
        // The personal profile endpoint does not serve organisation tokens.
        const auto account = session.currentAccount();
        // The session can say it is an organisation and still have no current account. There is
        // then nothing to build a profile from, and the user is asked to sign in again.
        if (!account) throw AppError(QStringLiteral("当前服务号账户信息丢失，请重新登录。"));
        UserProfile p;
        bool ok = false;
        // The account id is text while the profile id is a number. "42" becomes 42; text that is
        // not a decimal number clears ok and the profile gets id 0, with the name and avatar still
        // filled in.
        const qint64 id = account->accountId.toLongLong(&ok, 10);
        p.id = ok ? id : 0;
        p.username = account->name;
        p.nickname = account->name;
        p.avatarUri = account->avatarUrl;
        p.countryOrRegion = QStringLiteral("中国大陆");
        co_return p;
    }
    co_return co_await rest::get(QStringLiteral("/personal/user/infos"))
        .rule(rest::prefixed("获取用户信息失败: ").orDefault("未知业务错误"))
        .record<UserProfile>(api);
}

QCoro::Task<UserProfile> UserRepository::getUserProfileById(qint64 userId)
{
    return fetchUserProfileById(*_api, userId);
}

// Trades an error for placeholderProfile, so a caller that shows many users does not lose a row to
// one failed request. The caller cannot tell the two results apart except by the placeholder
// names.
QCoro::Task<UserProfile> UserRepository::fetchUserProfileById(ApiClient& api, qint64 userId)
{
    try {
        // The error text is of no use here, since the handler below drops the exception.
        co_return co_await rest::get(rest::path("/users/", userId))
            .rule(rest::prefixed({}))
            .record<UserProfile>(api);
    } catch (const std::exception&) {
        co_return placeholderProfile(userId);
    }
}

QCoro::Task<TenantUserInfo> UserRepository::getTenantUserInfo()
{
    // Not a coroutine: the task comes straight from the request chain, which is given the client
    // and not this object.
    return rest::get(QStringLiteral("/personal/tenant/infos"))
        .rule(rest::prefixed("获取服务号用户信息失败: ").orDefault("未知业务错误"))
        .record<TenantUserInfo>(*_api);
}

QCoro::Task<std::optional<VerificationInfo>> UserRepository::getVerificationInfo()
{
    return fetchVerificationInfo(*_api);
}

QCoro::Task<std::optional<VerificationInfo>> UserRepository::fetchVerificationInfo(ApiClient& api)
{
    // "No record" only when the server says so; a failure must not make a
    // verified user look unverified.
    std::optional<ApiResponse> reply;
    // reply is declared outside the try so that the decoding below stays out of it: an error
    // raised while reading the record is never tested for 404. Both ways out of the handler leave
    // the function, so reply holds a value when it is dereferenced.
    try {
        reply = co_await rest::get(QStringLiteral("/personal/user/verifications"))
                    .rule(rest::prefixed(kVerificationPrefix))
                    .reply(api);
    } catch (const ApiException& e) {
        if (e.statusCode() == 404) co_return std::nullopt;
        throw;
    }
    co_return rest::shape::optionalRecord<VerificationInfo>(*reply);
}

QCoro::Task<bool> UserRepository::checkLongVideoPermission()
{
    return fetchLongVideoPermission(*_api);
}

// Any std::exception counts as "not permitted", so a network failure hides the feature instead of
// raising an error.
QCoro::Task<bool> UserRepository::fetchLongVideoPermission(ApiClient& api)
{
    try {
        const QJsonValue value = co_await rest::get(QStringLiteral("/personal/permissionExts"))
                                     .rule(rest::prefixed({}))
                                     .value(api, QStringLiteral("longVideo"));
        // Only a JSON true grants the permission. The string "true", the number 1, null or a
        // missing value all give false.
        co_return value.isBool() && value.toBool();
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<QList<BlockedUserModel>> UserRepository::getBlockedUsers()
{
    QueryParameters query;
    // Paging is switched off, yet a page number and size are still sent with the request, as are
    // the two block filters, without values.
    query.add("paginationNeeded", false)
        .add("pageNumber", 1)
        .add("pageSize", 20)
        .addBare("blockedIdType")
        .addBare("blockedId");
    return rest::get(QStringLiteral("/personal/user/idBlocks"))
        .query(std::move(query))
        .rule(rest::prefixed("获取黑名单列表失败: "))
        .pageItems<BlockedUserModel>(*_api);
}

QCoro::Task<QList<NeighborhoodCertificationApplication>> UserRepository::getMyCertificationApplications()
{
    return rest::get(QStringLiteral("/personal/idCertifications/applications"))
        .query(certificationQuery())
        .rule(rest::prefixed("获取我的认证申请列表失败: "))
        .pageItems<NeighborhoodCertificationApplication>(*_api);
}

QCoro::Task<QList<NeighborhoodCertificationApplication>>
UserRepository::getCertificationApplicationApprovals()
{
    return rest::get(QStringLiteral("/personal/idCertifications/applicationApprovals"))
        .query(certificationQuery())
        .rule(rest::prefixed("获取待我审核的认证申请列表失败: "))
        .pageItems<NeighborhoodCertificationApplication>(*_api);
}

QCoro::Task<Page<NeighborhoodCertificationApplication>>
UserRepository::getCertificationApplicationApprovalsPage(int pageNumber, int pageSize)
{
    // Same path and error text as getCertificationApplicationApprovals, but the result keeps the
    // Page wrapper instead of the bare items.
    return rest::get(QStringLiteral("/personal/idCertifications/applicationApprovals"))
        .query(certificationQuery(pageNumber, pageSize))
        .rule(rest::prefixed("获取待我审核的认证申请列表失败: "))
        .page<NeighborhoodCertificationApplication>(*_api);
}

QCoro::Task<void> UserRepository::blockUser(qint64 userId)
{
    // The block is addressed by user id, and nothing is returned. To undo it, a caller needs the
    // id of the block entry, which comes from getBlockedUsers.
    return rest::post(QStringLiteral("/personal/user/idBlocks"))
        .body(json::Object{{"blockedIdType", "USER"}, {"blockedId", userId}})
        .rule(rest::whenBodyCame("拉黑用户失败: "))
        .none(*_api);
}

QCoro::Task<void> UserRepository::unblockUser(qint64 id)
{
    return rest::delete_(rest::path("/personal/user/idBlocks/", id))
        .rule(rest::whenBodyCame("移出黑名单失败: "))
        .none(*_api);
}

QCoro::Task<void> UserRepository::updateNickname(QString nickname)
{
    return thenRefresh(rest::patch(QStringLiteral("/personal/user/nicknames"))
                           .body(json::Object{{"nickname", nickname}})
                           .rule(rest::whenBodyCame("更新昵称失败: "))
                           .none(*_api),
                       *_session);
}

// Unlike updateNickname and updateTenantAvatar, this does not go through thenRefresh, so the
// session's accounts are left as they were.
QCoro::Task<void> UserRepository::updateAvatar(ResourcePutRequest avatar)
{
    return rest::put(QStringLiteral("/personal/user/avatars"))
        .body(avatar.toJson())
        .rule(rest::whenBodyCame("更新头像失败: "))
        .none(*_api);
}

QCoro::Task<void> UserRepository::updateTenantAvatar(ResourcePutRequest avatar)
{
    return thenRefresh(rest::put(QStringLiteral("/personal/tenant/avatars"))
                           .body(avatar.toJson())
                           .rule(rest::whenBodyCame("更新租户头像失败: "))
                           .none(*_api),
                       *_session);
}

// toStdString encodes as UTF-8, so Chinese text survives in what(); read it back as UTF-8.
AccountsNotRefreshed::AccountsNotRefreshed(const QString& reason)
    : std::runtime_error(reason.toStdString())
{
}

// Keeps two failures apart: an error of the change itself passes through unchanged, while a failed
// refresh after it becomes AccountsNotRefreshed. QCoro tasks start when they are created, so the
// change is already running when this is entered.
QCoro::Task<void> UserRepository::thenRefresh(QCoro::Task<void> change, SessionReader& session)
{
    // Must finish before the refresh starts, or the accounts could be read with the old name or
    // picture. If it throws, the refresh is skipped.
    co_await std::move(change);
    QString failure;
    try {
        co_await session.refreshAccounts();
        co_return;
    } catch (...) {
        // Takes no argument, so it has to be called inside the handler, while the exception is
        // still the current one. The new exception is thrown after the handler has ended.
        failure = currentErrorText();
    }
    throw AccountsNotRefreshed(failure);
}

QCoro::Task<void> UserRepository::requestNeighborhoodCertification(qint64 tenantId)
{
    return rest::post(QStringLiteral("/common/idCertifications/applications"))
        .body(json::Object{
            {"certifierIdType", "TENANT"}, {"certifierId", tenantId}, {"certification", "NEIGHBOURHOOD"}})
        .rule(rest::whenBodyCame("请求邻里认证失败: "))
        .none(*_api);
}

QCoro::Task<void> UserRepository::approveNeighborhoodCertification(qint64 id, QString status)
{
    // A rejection uses the same "/approve" path; the status in the body carries the decision. Id 7
    // gives "/common/idCertifications/applications/7/approve". The status is sent as given,
    // without a check here.
    return rest::post(rest::path("/common/idCertifications/applications/", id, "/approve"))
        .body(json::Object{{"status", status}})
        .rule(rest::whenBodyCame("审批邻里认证申请失败: "))
        .none(*_api);
}

QCoro::Task<void> UserRepository::submitRealNameVerification(json::Object body)
{
    // Posts to the path that fetchVerificationInfo reads with GET.
    return rest::post(QStringLiteral("/personal/user/verifications"))
        .body(body)
        .rule(rest::whenBodyCame("实名认证提交失败: "))
        .none(*_api);
}

QCoro::Task<void> UserRepository::deleteAccount()
{
    // Sends just the server request. The session is not touched, so signing out on the device is
    // left to the caller.
    return rest::delete_(QStringLiteral("/personal/user/delete"))
        .rule(rest::whenBodyCame("注销账户失败: "))
        .none(*_api);
}

} // namespace nestvale
