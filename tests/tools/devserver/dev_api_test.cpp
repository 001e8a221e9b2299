// The development server's sign-in area, driven by the app's own repositories
// the way the sign-in pages and the session use them.
#include "dev_api.h"
#include "development_ca.h"

#include "config/app_config.h"
#include "models/tenant_verification.h"
#include "platform/http/dev_trust.h"
#include "platform/jwt/jwt_payload.h"
#include "repositories/auth_repository.h"
#include "repositories/tenant_repository.h"
#include "platform/http/api_client.h"
#include "services/auth_service.h"

#include "support/async.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::devserver;
using namespace nestvale::test;

namespace {

// The sample account the README gives to newcomers.
const QString kDemoPhone = QStringLiteral("+85260000001");
const QString kDemoEmail = QStringLiteral("demo@nestvale.example");
const QString kDemoPassword = QStringLiteral("Passw0rd!");
// Kept as text because the claims are compared as text. The number is above 2^53, so passing it
// through a double would lose its last digits.
const QString kDemoUserId = QStringLiteral("1790000000000000001");
const QString kPendingDeletionPhone = QStringLiteral("+85260000002");

/// Secrets travel as Base64 of their UTF-8 bytes.
QString secret(const QString& text)
{
    // Latin-1 is enough here: Base64 output is plain ASCII whatever characters the secret holds.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

AppConfig configFor(const QString& base)
{
    // The test server takes the first two addresses. The other three point at loopback, so a stray
    // call to them stays on this machine.
    return AppConfig(base, base, QStringLiteral("wss://127.0.0.1:9"), QStringLiteral("https://127.0.0.1:9"),
                     QStringLiteral("https://127.0.0.1:9"));
}

/// The token of a successful sign-in reply; empty (and a failure) otherwise.
QString tokenOf(const ApiResponse& reply)
{
    const QJsonObject body = reply.data.toObject();
    // A missing or non-numeric code reads as -1, so a malformed body fails here instead of passing
    // for success. EXPECT rather than ASSERT, because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_EQ(body.value("code").toInt(-1), 0) << QJsonDocument(body).toJson().toStdString();
    return body.value("data").toObject().value("token").toString();
}

// Folds a reply into one comparable string: "ok" for code 0, otherwise the server's message. A
// body with neither field gives an empty string, which matches no expectation here.
QString messageOf(const ApiResponse& reply)
{
    const QJsonObject body = reply.data.toObject();
    return body.value("code").toInt(-1) == 0 ? QStringLiteral("ok") : body.value("message").toString();
}

/// A claim read the way the app reads it: from the payload, unverified.
QString claim(const QString& token, const char* name)
{
    // The payload is the second of the dot-separated parts, in the URL alphabet of Base64. Text
    // without dots has no such part and ends as an empty claim.
    const QByteArray payload = QByteArray::fromBase64(
        token.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // Goes through a variant because QJsonValue::toString() gives an empty string for a number,
    // and user_id and exp are numbers.
    return QJsonDocument::fromJson(payload).object().value(QLatin1String(name)).toVariant().toString();
}

// Builds a new server, sample data and client for each test, so a registration or a changed
// password in one test is not seen by the next. Only the session held by AuthService is shared,
// which is why it is cleared on both sides of a test.
class DevServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AuthService::clear();
        devApi.install(server);
    }
    void TearDown() override { AuthService::clear(); }

    // Replaces the published session, so the requests that follow carry this token. The flag must
    // agree with the kind of token: true for one issued for an organisation.
    static void useToken(const QString& token, bool tenant = false)
    {
        AuthService::publish(SessionSnapshot{token, std::nullopt, tenant});
    }

    // Takes the secret in plain text and encodes it here. A refusal comes back as a reply too, so
    // callers read the result with tokenOf or messageOf.
    ApiResponse login(const QString& account, const QString& channel, const QString& plainSecret)
    {
        return awaitTask(auth.login(account, channel, secret(plainSecret)));
    }

    // The order of these members matters: the client needs the server's address, and the
    // repositories need the client. Destruction runs the other way, so the server is gone before
    // devApi is.
    DevApi devApi{SampleData::standard(), TokenIssuer()};
    RestServer server;
    ApiClient client{configFor(server.baseUrl())};
    AuthRepository auth{client};
    TenantRepository tenants{client};
};

TEST_F(DevServerTest, PasswordSignInGivesTheSessionItsUserTokensAndOrganisations)
{
    const QString token = tokenOf(login(kDemoPhone, "MOBILE", kDemoPassword));
    EXPECT_EQ(claim(token, "user_id"), kDemoUserId);
    // A JSON number, as the server's is (the staff page matches its own
    // record by it), with every digit read back.
    const std::optional<JwtPayload> payload = JwtPayload::decode(token);
    // ASSERT stops the test here, since the next line dereferences the payload.
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->claims().value("user_id").isDouble());
    EXPECT_EQ(JwtPayload::userIdOf(token), kDemoUserId);
    EXPECT_EQ(claim(token, "id_type"), "USER");
    EXPECT_GT(claim(token, "exp").toLongLong(), QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(tokenOf(login(kDemoEmail, "EMAIL", kDemoPassword)).isEmpty(), false);

    // What the session asks for at sign-in.
    useToken(token);
    const UserInfo info = awaitTask(auth.getUserInfo());
    EXPECT_EQ(QString::number(info.id), kDemoUserId);
    EXPECT_EQ(info.nickname, QStringLiteral("陈大文"));
    EXPECT_EQ(info.status, QStringLiteral("NORMAL"));
    // Asking for one's own user id gives a personal token again, not an organisation's.
    EXPECT_EQ(claim(awaitTask(auth.getTokenForAccount(kDemoUserId, "USER")), "id_type"), "USER");

    const QList<Tenant> mine = awaitTask(tenants.getTenants());
    // The checks below index this list, and the test relies on its order: the organisation first,
    // the group second, the unverified one last.
    ASSERT_EQ(mine.size(), 3);
    EXPECT_EQ(mine[0].tenantName, QStringLiteral("栖谷社区服务中心"));
    EXPECT_EQ(mine[0].subtype, QStringLiteral("ORGANIZATION"));
    EXPECT_EQ(mine[0].roleName, QStringLiteral("超级管理员"));
    EXPECT_EQ(mine[1].subtype, QStringLiteral("GROUP"));
    EXPECT_EQ(mine[1].roleName, QStringLiteral("义工"));

    // Acting as the first organisation: its token, then its verification records.
    const QString tenantToken = awaitTask(auth.getTokenForAccount(QString::number(mine[0].id), "tenant"));
    // The account type was sent in lower case and still gives a TENANT token.
    EXPECT_EQ(claim(tenantToken, "id_type"), "TENANT");
    useToken(tenantToken, true);
    const QList<TenantVerification> records = awaitTask(tenants.getVerifications());
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].status, TenantVerificationStatus::rejected);
    EXPECT_EQ(records[1].status, TenantVerificationStatus::verified);

    // His third organisation has never been verified.
    EXPECT_EQ(mine[2].id, SampleData::kUnverifiedTenantId);
    useToken(awaitTask(auth.getTokenForAccount(QString::number(mine[2].id), "tenant")), true);
    // No records is an empty list, not an error, as long as the token is an organisation's.
    EXPECT_TRUE(awaitTask(tenants.getVerifications()).isEmpty());
}

