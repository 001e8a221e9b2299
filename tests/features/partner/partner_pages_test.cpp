// The applicant's partner pages in the whole app, signed in as user 7's
// personal account, against the loopback server and object store: both
// application forms, the community picker and its races, the applicant's
// list with its labels, and the supplementary materials.
#include "config/app_config.h"
#include "features/chat/chat_controller.h"
#include "features/partner/my_partner_applications_controller.h"
#include "features/partner/partner_application_controller.h"
#include "features/partner/partner_attachments.h"
#include "features/partner/partner_tenant_selection_controller.h"
#include "features/partner/supplementary_materials_controller.h"
#include "platform/i18n/translations.h"
#include "platform/list/list_model_base.h"
#include "route_names.h"
#include "support/model_check.h"
#include "features/work_activity/work_activity_fixture.h"

#include <algorithm>

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>

using namespace nestvale;
using namespace nestvale::test;
using namespace std::chrono_literals;

namespace {

// Walks an applicant through the partner pages: a form is filled in through its fields or its
// controller, files go to the object store, and only then is the application posted. The regional
// form is opened with an organisation's id, by hand or from the picker, and posts to that
// organisation; the investment form posts to one common address. The applicant's list reads both
// programmes and opens the materials page for a record. SetUp provides answers that succeed, and
// tests register their own over them before opening the page that asks.
class PartnerPagesTest : public WorkActivityTest
{
protected:
    // Runs after the base fixture has started the app. The answers it registers are defaults;
    // several tests replace one of them or add one for a particular id.
    void SetUp() override
    {
        WorkActivityTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the code below would go on with an app that is not ready.
        if (HasFatalFailure()) return;
        actForPersonalAccount();
        server.on("POST", "/api/partners/joinApplications", envelope());
        server.on("POST", "/tenants/:id/franchises/applications", envelope());
        server.on("GET", "/tenants/:id", envelope(QJsonObject{{"id", 801}, {"tenantName", "东区服务站"}}));
    }

