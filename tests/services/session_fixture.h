#pragma once

#include "config/app_config.h"
#include "platform/feedback/feedback.h"
#include "platform/navigation/router.h"
#include "platform/secrets/keychain_secret_store.h"
#include "repositories/auth_repository.h"
#include "repositories/tenant_repository.h"
#include "platform/http/api_client.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/session/session_navigator.h"

#include "support/async.h"
#include "support/jwt.h"
#include "support/secret_stores.h"
#include "support/rest_server.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace nestvale::test {

/// A route without page or binding: enough to follow the navigation.
inline RouteDefinition bareRoute(const QString& name)
{
    RouteDefinition route;
    route.name = name;
    return route;
}

inline qint64 inOneHour()
{
    return QDateTime::currentSecsSinceEpoch() + 3600;
}
inline qint64 anHourAgo()
{
    return QDateTime::currentSecsSinceEpoch() - 3600;
}

/// Tokens carry their name in "jti", so request sequences can say which
/// token a request went out with.
inline QString userToken(const QString& name, qint64 exp = inOneHour())
{
    return jwt({{"jti", name}, {"id_type", "USER"}, {"user_id", "7"}, {"exp", exp}});
}
inline QString tenantToken(const QString& name, qint64 exp = inOneHour())
{
    return jwt({{"jti", name}, {"id_type", "TENANT"}, {"user_id", "7"}, {"exp", exp}});
}

inline QString nameOfBearer(const QByteArray& authorization)
{
    if (authorization.isEmpty()) return QStringLiteral("guest");
    const QByteArray token = authorization.mid(QByteArrayLiteral("Bearer ").size());
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) return QStringLiteral("?");
    const QJsonObject claims =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
    return claims.value("jti").toString(QStringLiteral("?"));
}

/// "id/type/name/token name" per account.
inline QStringList describe(const QList<Account>& accounts)
{
    QStringList out;
    for (const Account& a : accounts)
        out << a.accountId + "/" + a.type + "/" + a.name + "/" +
                   (a.token ? nameOfBearer("Bearer " + a.token->toUtf8()) : QStringLiteral("no token"));
    return out;
}

inline QString describe(const std::optional<Account>& account)
{
    return account ? describe(QList<Account>{*account}).constFirst() : QStringLiteral("none");
}

inline QString describeToken(const std::optional<QString>& token)
{
    return token ? nameOfBearer("Bearer " + token->toUtf8()) : QStringLiteral("none");
}

