#include "navigation_config.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nestvale::navigation_config {

namespace {

const QString kKeyPrefix = QStringLiteral("custom_navigation_config_");
const QString kCustomPrefix = QStringLiteral("custom_");

QByteArray jsonString(const QString& text)
{
    // The one-element array's text, without its brackets: QJson's own string escaping.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QString storageKey(const QString& organisationId)
{
    return kKeyPrefix + organisationId;
}

QString encode(const QList<NavigationItem>& items)
{
    // Written by hand: a JSON object of Qt's orders its keys by name.
    QByteArray out("[");
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NavigationItem& item = items[i];
        if (i > 0) out += ',';
        out += "{\"id\":" + jsonString(item.id) + ",\"name\":" + jsonString(item.name) +
               ",\"isVisible\":" + (item.isVisible ? "true" : "false") +
               ",\"isCustom\":" + (item.isCustom ? "true" : "false") + '}';
    }
    out += ']';
    return QString::fromUtf8(out);
}

std::optional<QList<NavigationItem>> decode(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<NavigationItem> items;
    for (const QJsonValue& entry : document.array()) {
        std::optional<NavigationItem> item = NavigationItem::fromJson(entry);
        if (!item) return std::nullopt;
        items.append(*item);
    }
    return items;
}

QList<NavigationItem> builtInItems()
{
    return {
        {QStringLiteral("info"), QStringLiteral("资讯"), true, false},
        {QStringLiteral("activity"), QStringLiteral("活动"), true, false},
        {QStringLiteral("questionnaire"), QStringLiteral("问卷"), true, false},
        {QStringLiteral("help"), QStringLiteral("求助"), true, false},
        {QStringLiteral("qa"), QStringLiteral("问答"), true, false},
        {QStringLiteral("about"), QStringLiteral("关于"), true, false},
    };
}

NavigationItem customItem(const CustomContentCategory& category)
{
    return {kCustomPrefix + QString::number(category.id), category.customCategory, true, true};
}

QList<NavigationItem> defaultItems(const QList<CustomContentCategory>& categories)
{
    QList<NavigationItem> items = builtInItems();
    for (const CustomContentCategory& category : categories)
        items.append(customItem(category));
    return items;
}

std::optional<qint64> categoryIdOf(const QString& itemId)
{
    if (!itemId.startsWith(kCustomPrefix)) return std::nullopt;
    const QString digits = itemId.mid(kCustomPrefix.size());
    if (digits.isEmpty()) return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    // The plain form only: no leading zeros, nothing that overflows, no 0.
    if (!ok || id <= 0 || QString::number(id) != digits) return std::nullopt;
    return id;
}

} // namespace nestvale::navigation_config