    // Writes a real PNG whatever the extension in the name says, so "photo.JPG" has PNG content.
    // The folder is the fixture's, and the path is returned for addFile. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    QString picture(const QString& name)
    {
        const QString path = dir.filePath(name);
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    PartnerApplicationController& form() const { return controllerOf<PartnerApplicationController>(); }

    /// Submits the open form with the tenure typed in its field.
    void submitWithTenure(const QString& tenure)
    {
        // The tenure goes in through the field and not the controller, so the form's own check and
        // its error text take part.
        type("tenureField", tenure);
        tap("submitButton");
    }
    /// Picks an entry of the open list dialog.
    void chooseInDialog(int index)
    {
        ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
        // The index is the entry's place in the dialog, from 0. The answer is given to the request
        // itself, without a tap on the entry.
        Feedback::instance().answer(dialog().id, index);
        // An open popup would take the next tap, so the helper returns once it has closed.
        waitForPopupsToClose();
    }
    QString tenureMessage() { return item("tenureField")->property("errorText").toString(); }

    static QJsonObject application(qint64 id, const QJsonValue& type, const char* status, int tenure = 5)
    {
        QJsonObject o{{"id", id}, {"applyUserId", 7}, {"tenure", tenure}, {"status", status}};
        // Undefined leaves the key out altogether, which is how a record without a type is made. A
        // null would still add the key.
        if (!type.isUndefined()) o.insert("type", type);
        return o;
    }
    static QJsonObject community(qint64 id, const QString& name)
    {
        return {{"id", id}, {"tenantName", name}, {"type", "COMMUNITY"}, {"summary", "街坊服务"}};
    }
    static QJsonArray communities(int from, int count)
    {
        QJsonArray out;
        // Names and ids run together: communities(100, 3) gives 100, 101 and 102. Tests use
        // different starting ids per answer, so that a row's id tells which reply it came from.
        for (int i = 0; i < count; ++i)
            out.append(community(from + i, QStringLiteral("服务站 %1").arg(from + i)));
        return out;
    }
};

// --- the application form ---------------------------------------------------

TEST_F(PartnerPagesTest, TheTenureIsAPositiveWholeNumberAndForInvestmentAMultipleOfFive)
{
    struct Case
    {
        const char* typed;
        const char* investment;
        const char* regional;
    };
    // The two columns differ at "0" and "-5", where each form has its own message, and at "12",
    // which is a whole positive number but no multiple of five. Minus five is a multiple of five
    // and is refused for investment all the same. An empty string means the tenure is accepted.
    const Case cases[] = {
        {"", "请输入合作年限", "请输入合作年限"},
        {"abc", "请输入有效的数字", "请输入有效的数字"},
        {"0", "请输入5的倍数", "合作年限必须为正数"},
        {"-5", "请输入5的倍数", "合作年限必须为正数"},
        {"12", "请输入5的倍数", ""},
        {"15", "", ""},
    };
    // The same check gives different answers depending on which form is open, so each form is
    // opened before its column is read.
    open(Routes::partnerApplyInvestment());
    for (const Case& c : cases)
        EXPECT_EQ(form().tenureError(c.typed), QString::fromUtf8(c.investment)) << c.typed;
    Router::instance().back();
    open(Routes::partnerApplyRegionalFor("801"));
    for (const Case& c : cases)
        EXPECT_EQ(form().tenureError(c.typed), QString::fromUtf8(c.regional)) << c.typed;

    // A refused tenure stays on the form and sends nothing.
    form().setSelectedSource("朋友");
    submitWithTenure("0");
    EXPECT_EQ(tenureMessage(), "合作年限必须为正数");
    EXPECT_TRUE(server.requestsTo("POST", "/tenants/801/franchises/applications").isEmpty());
}

TEST_F(PartnerPagesTest, AnInvestmentApplicationUploadsItsFilesInOrderAndSendsEveryField)
{
    open(Routes::partnerApplyInvestment());
    EXPECT_EQ(page()->property("title").toString(), "投资合伙人申请");
    ModelCheck check(form().selectedFiles());
    const QString photo = picture("photo.JPG");
    // The files are chosen to try the kind detection: two upper-case extensions, one picture twice
    // and a name with no extension. The clip and the scan are never written to disk, so the kind
    // comes from the name alone; both are removed again before the form is sent.
    form().addFile(photo);
    form().addFile(dir.filePath("clip.MOV"));
    form().addFile(photo);
    form().addFile(dir.filePath("scan"));
    QStringList kinds;
    for (const Attachment& a : form().selectedFiles()->entries())
        kinds << a.resourceType;
    EXPECT_EQ(kinds, QStringList({"IMAGE", "VIDEO", "IMAGE", "FILE"}));
    // Removing one of two entries of the same picture removes that entry only.
    form().removeFile(2);
    ASSERT_EQ(form().selectedFiles()->count(), 3);
    EXPECT_EQ(form().selectedFiles()->entries()[0].path, photo);
    // Position 1 twice: the first call takes the clip, the scan moves up into its place, and the
    // second call takes that. Only the first photo is left for the upload.
    form().removeFile(1);
    form().removeFile(1);
    ASSERT_EQ(form().selectedFiles()->count(), 1);

    type("descriptionField", "十年社区经验");
    // The fifth source is the one that asks for a text of its own.
    tap("source_4");
    type("otherSourceField", "街坊介绍");
    submitWithTenure("15");
    ASSERT_TRUE(waitUntil([&] { return form().isSuccess(); }, 5s)) << form().errorMessage().toStdString();

    const QList<QJsonObject> bodies = bodiesTo("POST", "/api/partners/joinApplications");
    ASSERT_EQ(bodies.size(), 1);
    const QJsonObject body = bodies[0];
    EXPECT_EQ(body["type"].toString(), "INVESTMENT");
    EXPECT_EQ(body["tenure"].toInt(), 15);
    EXPECT_EQ(body["description"].toString(), "十年社区经验");
    // The typed text is sent in place of the option's label.
    EXPECT_EQ(body["sourceCategory"].toString(), "街坊介绍");
    EXPECT_FALSE(body.contains("reference")) << "an empty referrer is left out";
    const QJsonArray resources = body["resources"].toArray();
    ASSERT_EQ(resources.size(), 1);
    const QJsonObject file = resources[0].toObject();
    EXPECT_EQ(file["originalName"].toString(), "photo.JPG");
    EXPECT_EQ(file["resourceType"].toString(), "IMAGE");
    EXPECT_FALSE(file["uuid"].toString().isEmpty());
    // One object in the bucket for the one file kept; the removed entries were never uploaded.
    EXPECT_EQ(store.keys(upload::kBucket).size(), 1);
    EXPECT_TRUE(item("successView")->isVisible());
    tap("backButton");
    EXPECT_NE(currentRoute(), Routes::partnerApplyInvestment().toStdString());
}

TEST_F(PartnerPagesTest, TheSourceChecksFailBeforeAnyUploadAndTheRetryKeepsTheValues)
{
    open(Routes::partnerApplyInvestment());
    EXPECT_TRUE(waitUntil([&] { return item("tenureField")->property("field").value<QQuickItem*>()->hasActiveFocus(); }, 2s))
        << "its first job is typing";
    form().addFile(picture("a.png"));
    // Two blanks are typed now, to see further down whether they survive two failures and are sent
    // unchanged.
    type("referenceField", "  ");
    // A tenure of 5 is valid for investment, so the form gets past that check and stops at the
    // source, which has not been chosen.
    submitWithTenure("5");
    ASSERT_TRUE(waitUntil([&] { return item("failureView") && item("failureView")->isVisible(); }, 3s));
    EXPECT_EQ(form().errorMessage(), "请选择信息源。");
    tap("retryButton");
    // Chooses the source that needs a text but leaves the text empty, which leads to the second of
    // the two source checks.
    tap("source_4");
    tap("submitButton");
    ASSERT_TRUE(waitUntil([&] { return !form().errorMessage().isEmpty(); }, 3s));
    EXPECT_EQ(form().errorMessage(), "请填写具体的信息来源。");
    // Both source checks run before the upload. In the other order, each refused attempt would
    // leave a file behind in the store.
    EXPECT_TRUE(store.attempts().isEmpty()) << "nothing uploaded for a form that cannot be sent";

    // After the retry the form shows what was typed, with the keyboard on
    // its submit button, and sends it.
    tap("retryButton");
    EXPECT_EQ(textOf("tenureField"), "5");
    EXPECT_TRUE(waitUntil([&] { return item("submitButton")->hasActiveFocus(); }, 2s));
    // Moving to a source that needs no text clears the way, and its label is sent as the category.
    tap("source_0");
    tap("submitButton");
    ASSERT_TRUE(waitUntil([&] { return form().isSuccess(); }, 5s)) << form().errorMessage().toStdString();
    const QJsonObject body = bodiesTo("POST", "/api/partners/joinApplications").value(0);
    EXPECT_EQ(body["reference"].toString(), "  ") << "a referrer of blanks is sent as typed";
    EXPECT_EQ(body["sourceCategory"].toString(), "朋友");
}

TEST_F(PartnerPagesTest, AFailedUploadSendsNothingAndAServerRefusalShowsItsText)
{
    open(Routes::partnerApplyInvestment());
    form().addFile(picture("a.png"));
    form().setSelectedSource("网络");
    // With three failures queued, the single picture does not get through and the submission ends
    // in an error, so no application may be posted.
    store.failNext(3, ObjectStoreServer::Failure::HttpError);
    submitWithTenure("5");
    ASSERT_TRUE(waitUntil([&] { return !form().isLoading() && !form().errorMessage().isEmpty(); }, 10s));
    EXPECT_TRUE(bodiesTo("POST", "/api/partners/joinApplications").isEmpty());

    // The upload works from here on, so the same form now gets as far as the server and meets its
    // refusal.
    server.on("POST", "/api/partners/joinApplications", businessError(1, "已有待审核的申请"));
    tap("retryButton");
    tap("submitButton");
    // Waits for this particular text, as the failed upload had left an error message too.
    ASSERT_TRUE(waitUntil([&] { return form().errorMessage().contains("已有"); }, 5s));
    EXPECT_EQ(form().errorMessage(), "Exception: 提交合伙人申请失败: 已有待审核的申请");
}

TEST_F(PartnerPagesTest, ARegionalApplicationWithoutANumericIdFailsAfterItsChecks)
{
    open(Routes::partnerApplyRegionalFor("abc"));
    EXPECT_EQ(page()->property("title").toString(), "区域合伙人申请");
    // An id that is not a number cannot name an organisation, so none is asked for when the form
    // opens.
    EXPECT_TRUE(server.requestsTo("GET", "/tenants/abc").isEmpty());
    // The source and the tenure are both valid, which lets the form reach the check of the id at
    // the end.
    form().setSelectedSource("会议");
    submitWithTenure("3");
    ASSERT_TRUE(waitUntil([&] { return !form().errorMessage().isEmpty(); }, 3s));
    EXPECT_EQ(form().errorMessage(), "Exception: 区域合伙人申请必须关联一个服务号。");
}

TEST_F(PartnerPagesTest, AFailedOrganisationLoadOpensTheRegionalFormOnItsFailure)
{
    // Registered for 802 itself; other ids keep the answer from SetUp.
    server.on("GET", "/tenants/802", businessError(1, "服务号不存在"));
    open(Routes::partnerApplyRegionalFor("802"));
    ASSERT_TRUE(waitUntil([&] { return !form().errorMessage().isEmpty(); }, 3s));
    EXPECT_TRUE(form().errorMessage().startsWith("加载服务号详情失败: ")) << form().errorMessage().toStdString();
    // Retry only goes back to the form. The details are not asked for again, as the count of one
    // request below shows.
    tap("retryButton");
    EXPECT_TRUE(item("tenureField")->isVisible());
    EXPECT_EQ(server.requestsTo("GET", "/tenants/802").size(), 1) << "not loaded again";
}

// --- the community picker -----------------------------------------------------

TEST_F(PartnerPagesTest, ThePickerOpensTheRegionalFormForTheTappedOrganisation)
{
    // Ids past 2^53, as the server gives them: the tapped one and the one a
    // double would round it to are both listed.
    const qint64 tapped = 1790000000000000801;
    const qint64 rounded = 1790000000000000800;
    // The paths and the item names are built from this text, so every digit of the id has to match
    // for the row, the details and the application.
    const QString tappedText = QString::number(tapped);
    server.on("GET", "/geography/administrativeDivisions/:code/children", envelope(QJsonArray{}));
    // The third record has nothing but an id, so its row has to fall back to the default name and
    // summary.
    server.on("GET", "/tenants", envelope(pageOf(QJsonArray{community(rounded, "西区服务站"),
                                                            community(tapped, "东区服务站"), QJsonObject{{"id", 803}}})));
    server.on("GET", "/tenants/" + tappedText, envelope(QJsonObject{{"id", tapped}, {"tenantName", "东区服务站"}}));
    server.on("POST", "/tenants/" + tappedText + "/franchises/applications", envelope());
    open(Routes::partnerTenantSelection());
    auto& picker = controllerOf<PartnerTenantSelectionController>();
    ASSERT_TRUE(waitUntil([&] { return picker.tenantList().size() == 3; }, 3s));
    const RecordedRequest first = server.requestsTo("GET", "/tenants").value(0);
    EXPECT_EQ(first.queryValue("type"), "COMMUNITY");
    // A filter that is not set is left out of the query, not sent as an empty value.
    EXPECT_FALSE(first.queryValue("adCodeContains").has_value());
    EXPECT_FALSE(first.queryValue("tenantName").has_value());
    EXPECT_EQ(textOf("name_803"), "未知服务号");
    EXPECT_EQ(textOf("summary_803"), "暂无简介");
    EXPECT_EQ(textOf("name_" + tappedText), "东区服务站");
    // A short page ends the list, without an end row.
    ASSERT_TRUE(waitUntil([&] { return picker.tenants()->atEnd(); }, 3s));
    QQuickItem* footer = nullptr;
    // The footer exists even when there is nothing to say, so it has to be found first and then
    // checked to be hidden; looking only for its absence would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return (footer = findItem(item("tenantList"), "listFooter")) != nullptr; }, 3s));
    settle();
    EXPECT_FALSE(footer->isVisible());
    EXPECT_FALSE(isShown("endText"));

    // The row itself is tapped, through the window.
    click(item("tenant_" + tappedText));
    ASSERT_TRUE(waitUntil([&] { return page() && page()->objectName() == "partnerApplicationScreen"; }, 3s))
        << currentRoute();
    // Compared as a 64-bit integer, so a loss in the last digits on the way from the row through
    // the route to the form would show.
    EXPECT_EQ(form().tenantId(), tapped);
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/tenants/" + tappedText).isEmpty(); }, 3s));
    type("descriptionField", "熟悉东区");
    form().setSelectedSource("朋友");
    form().setReference("阿明");
    submitWithTenure("2");
    ASSERT_TRUE(waitUntil([&] { return form().isSuccess(); }, 5s)) << form().errorMessage().toStdString();
    const QJsonObject body = bodiesTo("POST", "/tenants/" + tappedText + "/franchises/applications").value(0);
    // QJsonObject returns its keys sorted, so the list can be compared directly. The regional
    // application has no place for the source and the referrer: both were filled in above and
    // neither is sent.
    EXPECT_EQ(QStringList(body.keys()), QStringList({"description", "resources", "tenure"}));
    EXPECT_EQ(body["tenure"].toInt(), 2);
    // The neighbouring id was listed in the same picker, so sending to the wrong one of the two
    // would have been possible.
    EXPECT_TRUE(server.requestsTo("POST", "/tenants/" + QString::number(rounded) + "/franchises/applications").isEmpty());
    Router::instance().back();
    EXPECT_EQ(currentRoute(), Routes::partnerTenantSelection().toStdString());
}

TEST_F(PartnerPagesTest, TheRegionColumnChangesRowsInPlaceAndKeepsItsPosition)
{
    // Thirty districts, so that the column scrolls; the last one has children.
    QJsonArray districts;
    // The codes are padded to two digits, -01 to -30. With the row for all regions on top the
    // column has 31 rows, the last district being at index 30.
    for (int i = 1; i <= 30; ++i)
        districts.append(QJsonObject{{"code", QStringLiteral("AS156-810000-%1").arg(i, 2, 10, QChar('0'))},
                                     {"name", QStringLiteral("区 %1").arg(i)},
                                     {"level", 3}});
    server.on("GET", "/geography/administrativeDivisions/AS156-810000/children", envelope(districts));
    server.on("GET", "/geography/administrativeDivisions/AS156-810000-30/children",
              envelope(QJsonArray{QJsonObject{{"code", "AS156-810000-30-1"}, {"name", "街道甲"}, {"level", 5}}}));
    server.on("GET", "/tenants", envelope(pageOf(communities(100, 3))));
    open(Routes::partnerTenantSelection());
    auto& picker = controllerOf<PartnerTenantSelectionController>();
    ModelCheck check(picker.regionRows());
    ASSERT_TRUE(waitUntil([&] { return picker.regionRowList().size() == 31; }, 3s));
    settle();
    QQuickItem* column = item("regionList");
    ASSERT_NE(column, nullptr);
    const auto contentY = [column] { return column->property("contentY").toReal(); };
    // Scrolled to the bottom, where the last district can be clicked and where a jump to the top
    // would be plain to see.
    column->setProperty("contentY", column->property("contentHeight").toReal() - column->height());
    settle();
    const qreal scrolled = contentY();
    ASSERT_GT(scrolled, 0);

    // Created after the first load, so it counts only resets caused by the clicks. A reset makes
    // the view rebuild its rows and lose its position; opening a region has to insert rows
    // instead.
    QSignalSpy resets(picker.regionRows(), &QAbstractItemModel::modelReset);
    click(item("region_AS156-810000-30"));
    ASSERT_TRUE(waitUntil([&] { return picker.regionRowList().size() == 32; }, 3s));
    settle();
    EXPECT_EQ(resets.count(), 0);
    // One pixel of slack for rounding. The position may grow, as the column gets longer.
    EXPECT_GE(contentY(), scrolled - 1) << "the column jumped back to its top";
    EXPECT_EQ(picker.selectedRegion()->code, "AS156-810000-30");
    // The child comes directly after its parent, at index 31 and one level deeper.
    EXPECT_EQ(picker.regionRowList().at(31).depth, 1);
    EXPECT_TRUE(picker.regionRowList().at(31).leaf);
    const qreal opened = contentY();
    // A click on a leaf changes the selection only, and that too has to happen without a reset.
    click(item("region_AS156-810000-30-1"));
    EXPECT_EQ(picker.selectedRegion()->code, "AS156-810000-30-1");
    EXPECT_GE(contentY(), opened - 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(PartnerPagesTest, TheRegionTreeOpensItsRowsOnceFiltersByLeavesAndSaysWhatFailed)
{
    // A district without a level and one of level 4 open; one of level 5 is a leaf.
    server.on("GET", "/geography/administrativeDivisions/AS156-810000/children",
              envelope(QJsonArray{QJsonObject{{"code", "A"}, {"name", "甲区"}},
                                  QJsonObject{{"code", "B"}, {"name", "乙区"}, {"level", 4}},
                                  QJsonObject{{"code", "C"}, {"name", "丙楼"}, {"level", 5}}}));
    server.on("GET", "/geography/administrativeDivisions/A/children",
              envelope(QJsonArray{QJsonObject{{"code", "A1"}, {"name", "甲一"}, {"level", 5}}}));
    server.on("GET", "/geography/administrativeDivisions/B/children", businessError(1, "暂无数据"));
    server.on("GET", "/tenants", envelope(pageOf(communities(100, 2))));
    open(Routes::partnerTenantSelection());
    auto& picker = controllerOf<PartnerTenantSelectionController>();
    // Three districts and the row for all regions, which is at index 0; the districts A, B and C
    // follow at 1 to 3.
    ASSERT_TRUE(waitUntil([&] { return picker.regionRowList().size() == 4; }, 3s));
    settle();
    EXPECT_FALSE(picker.regionRowList().at(1).leaf) << "no level counts as level 4";
    EXPECT_FALSE(picker.regionRowList().at(2).leaf);
    EXPECT_TRUE(picker.regionRowList().at(3).leaf);
    EXPECT_TRUE(picker.regionRowList().at(0).selected) << "全部区域 while none is chosen";

    // A leaf filters only.
    click(item("region_C"));
    EXPECT_EQ(picker.selectedRegion()->code, "C");
    // The filter shows in the newest request for organisations, so the wait looks at the last one
    // on record.
    ASSERT_TRUE(waitUntil([&] {
        return server.requestsTo("GET", "/tenants").last().queryValue("adCodeContains") == "C"; }, 3s));
    EXPECT_TRUE(server.requestsTo("GET", "/geography/administrativeDivisions/C/children").isEmpty());

    // Opening filters and loads the children; closing and opening again loads nothing more.
    click(item("region_A"));
    // A's one child makes five rows and sits at index 2, right below its parent.
    ASSERT_TRUE(waitUntil([&] { return picker.regionRowList().size() == 5; }, 3s));
    EXPECT_EQ(picker.selectedRegion()->code, "A");
    EXPECT_TRUE(picker.regionRowList().at(2).leaf);
    // The second click closes the region again. The child row goes, while the filter stays on A.
    click(item("region_A"));
    EXPECT_EQ(picker.regionRowList().size(), 4);
    EXPECT_EQ(picker.selectedRegion()->code, "A") << "closing does nothing else";
    click(item("region_A"));
    EXPECT_EQ(picker.regionRowList().size(), 5);
    // Time for a second, unneeded request to arrive before the requests are counted.
    spin(200ms);
    EXPECT_EQ(server.requestsTo("GET", "/geography/administrativeDivisions/A/children").size(), 1);

    // A failed child load tells it and asks again at the next opening.
    click(item("region_B"));
    ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 3s));
    EXPECT_TRUE(snackbars().last().startsWith("错误|加载子区域失败: ")) << snackbars().last().toStdString();
    // The first of these clicks closes the region, which had opened although its children failed
    // to load; the second opens it again. A failure is not remembered as a loaded result, hence
    // two requests in all.
    click(item("region_B"));
    click(item("region_B"));
    ASSERT_TRUE(waitUntil([&] {
        return server.requestsTo("GET", "/geography/administrativeDivisions/B/children").size() == 2; }, 3s));
}

TEST_F(PartnerPagesTest, AFailedRegionLoadShowsItsTextInTheColumn)
{
    server.on("GET", "/geography/administrativeDivisions/:code/children", businessError(1, "服务繁忙"));
    server.on("GET", "/tenants", envelope(pageOf(communities(100, 2))));
    open(Routes::partnerTenantSelection());
    // The column can show its text for no regions before the failure arrives, so the wait passes
    // over that one.
    ASSERT_TRUE(waitUntil([&] { return isShown("regionsMessage") && textOf("regionsMessage") != "没有可用的区域"; }, 3s));
    EXPECT_TRUE(textOf("regionsMessage").startsWith("加载地区列表失败: ")) << textOf("regionsMessage").toStdString();
    EXPECT_FALSE(isShown("regionList"));
}

TEST_F(PartnerPagesTest, ThePickerPagesUntilAShortPageAndARefreshNeverMixesOldAndNewRows)
{
    server.on("GET", "/geography/administrativeDivisions/:code/children",
              envelope(QJsonArray{QJsonObject{{"code", "AS156-810000-01"}, {"name", "中西區"}, {"level", 1}}}));
    // Page 2 of the unfiltered list is slow; every page but the first of a
    // name search is short.
    server.on("GET", "/tenants", [](const RecordedRequest& r) {
        const int pageNum = r.queryValue("pageNumber").value_or("1").toInt();
        if (r.queryValue("adCodeContains")) return envelope(pageOf(communities(900, 3), 1, 20, 1));
        if (pageNum == 2) return envelope(pageOf(communities(120, 20), 2, 20, 9)).after(600ms);
        if (pageNum == 3) return envelope(pageOf(communities(140, 4), 3, 20, 9));
        return envelope(pageOf(communities(100, 20), 1, 20, 9));
    });
    open(Routes::partnerTenantSelection());
    auto& picker = controllerOf<PartnerTenantSelectionController>();
    ModelCheck check(picker.tenants());
    ASSERT_TRUE(waitUntil([&] { return picker.tenantList().size() == 20; }, 3s));
    // A page of exactly 20 lets the list ask for one more.
    EXPECT_FALSE(picker.tenants()->atEnd());
    // Starts the slow page 2. Its reply takes 600 ms, which leaves time to choose a region in
    // between.
    picker.tenants()->fetchMore();
    // The region must be chosen while the page is truly on its way, or there would be no late
    // reply to discard.
    ASSERT_TRUE(waitUntil([&] { return picker.tenants()->loadingMore(); }, 1s));
    // A region chosen while page 2 is on its way: its rows alone come.
    picker.tapRegion("AS156-810000-01");
    ASSERT_TRUE(waitUntil([&] { return picker.tenantList().size() == 3; }, 3s));
    // Longer than the 600 ms of the slow page, so its reply has come in by now and had its chance
    // to be appended.
    spin(900ms);
    ASSERT_EQ(picker.tenantList().size(), 3) << "the late page 2 was appended to the filtered list";
    EXPECT_EQ(picker.tenantList()[0].id, 900);
    EXPECT_TRUE(picker.tenants()->atEnd()) << "a page shorter than 20 ends the paging";
    // Requests on two connections can reach the server in either order.
    const QList<RecordedRequest> listed = server.requestsTo("GET", "/tenants");
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const RecordedRequest& r) {
        return r.queryValue("adCodeContains") == "AS156-810000-01";
    }));

    // "全部区域" reloads from page 1 without a region, then pages to the short page 3.
    tap("allRegionsRow");
    // Back to 20 rows means page 1 alone. The two fetches then add 20 and 4, and the four-row page
    // ends the list.
    ASSERT_TRUE(waitUntil([&] { return picker.tenantList().size() == 20; }, 3s));
    picker.tenants()->fetchMore();
    ASSERT_TRUE(waitUntil([&] { return picker.tenantList().size() == 40; }, 3s));
    picker.tenants()->fetchMore();
    ASSERT_TRUE(waitUntil([&] { return picker.tenantList().size() == 44; }, 3s));
    EXPECT_TRUE(picker.tenants()->atEnd());
}

