// The activity creation page against the loopback server and object store:
// the form's checks as one table, the main path through the page's own
// pickers with a cover and two sessions, a failed creation and its retry
// that reuses the stored cover.
#include "features/dashboard/dashboard_controller.h"
#include "features/work_activity/activity_creation_controller.h"
#include "platform/async/detached.h"
#include "features/work_activity/activity_management_controller.h"
#include "platform/media/media_picker.h"
#include "platform/time/clock.h"
#include "repositories/activity_repository.h"
#include "repositories/file_repository.h"
#include "route_names.h"
#include "support/list_state.h"
#include "work_activity_fixture.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Drives the form that creates an activity, either by calling its controller or through taps, keys
// and popups, and compares what the server recorded with what the form held. The shared set-up
// lets a creation succeed; a test that needs a failure or a delayed answer replaces the route
// concerned. fillValid gives a form that passes, tests built on it then change what they are
// about, and created() reads back the bodies sent. Requests and snackbars pile up until they are
// cleared, so clearing comes before the submission a test counts. Times can be compared to the
// millisecond because the page takes them from the test's clock.
class ActivityCreationTest : public WorkActivityTest
{
protected:
    void SetUp() override
    {
        WorkActivityTest::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so without this line the
        // set-up would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        // Creation succeeds by default with an empty envelope. A later call of on() for the same
        // route takes its place, which is how one test makes the creation fail first and succeed
        // afterwards.
        server.on("POST", "/content/activities", envelope());
    }
    ActivityCreationController& form() const { return controllerOf<ActivityCreationController>(); }
    // Writes a real PNG of 16 by 9 pixels, since the form uploads the file and the page draws it.
    // Repeated calls write the same path again, so the name stays cover.png, which a test later
    // expects as the resource's originalName.
    QString picture()
    {
        const QString path = dir.filePath("cover.png");
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }
    /// A form that passes every check: title, details, cover, one session.
    void fillValid()
    {
        form().setProperty("title", "太极入门班");
        form().setProperty("content", "每周六早上");
        form().setCover(picture());
        // The page opens with one session already there, so index 0 exists without adding any. The
        // window runs from 10:00 to 12:00 on 1 June 2030, and the table's cases move one end of
        // it: an end of 10:00 equals the start, 09:59 lies before it.
        form().sessions().at(0)->setStartText("2030-06-01T10:00");
        form().sessions().at(0)->setEndText("2030-06-01T12:00");
    }
    // Gives the creations in the order they arrived since the last clearRequests. The size
    // therefore tells how often the form was sent, and an empty list that it was not.
    QList<QJsonObject> created() const { return bodiesTo("POST", "/content/activities"); }
};

