// Answering a questionnaire against the loopback server: what is recorded,
// what is sent and when nothing is, and the read-only views.
#include "questionnaire_fixture.h"

#include "features/questionnaire/questionnaire_detail_controller.h"
#include "repositories/fake_session.h"
#include "repositories/questionnaire_repository.h"
#include "route_names.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Opens the detail page on records the loopback server hands out, answers or reads the questions,
// and compares what the server receives and what the page shows. Questions and options are
// addressed on screen by position, starting at 1, while the bodies carry the record's ids, so both
// numberings occur side by side. A reply must be registered before the page opens, because opening
// it starts the load. Most tests go through the real page, but the one on the publishing account
// builds the controller by hand to vary the session.
class QuestionnaireDetailTest : public QuestionnairePagesTest
{
protected:
    // The ids follow the positions: option 2 of question 1 has id 112 and belongs to question 11.
    QJsonArray threeQuestions() const
    {
        return {question(11, "SINGLE_CHOICE", "多久来一次？", {option(111, "每周"), option(112, "每月")}),
                question(12, "MULTIPLE_CHOICE", "想要哪些活动？",
                         {option(121, "讲座"), option(122, "亲子"), option(123, "义工")}),
                question(13, "TEXT", "其他建议")};
    }
    // Waits for the spinner to go, which happens after a failed load as well, so callers still
    // have to check what the page shows.
    void openDetail(qint64 id)
    {
        open(Routes::questionnaireDetail(), QVariant::fromValue(id));
        ASSERT_TRUE(waitWhileShown("loadingSpinner"));
    }
    QuestionnaireDetailController& controller() const
    {
        return *ServiceRegistry::instance().find<QuestionnaireDetailController>();
    }
    // A missing option is reported as a test failure by the lookup and then counts as unchecked,
    // so the caller goes on without touching a null pointer.
    bool checked(int question, int option) const
    {
        QQuickItem* o = part("question_" + QString::number(question), "option_" + QString::number(option));
        return o && o->property("checked").toBool();
    }
    void tapOption(int question, int option)
    {
        tapOn(part("question_" + QString::number(question), "option_" + QString::number(option)));
    }
};

// Questions are answered in the order 3, 1, 2, which differs from their order on the page, so the
// body reveals which order is used.
TEST_F(QuestionnaireDetailTest, AnswersGoOutInTheOrderTheyWereFirstGivenOnceEveryQuestionHasOne)
{
    server.on("GET", "/questionnaires/5",
              envelope(questionnaire(5, "社区调查", now().addDays(3), false, threeQuestions())));
    server.on("POST", "/questionnaires/5/answers", envelope().after(200ms));
    openDetail(5);
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("社区调查"));
    EXPECT_FALSE(isShown("statisticsButton"));
    EXPECT_FALSE(isShown("expiredChip"));
    EXPECT_TRUE(isShown("submitButton"));

    // Nothing answered yet.
    tapUnderSnackbar("submitButton");
    EXPECT_EQ(snackbars(), (Snackbars{{"提示", "请回答所有问题"}}));
    EXPECT_TRUE(server.requestsTo("POST", "/questionnaires/5/answers").isEmpty());

    // The text first, emptied again: still an answer.
    QQuickItem* text = part("question_3", "textAnswer");
    // Text is set first so that emptying the field is a change; the question then counts as
    // answered with an empty text.
    text->setProperty("text", "多办讲座");
    text->setProperty("text", "");
    // A second single choice replaces the first.
    tapOption(1, 1);
    tapOption(1, 2);
    EXPECT_FALSE(checked(1, 1));
    EXPECT_TRUE(checked(1, 2));
    // Two questions answered, one missing: still refused.
    Feedback::instance().clearHistory();
    // The text and the single choice have answers by now, and the multiple choice is the missing
    // one.
    tapUnderSnackbar("submitButton");
    EXPECT_EQ(snackbars(), (Snackbars{{"提示", "请回答所有问题"}}));
    // Ticked, ticked, unticked; ticking what is ticked adds nothing.
    tapOption(2, 3);
    tapOption(2, 1);
    tapOption(2, 3);
    // A tap would untick the option, so a repeated tick has to be reported to the controller
    // directly. It takes ids as strings, and 121 must still appear once in the body.
    controller().onMultiChoiceChanged("12", "121", true);
    EXPECT_TRUE(checked(2, 1));
    EXPECT_FALSE(checked(2, 3));

    Feedback::instance().clearHistory();
    tapUnderSnackbar("submitButton");
    // The reply takes 200 ms, so the request is still open when the button is looked at.
    EXPECT_FALSE(isEnabled("submitButton")) << "no second tap while it is sent";
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 5s));
    const QList<QJsonObject> bodies = bodiesTo("POST", "/questionnaires/5/answers");
    ASSERT_EQ(bodies.size(), 1);
    // Item 13 comes first because its text was answered first. Item 11 holds 112, which replaced
    // 111, and item 12 holds just 121 since 123 was ticked and unticked again. Choices carry a
    // list of option ids, even for a single choice, and a text carries its string.
    EXPECT_EQ(
        bodies[0],
        (QJsonObject{
            {"questionnaireItems",
             QJsonArray{QJsonObject{{"questionnaireItemId", 13}, {"textAnswer", ""}},
                        QJsonObject{{"questionnaireItemId", 11}, {"selectedOptionIds", QJsonArray{112}}},
                        QJsonObject{{"questionnaireItemId", 12}, {"selectedOptionIds", QJsonArray{121}}}}}}));
    EXPECT_EQ(snackbars(), (Snackbars{{"成功", "问卷提交成功"}}));
}

