#pragma once

// Secret stores for tests: one in memory, one that never answers, and a
// check for the real one on the session bus.
#include "platform/secrets/keychain_secret_store.h"
#include "platform/secrets/secret_store.h"

#include <QHash>
#include <QProcess>

#include <chrono>
#include <memory>

namespace nestvale::test {

/// The system secret store under `service`. Test programs run side by side,
/// and a loaded machine can keep the store's answer past the app's own wait;
/// tests that use the real store are not about that wait, so theirs is longer.
inline std::shared_ptr<KeychainSecretStore> systemSecretStore(const QString& service)
{
    return std::make_shared<KeychainSecretStore>(service, std::chrono::seconds(15));
}

/// A secret store in memory, shared by the databases of one test so that a
/// reopened file finds its key again.
class MemorySecretStore : public SecretStore
{
public:
    QHash<QString, QByteArray> entries;

    QCoro::Task<std::optional<QByteArray>> read(QString key) override
    {
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }
    QCoro::Task<> write(QString key, QByteArray secret) override
    {
        entries.insert(key, secret);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        entries.remove(key);
        co_return;
    }
};

/// A secret store that never answers (a locked keyring, no service on the bus).
class UnavailableSecretStore : public SecretStore
{
public:
    int writes = 0;

    QCoro::Task<std::optional<QByteArray>> read(QString) override
    {
        throw SecretStoreError(QStringLiteral("no secret service"));
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QByteArray) override
    {
        ++writes;
        throw SecretStoreError(QStringLiteral("no secret service"));
        co_return;
    }
    QCoro::Task<> remove(QString) override { co_return; }
};

/// Whether a secret service (gnome-keyring under scripts/test) is on the bus.
inline bool secretServiceOnTheBus()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        QProcess p;
        p.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                              QStringLiteral("org.freedesktop.DBus.%1").arg(method)});
        if (p.waitForFinished(5000) && p.readAllStandardOutput().contains("org.freedesktop.secrets"))
            return true;
    }
    return false;
}

} // namespace nestvale::test
