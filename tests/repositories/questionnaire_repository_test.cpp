/*
 * Runs the questionnaire repository's operations against prepared replies and checks both the
 * request sent and what is made of the answer. A row of the table holds a call, the expected
 * method, path, query and body, and a list of replies with their expected outcomes; runRows works
 * through the rows. Calls that return data are first turned into short texts, so a page or a
 * record can be compared with one string. Faulty replies are made by removing one field from valid
 * JSON.
 */
#include "repositories/questionnaire_repository.h"

#include "exchange_table.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using namespace nestvale::test;

namespace {

class QuestionnaireRepositoryTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base's SetUp, so it has to call it, and first, because the
        // next line dereferences api.
        RepositoryTest::SetUp();
        repo = std::make_unique<QuestionnaireRepository>(*api);
    }
    // Filled in SetUp, so each test gets a repository of its own; as a member of the derived class
    // it is destroyed before the base's members.
    std::unique_ptr<QuestionnaireRepository> repo;
};

// Gives a questionnaire that parses; only id and title vary. Tests make a faulty one by removing a
// key from the result.
QJsonObject questionnaireJson(qint64 id, const QString& title)
{
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"content", "请填写"},
                       {"deadline", "2024-06-30T16:00:00Z"},
                       {"submitted", false},
                       {"finished", false},
                       {"createTime", "2024-05-01T08:00:00Z"},
                       {"updateTime", "2024-05-01T08:00:00Z"}};
}

// Joins titles with a comma, as in "满意度,意见"; an empty list gives an empty text.
const auto titles = joinedBy<Questionnaire>([](const Questionnaire& q) { return q.title; });

QString describePage(const Page<Questionnaire>& page)
{
    // Each arg() fills the lowest marker left, so the order of the calls matters: page 1, 3 pages
    // and a total of 42 give "1/3 of 42: ". The titles are appended afterwards and can't be taken
    // for markers.
    return QStringLiteral("%1/%2 of %3: ").arg(page.pageNumber).arg(page.totalPages).arg(page.total) +
           titles(page.items);
}

// The message comes from the reply's body and carries no prefix of the operation, unlike the
// business errors in the rows, so several rows can share this one answer.
const Answer kHttpFailure{Reply::json(QJsonObject{{"message", "bad gateway"}}, 502),
                          Outcome::api("bad gateway", 502)};