TEST_F(ActivityCreationTest, TheFormRefusesWhatCannotBeRightAndSendsTheRest)
{
    using Form = ActivityCreationController;
    // One row of the table: a change to a valid form and what must come of it, either an error on
    // a named property or a body that was sent.
    struct Case
    {
        const char* name;
        // Runs after fillValid, so it only has to spoil or extend a form that would otherwise be
        // sent.
        std::function<void(Form&)> change;
        /// The error shown, as "field:key"; empty when the form is sent.
        QString refusal;
        // Called without a check when refusal is empty. A row that expects the form to be sent
        // must therefore supply it, as calling an empty std::function throws.
        std::function<void(const QJsonObject&)> body = {};
    };
    // Captured by reference in the rows below, so it has to stay in scope until the loop has run
    // the last of them.
    auto session = [](Form& f, int i) { return f.sessions().at(i); };
    // A picked time `offset` minutes from now, and a picked text's moment.
    const auto minute = [this](int offset) {
        // The format drops the seconds, just as a picker offers whole minutes only. With the clock
        // at 10:15:40, minute(-30) gives 09:45 and not 09:45:40, so expected values are computed
        // from this text and not from the clock.
        return clock->now().toLocalTime().addSecs(offset * 60).toString("yyyy-MM-ddTHH:mm");
    };
    const auto millisOf = [](const QString& text) {
        // A text without an offset is read as local time, which matches the toLocalTime in minute.
        // The two must agree, or the expected moments would be off by the machine's offset from
        // UTC.
        return QDateTime::fromString(text, "yyyy-MM-ddTHH:mm").toMSecsSinceEpoch();
    };
    // The rows do not depend on each other or on their order, because the loop opens the page anew
    // for each. Where a session is meant, index 0 is the one fillValid completed.
    const QList<Case> cases{
        {"no title", [](Form& f) { f.setProperty("title", ""); }, "titleError:error_activity_title_empty"},
        {"session end equal to its start",
         [&](Form& f) { session(f, 0)->setEndText("2030-06-01T10:00"); }, "endError:error_end_not_after_start"},
        {"session end before its start",
         [&](Form& f) { session(f, 0)->setEndText("2030-06-01T09:59"); }, "endError:error_end_not_after_start"},
        {"second session's end not picked, its default before the picked start",
         [&](Form& f) {
             // The added session starts with neither time picked. Once a start in 2030 is picked,
             // the end that would stand in by default lies before it, and the user is asked to
             // pick one instead of being told that an end they never chose is wrong.
             f.addActivityItem();
             session(f, 1)->setStartText("2030-06-02T10:00");
         },
         "endError@1:error_time_required"},
        {"session end picked before the default start, now",
         [&](Form& f) {
             // With the start emptied, the current time stands in for it. An end thirty minutes
             // ago was picked by the user, so here the order is what gets reported, not a missing
             // time.
             session(f, 0)->setStartText("");
             session(f, 0)->setEndText(minute(-30));
         },
         "endError:error_end_not_after_start"},
        {"sign-up end not picked, its default before the picked start",
         [](Form& f) { f.setProperty("signUpStart", "2030-05-20T10:00"); }, "signUpEndError:error_time_required"},
        {"session start not picked: it starts now",
         [&](Form& f) { session(f, 0)->setStartText(""); },
         "",
         [&](const QJsonObject& body) {
             const QJsonObject item = body["activityItems"].toArray().at(0).toObject();
             // Compares with the clock after the submission, which works because the clock has not
             // been advanced in between. The milliseconds count too: the default is the full
             // moment, not cut to the minute as a picked time is.
             EXPECT_EQ(item["startTime"].toInteger(), clock->now().toMSecsSinceEpoch());
             EXPECT_EQ(item["endTime"].toInteger(), millisOf("2030-06-01T12:00"));
         }},
        {"session end not picked: an hour from now",
         [&](Form& f) {
             // The start lies half an hour back, so the default end falls after it and the form is
             // accepted. This is the counterpart of the second session above, whose default end
             // fell before its start.
             session(f, 0)->setStartText(minute(-30));
             session(f, 0)->setEndText("");
         },
         "",
         [&](const QJsonObject& body) {
             const QJsonObject item = body["activityItems"].toArray().at(0).toObject();
             EXPECT_EQ(item["startTime"].toInteger(), millisOf(minute(-30)));
             // The hour is counted from now and not from the picked start. With a start of 10:00
             // and the clock at 10:30 the end is 11:30; an hour after the start would give 11:00.
             EXPECT_EQ(item["endTime"].toInteger(), clock->now().addSecs(3600).toMSecsSinceEpoch());
         }},
        {"sign-up window ending before it starts",
         [](Form& f) {
             // Both ends are picked here, a day apart in the wrong order, so the error is about
             // the order and not about a missing time.
             f.setProperty("signUpStart", "2030-05-20T10:00");
             f.setProperty("signUpEnd", "2030-05-19T10:00");
         },
         "signUpEndError:error_end_not_after_start"},
        {"sign-up window checked with sign-up off",
         [](Form& f) {
             // Switching sign-up off does not skip the check of its window. Only the end is
             // picked, and 2020 lies before the start that stands in for the empty one.
             f.setProperty("needSignUp", false);
             f.setProperty("signUpEnd", "2020-01-01T10:00");
         },
         "signUpEndError:error_end_not_after_start"},
        {"negative minimum age", [](Form& f) { f.setProperty("ageLow", "-1"); }, "ageError:error_age_negative"},
        {"negative maximum age", [](Form& f) { f.setProperty("ageHigh", " -3 "); }, "ageError:error_age_negative"},
        {"minimum above maximum",
         [](Form& f) {
             // Both numbers are valid by themselves; only 18 above 12 is refused. Equal ages pass,
             // as a later row shows.
             f.setProperty("ageLow", "18");
             f.setProperty("ageHigh", "12");
         },
         "ageError:error_age_order"},
        {"fee on without an amount", [&](Form& f) { session(f, 0)->setNeedFee(true); }, "feeError:error_fee_required"},
        {"fee on with letters",
         [&](Form& f) {
             // The switch and the amount are separate settings, and the amount is checked while
             // the switch is on. Letters get the same message as an empty amount.
             session(f, 0)->setNeedFee(true);
             session(f, 0)->setFee("abc");
         },
         "feeError:error_fee_required"},
        {"fee of zero",
         [&](Form& f) {
             session(f, 0)->setNeedFee(true);
             // Zero counts as no amount: a session with a fee needs one above zero, and a free
             // session is expressed by the switch.
             session(f, 0)->setFee("0");
         },
         "feeError:error_fee_required"},
        {"negative fee",
         [&](Form& f) {
             session(f, 0)->setNeedFee(true);
             session(f, 0)->setFee("-5");
         },
         "feeError:error_fee_required"},
        {"a fee typed, then switched off",
         [&](Form& f) {
             session(f, 0)->setNeedFee(true);
             session(f, 0)->setFee("50");
             // The switch goes off last, so the typed 50 may still be in the form when it is sent.
             // It must neither be checked nor reach the body.
             session(f, 0)->setNeedFee(false);
         },
         "",
         [](const QJsonObject& body) {
             const QJsonObject item = body["activityItems"].toArray().at(0).toObject();
             EXPECT_FALSE(item["needFee"].toBool());
             EXPECT_FALSE(item.contains("feeAmount"));
         }},
        {"a fee in yuan",
         [&](Form& f) {
             session(f, 0)->setNeedFee(true);
             // The spaces around the amount must be dropped before it is read as a number. 12.5
             // has an exact binary form, so the comparison of doubles below needs no tolerance.
             session(f, 0)->setFee(" 12.5 ");
             session(f, 0)->setCurrency("CNY");
         },
         "",
         [](const QJsonObject& body) {
             const QJsonObject item = body["activityItems"].toArray().at(0).toObject();
             EXPECT_TRUE(item["needFee"].toBool());
             EXPECT_EQ(item["feeAmount"].toDouble(), 12.5);
             EXPECT_EQ(item["feeCurrencyUnit"].toString(), "CNY");
         }},
        {"equal ages, tags and an audience",
         [](Form& f) {
             f.setProperty("ageLow", " 12 ");
             f.setProperty("ageHigh", "12");
             // The text is cut at the ASCII comma into four pieces, which are trimmed, and the one
             // left empty is dropped. Three tags remain. The full-width comma is no separator
             // here, so standing alone it becomes a tag of its own.
             f.setProperty("tags", " 太极 , ,健康,， ");
             f.setProperty("targeted", true);
             // The audience goes out only with targeted switched on; the test of the defaults
             // below shows the key left out when it is off.
             f.setProperty("targetGroup", "VOLUNTEER");
         },
         "",
         [](const QJsonObject& body) {
             EXPECT_EQ(body["ageLow"].toInteger(), 12);
             EXPECT_EQ(body["ageHigh"].toInteger(), 12);
             EXPECT_EQ(body["tags"].toArray(), (QJsonArray{"太极", "健康", "，"}));
             EXPECT_EQ(body["targetGroups"].toArray(), QJsonArray{"VOLUNTEER"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the page again gives a form without the previous row's changes. Both branches
        // below end back on the dashboard, so the pages do not pile up from row to row.
        open(Routes::workActivityCreation());
        fillValid();
        c.change(form());
        // Forgets what opening and filling the page caused. From here on, requests and snackbars
        // belong to this row's submission, which is why the checks can ask for exact lists.
        server.clearRequests();
        Feedback::instance().clearHistory();
        form().createActivity();
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return created().size() == 1; }, 5s)) << snackbars().join("\n").toStdString();
            c.body(created().at(0));
            // A published form leaves its page by itself. The next row must not open a new page
            // before that has happened, or the late navigation could close the wrong one.
            ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
            continue;
        }
        settle();
        // Splits the expectation into where and what. For endError@1:error_time_required the first
        // part is endError@1 and the second is the key of the text.
        const QStringList parts = c.refusal.split(':');
        QString property = parts[0];
        QObject* holder = &form();
        if (property.contains('@')) {
            // The number after the @ is the session's index, counted from 0. The holder is looked
            // up first, since the next line cuts that number off the property's name.
            holder = form().sessions().at(property.section('@', 1).toInt());
            property = property.section('@', 0, 0);
        } else if (property.startsWith("endError") || property.startsWith("feeError")) {
            // Fee and end errors without a number belong to the first session. signUpEndError does
            // not begin with endError, so it stays with the form, where the sign-up window is
            // kept.
            holder = form().sessions().at(0);
        }
        EXPECT_EQ(holder->property(property.toLatin1()).toString(), tr_(parts[1]));
        EXPECT_EQ(snackbars(), QStringList{"错误|请检查表单中的错误项"});
        // Gives a request that was wrongly started the time to reach the server; without the pause
        // the two checks for silence could pass too early.
        spin(100ms);
        // The credential is what an upload asks for first. No such request means that a refused
        // form does not even begin to store its cover.
        EXPECT_TRUE(server.requestsTo("GET", "/oss/acs/sts").isEmpty());
        EXPECT_TRUE(created().isEmpty());
        Router::instance().back();
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    }
}

