#pragma once

#include "config/app_config.h"
#include "features/content/content_state.h"
#include "platform/http/api_client.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/auth_repository.h"
#include "repositories/content_repository.h"
#include "repositories/file_repository.h"
#include "repositories/tenant_repository.h"
#include "services/auth_service.h"
#include "services/database_service.h"

#include "support/rest_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace nestvale::test {

/// A content record as the server's lists send it: published 2026-05-01
/// 10:00, five likes and two favourites, titled by its id.
inline QJsonObject contentRecord(qint64 id, const QString& type = QStringLiteral("INFO"))
{
    return {{"id", id},
            {"createTime", "2026-05-01T10:00:00"},
            {"updateTime", "2026-05-01T10:00:00"},
            {"pubTime", "2026-05-01T10:00:00"},
            {"title", QStringLiteral("第 %1 条").arg(id)},
            {"contentType", type},
            {"likeCount", 5},
            {"collectCount", 2}};
}

/// `count` records of `type` with ids from `first`.
inline QJsonArray contentRecords(qint64 first, int count, const QString& type)
{
    QJsonArray records;
    for (int i = 0; i < count; ++i)
        records.append(contentRecord(first + i, type));
    return records;
}

/// What the content lists' tests build on: a loopback server, the content
/// and activity repositories over a quiet client, a session without an
/// account on a throw-away database, a clock fixed at 2026-05-01 12:00 UTC,
/// and a content state that looks no places up (a test that wants places
/// builds its own with a geolocation client).
struct ContentServices
{
    RestServer server;
    AppConfig config{server.baseUrl(), server.baseUrl(), "ws://127.0.0.1:9", server.baseUrl(),
                     "http://127.0.0.1:9"};
    ApiClient api{config, [] {
                      ApiClient::Settings s;
                      s.receiveTimeout = std::chrono::seconds(2);
                      s.logExchanges = false;
                      return s;
                  }()};
    FileRepository files{api, config};
    ContentRepository contents{api, files};
    ActivityRepository activities{api};
    AuthRepository auth{api};
    TenantRepository tenants{api};
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database = [this] {
        AppDatabase::Options options;
        options.filePath = dir.filePath("unused.sqlite");
        return std::make_unique<AppDatabase>(options);
    }();
    std::unique_ptr<AuthService> session = std::make_unique<AuthService>(auth, tenants, *database);
    ContentState contentState{contents, nullptr, session.get()};
    ManualClock clock{QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate)};
};

} // namespace nestvale::test