TEST_F(DevServerTest, RefusesWrongCredentialsForeignAccountsAndMissingTokens)
{
    // Differs from the right password only in the case of its first letter.
    EXPECT_EQ(messageOf(login(kDemoPhone, "MOBILE", "passw0rd!")), QStringLiteral("账号或密码错误"));
    // An unknown number gets the same message as a wrong password, so the reply does not tell
    // which of the two was wrong.
    EXPECT_EQ(messageOf(login("+85269999999", "MOBILE", kDemoPassword)), QStringLiteral("账号或密码错误"));
    // The account and password belong together, but an email address does not fit the MOBILE
    // channel, so this is a bad request and not a failed sign-in.
    EXPECT_EQ(messageOf(login(kDemoEmail, "MOBILE", kDemoPassword)), QStringLiteral("请求参数错误"));

    // Nothing has been published since SetUp cleared the session, so this request goes out without
    // a token.
    EXPECT_EQ(outcomeOf(auth.getUserInfo()), Outcome::api(QStringLiteral("未登录或登录已过期"), 401));
    useToken(QStringLiteral("a.b.c"));
    EXPECT_EQ(outcomeOf(auth.getUserInfo()), Outcome::api(QStringLiteral("未登录或登录已过期"), 401));

    // A token from another server (another key) is not ours.
    useToken(TokenIssuer().issue({kDemoUserId.toLongLong(), "USER", std::nullopt}));
    // The user and type in this token are valid ones, so only its signature can be the reason for
    // the refusal.
    EXPECT_EQ(outcomeOf(auth.getUserInfo()), Outcome::api(QStringLiteral("未登录或登录已过期"), 401));

    useToken(tokenOf(login(kDemoPhone, "MOBILE", kDemoPassword)));
    // 42 is not among this user's organisations. The message is the app's own and names the
    // account asked for.
    EXPECT_EQ(outcomeOf(auth.getTokenForAccount("42", "TENANT")),
              Outcome::business("为账户 42 获取Token失败"));
    EXPECT_EQ(outcomeOf(auth.getTokenForAccount("1790000000000000002", "USER")),
              Outcome::business("为账户 1790000000000000002 获取Token失败"));
    // A personal token has no organisation to show records of.
    EXPECT_EQ(outcomeOf(tenants.getVerifications()),
              Outcome::business("获取认证记录失败: 当前账户不是服务号"));
}