TEST_F(ActivityCreationTest, OnlyATitleDetailsAndACoverPublishWithTheDefaults)
{
    // Goes through the page's own fields and button for the text and the publishing, and leaves
    // the rest as the page opened it. What the body holds beyond title, details and cover is
    // therefore a default.
    open(Routes::workActivityCreation());
    type("titleField", "太极入门班");
    item("detailsField")->setProperty("text", "每周六早上");
    form().setCover(picture());
    tap("publishButton");
    ASSERT_TRUE(waitUntil([&] { return created().size() == 1; }, 5s)) << snackbars().join("\n").toStdString();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));

    // The times of the moment of submission, on the page's clock.
    const qint64 now = clock->now().toMSecsSinceEpoch();
    const QJsonObject body = created().at(0);
    EXPECT_EQ(body["title"].toString(), "太极入门班");
    EXPECT_EQ(body["content"].toString(), "每周六早上");
    EXPECT_TRUE(body["needSignUp"].toBool());
    EXPECT_EQ(body["signUpStartTime"].toInteger(), now);
    // 604,800,000 milliseconds are seven days of 86,400,000 each: left alone, sign-up opens at the
    // submission and closes a week later.
    EXPECT_EQ(body["signUpEndTime"].toInteger(), now + 604'800'000);
    EXPECT_TRUE(body["needCheckIn"].toBool());
    EXPECT_TRUE(body["needWriteOff"].toBool());
    EXPECT_EQ(body["tags"].toArray(), QJsonArray{});
    EXPECT_TRUE(body["publiclyAccessible"].toBool());
    EXPECT_FALSE(body["targeted"].toBool());
    // Without an audience the key is left out, not sent as an empty list.
    EXPECT_FALSE(body.contains("targetGroups"));
    const QJsonArray items = body["activityItems"].toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject item = items[0].toObject();
    EXPECT_EQ(item["startTime"].toInteger(), now);
    EXPECT_EQ(item["endTime"].toInteger(), now + 3'600'000);
    EXPECT_EQ(item["locationDetail"].toString(), "");
    // isNull is true only for a key that is present with the value null, since a missing key reads
    // as undefined. An empty limit is thus sent as null, while the unused feeAmount below is left
    // out.
    EXPECT_TRUE(item["participantLimit"].isNull());
    EXPECT_FALSE(item["needFee"].toBool());
    EXPECT_FALSE(item.contains("feeAmount"));
    EXPECT_EQ(item["feeCurrencyUnit"].toString(), "HKD");
    EXPECT_EQ(snackbars().last(), "成功|活动已成功创建！");
}

