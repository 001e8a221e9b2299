// Real-name verification against the loopback servers: the read-only form by
// status, what is taken from a stored record, the submit checks, the body
// with the photos uploaded here, and the photo shown matching the reference.
#include "features/registration/registration_fixture.h"

#include "features/verification/verification_controller.h"
#include "platform/i18n/translations.h"

#include <QBuffer>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// Drives the verification page through its items and its controller, and compares what is shown
// with what the server receives. serveRecord() must set the reply before openPage() loads it;
// fillForm() and upload() then supply fields and photos, and submitForm() sends them. The
// controller lives in the service registry and is reached there, while the server keeps the posted
// bodies for later checks. storedRecord() builds the record that most tests start from; its photo
// addresses are bare paths such as "/id/front.png" unless a base is given.
QJsonObject storedRecord(const QString& status, const QString& base = QString())
{
    return {{"realName", "陈大文"},
            {"gender", "MALE"},
            {"birthday", "1988-06-15"},
            {"idCardType", "ID_CARD_CHINA"},
            {"idCardNumber", "A123456(7)"},
            {"status", status},
            {"idCardFrontImgUri", base + "/id/front.png"},
            {"idCardBackImgUri", base + "/id/back.png"}};
}

class VerificationTest : public RegistrationPagesTest
{
protected:
    // After the base set-up, a 16 by 10 PNG made in memory answers every GET under /id/, so the
    // photo addresses of a stored record lead to a real image.
    void SetUp() override
    {
        RegistrationPagesTest::SetUp();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(16, 10, QImage::Format_RGB32).save(&buffer, "PNG");
        server.on("GET", "/id/*", Reply::text(png, 200, "image/png"));
    }
    // An undefined value stands for a user without a record and is answered by an envelope with no
    // data. Tests call this again midway to change what the next load returns.
    void serveRecord(const QJsonValue& record)
    {
        server.on("GET", "/personal/user/verifications",
                  record.isUndefined() ? envelope() : envelope(record));
    }
    // Looked up afresh on each call, because tests leave and reopen the page. Call it only while
    // the page is open, since the result is dereferenced at once.
    VerificationController& controller() const
    {
        return *ServiceRegistry::instance().find<VerificationController>();
    }
    // Returns once loading has ended, so the fields already reflect the served record. A failed
    // ASSERT_TRUE ends this helper only; the calling test goes on.
    void openPage()
    {
        open("/verification");
        ASSERT_TRUE(waitUntil([&] { return !controller().isLoading(); }, 3s));
        settle();
    }
    /// Uploads a photo through the slot and waits for the upload to end.
    void upload(const QString& slot, const QString& file)
    {
        pick(slot, {file});
        // Watching both flags lets one helper serve either slot. A failed upload ends the wait
        // too, so the outcome is left for the test to check.
        ASSERT_TRUE(waitUntil(
            [&] { return !controller().isUploadingFront() && !controller().isUploadingBack(); }, 5s));
        settle();
    }
    // The name is a single space, which counts as filled in. Gender and birthday differ from those
    // in storedRecord(), so a submitted body shows whether the entered values replaced the loaded
    // ones. Card type and photos are left alone.
    void fillForm()
    {
        type("realNameField", " ");
        type("idNumberField", "A123456(7)");
        controller().setGender("FEMALE");
        controller().selectBirthday("1990-02-28");
    }
    // An overlay item that no longer exists counts as not shown, just like a hidden one, so this
    // also works for waiting until a dialog has closed.
    bool isShownOverlay(const QString& name) const
    {
        QQuickItem* target = overlayItem(name);
        return target && target->isVisible();
    }
    // Calls the button's own submit instead of tapping it, so the submit path is tried even while
    // the button is disabled.
    void submitForm()
    {
        QMetaObject::invokeMethod(item("submitButton"), "submit");
        settle();
    }
};

