/*
 * Checks the reading and writing of help records: categories, help items in a short and a detailed
 * form, the request that posts one, process records and signature tasks. Each reading test starts
 * from a constant object with the required keys, lays extra keys over a copy and expects either a
 * parsed record or a ParseError. The rules differ between records that look alike, above all for a
 * malformed publisher or resource list, so a change to shared parsing code can break one test and
 * leave its neighbour passing. Written forms are compared as exact text, key order included.
 */
#include "models/help/help_category_model.h"
#include "models/help/help_item_detail_model.h"
#include "models/help/help_item_model.h"
#include "models/help/help_post_model.h"
#include "models/help/process_instance_item_model.h"
#include "models/help/process_instance_model.h"
#include "models/help/signature_task.h"
#include "models/support/parse_error.h"

#include "help_json.h"
#include "json_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace nestvale;
using nestvale::test::obj;
using nestvale::test::written;

namespace {

// The base is taken by value, so the shared constants stay as they are and the tests do not affect
// one another. A key in extra replaces the one in base.
QJsonObject with(QJsonObject base, const QJsonObject& extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

TEST(HelpCategoryModelTest, DefaultsAndItsJsonForm)
{
    const HelpCategoryModel c = HelpCategoryModel::fromJson(obj(R"({"code": "ELDERLY"})"));
    EXPECT_EQ(c.name, "未知分类");
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.orderNumber, 0);
    const HelpCategoryModel full{"ELDERLY", "长者", 2, true};
    // The keys are expected in the order code, name, orderNumber, enabled, which is not
    // alphabetical. A QJsonObject would sort them, so the text is produced by the project's own
    // JSON value and writer.
    EXPECT_EQ(written(full.toJson()), R"({"code":"ELDERLY","name":"长者","orderNumber":2,"enabled":true})");
    EXPECT_EQ(HelpCategoryModel::fromJson(json::toQt(full.toJson())), full);
    EXPECT_THROW(HelpCategoryModel::fromJson(obj(R"({"enabled": "true"})")), ParseError);
}

// Only the id and the two times: enough for HelpItemModel to parse, so whatever else the record
// shows is a default.
const QJsonObject kHelpItem{
    {"id", 3}, {"createTime", "2024-05-01T08:00:00Z"}, {"updateTime", "2024-05-01T08:00:00Z"}};

TEST(HelpItemModelTest, TextsDefaultAndUnkeptKeysAreChecked)
{
    const HelpItemModel h = HelpItemModel::fromJson(kHelpItem);
    EXPECT_EQ(h.content, "无内容");
    EXPECT_EQ(h.pubUserContact, "无联系方式");
    EXPECT_EQ(h.contactDetailAddress, "无地址");
    EXPECT_FALSE(h.pubUser);

    // The publisher needs no idType, and a resource with just a name is accepted.
    const HelpItemModel withPublisher = HelpItemModel::fromJson(
        with(kHelpItem, {{"pubUser", QJsonObject{{"userId", 9}, {"userNickname", "陈大文"}}},
                         {"resources", QJsonArray{QJsonObject{{"name", "a.png"}}}}}));
    ASSERT_TRUE(withPublisher.pubUser);
    EXPECT_EQ(withPublisher.pubUser->userId, 9);

    // One bad key is enough to reject the whole record, and the check reaches into nested values:
    // a tenantId given as "2" inside pubUser, or a size given as "1" inside a resource, fails like
    // a bad key at the top.
    const QList<QJsonObject> failing = {
        {{"updateTime", QJsonValue::Null}},
        {{"pubUser", "陈大文"}},
        {{"pubUser", QJsonObject{{"tenantId", "2"}}}},
        {{"contentId", "5"}},
        {{"blocked", "no"}},
        {{"resources", QJsonArray{"a.png"}}},
        {{"resources", QJsonArray{QJsonObject{{"size", "1"}}}}},
    };
    for (const QJsonObject& extra : failing)
        EXPECT_THROW(HelpItemModel::fromJson(with(kHelpItem, extra)), ParseError)
            << QJsonDocument(extra).toJson(QJsonDocument::Compact).toStdString();
}

// Compared with kHelpItem this adds contentId, which the detailed record cannot do without.
const QJsonObject kHelpDetail{{"id", 3},
                              {"createTime", "2024-05-01T08:00:00Z"},
                              {"updateTime", "2024-05-01T08:00:00Z"},
                              {"contentId", 70}};

TEST(HelpItemDetailModelTest, DefaultsLenientPublisherAndRequiredContentId)
{
    const HelpItemDetailModel h = HelpItemDetailModel::fromJson(kHelpDetail);
    // The fallback texts are this record's own: a missing address reads "无" here but "无地址" in
    // HelpItemModel, and the contact differs in the same way.
    EXPECT_EQ(h.contactDetailAddress, "无");
    EXPECT_EQ(h.pubUserContact, "无");
    EXPECT_EQ(h.stage, "UNKNOWN");
    EXPECT_EQ(h.status, "UNKNOWN");
    EXPECT_EQ(h.contactAddrCity, "");
    EXPECT_FALSE(h.pubUser);

    // The same text in pubUser makes HelpItemModel throw. Here it only leaves the publisher unset.
    EXPECT_FALSE(HelpItemDetailModel::fromJson(with(kHelpDetail, {{"pubUser", "陈大文"}})).pubUser);
    const HelpItemDetailModel withPublisher = HelpItemDetailModel::fromJson(
        with(kHelpDetail, {{"pubUser", QJsonObject{{"idType", "TENANT"}, {"tenantId", 2}}},
                           {"resources", QJsonArray{QJsonObject{{"uri", "/h.png"}}}},
                           {"publisherProfile", QJsonObject{{"nickname", "陈大文"}}}}));
    ASSERT_TRUE(withPublisher.pubUser);
    EXPECT_EQ(withPublisher.pubUser->tenantId, 2);
    ASSERT_EQ(withPublisher.resources.size(), 1);

    // The overlay helper can add and replace but not remove, so the missing key is made on a copy.
    QJsonObject noContentId = kHelpDetail;
    noContentId.remove("contentId");
    EXPECT_THROW(HelpItemDetailModel::fromJson(noContentId), ParseError);
    // Leniency ends with pubUser: a publisherProfile that is text, a resource that is a number, a
    // numeric categoryCode and 0 in place of false are all rejected.
    for (const QJsonObject& extra : QList<QJsonObject>{{{"publisherProfile", "陈大文"}},
                                                       {{"resources", QJsonArray{1}}},
                                                       {{"categoryCode", 1}},
                                                       {{"blocked", 0}}})
        EXPECT_THROW(HelpItemDetailModel::fromJson(with(kHelpDetail, extra)), ParseError)
            << QJsonDocument(extra).toJson(QJsonDocument::Compact).toStdString();
}

TEST(HelpPostModelTest, WritesItsKeysInOrderAndLeavesOutAbsentLevels)
{
    HelpPostModel help;
    help.categoryCode = "ELDERLY";
    help.content = "需要陪同就医";
    // The last two members are unset, and the expected text has no key for them, not even a null.
    help.resources = {
        ResourcePutRequest{"u.png", "a.png", "/h/u.png", 3, "IMAGE", std::nullopt, std::nullopt}};
    help.tags = {"长者"};
    help.publiclyAccessible = false;
    help.pubType = "DESIGNATED";
    // The tenant id is held as text and is written in quotes, so its nineteen digits are never
    // treated as a number on the way out.
    help.designatedTenants = {"1790000000000000101"};
    help.pubUserContact = "+85260000001";
    help.contactDetailAddress = "栖谷道 1 号";
    Region region;
    region.code = "AS156-810000";
    region.continentCode = "AS";
    region.countryCode = "156";
    region.districtCode = "810001";
    // One region feeds two groups of keys. Its code becomes pubAdCode, the continent and country
    // go to both the pub and the contactAddr keys, and the district goes to contactAddrDistrict
    // only. No city is set, and no contactAddrCity key appears, whereas the community is written
    // as an empty string.
    help.setRegion(region);
    EXPECT_EQ(
        written(help.toJson()),
        R"({"categoryCode":"ELDERLY","content":"需要陪同就医",)"
        R"("resources":[{"name":"u.png","originalName":"a.png","path":"/h/u.png","size":3,"resourceType":"IMAGE"}],)"
        R"("tags":["长者"],"publiclyAccessible":false,"pubAdCode":"AS156-810000","pubType":"DESIGNATED",)"
        R"("designatedTenants":["1790000000000000101"],"pubUserContact":"+85260000001",)"
        R"("pubContinent":"AS","pubCountry":"156","contactAddrContinent":"AS","contactAddrCountry":"156",)"
        R"("contactAddrDistrict":"810001","contactAddrCommunity":"","contactDetailAddress":"栖谷道 1 号"})");
}

const QJsonObject kProcessItem = test::processItemJson(5);

TEST(ProcessRecordsTest, InstanceAndItemRules)
{
    // An instance may lack its id, which then reads as 0, but not its updateTime. A process item,
    // tested further down, must have its id.
    EXPECT_EQ(ProcessInstanceModel::fromJson(obj(R"({"createTime": "2024-05-01T08:00:00Z",
                                                     "updateTime": "2024-05-01T08:00:00Z"})"))
                  .id,
              0);
    EXPECT_THROW(ProcessInstanceModel::fromJson(obj(R"({"id": 1, "createTime": "2024-05-01T08:00:00Z"})")),
                 ParseError);
    EXPECT_THROW(ProcessInstanceModel::fromJson(obj(R"({"id": 1, "createTime": "2024-05-01T08:00:00Z",
                                                        "updateTime": "2024-05-01T08:00:00Z", "helpId": "3"})")),
                 ParseError);

    const ProcessInstanceItemModel item = ProcessInstanceItemModel::fromJson(kProcessItem);
    EXPECT_EQ(item.type, "UNKNOWN");
    EXPECT_EQ(item.status, "UNKNOWN");
    // The trailing underscore is needed because signed is a C++ keyword; the JSON key is plain
    // "signed".
    EXPECT_FALSE(item.signed_);
    EXPECT_FALSE(item.processorId || item.content);
    EXPECT_TRUE(item.resources.isEmpty());

    // One unreadable attachment is skipped; the record and its good ones stay.
    const ProcessInstanceItemModel lenient = ProcessInstanceItemModel::fromJson(
        with(kProcessItem, {{"resources", QJsonArray{QJsonObject{{"type", "IMAGE"}, {"uri", "/p.png"}}, 7,
                                                     QJsonObject{{"type", "IMAGE"}}}}}));
    // Of the three entries only the first survives: 7 is not an object and the last has no uri.
    ASSERT_EQ(lenient.resources.size(), 1);
    EXPECT_EQ(lenient.resources[0].uri, "/p.png");
    // A value that is not a list at all is read as an empty list.
    EXPECT_TRUE(
        ProcessInstanceItemModel::fromJson(with(kProcessItem, {{"resources", "none"}})).resources.isEmpty());

    // These are the six keys that processItemJson writes. A key added to that helper is not tested
    // here until it is listed too.
    for (const char* key :
         {"id", "createTime", "updateTime", "creatorId", "helpId", "helpProcessInstanceId"}) {
        QJsonObject missing = kProcessItem;
        missing.remove(key);
        EXPECT_THROW(ProcessInstanceItemModel::fromJson(missing), ParseError) << key;
    }
    // The tolerance for resources does not extend to other keys: a boolean given as text still
    // rejects the record.
    EXPECT_THROW(ProcessInstanceItemModel::fromJson(with(kProcessItem, {{"signed", "true"}})), ParseError);
}

const QJsonObject kTask = test::signatureTaskJson(8);

TEST(SignatureTaskTest, RequiredKeysAndTheOptionalSignature)
{
    const SignatureTask t = SignatureTask::fromJson(kTask);
    EXPECT_EQ(t.id, 8);
    EXPECT_TRUE(t.mine);
    EXPECT_FALSE(t.signResource);
    // Overwrites signed and adds the three keys that come with a signature, none of which the
    // unsigned task needs.
    const SignatureTask signedTask = SignatureTask::fromJson(
        with(kTask, {{"signed", true},
                     {"signResource", QJsonObject{{"type", "IMAGE"}, {"uri", "/sig.png"}}},
                     {"signUserRoleIds", QJsonArray{1, 2}},
                     {"signTime", "2024-05-03T10:00:00Z"}}));
    ASSERT_TRUE(signedTask.signResource);
    EXPECT_EQ(signedTask.signResource->uri, "/sig.png");

    // The loop walks the constant's own keys, so everything signatureTaskJson writes is held to be
    // required; an optional key added to that helper would make this fail. The removal works on a
    // copy, which leaves the iterator valid.
    for (auto it = kTask.begin(); it != kTask.end(); ++it) {
        QJsonObject missing = kTask;
        missing.remove(it.key());
        EXPECT_THROW(SignatureTask::fromJson(missing), ParseError) << it.key().toStdString();
    }
    // The optional keys may be missing but not malformed: one role id given as text is enough to
    // reject the task, and signTime must be a readable date.
    for (const QJsonObject& extra : QList<QJsonObject>{{{"signResource", "/sig.png"}},
                                                       {{"signUserRoleIds", QJsonArray{"1"}}},
                                                       {{"signTime", "yesterday"}},
                                                       {{"signTenantId", "2"}}})
        EXPECT_THROW(SignatureTask::fromJson(with(kTask, extra)), ParseError)
            << QJsonDocument(extra).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace
