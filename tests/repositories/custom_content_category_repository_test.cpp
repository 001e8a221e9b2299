#include "repositories/custom_content_category_repository.h"

#include "exchange_table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

using namespace nestvale;
using namespace nestvale::test;

namespace {

class CustomContentCategoryRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        repo = std::make_unique<CustomContentCategoryRepository>(*api);
    }
    std::unique_ptr<CustomContentCategoryRepository> repo;
};

QString describe(const QList<CustomContentCategory>& list)
{
    QStringList parts;
    for (const CustomContentCategory& c : list)
        parts << QString::number(c.id) + ":" + c.customCategory;
    return parts.join(',');
}

TEST_F(CustomContentCategoryRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    const QJsonArray categories{QJsonObject{{"id", 1}, {"order", 2}, {"customCategory", "活动"}},
                                QJsonObject{{"id", 2}, {"order", 1}}};
    const QList<Answer> listAnswers{
        {envelope(categories), Outcome::ok(), "1:活动,2:"},
        {envelope(), Outcome::ok(), ""},
        {businessError(1, "无权查看"), Outcome::business("获取自定义分类列表失败: 无权查看")},
        {businessError(1), Outcome::business("获取自定义分类列表失败: 未知错误")},
        {envelope(QJsonArray{QJsonObject{{"id", 1}}}), Outcome::parse()},
        {envelope(QJsonObject{{"records", categories}}), Outcome::parse()},
    };
    const QString create = QStringLiteral("创建自定义分类失败: ");
    // Rename and delete read no envelope: only the client's failures count.
    // A rename or delete that the envelope refuses fails; a reply without a body is a success.
    auto checkedAnswers = [](const QString& prefix) {
        return QList<Answer>{
            {envelope(), Outcome::ok(), "done"},
            {businessError(1, "不存在"), Outcome::business(prefix + "不存在")},
            {businessError(1), Outcome::business(prefix + "未知错误")},
            {Reply::empty(), Outcome::ok(), "done"},
            {Reply::json(QJsonObject{{"message", "已删除"}}, 410), Outcome::api("已删除", 410)},
        };
    };

    runRows({
        {"list, current organisation",
         [&] { return summarize(repo->getCustomContentCategories(), describe); },
         "GET",
         "/tenant/customContentCategories",
         {},
         {},
         std::nullopt,
         listAnswers},
        {"list, given organisation",
         [&] { return summarize(repo->getCustomContentCategories(9), describe); },
         "GET",
         "/tenant/customContentCategories",
         "tenantId=9",
         {},
         std::nullopt,
         listAnswers},
        {"create",
         [&] { return done(repo->createCustomContentCategory("活动 & 公告")); },
         "POST",
         "/tenant/customContentCategories",
         {},
         R"({"customCategory":"活动 & 公告"})",
         std::nullopt,
         {
             {envelope(), Outcome::ok(), "done"},
             {Reply::empty(), Outcome::ok(), "done"},
             {Reply::text(R"({"code": 0})"), Outcome::ok(), "done"},
             {Reply::text(R"({"code": "0", "message": "ok"})"), Outcome::ok(), "done"},
             {Reply::text(R"({"code": 1})"), Outcome::business(create + "未知错误")},
             {businessError(1), Outcome::business(create + "未知错误")},
             {businessError(1, "名称重复"), Outcome::business(create + "名称重复")},
             {Reply::json(QJsonObject{{"message", "缺少code"}}), Outcome::business(create + "缺少code")},
             {Reply::text("created"), Outcome::parse()},
             {Reply::text("[0]"), Outcome::parse()},
             {Reply::json(QJsonArray{0}), Outcome::parse()},
             {Reply::json(QJsonObject{{"message", "down"}}, 500), Outcome::api("down", 500)},
         }},
        {"rename",
         [&] { return done(repo->updateCustomContentCategory(3, "新名")); },
         "PATCH",
         "/tenant/customContentCategories/3",
         {},
         R"({"customCategory":"新名"})",
         std::nullopt,
         checkedAnswers(QStringLiteral("更新自定义分类失败: "))},
        {"delete",
         [&] { return done(repo->deleteCustomContentCategory(3)); },
         "DELETE",
         "/tenant/customContentCategories/3",
         {},
         {},
         std::nullopt,
         checkedAnswers(QStringLiteral("删除自定义分类失败: "))},
    });
}

} // namespace