TEST_F(QuestionnaireRepositoryTest, EveryOperationSendsItsRequestAndReadsItsReply)
{
    // With finished gone the record no longer parses, which both kinds of page and the detail must
    // report as a parse error.
    QJsonObject withoutFinished = questionnaireJson(3, "坏");
    withoutFinished.remove("finished");
    const QJsonObject statistics{{"contentId", 10},     {"title", "满意度"},
                                 {"content", "请填写"}, {"finished", true},
                                 {"pubIdType", "USER"}, {"publiclyAccessible", true},
                                 {"totalAttendee", 4},  {"itemStatistics", QJsonArray{}}};
    QJsonObject statisticsWithoutFlag = statistics;
    statisticsWithoutFlag.remove("publiclyAccessible");

    // The first row passes no arguments and so also pins the defaults, page 1 with 20 entries.
    // tenantId enters the query only when a third argument is given, as the row with 9 shows.
    runRows({
        {"first page",
         [&] { return summarize(repo->getQuestionnaires(), describePage); },
         "GET",
         "/questionnaires",
         "pageNumber=1&pageSize=20&paginationNeeded=true",
         {},
         std::nullopt,
         {
             {envelope(pageOf({questionnaireJson(1, "满意度"), questionnaireJson(2, "意见")}, 1, 20, 42, 3)),
              Outcome::ok(), "1/3 of 42: 满意度,意见"},
             // Figures the server left out take their defaults.
             {envelope(QJsonObject{{"records", QJsonArray{questionnaireJson(1, "满意度")}}}), Outcome::ok(),
              "1/0 of 0: 满意度"},
             {envelope(), Outcome::ok(), "1/0 of 0: "},
             {businessError(1, "M"), Outcome::business("获取问卷列表失败: M")},
             {businessError(1), Outcome::business("获取问卷列表失败: 未知错误")},
             // One bad questionnaire fails the page.
             {envelope(pageOf({questionnaireJson(1, "满意度"), withoutFinished})), Outcome::parse()},
             {envelope(QJsonArray{}), Outcome::parse()},
             kHttpFailure,
         }},
        {"a later page of mine",
         [&] { return summarize(repo->getMyQuestionnaires("PUBLISHER", 3, 20), describePage); },
         "GET",
         "/personal/questionnaires",
         "userRole=PUBLISHER&pageNumber=3&pageSize=20&paginationNeeded=true",
         {},
         std::nullopt,
         {{envelope(pageOf({questionnaireJson(1, "满意度")}, 3, 20, 41, 3)), Outcome::ok(),
           "3/3 of 41: 满意度"}}},
        {"a page of an organisation's",
         [&] { return summarize(repo->getQuestionnaires(2, 10, 9), describePage); },
         "GET",
         "/questionnaires",
         "pageNumber=2&pageSize=10&paginationNeeded=true&tenantId=9",
         {},
         std::nullopt,
         {{envelope(pageOf({}, 2, 10, 11, 2)), Outcome::ok(), "2/2 of 11: "}}},
        {"mine",
         [&] { return summarize(repo->getMyQuestionnaires("ATTENDEE"), describePage); },
         "GET",
         "/personal/questionnaires",
         "userRole=ATTENDEE&pageNumber=1&pageSize=20&paginationNeeded=true",
         {},
         std::nullopt,
         {
             {envelope(pageOf({questionnaireJson(1, "满意度")})), Outcome::ok(), "1/1 of 1: 满意度"},
             {businessError(1, "M"), Outcome::business("获取我的问卷列表失败: M")},
             {envelope(pageOf({withoutFinished})), Outcome::parse()},
             kHttpFailure,
         }},
        {"detail",
         [&] {
             // Data that is null or a list gives the text for a missing questionnaire, while an
             // object lacking a required field is a parse error: the shape is judged before the
             // fields.
             return summarize(repo->getQuestionnaireDetail(1),
                              [](const Questionnaire& q) { return q.title; });
         },
         "GET",
         "/questionnaires/1",
         {},
         {},
         std::nullopt,
         {
             {envelope(questionnaireJson(1, "满意度")), Outcome::ok(), "满意度"},
             {Reply::json(QJsonObject{{"code", 0}, {"data", QJsonValue::Null}}),
              Outcome::business("问卷不存在或已失效")},
             {envelope(QJsonArray{}), Outcome::business("问卷不存在或已失效")},
             {businessError(1, "M"), Outcome::business("获取问卷详情失败: M")},
             {envelope(withoutFinished), Outcome::parse()},
             kHttpFailure,
         }},
        {"statistics",
         [&] {
             return summarize(repo->getQuestionnaireStatistics(1), [](const QuestionnaireStatisticsModel& s) {
                 return s.title + ":" + QString::number(s.totalAttendee);
             });
         },
         "GET",
         "/questionnaires/1/statistics",
         {},
         {},
         std::nullopt,
         {
             {envelope(statistics), Outcome::ok(), "满意度:4"},
             {envelope(), Outcome::business("问卷统计数据不存在或已失效")},
             {envelope(4), Outcome::business("问卷统计数据不存在或已失效")},
             {businessError(1, "M"), Outcome::business("获取问卷统计数据失败: M")},
             {envelope(statisticsWithoutFlag), Outcome::parse()},
             kHttpFailure,
         }},
        {"answer",
         [&] {
             // One item is answered by option ids and the other by text; each sends just the keys
             // it was given.
             return done(repo->submitQuestionnaire(
                 1, json::Object{
                        {"questionnaireItems",
                         json::Array{json::Object{{"questionnaireItemId", 11},
                                                  {"selectedOptionIds", json::Array{111}}},
                                     json::Object{{"questionnaireItemId", 12}, {"textAnswer", "好"}}}}}));
         },
         "POST",
         "/questionnaires/1/answers",
         {},
         R"({"questionnaireItems":[{"questionnaireItemId":11,"selectedOptionIds":[111]},)"
         R"({"questionnaireItemId":12,"textAnswer":"好"}]})",
         std::nullopt,
         noneShapeAnswers("提交问卷失败: ")},
        {"create",
         [&] {
             // The deadline goes out as milliseconds since 1970, here the same instant as the
             // 2024-06-30T16:00:00Z in the replies above; the value exceeds 32 bits. The expected
             // body has the keys in the order written here, title first, whereas a QJsonObject
             // would sort them.
             return done(repo->createQuestionnaire(json::Object{{"title", "满意度"},
                                                                {"content", "请填写"},
                                                                {"deadline", Q_INT64_C(1719763200000)},
                                                                {"publiclyAccessible", true},
                                                                {"targeted", false},
                                                                {"questionnaireItems", json::Array{}}}));
         },
         "POST",
         "/questionnaires",
         {},
         R"({"title":"满意度","content":"请填写","deadline":1719763200000,"publiclyAccessible":true,)"
         R"("targeted":false,"questionnaireItems":[]})",
         std::nullopt,
         noneShapeAnswers("创建问卷失败: ")},
    });
}

} // namespace
