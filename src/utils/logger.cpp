/*
 * Log lines pass a build-wide filter, are framed with their level, are masked and go to a sink.
 * Masking can also be called on its own, with no logger. JSON is walked structurally by
 * maskJson(), which calls maskString() for its strings; that in turn calls maskJson() when a
 * string holds JSON itself. Bodies that do not parse as JSON, and log messages, go through the
 * regular expressions of maskSecrets() instead.
 */
#include "logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <cstdio>

namespace nestvale {

// The macro is read here alone, so it has to be defined when this source file is compiled;
// defining it for a caller changes nothing.
bool isDebugBuild()
{
#ifdef NESTVALE_DEBUG_LOGGING
    return true;
#else
    return false;
#endif
}

Logger::Logger(DebugLogFilter filter, Sink sink)
    : _filter(filter)
    , _sink(std::move(sink))
{
    // Calling an empty std::function throws std::bad_function_call, so a missing sink is replaced
    // here and log() can call _sink unchecked.
    if (!_sink) {
        _sink = [](LogLevel level, const QString& line) {
            Q_UNUSED(level);
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        };
    }
}

QString Logger::levelName(LogLevel level)
{
    // Without a default branch, compilers can warn when a new level has no name here. A value
    // outside the enum falls through to a null string.
    switch (level) {
    case LogLevel::Debug: return QStringLiteral("DEBUG");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warning: return QStringLiteral("WARNING");
    case LogLevel::Error: return QStringLiteral("ERROR");
    }
    return {};
}

void Logger::log(LogLevel level, const QString& message)
{
    if (!_filter.shouldLog(level))
        return;
    // Both arguments go into one arg() call: chained calls would treat a "%1" or "%2" inside the
    // message as a placeholder.
    _sink(level, QStringLiteral("[%1] %2").arg(levelName(level), maskSecrets(message)));
}

void Logger::log(LogLevel level, const QString& message, const std::exception& error)
{
    if (!_filter.shouldLog(level)) return;
    // The error text is joined on before the other overload masks the line, so a secret quoted in
    // what() is covered too.
    log(level, message + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

Logger& logger()
{
    static Logger instance(DebugLogFilter{isDebugBuild()});
    return instance;
}

// --- masking -----------------------------------------------------------------

bool isSecretKey(const QString& key)
{
    // The anchors demand the whole key: "Token" matches, "tokenCount" does not.
    static const QRegularExpression secret(
        QStringLiteral("^(password|newpassword|oldpassword|token|accesstoken|refreshtoken|accesskeysecret|"
                       "securitytoken|accesskeyid|captcha|idcardnumber|idcardno|idnumber|authorization)$"),
        QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

namespace {

/// Texts in logged JSON longer than this are cut to their first characters.
constexpr qsizetype kLongestLoggedText = 1024;
constexpr qsizetype kLoggedTextStart = 64;

QJsonValue maskString(const QString& s)
{
    const QString trimmed = s.trimmed();
    // Strings that cannot be an object or array skip the parse. Trimming serves only this test and
    // the parse; a string that is not JSON comes back with its whitespace.
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        QJsonParseError err{};
        const auto doc = QJsonDocument::fromJson(trimmed.toUtf8(), &err);
        if (err.error == QJsonParseError::NoError) {
            const QJsonValue inner = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
            const QJsonValue masked = maskJson(inner);
            const QJsonDocument out = masked.isObject() ? QJsonDocument(masked.toObject())
                                                        : QJsonDocument(masked.toArray());
            return QString::fromUtf8(out.toJson(QJsonDocument::Compact));
        }
    }
    return s;
}

} // namespace

QJsonValue maskJson(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject obj = value.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            // A secret key's value is replaced whole, even an object or array, without descending
            // into it. Null stays null, so the log still shows that nothing was set.
            if (isSecretKey(it.key()) && !it.value().isNull())
                it.value() = QString::fromLatin1(kMasked);
            else
                it.value() = maskJson(it.value());
        }
        return obj;
    }
    if (value.isArray()) {
        QJsonArray arr = value.toArray();
        for (auto it = arr.begin(); it != arr.end(); ++it)
            *it = maskJson(*it);
        return arr;
    }
    if (value.isString()) {
        // A picture sent inline (a signature in Base64) would flood the log:
        // its start and its length say enough.
        // Masked first, so a cut never splits a secret out of its mask.
        const QJsonValue masked = maskString(value.toString());
        if (!masked.isString()) return masked;
        const QString text = masked.toString();
        // The length is taken after masking: 1024 characters pass unchanged, while 2000 become the
        // first 64 followed by "…(2000 characters)".
        if (text.size() <= kLongestLoggedText) return text;
        return text.left(kLoggedTextStart) + QStringLiteral("…(%1 characters)").arg(text.size());
    }
    return value;
}

QString maskBody(const QByteArray& body)
{
    if (body.isEmpty())
        return {};
    QJsonParseError err{};
    const auto doc = QJsonDocument::fromJson(body, &err);
    if (err.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray())) {
        const QJsonValue masked = maskJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
        const QJsonDocument out = masked.isObject() ? QJsonDocument(masked.toObject()) : QJsonDocument(masked.toArray());
        return QString::fromUtf8(out.toJson(QJsonDocument::Compact));
    }
    return maskSecrets(QString::fromUtf8(body));
}

QString maskSecrets(const QString& text)
{
    QString out = text;
    // Bearer tokens anywhere in the text.
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[A-Za-z0-9._~+/=-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    out.replace(bearer, QStringLiteral("\\1") + QString::fromLatin1(kMasked));
    // "key": "value" pairs inside JSON fragments embedded in free text,
    // including escaped quotes of JSON held in a string.
    static const QRegularExpression jsonPair(
        QStringLiteral("((?:\\\\?\")(?:password|newPassword|oldPassword|token|accessToken|refreshToken|"
                       "accessKeySecret|securityToken|captcha|idCardNumber|idCardNo|idNumber)(?:\\\\?\")\\s*:\\s*)"
                       "(?:\\\\?\"(?:[^\"\\\\]|\\\\(?!\"))*\\\\?\"|[0-9.eE+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // The value gets plain quotes whatever it had before, so a number is masked as well:
    // "idNumber": 123 becomes "idNumber": "***".
    out.replace(jsonPair, QStringLiteral("\\1\"") + QString::fromLatin1(kMasked) + QStringLiteral("\""));
    // key=value pairs of query strings and form bodies.
    static const QRegularExpression formPair(
        QStringLiteral("(?<=^|[?&\\s])((?:password|token|accessKeySecret|securityToken|captcha|idCardNumber)=)[^&\\s]*"),
        QRegularExpression::CaseInsensitiveOption);
    // The key must start the text or follow "?", "&" or whitespace, and its value ends at the next
    // "&" or whitespace: "a=1&token=xyz" becomes "a=1&token=***".
    out.replace(formPair, QStringLiteral("\\1") + QString::fromLatin1(kMasked));
    return out;
}

QList<QPair<QByteArray, QByteArray>> maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QList<QPair<QByteArray, QByteArray>> out;
    out.reserve(headers.size());
    for (const auto& [name, value] : headers) {
        // Header names are case-insensitive in HTTP, so the comparison uses a lower-case copy
        // while the output keeps the original spelling, order and repeated headers.
        const QByteArray lower = name.toLower();
        if (lower == "authorization" || lower == "x-amz-security-token" || lower == "cookie"
            || lower == "set-cookie")
            out.append({name, QByteArray(kMasked)});
        else
            out.append({name, value});
    }
    return out;
}

} // namespace nestvale