TEST_F(ActivityCreationTest, TheCoverStaysInsideItsRoundedBox)
{
    // The offscreen platform draws with the software renderer, which runs
    // no mask: the picture stands back from the box's edges instead, far
    // enough that its square corners lie inside the rounding (the ring
    // around the box follows the rounding). With shaders the mask rounds
    // it (tests/platform/rendering).
    open(Routes::workActivityCreation());
    form().setCover(picture());
    QQuickItem* box = item("coverBox");
    QQuickItem* cover = item("coverPreview");
    ASSERT_TRUE(box && cover);
    // The picture is loaded after the path is set, so its item may take a moment to show. The
    // frame awaited next lets the layout settle before anything is measured.
    ASSERT_TRUE(waitUntil([&] { return cover->isVisible(); }, 2s));
    ASSERT_TRUE(waitForFrame());
    const QRectF outer = box->mapRectToScene(box->boundingRect());
    const QRectF picture = cover->mapRectToScene(cover->boundingRect());
    const qreal radius = box->property("radius").toReal();
    // These two conditions give the corner check its meaning: without a radius there is no
    // rounding to stay inside, and a picture shrunk to almost nothing would fit any box.
    ASSERT_GT(radius, 0);
    ASSERT_GT(picture.width(), outer.width() / 2);
    EXPECT_TRUE(outer.contains(picture));
    // Each corner of the picture within the quarter circle of the box's corner.
    const QPointF centres[] = {outer.topLeft() + QPointF(radius, radius), outer.topRight() + QPointF(-radius, radius),
                               outer.bottomLeft() + QPointF(radius, -radius),
                               outer.bottomRight() + QPointF(-radius, -radius)};
    // Listed in the same order as the centres, because the loop pairs them by index.
    const QPointF corners[] = {picture.topLeft(), picture.topRight(), picture.bottomLeft(), picture.bottomRight()};
    for (int i = 0; i < 4; ++i) {
        const QPointF d = corners[i] - centres[i];
        // A corner fits if it is no farther from the centre than the radius. With a radius of 12,
        // a picture set in by 4 has its corner 8 and 8 away, a distance of 11.3, and fits; set in
        // by 3 the distance is 12.7 and it sticks out. The 0.01 absorbs rounding.
        EXPECT_LE(std::hypot(d.x(), d.y()), radius + 0.01) << "corner " << i;
    }
}

