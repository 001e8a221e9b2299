/*
 * Gives each upload kind two independent strings: the operation code for the server and the
 * enumerator's own name. Each comes from its own switch without a default, so a new kind needs a
 * case in both.
 */
#include "upload_biz_type.h"

namespace nestvale::UploadBizTypeUtil {

QString ossOperation(UploadBizType type)
{
    switch (type) {
    case UploadBizType::userAvatar: return QStringLiteral("USER_AVATAR_PUT");
    case UploadBizType::tenantAvatar: return QStringLiteral("TENANT_AVATAR_PUT");
    case UploadBizType::tenantVerification: return QStringLiteral("TENANT_VERIFICATION_PUT");
    case UploadBizType::userVerification: return QStringLiteral("USER_VERIFICATION_PUT");
    case UploadBizType::infoPublish: return QStringLiteral("INFO_PUBLISH_PUT");
    // Two kinds give one code here, so a code cannot be turned back into a kind.
    case UploadBizType::helpPublish:
    case UploadBizType::helpProcess: return QStringLiteral("HELP_PUBLISH_PUT");
    case UploadBizType::imResource: return QStringLiteral("IM_RESOURCE_PUT");
    // The code says APPLY where the enumerator says Application: codes are not derived from names,
    // and renaming an enumerator must leave its code alone.
    case UploadBizType::partnerApplication: return QStringLiteral("PARTNER_APPLY_PUT");
    }
    return {};
}

QString name(UploadBizType type)
{
    switch (type) {
    case UploadBizType::userAvatar: return QStringLiteral("userAvatar");
    case UploadBizType::tenantAvatar: return QStringLiteral("tenantAvatar");
    case UploadBizType::tenantVerification: return QStringLiteral("tenantVerification");
    case UploadBizType::userVerification: return QStringLiteral("userVerification");
    case UploadBizType::infoPublish: return QStringLiteral("infoPublish");
    case UploadBizType::helpPublish: return QStringLiteral("helpPublish");
    case UploadBizType::helpProcess: return QStringLiteral("helpProcess");
    case UploadBizType::imResource: return QStringLiteral("imResource");
    case UploadBizType::partnerApplication: return QStringLiteral("partnerApplication");
    }
    // Only a value outside the enum gets here; `toString` then yields just "UploadBizType.".
    return {};
}

QString toString(UploadBizType type)
{
    return QStringLiteral("UploadBizType.") + name(type);
}

} // namespace nestvale::UploadBizTypeUtil
