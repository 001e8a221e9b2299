#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <functional>

namespace nestvale {

enum class LogLevel { Debug, Info, Warning, Error };

/// Lets an event through only in a debug build; a release build writes nothing.
struct DebugLogFilter
{
    bool debugBuild;
    bool shouldLog(LogLevel) const { return debugBuild; }
};

/// Whether this binary is a debug build (decided at compile time).
bool isDebugBuild();

/// The app-wide logger: each event is framed with its level and written to
/// the console, after the message went through maskSecrets().
class Logger
{
public:
    using Sink = std::function<void(LogLevel, const QString&)>;

    explicit Logger(DebugLogFilter filter, Sink sink = {});

    void debug(const QString& message) { log(LogLevel::Debug, message); }
    void info(const QString& message) { log(LogLevel::Info, message); }
    void warning(const QString& message) { log(LogLevel::Warning, message); }
    void error(const QString& message) { log(LogLevel::Error, message); }

    // The same, with the error that the event is about.
    void debug(const QString& message, const std::exception& error) { log(LogLevel::Debug, message, error); }
    void info(const QString& message, const std::exception& error) { log(LogLevel::Info, message, error); }
    void warning(const QString& message, const std::exception& error)
    {
        log(LogLevel::Warning, message, error);
    }
    void error(const QString& message, const std::exception& error) { log(LogLevel::Error, message, error); }

    void log(LogLevel level, const QString& message);
    /// "<message>: <the error's what()>", masked like any other line.
    void log(LogLevel level, const QString& message, const std::exception& error);

    static QString levelName(LogLevel level);

private:
    DebugLogFilter _filter;
    Sink _sink;
};

/// The app's logger, created at its first use.
Logger& logger();

// --- masking -----------------------------------------------------------------

/// The mask that stands for a hidden value.
inline constexpr const char* kMasked = "***";

/// Whether a JSON key holds a secret (password, token, credential secret,
/// captcha, identity-card number). Case-insensitive.
bool isSecretKey(const QString& key);

/// Masks secret values at any depth of a JSON value, also inside string
/// values that themselves hold JSON.
QJsonValue maskJson(const QJsonValue& value);

/// Masks a body for a log line: JSON is masked structurally; form bodies
/// (key=value&...) have their secret values masked; anything else is kept.
QString maskBody(const QByteArray& body);

/// Masks free text that may hold JSON or a bearer token.
QString maskSecrets(const QString& text);

/// Masks the Authorization header (and other credential headers).
QList<QPair<QByteArray, QByteArray>> maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers);

} // namespace nestvale
