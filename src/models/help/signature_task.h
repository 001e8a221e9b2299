#pragma once

#include "models/resource.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace nestvale {

/// A request for one party to sign a process record.
struct SignatureTask
{
    /// The id the signature is submitted under.
    qint64 id = 0;
    /// "TAKER", "PUBLISHER" or "PROCESSOR": the signer's role.
    QString signIdType;
    qint64 signUserId = 0;
    bool signed_ = false; ///< `signed` on the wire (a C++ keyword)
    std::optional<Resource> signResource;
    /// Whether the current user is the one to sign.
    bool mine = false;

    static SignatureTask fromJson(const QJsonValue& json);

    bool operator==(const SignatureTask&) const = default;
};

} // namespace nestvale
