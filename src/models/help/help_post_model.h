#pragma once

#include "models/region.h"
#include "models/request/resource_put_request.h"
#include "platform/json/json_writer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nestvale {

/// The body of a new help request, as the help page fills it in.
struct HelpPostModel
{
    /// The chosen HelpCategoryModel's code.
    QString categoryCode;
    QString content;
    /// The uploaded pictures.
    QList<ResourcePutRequest> resources;
    QStringList tags;
    bool publiclyAccessible = true;
    /// The chosen region's code; "" when none was chosen.
    QString pubAdCode;
    /// "PUBLIC", or "DESIGNATED" when organisations were chosen.
    QString pubType = QStringLiteral("PUBLIC");
    /// The chosen organisations' ids, in decimal.
    QStringList designatedTenants;
    QString pubUserContact;
    std::optional<QString> pubContinent;
    std::optional<QString> pubCountry;
    std::optional<QString> pubProvince;
    std::optional<QString> pubCity;
    std::optional<QString> contactAddrContinent;
    std::optional<QString> contactAddrCountry;
    std::optional<QString> contactAddrProvince;
    std::optional<QString> contactAddrCity;
    std::optional<QString> contactAddrDistrict;
    /// Always sent as "".
    std::optional<QString> contactAddrCommunity = QString();
    /// The street address.
    QString contactDetailAddress;

    /// Takes the region's code and its levels for both the publication
    /// area and the contact address.
    void setRegion(const Region& region);

    /// The keys in field order; absent ones left out.
    json::Object toJson() const;

    bool operator==(const HelpPostModel&) const = default;
};

} // namespace nestvale
