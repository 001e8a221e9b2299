#pragma once

#include "config/app_config.h"
#include "platform/http/api_client.h"
#include "services/auth_service.h"

#include "support/async.h"
#include "support/outcome.h"
#include "support/rest_server.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonValue>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace nestvale::test {

/// One answer to a call and how the call must end. `summary` is compared on
/// success only (a short text a row's call makes of its result).
struct Answer
{
    Reply reply;
    Outcome outcome;
    QString summary = {};
};

/// One repository operation: what it must send, and what it yields for a
/// handful of answers (a success, a business failure, a payload that does
/// not parse, ...).
struct ExchangeRow
{
    QString name;
    std::function<QCoro::Task<QString>()> call;
    QByteArray method;
    /// The path exactly as sent (percent-encoded where a value went in).
    QByteArray rawPath;
    /// The query string exactly as sent, without "?".
    QByteArray query = {};
    /// The body exactly as sent, key order included; empty for none.
    QByteArray body = {};
    /// When set, the Content-Type the request must carry ("" for none).
    std::optional<QByteArray> contentType = std::nullopt;
    QList<Answer> answers;
};

/// Runs the call to its end and renders the result with `describe`.
template <typename T, typename Describe>
QCoro::Task<QString> summarize(QCoro::Task<T> task, Describe describe)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        co_return QStringLiteral("done");
    } else {
        co_return describe(co_await std::move(task));
    }
}
inline QCoro::Task<QString> done(QCoro::Task<void> task)
{
    return summarize(std::move(task), 0);
}

/// A client against one loopback server that stands for both REST bases,
/// answering every request with the answer under test.
class RepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AuthService::clear();
        ApiClient::Settings settings;
        settings.connectTimeout = std::chrono::seconds(2);
        settings.receiveTimeout = std::chrono::seconds(2);
        settings.logExchanges = false;
        api = std::make_unique<ApiClient>(AppConfig(server.baseUrl(), server.baseUrl(),
                                                    QStringLiteral("ws://127.0.0.1:9/ws"), server.baseUrl(),
                                                    QStringLiteral("http://127.0.0.1:9/oss")),
                                          settings);
        server.on("*", "/*", [this](const RecordedRequest&) { return current; });
    }
    void TearDown() override { AuthService::clear(); }

    void answerWith(Reply reply) { current = std::move(reply); }

    /// Every row with every answer: exactly one request, sent as the row says,
    /// and the outcome (and on success the summary) the answer names.
    void runRows(const QList<ExchangeRow>& rows)
    {
        for (const ExchangeRow& row : rows) {
            for (qsizetype i = 0; i < row.answers.size(); ++i) {
                const Answer& answer = row.answers[i];
                SCOPED_TRACE(row.name.toStdString() + " / answer " + std::to_string(i) + ": " +
                             answer.reply.body.toStdString());
                server.clearRequests();
                answerWith(answer.reply);
                std::optional<QString> summary;
                const Outcome outcome = outcomeOf(row.call(), &summary);
                EXPECT_EQ(outcome, answer.outcome);
                if (answer.outcome.kind == Outcome::Kind::Ok && outcome.kind == Outcome::Kind::Ok) {
                    EXPECT_EQ(summary.value_or(QString()), answer.summary);
                }

                ASSERT_EQ(server.requestCount(), 1);
                const RecordedRequest r = server.last();
                EXPECT_EQ(r.method, row.method);
                EXPECT_EQ(r.rawPath, row.rawPath);
                EXPECT_EQ(r.query, row.query);
                EXPECT_EQ(r.body, row.body);
                if (row.contentType) {
                    EXPECT_EQ(r.header("Content-Type"), *row.contentType);
                }
            }
        }
    }

    RestServer server;
    Reply current = envelope();
    std::unique_ptr<ApiClient> api;
};

/// The answers every operation of shape none under E "P" gets: code 0 as a
/// number and as a text, the server's text or "未知错误" after the prefix,
/// and an HTTP failure that passes through as the client's ApiException.
inline QList<Answer> noneShapeAnswers(const QString& prefix)
{
    return {
        {envelope(), Outcome::ok(), "done"},
        {Reply::json(QJsonObject{{"code", "0"}}), Outcome::ok(), "done"},
        {businessError(1, "已存在"), Outcome::business(prefix + "已存在")},
        {businessError(500), Outcome::business(prefix + "未知错误")},
        {Reply::empty(), Outcome::business(prefix + "未知错误")},
        {Reply::json(QJsonObject{{"message", "服务器维护中"}}, 503), Outcome::api("服务器维护中", 503)},
    };
}

/// A summary of a list: `field` of each entry, joined by ",".
template <typename T, typename F> auto joinedBy(F field)
{
    return [field](const QList<T>& list) {
        QStringList parts;
        for (const T& item : list)
            parts << field(item);
        return parts.join(',');
    };
}

/// Compact JSON of a value, for summaries.
inline QString compact(const QJsonValue& v)
{
    if (v.isObject()) return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray()) return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

} // namespace nestvale::test
