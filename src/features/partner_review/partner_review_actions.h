#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace nestvale {

/// One review decision the operator may take on an application in a given
/// status, as both review lists and the detail page offer it.
struct PartnerReviewAction
{
    /// The status sent: {"status": decision}.
    QString decision;
    /// The list row's fixed text.
    QString quickText;
    /// The detail page's translation key.
    QString detailKey;
    /// The detail button's colour: the name of a Theme colour.
    QString colour;
    /// The detail page asks for a feedback text first.
    bool asksFeedback = false;
    /// The application cannot leave the status it is sent to: a tap is
    /// confirmed before anything is sent.
    bool isFinal = false;
};

/// The decisions offered in `status`, in the order they are shown; none for
/// a status the review does not move on.
const QList<PartnerReviewAction>& partnerReviewActions(const QString& status);

/// The action that moves `status` on to `decision`; null when the review
/// does not offer that step.
const PartnerReviewAction* partnerReviewAction(const QString& status, const QString& decision);

/// The actions of `status` for a page: maps with decision, quickText,
/// detailText (translated), colour, asksFeedback and isFinal.
QVariantList partnerReviewActionList(const QString& status);

/// The question before a final decision on the application `id`.
QString finalDecisionText(qint64 id);

} // namespace nestvale
