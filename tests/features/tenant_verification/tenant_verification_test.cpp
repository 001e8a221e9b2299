// Organisation verification against the loopback server and object store,
// acting for organisation 34: the checks before sending, the pictures'
// order, a refusal, a submission that ends after its page was left, the
// whole way from the profile and back, the previews of the picked pictures,
// the description's scrolling and its focus on opening, and the guard for a personal account.
#include "features/dashboard/dashboard_controller.h"
#include "features/tenant_verification/tenant_verification_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "platform/media/media_picker.h"
#include "route_names.h"

#include <QImage>
#include <QQuickItem>
#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives the form through its controller or its fields and then looks at both ends of a
// submission: the uploads the object store saw and the bodies posted to the server. A submission
// fetches upload credentials, stores the pictures and posts the description with the resulting
// resources, so "nothing sent" means that both ends are empty. Snackbars are compared as
// "title|message".
class TenantVerificationTest : public WorkActivityTest
{
protected:
    TenantVerificationController& form() const { return controllerOf<TenantVerificationController>(); }
    // Writes a real, decodable image, which the preview test depends on, in the format its suffix
    // names. The same name gives the same path, so a second call overwrites the first file.
    QString picture(const QString& name)
    {
        const QString path = dir.filePath(name);
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }
    QList<QJsonObject> submitted() const { return bodiesTo("POST", "/tenant/verifications"); }
};

TEST_F(TenantVerificationTest, PicturesAreCheckedBeforeTheDescriptionAndNothingIsSentUntilBothAreThere)
{
    open(Routes::tenantVerification());
    // Blanks only, so both parts are missing at the first press. The message about pictures shows
    // which check comes first; the second press shows that blanks count as no description.
    form().setDescription(u"   "_s);
    tap("submitButton");
    EXPECT_EQ(snackbars(), QStringList{u"错误|请至少上传一张资质证明图片"_s});
    form().addImages({picture("a.png")});
    tap("submitButton");
    EXPECT_EQ(snackbars().last(), u"错误|请输入认证描述"_s);
    EXPECT_TRUE(submitted().isEmpty());
    // The checks run before any upload, so a refused press leaves no picture behind in the store.
    EXPECT_TRUE(store.attempts().isEmpty());
}

TEST_F(TenantVerificationTest, TheDescriptionGoesAsTypedWithEachPictureInPickingOrderAndThePageCloses)
{
    server.on("POST", "/tenant/verifications", envelope());
    const QString a = picture("a.png");
    const QString b = picture("b.png");
    const QString c = picture("c.png");
    open(Routes::tenantVerification());
    form().addImages({a, b});
    form().addImages({c, a}); // appended, duplicates included
    form().removeImage(1);    // b goes; the later ones move up
    // The two calls give a, b, c, a; taking out index 1 leaves a, c, a. The duplicate stays
    // because removal goes by position and not by path.
    EXPECT_EQ(form().selectedImages(), (QStringList{a, c, a}));
    settle();
    EXPECT_NE(item("image_2"), nullptr);
    // Typed into the field to cover its link to the controller. The blanks at both ends must
    // survive: they are ignored only when checking for an empty text.
    type("descriptionField", u" 街坊互助服务中心 "_s);
    EXPECT_EQ(form().description(), u" 街坊互助服务中心 "_s);
    tap("submitButton");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 5s))
        << snackbars().join("\n").toStdString();
    ASSERT_EQ(submitted().size(), 1);
    const QJsonObject body = submitted().at(0);
    EXPECT_EQ(body["description"].toString(), u" 街坊互助服务中心 "_s);
    const QJsonArray resources = body["resources"].toArray();
    // The picture picked twice is sent as two resources.
    ASSERT_EQ(resources.size(), 3);
    QStringList names;
    for (const QJsonValue& r : resources)
        names << r.toObject()["originalName"].toString();
    EXPECT_EQ(names, (QStringList{"a.png", "c.png", "a.png"}));
    // The key must be absent altogether; false would not do.
    EXPECT_FALSE(resources.at(0).toObject().contains("isCoverImage"));
    EXPECT_EQ(snackbars().last(), u"成功|认证申请已提交"_s);
}

