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

/// An address that a server or a peer gave, fit to be loaded: an http or
/// https URL with a host as it stands, or a path joined to the object-store
/// base as joinedWithSlash() does (never into the base's host name). None for an empty text, another scheme
/// (a local file among them) or what does not form such a URL.
std::optional<QString> remoteAddress(const std::optional<QString>& text);

} // namespace nestvale::oss
