/*
 * Holds the table of review steps: which decisions an application's status offers, in display
 * order. The lookup of a single step and the maps built for the pages both read that one table, so
 * a caller that checks a step before sending it accepts just what the buttons offer.
 */
#include "partner_review_actions.h"

#include "platform/i18n/translations.h"

#include <QVariantMap>

namespace nestvale {

namespace {

PartnerReviewAction supplement()
{
    return {QStringLiteral("SUPPLEMENT_MATERIALS"),
            QStringLiteral("补充资料"),
            QStringLiteral("supplementary_materials"),
            QStringLiteral("blueGrey"),
            true,
            false};
}

PartnerReviewAction reject()
{
    return {QStringLiteral("REJECTED"),
            QStringLiteral("拒绝"),
            QStringLiteral("reject"),
            QStringLiteral("error"),
            true,
            true};
}

} // namespace

const QList<PartnerReviewAction>& partnerReviewActions(const QString& status)
{
    // Local statics are built on the first call and then kept, so the references returned here and
    // the action pointers taken from them stay valid after the call.
    static const QList<PartnerReviewAction> pending{
        supplement(),
        {QStringLiteral("PRE_APPROVED"), QStringLiteral("预批准"), QStringLiteral("partner_pre_approve"),
         QStringLiteral("warning"), false, false},
        reject(),
    };
    static const QList<PartnerReviewAction> preApproved{
        {QStringLiteral("APPROVED"), QStringLiteral("最终批准"), QStringLiteral("final_approve"),
         QStringLiteral("success"), false, true},
        reject(),
    };
    static const QList<PartnerReviewAction> none;
    if (status == u"PENDING") return pending;
    if (status == u"PRE_APPROVED") return preApproved;
    return none;
}

const PartnerReviewAction* partnerReviewAction(const QString& status, const QString& decision)
{
    // From "PENDING", "PRE_APPROVED" is found but "APPROVED" gives null: final approval is reached
    // only through pre-approval.
    for (const PartnerReviewAction& action : partnerReviewActions(status))
        if (action.decision == decision) return &action;
    return nullptr;
}

QVariantList partnerReviewActionList(const QString& status)
{
    QVariantList out;
    for (const PartnerReviewAction& a : partnerReviewActions(status)) {
        // The detail text is translated on each call because the static tables hold just its key;
        // stored as text, it would keep the language of its first use.
        out.append(QVariantMap{{QStringLiteral("decision"), a.decision},
                               {QStringLiteral("quickText"), a.quickText},
                               {QStringLiteral("detailText"), tr_(a.detailKey)},
                               {QStringLiteral("colour"), a.colour},
                               {QStringLiteral("asksFeedback"), a.asksFeedback},
                               {QStringLiteral("isFinal"), a.isFinal}});
    }
    return out;
}

QString finalDecisionText(qint64 id)
{
    return trParams(QStringLiteral("partner_review_final_decision"),
                    {{QStringLiteral("id"), QString::number(id)}});
}

} // namespace nestvale