TEST_F(QuestionnaireDetailTest, ARefusedOrImpossibleSubmissionKeepsThePageAndSaysWhy)
{
    struct Case
    {
        const char* name;
        // An absent list and an empty one behave differently: without a list the page refuses to
        // submit, while an empty list has nothing left unanswered and goes out.
        std::optional<QJsonArray> items;
        Reply reply;
        bool sent;
        Snackbars snackbars;
    };
    // The rating question gets no answer in this test and therefore blocks the submission like any
    // unanswered question.
    const QList<Case> cases{
        {"refused",
         QJsonArray{question(13, "TEXT", "建议")},
         businessError(409, "问卷已截止"),
         true,
         {{"错误", "提交失败: Exception: 提交问卷失败: 问卷已截止"}}},
        {"no item list", std::nullopt, envelope(), false, {{"错误", "提交失败: 问卷缺少题目列表"}}},
        {"an empty item list", QJsonArray{}, envelope(), true, {{"成功", "问卷提交成功"}}},
        {"a question of another type",
         QJsonArray{question(14, "RATING", "打分")},
         envelope(),
         false,
         {{"提示", "请回答所有问题"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feedback::instance().clearHistory();
        server.clearRequests();
        server.on("GET", "/questionnaires/6",
                  envelope(questionnaire(6, "调查", now().addDays(1), false, c.items)));
        // Registered for the unsent cases as well, so a request that should not happen would be
        // recorded and counted.
        server.on("POST", "/questionnaires/6/answers", c.reply);
        openDetail(6);
        // Answers the text question alone; the list is checked for presence and content before its
        // first item is read.
        if (c.items && !c.items->isEmpty() && c.items->at(0).toObject().value("selectType") == "TEXT")
            part("question_1", "textAnswer")->setProperty("text", "好");
        tapUnderSnackbar("submitButton");
        ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
        settle();
        EXPECT_EQ(snackbars(), c.snackbars);
        const QList<QJsonObject> bodies = bodiesTo("POST", "/questionnaires/6/answers");
        EXPECT_EQ(bodies.size(), c.sent ? 1 : 0);
        // The list may be dereferenced here because both cases marked as sent have one.
        if (c.sent && c.items->isEmpty()) {
            EXPECT_EQ(bodies.value(0), (QJsonObject{{"questionnaireItems", QJsonArray{}}}));
        }
        // A successful submission returns to the dashboard by itself. The other cases stay on the
        // page and must be left by hand, so the next round starts from the same place.
        if (Router::instance().currentRoute() != Routes::dashboard()) {
            EXPECT_TRUE(isEnabled("submitButton"));
            Router::instance().back();
            ASSERT_TRUE(
                waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
        }
    }
}

TEST_F(QuestionnaireDetailTest, ASubmittedOrExpiredQuestionnaireIsReadOnly)
{
    // Reading an array element as an object gives a copy, so the answers are inserted into copies
    // and the array is rebuilt from them.
    QJsonArray answered = threeQuestions();
    QJsonObject single = answered[0].toObject();
    single.insert("selectedOptionIds", QJsonArray{112});
    QJsonObject multiple = answered[1].toObject();
    multiple.insert("selectedOptionIds", QJsonArray{121, 123});
    QJsonObject text = answered[2].toObject();
    text.insert("textAnswer", "周末开放");
    answered = {single, multiple, text};

    struct Case
    {
        const char* name;
        QJsonObject record;
        bool expiredChip;
        QList<bool> ticks; ///< options 1-2 of question 1, then 1-3 of question 2
        QString text;
    };
    // The submitted record has two days left and so shows no expired chip, while the other ended
    // one second ago. Stored ids 112, 121 and 123 turn into ticks at positions 2, 1 and 3 of their
    // questions.
    const QList<Case> cases{
        {"submitted",
         questionnaire(7, "已答", now().addDays(2), true, answered),
         false,
         {false, true, true, false, true},
         "周末开放"},
        {"expired, never answered",
         questionnaire(7, "过期", now().addSecs(-1), false, threeQuestions()),
         true,
         {false, false, false, false, false},
         "未作答"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/questionnaires/7", envelope(c.record));
        openDetail(7);
        EXPECT_EQ(isShown("expiredChip"), c.expiredChip);
        EXPECT_FALSE(isShown("submitButton"));
        // The editable field must be gone, as the stored answer is shown by a separate item.
        EXPECT_FALSE(isShown("textAnswer"));
        EXPECT_EQ(part("question_3", "storedTextAnswer")->property("text").toString(), c.text);
        EXPECT_EQ((QList<bool>{checked(1, 1), checked(1, 2), checked(2, 1), checked(2, 2), checked(2, 3)}),
                  c.ticks);
        EXPECT_FALSE(part("question_1", "option_1")->isEnabled());
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 3s));
    }
}

TEST_F(QuestionnaireDetailTest, AFailedLoadLeavesTheLoadingTitleAndSaysSo)
{
    server.on("GET", "/questionnaires/8", businessError(404, "问卷不存在"));
    openDetail(8);
    // No title ever arrived, so the page keeps its placeholder, and without questions there is no
    // submit button.
    EXPECT_EQ(textOf("pageTitle"), QString::fromUtf8("加载中..."));
    EXPECT_TRUE(isShown("failedText"));
    EXPECT_FALSE(isShown("submitButton"));
    EXPECT_EQ(snackbars(),
              (Snackbars{{"错误", "无法加载问卷详情: Exception: 获取问卷详情失败: 问卷不存在"}}));
}

TEST_F(QuestionnaireDetailTest, OnlyThePublishingAccountSeesTheStatistics)
{
    // Uses the running app's client, so these controllers ask the same loopback server although no
    // page is opened.
    QuestionnaireRepository repository(*ServiceRegistry::instance().find<ApiClient>());
    struct Case
    {
        const char* name;
        QJsonObject pubId;
        bool tenantSession;
        QString accountId;
        bool publisher;
    };
    // Both the kind of account and the id must match. User id 7 inside an organisation's record
    // does not make that member the publisher, and an organisation with account id 7 is not user
    // 7.
    const QList<Case> cases{
        {"the organisation, as it",
         {{"idType", "TENANT"}, {"tenantId", 12}, {"userId", 7}},
         true,
         "12",
         true},
        {"the organisation's member, personally",
         {{"idType", "TENANT"}, {"tenantId", 12}, {"userId", 7}},
         false,
         "7",
         false},
        {"another organisation", {{"idType", "TENANT"}, {"tenantId", 12}}, true, "13", false},
        {"the user, personally", {{"idType", "USER"}, {"userId", 7}}, false, "7", true},
        {"the user's id, as an organisation", {{"idType", "USER"}, {"userId", 7}}, true, "7", false},
        {"no publisher", {}, false, "7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject record = questionnaire(9, "调查", now().addDays(1), false, QJsonArray{});
        // The fixture's record names user 8 as publisher, so for the last case the key has to be
        // taken out rather than left alone.
        if (c.pubId.isEmpty())
            record.remove("pubId");
        else
            record.insert("pubId", c.pubId);
        server.on("GET", "/questionnaires/9", envelope(record));
        FakeSession fake;
        fake.tenant = c.tenantSession;
        fake.account = SessionAccount{c.accountId, "账户", ""};
        QuestionnaireDetailController detail(repository, fake, *clock, QVariant::fromValue(qint64(9)));
        // Without a page the test starts and ends the controller's life itself. The publisher is
        // known once the record has loaded, hence the wait before the check.
        detail.registryInit();
        ASSERT_TRUE(waitUntil([&] { return !detail.busy(); }, 3s));
        EXPECT_EQ(detail.isPublisher(), c.publisher);
        detail.registryDispose();
    }
}

TEST_F(QuestionnaireDetailTest, ThePublishersButtonOpensTheStatistics)
{
    // Expired and submitted at once, and published by the signed-in user 7, so neither state may
    // hide the button.
    QJsonObject record = questionnaire(10, "调查", now().addDays(-1), true, QJsonArray{});
    record.insert("pubId", QJsonObject{{"idType", "USER"}, {"userId", 7}});
    server.on("GET", "/questionnaires/10", envelope(record));
    openDetail(10);
    ASSERT_TRUE(isShown("statisticsButton")) << "whether submitted or expired";
    tap("statisticsButton");
    EXPECT_TRUE(
        waitUntil([] { return Router::instance().currentRoute() == Routes::questionnaireStatistics(); }, 3s));
}

// Closes the page during a load first and during a submission second. In both halves the reply is
// due after 300 ms and the test waits 500 ms, which leaves it time to arrive after the page has
// gone.
TEST_F(QuestionnaireDetailTest, APageClosedWhileItsRequestsRunWritesNothing)
{
    server.on("GET", "/questionnaires/11",
              envelope(questionnaire(11, "调查", now().addDays(1), false, QJsonArray{})).after(300ms));
    open(Routes::questionnaireDetail(), QVariant::fromValue(qint64(11)));
    Router::instance().back();
    spin(500ms);
    EXPECT_EQ(Router::instance().currentRoute(), Routes::dashboard());
    EXPECT_TRUE(snackbars().isEmpty());

    // Replaces the slow reply so the page can load this time. The empty question list lets the
    // submission go out without an answer.
    server.on("GET", "/questionnaires/11",
              envelope(questionnaire(11, "调查", now().addDays(1), false, QJsonArray{})));
    server.on("POST", "/questionnaires/11/answers", envelope().after(300ms));
    openDetail(11);
    tapUnderSnackbar("submitButton");
    Router::instance().back();
    spin(500ms);
    // A successful submission leaves its page; if that still happened after the page was closed,
    // it would take the dashboard away instead.
    EXPECT_EQ(Router::instance().currentRoute(), Routes::dashboard()) << "the page below stays";
    EXPECT_TRUE(snackbars().isEmpty());
}

} // namespace