TEST_F(ActivityCreationTest, OnAWideWindowTheFieldsTakeThePagesColumnAndTheFooterSpansTheWindow)
{
    // Resized before the page opens, so that the page is laid out for the wide window from the
    // start.
    app->window()->resize(1920, 1080);
    open(Routes::workActivityCreation());
    ASSERT_TRUE(waitForFrame());
    // The column runs from 600 to 1320 in a window 1920 wide. The limits below allow half a pixel
    // for rounding.
    const qreal side = (1920 - 720) / 2.0; // the theme's content column
    const auto box = [](QQuickItem* i) { return i->mapRectToScene(i->boundingRect()); };
    // The fields fill the column, less the page's margins as on a phone.
    for (const char* name : {"titleField", "coverTapArea", "sessionCard_1", "tagsField"}) {
        SCOPED_TRACE(name);
        // Object names count the sessions from 1, the controller's list from 0: sessionCard_1 is
        // sessions().at(0).
        QQuickItem* field = item(name);
        ASSERT_NE(field, nullptr);
        EXPECT_GE(box(field).left(), side - 0.5);
        EXPECT_LE(box(field).right(), 1920 - side + 0.5);
        // The least width is 720 less a margin of 24 on both sides, 672. Together with the two
        // limits above it rules out a field that is inside the column but too narrow.
        EXPECT_GE(box(field).width(), 720 - 2 * 24 - 0.5);
    }
    // The footer's panel spans the window as the header's bar does; its
    // button stands in the column.
    auto* header = page()->property("header").value<QQuickItem*>();
    auto* footer = page()->property("footer").value<QQuickItem*>();
    ASSERT_TRUE(header && footer);
    for (QQuickItem* bar : {header, footer}) {
        auto* background = bar->property("background").value<QQuickItem*>();
        ASSERT_NE(background, nullptr);
        // Measured on the background and not on the bar's content, as it is the painted panel that
        // has to reach both edges of the window.
        EXPECT_EQ(box(background).left(), 0);
        EXPECT_EQ(box(background).width(), 1920);
    }
    QQuickItem* publish = item("publishButton");
    ASSERT_NE(publish, nullptr);
    EXPECT_TRUE(box(footer).contains(box(publish)));
    EXPECT_GE(box(publish).left(), side - 0.5);
    EXPECT_LE(box(publish).right(), 1920 - side + 0.5);
    EXPECT_GE(box(publish).width(), 720 - 2 * 24);
}

