/*
 * Loads the bundled translation tables and checks them before use. keys opens the resource for
 * each name from tableNames, in that order, and hands its bytes to parseTable, which parses them,
 * requires an object at the top, scans the raw text for repeated keys and copies the texts out.
 * The first fault throws, so a caller gets the full set or none.
 */
#include "app_translations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>

namespace nestvale {

namespace {

// QJsonDocument keeps the last of two equal keys without a word; a table
// with a key given twice would show whichever text came last. This walks the
// top-level object once and names the first key that repeats.
std::optional<QString> repeatedTopLevelKey(const QByteArray& json)
{
    QSet<QByteArray> seen;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype stringStart = 0;
    // Holds the raw bytes of the latest finished string, escapes undecoded. When a colon follows,
    // that string was a key.
    QByteArray lastString;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // A backslash shields just the next character: the quote in \" does not end the
            // string, while the one in \\" does.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"') {
                inString = false;
                lastString = json.mid(stringStart, i - stringStart);
            }
            // Braces, brackets and colons inside a string are skipped here, so they affect neither
            // the depth nor the key check.
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            stringStart = i + 1;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            --depth;
            break;
        case ':':
            // Depth 1 is directly inside the outer object: in {"a":{"b":1}} the key a is checked,
            // but b is not, as its colon comes at depth 2.
            if (depth == 1) {
                // Compare the decoded keys, so "a" and "\u0061" are one key.
                // Only a key with an escape needs decoding (parsing each key
                // on its own made this a noticeable part of start-up).
                const QByteArray key = lastString.contains('\\')
                                           ? QJsonDocument::fromJson("[\"" + lastString + "\"]")
                                                 .array()
                                                 .at(0)
                                                 .toString()
                                                 .toUtf8()
                                           : lastString;
                if (seen.contains(key)) return QString::fromUtf8(key);
                seen.insert(key);
            }
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace

QStringList AppTranslations::tableNames()
{
    // Translations::install indexes the tables by language, a later one replacing an earlier, so
    // swapping the two zh names would make zh_CN the table for the language.
    return {QStringLiteral("en_US"), QStringLiteral("zh_CN"), QStringLiteral("zh_HK")};
}

TranslationTable AppTranslations::parseTable(const QByteArray& json, const QString& name)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw TranslationTableError(QStringLiteral("translation table %1: %2 at offset %3")
                                        .arg(name, error.errorString())
                                        .arg(error.offset)
                                        .toStdString());
    if (!doc.isObject())
        throw TranslationTableError(
            QStringLiteral("translation table %1: not an object of key and text").arg(name).toStdString());
    // Reads the raw bytes, since the parsed document has already merged repeats, and runs after
    // the parse, since the scan counts on well-formed JSON.
    if (const auto key = repeatedTopLevelKey(json))
        throw TranslationTableError(
            QStringLiteral("translation table %1: key \"%2\" occurs twice").arg(name, *key).toStdString());
    const QJsonObject object = doc.object();
    TranslationTable table;
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A single value that is not a text, even null or a number, rejects the whole table.
        if (!it.value().isString())
            throw TranslationTableError(
                QStringLiteral("translation table %1: the text of \"%2\" is not a string").arg(name, it.key()).toStdString());
        table.insert(it.key(), it.value().toString());
    }
    return table;
}

TranslationSet AppTranslations::keys()
{
    TranslationSet set;
    for (const QString& name : tableNames()) {
        QFile file(QStringLiteral(":/config/translations/%1.json").arg(name));
        // A table that does not open stops the load, rather than leaving its language out of the
        // set unnoticed.
        if (!file.open(QIODevice::ReadOnly))
            throw TranslationTableError(
                QStringLiteral("translation table %1: %2").arg(name, file.errorString()).toStdString());
        set.emplace_back(name, parseTable(file.readAll(), name));
    }
    return set;
}

} // namespace nestvale
