#include "repositories/geography_repository.h"

#include "exchange_table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

using namespace nestvale;
using namespace nestvale::test;

namespace {

class GeographyRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        repo = std::make_unique<GeographyRepository>(*api);
    }
    std::unique_ptr<GeographyRepository> repo;
};

QString describe(const QList<Region>& regions)
{
    QStringList parts;
    for (const Region& r : regions)
        parts << r.code + ":" + r.name + "(" + QString::number(r.children.size()) + ")";
    return parts.join(',');
}

TEST_F(GeographyRepositoryTest, ChildrenOfADivision)
{
    const QJsonArray children{
        QJsonObject{{"code", "A"}, {"name", "中西区"}, {"children", QJsonArray{QJsonObject{{"code", "A1"}}}}},
        QJsonObject{{"code", "B"}, {"name", "湾仔"}, {"level", 3}},
    };
    const QList<Answer> answers{
        {envelope(children), Outcome::ok(), "A:中西区(1),B:湾仔(0)"},
        {envelope(), Outcome::ok(), ""},
        {businessError(1, "无此地区"), Outcome::business("获取地区列表失败: 无此地区")},
        {Reply::empty(), Outcome::business("获取地区列表失败: 未知错误")},
        {envelope(QJsonArray{QJsonObject{{"level", "3"}}}), Outcome::parse()},
        {envelope(QJsonObject{{"children", children}}), Outcome::parse()},
        {envelope(QJsonArray{"A"}), Outcome::parse()},
    };
    runRows({
        {"given code",
         [&] { return summarize(repo->getChildrenForCode("AS156-810000"), describe); },
         "GET",
         "/geography/administrativeDivisions/AS156-810000/children",
         {},
         {},
         std::nullopt,
         answers},
        {"top of the pickers",
         [&] { return summarize(repo->getRegions(), describe); },
         "GET",
         "/geography/administrativeDivisions/AS156-810000/children",
         {},
         {},
         std::nullopt,
         answers},
        // A code is one path segment: "/", "?", "#" and blanks cannot reshape the request.
        {"code with reserved characters",
         [&] { return summarize(repo->getChildrenForCode("x/../y?z#w 中"), describe); },
         "GET",
         "/geography/administrativeDivisions/x%2F..%2Fy%3Fz%23w%20%E4%B8%AD/children",
         {},
         {},
         std::nullopt,
         {{envelope(QJsonArray{}), Outcome::ok(), ""}}},
    });
}

TEST_F(GeographyRepositoryTest, ADotSegmentCodeIsNeverSent)
{
    for (const QString& code : {QStringLiteral(".."), QStringLiteral(".")}) {
        EXPECT_NE(outcomeOf(repo->getChildrenForCode(code)).kind, Outcome::Kind::Ok) << code.toStdString();
    }
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