TEST_F(VerificationTest, TheFormIsReadOnlyOnlyUnderReviewOrAccepted)
{
    struct Case
    {
        const char* status;
        bool readOnly;
        QString banner;
    };
    // Status is matched by exact case: "verifying" leaves the form editable, "VERIFYING" locks it.
    // APPROVED locks it as well but has no message, so its banner stays hidden. The null status is
    // the user without a record.
    const QList<Case> cases{
        {nullptr, false, tr_("verification_submission_notice")},
        {"NOT_VERIFIED", false, tr_("verification_submission_notice")},
        {"REJECTED", false, tr_("verification_submission_notice")},
        {"verifying", false, tr_("verification_submission_notice")},
        {"VERIFYING", true, tr_("verification_in_progress_message")},
        {"SUCCESS", true, tr_("verification_successful_message")},
        {"APPROVED", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "no record");
        serveRecord(c.status ? QJsonValue(storedRecord(c.status, server.baseUrl()))
                             : QJsonValue(QJsonValue::Undefined));
        openPage();
        EXPECT_EQ(controller().isReadOnly(), c.readOnly);
        EXPECT_EQ(isShown("submitButton"), !c.readOnly);
        EXPECT_EQ(isEnabled("realNameField"), !c.readOnly);
        EXPECT_EQ(isShown("statusBanner"), !c.banner.isEmpty());
        if (!c.banner.isEmpty()) {
            EXPECT_EQ(textOf("bannerText"), c.banner);
        }
        // Only a read-only form shows the stored photos, and never from a cache.
        EXPECT_EQ(controller().storedFrontUrl().isEmpty(), !c.status);
        EXPECT_EQ(findItem(item("frontSlot"), "photo")->property("cacheable").toBool(), false);
        EXPECT_EQ(findItem(item("frontSlot"), "photo")->isVisible(), c.readOnly);
        tap("backButton");
        // The result arrives when the page is left, so waiting for it keeps the next pass from
        // starting on the old page.
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 3s));
    }
}

TEST_F(VerificationTest, TheBirthdayDialogShowsItsThreeFieldsWholeOnANarrowAndAWideWindowAndSetsTheDate)
{
    serveRecord(QJsonValue(QJsonValue::Undefined));
    for (const QSize size : {QSize(420, 820), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        app->window()->resize(size);
        openPage();
        tap("birthdayRow");
        ASSERT_TRUE(waitUntil([&] { return isShownOverlay("birthConfirm"); }, 3s));
        spin(300ms); // the opening transition
        QQuickItem* face = overlayItem("dialogFace");
        ASSERT_NE(face, nullptr);
        // Both the dialog and its fields are mapped to scene coordinates, since contains() only
        // makes sense within one coordinate system.
        const QRectF box = face->mapRectToScene(face->boundingRect());
        EXPECT_TRUE(QRectF(QPointF(0, 0), size).contains(box));
        QList<qreal> rows;
        for (const char* name : {"birthYear", "birthMonth", "birthDay"}) {
            QQuickItem* field = overlayItem(name);
            ASSERT_NE(field, nullptr) << name;
            const QRectF at = field->mapRectToScene(field->boundingRect());
            EXPECT_TRUE(box.contains(at)) << name << " is cut off";
            rows.append(at.top());
        }
        // Strictly increasing tops mean the fields are stacked year, month, day at both window
        // widths.
        EXPECT_LT(rows[0], rows[1]);
        EXPECT_LT(rows[1], rows[2]);
        overlayItem("birthMonth")->setProperty("value", 3);
        overlayItem("birthDay")->setProperty("value", 5);
        // The year is read from the dialog, not fixed, because the starting date moves with today.
        // Month 3 and day 5 must come out padded, as "-03-05".
        const int year = overlayItem("birthYear")->property("value").toInt();
        tapOverlay("birthConfirm");
        ASSERT_TRUE(waitUntil([&] { return !isShownOverlay("birthConfirm"); }, 3s));
        EXPECT_EQ(controller().birthdayText(), QStringLiteral("%1-03-05").arg(year));
        tap("backButton");
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 3s));
    }
}

