#pragma once

#include "dev_api.h"

#include "support/rest_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nestvale::devserver {

/// The user's own area of the development server: the organisation side of
/// the user information, neighbourhood-certification applications,
/// nickname and avatar changes, account deletion and the block list, over
/// the sign-in area's sample data (DevApi, which checks who is signed in).
/// It also serves the sample avatars, drawn at start, under /dev/avatars/.
class DevUserApi
{
public:
    /// `accounts` outlives this area. `publicBase` is the address the app
    /// reaches this server at ("https://localhost"); sample avatars point
    /// there. Gives the sample users and organisations without a picture
    /// one, and the demo user a few blocked neighbours.
    DevUserApi(DevApi& accounts, QString publicBase);

    /// Registers the routes; this object must outlive the server.
    void install(test::RestServer& server);

    /// The address of a sample avatar ("demo" → ".../dev/avatars/demo.png").
    QString avatarAddress(const QString& name) const;

    /// The organisation's position with this id as the position list gives
    /// it; none when the organisation has no such position.
    std::optional<QJsonObject> positionOf(qint64 tenantId, qint64 positionId) const;
    /// The positions granted to a member (by the staff area); the member's
    /// identity record lists them after those of their roles.
    std::function<QJsonArray(qint64 tenantId, qint64 userId)> grantedPositions;
    /// The positions a member holds, as their identity record lists them:
    /// those of their roles, then those granted.
    QJsonArray heldPositions(const SampleUser& user, qint64 tenantId) const;
    /// Whether that member of the organisation holds the position.
    bool holdsPosition(qint64 tenantId, qint64 userId, qint64 positionId) const;

private:
    using Handler = test::Reply (DevUserApi::*)(const test::RecordedRequest&);
    void serve(test::RestServer& server, const QByteArray& method, const QString& path, Handler handler);

    /// The signed-in user acting for an organisation they belong to, or the
    /// reply that refuses the request.
    std::optional<test::Reply> refuseUnlessMember(const test::RecordedRequest& request, SampleUser** user,
                                                  SampleTenant** tenant);

    test::Reply tenantUserInfo(const test::RecordedRequest& request);
    test::Reply certificationApplications(const test::RecordedRequest& request);
    test::Reply updateNickname(const test::RecordedRequest& request);
    test::Reply updateAvatar(const test::RecordedRequest& request);
    test::Reply updateTenantAvatar(const test::RecordedRequest& request);
    /// The organisation directory's edits and join applications.
    test::Reply updateTenantInfo(const test::RecordedRequest& request);
    test::Reply applyToJoin(const test::RecordedRequest& request);
    test::Reply deleteAccount(const test::RecordedRequest& request);
    test::Reply blockList(const test::RecordedRequest& request);
    test::Reply block(const test::RecordedRequest& request);
    test::Reply unblock(const test::RecordedRequest& request);
    test::Reply avatarPicture(const test::RecordedRequest& request);

    /// Someone another user can block: a sample user or one of the
    /// neighbours below, who do not sign in here.
    struct Person
    {
        qint64 id = 0;
        QString nickname;
        std::optional<QString> avatarUri;
    };
    std::optional<Person> person(qint64 id) const;

    struct BlockEntry
    {
        qint64 id = 0;
        qint64 ownerId = 0;
        qint64 blockedUserId = 0;
        QString createTime;
    };
    QJsonObject describe(const BlockEntry& entry) const;
    void addBlock(qint64 ownerId, qint64 blockedUserId);

    struct Application
    {
        qint64 id = 0;
        qint64 applicantId = 0;
        qint64 tenantId = 0;
        QString status;
        QString createTime;
        QString updateTime;
    };
    QJsonObject describe(const Application& application) const;

    DevApi& _accounts;
    QString _publicBase;
    QList<Person> _neighbours;
    QList<BlockEntry> _blocks;
    QList<Application> _applications;
    qint64 _nextBlockId = 0;

    // Organisation verification, positions and neighbourhood certification:
    // residents' requests to the community centre (more than a page of
    // them), its positions (a few built in) and its verification records.
    void seedOrganisationArea();
    test::Reply certificationApprovals(const test::RecordedRequest& request);
    test::Reply requestCertification(const test::RecordedRequest& request);
    test::Reply decideCertification(const test::RecordedRequest& request);
    test::Reply positionList(const test::RecordedRequest& request);
    test::Reply createPosition(const test::RecordedRequest& request);
    test::Reply renamePosition(const test::RecordedRequest& request);
    test::Reply deletePosition(const test::RecordedRequest& request);
    test::Reply submitVerification(const test::RecordedRequest& request);

    struct PositionEntry
    {
        qint64 id = 0;
        qint64 tenantId = 0;
        QString name;
        bool builtin = false;
    };
    QList<PositionEntry> _positions;
    qint64 _nextOrganisationId = 0;
};

} // namespace nestvale::devserver
