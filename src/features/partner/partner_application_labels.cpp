/*
 * Turns programme and status codes into display text, as fixed Chinese words for the applicant's
 * list and through translation keys for the review pages. Each function has a fallback for codes
 * it does not know.
 */
#include "partner_application_labels.h"

#include "platform/i18n/translations.h"

namespace nestvale {

QString partnerTypeListLabel(const QString& type)
{
    return type == u"REGIONAL" ? QStringLiteral("区域合伙人") : QStringLiteral("投资合伙人");
}

QString partnerTypeReviewLabel(const QString& type)
{
    if (type == u"INVESTMENT") return tr_(QStringLiteral("partner_type_investment"));
    if (type == u"REGIONAL") return tr_(QStringLiteral("regional_partner"));
    return tr_(QStringLiteral("unknown_type"));
}

QString partnerStatusLabel(const QString& status)
{
    struct Row
    {
        const char16_t* status;
        const char16_t* key;
    };
    // A new status needs a row here, or it reads as unknown. "APPROVED", for example, matches the
    // fourth row and is translated through "partner_status_approved".
    static constexpr Row rows[] = {
        {u"PENDING", u"partner_status_pending"},
        {u"SUPPLEMENT_MATERIALS", u"status_supplement_materials"},
        {u"PRE_APPROVED", u"partner_status_pre_approved"},
        {u"APPROVED", u"partner_status_approved"},
        {u"REJECTED", u"partner_status_rejected"},
    };
    for (const Row& row : rows)
        if (status == row.status) return tr_(QString::fromUtf16(row.key));
    return tr_(QStringLiteral("unknown"));
}

} // namespace nestvale
