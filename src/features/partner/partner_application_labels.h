#pragma once

#include <QString>

namespace nestvale {

/// The applicant's list names a programme in fixed Chinese text; anything
/// but "REGIONAL" reads as the investment programme.
QString partnerTypeListLabel(const QString& type);

/// The review pages' name of a programme, in the UI language; an unknown
/// type reads "unknown_type".
QString partnerTypeReviewLabel(const QString& type);

/// The review pages' label of an application status, in the UI language;
/// an unknown status reads "unknown".
QString partnerStatusLabel(const QString& status);

} // namespace nestvale
