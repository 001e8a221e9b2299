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

/// A web address: http or https, well formed, with a host.
bool isWebAddress(const QString& address);

/// `path` under `base`, with one "/" between (one leading "/" of the path dropped).
QString pathUnder(const QString& path, const QString& base);

/// The one rule for a picture or video address a record gives: a web address
/// as it is, any other scheme never (a local file among them: empty), and
/// anything else a path under `base`, joined with one "/" between (one
/// leading "/" of the path dropped). Empty for an empty text.
QString mediaAddress(const QString& text, const QString& base);

/// An address that a server or a peer gave, fit to be loaded: mediaAddress()
/// under the object-store base, and none where that gives nothing or does
/// not form a web address.
std::optional<QString> remoteAddress(const std::optional<QString>& text);

} // namespace nestvale::oss
