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
    /// The set the README describes: a personal user in two organisations,
    /// and a user whose deletion is pending.
    static SampleData standard();

    /// The user signing in with this phone ("+85260000001") or e-mail address.
    SampleUser* findByAccount(const QString& account);
    SampleUser* user(qint64 id);
    const SampleTenant* tenant(qint64 id) const;
    SampleTenant* tenant(qint64 id);
    bool isMember(const SampleUser& user, qint64 tenantId) const;

    /// A new user without organisations; the account is a phone or an e-mail address.
    SampleUser& addUser(const QString& account, const QString& password);

    /// The reply data of the user information.
    QJsonObject userInfo(const SampleUser& user) const;
    /// The user's organisations in server order, each with the user's role there.
    QJsonArray tenantsOf(const SampleUser& user) const;

private:
    QList<SampleUser> _users;
    QList<SampleTenant> _tenants;
    qint64 _nextUserId = 0;
};

} // namespace nestvale::devserver
