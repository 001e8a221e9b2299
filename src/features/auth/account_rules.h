#pragma once

#include <QString>

namespace nestvale {

/// What the sign-in, registration and reset pages accept as an account and
/// a password, and how they put them on the wire.
namespace AccountRules {

/// Exactly eight ASCII digits, whatever country code is chosen.
bool isValidPhone(const QString& phone);
/// The whole text is one e-mail address.
bool isValidEmail(const QString& email);

/// "+" + country code + number, as the server expects a phone account.
QString phoneAccount(const QString& countryCode, const QString& phone);

/// Base64 (standard alphabet, padded) of the text's UTF-8 bytes: how
/// passwords, and the code of a code sign-in, travel.
QString encodeSecret(const QString& secret);

/// From 8 to 15 characters.
bool hasPasswordLength(const QString& password);
/// At least one ASCII letter.
bool hasLetter(const QString& password);
/// At least one ASCII digit.
bool hasDigit(const QString& password);

} // namespace AccountRules

} // namespace nestvale
