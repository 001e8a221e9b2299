#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace nestvale {

/// What a geolocation service knows of an IP address.
struct IpPlace
{
    std::optional<QString> city;
    std::optional<QString> country;
};

/// Turns a publisher's IP address into a place. The detail page asks it
/// once per address; without one registered the page shows the address.
class IpPlaceLookup
{
public:
    virtual ~IpPlaceLookup() = default;
    /// None when the service gave no usable answer.
    virtual QCoro::Task<std::optional<IpPlace>> locate(QString ip) = 0;
};

} // namespace nestvale