TEST_F(PartnerPagesTest, ASearchTypedWhileARefreshRunsIsNotDroppedAndOnlyItsRowsShow)
{
    server.on("GET", "/geography/administrativeDivisions/:code/children", envelope(QJsonArray{}));
    server.on("GET", "/tenants", [](const RecordedRequest& r) {
        // Without a name the plain list of five comes back. Each search has its own number of rows
        // and its own first id, so a mix of replies would show in either.
        const QString name = r.queryValue("tenantName").value_or(QString());
        if (name.isEmpty()) return envelope(pageOf(communities(100, 5)));
        // The first search answers late, after the second.
        if (name == "东") return envelope(pageOf(communities(200, 4))).after(700ms);
        return envelope(pageOf(communities(300, 2)));
    });
    open(Routes::partnerTenantSelection());
    auto& picker = controllerOf<PartnerTenantSelectionController>();
    ASSERT_TRUE(waitUntil([&] { return picker.tenantList().size() == 5; }, 3s));
    picker.onSearchChanged("东");
    // The first search has to have reached the server before the second is typed; otherwise the
    // two could merge into one request and nothing would overlap.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/tenants").size() == 2; }, 3s));
    picker.onSearchChanged("东区");
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/tenants").size() == 3; }, 3s))
        << "the second refresh was dropped while the first ran";
    // Outlasts the 700 ms of the first search, whose four rows must not replace the two of the
    // second.
    spin(1200ms);
    ASSERT_EQ(picker.tenantList().size(), 2);
    EXPECT_EQ(picker.tenantList()[0].id, 300);

    // Blanks alone are a name filter; an emptied field sends none.
    picker.onSearchChanged("  ");
    // The fourth request is the search for blanks, after the first load and the two searches.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/tenants").size() == 4; }, 3s));
    EXPECT_EQ(server.requestsTo("GET", "/tenants").last().queryValue("tenantName"), "  ");
}

