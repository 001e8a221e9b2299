/*
 * Supplies what the three kinds of service account registration do differently from their shared
 * base. Each constructor fixes a domain prefix, the proof upload kind, the material types and the
 * success text. The base calls back here for the checks and, once the uploads are through, for the
 * request. Each request starts from the same template of common arguments, filled from the typed
 * texts and the finished uploads, to which the group and business kinds add their own.
 */
#include "service_account_registrations.h"

#include "platform/feedback/feedback.h"
#include "repositories/tenant_repository.h"

namespace nestvale {

namespace {

// A key that was never set reads as an empty string, so the checks treat an untouched field and an
// emptied one alike.
const QString kName = QStringLiteral("tenantName");
const QString kDomain = QStringLiteral("domain");
const QString kMobile = QStringLiteral("contactMobile");
const QString kSummary = QStringLiteral("summary");

/// The fields every kind sends alike: the region's code, the avatar, the
/// contact, domain, summary and name texts and the proofs. Each kind adds
/// its own fields to these.
template <typename Args>
Args commonArgs(const RegistrationController& form, RegistrationController::Submission& s)
{
    Args args;
    args.adCode = s.region.code;
    // The avatar and the proofs are moved out of the submission, so a caller must not read them
    // from it afterwards; the region is only read and stays whole for the fields a kind adds.
    args.avatarResource = std::move(s.avatar);
    args.contactMobile = form.text(kMobile);
    args.domain = form.text(kDomain);
    args.summary = form.text(kSummary);
    args.tenantName = form.text(kName);
    args.verificationResources = std::move(s.proofs);
    return args;
}

} // namespace

// --- group ---------------------------------------------------------------------------

GroupAccountRegisterController::GroupAccountRegisterController(TenantRepository& tenants,
                                                               FileRepository& files, SessionReader& session,
                                                               QObject* parent)
    : RegistrationController(Kind{QStringLiteral("group_"),
                                  UploadBizType::tenantVerification,
                                  {{QStringLiteral("proof"), false},
                                   {QStringLiteral("certificate"), true},
                                   {QStringLiteral("other"), true}},
                                  QStringLiteral("团体服务号注册成功！")},
                             tenants, files, session, parent)
{
}

bool GroupAccountRegisterController::passesChecks()
{
    QVariantMap errors = commonFieldErrors();
    // The result is taken before the map is moved away, as a moved-from map no longer tells
    // whether there were messages.
    const bool fieldsPass = errors.isEmpty();
    showFieldErrors(std::move(errors));
    // The region and proofs are looked at only once the fields pass: with the name missing and no
    // region chosen, only the field's message appears.
    return fieldsPass && requireRegionAndProofs();
}

QCoro::Task<void> GroupAccountRegisterController::create(Submission s)
{
    auto args = commonArgs<CreateGroupTenantArgs>(*this, s);
    // Filled only when the chosen type asks for a name: "proof" sends none, "certificate" sends
    // the typed one.
    args.resourceCa = materialName();
    args.resourceType = documentType();
    co_await tenants().createTenant(std::move(args));
}

// --- business ------------------------------------------------------------------------

BusinessTenantRegisterController::BusinessTenantRegisterController(TenantRepository& tenants,
                                                                   FileRepository& files,
                                                                   SessionReader& session, QObject* parent)
    : RegistrationController(Kind{QStringLiteral("biz_"),
                                  UploadBizType::tenantVerification,
                                  {{QStringLiteral("business_license"), false},
                                   {QStringLiteral("incorporation_certificate"), false},
                                   {QStringLiteral("business_permit"), false},
                                   {QStringLiteral("professional_qualification"), true},
                                   {QStringLiteral("other"), true}},
                                  QStringLiteral("商业服务号注册成功！")},
                             tenants, files, session, parent)
{
}

bool BusinessTenantRegisterController::passesChecks()
{
    QVariantMap errors = commonFieldErrors();
    // Both company messages join the map of the common ones, so a form lacking its domain and its
    // licence number shows the two together.
    require(errors, QStringLiteral("enterpriseName"), QStringLiteral("请输入企业名称"));
    require(errors, QStringLiteral("businessLicenseNumber"), QStringLiteral("请输入商业登记证号码"));
    const bool fieldsPass = errors.isEmpty();
    showFieldErrors(std::move(errors));
    return fieldsPass && requireRegionAndProofs();
}

QCoro::Task<void> BusinessTenantRegisterController::create(Submission s)
{
    // The region goes out level by level as well as by its code.
    auto args = commonArgs<CreateBusinessTenantArgs>(*this, s);
    args.businessLicenseNumber = text(QStringLiteral("businessLicenseNumber"));
    // A level the region lacks goes out as an empty string, whereas the district is passed on as
    // it stands. A region with a country code but no city code thus sends that country and an
    // empty city.
    args.city = s.region.cityCode.value_or(QString());
    args.continent = s.region.continentCode.value_or(QString());
    args.country = s.region.countryCode.value_or(QString());
    args.district = s.region.districtCode;
    args.enterpriseName = text(QStringLiteral("enterpriseName"));
    args.province = s.region.provinceCode.value_or(QString());
    args.resourceCa = materialName();
    args.resourceType = documentType();
    co_await tenants().createBusinessTenant(std::move(args));
}

// --- organisation ----------------------------------------------------------------------

OrganizationRegisterController::OrganizationRegisterController(TenantRepository& tenants,
                                                               FileRepository& files, SessionReader& session,
                                                               QObject* parent)
    : RegistrationController(Kind{QStringLiteral("org_"),
                                  UploadBizType::userVerification,
                                  {},
                                  QStringLiteral("组织服务号注册成功！")},
                             tenants, files, session, parent)
{
}

bool OrganizationRegisterController::passesChecks()
{
    // The order of the rows is the order of the messages. The conditions are all evaluated when
    // the list is built, but only the first failing one is shown: with phone and domain both
    // empty, the user reads about the phone, and about the domain on the next try once the phone
    // is given.
    const QList<std::pair<bool, QString>> checks{
        {text(kName).isEmpty(), QStringLiteral("组织名称不能为空")},
        {text(kMobile).isEmpty(), QStringLiteral("联系电话不能为空")},
        {text(kDomain).isEmpty(), QStringLiteral("域名不能为空")},
        {!selectedRegion().has_value(), QStringLiteral("请选择地区")},
        {verificationFiles().isEmpty(), QStringLiteral("请至少上传一张认证文件图片")},
    };
    for (const auto& [fails, message] : checks) {
        if (!fails) continue;
        Feedback::instance().showSnackbar(QStringLiteral("错误"), message);
        return false;
    }
    return true;
}

ResourcePutRequest OrganizationRegisterController::avatarReference(const UploadResult& upload) const
{
    return storedReference(upload);
}

QCoro::Task<void> OrganizationRegisterController::create(Submission s)
{
    // No document type or material name: the organisation's page asks for neither.
    co_await tenants().createOrganizationTenant(commonArgs<CreateOrganizationTenantArgs>(*this, s));
}

} // namespace nestvale
