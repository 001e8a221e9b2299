/*
 * Builds the fixed set of users and organisations the server starts with, and answers lookups,
 * additions and reply objects over it. standard() fills one list of each and sets the counters for
 * later ids; memberships live in the user and name organisations by id. Lookups scan a list from
 * the front and return pointers into it, so a pointer must not be kept across an addition to the
 * same list, which may move the elements. Reply objects are merged key by key, and the key
 * inserted last wins.
 */
#include "sample_data.h"

#include <QDateTime>

#include <utility>

namespace nestvale::devserver {

namespace {

constexpr qint64 kDemoUserId = SampleData::kDemoUserId;
constexpr qint64 kPendingDeletionUserId = SampleData::kPendingDeletionUserId;
constexpr qint64 kCommunityCentreId = SampleData::kCommunityCentreId;
constexpr qint64 kVolunteerGroupId = SampleData::kVolunteerGroupId;
// Ids given out at run time start above the sample organisations, the highest of which is
// 1790000000000000822 (kFirstCommunityTenantId + 22). Keep them apart: lookups return the first
// record with a matching id, so a repeated id would hide the later record.
constexpr qint64 kFirstRegisteredUserId = 1790000000000001001;
constexpr qint64 kFirstRegisteredTenantId = 1790000000000002001;

// Builds one verification record, with updateTime equal to createTime and no resources. Without a
// rejectReason the key is left out altogether, not sent as null or empty.
QJsonObject verification(qint64 id, const char* createTime, const char* status, const char* description,
                         const char* rejectReason = nullptr)
{
    QJsonObject v{{"id", id},
                  {"createTime", createTime},
                  {"updateTime", createTime},
                  {"status", status},
                  {"description", QString::fromUtf8(description)},
                  {"resources", QJsonArray{}}};
    if (rejectReason) v.insert("rejectReason", QString::fromUtf8(rejectReason));
    return v;
}

} // namespace

SampleData SampleData::standard()
{
    SampleData data;
    // Both counters default to 0, so they have to be set before addUser or addTenant runs on the
    // result.
    data._nextUserId = kFirstRegisteredUserId;
    data._nextTenantId = kFirstRegisteredTenantId;

    // The samples cover several verification states: this organisation was rejected and then
    // verified, the next is still being verified, and kUnverifiedTenantId has an empty array.
    data._tenants.append(SampleTenant{
        QJsonObject{
            {"id", kCommunityCentreId},
            {"createTime", "2024-01-15T09:30:00Z"},
            {"updateTime", "2024-03-02T08:00:00Z"},
            {"tenantName", QStringLiteral("栖谷社区服务中心")},
            {"contactMobile", "+85230000001"},
            {"domain", "community-centre"},
            {"summary", QStringLiteral("为区内居民提供活动、咨询与互助服务。")},
            {"type", "PUBLIC"},
            {"subtype", "ORGANIZATION"},
            {"adCode", "AS156-810000"},
            {"adName", QStringLiteral("香港特别行政区")},
            {"address", QStringLiteral("栖谷道 1 号")},
            {"adLevel", 1},
            {"enabled", true},
        },
        QJsonArray{
            verification(1790000000000000201, "2024-01-20T10:00:00Z", "REJECTED", "机构登记证明",
                         "证明文件不清晰，请重新上传。"),
            verification(1790000000000000202, "2024-03-01T10:00:00Z", "VERIFIED", "机构登记证明（重新提交）"),
        },
    });
    data._tenants.append(SampleTenant{
        QJsonObject{
            {"id", kVolunteerGroupId},
            {"createTime", "2024-02-10T14:00:00Z"},
            {"updateTime", "2024-02-10T14:00:00Z"},
            {"tenantName", QStringLiteral("海滨义工队")},
            {"contactMobile", "+85230000002"},
            {"domain", "volunteers"},
            {"summary", QStringLiteral("每月探访长者，周末清洁海滩。")},
            {"type", "PUBLIC"},
            {"subtype", "GROUP"},
            {"adCode", "AS156-810000"},
            {"adName", QStringLiteral("香港特别行政区")},
            {"adLevel", 1},
            {"enabled", true},
        },
        QJsonArray{verification(1790000000000000203, "2024-02-11T09:00:00Z", "VERIFYING", "团体成立文件")},
    });

    data._tenants.append(SampleTenant{
        QJsonObject{
            {"id", kPlatformId},
            {"createTime", "2023-12-01T08:00:00Z"},
            {"updateTime", "2023-12-01T08:00:00Z"},
            {"tenantName", QStringLiteral("栖谷平台运营")},
            {"contactMobile", "+85230000003"},
            {"domain", "platform"},
            {"summary", QStringLiteral("平台运营团队，负责合伙人计划的审核。")},
            {"type", "PUBLIC"},
            {"subtype", "PLATFORM"},
            {"adCode", "AS156-810000"},
            {"adName", QStringLiteral("香港特别行政区")},
            {"adLevel", 1},
            {"enabled", true},
        },
        QJsonArray{verification(1790000000000000204, "2023-12-02T09:00:00Z", "VERIFIED", "平台运营主体证明")},
    });
    data._tenants.append(SampleTenant{
        QJsonObject{
            {"id", kNeighbourhoodId},
            {"createTime", "2024-02-20T10:00:00Z"},
            {"updateTime", "2024-02-20T10:00:00Z"},
            {"tenantName", QStringLiteral("栖谷东区街坊会")},
            {"contactMobile", "+85230000004"},
            {"domain", "east-neighbours"},
            {"summary", QStringLiteral("东区街坊的自治组织，招募区域合伙人。")},
            {"type", "COMMUNITY"},
            {"subtype", "ORGANIZATION"},
            {"adCode", "AS156-810000"},
            {"adName", QStringLiteral("香港特别行政区")},
            {"adLevel", 1},
            {"enabled", true},
        },
        QJsonArray{},
    });

    data._tenants.append(SampleTenant{
        QJsonObject{
            {"id", kUnverifiedTenantId},
            {"createTime", "2024-06-01T09:00:00Z"},
            {"updateTime", "2024-06-01T09:00:00Z"},
            {"tenantName", QStringLiteral("大文街坊互助社")},
            {"contactMobile", "+85230000005"},
            {"domain", "mutual-aid"},
            {"summary", QStringLiteral("街坊之间互相照应的小组，尚待资格认证。")},
            {"type", "PUBLIC"},
            {"subtype", "ENTERPRISE"},
            {"adCode", "AS156-810000"},
            {"adName", QStringLiteral("香港特别行政区")},
            {"adLevel", 1},
            {"enabled", true},
        },
        QJsonArray{},
    });

    // The organisation directory: enough groups for the search to page, and a
    // few businesses; nobody among the sample users belongs to them.
    for (int n = 1; n <= 26; ++n) {
        // Groups take n = 1 to 23 and businesses n = 24 to 26, which are numbered again from 1, so
        // n = 24 becomes shop 1. The ids end in 701 to 726, below the community organisations that
        // start at 801.
        const bool business = n > 23;
        // Adding 1000 to n keeps the end of the mobile at four digits: n = 7 gives +85230001007.
        // The group number is padded to two digits, here 07.
        data._tenants.append(SampleTenant{
            QJsonObject{
                {"id", kFirstDirectoryTenantId + n},
                {"createTime", "2024-04-01T09:00:00Z"},
                {"updateTime", "2024-04-01T09:00:00Z"},
                {"tenantName", business ? QStringLiteral("栖谷便民商店 %1 号").arg(n - 23)
                                        : QStringLiteral("栖谷兴趣小组 %1").arg(n, 2, 10, QLatin1Char('0'))},
                {"contactMobile", QStringLiteral("+8523000%1").arg(1000 + n)},
                {"summary", business ? QStringLiteral("日用杂货，街坊价。")
                                     : QStringLiteral("每周聚会一次，欢迎街坊加入。")},
                {"type", "PUBLIC"},
                {"subtype", business ? "ENTERPRISE" : "GROUP"},
                {"adCode", "AS156-810000"},
                {"adName", QStringLiteral("香港特别行政区")},
                {"adLevel", 1},
                {"enabled", true},
            },
            QJsonArray{},
        });
    }

    // Community organisations spread over the region tree (districts, their
    // sub-districts and estates), more than one page of the regional
    // partner programme's picker; the last has no summary. They carry no
    // subtype, so the directory's kind tabs stay as they were.
    {
        const QStringList districts{QStringLiteral("中西區"), QStringLiteral("灣仔區"), QStringLiteral("東區")};
        for (int n = 1; n <= 22; ++n) {
            // The district changes with each n, the part after every 3 and the estate after every
            // 6. For n = 14, 13 % 3 + 1 = 2, 13 / 3 % 2 + 1 = 1 and 13 / 6 % 3 + 1 = 3, giving
            // AS156-810000-02-01-03. The 18 combinations are used up at n = 18, so n = 19 to 22
            // start again and n = 22 shares its code with n = 4.
            const int district = (n - 1) % 3 + 1;
            const int part = (n - 1) / 3 % 2 + 1;
            const int estate = (n - 1) / 6 % 3 + 1;
            const QString code = QStringLiteral("AS156-810000-%1-%2-%3")
                                     .arg(district, 2, 10, QLatin1Char('0'))
                                     .arg(part, 2, 10, QLatin1Char('0'))
                                     .arg(estate, 2, 10, QLatin1Char('0'));
            QJsonObject record{
                {"id", kFirstCommunityTenantId + n},
                {"createTime", "2024-05-01T09:00:00Z"},
                {"updateTime", "2024-05-01T09:00:00Z"},
                {"tenantName", QStringLiteral("%1社区服务站 %2").arg(districts[district - 1]).arg(n, 2, 10, QLatin1Char('0'))},
                {"contactMobile", QStringLiteral("+8523100%1").arg(1000 + n)},
                {"type", "COMMUNITY"},
                {"adCode", code},
                {"adName", districts[district - 1]},
                {"adLevel", 3},
                {"enabled", true},
            };
            // The first of each district sits on a block's low floors, a
            // leaf of the region tree.
            if (n <= 3) {
                // Replaces the value already under the key. For n = 1 the code becomes
                // AS156-810000-01-01-01-01-01, and the two added parts take adLevel from 3 to 5.
                record.insert("adCode", code + QStringLiteral("-01-01"));
                record.insert("adLevel", 5);
            }
            if (n < 22) record.insert("summary", QStringLiteral("服务本区居民，招募区域合伙人。"));
            data._tenants.append(SampleTenant{record, QJsonArray{}});
        }
    }

    // The one sample user with an e-mail address, so findByAccount reaches it by phone and by
    // e-mail.
    SampleUser demo;
    demo.id = kDemoUserId;
    demo.username = QStringLiteral("demo");
    demo.nickname = QStringLiteral("陈大文");
    demo.mobile = QStringLiteral("+85260000001");
    demo.email = QStringLiteral("demo@nestvale.example");
    demo.password = QStringLiteral("Passw0rd!");
    demo.verified = true;
    demo.profile = QJsonObject{{"gender", "MALE"},
                               {"birthday", "1988-06-15"},
                               {"adCode", "AS156-810000"},
                               {"adName", QStringLiteral("香港特别行政区")},
                               {"creditScore", 96},
                               {"points", 1280}};
    // tenantsOf follows this order and merges each role object into the organisation's record, so
    // roles and idType become top-level keys of the reply. Q_INT64_C makes the ids qint64; a plain
    // literal is a long on 64-bit Linux, which leaves QJsonValue's constructors ambiguous.
    demo.memberships = {
        {kCommunityCentreId,
         QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", Q_INT64_C(1790000000000000301)},
                                                      {"name", QStringLiteral("超级管理员")},
                                                      {"code", "OWNER"},
                                                      {"enabled", true}}}}}},
        {kVolunteerGroupId, QJsonObject{{"idType", "VOLUNTEER"}}},
        {kUnverifiedTenantId,
         QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", Q_INT64_C(1790000000000000303)},
                                                      {"name", QStringLiteral("超级管理员")},
                                                      {"code", "OWNER"},
                                                      {"enabled", true}}}}}},
    };
    data._users.append(demo);

    // Has no memberships, so tenantsOf gives an empty array, and is unverified by default.
    SampleUser leaving;
    leaving.id = kPendingDeletionUserId;
    leaving.username = QStringLiteral("leaving");
    leaving.nickname = QStringLiteral("李小明");
    leaving.mobile = QStringLiteral("+85260000002");
    leaving.password = QStringLiteral("Passw0rd!");
    leaving.status = QStringLiteral("PRE_DELETED");
    data._users.append(leaving);

    // Carries an idType and no roles, so the same community centre record comes out differently
    // for this user than for the demo user.
    SampleUser staff;
    staff.id = kStaffUserId;
    staff.username = QStringLiteral("staff");
    staff.nickname = QStringLiteral("王美玲");
    staff.mobile = QStringLiteral("+85260000003");
    staff.password = QStringLiteral("Passw0rd!");
    staff.verified = true;
    staff.memberships = {{kCommunityCentreId, QJsonObject{{"idType", "STAFF"}}}};
    data._users.append(staff);

    // Named operatorMember because operator is a C++ keyword. The only sample user who belongs to
    // kPlatformId.
    SampleUser operatorMember;
    operatorMember.id = kOperatorUserId;
    operatorMember.username = QStringLiteral("operator");
    operatorMember.nickname = QStringLiteral("周志豪");
    operatorMember.mobile = QStringLiteral("+85260000004");
    operatorMember.password = QStringLiteral("Passw0rd!");
    operatorMember.verified = true;
    operatorMember.memberships = {
        {kPlatformId,
         QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", Q_INT64_C(1790000000000000302)},
                                                      {"name", QStringLiteral("超级管理员")},
                                                      {"code", "OWNER"},
                                                      {"enabled", true}}}}}},
    };
    data._users.append(operatorMember);

    return data;
}

