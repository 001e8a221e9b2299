/*
 * Encrypts account tokens into text for the database and decrypts them again, with a key that is
 * either kept in a secret store or made for the current run. Loading reads the kept key, or makes
 * and writes one if there is none, and ends with a shared cipher object in either case. Sealing
 * and opening build the same associated data from the account's id and type, so both sides must
 * agree on those values byte for byte. Opening answers none for text it cannot authenticate, so a
 * changed key shows up as absent tokens and not as an error.
 */
#include "token_cipher.h"

#include "utils/logger.h"

#include <QtEndian>

#include <sodium.h>

#include <stdexcept>

namespace nestvale {

namespace {

// Marks the format. Opening refuses text without it before any decoding, so a token stored as
// plain text reads as none.
const QString kPrefix = QStringLiteral("v1:");

// Calling this repeatedly is fine: sodium_init answers 1 when the library is already initialised,
// and only a negative result is a failure.
void initSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

QByteArray associatedData(const QString& accountId, const QString& type)
{
    // Length-prefixed, so that no two (id, type) pairs share a byte string.
    QByteArray ad("nestvale-account-token");
    for (const QString& part : {accountId, type}) {
        const QByteArray utf8 = part.toUtf8();
        char length[4];
        // With plain joining, ("ab", "c") and ("a", "bc") would both give "abc". With lengths they
        // become 2 "ab" 1 "c" and 1 "a" 2 "bc". Changing this layout, or the leading text, makes
        // tokens sealed earlier fail to open.
        qToBigEndian<quint32>(quint32(utf8.size()), length);
        ad.append(length, 4);
        ad.append(utf8);
    }
    return ad;
}

// The cipher made here keeps _persistent false, which is how callers learn that tokens sealed now
// will not open in the next run.
std::shared_ptr<const TokenCipher> sessionOnly(const QString& why)
{
    logger().warning(QStringLiteral("Stored tokens cannot be kept across runs: %1. A key for this run only "
                                    "is used, and tokens stored earlier read as missing.")
                         .arg(why));
    return std::make_shared<const TokenCipher>(TokenCipher::randomKey());
}

} // namespace

// Marks the key as persistent, so it is called only once the key is known to be in the store:
// after a successful read or a completed write.
std::shared_ptr<const TokenCipher> TokenCipher::kept(QByteArray key)
{
    auto cipher = std::make_shared<TokenCipher>(std::move(key));
    cipher->_persistent = true;
    return cipher;
}

TokenCipher::TokenCipher(QByteArray key)
    : _key(key.constData(), key.size()) // an unshared copy, so that the destructor wipes the only one
{
    initSodium();
    if (_key.size() != keySize)
        throw std::invalid_argument("a token key has 32 bytes");
}

TokenCipher::~TokenCipher()
{
    // A plain memset before the buffer is freed may be optimised away; sodium_memzero is not.
    sodium_memzero(_key.data(), size_t(_key.size()));
}

QByteArray TokenCipher::randomKey()
{
    // Needed here too, because a key can be made before any cipher object exists.
    initSodium();
    QByteArray key(keySize, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

// The sizes add up as nonce 24, text, tag 16. A token of 5 bytes gives 45 bytes, which is 60
// characters in Base64 and 63 with the prefix. Sealing the same token twice gives different text,
// so sealed values cannot be compared to find equal tokens.
QString TokenCipher::seal(const QString& token, const QString& accountId, const QString& type) const
{
    const QByteArray plain = token.toUtf8();
    const QByteArray ad = associatedData(accountId, type);
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size()
                       + crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &written,
        reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()),
        reinterpret_cast<const unsigned char*>(ad.constData()), size_t(ad.size()), nullptr, nonce,
        reinterpret_cast<const unsigned char*>(_key.constData()));
    out.truncate(qsizetype(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + written));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> TokenCipher::open(const QString& sealed, const QString& accountId, const QString& type) const
{
    if (!sealed.startsWith(kPrefix))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(sealed.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& in = *decoded;
    const qsizetype overhead = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // An empty token still seals to 40 bytes, so anything shorter cannot be valid. The check also
    // keeps the unsigned subtraction for cipherSize from wrapping around.
    if (in.size() < overhead)
        return std::nullopt;
    const QByteArray ad = associatedData(accountId, type);
    const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
    const auto* cipher = nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    const size_t cipherSize = size_t(in.size()) - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    QByteArray plain(qsizetype(cipherSize), Qt::Uninitialized);
    unsigned long long plainSize = 0;
    // The tag covers the ciphertext and the associated data. Another key, another account id or
    // type, or a single altered byte makes the call fail, and no part of the text is handed out.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &plainSize,
                                                   nullptr, cipher, cipherSize,
                                                   reinterpret_cast<const unsigned char*>(ad.constData()),
                                                   size_t(ad.size()), nonce,
                                                   reinterpret_cast<const unsigned char*>(_key.constData()))
        != 0)
        return std::nullopt;
    plain.truncate(qsizetype(plainSize));
    return QString::fromUtf8(plain);
}

// The parameters are taken by value because the coroutine suspends, and references to the caller's
// objects could dangle by the time it resumes.
QCoro::Task<std::shared_ptr<const TokenCipher>> TokenCipher::load(std::shared_ptr<SecretStore> store,
                                                                  QString keyName)
{
    if (!store)
        co_return sessionOnly(QStringLiteral("no secret store"));
    std::optional<QByteArray> stored;
    try {
        stored = co_await store->read(keyName);
    } catch (const std::exception& e) {
        co_return sessionOnly(QString::fromUtf8(e.what()));
    }
    if (stored) {
        // A value of the wrong size is left in the store as it is; only the current run works with
        // another key.
        if (stored->size() != keySize)
            co_return sessionOnly(QStringLiteral("the kept token key is not a key of %1 bytes").arg(keySize));
        co_return kept(*stored);
    }
    // Reached only when the store answered that it has no key. A failed read returns earlier, as
    // writing after it could replace a key that exists. If the write fails, this key is dropped
    // and a session key takes its place.
    QByteArray key = randomKey();
    try {
        co_await store->write(keyName, key);
    } catch (const std::exception& e) {
        co_return sessionOnly(QString::fromUtf8(e.what()));
    }
    co_return kept(std::move(key));
}

} // namespace nestvale
