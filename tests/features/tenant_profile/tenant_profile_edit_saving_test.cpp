// Saving the organisation's record against the loopback server and object
// store, acting for organisation 34: the avatar's upload and PUT (not
// repeated when a later step failed), a refused save, choosing a region
// through the picker, and which blank names are refused.
#include "features/tenant_profile/tenant_profile_edit_controller.h"
#include "features/work_activity/work_activity_fixture.h"
#include "models/tenant.h"
#include "platform/media/media_picker.h"
#include "route_names.h"

#include <QImage>
#include <QJsonArray>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;

namespace {

class TenantProfileEditSavingTest : public WorkActivityTest
{
protected:
    void SetUp() override
    {
        WorkActivityTest::SetUp();
        if (HasFatalFailure()) return;
        server.on("PUT", "/personal/tenant/avatars", envelope());
        server.on("PATCH", "/personal/tenant/infos", envelope());
        server.on("GET", "/geography/administrativeDivisions/:code/children", [](const RecordedRequest& r) {
            if (r.params.value("code") != "AS156-810000") return envelope(QJsonArray{});
            return envelope(QJsonArray{QJsonObject{{"code", "AS156-810000-01"}, {"name", "中西區"}}});
        });
    }

    TenantProfileEditController& editor() const { return controllerOf<TenantProfileEditController>(); }

    /// Opens the editor for the current organisation with `name` (none: a
    /// record without one).
    void openEditor(const std::optional<QString>& name = u"街坊会"_s)
    {
        Tenant record;
        record.id = organisation->accountId.toLongLong();
        record.tenantName = name;
        record.contactMobile = u"5123 4567"_s;
        ASSERT_TRUE(Router::instance().push(Routes::tenantProfileEdit(), QVariant::fromValue(record)));
        ASSERT_TRUE(waitUntil([&] { return currentRoute() == Routes::tenantProfileEdit().toStdString() && page(); },
                              3s));
        settle();
    }
    /// Taps the avatar and answers the picture dialog with a new picture.
    void pickAvatar()
    {
        const QString path = dir.filePath("logo.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path));
        tap("editAvatar");
        ASSERT_TRUE(waitUntil([] { return MediaPicker::instance().openRequest().has_value(); }, 2s));
        MediaPicker::instance().answer(MediaPicker::instance().openRequest()->id, {QUrl::fromLocalFile(path)});
        ASSERT_TRUE(waitUntil([&] { return editor().avatarChosen(); }, 2s));
        settle();
    }
    int avatarPuts() const { return int(server.requestsTo("PUT", "/personal/tenant/avatars").size()); }
    void save()
    {
        Feedback::instance().clearHistory();
        tap("saveButton");
        // A save that went through closes the page (and its controller).
        ASSERT_TRUE(waitUntil([&] { return !snackbars().isEmpty(); }, 5s));
        settle();
    }
};

TEST_F(TenantProfileEditSavingTest, TheAvatarIsUploadedAndSetOnceThoughTheInformationIsRefusedAtFirst)
{
    openEditor();
    pickAvatar();
    editor().setTenantName(u"街坊会（新）"_s);
    server.on("PATCH", "/personal/tenant/infos", businessError(1, "名称已被使用"));
    save();
    EXPECT_EQ(snackbars().last(), u"错误|保存失败: Exception: 更新服务号资料失败: 名称已被使用"_s);
    EXPECT_EQ(currentRoute(), Routes::tenantProfileEdit().toStdString()) << "the page stays with its inputs";
    EXPECT_EQ(editor().tenantName(), u"街坊会（新）"_s);
    ASSERT_EQ(store.keys(upload::kBucket).size(), 1);
    ASSERT_EQ(avatarPuts(), 1);
    const QJsonObject avatar = bodiesTo("PUT", "/personal/tenant/avatars").at(0);
    EXPECT_EQ(avatar["resourceType"].toString(), u"IMAGE"_s);
    EXPECT_EQ(avatar["originalName"].toString(), u"logo.png"_s);

    // The retry sends only what is left: the avatar is set already.
    server.on("PATCH", "/personal/tenant/infos", envelope());
    save();
    EXPECT_EQ(snackbars().last(), u"成功|服务号资料更新成功！"_s);
    EXPECT_NE(currentRoute(), Routes::tenantProfileEdit().toStdString());
    EXPECT_EQ(store.keys(upload::kBucket).size(), 1);
    EXPECT_EQ(avatarPuts(), 1);
    const QJsonObject info = bodiesTo("PATCH", "/personal/tenant/infos").last();
    EXPECT_EQ(info["tenantName"].toString(), u"街坊会（新）"_s);
}

TEST_F(TenantProfileEditSavingTest, ARegionChosenByTappingTheFieldsTextIsSentWithItsName)
{
    openEditor();
    // The middle of the field is its text.
    click(item("regionField"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/geography-selection"; }, 3s));
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), "region_AS156-810000-01") != nullptr; }, 3s));
    settle();
    tap("region_AS156-810000-01");
    tap("confirmButton");
    ASSERT_TRUE(waitUntil([&] { return currentRoute() == Routes::tenantProfileEdit().toStdString(); }, 3s));
    settle();
    EXPECT_EQ(editor().adName(), u"中西區"_s);
    save();
    EXPECT_EQ(snackbars().last(), u"成功|服务号资料更新成功！"_s);
    EXPECT_EQ(bodiesTo("PATCH", "/personal/tenant/infos").value(0),
              (QJsonObject{{"tenantName", "街坊会"},
                           {"contactMobile", "5123 4567"},
                           {"adCode", "AS156-810000-01"},
                           {"adName", "中西區"}}));
    EXPECT_EQ(avatarPuts(), 0);
}

TEST_F(TenantProfileEditSavingTest, OnlyANameChangedToBlanksIsRefused)
{
    // A record without a name saves its new avatar.
    openEditor(std::nullopt);
    pickAvatar();
    save();
    EXPECT_EQ(snackbars().last(), u"成功|服务号资料更新成功！"_s);
    EXPECT_EQ(avatarPuts(), 1);
    EXPECT_TRUE(server.requestsTo("PATCH", "/personal/tenant/infos").isEmpty());

    // A name typed away to blanks is refused, and nothing is sent.
    openEditor();
    editor().setTenantName(u"  "_s);
    save();
    EXPECT_EQ(snackbars().last(), u"错误|服务号名称不能为空"_s);
    EXPECT_EQ(currentRoute(), Routes::tenantProfileEdit().toStdString());
    EXPECT_TRUE(server.requestsTo("PATCH", "/personal/tenant/infos").isEmpty());
}

} // namespace