// --- the applicant's list and the materials ----------------------------------

TEST_F(PartnerPagesTest, TheListNamesEachProgrammeByItsListAndSendsMaterialsToThatProgramme)
{
    // The regional list's record carries no type; the investment list's
    // second record says "REGIONAL" by mistake.
    server.on("GET", "/personal/user/tenants/franchises/applications",
              envelope(pageOf(QJsonArray{application(21, QJsonValue::Undefined, "SUPPLEMENT_MATERIALS", 3)})));
    server.on("GET", "/personal/user/partners/applications",
              envelope(pageOf(QJsonArray{application(11, "INVESTMENT", "PENDING", 10),
                                         application(12, "REGIONAL", "SUPPLEMENT_MATERIALS", 5)})));
    server.on("PATCH", "/api/partners/joinApplications/:id/supplementMaterials", envelope());
    server.on("PATCH", "/tenants/franchises/:id/supplementMaterials", envelope());
    open(Routes::myPartnerApplications());
    auto& list = controllerOf<MyPartnerApplicationsController>();
    // Regional records come first and the investment ones after them: 21, then 11 and 12. The rows
    // below are addressed by these positions.
    ASSERT_TRUE(waitUntil([&] { return list.applications().size() == 3; }, 3s));
    settle();
    EXPECT_EQ(textOf("applicationTitle_0"), "申请ID: 21 - 区域合伙人");
    // Ids go to the page as text, like every list's.
    const QVariant firstId = list.applicationRows().value(0).toMap().value("id");
    EXPECT_EQ(firstId.typeId(), QMetaType::QString);
    EXPECT_EQ(firstId.toString(), "21");
    EXPECT_EQ(textOf("applicationSubtitle_0"), "合作年限: 3 - 状态: SUPPLEMENT_MATERIALS");
    EXPECT_EQ(textOf("applicationTitle_1"), "申请ID: 11 - 投资合伙人");
    // The record itself says "REGIONAL". The title follows the list it came from, and so does the
    // programme its materials are sent to.
    EXPECT_EQ(textOf("applicationTitle_2"), "申请ID: 12 - 投资合伙人");
    EXPECT_TRUE(item("materialsButton_0")->isVisible());
    // The button depends on the status: 21 and 12 are waiting for materials, 11 is pending and
    // offers none.
    EXPECT_FALSE(item("materialsButton_1")->isVisible());

    tap("materialsButton_2");
    ASSERT_TRUE(waitUntil([&] { return page() && page()->objectName() == "supplementaryMaterialsScreen"; }, 3s));
    auto& materials = controllerOf<SupplementaryMaterialsController>();
    EXPECT_EQ(materials.type(), "INVESTMENT");
    const QString photo = picture("proof.png");
    // The same file twice gives two entries, and deleting the one at position 1 has to leave the
    // other.
    materials.addFiles({photo, photo});
    settle();
    tap("deleteFile_1");
    ASSERT_EQ(materials.files()->count(), 1);
    tap("submitButton");
    // The page closes by itself once the materials are accepted, and the list is on top again.
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == Routes::myPartnerApplications().toStdString(); }, 5s));
    const QList<QJsonObject> sent = bodiesTo("PATCH", "/api/partners/joinApplications/12/supplementMaterials");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject file = sent[0]["resources"].toArray().at(0).toObject();
    EXPECT_EQ(file["resourceType"].toString(), "IMAGE");
    // Materials go without the uuid, unlike the files of a new application.
    EXPECT_FALSE(file.contains("uuid"));
    EXPECT_TRUE(server.requestsTo("PATCH", "/tenants/franchises/12/supplementMaterials").isEmpty());
    // The list says so once its opener resumes, which may be a turn after the page is gone.
    EXPECT_TRUE(waitUntil([&] { return snackbars().contains("成功|补充资料提交成功！"); }, 3s))
        << snackbars().join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/personal/user/partners/applications").size() == 2; }, 3s))
        << "the list reloads after the materials went in";
    // The reload may still be running when its request is counted, and the next tap needs the rows
    // back in place.
    ASSERT_TRUE(waitUntil([&] { return !list.isLoading() && list.applications().size() == 3; }, 3s));
    settle();

    // The regional list's record sends to the regional endpoint.
    tap("materialsButton_0");
    ASSERT_TRUE(waitUntil([&] { return page() && page()->objectName() == "supplementaryMaterialsScreen"; }, 3s));
    EXPECT_EQ(controllerOf<SupplementaryMaterialsController>().type(), "REGIONAL");
}

