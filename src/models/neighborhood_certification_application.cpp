/*
 * Turns one certification application from JSON into a plain record, letting ApplyUserModel parse
 * the certifier and the applicant only when their objects are present.
 */
#include "neighborhood_certification_application.h"

#include "models/support/json_reader.h"

namespace nestvale {

NeighborhoodCertificationApplication NeighborhoodCertificationApplication::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("NeighborhoodCertificationApplication"));
    NeighborhoodCertificationApplication a;
    a.id = r.requiredInt(QStringLiteral("id"));
    a.createTime = r.requiredString(QStringLiteral("createTime"));
    a.certifierId = r.optInt(QStringLiteral("certifierId"));
    if (const auto certifier = r.optObject(QStringLiteral("certifier")))
        a.certifier = ApplyUserModel::fromJson(*certifier);
    a.status = r.requiredString(QStringLiteral("status"));
    if (const auto applicant = r.optObject(QStringLiteral("applicant")))
        a.applicant = ApplyUserModel::fromJson(*applicant);
    // The last three reads keep nothing: they make a reply without updateTime or certification
    // fail here, although the record has no field for either.
    r.requiredString(QStringLiteral("updateTime"));
    r.requiredString(QStringLiteral("certification"));
    r.optString(QStringLiteral("certifierIdType"));
    return a;
}

} // namespace nestvale
