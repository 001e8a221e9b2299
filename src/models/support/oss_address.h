#pragma once

#include <QString>

#include <optional>

namespace nestvale::oss {

/// The object-store base address of the build's environment.
QString baseUrl();

/// The record-level avatar address: absent for an absent or empty path, an
/// "http..." address unchanged, else base and path joined exactly as they
/// stand (no "/" added or removed); stored records rely on that form.
std::optional<QString> joinedAsTheyStand(const std::optional<QString>& path);

/// base + "/" + path with one leading "/" removed; an "http..." address unchanged.
QString joinedWithSlash(const QString& path);

} // namespace nestvale::oss
