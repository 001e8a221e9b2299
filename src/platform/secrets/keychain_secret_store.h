#pragma once

#include "secret_store.h"

#include <chrono>

namespace nestvale {

/// The operating system's secret store (Secret Service on Linux) through
/// QtKeychain. Never falls back to a plain file: when no store answers, the
/// calls fail. Each call gives up after `timeout`.
class KeychainSecretStore : public SecretStore
{
public:
    /// A store that does not answer at once seldom answers at all (no
    /// session bus, a keyring that cannot show its prompt), and the session
    /// restore waits for it: give up soon.
    static constexpr std::chrono::milliseconds kDefaultTimeout{2000};

    explicit KeychainSecretStore(QString service, std::chrono::milliseconds timeout = kDefaultTimeout);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<> write(QString key, QByteArray secret) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString _service;
    std::chrono::milliseconds _timeout;
};

} // namespace nestvale
