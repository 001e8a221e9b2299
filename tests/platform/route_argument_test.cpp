// The one reader of a whole number handed to a route.
#include "platform/navigation/route_argument.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>

using namespace nestvale;

namespace {

TEST(RouteArgument, AWholeNumberOfAnyIntegerTypeOrAnExactDoubleAndNothingElse)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    struct Case
    {
        const char* name;
        QVariant value;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"int", QVariant(int(42)), 42},
        {"negative int", QVariant(int(-3)), -3},
        {"uint", QVariant(uint(7)), 7},
        {"short", QVariant::fromValue(short(5)), 5},
        {"long long", QVariant(qint64(9007199254740993)), 9007199254740993},
        {"unsigned long long", QVariant(quint64(12)), 12},
        {"unsigned past the signed range", QVariant(quint64(max) + 1), std::nullopt},
        {"whole double", QVariant(15.0), 15},
        {"double at 2^53", QVariant(9007199254740992.0), 9007199254740992},
        {"double past 2^53", QVariant(18014398509481984.0), std::nullopt},
        {"fraction", QVariant(1.5), std::nullopt},
        {"not a number", QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {"text of digits", QVariant(QStringLiteral("42")), std::nullopt},
        {"bool", QVariant(true), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
        {"map", QVariant(QVariantMap{{QStringLiteral("id"), 1}}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(routeargument::integer(c.value), c.expected);
    }
}

TEST(RouteArgument, AnEntryOfAMapArgument)
{
    const QVariant argument(QVariantMap{{QStringLiteral("tenantId"), qint64(35)}, {QStringLiteral("name"), "x"}});
    EXPECT_EQ(routeargument::integer(argument, QStringLiteral("tenantId")), 35);
    EXPECT_EQ(routeargument::integer(argument, QStringLiteral("name")), std::nullopt);
    EXPECT_EQ(routeargument::integer(argument, QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(routeargument::integer(QVariant(35), QStringLiteral("tenantId")), std::nullopt) << "not a map";
}

TEST(RouteArgument, AnIdFromAPageIsItsDecimalTextAndNothingLooser)
{
    const struct
    {
        const char* text;
        std::optional<qint64> expected;
    } cases[] = {
        {"42", 42},
        {"9007199254740993", 9007199254740993}, // past 2^53: every digit kept
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-7", -7},
        {"0", 0},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {" 42", std::nullopt},
        {"42 ", std::nullopt},
        {"+42", std::nullopt},
        {"042", std::nullopt},
        {"4.2e1", std::nullopt},
        {"9.007199254740993e15", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(routeargument::idFromQml(QString::fromLatin1(c.text)), c.expected);
    }
}

} // namespace