TEST_F(PartnerPagesTest, BothListsFailingShowTheEmptyText)
{
    // The lists fail in two different ways, one with a bare HTTP status and one with an error in
    // the reply. Both together are shown like an applicant who has no applications.
    server.on("GET", "/personal/user/tenants/franchises/applications", Reply::empty(500));
    server.on("GET", "/personal/user/partners/applications", businessError(1, "忙"));
    open(Routes::myPartnerApplications());
    ASSERT_TRUE(waitUntil([&] { return !controllerOf<MyPartnerApplicationsController>().isLoading(); }, 3s));
    settle();
    EXPECT_EQ(textOf("listMessage"), "您还没有提交任何合伙人申请。");
}

TEST_F(PartnerPagesTest, TheMaterialsPageRefusesWhatItCannotSend)
{
    // Without an id: the snackbar, and a page without a controller.
    open(Routes::partnerSupplementaryMaterials(), QVariantMap{{"type", "REGIONAL"}});
    EXPECT_TRUE(snackbars().contains("错误|无效的申请ID"));
    EXPECT_TRUE(item("invalidApplication")->isVisible());
    Router::instance().back();
    settle();

    // An id that can be used with a type that belongs to neither programme: the page opens
    // normally, and the type is refused only when the materials are sent.
    open(Routes::partnerSupplementaryMaterials(), QVariantMap{{"id", 5}, {"type", "OTHER"}});
    auto& materials = controllerOf<SupplementaryMaterialsController>();
    // Clears the snackbar left by the first half, so the next check sees only what this page says.
    Feedback::instance().clearHistory();
    tap("submitButton");
    EXPECT_TRUE(snackbars().contains("提示|请至少选择一个文件。"));
    // An empty selection is caught before the store is contacted.
    EXPECT_TRUE(store.attempts().isEmpty());
    materials.addFiles({picture("x.png")});
    tap("submitButton");
    ASSERT_TRUE(waitUntil([&] { return !materials.errorMessage().isEmpty(); }, 5s));
    EXPECT_EQ(materials.errorMessage(), "提交失败: Exception: 未知的申请类型: OTHER");
    EXPECT_TRUE(snackbars().contains("失败|提交失败: Exception: 未知的申请类型: OTHER"));
    EXPECT_EQ(store.keys(upload::kBucket).size(), 1) << "the files were uploaded first";
    // After the failure the file stays in the list and the page stays open, so the user can try
    // again without picking it anew.
    EXPECT_EQ(materials.files()->count(), 1);
    EXPECT_EQ(page()->objectName(), "supplementaryMaterialsScreen");
}