TEST_F(TenantVerificationTest, ARefusalKeepsThePageWithItsPicturesAndDescription)
{
    server.on("POST", "/tenant/verifications", businessError(400, "资料不全"));
    open(Routes::tenantVerification());
    form().addImages({picture("a.png")});
    form().setDescription(u"街坊会"_s);
    tap("submitButton");
    // isSubmitting() is also false before a submission has started, so the snackbar is what shows
    // that this one has ended.
    ASSERT_TRUE(waitUntil([&] { return !form().isSubmitting() && !snackbars().isEmpty(); }, 5s));
    EXPECT_EQ(snackbars().last(), u"提交失败|Exception: 提交认证申请失败: 资料不全"_s);
    EXPECT_EQ(Router::instance().currentRoute(), Routes::tenantVerification());
    // Picture and text stay in the form, so the user can press again without entering them anew.
    EXPECT_EQ(form().selectedImages().size(), 1);
    EXPECT_EQ(form().description(), u"街坊会"_s);
    EXPECT_TRUE(isShown("submitButton"));
}

TEST_F(TenantVerificationTest, LeavingThePageLetsTheSubmissionFinishAndClosesNothingElse)
{
    // The upload's credentials are slow: the page is left before anything was sent.
    server.on("GET", "/oss/acs/sts", envelope(upload::credentialJson("/covers")).after(400ms));
    server.on("POST", "/tenant/verifications", envelope().after(200ms));
    server.on("GET", "/tenant/positions", envelope(pageOf({})));
    open(Routes::tenantVerification());
    form().addImages({picture("a.png")});
    form().setDescription(u"街坊会"_s);
    tap("submitButton");
    // Once this request is recorded the submission is under way, and its 400 ms reply leaves time
    // to go back before anything is uploaded.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/oss/acs/sts").isEmpty(); }, 5s));
    Router::instance().back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/dashboard"; }, 3s));
    // Another page now lies where the form was. If the finished submission closed whatever is on
    // top, this page would go, and the last check would see it.
    open(Routes::positionManagement());
    ASSERT_TRUE(waitUntil([&] { return snackbars().contains(u"成功|认证申请已提交"_s); }, 5s))
        << snackbars().join("\n").toStdString();
    ASSERT_EQ(submitted().size(), 1) << "the submission went on after the page was left";
    EXPECT_EQ(submitted().at(0)["resources"].toArray().size(), 1);
    EXPECT_EQ(Router::instance().currentRoute(), Routes::positionManagement());
}

TEST_F(TenantVerificationTest, FromTheProfileOnePressSendsOnceClosesThePageAndTheProfileReloads)
{
    server.on("GET", "/personal/tenant/infos",
              envelope(QJsonObject{{"userId", 7}, {"username", "demo"}, {"tenantName", "大文街坊互助社"},
                                   {"joinTime", "2024-03-01T08:00:00"}, {"positions", QJsonArray{}}}));
    // Slow enough for the second press to land while the first is on its way.
    server.on("POST", "/tenant/verifications", envelope().after(300ms));
    // The profile is the dashboard's page at index 4.
    ServiceRegistry::instance().find<DashboardController>()->changeIndex(4);
    ASSERT_TRUE(waitUntil([&] { return isShown("menuRow_qualification"); }, 5s));
    tap("menuRow_qualification");
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == Routes::tenantVerification() && page(); }, 3s));
    settle();

    tap("addImageCell");
    ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 3s));
    // The picker's request is answered by its id with file URLs, which the form has to turn into
    // pictures just as it does with paths.
    MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id,
                                   {QUrl::fromLocalFile(picture("a.png")), QUrl::fromLocalFile(picture("b.png"))});
    ASSERT_TRUE(waitUntil([&] { return form().selectedImages().size() == 2; }, 3s));
    type("descriptionField", u"街坊互助"_s);
    // Taken just before sending, because the profile has loaded already; only a higher count
    // afterwards means a reload.
    const int profileLoads = server.requestsTo("GET", "/personal/tenant/infos").size();

    QQuickItem* submit = item("submitButton");
    ASSERT_NE(submit, nullptr);
    scrollIntoView(submit);
    // Worked out once and clicked directly, so the second press lands on the same spot 50 ms after
    // the first, well within the 300 ms that the reply takes.
    const QPoint centre = submit->mapToScene(QPointF(submit->width() / 2, submit->height() / 2)).toPoint();
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre);
    spin(50ms);
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre);

    // Compares the whole stack, so a form left underneath the dashboard would show as well.
    ASSERT_TRUE(waitUntil([] { return Router::instance().stackNames() == QStringList{"/dashboard"}; }, 5s))
        << Router::instance().stackNames().join(",").toStdString() << "\n" << snackbars().join("\n").toStdString();
    EXPECT_EQ(submitted().size(), 1);
    EXPECT_EQ(submitted().at(0)["resources"].toArray().size(), 2);
    // One message for two presses: the second press neither sent nor reported anything.
    EXPECT_EQ(snackbars().filter(u"认证申请已提交"_s).size(), 1);
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/personal/tenant/infos").size() > profileLoads; }, 3s))
        << "the profile reloads on the page's true";
    spin(400ms); // nothing more goes out once the page has gone
    EXPECT_EQ(submitted().size(), 1);
}

