/*
 * Answers the sign-in routes over the sample data and tells the other areas who is calling. A
 * client asks for a one-time code, spends it on registration, a code sign-in or a password reset,
 * and gets its bearer token from the login or switch route. Later requests carry that token:
 * signedInClaims verifies it and looks up its user, and signedIn and caller build on the result.
 * Pending codes sit in _codes, keyed by account, while accounts and memberships sit in _data. The
 * form of a request is checked before a code is spent, so a malformed one costs the client
 * nothing.
 */
#include "dev_api.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace nestvale::devserver {

using test::businessError;
using test::envelope;
using test::RecordedRequest;
using test::Reply;

namespace {

constexpr int kWrongCredentials = 10001;
constexpr int kWrongCode = 10002;
constexpr int kAccountExists = 10003;
constexpr int kNoSuchAccount = 10004;

// Counted from the moment sendCode stores the code; asking again starts the five minutes anew.
constexpr qint64 kCodeLifetimeSeconds = 5 * 60;

// Demands a plus sign and then 6 to 15 digits with nothing between them: "+123456" passes,
// "123456" and "+12 3456" do not.
bool isPhoneAccount(const QString& account)
{
    static const QRegularExpression phone(QStringLiteral("^\\+\\d{6,15}$"));
    return phone.match(account).hasMatch();
}

bool isEmailAccount(const QString& account)
{
    static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return email.match(account).hasMatch();
}

/// Whether the account has the form the channel names ("MOBILE", "SMS", "EMAIL", ...).
bool fitsChannel(const QString& account, const QString& channel)
{
    if (channel == u"MOBILE" || channel == u"CAPTCHA_MOBILE" || channel == u"SMS")
        return isPhoneAccount(account);
    if (channel == u"EMAIL" || channel == u"CAPTCHA_EMAIL") return isEmailAccount(account);
    // An unknown or missing channel fits no account, so the handlers answer it with badRequest.
    return false;
}

/// Passwords (and the code of a code sign-in) travel as Base64 of their UTF-8 bytes.
std::optional<QString> decodeSecret(const QJsonValue& value)
{
    if (!value.isString()) return std::nullopt;
    // Strict decoding matters: by default Qt skips characters outside the alphabet, and a damaged
    // value would turn into some other secret. "MTIzNDU2" decodes to "123456"; a value that
    // decodes to no bytes counts as missing.
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return QString::fromUtf8(decoded.decoded);
}

} // namespace

void routeLogged(test::RestServer& server, const QByteArray& method, const QString& path,
                 const std::function<void(const QString&)>& log, test::Handler handler)
{
    // The logger is held by reference, so one that is set after the routes are registered still
    // takes effect. The handler is moved into the closure, which owns it from then on.
    server.on(method, path, [&log, handler = std::move(handler)](const RecordedRequest& r) {
        const Reply reply = handler(r);
        if (log) {
            // Business failures show only in the body, not in the HTTP status, so the body is
            // parsed again for its code. A body without that field leaves the end of the line
            // blank.
            const QJsonValue code =
                QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("code"));
            log(QStringLiteral("%1 %2 %3 code %4")
                    .arg(QString::fromLatin1(r.method), r.path)
                    .arg(reply.status)
                    .arg(code.toVariant().toString()));
        }
        return reply;
    });
}

Reply badRequest(const QString& message)
{
    return businessError(400, message);
}

Reply forbidden(const QString& message)
{
    return businessError(403, message);
}

Reply DevApi::unauthorized()
{
    // Here the HTTP status is 401 too, unlike badRequest and forbidden, which report their code in
    // the body alone.
    return Reply::json(QJsonObject{{"code", 401}, {"message", QStringLiteral("未登录或登录已过期")}}, 401);
}

DevApi::DevApi(SampleData data, TokenIssuer tokens) : _data(std::move(data)), _tokens(std::move(tokens)) {}

