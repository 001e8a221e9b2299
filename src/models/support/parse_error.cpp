/*
 * Builds the message bytes once, so what() can return a lasting pointer.
 */
#include "parse_error.h"

namespace nestvale {

ParseError::ParseError(QString text)
    : _text(std::move(text))
{
    _what = toString().toUtf8();
}

} // namespace nestvale
