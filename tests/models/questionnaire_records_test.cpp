// The questionnaire records are strict: required keys and strict dates.
#include "models/questionnaire/questionnaire.h"
#include "models/questionnaire/questionnaire_statistics_model.h"
#include "models/support/parse_error.h"

#include "models/json_fixture.h"
#include "models/record_times.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// A fragment without braces, spliced into the questionnaire, the question and its option. Whoever
// appends it must supply the comma before it and the closing brace after it.
const char* kStamps = R"("createTime": "2024-05-01T08:00:00Z", "updateTime": "2024-05-02T08:00:00Z")";

/// A valid object of `base` with `change` merged over it (null removes a key).
QJsonObject changed(const QJsonObject& base, const char* change)
{
    QJsonObject out = base;
    const QJsonObject patch = obj(change).toObject();
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        // Only the text "<remove>" deletes a key, and removing one that the base lacks does
        // nothing. A JSON null is inserted as null, which lets the cases below test an absent key
        // and a null one separately. The merge is shallow: a patched list replaces the whole list.
        if (it.value().isString() && it.value().toString() == "<remove>")
            out.remove(it.key());
        else
            out.insert(it.key(), it.value());
    }
    return out;
}

QJsonObject questionnaireJson()
{
    // The joined QByteArray is a temporary, so the pointer from constData() is valid only until
    // the end of this full expression. obj() therefore has to be called inside it; storing the
    // pointer first would leave it dangling.
    return obj((QByteArray(
                    R"({"id": 1, "title": "满意度", "content": "请填写", "deadline": "2024-06-30T16:00:00+08:00",
                             "submitted": false, "finished": false, )") +
                kStamps + "}")
                   .constData())
        .toObject();
}

