// The shared form pieces on the sign-in, registration and reset pages: the
// country-code box on the phone field's line, message lines that keep their
// space, and Enter in a form's last field.
#include "auth_fixture.h"

#include <algorithm>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

class FormPiecesTest : public AppPagesTest
{
protected:
    void open(const QString& route)
    {
        Router::instance().push(route);
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == route; }, 3s));
        settle();
    }
    /// The bottom edge of a control's underline, in window coordinates.
    static qreal underlineBottom(QQuickItem* control)
    {
        auto* background = control->property("background").value<QQuickItem*>();
        // The box draws its line as the background's child; the field's
        // background is the line itself.
        QQuickItem* line =
            background->childItems().isEmpty() ? background : background->childItems().constFirst();
        return line->mapToScene(QPointF(0, line->height())).y();
    }
    qreal sceneY(const QString& name) const { return item(name)->mapToScene(QPointF(0, 0)).y(); }
    /// Presses Enter in a form field, as typing there would.
    void pressEnterIn(const QString& field)
    {
        auto* input = item(field)->property("field").value<QQuickItem*>();
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        settle();
        QTest::keyClick(app->window(), Qt::Key_Return);
        settle();
    }
};

TEST_F(FormPiecesTest, TheCountryCodeUnderlineMeetsThePhoneFieldsOnEveryPage)
{
    for (const QString& route : {u"/login"_s, u"/register"_s, u"/forgot-password"_s}) {
        SCOPED_TRACE(route.toStdString());
        open(route);
        QQuickItem* box = item("countryCodeBox");
        auto* field = item("phoneInput")->property("field").value<QQuickItem*>();
        ASSERT_TRUE(box && field);
        EXPECT_DOUBLE_EQ(underlineBottom(box), underlineBottom(field));
        // The code sits on the number's line.
        EXPECT_DOUBLE_EQ(box->mapToScene(QPointF(0, box->height() / 2)).y(),
                         field->mapToScene(QPointF(0, field->height() / 2)).y());
        Router::instance().back();
        settle();
    }
}

TEST_F(FormPiecesTest, AMessageThatAppearsMovesNothingBelowIt)
{
    struct Case
    {
        QString route;
        const char* below; // what the user may be about to tap
    };
    const Case cases[] = {
        {u"/register"_s, "registerButton"},
        {u"/forgot-password"_s, "resetButton"},
        {u"/login"_s, "cancelDeactivationLink"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        open(c.route);
        if (c.route == u"/login"_s) tap("captchaSegment");
        type("phoneInput", "61234567");
        // The place before the message, once the form has laid out what the
        // steps above changed.
        EXPECT_TRUE(waitForFrame());
        EXPECT_TRUE(waitForFrame()); // and what the first frame's layout started
        const qreal before = sceneY(c.below);
        tap("codeButton");
        ASSERT_TRUE(waitUntil([&] { return !textOf("successLine").isEmpty(); }, 5s));
        settle();
        EXPECT_EQ(sceneY(c.below), before);
        Router::instance().back();
        settle();
    }
}

TEST_F(FormPiecesTest, EnterInTheLastFieldSubmitsTheForm)
{
    open(u"/login"_s);
    type("phoneInput", "98765432");
    type("passwordInput", "secret88");
    pressEnterIn("passwordInput");
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo("POST", "/login").size() == 1; }, 5s));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 5s));

    server.on("PUT", "/personal/user/passwords", envelope());
    open(u"/forgot-password"_s);
    type("phoneInput", "61234567");
    type("captchaInput", "531642");
    type("passwordInput", "newpass88");
    type("confirmPasswordInput", "newpass88");
    // Enter in an earlier field does not send the form.
    pressEnterIn("passwordInput");
    EXPECT_TRUE(server.requestsTo("PUT", "/personal/user/passwords").isEmpty());
    pressEnterIn("confirmPasswordInput");
    EXPECT_TRUE(
        waitUntil([&] { return server.requestsTo("PUT", "/personal/user/passwords").size() == 1; }, 5s));
}

TEST_F(FormPiecesTest, TabVisitsEverySignInControlWithAVisibleMarkAndEnterPressesIt)
{
    open(u"/login"_s);
    QQuickWindow* window = app->window();
    // The name a test knows a stop by: its own, or its form field's.
    const auto stopName = [](QQuickItem* stop) {
        for (QQuickItem* i = stop; i; i = i->parentItem()) {
            if (!i->objectName().isEmpty() && i->objectName() != u"textField"_s) return i->objectName();
        }
        return QString();
    };
    QStringList stops;
    QQuickItem* first = nullptr;
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        settle();
        QQuickItem* stop = window->activeFocusItem();
        ASSERT_NE(stop, nullptr);
        if (stop == first) break;
        if (!first) first = stop;
        const QString name = stopName(stop);
        stops << name;
        const QList<QQuickItem*> marks = stop->findChildren<QQuickItem*>(u"focusMark"_s);
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [](QQuickItem* m) { return m->isVisible(); }))
            << "no visible focus mark on " << name.toStdString();
    }
    for (const char* control : {"backButton", "passwordSegment", "captchaSegment", "countryCodeBox", "phoneInput",
                                "passwordInput", "accountKindButton", "forgotPasswordButton", "loginButton",
                                "cancelDeactivationLink"})
        EXPECT_TRUE(stops.contains(QString::fromLatin1(control))) << control << " is no stop: "
                                                                 << stops.join(u", "_s).toStdString();

    // Enter and Return press a focused control as a tap does.
    item("captchaSegment")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    settle();
    EXPECT_TRUE(isShown("captchaInput"));
    item("passwordSegment")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Enter);
    settle();
    ASSERT_TRUE(isShown("forgotPasswordButton"));
    item("forgotPasswordButton")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/forgot-password"; }, 3s));
}

} // namespace
