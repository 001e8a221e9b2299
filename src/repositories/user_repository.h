#pragma once

#include "models/blocked_user_model.h"
#include "models/neighborhood_certification_application.h"
#include "models/request/resource_put_request.h"
#include "models/tenant_user_info.h"
#include "models/user_profile.h"
#include "models/verification_info.h"
#include "platform/http/api_client.h"
#include "platform/list/page.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace nestvale {

class SessionReader;

/// The change went through, but the local accounts were not refreshed after
/// it; they catch up at the next refresh. Callers report the change as made.
class AccountsNotRefreshed : public std::runtime_error
{
public:
    explicit AccountsNotRefreshed(const QString& reason);
};

/// The signed-in user's own area: profile, verification, block list,
/// neighbourhood certification, nickname and avatar, account deletion.
/// Holds the shared client and the session, both of which outlive it.
class UserRepository
{
public:
    UserRepository(ApiClient& api, SessionReader& session);

    /// For an organisation account no request is sent: the profile is built
    /// from the current account.
    QCoro::Task<UserProfile> getUserProfile();
    /// Never fails: any failure yields a placeholder profile for that id.
    QCoro::Task<UserProfile> getUserProfileById(qint64 userId);
    QCoro::Task<TenantUserInfo> getTenantUserInfo();
    /// nullopt only when the user has no record (HTTP 404, or a success
    /// without `data`); every other failure is raised.
    QCoro::Task<std::optional<VerificationInfo>> getVerificationInfo();
    /// Never fails: false on any failure.
    QCoro::Task<bool> checkLongVideoPermission();

    QCoro::Task<QList<BlockedUserModel>> getBlockedUsers();
    QCoro::Task<QList<NeighborhoodCertificationApplication>> getMyCertificationApplications();
    QCoro::Task<QList<NeighborhoodCertificationApplication>> getCertificationApplicationApprovals();
    /// One page of them, for a list that pages past the first 20.
    QCoro::Task<Page<NeighborhoodCertificationApplication>>
    getCertificationApplicationApprovalsPage(int pageNumber, int pageSize = 20);

    QCoro::Task<void> blockUser(qint64 userId);
    /// `id` is BlockedUserModel.id, not the user id.
    QCoro::Task<void> unblockUser(qint64 id);
    /// Refreshes the local accounts after the server accepted the name.
    QCoro::Task<void> updateNickname(QString nickname);
    QCoro::Task<void> updateAvatar(ResourcePutRequest avatar);
    /// Refreshes the local accounts after the server accepted the picture.
    QCoro::Task<void> updateTenantAvatar(ResourcePutRequest avatar);
    QCoro::Task<void> requestNeighborhoodCertification(qint64 tenantId);
    /// `status`: "APPROVED" or "REJECTED".
    QCoro::Task<void> approveNeighborhoodCertification(qint64 id, QString status);
    /// Sends the caller's object as given, keys in its order.
    QCoro::Task<void> submitRealNameVerification(json::Object body);
    QCoro::Task<void> deleteAccount();

    /// The placeholder for a user whose profile could not be read.
    static UserProfile placeholderProfile(qint64 userId);

private:
    static QCoro::Task<UserProfile> fetchUserProfile(ApiClient& api, SessionReader& session);
    static QCoro::Task<UserProfile> fetchUserProfileById(ApiClient& api, qint64 userId);
    static QCoro::Task<std::optional<VerificationInfo>> fetchVerificationInfo(ApiClient& api);
    static QCoro::Task<bool> fetchLongVideoPermission(ApiClient& api);
    static QCoro::Task<void> thenRefresh(QCoro::Task<void> change, SessionReader& session);

    ApiClient* _api;
    SessionReader* _session;
};

} // namespace nestvale