/// The session against one loopback server standing for both REST bases
/// ("/u" the user API, "/t" the tenant API), over a real database file whose
/// token key sits in the system secret store.
class SessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        hasSecretService = secretServiceOnTheBus();
        if (hasSecretService) {
            secrets = systemSecretStore(
                "nestvale-session-tests-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
        }
    }
    static void TearDownTestSuite()
    {
        if (secrets) awaitTask(secrets->remove(AppDatabase::tokenKeyName));
        secrets.reset();
    }

    void SetUp() override
    {
        if (!hasSecretService) {
            if (qEnvironmentVariableIsEmpty("CI"))
                GTEST_SKIP() << "no secret service on the session bus (run the tests through scripts/test)";
            FAIL() << "no secret service on the session bus";
        }
        begin();
    }

    /// A fresh server, client, database file and navigation stack; table
    /// cases call it to start over.
    void begin()
    {
        service.reset();
        AuthService::clear();
        server = std::make_unique<RestServer>();
        ApiClient::Settings settings;
        settings.connectTimeout = std::chrono::seconds(2);
        settings.receiveTimeout = std::chrono::seconds(2);
        settings.logExchanges = false;
        api = std::make_unique<ApiClient>(AppConfig(server->baseUrl() + "/u", server->baseUrl() + "/t",
                                                    QStringLiteral("ws://127.0.0.1:9/ws"),
                                                    server->baseUrl() + "/im",
                                                    QStringLiteral("http://127.0.0.1:9/oss")),
                                          settings);
        authRepository = std::make_unique<AuthRepository>(*api);
        tenantRepository = std::make_unique<TenantRepository>(*api);
        db.reset();
        db = openDatabase(++databases);

        Router::instance().reset();
        Router::instance().setRoutes(
            {bareRoute("/dashboard"), bareRoute("/selection"), bareRoute("/somewhere")});
        Feedback::instance().dismissAll();
        Feedback::instance().clearHistory();
    }

    void TearDown() override
    {
        service.reset();
        Feedback::instance().dismissAll();
        Router::instance().reset();
        AuthService::clear();
    }

    /// Database file `n`, its key in `store` (null: the system secret store).
    std::unique_ptr<AppDatabase> openDatabase(int n, std::shared_ptr<SecretStore> store = {})
    {
        AppDatabase::Options options;
        options.filePath = dir.filePath(QStringLiteral("%1/nestvale_db.sqlite").arg(n));
        QDir().mkpath(dir.filePath(QString::number(n)));
        options.secretStore = store ? std::move(store) : secrets;
        return std::make_unique<AppDatabase>(options);
    }

    /// The session service as start-up builds it: constructed, then restored.
    AuthService& startService()
    {
        newService();
        awaitTask(service->init());
        return *service;
    }
    /// Constructed only, with the pages following it as start-up has them.
    AuthService& newService()
    {
        navigator.reset();
        service = std::make_unique<AuthService>(*authRepository, *tenantRepository, *db);
        navigator = std::make_unique<SessionNavigator>(*service);
        return *service;
    }

    /// Every request so far, one line each: method, path (with the base's
    /// prefix), the JSON body when there is one, and the token it carried.
    QStringList sequence() const
    {
        QStringList out;
        for (const RecordedRequest& r : server->requests()) {
            QString line = QString::fromLatin1(r.method) + " " + r.path;
            if (!r.body.isEmpty()) line += " " + QString::fromUtf8(r.body);
            line += " as " + nameOfBearer(r.header("Authorization"));
            out << line;
        }
        return out;
    }

    // --- server answers ---------------------------------------------------------

    /// The user 7 "阿明" with its personal token, on the user API.
    void serveUser(const QString& base = "/u", const QString& status = QString())
    {
        QJsonObject user{{"id", 7}, {"nickname", "阿明"}, {"avatarUri", "https://img.example/a.png"}};
        if (!status.isEmpty()) user.insert("status", status);
        server->on("GET", base + "/personal/user/infos", envelope(user));
    }
    /// Organisations as the server lists them: (id, name) pairs.
    void serveTenants(const QList<QPair<int, QString>>& tenants, const QString& base = "/u")
    {
        QJsonArray records;
        for (const auto& [id, name] : tenants)
            records.append(QJsonObject{{"id", id},
                                       {"tenantName", name},
                                       {"summary", name + "的简介"},
                                       {"subtype", id == 5 ? "PLATFORM" : "GROUP"},
                                       {"roleName", "超级管理员"}});
        server->on("GET", base + "/personal/user/tenants", envelope(pageOf(records)));
    }
    /// POST /switchId answers a token named "<kind lower-case>-<id>" (user-7,
    /// tenant-3), or fails for the ids in `failing`.
    void serveTokens(const QStringList& failing = {}, const QString& base = "/u")
    {
        server->on("POST", base + "/switchId", [failing](const RecordedRequest& r) {
            const QJsonObject body = r.json().toObject();
            const QString id = body.value("toId").toString();
            const QString kind = body.value("toIdType").toString();
            if (failing.contains(id)) return businessError(500, "no such membership");
            const QString name = kind.toLower() + "-" + id;
            return envelope(QJsonObject{{"token", kind == "TENANT" ? tenantToken(name) : userToken(name)}});
        });
    }
    void serveVerifications(const QJsonArray& records, const QString& base = "/t")
    {
        server->on("GET", base + "/tenant/verifications", envelope(records));
    }

    // --- stored state -----------------------------------------------------------

    static Account personal(const std::optional<QString>& token)
    {
        return Account{"7",          "阿明", "https://img.example/a.png", token, "personal", "个人账户",
                       std::nullopt, "个人"};
    }
    static Account organisation(const QString& id, const std::optional<QString>& token)
    {
        return Account{id,      "机构" + id, "https://img.example/t.png", token, "business", "简介",
                       "GROUP", "超级管理员"};
    }
    void store(const QList<Account>& accounts, const std::optional<QString>& currentId = std::nullopt)
    {
        for (const Account& a : accounts)
            awaitTask(db->upsertAccount(a));
        if (currentId) awaitTask(db->setKv("current_account_id", *currentId));
    }
    QList<Account> storedAccounts() { return awaitTask(db->getAllAccounts()); }

    static inline bool hasSecretService = false;
    static inline std::shared_ptr<KeychainSecretStore> secrets;

    QTemporaryDir dir;
    int databases = 0;
    std::unique_ptr<RestServer> server;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AuthRepository> authRepository;
    std::unique_ptr<TenantRepository> tenantRepository;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<AuthService> service;
    std::unique_ptr<SessionNavigator> navigator;
};

} // namespace nestvale::test
