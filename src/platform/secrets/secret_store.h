#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace nestvale {

/// The secret store did not answer, or refused.
class SecretStoreError : public std::runtime_error
{
public:
    explicit SecretStoreError(const QString& message);
};

/// A protected store of small secrets, by key.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    /// The secret under `key`; none when the store holds no such entry.
    /// Throws SecretStoreError when the store cannot be asked.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    /// Throws SecretStoreError when the secret could not be kept.
    virtual QCoro::Task<> write(QString key, QByteArray secret) = 0;
    /// Removes the entry; no error when there is none.
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace nestvale