TEST_F(VerificationTest, OnlyValuesTheFormOffersAreTakenFromAStoredRecord)
{
    // Three departures from a good record: a gender in the wrong case, a card type the form does
    // not offer and no birthday. The name is still taken, the gender and birthday stay empty, and
    // the card type falls back to ID_CARD_HONG_KONG.
    QJsonObject odd = storedRecord("NOT_VERIFIED");
    odd.insert("gender", "male");
    odd.insert("idCardType", "PASSPORT");
    odd.remove("birthday");
    serveRecord(odd);
    openPage();
    EXPECT_EQ(controller().realName(), "陈大文");
    EXPECT_EQ(textOf("realNameField"), "陈大文");
    EXPECT_EQ(controller().gender(), QString());
    EXPECT_EQ(controller().idCardType(), "ID_CARD_HONG_KONG");
    EXPECT_EQ(controller().birthdayText(), QString()) << "no birthday is not the day of loading";
    EXPECT_EQ(textOf("birthdayText"), tr_("please_select"));
    // The picker starts 7300 days back, 20 times 365, but this is only a starting point and must
    // not appear as a chosen birthday.
    EXPECT_EQ(controller().initialBirthday(), QDate::currentDate().addDays(-7300).toString(Qt::ISODate));

    // A day in 1919 and tomorrow are both refused outright: the birthday stays empty instead of
    // moving to the nearest allowed date.
    controller().selectBirthday("1919-12-31");
    controller().selectBirthday(QDate::currentDate().addDays(1).toString(Qt::ISODate));
    EXPECT_EQ(controller().birthdayText(), QString()) << "outside the picker's range";
    controller().setGender("OTHER");
    EXPECT_EQ(controller().gender(), QString());

    serveRecord(storedRecord("NOT_VERIFIED"));
    controller().fetchVerificationStatus();
    // Gender was empty until now, so its arrival marks the new record as applied, and the other
    // fields can be compared without waiting.
    ASSERT_TRUE(waitUntil([&] { return controller().gender() == "MALE"; }, 3s));
    EXPECT_EQ(controller().idCardType(), "ID_CARD_CHINA");
    EXPECT_EQ(controller().birthdayText(), "1988-06-15");
}

TEST_F(VerificationTest, SubmitsOnlyPhotosUploadedHereWithTheirReferences)
{
    serveRecord(storedRecord("REJECTED"));
    server.on("POST", "/personal/user/verifications", [this](const RecordedRequest&) {
        // The stored record changes before the POST is answered, so a reload after the submission
        // finds VERIFYING and locks the form, which the wait further down depends on.
        serveRecord(storedRecord("VERIFYING", server.baseUrl()));
        return envelope();
    });
    openPage();
    // Name and photos are now both missing, yet only the required fields are reported: they are
    // checked before the photos.
    type("realNameField", "");
    submitForm();
    EXPECT_EQ(snackbars(), QStringList{"提示|请填写所有必填项"});

    fillForm();
    Feedback::instance().clearHistory();
    submitForm();
    EXPECT_EQ(snackbars(), QStringList{"提示|请上传身份证正反面照片"})
        << "the stored photos are addresses, not references that can be sent";

    upload("frontSlot", "front.png");
    EXPECT_EQ(snackbars().last(), "功能不支持|当前平台不支持自动识别信息。");
    upload("backSlot", "back.png");
    // The two messages are the photo prompt left from the last submit and the one after the front
    // upload.
    EXPECT_EQ(snackbars().size(), 2) << "the back side says nothing";
    EXPECT_TRUE(controller().frontPhoto().endsWith("/front.png"));
    EXPECT_EQ(credentialKinds(), (QStringList{"USER_VERIFICATION_PUT", "USER_VERIFICATION_PUT"}));

    submitForm();
    ASSERT_TRUE(waitUntil([&] { return controller().isReadOnly(); }, 5s));
    EXPECT_EQ(snackbars().last(), "成功|您的认证信息已提交审核");
    const QList<QJsonObject> bodies = bodiesTo("POST", "/personal/user/verifications");
    // One body in total: the two refused submits sent nothing.
    ASSERT_EQ(bodies.size(), 1);
    const QJsonObject body = bodies.first();
    EXPECT_EQ(body["realName"], " ") << "sent as typed";
    EXPECT_EQ(body["gender"], "FEMALE");
    EXPECT_EQ(body["birthday"], "1990-02-28");
    // fillForm() does not touch the card type, so this value was carried over from the stored
    // record.
    EXPECT_EQ(body["idCardType"], "ID_CARD_CHINA");
    EXPECT_EQ(body["idCardNumber"], "A123456(7)");
    // Each side is checked against its own file name, so swapped photos would fail.
    for (const auto& [key, file] :
         {std::pair{"idCardFrontImgResource", "front.png"}, std::pair{"idCardBackImgResource", "back.png"}}) {
        const QJsonObject photo = body[key].toObject();
        EXPECT_EQ(photo["resourceType"], "FILE") << key;
        EXPECT_EQ(photo["originalName"], file) << key;
        EXPECT_TRUE(photo["path"].toString().startsWith("/user_verification_put/")) << key;
        EXPECT_FALSE(photo.contains("bucketName")) << key;
    }
}