TEST_F(DevServerTest, CodeSignInTakesTheCodeSentToThatAccountOnce)
{
    const QString code = QString::fromLatin1(DevApi::kOneTimeCode);
    // The right code is refused while none has been sent to this number.
    EXPECT_EQ(messageOf(login(kDemoPhone, "CAPTCHA_MOBILE", code)), QStringLiteral("验证码错误或已过期"));

    EXPECT_EQ(messageOf(awaitTask(auth.sendSmsCode(kDemoPhone))), "ok");
    // A wrong guess does not use the code up: the right one still works on the next line, and only
    // that success spends it.
    EXPECT_EQ(messageOf(login(kDemoPhone, "CAPTCHA_MOBILE", "654321")), QStringLiteral("验证码错误或已过期"));
    EXPECT_EQ(claim(tokenOf(login(kDemoPhone, "CAPTCHA_MOBILE", code)), "user_id"), kDemoUserId);
    EXPECT_EQ(messageOf(login(kDemoPhone, "CAPTCHA_MOBILE", code)), QStringLiteral("验证码错误或已过期"));

    EXPECT_EQ(messageOf(awaitTask(auth.sendEmailCode(kDemoEmail))), "ok");
    EXPECT_EQ(messageOf(login(kDemoEmail, "CAPTCHA_EMAIL", code)), "ok");
}

