#pragma once

#include "platform/secrets/secret_store.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace nestvale {

/// Seals account tokens for the accounts table: XChaCha20-Poly1305 with a
/// fresh random nonce per seal and the account's id and type bound as
/// associated data, so a sealed token opens only for the row it was written
/// for. The stored text is "v1:" + Base64(nonce || ciphertext).
class TokenCipher
{
public:
    static constexpr qsizetype keySize = 32;

    /// Throws std::invalid_argument unless the key has keySize bytes.
    explicit TokenCipher(QByteArray key);
    ~TokenCipher();
    TokenCipher(const TokenCipher&) = delete;
    TokenCipher& operator=(const TokenCipher&) = delete;

    QString seal(const QString& token, const QString& accountId, const QString& type) const;
    /// The token, or none when the text is not a token sealed with this key
    /// for this account.
    std::optional<QString> open(const QString& sealed, const QString& accountId, const QString& type) const;

    static QByteArray randomKey();

    /// Whether the key is kept in the secret store, so tokens sealed now open
    /// in later runs; false for a key made for this run only.
    bool isPersistent() const { return _persistent; }

    /// The cipher over the key kept in `store` under `keyName`; the first run
    /// makes a random key and keeps it there. When the store does not
    /// answer, the key is made for this run only (one warning is logged):
    /// tokens written earlier then read as none, and a stored key is never
    /// overwritten. Never fails.
    static QCoro::Task<std::shared_ptr<const TokenCipher>> load(std::shared_ptr<SecretStore> store,
                                                                QString keyName);

private:
    static std::shared_ptr<const TokenCipher> kept(QByteArray key);

    QByteArray _key;
    bool _persistent = false;
};

} // namespace nestvale