TEST_F(ActivityCreationTest, AnActivityWithACoverAndTwoSessionsIsPublishedThroughThePagesPickers)
{
    // The list is empty at first, so the single activity it holds at the end can only have come
    // from a second fetch.
    server.on("GET", "/content/activities", envelope(QJsonArray{}));
    open(Routes::workActivityManagement());
    ASSERT_TRUE(waitUntil([&] { return !listBusy(controllerOf<ActivityManagementController>().activities()); }, 3s));
    click(item("createActivityButton"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::workActivityCreation(); }, 3s));
    settle();

    type("titleField", "海滨清洁日");
    item("detailsField")->setProperty("text", "带手套");
    // The cover through the picker.
    const QString cover = picture();
    click(item("coverTapArea"));
    // A tap on the cover leaves an open request with the media picker. The test answers it by its
    // id in place of a user choosing a file.
    ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s));
    MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id, {QUrl::fromLocalFile(cover)});
    ASSERT_TRUE(waitUntil([&] { return form().coverPath() == cover; }, 2s));

    // A time through the kit's date and time pickers: the first day offered, 09:30.
    const QString day = form().firstDay();
    // Walks one field through both popups, first the day and then the time. The ASSERTs in here
    // only leave the lambda, so a failed pick shows up again in the checks on the form's texts
    // after the calls.
    auto pick = [&](QQuickItem* field, int hour, int minute) {
        ASSERT_NE(field, nullptr);
        scrollIntoView(field);
        QMetaObject::invokeMethod(field, "openPicker");
        ASSERT_TRUE(waitUntil([&] { return shownItem("monthGrid") != nullptr; }, 2s));
        spin(400ms); // the popup's opening transition
        click(shownItem("day_" + day));
        ASSERT_TRUE(waitUntil([&] { return shownItem("hourWheel") != nullptr; }, 2s));
        spin(400ms);
        // The wheels start at 0 and move in steps of one, so the index is the hour or the minute
        // itself: 9 and 30 give 09:30.
        shownItem("hourWheel")->setProperty("currentIndex", hour);
        shownItem("minuteWheel")->setProperty("currentIndex", minute);
        click(shownItem("timeOk"));
        // The next pick looks for a popup by name, so this one has to be gone first; otherwise its
        // leftover could be found instead.
        waitForPopupsToClose();
        spin(300ms);
    };
    click(item("addSessionButton"));
    ASSERT_EQ(form().sessions().size(), 2);
    // The first through a tap on the field and on its icon, the others through its own opener.
    for (const char* area : {"dateTimeTapArea", "dateTimeIcon"}) {
        // The search starts inside the first card because the cards use the same names for their
        // fields. Escape closes the popup without a choice, once for either place that opens it.
        click(findItem(findItem(item("sessionCard_1"), "sessionStart"), area));
        ASSERT_TRUE(waitUntil([&] { return shownItem("monthGrid") != nullptr; }, 2s)) << area;
        QTest::keyClick(app->window(), Qt::Key_Escape);
        waitForPopupsToClose();
    }
    EXPECT_EQ(form().sessions().at(0)->startText(), "") << "dismissed: the field stays as it was";
    pick(findItem(item("sessionCard_1"), "sessionStart"), 9, 30);
    pick(findItem(item("sessionCard_1"), "sessionEnd"), 11, 0);
    pick(findItem(item("sessionCard_2"), "sessionStart"), 14, 0);
    pick(findItem(item("sessionCard_2"), "sessionEnd"), 16, 45);
    EXPECT_EQ(form().sessions().at(0)->startText(), day + "T09:30");
    EXPECT_EQ(form().sessions().at(1)->endText(), day + "T16:45");
    EXPECT_EQ(findItem(findItem(item("sessionCard_1"), "sessionStart"), "textField")->property("text").toString(),
              day + "T09:30");


    // The first publication fails at the server; the retry stores no second cover.
    server.on("POST", "/content/activities", businessError("500", "服务繁忙"));
    tap("publishButton");
    ASSERT_TRUE(waitUntil([&] { return !created().isEmpty(); }, 5s));
    // The request is recorded before its answer has been handled. The form stops being busy only
    // afterwards, and only then can the message and the retry be checked.
    ASSERT_TRUE(waitUntil([&] { return !form().busy(); }, 3s));
    EXPECT_EQ(snackbars().last(), "创建失败|Exception: 创建活动失败: 服务繁忙");
    // The cover had been stored before the creation failed. This count is what the retry is
    // measured against.
    EXPECT_EQ(store.attempts().size(), 1);

    server.on("POST", "/content/activities", envelope());
    server.on("GET", "/content/activities", envelope(QJsonArray{QJsonObject{{"id", 9}, {"title", "海滨清洁日"}}}));
    // Clears the failed attempt, so that the first body in created() is the one of the retry.
    server.clearRequests();
    // The failure's snackbar lies over the button.
    Feedback::instance().hideSnackbar();
    spin(400ms);
    // The form still holds what was entered before the failure; the retry fills in nothing again.
    tap("publishButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::workActivityManagement(); }, 5s))
        << snackbars().join("\n").toStdString();
    EXPECT_EQ(store.attempts().size(), 1) << "the stored cover is used again";
    const QJsonObject body = created().at(0);
    EXPECT_EQ(body["title"].toString(), "海滨清洁日");
    const QJsonArray items = body["activityItems"].toArray();
    ASSERT_EQ(items.size(), 2);
    const auto millis = [&](const QString& t) {
        return QDateTime::fromString(day + t, "yyyy-MM-ddTHH:mm").toMSecsSinceEpoch();
    };
    // The first session's start and the second one's end are compared, so swapped or mixed-up
    // sessions would be noticed.
    EXPECT_EQ(items[0].toObject()["startTime"].toInteger(), millis("T09:30"));
    EXPECT_EQ(items[1].toObject()["endTime"].toInteger(), millis("T16:45"));
    const QJsonObject resource = body["resources"].toArray().at(0).toObject();
    EXPECT_TRUE(resource["isCoverImage"].toBool());
    EXPECT_EQ(resource["originalName"].toString(), "cover.png");
    EXPECT_FALSE(resource.contains("uuid"));
    EXPECT_EQ(snackbars().last(), "成功|活动已成功创建！");

    // The list that opened the page fetched again.
    ASSERT_TRUE(waitUntil([&] { return controllerOf<ActivityManagementController>().activityList().size() == 1; }, 3s));
}

