#pragma once

#include "server_tls.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace nestvale::test {

/// A fresh development CA and server certificate made by scripts/dev-ca in
/// `dir`, as the server's TLS configuration; nullopt (and a test failure)
/// when either step fails.
inline std::optional<QSslConfiguration> makeDevelopmentTls(const QTemporaryDir& dir)
{
    QProcess makeCa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NESTVALE_DEV_CA_DIR", dir.path());
    makeCa.setProcessEnvironment(env);
    makeCa.start(QStringLiteral(NESTVALE_SOURCE_DIR "/scripts/dev-ca"), {});
    if (!makeCa.waitForFinished(60'000) || makeCa.exitCode() != 0) {
        ADD_FAILURE() << "scripts/dev-ca failed: " << makeCa.readAllStandardError().toStdString();
        return std::nullopt;
    }
    QString error;
    auto tls = devserver::serverTls(dir.filePath("server.pem"), dir.filePath("server.key"), &error);
    if (!tls) ADD_FAILURE() << error.toStdString();
    return tls;
}

} // namespace nestvale::test
