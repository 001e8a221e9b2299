// Composing a questionnaire against the loopback server: the checks and
// their order, the deadline at the end of the picked day on the test clock,
// and the body that goes out.
#include "questionnaire_fixture.h"

#include "features/questionnaire/questionnaire_creation_controller.h"
#include "platform/i18n/translations.h"
#include "route_names.h"

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Drives the creation form through its widgets and its controller, then reads back field errors,
// snackbars and the JSON the server received. Texts are set on the fields and buttons are tapped,
// while deadlines mostly go straight to the controller as ISO dates. Cards and options are
// addressed by their current position, starting at 1, so a removal changes which question a name
// refers to. The form has to be open before the helpers can find its controller or its cards.
class QuestionnaireCreationTest : public QuestionnairePagesTest
{
protected:
    // The reply is held back for 200 ms so that a test can look at the form while the request is
    // still running.
    void openForm()
    {
        server.on("POST", "/questionnaires", envelope().after(200ms));
        open(Routes::questionnaireCreate());
    }
    QuestionnaireCreationController& controller() const
    {
        return *ServiceRegistry::instance().find<QuestionnaireCreationController>();
    }
    QString card(int n) const { return "questionCard_" + QString::number(n); }
    // Sets the property directly instead of sending key presses. A failed assertion here ends the
    // helper, not the calling test.
    void typeIn(QQuickItem* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        field->setProperty("text", text);
    }
    // A missing field gives "?", so it can't be mistaken for a field without an error.
    QString errorOf(QQuickItem* field) const { return field ? field->property("errorText").toString() : "?"; }
    QDate today() const { return clock->now().toLocalTime().date(); }
    // The time is local, as the picked day is: 2030-06-30 becomes 23:59:59.999 of that day in the
    // machine's zone.
    static qint64 endOf(const QDate& day)
    {
        return QDateTime(day, QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
    }
};

// Each round repairs just what the last one complained about, so the next check in line becomes
// visible. The deadline and question checks speak through snackbars, the field checks through
// texts beside the fields.
TEST_F(QuestionnaireCreationTest, TheFormIsCheckedFieldsFirstThenTheDeadlineThenTheQuestions)
{
    openForm();
    tap("add_SINGLE_CHOICE");
    tap("publishButton");
    // Only the field errors: the blank texts, and the choice question without options.
    EXPECT_EQ(errorOf(item("titleField")), tr_("questionnaire_title_hint"));
    EXPECT_EQ(textOf("descriptionError"), tr_("questionnaire_description_hint"));
    EXPECT_EQ(errorOf(part(card(1), "questionField")), tr_("topic_content_empty_error"));
    EXPECT_EQ(part(card(1), "optionsError")->property("text").toString(),
              QString::fromUtf8("请至少添加一个选项"));
    // No deadline has been picked yet either, so silence here shows that field errors stop the
    // check before it gets that far.
    EXPECT_TRUE(snackbars().isEmpty());

    type("titleField", " ");
    type("descriptionField", "说明");
    typeIn(part(card(1), "questionField"), "够亮吗");
    // Adding a blank option moves the complaint from the card to the option: the list is no longer
    // empty, but its text is.
    tapOn(part(card(1), "addOptionButton"));
    tap("publishButton");
    EXPECT_EQ(errorOf(item("titleField")), "") << "spaces pass";
    EXPECT_EQ(part(card(1), "optionsError")->property("text").toString(), "");
    EXPECT_EQ(errorOf(part(card(1), "optionField_1")), tr_("option_content_empty_error"));
    EXPECT_TRUE(snackbars().isEmpty());

    typeIn(part(card(1), "optionField_1"), "够");
    tap("publishButton");
    EXPECT_EQ(snackbars(), (Snackbars{{"提示", "请选择截止日期"}}));

    controller().pickDeadline(today().toString(Qt::ISODate));
    // With a deadline set, removing the sole question leaves the question check as the one that
    // can still fail. The history is cleared because it would otherwise still hold the deadline
    // message.
    tapOn(part(card(1), "removeQuestionButton"));
    Feedback::instance().clearHistory();
    tap("publishButton");
    EXPECT_EQ(snackbars(), (Snackbars{{"提示", "请至少添加一个问题"}}));
    // Covers all four presses of the button above: a form that fails a check sends nothing.
    EXPECT_TRUE(server.requestsTo("POST", "/questionnaires").isEmpty());
}

TEST_F(QuestionnaireCreationTest, TheDeadlineIsTheLastMomentOfAPickedDayFromTodayTo2101)
{
    openForm();
    // The test clock runs two days ahead of the machine: its today counts.
    clock->advance(std::chrono::hours(48));
    // After the 48 hour jump this date lies in the form's past, so picking it must be refused
    // although the machine calls it today.
    const QDate machineToday = QDate::currentDate();
    struct Case
    {
        QString picked;
        QString shown; ///< the deadline row afterwards
    };
    const QString first = today().toString(Qt::ISODate);
    // The rows build on each other, so their order matters: a refused pick leaves the row as the
    // previous case left it. 2101-01-02 is one day too late and keeps the first date, 2101-01-01
    // is the last day taken, and the unreadable text then leaves that one standing.
    const QList<Case> cases{
        {machineToday.toString(Qt::ISODate), tr_("please_select")},
        {first, first},
        {"2101-01-02", first},
        {"2101-01-01", "2101-01-01"},
        {"2101-01-01", "2101-01-01"},
        {"not a date", "2101-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked.toStdString());
        controller().pickDeadline(c.picked);
        settle();
        EXPECT_EQ(textOf("deadlineText"), c.shown);
    }

    // Through the picker: it opens on the picked day's month and takes today.
    tap("deadlineRow");
    QQuickItem* title = findItem(app->window()->contentItem(), "monthTitle");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(waitUntil([&] { return title->isVisible(); }, 2s));
    // The last accepted pick was 2101-01-01, so the picker opens on the final month. Going on is
    // impossible, and one step back reaches December 2100, where the day tapped below lies.
    EXPECT_EQ(title->property("text").toString(), "2101-01");
    tapOn(findItem(app->window()->contentItem(), "nextMonth"));
    EXPECT_EQ(title->property("text").toString(), "2101-01") << "no later month";
    tapOn(findItem(app->window()->contentItem(), "previousMonth"));
    tapOn(findItem(app->window()->contentItem(), "day_2100-12-24"));
    EXPECT_TRUE(waitUntil([&] { return !title->isVisible(); }, 2s)) << "a pick closes the picker";
    EXPECT_EQ(textOf("deadlineText"), "2100-12-24");
    // Goes back to the clock's today, the earliest day allowed, so that the body sent below
    // carries the tightest deadline.
    controller().pickDeadline(first);
    settle();

    type("titleField", "楼道照明");
    type("descriptionField", "灯够亮吗？");
    tap("add_TEXT");
    typeIn(part(card(1), "questionField"), "建议");
    tap("publishButton");
    // Has to be read right after the tap, while the delayed reply is still on its way.
    EXPECT_FALSE(isEnabled("publishButton"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 5s));
    const QList<QJsonObject> bodies = bodiesTo("POST", "/questionnaires");
    ASSERT_EQ(bodies.size(), 1);
    const qint64 deadline = bodies[0].value("deadline").toInteger();
    EXPECT_EQ(deadline, endOf(today()));
    // The start of the day would already have passed on this clock; the last millisecond has not.
    EXPECT_GT(deadline, clock->now().toMSecsSinceEpoch()) << "a questionnaire for today is still open";
    EXPECT_EQ(snackbars(), (Snackbars{{"成功", "问卷已成功创建"}}));
}

TEST_F(QuestionnaireCreationTest, TheBodyHoldsTheQuestionsAsTheyStandAfterRemovals)
{
    openForm();
    type("titleField", "社区调查");
    type("descriptionField", "请填写");
    controller().pickDeadline("2030-06-30");
    tap("add_SINGLE_CHOICE");
    tap("add_TEXT");
    tap("add_MULTIPLE_CHOICE");
    typeIn(part(card(1), "questionField"), "多久来一次？");
    typeIn(part(card(2), "questionField"), "将被删除");
    typeIn(part(card(3), "questionField"), "想要哪些活动？");
    // Three blank options on the first card, so that removing the middle one leaves a neighbour on
    // either side.
    for (int i = 0; i < 3; ++i)
        tapOn(part(card(1), "addOptionButton"));
    typeIn(part(card(1), "optionField_1"), "每周");
    typeIn(part(card(1), "optionField_2"), "每月");
    typeIn(part(card(1), "optionField_3"), "很少");
    tapOn(part(card(3), "addOptionButton"));
    typeIn(part(card(3), "optionField_1"), "讲座");
    // The button exists on a text card but is hidden, which is why visibility is asked and not
    // presence.
    EXPECT_FALSE(findItem(item(card(2)), "addOptionButton")->isVisible()) << "a text question has no options";

    // Removing renumbers what follows and keeps the other texts.
    tapOn(findItem(part(card(1), "optionField_2"), "removeOptionButton"));
    tapOn(part(card(2), "removeQuestionButton"));
    // The third card has moved up to position 2 and brought its text along, while its label now
    // counts 2.
    EXPECT_EQ(part(card(2), "questionField")->property("text").toString(),
              QString::fromUtf8("想要哪些活动？"));
    EXPECT_EQ(part(card(2), "questionField")->property("label").toString(),
              trParams(QStringLiteral("topic_number"), {{"number", "2"}}));
    // The third option has taken the second place, so the expected body lists "每周" and "很少"
    // without a gap.
    EXPECT_EQ(part(card(1), "optionField_2")->property("text").toString(), QString::fromUtf8("很少"));

    tap("publishButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::dashboard(); }, 5s));
    const QList<QJsonObject> bodies = bodiesTo("POST", "/questionnaires");
    ASSERT_EQ(bodies.size(), 1);
    const auto options = [](std::initializer_list<const char*> texts) {
        QJsonArray out;
        for (const char* t : texts)
            out.append(QJsonObject{{"content", QString::fromUtf8(t)}});
        return out;
    };
    // The comparison covers the whole object, so an extra or missing key fails too. Public access
    // and targeting are expected although this test never sets them on the form.
    EXPECT_EQ(bodies[0],
              (QJsonObject{{"title", "社区调查"},
                           {"content", "请填写"},
                           {"deadline", endOf(QDate(2030, 6, 30))},
                           {"publiclyAccessible", true},
                           {"targeted", false},
                           {"questionnaireItems",
                            QJsonArray{QJsonObject{{"content", "多久来一次？"},
                                                   {"selectType", "SINGLE_CHOICE"},
                                                   {"questionnaireItemOptions", options({"每周", "很少"})}},
                                       QJsonObject{{"content", "想要哪些活动？"},
                                                   {"selectType", "MULTIPLE_CHOICE"},
                                                   {"questionnaireItemOptions", options({"讲座"})}}}}}));
    // The keys go out in their order.
    const QByteArray raw = server.requestsTo("POST", "/questionnaires")[0].body;
    EXPECT_LT(raw.indexOf("\"title\""), raw.indexOf("\"content\""));
    EXPECT_LT(raw.indexOf("\"targeted\""), raw.indexOf("\"questionnaireItems\""));
}

TEST_F(QuestionnaireCreationTest, ARefusedCreationKeepsTheFormAsItWas)
{
    // Answers with a refusal at once; this test registers its own reply in place of the helper's
    // accepted one.
    server.on("POST", "/questionnaires", businessError(409, "截止时间须晚于现在"));
    open(Routes::questionnaireCreate());
    type("titleField", "调查");
    type("descriptionField", "说明");
    controller().pickDeadline("2030-01-01");
    tap("add_TEXT");
    typeIn(part(card(1), "questionField"), "建议");
    tap("publishButton");
    // The snackbar is the sign that the refusal has arrived, since the route does not change.
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
    settle();
    EXPECT_EQ(snackbars(),
              (Snackbars{{"错误", "创建问卷失败: Exception: 创建问卷失败: 截止时间须晚于现在"}}));
    EXPECT_EQ(Router::instance().currentRoute(), Routes::questionnaireCreate());
    // The button must come back, or the kept texts could not be sent a second time.
    EXPECT_TRUE(isEnabled("publishButton"));
    EXPECT_EQ(part(card(1), "questionField")->property("text").toString(), QString::fromUtf8("建议"));
    EXPECT_EQ(textOf("deadlineText"), "2030-01-01");
}

} // namespace
