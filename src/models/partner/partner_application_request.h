#pragma once

#include "models/request/resource_put_request.h"
#include "platform/json/json_writer.h"

#include <QList>
#include <QString>

#include <optional>

namespace nestvale {

/// The body of a new partner application, as the application form builds it.
struct PartnerApplicationRequest
{
    /// "INVESTMENT" or "REGIONAL".
    QString type;
    /// The cooperation term in years.
    qint64 tenure = 0;
    /// The uploaded files.
    QList<ResourcePutRequest> resources;
    QString description;
    /// The referrer's name or id.
    std::optional<QString> reference;
    /// Where the applicant heard of the programme.
    QString sourceCategory;

    /// type, tenure, resources, description, reference (only when present),
    /// sourceCategory.
    json::Object toJson() const;
};

} // namespace nestvale