TEST_F(ActivityCreationTest, ThePagesPickersStartAtTheTimeTheyOpen)
{
    open(Routes::workActivityCreation());
    QQuickItem* field = findItem(item("sessionCard_1"), "sessionStart");
    ASSERT_NE(field, nullptr);
    // The page stays open a while before a picker is used.
    clock->advance(3min);
    // Lets the fields take up the new time. A value fixed when the page opened would now be three
    // minutes behind, which the comparison in whole minutes can tell.
    settle();
    const QString now = clock->now().toLocalTime().toString("HH:mm");
    EXPECT_EQ(field->property("initialTime").toString(), now);
    EXPECT_EQ(item("signUpEndField")->property("initialTime").toString(), now);
}

TEST_F(ActivityCreationTest, ThePickersRangeMovesAtMidnight)
{
    // Opened two minutes before midnight, local time.
    const QDate day(2030, 6, 1);
    // Hides the fixture's clock, so that this test alone decides the time. It is declared before
    // the controller and therefore outlives it.
    ManualClock clock(QDateTime(day, QTime(23, 58, 30)));
    ActivityRepository* activities = ServiceRegistry::instance().tryFind<ActivityRepository>();
    FileRepository* files = ServiceRegistry::instance().tryFind<FileRepository>();
    ASSERT_TRUE(activities && files);
    // Built without a page: only the range and its signal matter here, and no other listener or
    // animation can get in between.
    ActivityCreationController form(*activities, *files, clock);
    QSignalSpy changes(&form, &ActivityCreationController::pickerRangeChanged);
    EXPECT_EQ(form.firstDay(), "2030-06-01");
    EXPECT_EQ(form.timeNow(), "23:58");

    // Thirty seconds lead from 23:58:30 to 23:59:00, the first turn of a minute and so the first
    // signal.
    clock.advance(30s);
    EXPECT_EQ(changes.size(), 1) << "told at the turn of the minute";
    clock.advance(2min);
    // Two more minutes pass 00:00 and 00:01. Both turns are told although the clock moved in one
    // step, which makes three signals together.
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(form.firstDay(), "2030-06-02");
    // The last day moves along with the first and stays 365 days after it, here 2 June 2031.
    EXPECT_EQ(form.lastDay(), QDate(2030, 6, 2).addDays(365).toString(Qt::ISODate));
    EXPECT_EQ(form.timeNow(), "00:01");
}

