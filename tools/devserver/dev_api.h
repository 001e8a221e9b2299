#pragma once

#include "dev_tokens.h"
#include "sample_data.h"

#include "support/rest_server.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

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

    // --- what the other areas of the server share ------------------------------

    /// Who sent a request.
    struct Caller
    {
        SampleUser* user = nullptr;
        /// The organisation the token acts for, when the user belongs to it.
        std::optional<qint64> tenantId;

        explicit operator bool() const { return user != nullptr; }
    };

    SampleData& data() { return _data; }
    /// The signed-in user and the token's claims; null when the bearer
    /// token is missing, not ours, expired or of an unknown user.
    SampleUser* signedIn(const test::RecordedRequest& request, TokenClaims* claims = nullptr);
    /// The signed-in user, with the organisation of an organisation token.
    Caller caller(const test::RecordedRequest& request);
    /// Registers a route whose every answer is logged.
    void serve(test::RestServer& server, const QByteArray& method, const QString& path, test::Handler handler);
    /// The same for a member function of an area (which outlives the server).
    template <typename Area>
    void serve(test::RestServer& server, const QByteArray& method, const QString& path, Area* area,
               test::Reply (Area::*handler)(const test::RecordedRequest&))
    {
        serve(server, method, path, [area, handler](const test::RecordedRequest& r) { return (area->*handler)(r); });
    }
    void note(const QString& line) const;

private:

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
