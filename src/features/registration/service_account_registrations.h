#pragma once

#include "features/registration/registration_controller.h"

namespace nestvale {

/// "/group-account-register": an organisation of the subtype "GROUP" for
/// individuals and informal groups.
class GroupAccountRegisterController : public nestvale::RegistrationController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by GroupAccountRegisterBinding")

public:
    GroupAccountRegisterController(TenantRepository& tenants, FileRepository& files, SessionReader& session,
                                   QObject* parent = nullptr);

protected:
    bool passesChecks() override;
    QCoro::Task<void> create(Submission submission) override;
};

/// "/business-account-register": an organisation of the subtype
/// "ENTERPRISE", with the registering user as its super administrator.
class BusinessTenantRegisterController : public nestvale::RegistrationController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by BusinessTenantRegisterBinding")

public:
    BusinessTenantRegisterController(TenantRepository& tenants, FileRepository& files, SessionReader& session,
                                     QObject* parent = nullptr);

protected:
    bool passesChecks() override;
    QCoro::Task<void> create(Submission submission) override;
};

/// "/organization-register": an organisation of the subtype
/// "ORGANIZATION"; its checks come one at a time, as snackbars.
class OrganizationRegisterController : public nestvale::RegistrationController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by OrganizationRegisterBinding")

public:
    OrganizationRegisterController(TenantRepository& tenants, FileRepository& files, SessionReader& session,
                                   QObject* parent = nullptr);

protected:
    bool passesChecks() override;
    ResourcePutRequest avatarReference(const UploadResult& upload) const override;
    QCoro::Task<void> create(Submission submission) override;
};

} // namespace nestvale
