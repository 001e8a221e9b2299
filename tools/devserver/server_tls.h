#pragma once

#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace nestvale::devserver {

/// The server side of TLS from PEM files: the certificate (with any
/// intermediates after it) and its private key, EC or RSA. Nullopt with the
/// reason in `error` when either file does not load.
std::optional<QSslConfiguration> serverTls(const QString& certificateFile, const QString& keyFile,
                                           QString* error);

} // namespace nestvale::devserver
