#pragma once

// The loopback server and the repositories the own content lists run on.
#include "config/app_config.h"
#include "platform/feedback/feedback.h"
#include "platform/http/api_client.h"
#include "platform/list/list_model_base.h"
#include "platform/time/clock.h"
#include "repositories/content_repository.h"
#include "repositories/file_repository.h"

#include "support/async.h"
#include "support/rest_server.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace nestvale::test {

/// A content record of the server's feed.
inline QJsonObject contentRecord(qint64 id, const QString& type)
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

struct OwnContentFixture : ::testing::Test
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
    ManualClock clock{QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00Z"), Qt::ISODate)};

    void SetUp() override { Feedback::instance().clearHistory(); }

    static void settle(ListModelBase* list)
    {
        spin(std::chrono::milliseconds(10));
        waitUntil([list] { return !list->loading() && !list->loadingMore() && !list->refreshing(); });
    }
    static QList<qint64> idsOf(const QList<FeedItem>& items)
    {
        QList<qint64> ids;
        for (const FeedItem& item : items)
            ids << item.id;
        return ids;
    }
    static QList<QPair<QString, QString>> snackbars() { return Feedback::instance().snackbarHistory(); }
};

} // namespace nestvale::test