TEST_F(TenantVerificationTest, ThePageOpenedTwiceOverItselfGoesWholeAfterOneSubmission)
{
    // A second opening shares the first one's controller (one per type).
    server.on("POST", "/tenant/verifications", envelope());
    open(Routes::tenantVerification());
    open(Routes::tenantVerification());
    form().addImages({picture("a.png")});
    form().setDescription(u"街坊会"_s);
    tap("submitButton");
    // The route on top could not tell the two openings apart, so the whole stack is compared: both
    // must go, though only one submission ended.
    ASSERT_TRUE(waitUntil([] { return Router::instance().stackNames() == QStringList{"/dashboard"}; }, 5s))
        << Router::instance().stackNames().join(",").toStdString();
    EXPECT_EQ(submitted().size(), 1);
}

TEST_F(TenantVerificationTest, PickedPicturesShowBeforeTheyAreSent)
{
    open(Routes::tenantVerification());
    form().addImages({picture("a.png"), picture("b.png")});
    settle();
    for (const char* name : {"picture_0", "picture_1"}) {
        QQuickItem* shown = item(name);
        ASSERT_NE(shown, nullptr) << name;
        // The verdict is only final once loading has ended; a picture still loading has not had
        // its chance to fail.
        ASSERT_TRUE(waitUntil([&] { return !shown->property("loading").toBool(); }, 3s));
        EXPECT_FALSE(shown->property("broken").toBool()) << name << " shows the broken-picture icon";
    }
}

TEST_F(TenantVerificationTest, TheDescriptionScrollsOnceItsFiveLinesAreFull)
{
    open(Routes::tenantVerification());
    QQuickItem* scroll = item("descriptionScroll");
    ASSERT_NE(scroll, nullptr);
    // Measured while the description is empty, so this is the height of a single line.
    const qreal oneLine = scroll->height();
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << u"第%1行"_s.arg(i);
    form().setDescription(lines.join('\n'));
    settle();
    // The field takes its new height as the window lays it out for a frame.
    EXPECT_TRUE(waitForFrame());
    // The height of the visible part, which stops growing at five lines. The field inside it keeps
    // the full height of all twelve, and the difference is what scrolls.
    const qreal full = scroll->height();
    EXPECT_GT(full, oneLine * 2) << "the field grows with its lines";
    QQuickItem* field = item("descriptionField");
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->height(), full) << "twelve lines do not all fit: the rest scroll";
    // The last line can be scrolled to.
    auto* flickable = qobject_cast<QQuickItem*>(field->parentItem()->parentItem());
    // A Flickable puts its children into a content item, so the field's grandparent is the
    // Flickable itself. Another wrapper around the field would break this lookup.
    ASSERT_NE(flickable, nullptr);
    // Compared by class name, because the class is not part of Qt's public headers.
    ASSERT_TRUE(flickable->inherits("QQuickFlickable"));
    // Full height less visible height is the offset at which the last line meets the lower edge.
    flickable->setProperty("contentY", field->height() - full);
    EXPECT_GT(flickable->property("contentY").toReal(), 0);
}

TEST_F(TenantVerificationTest, TheDescriptionHasTheKeyboardWhenThePageOpens)
{
    open(Routes::tenantVerification());
    QQuickItem* field = item("descriptionField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 2s));
    // Goes to the window, so only a field that really holds the focus receives it.
    QTest::sendKeyEvent(QTest::Click, app->window(), Qt::Key_unknown, u"街坊互助"_s, Qt::NoModifier);
    EXPECT_EQ(form().description(), u"街坊互助"_s) << "typing goes into the description";
}

TEST_F(TenantVerificationTest, APersonalAccountGetsTheGuardAndSendsNothing)
{
    // Comes before the page opens, so the page is built for the personal account.
    actForPersonalAccount();

    open(Routes::tenantVerification());
    EXPECT_TRUE(isShown("guardText"));
    EXPECT_EQ(textOf("guardText"), u"请先切换到服务号账号后再使用此功能"_s);
    EXPECT_FALSE(isShown("submitButton"));
    // The button is not there to be tapped, so the controller is called directly. Picture and
    // description are both filled in, which leaves the account as the only reason to refuse.
    form().addImages({picture("a.png")});
    form().setDescription(u"街坊会"_s);
    form().submitVerification();
    // Gives a wrongly started upload or request time to show before both ends are checked.
    spin(100ms);
    EXPECT_TRUE(submitted().isEmpty());
    EXPECT_TRUE(store.attempts().isEmpty());
}

} // namespace
