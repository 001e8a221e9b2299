// The questionnaire lists and the statistics against the loopback server:
// which questionnaires each list asks for, its pages and rows, and the
// statistics' figures.
#include "questionnaire_fixture.h"

#include "features/questionnaire/questionnaire_list_controller.h"
#include "features/questionnaire/questionnaire_statistics_controller.h"
#include "route_names.h"

#include "support/model_check.h"

#include <QAbstractItemModel>
#include <QFont>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Feeds the list and statistics pages with paged or counted records and checks the queries they
// send, the rows they build and the figures they print. The list tests read the models directly
// for row contents and use the visible items for scrolling, tapping and card details. Replies that
// depend on the page number or the role are computed from the recorded request, so the server
// would hand over a second page if it were asked. Request counts therefore show that the pages
// stop after the first 20.
class QuestionnaireListsTest : public QuestionnairePagesTest
{
protected:
    // The number in a title equals the record's id, so a row in an expected list can be traced to
    // its record: from 21 with a count of 3 gives 21, 22 and 23.
    QJsonArray records(int from, int count, const QDateTime& deadline, bool submitted = false) const
    {
        QJsonArray out;
        for (int i = from; i < from + count; ++i)
            out.append(questionnaire(i, "问卷" + QString::number(i), deadline, submitted));
        return out;
    }
    /// "title | subtitle | chip" per row of a list model.
    static QStringList rows(QAbstractItemModel* model)
    {
        QStringList out;
        // The roles are looked up by name, in reverse, so the test does not depend on their
        // numbers. A name the model lacks would give role 0.
        const QHash<int, QByteArray> names = model->roleNames();
        const auto role = [&](const QByteArray& name) { return names.key(name); };
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex i = model->index(r, 0);
            out << i.data(role("title")).toString() + " | " + i.data(role("subtitle")).toString() +
                       (i.data(role("submitted")).toBool() ? " | 已提交" : "") +
                       (i.data(role("expired")).toBool() ? " | expired" : "");
        }
        return out;
    }
};