TEST_F(ActivityCreationTest, ThePublishingSheetsActivityEntryOpensTheCreationPage)
{
    const QVariantList entries =
        DashboardController::publishEntriesFor(true, PublishEntry::Sheet::Dashboard);
    // The sheet is answered with the position of the chosen entry, so the key is turned into an
    // index. If no entry has it, -1 remains and the check below stops the test.
    int index = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].toMap()["key"] == "publish_activity") index = i;
    }
    ASSERT_GE(index, 0);
    // The sheet's task waits for an answer that this test has yet to give; awaiting it here would
    // block for good. It runs detached while the test waits for its request to open.
    runDetached(DashboardController::showPublishSheet(entries), "sheet");
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 3s));
    Feedback::instance().answer(Feedback::instance().openRequests().front().id, index);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == Routes::workActivityCreation(); }, 3s));
    settle();
    EXPECT_EQ(page()->objectName(), "activityCreationScreen");
}

TEST_F(ActivityCreationTest, WithoutACoverNothingIsSent)
{
    open(Routes::workActivityCreation());
    fillValid();
    // Takes the cover away from a form that is otherwise valid, so nothing else can be the reason
    // for the refusal. A missing cover has a message of its own, not the general one about faulty
    // fields.
    form().setCover("");
    form().createActivity();
    settle();
    EXPECT_EQ(snackbars(), QStringList{"错误|请上传活动封面"});
    EXPECT_TRUE(created().isEmpty());
}

TEST_F(ActivityCreationTest, WhileItIsSentNeitherKeysNorEditsReachWhatIsSent)
{
    // The cover's upload waits for its credential until the keys and edits are done.
    const auto gate = std::make_shared<ReplyGate>();
    // Holds back the first answer the submission needs. The form stays busy until the gate opens,
    // which gives the keys and edits below a fixed place in time.
    server.on("GET", "/oss/acs/sts", envelope(upload::credentialJson("/covers")).heldBy(gate));
    open(Routes::workActivityCreation());
    fillValid();
    QQuickItem* fee = item("feeSwitch");
    ASSERT_NE(fee, nullptr);
    scrollIntoView(fee);
    // The focus stands on a switch that Space would toggle, so a key that got through to the page
    // would leave a visible trace.
    fee->forceActiveFocus(Qt::TabFocusReason);

    form().createActivity();
    // True as soon as the call returns: the form is locked before it waits for anything, leaving
    // no gap for a second submission.
    ASSERT_TRUE(form().busy());
    // Behind the busy dialog no key switches, types or goes back.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Backtab,
                        Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Escape})
        QTest::keyClick(app->window(), key);
    EXPECT_FALSE(fee->property("checked").toBool());
    EXPECT_EQ(app->window()->activeFocusItem(), fee);
    // What the form says now is not what was checked and is being sent.
    form().setProperty("title", "改过的");
    // An end of 09:00 lies before the 10:00 start and would be refused if the form were checked
    // again, so the success below shows that the values were taken before the wait.
    form().sessions().at(0)->setEndText("2030-06-01T09:00");
    // Return on the button that adds a session would have made it two.
    EXPECT_EQ(form().sessions().size(), 1);
    gate->open();

    ASSERT_TRUE(waitUntil([&] { return snackbars().contains("成功|活动已成功创建！"); }, 5s)) << snackbars().join(", ").toStdString();
    ASSERT_EQ(created().size(), 1);
    const QJsonObject body = created().constFirst();
    EXPECT_EQ(body["title"].toString(), "太极入门班");
    const QJsonObject session = body["activityItems"].toArray().at(0).toObject();
    EXPECT_EQ(session["endTime"].toInteger(),
              QDateTime::fromString("2030-06-01T12:00", "yyyy-MM-ddTHH:mm").toMSecsSinceEpoch());
    EXPECT_FALSE(session["needFee"].toBool());
}

} // namespace
