#pragma once

#include <QString>

namespace nestvale {

/// The kinds of file upload, in declaration order. Each carries the operation
/// code sent when object-store credentials are requested.
enum class UploadBizType {
    userAvatar,
    tenantAvatar,
    tenantVerification,
    userVerification,
    infoPublish,
    helpPublish,
    helpProcess, ///< shares helpPublish's code: the server has none of its own
    imResource,
    partnerApplication,
};

namespace UploadBizTypeUtil {
QString ossOperation(UploadBizType type);
/// "userAvatar", ...
QString name(UploadBizType type);
/// "UploadBizType.userAvatar", ...
QString toString(UploadBizType type);
} // namespace UploadBizTypeUtil

} // namespace nestvale