TEST_F(QuestionnaireListsTest, TheCentreListsOneOrganisationOrAllAndItsFirst20Only)
{
    struct Case
    {
        const char* name;
        QVariant argument;
        QString query;
    };
    // A number and a map with the id both narrow the list. The text "12" is no id to this page, so
    // it asks for all questionnaires, as with no argument.
    const QList<Case> cases{
        {"an organisation id", QVariant::fromValue(qint64(12)),
         "pageNumber=1&pageSize=20&paginationNeeded=true&tenantId=12"},
        {"a map", QVariantMap{{"tenantId", 12}},
         "pageNumber=1&pageSize=20&paginationNeeded=true&tenantId=12"},
        {"nothing", QVariant(), "pageNumber=1&pageSize=20&paginationNeeded=true"},
        {"something else", QVariant(QStringLiteral("12")), "pageNumber=1&pageSize=20&paginationNeeded=true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("GET", "/questionnaires", envelope(pageOf({}, 1, 20, 0, 0)));
        open(Routes::questionnaireList(), c.argument);
        ASSERT_TRUE(waitUntil([&] { return isShown("emptyText"); }, 5s));
        EXPECT_EQ(textOf("emptyText"), QString::fromUtf8("暂无问卷"));
        const QList<RecordedRequest> asked = server.requestsTo("GET", "/questionnaires");
        ASSERT_EQ(asked.size(), 1);
        // The whole query is compared, so a stray organisation id would be noticed where none
        // belongs.
        EXPECT_EQ(asked[0].query, c.query);
        // Leaves the list so the next case opens a new one with its own argument.
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }

    // More than 20: the first 20 only, also once the list is scrolled to its end.
    server.clearRequests();
    const QDateTime deadline(QDate(2030, 6, 30), QTime(16, 0), Qt::UTC);
    // The total is 23: 19 open records and the expired number 20 on page one, then 21 to 23 on
    // page two. Page two stays available, so a list that stops at 20 does so by its own choice.
    server.on("GET", "/questionnaires", [&](const RecordedRequest& r) {
        const bool first = r.queryValue("pageNumber") == "1";
        QJsonArray page = first ? records(1, 19, deadline) : records(21, 3, deadline);
        if (first) page.append(records(20, 1, now().addDays(-1)).at(0));
        return envelope(pageOf(page, first ? 1 : 2, 20, 23, 2));
    });
    open(Routes::questionnaireList());
    auto& list = *ServiceRegistry::instance().find<QuestionnaireListController>();
    ModelCheck check(list.questionnaires());
    ASSERT_TRUE(waitUntil([&] { return list.questionnaires()->rowCount() == 20; }, 5s));
    // The card's subtitle on the centre: the deadline's local date, no publisher.
    EXPECT_EQ(rows(list.questionnaires()).first(),
              "问卷1 | 截止于: " + deadline.toLocalTime().toString("yyyy-MM-dd"));
    QQuickItem* view = findItem(item("questionnaireList"), "listView");
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    // Gives a request set off by reaching the end time to come back; the second jump then goes to
    // whatever the end is by that time.
    spin(300ms);
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    settle();
    EXPECT_EQ(list.questionnaires()->rowCount(), 20);
    EXPECT_EQ(server.requestsTo("GET", "/questionnaires").size(), 1) << "one page, whatever the total";

    // A card opens the detail with the questionnaire's id.
    server.on("GET", "/questionnaires/20",
              envelope(questionnaire(20, "问卷20", now().addDays(1), false, QJsonArray{})));
    // On view in full once the list has settled at its end.
    QQuickItem* row = nullptr;
    // A list view builds items for the rows near its visible part, so the card may not exist at
    // first. The jump is repeated until the card is there and its lower edge lies within the view;
    // otherwise a click at its middle could miss it.
    ASSERT_TRUE(waitUntil(
        [&] {
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
            row = findItem(page(), "questionnaireCard_20");
            return row && row->mapToScene(QPointF(0, row->height())).y() <=
                              view->mapToScene(QPointF(0, view->height())).y();
        },
        3s));
    settle();
    // An expired questionnaire's card: the closed chip and a struck title.
    QQuickItem* chip = findItem(row, "questionnaireChip");
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isVisible());
    // The chip's text sits in its first child, not on the chip itself.
    EXPECT_EQ(chip->childItems().at(0)->property("text").toString(), QString::fromUtf8("已截止"));
    EXPECT_TRUE(findItem(row, "questionnaireTitle")->property("font").value<QFont>().strikeOut());
    // Record 20 was built with a deadline one day before the test clock, and the card shows that
    // moment's local date.
    EXPECT_EQ(findItem(row, "questionnaireSubtitle")->property("text").toString(),
              "截止于: " + now().addDays(-1).toLocalTime().toString("yyyy-MM-dd"));
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(
        waitUntil([] { return Router::instance().currentRoute() == Routes::questionnaireDetail(); }, 3s));
    // The requested path contains the id, which proves that the tapped card passed on its own
    // number.
    EXPECT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/questionnaires/20").isEmpty(); }, 3s));
}

