#pragma once

#include "dev_tokens.h"
#include "sample_data.h"

#include "support/rest_server.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

namespace nestvale::devserver {

/// Registers a route whose every answer is noted through `log` ("GET
/// /contents/7 200 code 0") when it is set; `log` must outlive the server.
void routeLogged(test::RestServer& server, const QByteArray& method, const QString& path,
                 const std::function<void(const QString&)>& log, test::Handler handler);

/// Business failures answer HTTP 200 with a code other than 0, as the real
/// server does: 400 for a request that does not fit, 403 for one the
/// account may not make.
test::Reply badRequest(const QString& message = QStringLiteral("请求参数错误"));
test::Reply forbidden(const QString& message);

/// The sign-in area of the development server over the sample data:
/// password and one-time-code sign-in, one-time codes, registration,
/// password reset, restoring an account whose deletion is pending, the
/// user's information, tokens per account, the user's organisations and an
/// organisation's verification records.
///
/// Every one-time code is kOneTimeCode; it is accepted once, for the
/// account it was requested for, within five minutes.
class DevApi
{
public:
    static constexpr const char* kOneTimeCode = "123456";

    DevApi(SampleData data, TokenIssuer tokens);

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

    /// Who sent a request.
    struct Caller
    {
        SampleUser* user = nullptr;
        /// The organisation the token acts for, when the user belongs to it.
        std::optional<qint64> tenantId;

        explicit operator bool() const { return user != nullptr; }
    };
    /// The signed-in user, with the organisation of an organisation token.
    Caller caller(const test::RecordedRequest& request);
    /// Registers a member function of another area (which outlives the
    /// server) as a route whose answers are logged.
    template <typename Area>
    void serve(test::RestServer& server, const QByteArray& method, const QString& path, Area* area,
               test::Reply (Area::*handler)(const test::RecordedRequest&))
    {
        routeLogged(server, method, path, log,
                    [area, handler](const test::RecordedRequest& r) { return (area->*handler)(r); });
    }

    /// Receives one line per request ("POST /login 200 code 0") and per code
    /// sent; nothing when unset.
    std::function<void(const QString&)> log;

    /// The signed-in user and the token's claims; null when the bearer
    /// token is missing, not ours, expired or of an unknown user. The other
    /// areas of the server check sign-in through this.
    SampleUser* signedIn(const test::RecordedRequest& request, TokenClaims* claims = nullptr);
    /// The reply to a request that needs a signed-in user and has none.
    static test::Reply unauthorized();

    SampleData& data() { return _data; }

    /// The claims of an "Authorization: Bearer …" value when the token is
    /// ours, has not expired and names a known user; the other areas of the
    /// server (chat) sign in through it.
    std::optional<TokenClaims> signedInClaims(const QByteArray& authorization);

private:
    using Route = test::Reply (DevApi::*)(const test::RecordedRequest&);
    void route(test::RestServer& server, const QByteArray& method, const QString& path, Route handler);
    void note(const QString& line) const;

    test::Reply login(const test::RecordedRequest& request);
    test::Reply sendCode(const test::RecordedRequest& request);
    test::Reply registerUser(const test::RecordedRequest& request);
    test::Reply resetPassword(const test::RecordedRequest& request);
    test::Reply cancelDeletion(const test::RecordedRequest& request);
    test::Reply userInfo(const test::RecordedRequest& request);
    test::Reply switchAccount(const test::RecordedRequest& request);
    test::Reply tenants(const test::RecordedRequest& request);
    test::Reply verifications(const test::RecordedRequest& request);

    /// Takes the code requested for `account` when it matches.
    bool takeCode(const QString& account, const QString& code);

    struct PendingCode
    {
        QString code;
        QDateTime expires;
    };

    SampleData _data;
    TokenIssuer _tokens;
    QHash<QString, PendingCode> _codes;
};

} // namespace nestvale::devserver
