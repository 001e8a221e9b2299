#pragma once

#include "config/app_config.h"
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

#include <QTemporaryDir>

#include <memory>

namespace nestvale::test {

/// What the content lists' tests build on: a loopback server, the content
/// and activity repositories over a quiet client, a session without an
/// account on a throw-away database, and a clock fixed at 2026-05-01 12:00 UTC.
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
    ManualClock clock{QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate)};
};

} // namespace nestvale::test
