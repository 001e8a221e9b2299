/*
 * Carries a QString message as the UTF-8 text of what().
 */
#include "secret_store.h"

namespace nestvale {

SecretStoreError::SecretStoreError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

} // namespace nestvale
