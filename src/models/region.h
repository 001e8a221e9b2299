#pragma once

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace nestvale {
struct Region;
} // namespace nestvale

// Region holds a list of itself; Qt's detection of operator== would recurse
// through QList<Region> when a Region goes into a QVariant. Declared before
// the struct, whose defaulted operator== already asks the trait.
template <> struct QTypeTraits::has_operator_equal<nestvale::Region> : std::true_type
{
};

namespace nestvale {

/// One administrative division. Built as `Region{.code = ..., .name = ...}`;
/// pages use an empty code and name as a placeholder.
struct Region
{
    /// For example "AS156-810000".
    QString code;
    QString name;
    std::optional<QString> continentCode;
    std::optional<QString> countryCode;
    std::optional<QString> provinceCode;
    std::optional<QString> cityCode;
    std::optional<QString> districtCode;
    std::optional<qint64> level;
    /// The only field changed after construction: a page that drills into a
    /// division keeps the fetched children here so a second visit needs no fetch.
    QList<Region> children;

    static Region fromJson(const QJsonValue& json);

    bool operator==(const Region&) const = default;
};

} // namespace nestvale
