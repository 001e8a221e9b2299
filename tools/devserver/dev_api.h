#pragma once

#include "dev_tokens.h"
#include "sample_data.h"

#include "support/rest_server.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

namespace nestvale::devserver {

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

    /// Receives one line per request ("POST /login 200 code 0") and per code
    /// sent; nothing when unset.
    std::function<void(const QString&)> log;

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

    /// The signed-in user and the token's claims; null when the bearer
    /// token is missing, not ours, expired or of an unknown user.
    SampleUser* signedIn(const test::RecordedRequest& request, TokenClaims* claims = nullptr);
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