QJsonObject itemJson()
{
    // The stamps go in twice, once for the option and once for the question around it, because
    // both are parsed with required dates.
    return obj((QByteArray(R"({"id": 11, "content": "喜欢吗", "selectType": "SINGLE_CHOICE",
                             "questionnaireItemOptions": [{"id": 111, "content": "喜欢", )") +
                kStamps + "}], " + kStamps + "}")
                   .constData())
        .toObject();
}

TEST(QuestionnaireRecordsTest, AQuestionnaireNeedsItsKeysAndDatesThatParse)
{
    const Questionnaire plain = Questionnaire::fromJson(questionnaireJson());
    EXPECT_EQ(plain.id, 1);
    EXPECT_EQ(plain.title, "满意度");
    // QDateTime equality compares instants, so 16:00 at +08:00 equals 08:00Z. This check would
    // pass even if the offset had been lost, which is why the offset is checked on its own next.
    EXPECT_EQ(plain.deadline, at("2024-06-30T08:00:00Z"));
    EXPECT_EQ(plain.deadline.offsetFromUtc(), 8 * 3600); // the stated zone is kept
    EXPECT_FALSE(plain.pubId);
    EXPECT_FALSE(plain.questionnaireItems); // absent, not an empty list

    const Questionnaire empty =
        Questionnaire::fromJson(changed(questionnaireJson(), R"({"questionnaireItems": []})"));
    ASSERT_TRUE(empty.questionnaireItems);
    EXPECT_TRUE(empty.questionnaireItems->isEmpty());

    QJsonObject withItems = questionnaireJson();
    withItems.insert("questionnaireItems", QJsonArray{itemJson()});
    withItems.insert("pubId", QJsonObject{{"idType", "TENANT"}, {"tenantId", 3}});
    const Questionnaire full = Questionnaire::fromJson(withItems);
    ASSERT_TRUE(full.questionnaireItems);
    ASSERT_EQ(full.questionnaireItems->size(), 1);
    // The option in the JSON also carries its two stamps, but the parsed one equals just an id and
    // a text. The stamps are checked while reading and then dropped.
    EXPECT_EQ(full.questionnaireItems->at(0).questionnaireItemOptions,
              (QList<QuestionnaireItemOption>{{111, "喜欢"}}));
    EXPECT_EQ(full.pubId->tenantId, 3);

    struct Case
    {
        const char* change;
        bool parses;
    };
    // Optional keys such as submitTime, answerId and pubId may be absent or null, but once they
    // hold a value it must have the right type and a date must parse. Required keys fail both
    // ways: finished is tried as removed and as null, and neither falls back to false.
    const Case cases[] = {
        {R"({"submitTime": "<remove>", "answerId": null, "pubId": null})", true},
        {R"({"submitTime": "2024-06-01T10:00:00Z", "answerId": 4})", true},
        {R"({"finished": "<remove>"})", false},
        {R"({"finished": null})", false},
        {R"({"submitted": "<remove>"})", false},
        {R"({"title": "<remove>"})", false},
        {R"({"id": "1"})", false},
        {R"({"deadline": "<remove>"})", false},
        {R"({"deadline": "月底"})", false},
        {R"({"updateTime": "not a date"})", false},
        {R"({"createTime": "<remove>"})", false},
        {R"({"submitTime": "not a date"})", false},
        {R"({"answerId": "4"})", false},
        {R"({"pubId": "中心"})", false},
        {R"({"questionnaireItems": [1]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Every case patches a fresh valid questionnaire, so a failure can come only from the one
        // change named in the trace.
        const QJsonObject json = changed(questionnaireJson(), c.change);
        if (c.parses) {
            EXPECT_NO_THROW(Questionnaire::fromJson(json));
        } else {
            EXPECT_THROW(Questionnaire::fromJson(json), ParseError);
        }
    }
}

TEST(QuestionnaireRecordsTest, QuestionsNeedTheirOptionsAndIntegerChoices)
{
    const QuestionnaireItem unanswered = QuestionnaireItem::fromJson(itemJson());
    EXPECT_FALSE(unanswered.selectedOptionIds);
    EXPECT_FALSE(unanswered.textAnswer);

    // 9007199254740993 is 2^53 + 1, which a double cannot hold and would round to
    // 9007199254740992. The expected list matches only if the ids are read as integers from start
    // to end.
    const QuestionnaireItem chosen =
        QuestionnaireItem::fromJson(changed(itemJson(), R"({"selectedOptionIds": [111, 9007199254740993]})"));
    EXPECT_EQ(chosen.selectedOptionIds, (QList<qint64>{111, 9007199254740993LL}));
    EXPECT_EQ(QuestionnaireItem::fromJson(changed(itemJson(), R"({"textAnswer": "很好"})")).textAnswer,
              "很好");

    // Choices must be a list of whole numbers: the text "111", the fraction 1.5 and a bare 111 are
    // all refused. The option that has an id and content but no stamps fails too, so strictness
    // reaches down into the nested records.
    for (const char* bad :
         {R"({"selectedOptionIds": ["111"]})", R"({"selectedOptionIds": [1.5]})",
          R"({"selectedOptionIds": 111})", R"({"questionnaireItemOptions": "<remove>"})",
          R"({"questionnaireItemOptions": null})",
          R"({"questionnaireItemOptions": [{"id": 1, "content": "x"}]})", R"({"selectType": "<remove>"})",
          R"({"textAnswer": 3})", R"({"updateTime": "<remove>"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(QuestionnaireItem::fromJson(changed(itemJson(), bad)), ParseError);
    }
    // The options key is required, its contents are not. An empty list parses, while the missing
    // and null forms above throw.
    EXPECT_NO_THROW(QuestionnaireItem::fromJson(changed(itemJson(), R"({"questionnaireItemOptions": []})")));

    // One bad question fails the whole questionnaire.
    QJsonObject withBad = questionnaireJson();
    // The first question is valid and the second lacks its options, so this shows that a bad entry
    // is not skipped to keep the good ones.
    withBad.insert(
        "questionnaireItems",
        QJsonArray{itemJson(), changed(itemJson(), R"({"questionnaireItemOptions": "<remove>"})")});
    EXPECT_THROW(Questionnaire::fromJson(withBad), ParseError);
}

TEST(QuestionnaireRecordsTest, StatisticsNeedTheirCountsAndFlags)
{
    // The base has no deadline and no pubUserId, so the first read below also proves that both may
    // be absent. Its second question has an empty option list, which is valid.
    const QJsonObject stats =
        obj(R"({"questionnaireId": 1, "contentId": 10, "title": "满意度", "content": "请填写",
        "finished": true, "pubIdType": "TENANT", "pubTenantId": 3, "publiclyAccessible": true,
        "totalAttendee": 4, "itemStatistics": [{"id": 11, "content": "喜欢吗",
            "optionStatistics": [{"id": 111, "content": "喜欢", "total": 3}, {"id": 112, "content": "不喜欢", "total": 1}]},
            {"id": 12, "content": "建议", "optionStatistics": []}]})")
            .toObject();
    const QuestionnaireStatisticsModel read = QuestionnaireStatisticsModel::fromJson(stats);
    EXPECT_EQ(read.totalAttendee, 4);
    ASSERT_EQ(read.itemStatistics.size(), 2);
    // The parsed options hold only the text and the total. Their id is not kept, yet a case below
    // shows that an option without one fails the parse.
    EXPECT_EQ(read.itemStatistics[0].optionStatistics, (QList<OptionStatistics>{{"喜欢", 3}, {"不喜欢", 1}}));
    EXPECT_TRUE(read.itemStatistics[1].optionStatistics.isEmpty());

    struct Case
    {
        const char* change;
        bool parses;
    };
    // questionnaireId may be null, but contentId may not be missing, so the two ids follow
    // different rules. Counts are strict as well: the text "4" is not accepted for totalAttendee,
    // unlike a lenient reader that would convert it.
    const Case cases[] = {
        {R"({"deadline": "<remove>", "questionnaireId": null, "pubUserId": null})", true},
        {R"({"deadline": "2024-06-30T16:00:00Z"})", true},
        {R"({"deadline": "月底"})", false},
        {R"({"publiclyAccessible": "<remove>"})", false},
        {R"({"contentId": "<remove>"})", false},
        {R"({"pubIdType": "<remove>"})", false},
        {R"({"totalAttendee": "4"})", false},
        {R"({"itemStatistics": "<remove>"})", false},
        {R"({"itemStatistics": [{"id": 11, "content": "x"}]})", false},
        {R"({"itemStatistics": [{"content": "x", "optionStatistics": []}]})", false},
        {R"({"itemStatistics": [{"id": 1, "content": "x", "optionStatistics": [{"content": "a", "total": 1}]}]})",
         false},
        {R"({"itemStatistics": [{"id": 1, "content": "x", "optionStatistics": [{"id": 2, "content": "a"}]}]})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The itemStatistics changes replace the whole list with one small entry. Each such entry
        // lacks exactly one required key, at the question level or inside its option, so the level
        // that refuses it is clear.
        const QJsonObject json = changed(stats, c.change);
        if (c.parses) {
            EXPECT_NO_THROW(QuestionnaireStatisticsModel::fromJson(json));
        } else {
            EXPECT_THROW(QuestionnaireStatisticsModel::fromJson(json), ParseError);
        }
    }
}

} // namespace