TEST_F(QuestionnaireListsTest, MyQuestionnairesLoadBothTabsAndAFailureLeavesTheOtherWorking)
{
    const QDateTime utc(QDate(2025, 6, 30), QTime(0, 0), Qt::UTC);
    // Both tabs ask the same address and differ in the role alone, so the role decides which of
    // them fails.
    server.on("GET", "/personal/questionnaires", [&](const RecordedRequest& r) {
        if (r.queryValue("userRole") == "PUBLISHER") return businessError(500, "服务维护中");
        return envelope(pageOf(records(1, 2, utc, true), 1, 20, 2, 1));
    });
    open(Routes::myQuestionnaires());
    auto& mine = *ServiceRegistry::instance().find<MyQuestionnairesController>();
    // Two requests are running and either may finish first, so the rows of one and the error of
    // the other are awaited together.
    ASSERT_TRUE(waitUntil(
        [&] { return mine.attended()->rowCount() == 2 && !mine.published()->errorText().isEmpty(); }, 5s));
    settle();
    // This page prints the deadline with its time and in UTC, unlike the centre, which shows a
    // local date. Submitted and expired are separate marks, and these rows have both.
    EXPECT_EQ(rows(mine.attended()),
              (QStringList{"问卷1 | 截止日期: 2025-06-30 00:00:00.000Z | 已提交 | expired",
                           "问卷2 | 截止日期: 2025-06-30 00:00:00.000Z | 已提交 | expired"}));
    EXPECT_EQ(mine.published()->errorText(),
              QString::fromUtf8("无法加载已发布的问卷: Exception: 获取我的问卷列表失败: 服务维护中"));
    // The message appears once as a snackbar and also stays on the list, which is what the retry
    // below clears.
    EXPECT_EQ(snackbars(),
              (Snackbars{{"错误", "无法加载已发布的问卷: Exception: 获取我的问卷列表失败: 服务维护中"}}));
    QStringList queries;
    for (const RecordedRequest& r : server.requestsTo("GET", "/personal/questionnaires"))
        queries << QString::fromUtf8(r.query);
    // The order in which the two requests reach the server is not fixed, so they are sorted before
    // the comparison.
    queries.sort();
    EXPECT_EQ(queries, (QStringList{"userRole=ATTENDEE&pageNumber=1&pageSize=20&paginationNeeded=true",
                                    "userRole=PUBLISHER&pageNumber=1&pageSize=20&paginationNeeded=true"}));

    // The published tab's retry asks again.
    server.on("GET", "/personal/questionnaires", envelope(pageOf({}, 1, 20, 0, 0)));
    // The end of the list is awaited along with the empty error, as a cleared error need not mean
    // that the reply has come.
    mine.published()->retry();
    ASSERT_TRUE(
        waitUntil([&] { return mine.published()->errorText().isEmpty() && mine.published()->atEnd(); }, 5s));
    tap("publishedTab");
    EXPECT_TRUE(isShown("emptyText"));
}

TEST_F(QuestionnaireListsTest, MyQuestionnairesShowTheFirst20OfEachTab)
{
    const QDateTime deadline(QDate(2030, 6, 30), QTime(16, 0), Qt::UTC);
    server.on("GET", "/personal/questionnaires", [&](const RecordedRequest& r) {
        // Page 1 starts at 1 * 20 - 19 = 1 with 20 records and page 2 at 2 * 20 - 19 = 21 with 5,
        // which makes up the total of 25.
        const int number = r.queryValue("pageNumber").value_or("1").toInt();
        return envelope(pageOf(records(number * 20 - 19, number == 1 ? 20 : 5, deadline), number, 20, 25, 2));
    });
    open(Routes::myQuestionnaires());
    auto& mine = *ServiceRegistry::instance().find<MyQuestionnairesController>();
    ASSERT_TRUE(waitUntil(
        [&] { return mine.attended()->rowCount() == 20 && mine.published()->rowCount() == 20; }, 5s));
    // What reaching a list's end asks for.
    mine.attended()->fetchMore();
    mine.published()->fetchMore();
    // Leaves time for a request to arrive, since a check straight away would pass even if one had
    // just been sent.
    spin(300ms);
    EXPECT_EQ(mine.attended()->rowCount(), 20);
    EXPECT_EQ(mine.published()->rowCount(), 20);
    // One request for each tab, both from opening the page; the two calls above have added none.
    EXPECT_EQ(server.requestsTo("GET", "/personal/questionnaires").size(), 2);
}

