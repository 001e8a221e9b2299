/*
 * Builds the development server's sample content in memory and answers feed and lookup requests
 * from it. standard() fills a ContentSamples in dependent steps: avatars and categories first,
 * then contents with their help records, then comments and their counts, and last the handling
 * history of two help requests. Records are JSON objects that refer to one another by id, and each
 * picture or video address in them is paired with a media entry of the same path without its
 * leading slash. page() filters the contents in stored order and cuts out one page, while
 * itemFor() adds the counts and flags that depend on reactions and on who is looking. The lookups
 * return pointers into the lists, so callers can change a record in place.
 */
#include "content_sample_data.h"

#include <QTimeZone>

namespace nestvale::devserver {

namespace {

// Ids beyond 2^53, as the real server's are.
constexpr qint64 kFirstContentId = 1790000000000010001;
// Contents, help records and everything numbered by nextId() count up from separate starting
// points. standard() uses 154 content ids and 30 help ids, far fewer than the gaps between the
// ranges, so an id found in one list cannot also turn up in another.
constexpr qint64 kFirstHelpId = 1790000000000030001;
constexpr qint64 kFirstOtherId = 1790000000000060001;

/// Residents who publish in the sample feed but have no account here.
struct Neighbour
{
    // The last two digits seed the avatar: 11 to 14 here, above the 0 to 3 that standard() gives
    // to the demo user, the two organisations and the staff member.
    qint64 id;
    const char* nickname;
};
// The order matters: Draft::publisher 3 means the first entry, 4 the second, and so on, wrapping
// at the end. The reactions in makeItem() count on at least four entries.
constexpr Neighbour kNeighbours[] = {
    {1790000000000000011, "王美玲"},
    {1790000000000000012, "张志强"},
    {1790000000000000013, "黄嘉欣"},
    {1790000000000000014, "刘伟"},
};

// The path is derived from the id alone, so it can be written into a record at any time, but a
// picture stands behind it only once addSampleAvatar() has registered the same owner.
QString avatarPath(qint64 ownerId)
{
    return QStringLiteral("/sample/avatar/%1.png").arg(ownerId);
}

// Gives the same shape as pubIdOf() for a person without an organisation, for publishers who have
// no SampleUser to pass there.
QJsonObject neighbourPubId(const Neighbour& n)
{
    return QJsonObject{{"idType", "USER"},
                       {"userId", n.id},
                       {"userNickname", QString::fromUtf8(n.nickname)},
                       {"userAvatarUri", avatarPath(n.id)}};
}

// The uuid is derived from the seed, not random, so the same seed gives the same uuid on every
// start. It keeps the seed's last twelve decimal digits, padded with zeros: 1790000000000060001
// ends the uuid in 000000060001. Seeds that differ only above those digits would share a uuid.
QJsonObject resource(const QString& type, const QString& path, bool cover, qint64 uuidSeed)
{
    return QJsonObject{{"type", type},
                       {"uri", path},
                       {"isCoverImage", cover},
                       {"uuid", QStringLiteral("00000000-0000-4000-8000-%1")
                                    .arg(uuidSeed % 1'000'000'000'000, 12, 10, QLatin1Char('0'))}};
}

/// What one sample item says and who publishes it.
struct Draft
{
    // The three texts are borrowed UTF-8 pointers. makeItem() copies them into QStrings, so text
    // built at run time has to stay alive until that call returns.
    const char* contentType;
    const char* title;
    const char* content;
    /// 0: the demo user, 1 and 2: the two organisations, 3 and up: neighbours,
    /// -1: the community centre's staff member in person.
    int publisher;
    // The first picture becomes the cover, unless the item also has a video, whose own cover image
    // then takes that role.
    int pictures = 0;
    // Adds two resources, the video and its cover image, on top of any pictures.
    bool video = false;
    // Read for INFO items only, and it must be one of the codes in infoCategories: an unknown code
    // gives category id 0.
    const char* category = "LIFE";
    /// Questionnaires: days from now to the deadline (negative: passed).
    int deadlineDays = 0;
    /// Help requests: the category and the stage.
    const char* helpCategory = "OTHER";
    /// Activities and questionnaires: the record of its area the item stands for.
    qint64 actualContentId = 0;
};

// In the feed's order, newest first: the kinds mixed as a feed mixes them.
const Draft kDrafts[] = {
    {"INFO", "周末海滩清洁活动圆满结束", "感谢四十多位街坊一起出力，两小时清走了八大袋垃圾。下个月再见！", 2,
     3, false, "NEWS"},
    {"ACTIVITY", "社区亲子运动会", "在社区球场举行，设有接力跑、拔河和亲子障碍赛。报名已截止，感谢各家庭踊跃参与。",
     1, 1, false, "LIFE", 0, "OTHER", SampleData::kSportsDayActivityId},
    {"INFO", "楼下的凤凰木开花了", "今早出门抬头一看，整棵树都红了。", 3, 1},
    {"HELP", "行动不便，需要陪同复诊",
     "下周三上午要到医院复诊，家人都在上班，想找一位街坊陪同，来回大约三小时。", 0, 1, false, "LIFE", 0,
     "ELDERLY"},
    {"QUESTIONNAIRE", "社区设施满意度调查", "帮助我们了解您对社区中心设施和活动的看法，约需两分钟。", 1, 1,
     false, "NOTICE", 10, "OTHER", SampleData::kOpenQuestionnaireId},
    {"INFO", "义工队探访长者片段", "本月探访了十二位独居长者，大家一起包饺子、聊天。", 2, 0, true, "NEWS"},
    {"INFO", "社区图书角新到一批绘本", "共八十本中英文绘本，欢迎家长带小朋友来借阅。", 1, 2, false, "NOTICE"},
    {"HELP", "寻找走失的橘猫", "昨晚在三号楼附近走失，橘色短毛，左耳有缺口，见到请联系我。", 3, 2, false,
     "LIFE", 0, "LOST"},
    {"INFO", "分享一道简单的家常菜：番茄炒蛋", "先炒蛋再炒番茄，最后加一点糖，小朋友很爱吃。", 4, 2, false,
     "FOOD"},
    {"ACTIVITY", "长者健康讲座", "由社区护士讲解高血压与糖尿病的日常管理，现场设免费血压测量。两场内容相同，任选一场。",
     1, 1, false, "LIFE", 0, "OTHER", SampleData::kHealthTalkActivityId},
    {"INFO", "长者健康讲座回顾", "医生讲解了高血压的日常管理，现场还有免费量血压。", 1, 2, false, "HEALTH"},
    {"HELP", "家中水管漏水，求推荐师傅", "厨房水槽下面一直滴水，想找靠谱的维修师傅。", 4, 1, false, "LIFE", 0,
     "REPAIR"},
    {"INFO", "社区中心新春舞狮", "锣鼓一响，小朋友们都跑出来看了。", 1, 0, true, "NEWS"},
    {"INFO", "长者上门服务登记开始", "行动不便的长者可登记上门探访和代购服务，请致电社区中心。", 1, 0, false,
     "NOTICE"},
    {"INFO", "雨季防潮小贴士", "衣柜放除湿盒，雨停后开窗通风，浴室记得开抽风机。", 1, 0, false, "HEALTH"},
    {"INFO", "晨跑路线推荐：海滨长廊", "从码头出发到灯塔来回五公里，早上六点人少风凉。", 5, 1, false, "LIFE"},
    {"HELP", "需要有人帮忙照看孩子一个下午", "周六下午临时要加班，想找有经验的街坊照看六岁的孩子。", 0, 0,
     false, "LIFE", 0, "CHILDCARE"},
    {"ACTIVITY", "海滨清洁日", "每两周一次，清理西湾海滩的垃圾。请穿防滑鞋，手套和工具由义工队提供。", 2, 2, false,
     "LIFE", 0, "OTHER", SampleData::kBeachCleanActivityId},
    {"INFO", "海边日落延时摄影", "用手机拍了四十分钟，压成几秒钟。", 5, 0, true, "LIFE"},
    {"INFO", "旧物交换日即将开始", "带上家里用不着的书、玩具和小家电，换回需要的东西。", 2, 1, false,
     "NOTICE"},
    {"QUESTIONNAIRE", "海滨清洁日时间调查", "下一季清洁日的时间，由大家投票决定。", 2, 1, false, "NOTICE", -5,
     "OTHER", SampleData::kExpiredQuestionnaireId},
    {"INFO", "我家猫咪的日常", "每天早上准时踩醒我，然后去窗边晒太阳。", 0, 3, false, "LIFE"},
    {"HELP", "求借轮椅两周", "家中长辈脚受伤，需要借用轮椅两周，可以付押金。", 6, 0, false, "LIFE", 0,
     "LOAN"},
    {"ACTIVITY", "亲子手工工作坊", "和孩子一起用环保材料做灯笼，材料费每组 50 港元，现场缴付。", 1, 1, false, "LIFE", 0,
     "OTHER", SampleData::kCraftWorkshopActivityId},
    {"INFO", "社区菜园招募新成员", "每人一小块地，种什么自己决定，每月有一次分享会。", 1, 1, false, "NOTICE"},
    {"INFO", "亲子手工课花絮", "小朋友们用纸盒做出了机器人和小房子。", 3, 0, true, "LIFE"},
    {"QUESTIONNAIRE", "邻里互助意愿调查", "想在楼内组织互助小组，先听听大家的意愿。", -1, 0, false, "NOTICE", 3,
     "OTHER", SampleData::kAnsweredQuestionnaireId},
    {"INFO", "夜市美食地图", "整理了夜市里最受欢迎的十个摊位，附上价钱。", 6, 2, false, "FOOD"},
    {"HELP", "电脑无法开机，求懂行的邻居", "按电源键没有反应，指示灯也不亮，想请懂电脑的街坊看看。", 5, 1,
     false, "LIFE", 0, "TECH"},
    {"ACTIVITY", "急救证书课程", "两天课程，由注册导师教授心肺复苏和止血包扎，完成后可获急救证书。课程费含教材。", 1,
     1, false, "LIFE", 0, "OTHER", SampleData::kFirstAidActivityId},
    {"INFO", "儿童安全乘车须知", "十二岁以下儿童坐后排并使用安全座椅。", 1, 0, false, "NOTICE"},
    {"INFO", "垃圾分类回收点更新", "三号楼旁新增玻璃和电池回收箱，每周一、四清运。", 2, 0, false, "NOTICE"},
};

// Chosen by (item * 3 + comment) modulo the twelve texts, so neighbouring items start at different
// places. The newest item has more comments than there are texts and begins to repeat them at its
// thirteenth.
const char* const kCommentTexts[] = {
    "辛苦各位义工了！", "下次我也想参加。",         "照片拍得真好。",       "请问需要提前报名吗？",
    "支持！",           "小朋友很喜欢，谢谢分享。", "地点在哪里呀？",       "已收藏，周末去试试。",
    "太有意义了。",     "我家附近也有类似的活动。", "感谢社区中心的安排。", "希望多办几次。",
};
const char* const kReplyTexts[] = {"同意！", "不用报名，直接来就可以。", "在社区中心一楼。", "我们一起去吧。",
                                   "谢谢回复。"};

} // namespace

// A top-level comment has no rootCommentId, which is how the counting in standard() tells it from
// a reply. toInteger() keeps ids beyond 2^53 exact, where a detour through double would round
// them. A value that is present but not a whole number gives 0, not an empty result.
std::optional<qint64> SampleComment::rootId() const
{
    const QJsonValue root = record.value(QStringLiteral("rootCommentId"));
    if (root.isUndefined() || root.isNull()) return std::nullopt;
    return root.toInteger();
}

// Converts to UTC before formatting, so the text ends in Z whatever time zone the caller's value
// has: 18:00 at UTC+8 becomes 10:00:00.000Z. The milliseconds are written even when zero, and
// standard() parses pubTime back with the same format.
QString serverTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// With an organisation given, the identity is of type TENANT but userId and userNickname still
// name the person acting for it, so both can be read from one object. The result is a snapshot: a
// later change of nickname or avatar does not reach records that already hold it.
QJsonObject ContentSamples::pubIdOf(const SampleUser& user, const SampleTenant* tenant) const
{
    QJsonObject pub{{"idType", tenant ? "TENANT" : "USER"}, {"userId", user.id}, {"userNickname", user.nickname}};
    // Someone registered here has no sample picture: theirs is the one they set.
    if (_sampleAvatars.contains(user.id))
        pub.insert("userAvatarUri", avatarPath(user.id));
    else if (user.avatarUri)
        pub.insert("userAvatarUri", *user.avatarUri);
    // An organisation without a sample picture or an avatarUri of its own gets no tenantAvatarUri
    // key at all, rather than an empty one.
    if (tenant) {
        pub.insert("tenantId", tenant->id());
        pub.insert("tenantName", tenant->record.value("tenantName"));
        if (_sampleAvatars.contains(tenant->id()))
            pub.insert("tenantAvatarUri", avatarPath(tenant->id()));
        else if (tenant->record.contains(QStringLiteral("avatarUri")))
            pub.insert("tenantAvatarUri", tenant->record.value(QStringLiteral("avatarUri")));
    }
    return pub;
}

// Registers the picture and remembers the owner, which makes pubIdOf() prefer the sample path over
// an avatar the person has set. The media key is the address without its leading slash, hence
// mid(1).
void ContentSamples::addSampleAvatar(qint64 ownerId, int seed)
{
    media.append({avatarPath(ownerId).mid(1), SampleMedia::Kind::Avatar, seed});
    _sampleAvatars.insert(ownerId);
}

// The times are relative to the given moment and the choices follow from counters, not from random
// numbers, so the same people and the same moment give the same data. The order of the sections
// matters, since later ones look up, count or modify what earlier ones appended.
ContentSamples ContentSamples::standard(SampleData& people, const QDateTime& now)
{
    ContentSamples s;
    // Set before anything below asks for nextId(), so that comments, process records and signature
    // tasks get their ids from this range.
    s._nextId = kFirstOtherId;
    SampleUser* demo = people.findByAccount(QStringLiteral("+85260000001"));
    // The demo account needs two memberships in this order: the first is the community centre, the
    // second the volunteers. Swapping them in the people data would swap the publishers of all
    // organisation contents here.
    Q_ASSERT(demo && demo->memberships.size() >= 2);
    const SampleUser* staff = people.user(SampleData::kStaffUserId);
    Q_ASSERT(staff);
    const SampleTenant* centre = people.tenant(demo->memberships[0].tenantId);
    const SampleTenant* volunteers = people.tenant(demo->memberships[1].tenantId);

    // These must come before the first makeItem(), because pubIdOf() looks the owners up and its
    // result is copied into each record.
    s.addSampleAvatar(demo->id, 0);
    s.addSampleAvatar(centre->id(), 1);
    s.addSampleAvatar(volunteers->id(), 2);
    s.addSampleAvatar(staff->id, 3);
    for (const Neighbour& n : kNeighbours)
        s.addSampleAvatar(n.id, int(n.id % 100));

    // Ids follow the list's order, from 1 for NEWS to 5 for NOTICE, and double as the sort
    // position. 0 is left free: it is the parentId of each entry and the answer for an unknown
    // code.
    int categoryId = 0;
    for (const auto& [code, name] : QList<QPair<const char*, const char*>>{{"NEWS", "社区新闻"},
                                                                           {"LIFE", "生活分享"},
                                                                           {"HEALTH", "健康"},
                                                                           {"FOOD", "美食"},
                                                                           {"NOTICE", "公告"}}) {
        ++categoryId;
        s.infoCategories.append(QJsonObject{{"id", categoryId},
                                            {"name", QString::fromUtf8(name)},
                                            {"code", code},
                                            {"description", QString::fromUtf8(name)},
                                            {"parentId", 0},
                                            {"sort", categoryId}});
    }
    int order = 0;
    for (const auto& [code, name] : QList<QPair<const char*, const char*>>{{"ELDERLY", "长者照顾"},
                                                                           {"REPAIR", "家居维修"},
                                                                           {"LOST", "寻物寻宠"},
                                                                           {"CHILDCARE", "儿童照顾"},
                                                                           {"LOAN", "物品借用"},
                                                                           {"TECH", "电脑手机"},
                                                                           {"OTHER", "其他"}})
        s.helpCategories.append(QJsonObject{
            {"code", code}, {"name", QString::fromUtf8(name)}, {"orderNumber", ++order}, {"enabled", true}});
    // Searches the list filled above, so it gives real ids only after that loop has run.
    auto categoryIdOf = [&](const QString& code) {
        for (const QJsonValue& c : s.infoCategories)
            if (c.toObject().value("code").toString() == code) return c.toObject().value("id").toInteger();
        return qint64(0);
    };

    // One running number names the pictures, videos and signatures, which keeps their paths
    // distinct. It starts at 100, clear of the avatar seeds. The first draft's three pictures take
    // 100 to 102, and the first video, in the sixth draft, gets 107.
    int pictureSeed = 100;
    qint64 contentId = kFirstContentId;
    qint64 helpId = kFirstHelpId;
    // Counts the items made so far over all the sections below, and the view, share and reaction
    // figures are derived from it. Each loop increments it once per item, after addHelp() has also
    // used it.
    int index = 0;

    // Turns a draft into a content item and registers its media. It consumes a content id and
    // picture numbers, but for a HELP item it only reads helpId: addHelp() must follow before the
    // next HELP item is made, or two items would point to the same help record. The caller appends
    // the item and advances index.
    auto makeItem = [&](const Draft& d, const QDateTime& published, bool privateCase) {
        SampleContent item;
        QJsonObject pub;
        // A person's item sets ownerUserId and an organisation's item sets ownerTenantId, never
        // both. page() relies on this to keep the demo user's posts apart from those made for an
        // organisation.
        if (d.publisher <= 0) {
            const SampleUser* user = d.publisher == 0 ? demo : staff;
            pub = s.pubIdOf(*user);
            item.ownerUserId = user->id;
        } else if (d.publisher <= 2) {
            const SampleTenant* tenant = d.publisher == 1 ? centre : volunteers;
            // The demo user acts for both organisations, so their contents carry the demo user's
            // userId beside the tenantId.
            pub = s.pubIdOf(*demo, tenant);
            item.ownerTenantId = tenant->id();
        } else {
            // Publisher 3 gives index 0 and 6 gives index 3; from 7 on the neighbours repeat.
            const Neighbour& n = kNeighbours[(d.publisher - 3) % std::size(kNeighbours)];
            pub = neighbourPubId(n);
            item.ownerUserId = n.id;
        }
        const qint64 id = contentId++;
        QJsonArray resources;
        for (int p = 0; p < d.pictures; ++p) {
            const QString key = QStringLiteral("sample/feed/%1.png").arg(pictureSeed);
            s.media.append({key, SampleMedia::Kind::Picture, pictureSeed++});
            resources.append(resource("IMAGE", '/' + key, p == 0 && !d.video, id * 10 + p));
        }
        if (d.video) {
            // The video and its cover share one number, so it is advanced only after the second
            // entry.
            const QString video = QStringLiteral("sample/video/%1.avi").arg(pictureSeed);
            const QString cover = QStringLiteral("sample/video/%1-cover.png").arg(pictureSeed);
            s.media.append({video, SampleMedia::Kind::Video, pictureSeed});
            s.media.append({cover, SampleMedia::Kind::Picture, pictureSeed++});
            resources.append(resource("VIDEO", '/' + video, false, id * 10 + 8));
            resources.append(resource("IMAGE", '/' + cover, true, id * 10 + 9));
        }
        const QString type = QString::fromUtf8(d.contentType);
        // The reaction counts stay 0 here because itemFor() adds the sizes of likedBy and
        // favoritedBy on each request; a number stored here would be added on top. commentCount is
        // also a placeholder, overwritten once the comments exist. The times put creation two
        // minutes before publication.
        QJsonObject r{{"id", id},
                      {"createTime", serverTime(published.addSecs(-120))},
                      {"updateTime", serverTime(published)},
                      {"title", QString::fromUtf8(d.title)},
                      {"content", QString::fromUtf8(d.content)},
                      {"contentType", type},
                      {"pubId", pub},
                      {"resources", resources},
                      {"status", "PUBLISHED"},
                      {"viewCount", 40 + (index * 37) % 500},
                      {"likeCount", 0},
                      {"collectCount", 0},
                      {"commentCount", 0},
                      {"shareCount", (index * 7) % 13},
                      {"pubIp", QStringLiteral("203.0.113.%1").arg(10 + index % 200)},
                      {"pubTime", serverTime(published)}};
        if (d.video) r.insert("subtype", "VIDEO");
        if (type == u"INFO") r.insert("categoryId", categoryIdOf(QString::fromUtf8(d.category)));
        if (type == u"HELP") {
            // The id of the record that the next addHelp() call will create.
            r.insert("helpId", helpId);
            r.insert("actualContentId", QString::number(helpId)); // the server sends it as text at times
        } else if (type == u"ACTIVITY") {
            r.insert("actualContentId", d.actualContentId);
        } else if (type == u"QUESTIONNAIRE") {
            r.insert("actualContentId", d.actualContentId);
            // Counted from now, not from the publication time, so an old item can still have an
            // open questionnaire. A negative number of days gives a deadline that has passed.
            r.insert("deadline", serverTime(now.addDays(d.deadlineDays)));
        }
        item.record = r;
        item.privateCase = privateCase;
        // A few readers' reactions, from neighbours only: the demo user starts with none.
        for (int k = 0; k < (index * 5) % 9; ++k)
            item.likedBy.insert(kNeighbours[k % std::size(kNeighbours)].id + 100 * (k / 4));
        // At most three, so k stays within the neighbours without wrapping.
        for (int k = 0; k < (index * 3) % 4; ++k)
            item.favoritedBy.insert(kNeighbours[k].id);
        return item;
    };

    // The help record behind a help item, which its detail opens.
    auto addHelp = [&](const SampleContent& item, const char* category, const char* stage) {
        const QJsonObject pub = item.record.value("pubId").toObject();
        SampleHelp help;
        // For an item of an organisation this is the person who acted for it, because userId names
        // the person there too.
        help.publisherId = pub.value("userId").toInteger();
        QJsonArray helpResources;
        for (const QJsonValue& v : item.record.value("resources").toArray()) {
            QJsonObject res = v.toObject();
            // Removed from a copy, so the content item keeps its cover flag.
            res.remove("isCoverImage");
            helpResources.append(res);
        }
        help.record = QJsonObject{{"id", helpId++},
                                  {"createTime", item.record.value("createTime")},
                                  {"updateTime", item.record.value("updateTime")},
                                  {"content", item.record.value("content")},
                                  {"pubUser", pub},
                                  {"pubUserContact", "+852 6000 00" + QString::number(10 + index)},
                                  {"pubAdCode", "AS156-810000"},
                                  {"pubType", "PUBLIC"},
                                  {"categoryCode", QString::fromUtf8(category)},
                                  {"contactAddrContinent", "AS"},
                                  // Codes the sample divisions know (see DevGeographyApi).
                                  {"contactAddrCountry", "AS156"},
                                  {"contactAddrProvince", "AS156-810000"},
                                  {"contactAddrCity", "AS156-810000-01"},
                                  {"contactAddrDistrict", "AS156-810000-01-02"},
                                  {"contactAddrCommunity", "AS156-810000-01-02-01"},
                                  {"contactDetailAddress", QStringLiteral("栖谷道 %1 号").arg(index + 1)},
                                  {"status", "PUBLISHED"},
                                  {"stage", stage},
                                  {"resources", helpResources},
                                  {"contentId", item.id()},
                                  {"blocked", false}};
        s.helps.append(help);
    };

    for (const Draft& d : kDrafts) {
        // Roughly three hours apart, the newest an hour ago.
        const QDateTime published = now.addSecs(-3600 - index * 10'000 - (index * 977) % 3000);
        SampleContent item = makeItem(d, published, false);
        if (item.contentType() == u"HELP") addHelp(item, d.helpCategory, "PENDING");
        s.contents.append(item);
        ++index;
    }

    // Two private cases of the community centre: never in a feed.
    const Draft cases[] = {
        {"INFO", "个案：独居长者定期探访", "每周二上午探访，记录身体与情绪状况。", 1, 1, false, "NOTICE"},
        {"INFO", "个案：新来港家庭适应支援", "协助办理学位申请与社区资源转介。", 1, 1, false, "NOTICE"},
    };
    for (const Draft& d : cases) {
        // The index has reached 32 after the drafts above, so these two are 34 and 35 days old.
        // Being INFO items, they need no addHelp().
        s.contents.append(makeItem(d, now.addDays(-2 - index), true));
        ++index;
    }
    // More of the community centre's cases, enough for the case list to page.
    {
        const char* kinds[] = {"长者探访", "家居安全评估", "学童功课辅导", "照顾者支援", "就业转介", "情绪支援"};
        for (int n = 1; n <= 24; ++n) {
            // The byte arrays are named variables because the draft only points into them; a
            // temporary would be gone before makeItem() reads it. For n = 1 the title carries
            // number 01 and the second of the six kinds.
            const QByteArray title = QStringLiteral("个案 %1：%2跟进").arg(n, 2, 10, QLatin1Char('0'))
                                         .arg(QString::fromUtf8(kinds[n % std::size(kinds)]))
                                         .toUtf8();
            const QByteArray body =
                QStringLiteral("第 %1 次跟进记录：已联络服务对象，安排下次会面。").arg(n).toUtf8();
            const Draft d{"INFO", title.constData(), body.constData(), 1, 0, false, "NOTICE"};
            s.contents.append(makeItem(d, now.addDays(-3 - n), true));
            ++index;
        }
    }

    // The community centre's older contents of every kind, more than a page of
    // each, so that its profile's tabs page. Out of the recommendations; the
    // help items are finished, so no organisation's help lists offer them.
    {
        struct Series
        {
            const char* contentType;
            const char* title;
            const char* content;
            qint64 actualContentId;
        };
        const Series series[] = {
            {"INFO", "社区中心月报", "本月活动、服务人次与下月安排一览。", 0},
            {"ACTIVITY", "长者健康讲座", "社区护士讲解慢性病的日常管理，现场设免费血压测量。",
             SampleData::kHealthTalkActivityId},
            {"QUESTIONNAIRE", "社区设施满意度调查", "帮助我们了解您对社区中心设施和活动的看法。",
             SampleData::kOpenQuestionnaireId},
            {"HELP", "长者上门探访", "独居长者需要义工每周上门探访、代购日用品。", 0},
            {"ACTIVITY", "亲子手工工作坊", "和孩子一起用环保材料做手工。", SampleData::kCraftWorkshopActivityId},
            {"ACTIVITY", "急救证书课程", "由注册导师教授心肺复苏和止血包扎。", SampleData::kFirstAidActivityId},
        };
        const char* const helpCategories[] = {"ELDERLY", "REPAIR", "CHILDCARE", "TECH"};
        // Items made so far per kind: INFO, ACTIVITY, QUESTIONNAIRE, HELP.
        int perKind[4] = {};
        // Runs long enough for the kinds with a single entry to reach 24, one per round of six.
        // ACTIVITY has three entries, so it is full after eight rounds and skipped from then on.
        // The result is 4 * 24 = 96 items, mixed at first and without activities later.
        for (int n = 0; n < 6 * 24; ++n) {
            const Series& from = series[n % std::size(series)];
            const QString type = QString::fromUtf8(from.contentType);
            // A reference, so the increment below lands in perKind.
            int& number = perKind[type == u"INFO" ? 0 : type == u"ACTIVITY" ? 1 : type == u"QUESTIONNAIRE" ? 2 : 3];
            if (number >= 24) continue;
            ++number;
            // Activities and questionnaires keep the title of the record they open.
            const QByteArray title = type == u"ACTIVITY" || type == u"QUESTIONNAIRE"
                                         ? QByteArray(from.title)
                                         : QStringLiteral("%1（第 %2 期）")
                                               .arg(QString::fromUtf8(from.title))
                                               .arg(number)
                                               .toUtf8();
            // INFO comes up at multiples of 6, so this holds for n = 0 and n = 72: two videos
            // among the 24 reports.
            const bool video = type == u"INFO" && n % 72 == 0;
            Draft d{from.contentType, title.constData(), from.content, 1, !video && n % 5 == 0 ? 1 : 0, video, "NEWS",
                    10, helpCategories[number % std::size(helpCategories)], from.actualContentId};
            // The age depends on n, skipped rounds included, so the items still run from newer to
            // older, starting 40 days back.
            SampleContent item = makeItem(d, now.addDays(-40).addSecs(-n * 20'000), false);
            item.recommended = false;
            if (type == u"HELP") addHelp(item, d.helpCategory, "FINISHED");
            s.contents.append(item);
            ++index;
        }
    }

    // Comments: two pages on the newest item, a few on others, some with replies.
    auto addComment = [&](SampleContent& on, qint64 authorId, const char* author, const QString& text,
                          const SampleComment* repliedTo, const QDateTime& at) {
        const qint64 commentId = s.nextId();
        QJsonObject c{{"id", commentId},
                      {"createTime", serverTime(at)},
                      {"updateTime", serverTime(at)},
                      {"contentId", on.id()},
                      {"contentType", on.contentType()},
                      {"pubId", QJsonObject{{"idType", "USER"},
                                            {"userId", authorId},
                                            {"userNickname", QString::fromUtf8(author)},
                                            {"userAvatarUri", avatarPath(authorId)}}},
                      {"content", text},
                      {"likeCount", int(commentId % 6)},
                      {"blocked", false},
                      {"deleted", false},
                      {"isRoot", repliedTo == nullptr}};
        if (repliedTo) {
            // Threads are one level deep: a reply to a reply takes over the root of the comment it
            // answers, while repliedCommentId still names the comment actually answered.
            const qint64 root = repliedTo->rootId().value_or(repliedTo->id());
            c.insert("rootCommentId", root);
            c.insert("repliedCommentId", repliedTo->id());
            // An embedded copy of the answered comment as it is now; the replyCount filled in
            // later does not reach it.
            c.insert("repliedComment", repliedTo->record);
        } else {
            c.insert("replyCount", 0);
        }
        s.comments.append(SampleComment{c});
        return s.comments.last().id();
    };
    // Top-level comments for the first seven contents, by position. With its replies the first
    // item ends up with 43: 23 top-level comments, and threads of 1, 4, 3, 2, 1, 4, 3 and 2
    // replies under the comments at k = 0, 3, 6 and so on up to 21.
    const int commentCounts[] = {23, 3, 0, 2, 1, 4, 2};
    for (int i = 0; i < int(std::size(commentCounts)); ++i) {
        SampleContent& item = s.contents[i];
        const QDateTime published =
            QDateTime::fromString(item.record.value("pubTime").toString(), Qt::ISODateWithMs);
        for (int k = 0; k < commentCounts[i]; ++k) {
            const Neighbour& author = kNeighbours[(i + k) % std::size(kNeighbours)];
            const qint64 rootId =
                addComment(item, author.id, author.nickname,
                           QString::fromUtf8(kCommentTexts[(i * 3 + k) % std::size(kCommentTexts)]), nullptr,
                           published.addSecs(300 + 240 * k));
            // Every third top-level comment gets a short thread.
            if (k % 3 != 0) continue;
            for (int reply = 0; reply < 1 + k % 4; ++reply) {
                // One neighbour further with each reply, so nobody answers their own comment. A
                // fourth reply comes back to the thread's first author.
                const Neighbour& replier = kNeighbours[(i + k + reply + 1) % std::size(kNeighbours)];
                // The first reply answers the top-level comment and each later one the reply
                // before it. The pointer is looked up afresh each time, as the previous append may
                // have invalidated it.
                const SampleComment* answered = reply == 0 ? s.comment(rootId) : &s.comments.last();
                addComment(item, replier.id, replier.nickname,
                           QString::fromUtf8(kReplyTexts[(k + reply) % std::size(kReplyTexts)]), answered,
                           published.addSecs(330 + 240 * k + 20 * reply));
            }
        }
    }
    // Counts once all comments exist. Since replies at any depth carry the root's id, the whole
    // thread is counted, not just the direct answers. Replies themselves get no replyCount.
    for (SampleComment& c : s.comments) {
        if (c.rootId()) continue;
        int replies = 0;
        for (const SampleComment& r : s.comments)
            replies += r.rootId() == c.id();
        c.record.insert("replyCount", replies);
    }
    // Counts replies as well as top-level comments, and covers private cases and older items too,
    // which end up with 0.
    for (SampleContent& item : s.contents) {
        int count = 0;
        for (const SampleComment& c : s.comments)
            count += c.contentId() == item.id();
        item.record.insert("commentCount", count);
    }

    // The demo user's first help request is being handled by the community centre,
    // and a record waits for the demo user's signature.
    if (SampleHelp* first = s.helps.isEmpty() ? nullptr : &s.helps.first()) {
        // Half an hour ago; the three records follow 5, 10 and 15 minutes later, so their times
        // lie in the past too.
        const QDateTime accepted = now.addSecs(-1800);
        // Replaces the PENDING set by addHelp(). The help record and its process instance each
        // hold a stage, so both are set to the same value.
        first->record.insert("stage", "IN_PROGRESS");
        // The demo user both published this request and answers it for the centre, so one account
        // can see both sides of the process.
        SampleProcessInstance instance;
        instance.tenantId = centre->id();
        instance.record = QJsonObject{{"id", s.nextId()},
                                      {"createTime", serverTime(accepted)},
                                      {"updateTime", serverTime(accepted)},
                                      {"contentId", first->contentId()},
                                      {"helpId", first->id()},
                                      {"pubUserId", first->publisherId},
                                      {"responseTenantId", centre->id()},
                                      {"responseUserId", demo->id},
                                      {"stage", "IN_PROGRESS"},
                                      {"status", "ACCEPTED"}};
        // The list gets a copy. The local instance is used below only for its id.
        s.instances.append(instance);
        // The handler's first visit, signed by the handler and waiting for the publisher.
        const QString signature = QStringLiteral("sample/signatures/%1.png").arg(pictureSeed);
        s.media.append({signature, SampleMedia::Kind::Picture, pictureSeed++});
        // Kept in a variable because the record and both of its signature tasks need it.
        const qint64 visitId = s.nextId();
        s.processItems.append(
            SampleProcessItem{QJsonObject{{"id", visitId},
                                          {"createTime", serverTime(accepted.addSecs(300))},
                                          {"updateTime", serverTime(accepted.addSecs(300))},
                                          {"creatorId", demo->id},
                                          {"processorId", SampleData::kStaffUserId},
                                          {"type", "NORMAL"},
                                          {"status", "ACCEPTED"},
                                          {"signed", false},
                                          {"content", QStringLiteral("社工已上门了解情况，安排义工陪同。")},
                                          {"resources", QJsonArray{}},
                                          {"helpId", first->id()},
                                          {"helpProcessInstanceId", instance.id()}}});
        // Two tasks for one visit: the handler's is done and carries its image, the publisher's is
        // open. The visit's own signed flag is therefore still false.
        for (const bool byHandler : {true, false}) {
            QJsonObject task{{"id", s.nextId()},
                             {"signIdType", byHandler ? "PROCESSOR" : "PUBLISHER"},
                             {"signUserId", byHandler ? SampleData::kStaffUserId : first->publisherId},
                             {"signed", byHandler},
                             {"helpId", first->id()},
                             {"helpProcessInstanceId", instance.id()},
                             {"helpProcessInstanceItemId", visitId},
                             {"helpSignatureId", s.nextId()},
                             {"signUserIdType", "USER"},
                             {"signUserRoleIds", QJsonArray{}}};
            if (byHandler)
                task.insert("signResource", QJsonObject{{"type", "IMAGE"}, {"uri", '/' + signature}});
            s.signatureTasks.append(SampleSignatureTask{task});
        }
        const QString photo = QStringLiteral("sample/process/%1.png").arg(pictureSeed);
        s.media.append({photo, SampleMedia::Kind::Picture, pictureSeed++});
        const qint64 itemId = s.nextId();
        s.processItems.append(SampleProcessItem{
            QJsonObject{{"id", itemId},
                        {"createTime", serverTime(accepted.addSecs(600))},
                        {"updateTime", serverTime(accepted.addSecs(600))},
                        {"creatorId", demo->id},
                        {"processorId", demo->id},
                        {"type", "NORMAL"},
                        {"status", "ACCEPTED"},
                        {"signed", false},
                        {"content", QStringLiteral("已电话联系求助者，确认下周三上午九点在楼下集合。")},
                        {"resources", QJsonArray{resource("IMAGE", '/' + photo, false, itemId)}},
                        {"helpId", first->id()},
                        {"helpProcessInstanceId", instance.id()}}});
        // This record has just the publisher's task, so that one signature is all it waits for.
        s.signatureTasks.append(SampleSignatureTask{QJsonObject{{"id", s.nextId()},
                                                                {"signIdType", "PUBLISHER"},
                                                                {"signUserId", first->publisherId},
                                                                {"signed", false},
                                                                {"helpId", first->id()},
                                                                {"helpProcessInstanceId", instance.id()},
                                                                {"helpProcessInstanceItemId", itemId},
                                                                {"helpSignatureId", s.nextId()},
                                                                {"signUserIdType", "USER"},
                                                                {"signUserRoleIds", QJsonArray{}}}});
        // A new record that still waits for its processor.
        s.processItems.append(SampleProcessItem{
            QJsonObject{{"id", s.nextId()},
                        {"createTime", serverTime(accepted.addSecs(900))},
                        {"updateTime", serverTime(accepted.addSecs(900))},
                        {"creatorId", demo->id},
                        {"type", "NORMAL"},
                        {"status", "INIT"},
                        {"signed", false},
                        {"content", QStringLiteral("下周三陪同求助者前往诊所复诊。")},
                        {"resources", QJsonArray{}},
                        {"helpId", first->id()},
                        {"helpProcessInstanceId", instance.id()}}});
    }

    // A request the community centre finished: its records are done and signed by both sides.
    if (SampleHelp* done = s.helps.size() > 1 ? &s.helps[1] : nullptr) {
        // The instance and its records take their times from this moment, three days back.
        const QDateTime accepted = now.addDays(-3);
        done->record.insert("stage", "FINISHED");
        SampleProcessInstance instance;
        instance.tenantId = centre->id();
        instance.record = QJsonObject{{"id", s.nextId()},
                                      {"createTime", serverTime(accepted)},
                                      {"updateTime", serverTime(accepted)},
                                      {"contentId", done->contentId()},
                                      {"helpId", done->id()},
                                      {"pubUserId", done->publisherId},
                                      {"responseTenantId", centre->id()},
                                      {"responseUserId", demo->id},
                                      {"stage", "FINISHED"},
                                      {"status", "ACCEPTED"}};
        s.instances.append(instance);
        // hours is the completion time counted from acceptance, and creation lies one hour before
        // it: the first record runs from hour 1 to hour 2, the closing one from hour 25 to hour
        // 26.
        const struct
        {
            const char* type;
            const char* text;
            int hours;
        } records[] = {{"NORMAL", "社工上门检查，已联系维修师傅。", 2}, {"FINISH", "维修完成，求助者确认满意。", 26}};
        for (const auto& r : records) {
            const qint64 recordId = s.nextId();
            s.processItems.append(SampleProcessItem{
                QJsonObject{{"id", recordId},
                            {"createTime", serverTime(accepted.addSecs(3600 * (r.hours - 1)))},
                            {"updateTime", serverTime(accepted.addSecs(3600 * r.hours))},
                            {"creatorId", demo->id},
                            {"processorId", SampleData::kStaffUserId},
                            {"type", r.type},
                            {"status", "COMPLETED"},
                            {"signed", true},
                            {"content", QString::fromUtf8(r.text)},
                            {"resources", QJsonArray{}},
                            {"helpId", done->id()},
                            {"helpProcessInstanceId", instance.id()}}});
            // Both sides have signed here, so each of the four tasks gets an image of its own,
            // matching the record's signed flag.
            for (const bool byHandler : {true, false}) {
                const QString signature = QStringLiteral("sample/signatures/%1.png").arg(pictureSeed);
                s.media.append({signature, SampleMedia::Kind::Picture, pictureSeed++});
                s.signatureTasks.append(SampleSignatureTask{
                    QJsonObject{{"id", s.nextId()},
                                {"signIdType", byHandler ? "PROCESSOR" : "PUBLISHER"},
                                {"signUserId", byHandler ? SampleData::kStaffUserId : done->publisherId},
                                {"signed", true},
                                {"signResource", QJsonObject{{"type", "IMAGE"}, {"uri", '/' + signature}}},
                                {"helpId", done->id()},
                                {"helpProcessInstanceId", instance.id()},
                                {"helpProcessInstanceItemId", recordId},
                                {"helpSignatureId", s.nextId()},
                                {"signUserIdType", "USER"},
                                {"signUserRoleIds", QJsonArray{}}}});
            }
        }
    }
    return s;
}

// Works on a copy, so the stored record keeps its base counts and repeated requests do not add the
// reactions twice. Without a viewer both flags are false.
QJsonObject ContentSamples::itemFor(const SampleContent& content, std::optional<qint64> viewer) const
{
    QJsonObject r = content.record;
    r.insert("likeCount", r.value("likeCount").toInteger() + content.likedBy.size());
    r.insert("collectCount", r.value("collectCount").toInteger() + content.favoritedBy.size());
    r.insert("isLiked", viewer && content.likedBy.contains(*viewer));
    r.insert("isFavorited", viewer && content.favoritedBy.contains(*viewer));
    return r;
}

// Does not sort: the records come in the order of contents, so whatever adds an item decides its
// place in the feed. Every filter that is set must match, and those left empty let everything
// through.
QJsonObject ContentSamples::page(const FeedQuery& query, int pageNumber, int pageSize,
                                 std::optional<qint64> viewer) const
{
    QJsonArray matching;
    for (const SampleContent& c : contents) {
        if (c.blocked) continue;
        if (query.recommendations && !c.recommended) continue;
        // The one way to reach private cases: the owner must match and privateCases picks either
        // the cases or the ordinary contents, not a mix. Without ownerTenantId private cases are
        // dropped, even when tenantId names their owner.
        if (query.ownerTenantId) {
            if (c.ownerTenantId != query.ownerTenantId || c.privateCase != query.privateCases) continue;
        } else if (c.privateCase) {
            continue;
        }
        if (query.tenantId && c.ownerTenantId != query.tenantId) continue;
        if (query.customCategoryId && c.customCategoryId != query.customCategoryId) continue;
        // Asks for what a person published in their own name; contents made for an organisation do
        // not count.
        if (query.ownerUserId && (c.ownerUserId != query.ownerUserId || c.ownerTenantId)) continue;
        if (!query.contentType.isEmpty() && c.contentType() != query.contentType) continue;
        if (!query.keyword.isEmpty() &&
            !c.record.value("title").toString().contains(query.keyword, Qt::CaseInsensitive) &&
            !c.record.value("content").toString().contains(query.keyword, Qt::CaseInsensitive))
            continue;
        matching.append(itemFor(c, viewer));
    }
    // Taken before cutting the page, so the totals describe all matches.
    const int total = int(matching.size());
    const int size = qMax(1, pageSize);
    // Pages count from 1, and 0 or less gives the first page. With 45 matches and size 20, page 3
    // starts at 40 and holds five records, and (45 + 19) / 20 gives 3 pages. A page past the end
    // has no records but still the true totals, and no matches give 0 pages.
    const int first = qMax(0, (pageNumber - 1) * size);
    QJsonArray records;
    for (int i = first; i < qMin(total, first + size); ++i)
        records.append(matching.at(i));
    return QJsonObject{{"records", records},
                       {"pageNum", pageNumber},
                       {"pageSize", size},
                       {"totalCount", total},
                       {"totalPages", (total + size - 1) / size}};
}

// Like the lookups below, a linear search that returns null for an unknown id. The pointer leads
// to the stored element, so changes through it persist, but it holds only until the list is next
// changed in size. Private and blocked contents are found too, since the filtering is left to
// page().
SampleContent* ContentSamples::content(qint64 id)
{
    for (SampleContent& c : contents)
        if (c.id() == id) return &c;
    return nullptr;
}

SampleComment* ContentSamples::comment(qint64 id)
{
    for (SampleComment& c : comments)
        if (c.id() == id) return &c;
    return nullptr;
}

// Expects the help record's own id, which a HELP item carries as helpId, not the id of the content
// item.
SampleHelp* ContentSamples::help(qint64 id)
{
    for (SampleHelp& h : helps)
        if (h.id() == id) return &h;
    return nullptr;
}

// Takes the id that process records and signature tasks store as helpProcessInstanceId; the help
// request has a different one.
SampleProcessInstance* ContentSamples::instance(qint64 id)
{
    for (SampleProcessInstance& i : instances)
        if (i.id() == id) return &i;
    return nullptr;
}

// Takes the id that a signature task stores as helpProcessInstanceItemId.
SampleProcessItem* ContentSamples::processItem(qint64 id)
{
    for (SampleProcessItem& i : processItems)
        if (i.id() == id) return &i;
    return nullptr;
}

SampleSignatureTask* ContentSamples::signatureTask(qint64 id)
{
    for (SampleSignatureTask& t : signatureTasks)
        if (t.id() == id) return &t;
    return nullptr;
}

} // namespace nestvale::devserver