// --- the entry page ------------------------------------------------------------

TEST_F(PartnerPagesTest, TheEntryLeadsToEachPageAndItsChatGoesToThePartnerService)
{
    open(Routes::partnerSelection());
    EXPECT_NE(item("cardShadow"), nullptr) << "the cards are raised";
    tap("investmentInfoCard");
    EXPECT_EQ(currentRoute(), Routes::partnerInvestmentInfo().toStdString());
    // The length stands for the whole text: a cut or changed programme text would give another
    // number. QString counts UTF-16 units, not bytes.
    EXPECT_EQ(textOf("programmeText").size(), 766);
    Router::instance().back();
    settle();
    tap("regionalInfoCard");
    EXPECT_EQ(textOf("programmeText").size(), 780);
    Router::instance().back();
    settle();

    tap("contactButton");
    // The contact dialog offers its two options, and no third.
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().openRequests().empty(); }, 2s));
    // The order of the entries matters, as chooseInDialog answers by index: 0 for the contact
    // methods, 1 for the conversation.
    EXPECT_EQ(dialog().entries, QStringList({tr_("contact_methods"), tr_("nestvale_conversation")}));
    EXPECT_TRUE(dialog().cancelText.isEmpty());
    chooseInDialog(1);
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == Routes::chat().toStdString(); }, 3s));
    // The dialog has to be gone by the time the chat is the current page, or it would lie over it.
    EXPECT_TRUE(Feedback::instance().openRequests().empty()) << "the dialog closed before the chat opened";
    // The chat is with the partner service, owned by the current account.
    const std::optional<Conversation> chat = controllerOf<ChatController>().conversation();
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->chatTargetId, AppConfig::partnerServiceId());
    EXPECT_EQ(chat->username, AppConfig::partnerServiceUsername());
    EXPECT_EQ(chat->nickname, AppConfig::partnerServiceNickname());
    EXPECT_FALSE(chat->isGroup);
    EXPECT_EQ(chat->unreadCount, 0);
    // The owner is taken from the local account of the session, which is why a guest cannot open
    // this chat.
    EXPECT_EQ(chat->ownerId, session().currentLocalAccount()->accountId);
    EXPECT_EQ(chat->ownerType, "personal");
    Router::instance().back();
    settle();
    EXPECT_EQ(currentRoute(), Routes::partnerSelection().toStdString());
    // The dialog can be opened again after the return, and its other entry leads to the contact
    // page.
    tap("contactButton");
    chooseInDialog(0);
    EXPECT_TRUE(waitUntil([&] { return currentRoute() == Routes::contactUs().toStdString(); }, 3s));
}

TEST_F(PartnerPagesTest, AGuestsConversationOptionSaysWhyAndOpensNothingButTheContactPageOpens)
{
    // Signs out the account that SetUp has chosen. The next line makes sure of it, as the rest
    // means nothing with an account still present.
    awaitTask(session().clearSession());
    ASSERT_FALSE(session().currentLocalAccount().has_value());
    // Signing out may leave notices of its own; the wait below has to be met by the one from the
    // dialog.
    Feedback::instance().clearHistory();
    open(Routes::partnerSelection());
    tap("contactButton");
    chooseInDialog(1);
    ASSERT_TRUE(waitUntil([] { return !Feedback::instance().snackbarHistory().isEmpty(); }, 2s));
    EXPECT_EQ(snackbars().last(), tr_("error") + "|" + tr_("error_get_user_info"));
    // The refusal leaves the user on the entry page, from which the contact page, needing no
    // account, can still be opened.
    EXPECT_EQ(currentRoute(), Routes::partnerSelection().toStdString());
    tap("contactButton");
    chooseInDialog(0);
    EXPECT_TRUE(waitUntil([&] { return currentRoute() == Routes::contactUs().toStdString(); }, 3s));
}

} // namespace
