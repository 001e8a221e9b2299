/*
 * Carries account data from a loosely typed map to a typed write record, and gives accounts
 * copying, hashing and diagnostic text. AccountFromMap::fromMap() reads each text through textOf()
 * and the id through idText(), fills in defaults and hands the result to
 * AccountsCompanion::insert(). Nested optionals run through the code: the outer level says whether
 * a field was given, the inner one whether it holds a value.
 */
#include "account.h"

#include "config/app_config.h"

#include <QMetaType>

#include <cmath>

namespace nestvale {

namespace {
QString optionalText(const std::optional<QString>& s)
{
    return s ? *s : QStringLiteral("null");
}
} // namespace

// Only the outer optional is tested. For the token, an outer none keeps the old value, while a
// given inner none clears it; a bare std::nullopt means keep.
Account Account::copyWith(const Changes& c) const
{
    Account a = *this;
    if (c.accountId) a.accountId = *c.accountId;
    if (c.name) a.name = *c.name;
    if (c.avatarUrl) a.avatarUrl = *c.avatarUrl;
    if (c.token) a.token = *c.token;
    if (c.type) a.type = *c.type;
    if (c.summary) a.summary = *c.summary;
    if (c.subtype) a.subtype = *c.subtype;
    if (c.position) a.position = *c.position;
    return a;
}

QString Account::toString() const
{
    // The texts go into one arg() call, which replaces all places in a single pass, so a name
    // containing "%1" is printed as it is.
    return QStringLiteral("Account(accountId: %1, name: %2, avatarUrl: %3, type: %4, summary: %5, subtype: %6, "
                          "position: %7)")
        .arg(accountId, name, avatarUrl, type, summary, optionalText(subtype), optionalText(position));
}

// Covers the same fields as operator==, the token included; a field compared there but unequal
// accounts aside, equal accounts must hash alike.
size_t qHash(const Account& a, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    // The added 1 keeps a present text whose hash is 0 apart from none.
    auto opt = [](const std::optional<QString>& s) { return s ? qHash(*s) + 1 : 0; };
    seed = combine(seed, a.accountId);
    seed = combine(seed, a.name);
    seed = combine(seed, a.avatarUrl);
    seed = combine(seed, opt(a.token));
    seed = combine(seed, a.type);
    seed = combine(seed, a.summary);
    seed = combine(seed, opt(a.subtype));
    seed = combine(seed, opt(a.position));
    return seed;
}

AccountsCompanion AccountsCompanion::insert(QString accountId, QString name, QString avatarUrl, QString type,
                                            QString summary, std::optional<std::optional<QString>> token,
                                            std::optional<std::optional<QString>> subtype,
                                            std::optional<std::optional<QString>> position)
{
    AccountsCompanion c;
    c.accountId = std::move(accountId);
    c.name = std::move(name);
    c.avatarUrl = std::move(avatarUrl);
    c.type = std::move(type);
    c.summary = std::move(summary);
    c.token = std::move(token);
    c.subtype = std::move(subtype);
    c.position = std::move(position);
    return c;
}

QString AccountsCompanion::toString() const
{
    // An absent position prints as Value.absent(), a present none as null, so the text shows
    // whether the column would be written.
    auto field = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("Value.absent()"); };
    auto nullable = [](const std::optional<std::optional<QString>>& v) {
        return v ? optionalText(*v) : QStringLiteral("Value.absent()");
    };
    return QStringLiteral("AccountsCompanion(accountId: %1, name: %2, avatarUrl: %3, type: %4, summary: %5, "
                          "subtype: %6, position: %7, rowid: Value.absent())")
        .arg(field(accountId), field(name), field(avatarUrl), field(type), field(summary), nullable(subtype),
             nullable(position));
}

AccountTypeError::AccountTypeError(const QString& message)
    : std::invalid_argument(message.toStdString())
{
}

namespace {

// Also catches a JSON null, which sits in the map as a valid variant holding a null value.
bool isNone(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

/// The text under `key`; none when missing or none; throws when not text.
std::optional<QString> textOf(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd() || isNone(*it))
        return std::nullopt;
    // The type is compared exactly because toString() would quietly turn a number such as 5 into
    // "5".
    if (it->metaType() != QMetaType::fromType<QString>())
        throw AccountTypeError(QStringLiteral("Account description: \"%1\" is a %2, not text")
                                   .arg(key, QString::fromLatin1(it->typeName())));
    return it->toString();
}

// More lenient than textOf(): integers and other values are taken in their text form, and a
// missing id becomes an empty string instead of an error.
QString idText(const QVariantMap& map)
{
    const auto it = map.constFind(QStringLiteral("id"));
    if (it == map.constEnd() || isNone(*it))
        return QString();
    switch (it->metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Numbers from JSON may arrive as doubles; an integral one is an id.
        // Converting one outside the 64-bit range (or NaN) is undefined, and
        // no such number names an account.
        const double d = it->toDouble();
        constexpr double limit = 9223372036854775808.0; // 2^63
        // The upper bound is excluded because 2^63 itself no longer fits in a qint64, whereas
        // -2^63 does.
        if (!std::isfinite(d) || d < -limit || d >= limit)
            throw AccountTypeError(QStringLiteral("Account description: \"id\" is %1, which is no account id").arg(d));
        // Going through qint64 keeps every digit: 12345678.0 becomes "12345678", where formatting
        // the double directly would give "1.23457e+07".
        if (d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d);
    }
    default: return it->toString();
    }
}

} // namespace

AccountsCompanion AccountFromMap::fromMap(const QVariantMap& map)
{
    const std::optional<QString> name = textOf(map, QStringLiteral("name"));
    const std::optional<QString> avatar = textOf(map, QStringLiteral("avatarUrl"));
    const std::optional<QString> token = textOf(map, QStringLiteral("token"));
    const std::optional<QString> summary = textOf(map, QStringLiteral("summary"));
    const std::optional<QString> type = textOf(map, QStringLiteral("type"));
    const std::optional<QString> subtype = textOf(map, QStringLiteral("subtype"));
    const std::optional<QString> position = textOf(map, QStringLiteral("position"));

    // An empty avatar is replaced like a missing one, but an empty name stays empty. Token,
    // subtype and position are wrapped in an outer optional by the call, so a missing one counts
    // as present none and is written as NULL.
    return AccountsCompanion::insert(idText(map), name.value_or(QStringLiteral("未知用户")),
                                     avatar && !avatar->isEmpty() ? *avatar : AppConfig::defaultAvatarUrl(),
                                     type.value_or(QStringLiteral("personal")),
                                     summary.value_or(QStringLiteral("点击切换账户")), token, subtype, position);
}

} // namespace nestvale
