/*
 * Sets the flag before emitting, so listeners already see it cancelled.
 */
#include "cancel_token.h"

namespace nestvale {

void CancelToken::cancel()
{
    if (_cancelled) return;
    _cancelled = true;
    emit cancelled();
}

} // namespace nestvale