TEST_F(VerificationTest, AFailedUploadShowsAgainThePhotoWhoseReferenceWillBeSent)
{
    serveRecord(QJsonValue::Undefined);
    server.on("POST", "/personal/user/verifications", envelope());
    openPage();
    fillForm();
    upload("frontSlot", "first.png");
    upload("backSlot", "back.png");
    // Set only after both sides have uploaded, so the failure hits the replacement and a good
    // first photo exists to fall back to.
    failingCredential.insert("USER_VERIFICATION_PUT", 3);
    upload("frontSlot", "second.png");
    EXPECT_TRUE(snackbars().last().startsWith("处理失败|ApiException: 凭证服务不可用"))
        << snackbars().last().toStdString();
    EXPECT_TRUE(controller().frontPhoto().endsWith("/first.png"));
    EXPECT_TRUE(findItem(item("frontSlot"), "photo")->property("source").toString().endsWith("/first.png"));

    // The body must name the same file that the slot shows again, first.png and not second.png.
    submitForm();
    ASSERT_TRUE(waitUntil([&] { return !bodiesTo("POST", "/personal/user/verifications").isEmpty(); }, 5s));
    EXPECT_EQ(bodiesTo("POST", "/personal/user/verifications")
                  .first()["idCardFrontImgResource"]
                  .toObject()["originalName"],
              "first.png");
}

TEST_F(VerificationTest, SubmitIsDisabledWhileAPhotoUploads)
{
    serveRecord(QJsonValue::Undefined);
    openPage();
    fillForm();
    // Delaying the credential by 800 ms holds the upload open long enough for the checks below.
    // pick() is used because upload() would wait for the end.
    server.on("GET", "/oss/acs/sts", envelope(upload::credentialJson("/slow")).after(800ms));
    pick("backSlot", {"back.png"});
    ASSERT_TRUE(controller().isUploadingBack());
    EXPECT_TRUE(findItem(item("backSlot"), "uploadSpinner")->isVisible());
    EXPECT_FALSE(isEnabled("submitButton"));
    EXPECT_FALSE(isEnabled("backSlot")) << "a side ignores taps while it uploads";
    submitForm();
    // The front photo is missing, so a submit that got as far as the checks would have shown a
    // message. Silence means it stopped before them.
    EXPECT_TRUE(snackbars().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !controller().isUploadingBack(); }, 5s));
    settle();
    // Enabled again although the front photo is still missing: a running upload disables the
    // button, an incomplete form does not.
    EXPECT_TRUE(isEnabled("submitButton"));
}

} // namespace