// A mobile has to match character for character, plus sign and country code included, while an
// e-mail address matches in any letter case. Status is not looked at, so a PRE_DELETED user is
// found too; no match gives null.
SampleUser* SampleData::findByAccount(const QString& account)
{
    for (SampleUser& u : _users) {
        if ((u.mobile && *u.mobile == account) ||
            (u.email && u.email->compare(account, Qt::CaseInsensitive) == 0))
            return &u;
    }
    return nullptr;
}

SampleUser* SampleData::user(qint64 id)
{
    // Shares the search of the const overload. Without as_const the call would resolve to this
    // overload again and recurse without end.
    return const_cast<SampleUser*>(std::as_const(*this).user(id));
}

const SampleUser* SampleData::user(qint64 id) const
{
    for (const SampleUser& u : _users) {
        if (u.id == id) return &u;
    }
    return nullptr;
}

const SampleTenant* SampleData::tenant(qint64 id) const
{
    for (const SampleTenant& t : _tenants) {
        if (t.id() == id) return &t;
    }
    return nullptr;
}

// Changes made through the pointer show in tenantsOf and tenantName at once, as both read the
// stored record.
SampleTenant* SampleData::tenant(qint64 id)
{
    for (SampleTenant& t : _tenants) {
        if (t.id() == id) return &t;
    }
    return nullptr;
}

