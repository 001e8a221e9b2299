// The check-in and verification code: its text, and how a scanned text is
// read for the open activity (the order of the checks decides the message).
#include "features/activity/activity_code.h"

#include "platform/http/app_error.h"

#include <gtest/gtest.h>

#include <limits>

using namespace nestvale;
using namespace nestvale::activitycode;

namespace {

TEST(ActivityCodeTest, TheTextIsTheActionTheActivityAndTheSession)
{
    EXPECT_EQ(text({Action::CheckIn, 15, 7}), QStringLiteral("checkin_15:7"));
    EXPECT_EQ(text({Action::WriteOff, 15, 7}), QStringLiteral("writeoff_15:7"));
    // Ids past 2^53 are written exactly and read back the same.
    const Code big{Action::CheckIn, 1790000000000010001, 1790000000000011002};
    // At this size neighbouring doubles lie 256 apart, so an id that passed through a double would
    // come back changed. The open activity given to read is the code's own, because another id
    // would be refused before the result could be compared.
    EXPECT_EQ(read(text(big), big.activityId), big);
}

TEST(ActivityCodeTest, IntegersReadAsTheCodesWriteThem)
{
    struct Case
    {
        const char* text;
        std::optional<qint64> value;
    };
    // The two limits of a signed 64-bit id are taken, and one step past the maximum gives no value
    // instead of wrapping. 0x8000000000000000 is 2^63, which would turn into the minimum if its
    // bits were simply reinterpreted.
    const Case cases[] = {
        {"7", 7},
        {" 7\t", 7},
        {"+7", 7},
        {"-7", -7},
        {"007", 7}, // leading zeros are decimal, never octal
        {"010", 10},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-0x10", -16},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"0x8000000000000000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"0x", std::nullopt},
        {"1e3", std::nullopt},
        {"7a", std::nullopt},
        {"1 2", std::nullopt},
        {"--7", std::nullopt},
        {"0xg", std::nullopt},
        {"٣", std::nullopt}, // digits of another script are not decimal digits
    };
    // The optionals are compared whole, so a text that reads as 0 stays distinct from one that
    // cannot be read.
    for (const Case& c : cases)
        EXPECT_EQ(parseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ActivityCodeTest, AScannedTextIsReadForTheOpenActivityInTheOrderOfItsChecks)
{
    struct Case
    {
        const char* scanned;
        /// The refusal's text; empty when the code is taken.
        const char* refusal;
        Code code = {};
    };
    // Rows with two things wrong fix the order of the checks. CHECKIN_16:7 has a foreign activity
    // and an unknown action, and the activity's message wins. In checkin_-15:7 the number reads
    // well as -15, which is not 15, so it too is refused for its activity.
    const Case cases[] = {
        {"checkin_15:7", "", {Action::CheckIn, 15, 7}},
        {"writeoff_15:7", "", {Action::WriteOff, 15, 7}},
        {"checkin_015:0x7", "", {Action::CheckIn, 15, 7}},
        {"checkin_ 15 : +7 ", "", {Action::CheckIn, 15, 7}},
        {"checkin_0xF:7", "", {Action::CheckIn, 15, 7}},
        // The shape.
        {"checkin15:7", "无效的二维码格式"},
        {"check_in_15:7", "无效的二维码格式"},
        {"checkin_15", "无效的二维码格式"},
        {"checkin_15:7:1", "无效的二维码格式"},
        {"", "无效的二维码格式"},
        // The numbers.
        {"checkin_:7", "二维码数据错误"},
        {"checkin_15:", "二维码数据错误"},
        {"checkin_abc:7", "二维码数据错误"},
        {"checkin_15:7x", "二维码数据错误"},
        {"checkin_15:99999999999999999999", "二维码数据错误"},
        // The activity comes before the action word.
        {"checkin_16:7", "此二维码不适用于当前活动"},
        {"CHECKIN_16:7", "此二维码不适用于当前活动"},
        {"checkin_-15:7", "此二维码不适用于当前活动"},
        {"CHECKIN_15:7", "未知的二维码操作"},
        {"Writeoff_15:7", "未知的二维码操作"},
        {"pay_15:7", "未知的二维码操作"},
        // Ids are positive.
        {"checkin_15:0", "二维码数据错误"},
        {"checkin_15:-7", "二维码数据错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scanned);
        const QString refusal = QString::fromUtf8(c.refusal);
        // Both wrong outcomes fail here: a refusal that is missing leaves a text in refusal where
        // none may be, and an unexpected one is compared with the bare prefix.
        try {
            const Code code = read(QString::fromUtf8(c.scanned), 15);
            EXPECT_TRUE(refusal.isEmpty()) << "taken";
            EXPECT_EQ(code, c.code);
        } catch (const AppError& e) {
            EXPECT_EQ(e.toString(), "Exception: " + refusal);
        }
    }
}

TEST(ActivityCodeTest, TheSessionMustBeTheActivitysAndSignedUpFor)
{
    const QList<qint64> sessions{7, 8, 9};
    const QList<qint64> signedUp{8};
    struct Case
    {
        qint64 session;
        const char* refusal;
    };
    // Session 8 passes both lists. 7 belongs to the activity but is not signed up for, and 11 is
    // not among its sessions, so the two refusals stay apart.
    for (const Case& c : {Case{8, ""}, Case{7, "您未报名该场次"}, Case{11, "此二维码不适用于当前活动"}}) {
        SCOPED_TRACE(c.session);
        try {
            checkSession({Action::CheckIn, 15, c.session}, sessions, signedUp);
            EXPECT_STREQ(c.refusal, "");
        } catch (const AppError& e) {
            EXPECT_EQ(e.toString(), "Exception: " + QString::fromUtf8(c.refusal));
        }
    }
}

} // namespace