void DevApi::install(test::RestServer& server)
{
    // Registered first, so it answers only what no other route takes; logged
    // so that a developer sees what the app asks for that is not served yet.
    server.on("*", "/*", [this](const RecordedRequest& r) {
        note(QStringLiteral("%1 %2 404 (not served)").arg(QString::fromLatin1(r.method), r.path));
        return Reply::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("接口不存在: ") + r.path}},
                           404);
    });
    route(server, "POST", "/login", &DevApi::login);
    route(server, "POST", "/system/captchas", &DevApi::sendCode);
    route(server, "POST", "/user/registrations", &DevApi::registerUser);
    route(server, "PUT", "/personal/user/passwords", &DevApi::resetPassword);
    route(server, "POST", "/personal/user/cancelDelete", &DevApi::cancelDeletion);
    route(server, "GET", "/personal/user/infos", &DevApi::userInfo);
    route(server, "POST", "/switchId", &DevApi::switchAccount);
    route(server, "GET", "/personal/user/tenants", &DevApi::tenants);
    route(server, "GET", "/tenant/verifications", &DevApi::verifications);
}

void DevApi::route(test::RestServer& server, const QByteArray& method, const QString& path, Route handler)
{
    // The member itself has to be passed, not a temporary copy, because routeLogged keeps a
    // reference to it.
    routeLogged(server, method, path, log,
                [this, handler](const RecordedRequest& r) { return (this->*handler)(r); });
}

void DevApi::note(const QString& line) const
{
    if (log) log(line);
}

SampleUser* DevApi::signedIn(const RecordedRequest& request, TokenClaims* claims)
{
    const std::optional<TokenClaims> found = signedInClaims(request.header("Authorization"));
    if (!found) return nullptr;
    // Written only on success, so test the returned user before reading the claims.
    if (claims) *claims = *found;
    return _data.user(found->userId);
}

DevApi::Caller DevApi::caller(const RecordedRequest& request)
{
    TokenClaims claims;
    Caller out;
    out.user = signedIn(request, &claims);
    // Membership is looked up on each request, not taken from the token. A signed-in user whose
    // token names an organisation they do not belong to still comes back, but with tenantId empty;
    // handlers therefore test the caller first (401) and tenantId second (403).
    if (out.user && claims.idType == u"TENANT" && claims.tenantId && _data.isMember(*out.user, *claims.tenantId))
        out.tenantId = claims.tenantId;
    return out;
}

std::optional<TokenClaims> DevApi::signedInClaims(const QByteArray& authorization)
{
    const std::optional<TokenClaims> found = _tokens.verifyBearer(authorization);
    // A token may verify and still name a user the data does not hold. Refusing it here means that
    // signedIn finds a user whenever there are claims.
    if (!found || !_data.user(found->userId)) return std::nullopt;
    return found;
}

// Only a full match of account, code and time removes the entry. After that the same code fails
// until sendCode stores another for the account.
bool DevApi::takeCode(const QString& account, const QString& code)
{
    const auto it = _codes.constFind(account);
    if (it == _codes.constEnd() || it->code != code || it->expires < QDateTime::currentDateTimeUtc())
        return false;
    _codes.erase(it);
    return true;
}

Reply DevApi::login(const RecordedRequest& request)
{
    // The password field carries the password or, on the CAPTCHA_ channels, the one-time code.
    // Either way ends in a personal token; acting for an organisation takes a call to
    // switchAccount afterwards.
    const QJsonObject body = request.json().toObject();
    const QString account = body.value("account").toString();
    const QString channel = body.value("loginChannel").toString();
    const std::optional<QString> secret = decodeSecret(body.value("password"));
    if (!secret || !fitsChannel(account, channel)) return badRequest();

    SampleUser* user = _data.findByAccount(account);
    if (channel.startsWith(u"CAPTCHA_")) {
        // The code comes before the account check, so a caller is told that an account is
        // unregistered only after giving the right code, which is spent by then.
        if (!takeCode(account, *secret))
            return businessError(kWrongCode, QStringLiteral("验证码错误或已过期"));
        if (!user) return businessError(kNoSuchAccount, QStringLiteral("该账号未注册"));
    } else if (!user || user->password != *secret) {
        // The same answer for an unknown account and a wrong password.
        return businessError(kWrongCredentials, QStringLiteral("账号或密码错误"));
    }
    return envelope(QJsonObject{{"token", _tokens.issue({user->id, QStringLiteral("USER"), std::nullopt})}});
}