// Goes by the user's own membership list alone; whether the organisation exists is not looked up.
bool SampleData::isMember(const SampleUser& user, qint64 tenantId) const
{
    for (const Membership& m : user.memberships) {
        if (m.tenantId == tenantId) return true;
    }
    return false;
}

// The account must not be in use yet, as findByAccount would go on returning the earlier user. The
// returned reference points into _users, so finish with it before the next addUser.
SampleUser& SampleData::addUser(const QString& account, const QString& password)
{
    SampleUser u;
    u.id = _nextUserId++;
    // An @ alone decides between e-mail and mobile. The text is stored as given, so a mobile has
    // to arrive in the form that will be used to sign in.
    const bool isEmail = account.contains(u'@');
    if (isEmail)
        u.email = account;
    else
        u.mobile = account;
    u.username = QStringLiteral("user%1").arg(u.id);
    // The nickname ends in the account's last four characters: +85260001234 gives 新用户1234. A
    // shorter account is used whole.
    u.nickname = QStringLiteral("新用户") + account.right(4);
    u.password = password;
    _users.append(u);
    return _users.last();
}

// Takes the record by value, so the caller's object stays as it was. An id or a time already in it
// is overwritten, and the other keys are stored as they come.
SampleTenant& SampleData::addTenant(QJsonObject record)
{
    // One UTC reading serves both keys, so a new organisation has equal times, ending in Z like
    // those of the samples.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    record.insert(QStringLiteral("id"), _nextTenantId++);
    record.insert(QStringLiteral("createTime"), now);
    record.insert(QStringLiteral("updateTime"), now);
    _tenants.append(SampleTenant{record, QJsonArray{}});
    return _tenants.last();
}

