/*
 * Sends the account requests and reads two of the replies itself. The sign-in and code operations
 * end in `raw` and set no failure rule, so a refusal comes back as an ordinary reply. The user and
 * token lookups start a request with a rule and pass the pending task to a static coroutine, which
 * awaits it and picks the value out of the payload.
 */
#include "auth_repository.h"

#include "repositories/support/endpoint.h"

#include <QJsonArray>
#include <QJsonObject>

namespace nestvale {

namespace {
// Both texts are used twice, by the rule in `getUserInfo` and by the check in `readUserInfo`, so
// the two kinds of failure read alike.
const QString kUserInfoPrefix = QStringLiteral("获取用户信息失败: ");
const QString kUserInfoDefault = QStringLiteral("无法获取用户信息，请稍后重试。");
} // namespace

AuthRepository::AuthRepository(ApiClient& api) : _api(&api) {}

QCoro::Task<ApiResponse> AuthRepository::login(QString account, QString loginChannel, QString password)
{
    return rest::post(QStringLiteral("/login"))
        .body(json::Object{{"account", account}, {"password", password}, {"loginChannel", loginChannel}})
        .raw(*_api);
}

// All four parameters are strings, so swapped arguments still compile. The order also differs from
// `login`, where the channel comes before the password.
QCoro::Task<ApiResponse> AuthRepository::register_(QString account, QString captcha, QString password,
                                                   QString registerChannel)
{
    return rest::post(QStringLiteral("/user/registrations"))
        .body(json::Object{{"account", account},
                           {"password", password},
                           {"captcha", captcha},
                           {"registerChannel", registerChannel}})
        .raw(*_api);
}

QCoro::Task<ApiResponse> AuthRepository::sendSmsCode(QString receiver)
{
    return rest::post(QStringLiteral("/system/captchas"))
        .body(json::Object{{"sendChannel", "SMS"}, {"receiver", receiver}})
        .raw(*_api);
}

// Differs from `sendSmsCode` only in `sendChannel`; the endpoint is the same.
QCoro::Task<ApiResponse> AuthRepository::sendEmailCode(QString receiver)
{
    return rest::post(QStringLiteral("/system/captchas"))
        .body(json::Object{{"sendChannel", "EMAIL"}, {"receiver", receiver}})
        .raw(*_api);
}

QCoro::Task<ApiResponse> AuthRepository::resetPassword(QString account, QString captcha,
                                                       QString captchaChannel, QString password)
{
    return rest::put(QStringLiteral("/personal/user/passwords"))
        .body(json::Object{{"account", account},
                           {"password", password},
                           {"captcha", captcha},
                           {"captchaChannel", captchaChannel}})
        .raw(*_api);
}

QCoro::Task<ApiResponse> AuthRepository::cancelDeactivation()
{
    return rest::post(QStringLiteral("/personal/user/cancelDelete")).raw(*_api);
}

QCoro::Task<UserInfo> AuthRepository::getUserInfo()
{
    return readUserInfo(rest::get(QStringLiteral("/personal/user/infos"))
                            .rule(rest::prefixed(kUserInfoPrefix).orDefault(kUserInfoDefault))
                            .reply(*_api));
}

// Static, so its frame holds the pending task and no pointer to the repository.
QCoro::Task<UserInfo> AuthRepository::readUserInfo(QCoro::Task<ApiResponse> pending)
{
    const ApiResponse reply = co_await std::move(pending);
    const QJsonValue data = rest::payload(reply);
    // A reply can pass the rule and still carry no payload; the server's message is then preferred
    // to the default text.
    if (rest::isAbsent(data))
        throw AppError(kUserInfoPrefix + rest::serverMessage(reply).value_or(kUserInfoDefault));
    // An empty list fails this test and isn't an object either, so it ends in the format error
    // below, as a bare string or number does.
    if (data.isArray() && !data.toArray().isEmpty()) co_return UserInfo::fromJson(data.toArray().first());
    if (data.isObject()) co_return UserInfo::fromJson(data);
    throw AppError(QStringLiteral("用户信息数据为空或格式不正确。"));
}

QCoro::Task<QString> AuthRepository::getTokenForAccount(QString toId, QString toIdType)
{
    // Built once for both the rule and `readToken`: a refused request and a reply without a token
    // show the same text.
    const QString failure = QStringLiteral("为账户 ") + toId + QStringLiteral(" 获取Token失败");
    return readToken(rest::post(QStringLiteral("/switchId"))
                         .body(json::Object{{"toId", toId}, {"toIdType", toIdType.toUpper()}})
                         .rule(rest::fixedText(failure))
                         .reply(*_api),
                     failure);
}

QCoro::Task<QString> AuthRepository::readToken(QCoro::Task<ApiResponse> pending, QString failure)
{
    const ApiResponse reply = co_await std::move(pending);
    // A payload that isn't an object becomes an empty one here, and its missing `token` is then no
    // string, so every malformed shape ends in `failure`. An empty string still counts as a token.
    const QJsonValue token = rest::payload(reply).toObject().value(QStringLiteral("token"));
    if (!token.isString()) throw AppError(failure);
    co_return token.toString();
}

} // namespace nestvale
