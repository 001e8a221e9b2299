#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace nestvale {

/// One local account: the signed-in user ("personal") or an organisation the
/// user acts for ("business"). The pair (accountId, type) identifies it and
/// scopes its chat, conversation and notification rows. In memory the token
/// is plain; the store keeps it encrypted.
struct Account
{
    QString accountId;
    QString name;
    QString avatarUrl;
    std::optional<QString> token; ///< none when no token could be had
    QString type;                 ///< "personal" or "business"
    QString summary;
    std::optional<QString> subtype;  ///< the organisation's subtype
    std::optional<QString> position; ///< the holder's role, a display text

    /// The fields to replace; an optional field distinguishes "keep" (not
    /// given) from "set to none" (given as std::nullopt inside).
    struct Changes
    {
        std::optional<QString> accountId = {};
        std::optional<QString> name = {};
        std::optional<QString> avatarUrl = {};
        std::optional<std::optional<QString>> token = {};
        std::optional<QString> type = {};
        std::optional<QString> summary = {};
        std::optional<std::optional<QString>> subtype = {};
        std::optional<std::optional<QString>> position = {};
    };
    Account copyWith(const Changes& changes) const;

    bool operator==(const Account&) const = default;

    /// For diagnostics; leaves the token out.
    QString toString() const;
};

size_t qHash(const Account& account, size_t seed = 0) noexcept;

/// A write record for the accounts table: each column holds a value or is
/// absent. A present none is written as NULL; an absent column is left out.
struct AccountsCompanion
{
    std::optional<QString> accountId, name, avatarUrl, type, summary;
    std::optional<std::optional<QString>> token, subtype, position;

    /// The five required values; the optional ones stay absent unless given.
    static AccountsCompanion insert(QString accountId, QString name, QString avatarUrl, QString type,
                                    QString summary,
                                    std::optional<std::optional<QString>> token = std::nullopt,
                                    std::optional<std::optional<QString>> subtype = std::nullopt,
                                    std::optional<std::optional<QString>> position = std::nullopt);

    bool operator==(const AccountsCompanion&) const = default;

    /// For diagnostics; leaves the token out.
    QString toString() const;
};

/// A value under an account description key that is not text, or an id
/// that is no usable number.
class AccountTypeError : public std::invalid_argument
{
public:
    explicit AccountTypeError(const QString& message);
};

/// Turns a server-side account description into an insert record.
struct AccountFromMap
{
    /// Keys: id, name, avatarUrl, token, summary, type, subtype, position.
    /// Missing keys take their defaults; a value that is not text (id
    /// aside, which is taken in its text form) throws AccountTypeError, and
    /// so does an id that is a non-finite number or one past the 64-bit
    /// range.
    /// `token`, `subtype` and `position` are always present, none included.
    static AccountsCompanion fromMap(const QVariantMap& map);
};

} // namespace nestvale
