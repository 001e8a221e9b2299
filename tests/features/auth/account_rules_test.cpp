// The account input rules the sign-in, registration and reset pages share.
#include "features/auth/account_rules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace nestvale;

namespace {

// Checks the shared account rules one function at a time, without an app or a server: phone and
// email format, the encoding of secrets, and the separate parts of the password rule. Most tests
// walk a table of inputs and expected answers, and print the input when an answer differs. The
// inputs are UTF-8 literals converted to QString, so digits and letters outside ASCII reach the
// rules as real characters.
TEST(AccountRules, PhoneIsExactlyEightAsciiDigits)
{
    const struct
    {
        const char* phone;
        bool valid;
    } cases[] = {
        {"12345678", true},          {"1234567", false},      {"123456789", false}, {"1234 5678", false},
        {"+1234567", false},         {"+85212345678", false}, {"", false},          {"1234567a", false},
        {"12345678\n", false}, // a trailing line break is not part of a number
        {"١٢٣٤٥٦٧٨", false},   // digits, but not ASCII ones
        {"１２３４５６７８", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountRules::isValidPhone(QString::fromUtf8(c.phone)), c.valid) << c.phone;
}

TEST(AccountRules, EmailMatchesTheWholeText)
{
    // The accepted rows cover a quoted local part, which may contain a blank, and a bracketed
    // numeric address. The refused ones include misplaced dots, a four-digit part in such an
    // address, and blanks or a line break around an otherwise valid text.
    const struct
    {
        const char* email;
        bool valid;
    } cases[] = {
        {"amy@example.com", true},
        {"amy.lee+hk@mail.example.co", true},
        {"\"amy lee\"@example.com", true},
        {"amy@[192.168.0.1]", true},
        {"amy@sub-domain.example.hk", true},
        {"陳大文@example.com", true}, // the local part only excludes specials and blanks
        {"amy@example.c", false},     // the last label needs two letters
        {"amy@example.c0m", false},
        {"amy@example", false},
        {"amy..lee@example.com", false},
        {".amy@example.com", false},
        {"amy.@example.com", false},
        {"amy lee@example.com", false},
        {"amy@exa mple.com", false},
        {"amy@@example.com", false},
        {"amy@[1234.1.1.1]", false},
        {"<amy>@example.com", false},
        {"amy@example.com\n", false},
        {" amy@example.com", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountRules::isValidEmail(QString::fromUtf8(c.email)), c.valid) << c.email;
}

TEST(AccountRules, SecretsTravelAsBase64OfTheirUtf8Bytes)
{
    EXPECT_EQ(AccountRules::encodeSecret(""), "");
    EXPECT_EQ(AccountRules::encodeSecret("abc12345"), "YWJjMTIzNDU=");
    // Two characters of three bytes each plus "1a" make 8 bytes, hence 12 Base64 characters with
    // one "=". The "+" shows the standard alphabet, not the URL one.
    EXPECT_EQ(AccountRules::encodeSecret(QString::fromUtf8("密碼1a")), "5a+G56K8MWE=");
    EXPECT_EQ(AccountRules::phoneAccount("853", "12345678"), "+85312345678");
}

TEST(AccountRules, PasswordParts)
{
    const struct
    {
        const char* password;
        // The three parts are judged independently. Length runs from 8 to 15 inclusive and counts
        // characters, not bytes: the last row has 8 characters but 24 bytes in UTF-8, and still
        // passes.
        bool length, letter, digit;
    } cases[] = {
        {"abcd1234", true, true, true},          // 8
        {"abcdefg12345678", true, true, true},   // 15
        {"abcdefgh12345678", false, true, true}, // 16
        {"abc1234", false, true, true},          // 7
        {"12345678", true, false, true},          {"abcdefgh", true, true, false},
        {"密碼密碼密碼密碼", true, false, false}, // letters, but not ASCII ones
    };
    for (const auto& c : cases) {
        const QString p = QString::fromUtf8(c.password);
        EXPECT_EQ(AccountRules::hasPasswordLength(p), c.length) << c.password;
        EXPECT_EQ(AccountRules::hasLetter(p), c.letter) << c.password;
        EXPECT_EQ(AccountRules::hasDigit(p), c.digit) << c.password;
    }
}

} // namespace