Reply DevApi::sendCode(const RecordedRequest& request)
{
    const QJsonObject body = request.json().toObject();
    const QString receiver = body.value("receiver").toString();
    if (!fitsChannel(receiver, body.value("sendChannel").toString())) return badRequest();
    // The account is not looked up, since registration needs a code for one that does not exist
    // yet. insert replaces an earlier entry, so an account has at most one pending code.
    _codes.insert(receiver, {QString::fromLatin1(kOneTimeCode),
                             QDateTime::currentDateTimeUtc().addSecs(kCodeLifetimeSeconds)});
    note(QStringLiteral("one-time code for %1: %2").arg(receiver, QString::fromLatin1(kOneTimeCode)));
    return envelope();
}

Reply DevApi::registerUser(const RecordedRequest& request)
{
    const QJsonObject body = request.json().toObject();
    const QString account = body.value("account").toString();
    const std::optional<QString> password = decodeSecret(body.value("password"));
    const QString channel = body.value("registerChannel").toString();
    if (!password || (channel != u"MOBILE" && channel != u"EMAIL") || !fitsChannel(account, channel))
        return badRequest();
    // Asked before takeCode, so that a refusal leaves the code unspent and it can still serve for
    // a code sign-in.
    if (_data.findByAccount(account)) return businessError(kAccountExists, QStringLiteral("该账号已注册"));
    // The code arrives here as plain text in captcha; only the password is Base64.
    if (!takeCode(account, body.value("captcha").toString()))
        return businessError(kWrongCode, QStringLiteral("验证码错误或已过期"));
    _data.addUser(account, *password);
    return envelope();
}

Reply DevApi::resetPassword(const RecordedRequest& request)
{
    const QJsonObject body = request.json().toObject();
    const QString account = body.value("account").toString();
    const std::optional<QString> password = decodeSecret(body.value("password"));
    if (!password || !fitsChannel(account, body.value("captchaChannel").toString())) return badRequest();
    SampleUser* user = _data.findByAccount(account);
    if (!user) return businessError(kNoSuchAccount, QStringLiteral("该账号未注册"));
    if (!takeCode(account, body.value("captcha").toString()))
        return businessError(kWrongCode, QStringLiteral("验证码错误或已过期"));
    user->password = *password;
    return envelope();
}

Reply DevApi::cancelDeletion(const RecordedRequest& request)
{
    SampleUser* user = signedIn(request);
    if (!user) return unauthorized();
    // Set whatever the status was, so repeating the request succeeds and changes nothing.
    user->status = QStringLiteral("NORMAL");
    return envelope();
}

Reply DevApi::userInfo(const RecordedRequest& request)
{
    const SampleUser* user = signedIn(request);
    if (!user) return unauthorized();
    return envelope(_data.userInfo(*user));
}

Reply DevApi::switchAccount(const RecordedRequest& request)
{
    const SampleUser* user = signedIn(request);
    if (!user) return unauthorized();
    const QJsonObject body = request.json().toObject();
    bool ok = false;
    // The id is read from a JSON string. A number gives no text to parse, so it ends in badRequest
    // like a missing value.
    const qint64 toId = body.value("toId").toString().toLongLong(&ok);
    const QString kind = body.value("toIdType").toString();
    if (!ok) return badRequest();
    if (kind == u"USER" && toId == user->id)
        return envelope(QJsonObject{{"token", _tokens.issue({user->id, kind, std::nullopt})}});
    // The new token keeps the user's id and adds the organisation, so signedIn still finds the
    // person behind an organisation token.
    if (kind == u"TENANT" && _data.isMember(*user, toId))
        return envelope(QJsonObject{{"token", _tokens.issue({user->id, kind, toId})}});
    return forbidden(QStringLiteral("无权切换到该账户"));
}

Reply DevApi::tenants(const RecordedRequest& request)
{
    const SampleUser* user = signedIn(request);
    if (!user) return unauthorized();
    // Goes by the user, not by the account the token acts for, so the list is the same after a
    // switch.
    return envelope(test::pageOf(_data.tenantsOf(*user)));
}

Reply DevApi::verifications(const RecordedRequest& request)
{
    TokenClaims claims;
    const SampleUser* user = signedIn(request, &claims);
    if (!user) return unauthorized();
    if (claims.idType != u"TENANT" || !claims.tenantId || !_data.isMember(*user, *claims.tenantId))
        return forbidden(QStringLiteral("当前账户不是服务号"));
    return envelope(_data.tenant(*claims.tenantId)->verifications);
}

} // namespace nestvale::devserver
