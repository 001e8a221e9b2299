#pragma once

#include "platform/controller/controller.h"

#include <QString>

namespace nestvale {

/// Holds the terms text that the terms page shows; it never changes.
class TermsController : public nestvale::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by TermsBinding")
    /// The platform's user agreement, personal-account rules and privacy
    /// policy, one after the other, as plain text.
    Q_PROPERTY(QString termsText READ termsText CONSTANT)

public:
    explicit TermsController(QString termsText, QObject* parent = nullptr);

    const QString& termsText() const { return _termsText; }

private:
    QString _termsText;
};

} // namespace nestvale