TEST_F(DevServerTest, RegistrationAndPasswordResetLastForTheRun)
{
    const QString code = QString::fromLatin1(DevApi::kOneTimeCode);
    const QString newcomer = QStringLiteral("newcomer@nestvale.example");
    // Registration needs a code sent beforehand, just as code sign-in does.
    EXPECT_EQ(messageOf(awaitTask(auth.register_(newcomer, code, secret("Start123"), "EMAIL"))),
              QStringLiteral("验证码错误或已过期"));
    awaitTask(auth.sendEmailCode(newcomer));
    EXPECT_EQ(messageOf(awaitTask(auth.register_(newcomer, code, secret("Start123"), "EMAIL"))), "ok");
    awaitTask(auth.sendSmsCode(kDemoPhone));
    // The code is valid this time, so the refusal comes from the number being taken already.
    EXPECT_EQ(messageOf(awaitTask(auth.register_(kDemoPhone, code, secret("Start123"), "MOBILE"))),
              QStringLiteral("该账号已注册"));

    useToken(tokenOf(login(newcomer, "EMAIL", "Start123")));
    EXPECT_EQ(awaitTask(auth.getUserInfo()).status, QStringLiteral("NORMAL"));
    EXPECT_TRUE(awaitTask(tenants.getTenants()).isEmpty());
    // The reset below is done signed out, as by someone who has forgotten the password.
    AuthService::clear();

    awaitTask(auth.sendSmsCode(kDemoPhone));
    // The channel is called SMS here, while password sign-in for the same number calls it MOBILE.
    EXPECT_EQ(messageOf(awaitTask(auth.resetPassword(kDemoPhone, code, "SMS", secret("N3wPassword")))), "ok");
    EXPECT_EQ(messageOf(login(kDemoPhone, "MOBILE", kDemoPassword)), QStringLiteral("账号或密码错误"));
    EXPECT_EQ(messageOf(login(kDemoPhone, "MOBILE", "N3wPassword")), "ok");
}

TEST_F(DevServerTest, APendingDeletionIsReportedUntilCancelled)
{
    // An account waiting for deletion can still sign in; otherwise its owner could not cancel.
    useToken(tokenOf(login(kPendingDeletionPhone, "MOBILE", kDemoPassword)));
    EXPECT_EQ(awaitTask(auth.getUserInfo()).status, QStringLiteral("PRE_DELETED"));
    EXPECT_EQ(messageOf(awaitTask(auth.cancelDeactivation())), "ok");
    // The same token is used again, so the new status comes from the server's record and not from
    // a new sign-in.
    EXPECT_EQ(awaitTask(auth.getUserInfo()).status, QStringLiteral("NORMAL"));
}

// Tries one sign-in twice against one HTTPS server, before and after its CA is added, so the added
// trust is what makes the difference. It does without the fixture, whose server has no TLS.
TEST(DevServerTls, OnlyTheDevelopmentCaMakesTheServerTrusted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto tls = makeDevelopmentTls(dir);
    ASSERT_TRUE(tls);
    DevApi devApi(SampleData::standard(), TokenIssuer());
    // Port 0 lets the system choose a free port, which is read back below to build the address.
    RestServer server(RestServer::Listen{0, tls});
    ASSERT_TRUE(server.isListening());
    devApi.install(server);
    EXPECT_TRUE(server.baseUrl().startsWith("https://"));
    // The name the emulator build uses; the certificate covers it.
    const QString base = QStringLiteral("https://localhost:%1").arg(server.port());

    // The default TLS configuration belongs to the whole process. This copy is put back at the
    // end, so that later tests do not trust the development CA.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    {
        // Each half has a client of its own, so no connection or TLS state passes from the refused
        // attempt to the accepted one.
        ApiClient untrusting(configFor(base));
        AuthRepository auth(untrusting);
        const Outcome refused = outcomeOf(auth.login(kDemoPhone, "MOBILE", secret(kDemoPassword)));
        EXPECT_EQ(refused.kind, Outcome::Kind::Api);
        // The handshake fails before any HTTP reply, so there is no status, unlike the 401 of a
        // refused token.
        EXPECT_EQ(refused.status, std::nullopt);
    }
    ASSERT_TRUE(addTrustedCaCertificates(dir.filePath("ca.pem")));
    {
        ApiClient trusting(configFor(base));
        AuthRepository auth(trusting);
        EXPECT_FALSE(tokenOf(awaitTask(auth.login(kDemoPhone, "MOBILE", secret(kDemoPassword)))).isEmpty());
    }
    QSslConfiguration::setDefaultConfiguration(original);
    // A file that cannot be read is reported as false.
    EXPECT_FALSE(addTrustedCaCertificates(dir.filePath("missing.pem")));
}

} // namespace
