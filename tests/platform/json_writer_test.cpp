/*
 * Checks JSON serialisation against a table of values paired with the exact bytes each must
 * produce. Every value goes through json::write, and the output is first compared byte for byte,
 * which pins key order, spacing, escapes and number format. The same bytes are then decoded
 * through JsonBody and compared with json::toQt of the original value, so the writer and the Qt
 * conversion must agree as well.
 */
#include "platform/http/json_body.h"
#include "platform/json/json_writer.h"

#include "support/printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace nestvale;

namespace {

TEST(JsonWriter, WritesValuesExactly)
{
    const qint64 past2to53 = 9007199254740993; // 2^53 + 1: a double would write ...992
    json::Object reordered{{"b", 1}, {"a", 2}, {"c", 3}};
    // The old value 1 is overwritten while "a" stays second, so with "d" appended next the output
    // is b=1, a=20, c=3, d=4.
    reordered.insert("a", 20); // a present key keeps its place
    reordered.insert("d", 4);

    struct Case
    {
        const char* name;
        json::Value value;
        QByteArray expected;
    };
    const QList<Case> cases = {
        {"insertion order", json::Object{{"zeta", 1}, {"alpha", 2}, {"mid", 3}},
         R"({"zeta":1,"alpha":2,"mid":3})"},
        {"insert replaces in place", reordered, R"({"b":1,"a":20,"c":3,"d":4})"},
        {"nesting",
         json::Object{
             {"list", json::Array{json::Object{{"y", nullptr}, {"x", true}}, json::Array{}, json::Object{}}},
             {"n", false}},
         R"({"list":[{"y":null,"x":true},[],{}],"n":false})"},
        {"big integers",
         json::Array{past2to53, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), -1,
                     0},
         "[9007199254740993,9223372036854775807,-9223372036854775808,-1,0]"},
        {"fractions", json::Array{2.5, 0.1, -1e-7, 1e300}, "[2.5,0.1,-1e-07,1e+300]"},
        {"no NaN or infinity in JSON", json::Array{std::nan(""), std::numeric_limits<double>::infinity()},
         "[null,null]"},
        {"escapes", QString::fromUtf8("q\" b\\ n\n r\r t\t b\b f\f \x01\x1f"),
         R"("q\" b\\ n\n r\r t\t b\b f\f \u0001\u001f")"},
        {"left as they are", QString::fromUtf8("/ \x7f 街坊 \u2028 😀"), "\"/ \x7f 街坊 \u2028 😀\""},
        {"escaped keys", json::Object{{"a\"b\n", 1}}, R"({"a\"b\n":1})"},
        {"absent optional is null",
         json::Object{{"set", std::optional<QString>("v")}, {"unset", std::optional<QString>()}},
         R"({"set":"v","unset":null})"},
        {"list of records",
         json::Array::of(QList<int>{1, 2},
                         [](int i) {
                             return json::Object{{"i", i}};
                         }),
         R"([{"i":1},{"i":2}])"},
        {"Qt values keep integers exact",
         QJsonObject{{"id", past2to53}, {"x", QJsonArray{1.5, "s", QJsonValue::Null}}},
         R"({"id":9007199254740993,"x":[1.5,"s",null]})"},
    };
    for (const Case& c : cases) {
        // All cases share the checks below, so the name is what tells a failure's case apart.
        SCOPED_TRACE(c.name);
        const QByteArray written = json::write(c.value);
        EXPECT_EQ(written, c.expected);
        // A standard parser reads back what was meant (the Qt form sorts keys).
        const std::optional<QJsonValue> parsed = JsonBody::decode(written);
        // ASSERT leaves the test at once, skipping the remaining cases, because the next line
        // dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << written.toStdString();
        EXPECT_EQ(*parsed, json::toQt(c.value));
    }
}

} // namespace
