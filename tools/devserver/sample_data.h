#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace nestvale::devserver {

/// A user's place in one organisation.
struct Membership
{
    qint64 tenantId = 0;
    /// Keys merged into the organisation record when the user's own
    /// organisations are listed: `roles` or `idType`.
    QJsonObject role;
};

struct SampleUser
{
    qint64 id = 0;
    QString username;
    QString nickname;
    /// "+" + country code + number.
    std::optional<QString> mobile;
    std::optional<QString> email;
    QString password;
    /// "NORMAL", or "PRE_DELETED" while a deletion is pending.
    QString status = QStringLiteral("NORMAL");
    bool verified = false;
    QList<Membership> memberships;
    /// The avatar's full address; none shows the app's default picture.
    std::optional<QString> avatarUri;
    /// The profile's other keys (gender, birthday, adCode, adName,
    /// creditScore, points), merged into the user information.
    QJsonObject profile;
};

struct SampleTenant
{
    /// The organisation as the server describes it.
    QJsonObject record;
    /// Its verification records, oldest first.
    QJsonArray verifications;

    qint64 id() const { return record.value(QStringLiteral("id")).toInteger(); }
};

/// The development server's users and organisations, in memory only: every
/// start begins with the same set, and registrations or new passwords last
/// until the server stops.
class SampleData
{
public:
    // Ids beyond 2^53, as the real server's are: they show any loss of precision.
    static constexpr qint64 kDemoUserId = 1790000000000000001;
    static constexpr qint64 kPendingDeletionUserId = 1790000000000000002;
    /// A staff member (social worker) of the community centre.
    static constexpr qint64 kStaffUserId = 1790000000000000003;
    /// The platform operator's member.
    static constexpr qint64 kOperatorUserId = 1790000000000000004;
    static constexpr qint64 kCommunityCentreId = 1790000000000000101;
    static constexpr qint64 kVolunteerGroupId = 1790000000000000102;
    /// The platform operator (subtype "PLATFORM").
    static constexpr qint64 kPlatformId = 1790000000000000103;
    /// A community organisation (type "COMMUNITY"), the target of regional
    /// partner applications; nobody of the sample users belongs to it.
    static constexpr qint64 kNeighbourhoodId = 1790000000000000104;
    /// An organisation of the demo user that has never been verified: its
    /// profile row opens the verification page.
    static constexpr qint64 kUnverifiedTenantId = 1790000000000000105;
    /// The directory's sample organisations follow this id (see standard()).
    static constexpr qint64 kFirstDirectoryTenantId = 1790000000000000700;
    /// The community organisations under the region tree follow this id:
    /// the regional partner programme's picker pages through them.
    static constexpr qint64 kFirstCommunityTenantId = 1790000000000000800;

    // The sample activities and questionnaires: their areas hold them, and
    // the home feed's items name them by these ids.
    static constexpr qint64 kHealthTalkActivityId = 1790000000000010001;
    static constexpr qint64 kCraftWorkshopActivityId = 1790000000000010002;
    static constexpr qint64 kBeachCleanActivityId = 1790000000000010003;
    /// Its sign-up window opens in a few days.
    static constexpr qint64 kFirstAidActivityId = 1790000000000010004;
    /// Its sign-up window has closed.
    static constexpr qint64 kSportsDayActivityId = 1790000000000010005;
    static constexpr qint64 kOpenQuestionnaireId = 1790000000000031001;
    static constexpr qint64 kExpiredQuestionnaireId = 1790000000000031002;
    static constexpr qint64 kAnsweredQuestionnaireId = 1790000000000031003;

    /// The set the README describes: a personal user in two organisations,
    /// a user whose deletion is pending, a staff member of the community
    /// centre and the platform operator's member.
    static SampleData standard();

    /// The user signing in with this phone ("+85260000001") or e-mail address.
    SampleUser* findByAccount(const QString& account);
    SampleUser* user(qint64 id);
    const SampleUser* user(qint64 id) const;
    const SampleTenant* tenant(qint64 id) const;
    SampleTenant* tenant(qint64 id);
    /// Every user, in the order they were made.
    const QList<SampleUser>& users() const { return _users; }
    /// Every organisation, in the order they were made.
    const QList<SampleTenant>& tenants() const { return _tenants; }
    bool isMember(const SampleUser& user, qint64 tenantId) const;

    /// A new user without organisations; the account is a phone or an e-mail address.
    SampleUser& addUser(const QString& account, const QString& password);
    /// A new organisation: `record` with a fresh id and its creation times.
    SampleTenant& addTenant(QJsonObject record);

    /// The reply data of the user information.
    QJsonObject userInfo(const SampleUser& user) const;
    /// The user's organisations in server order, each with the user's role there.
    QJsonArray tenantsOf(const SampleUser& user) const;

    /// The user as an actor of a reply: `userId`, `userNickname`, `idType`
    /// "USER"; an unknown id gives the id alone.
    QJsonObject actor(qint64 userId) const;
    /// The organisation's name ("" for an unknown one).
    QString tenantName(qint64 tenantId) const;

private:
    QList<SampleUser> _users;
    QList<SampleTenant> _tenants;
    qint64 _nextUserId = 0;
    qint64 _nextTenantId = 0;
};

} // namespace nestvale::devserver