// Unset optional fields are left out rather than sent as null, and the password is not copied in.
QJsonObject SampleData::userInfo(const SampleUser& user) const
{
    QJsonObject info{{"id", user.id},         {"username", user.username}, {"nickname", user.nickname},
                     {"status", user.status}, {"enabled", true},           {"verified", user.verified}};
    if (user.mobile) info.insert("mobile", *user.mobile);
    if (user.email) info.insert("email", *user.email);
    if (user.avatarUri) info.insert("avatarUri", *user.avatarUri);
    // Merged last, so a profile key with the name of one above, such as nickname, would replace
    // it.
    for (auto it = user.profile.begin(); it != user.profile.end(); ++it)
        info.insert(it.key(), it.value());
    return info;
}

QJsonArray SampleData::tenantsOf(const SampleUser& user) const
{
    QJsonArray out;
    for (const Membership& m : user.memberships) {
        const SampleTenant* t = tenant(m.tenantId);
        // A membership whose organisation is not in the list is skipped, so the result can be
        // shorter than memberships.
        if (!t) continue;
        // Works on a copy, so the role keys reach the reply but not the stored record. For the
        // demo user the volunteer group gains idType VOLUNTEER; a key present in both takes the
        // role's value.
        QJsonObject record = t->record;
        for (auto it = m.role.begin(); it != m.role.end(); ++it)
            record.insert(it.key(), it.value());
        out.append(record);
    }
    return out;
}

} // namespace nestvale::devserver

namespace nestvale::devserver {

// An unknown id still gives userId and idType, and just userNickname is missing, so a reader must
// cope without it.
QJsonObject SampleData::actor(qint64 userId) const
{
    QJsonObject out{{"userId", userId}, {"idType", "USER"}};
    if (const SampleUser* u = user(userId)) out.insert("userNickname", u->nickname);
    return out;
}

// A known organisation whose record lacks tenantName gives an empty string too, as a missing JSON
// value converts to one.
QString SampleData::tenantName(qint64 tenantId) const
{
    const SampleTenant* t = tenant(tenantId);
    return t ? t->record.value(QStringLiteral("tenantName")).toString() : QString();
}

} // namespace nestvale::devserver