TEST_F(QuestionnaireListsTest, PercentagesHaveOneDecimalAndAHalfGoesUp)
{
    struct Case
    {
        qint64 count;
        qint64 attendees;
        const char* text;
    };
    // 1 of 16 is 6.25 and becomes 6.3, where rounding halves to even would give 6.2. 1 of 2000 is
    // exactly 0.05 and goes up to 0.1, while 1 of 2001 lies just below and drops to 0.0. Without
    // attendees the result is 0.0, whatever the count, so nothing is divided by zero.
    const QList<Case> cases{{3, 8, "37.5"},  {1, 16, "6.3"}, {1, 3, "33.3"},   {2, 3, "66.7"},
                            {5, 5, "100.0"}, {0, 7, "0.0"},  {0, 0, "0.0"},    {3, 0, "0.0"},
                            {1, 40, "2.5"},  {1, 80, "1.3"}, {1, 2000, "0.1"}, {1, 2001, "0.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(percentText(c.count, c.attendees), c.text) << c.count << " of " << c.attendees;
}

TEST_F(QuestionnaireListsTest, TheStatisticsShowCountsPercentagesAndBars)
{
    const auto option = [](qint64 id, const QString& content, qint64 total) {
        return QJsonObject{{"id", id}, {"content", content}, {"total", total}};
    };
    // The votes per option stay fixed and the attendee count alone varies, so the two cases differ
    // in the divisor.
    const auto statistics = [&](qint64 attendees) {
        return QJsonObject{
            {"contentId", 10},
            {"title", "满意度"},
            {"content", "请填写"},
            {"finished", false},
            {"pubIdType", "USER"},
            {"publiclyAccessible", true},
            {"totalAttendee", attendees},
            {"itemStatistics",
             QJsonArray{
                 QJsonObject{{"id", 1},
                             {"content", "多久来一次？"},
                             {"optionStatistics", QJsonArray{option(11, "每周", 3), option(12, "每月", 8)}}},
                 QJsonObject{{"id", 2},
                             {"content", "想要哪些活动？"},
                             {"optionStatistics", QJsonArray{option(21, "讲座", 1)}}}}}};
    };
    struct Case
    {
        const char* name;
        Reply reply;
        QStringList figures; ///< "content figures ratio" per option
    };
    // With eight attendees 3 votes give 3 / 8 = 0.375 for the bar and 37.5% for the text. With
    // none the votes are still printed, but percentage and bar are both 0.
    const QList<Case> cases{
        {"eight answers",
         envelope(statistics(8)),
         {"每周 3票 (37.5%) 0.375", "每月 8票 (100.0%) 1", "讲座 1票 (12.5%) 0.125"}},
        {"nobody yet",
         envelope(statistics(0)),
         {"每周 3票 (0.0%) 0", "每月 8票 (0.0%) 0", "讲座 1票 (0.0%) 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/questionnaires/5/statistics", c.reply);
        open(Routes::questionnaireStatistics(), QVariant::fromValue(qint64(5)));
        ASSERT_TRUE(waitWhileShown("loadingSpinner"));
        EXPECT_EQ(textOf("statisticsTitle"), QString::fromUtf8("满意度"));
        EXPECT_EQ(part("itemStatistics_1", "itemTitle")->property("text").toString(),
                  QString::fromUtf8("1. 多久来一次？"));
        QStringList figures;
        // Walks the three options as pairs of question and option position, both starting at 1,
        // which are not the ids 11, 12 and 21 in the reply.
        for (const auto& [block, option] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}}) {
            QQuickItem* row =
                part("itemStatistics_" + QString::number(block), "option_" + QString::number(option));
            // The bar's value is a share from 0 to 1, and a full bar prints as "1" because the
            // number is formatted without trailing zeros.
            figures << findItem(row, "optionContent")->property("text").toString() + " " +
                           findItem(row, "optionFigures")->property("text").toString() + " " +
                           QString::number(findItem(row, "optionBar")->property("value").toDouble());
        }
        EXPECT_EQ(figures, c.figures);
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }

    // Replaces the last reply with a refusal, so the reopened page has to load afresh and fail.
    server.on("GET", "/questionnaires/5/statistics", businessError(403, "无权查看"));
    open(Routes::questionnaireStatistics(), QVariant::fromValue(qint64(5)));
    ASSERT_TRUE(waitWhileShown("loadingSpinner"));
    // The spinner gives way to a failure text on the page, and the snackbar ends with the server's
    // own reason.
    EXPECT_TRUE(isShown("failedText"));
    EXPECT_EQ(snackbars(),
              (Snackbars{{"错误", "无法加载问卷统计: Exception: 获取问卷统计数据失败: 无权查看"}}));
}

} // namespace
