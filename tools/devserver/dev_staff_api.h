#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace nestvale::devserver {

class DevContentApi;
class DevUserApi;

/// The staff area of the development server: an organisation's staff with
/// their roles and positions, its roles and their permissions, grants of
/// roles and positions, resignations, and the pending applications to join
/// it (the community centre has more than a page of them). Everything is
/// answered only to a member acting for that organisation; grants,
/// resignations and decisions last while the server runs.
class DevStaffApi
{
public:
    /// The staff come from the members `content` lists and the positions
    /// from `users`; all three outlive this object.
    DevStaffApi(DevApi& accounts, DevContentApi& content, DevUserApi& users);

    /// Registers the routes (the staff list in place of the content area's,
    /// with grants and resignations applied); this object must outlive the server.
    void install(test::RestServer& server);

private:
    struct RoleEntry
    {
        qint64 id = 0;
        qint64 tenantId = 0;
        QString name;
        QString code;
        QString description;
        QStringList permissions;
    };
    struct Application
    {
        qint64 id = 0;
        qint64 tenantId = 0;
        qint64 userId = 0;
        QString nickname;
        /// "STAFF", "VOLUNTEER" or "MEMBER".
        QString idType;
        /// "PENDING", "APPROVED" or "REJECTED".
        QString status;
        QString createTime;
    };
    /// A member acting for an organisation.
    struct Member
    {
        SampleUser* user = nullptr;
        qint64 tenantId = 0;
    };

    /// The member behind an organisation token, or the refusal.
    std::optional<test::Reply> refuseUnlessMember(const test::RecordedRequest& request, Member* member);
    /// The organisation's staff records as they stand now.
    QJsonArray staffOf(qint64 tenantId) const;
    std::optional<QJsonObject> staffRecord(qint64 tenantId, qint64 staffId) const;
    QJsonObject roleJson(const RoleEntry& role) const;
    const RoleEntry* role(qint64 tenantId, qint64 roleId) const;

    test::Reply staffs(const test::RecordedRequest& request);
    test::Reply tenantRoles(const test::RecordedRequest& request);
    test::Reply myRoles(const test::RecordedRequest& request);
    test::Reply permissions(const test::RecordedRequest& request);
    test::Reply grantRole(const test::RecordedRequest& request);
    test::Reply grantPosition(const test::RecordedRequest& request);
    test::Reply resign(const test::RecordedRequest& request);
    test::Reply applications(const test::RecordedRequest& request);
    test::Reply decide(const test::RecordedRequest& request);

    DevApi& _accounts;
    DevContentApi& _content;
    DevUserApi& _users;
    QList<RoleEntry> _roles;
    /// Role ids granted per staff record id.
    QHash<qint64, QList<qint64>> _grantedRoles;
    /// Position ids granted per (organisation, user).
    QHash<QPair<qint64, qint64>, QList<qint64>> _grantedPositions;
    QSet<qint64> _resigned;
    QList<Application> _applications;
    /// Staff records of approved applicants, per organisation.
    QHash<qint64, QJsonArray> _joined;
    qint64 _nextJoinedId = 0;
};

} // namespace nestvale::devserver
