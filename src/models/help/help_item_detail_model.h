#pragma once

#include "models/content/pub_id.h"
#include "models/resource.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// One help request in full, as its detail page shows it.
struct HelpItemDetailModel
{
    qint64 id = 0;
    QDateTime createTime;
    QString content;
    /// Absent also when the server sent something other than an object.
    std::optional<PubId> pubUser;
    QString pubUserContact = QStringLiteral("无");
    QString contactAddrCountry;
    QString contactAddrProvince;
    QString contactAddrCity;
    QString contactAddrDistrict;
    QString contactAddrCommunity;
    QString contactDetailAddress = QStringLiteral("无");
    QString status = QStringLiteral("UNKNOWN");
    QString stage = QStringLiteral("UNKNOWN");
    QList<Resource> resources;

    /// `id`, `createTime`, `updateTime` and `contentId` (both checked, not
    /// kept) are required; a present `publisherProfile` must be a profile.
    static HelpItemDetailModel fromJson(const QJsonValue& json);

    bool operator==(const HelpItemDetailModel&) const = default;
};

} // namespace nestvale
