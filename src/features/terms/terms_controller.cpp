/*
 * Takes over the terms text once, at construction.
 */
#include "terms_controller.h"

namespace nestvale {

TermsController::TermsController(QString termsText, QObject* parent)
    : Controller(parent), _termsText(std::move(termsText))
{
}

} // namespace nestvale
