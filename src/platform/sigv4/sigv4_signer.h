#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace nestvale {

using SigV4Header = QPair<QByteArray, QByteArray>;

/// Temporary or long-lived keys of one signer call. Never log these.
struct SigV4Credentials
{
    QString accessKeyId;
    QString secretAccessKey;
    /// Empty for long-lived keys; otherwise sent and signed as x-amz-security-token.
    QString sessionToken;
};

/// The parts of a request that take part in the signature.
struct SigV4Request
{
    QByteArray method;
    /// The path as text, not yet percent-encoded ("/prefix/a b.jpg"). It is
    /// encoded once, segment by segment, and never normalised: the object
    /// store signs the key exactly as it stores it.
    QString path = QStringLiteral("/");
    /// Query parameters as text, not yet percent-encoded.
    QList<QPair<QString, QString>> query;
    /// Every header to sign, as it will be sent (Host included). The signer
    /// adds x-amz-date and, with a session token, x-amz-security-token.
    QList<SigV4Header> headers;
    /// Lowercase hex SHA-256 of the body (the hash of nothing for no body).
    QByteArray payloadHash;
};

/// The outcome of one signature: what to send, and the intermediate texts.
struct SigV4Signature
{
    QByteArray amzDate; ///< "20150830T123600Z"
    QByteArray canonicalRequest;
    QByteArray stringToSign;
    QByteArray signature;     ///< lowercase hex
    QByteArray authorization; ///< the Authorization header's value
    /// The request's headers followed by x-amz-date, x-amz-security-token
    /// (when there is a token) and Authorization: everything to send.
    QList<SigV4Header> headers;
};

/// AWS Signature Version 4 with HMAC-SHA256, header form, for one region and
/// service. The upload uses it for the service "s3".
class SigV4Signer
{
public:
    static constexpr const char* kAlgorithm = "AWS4-HMAC-SHA256";

    SigV4Signer(QString region, QString service);

    SigV4Signature sign(const SigV4Request& request, const SigV4Credentials& credentials,
                        const QDateTime& time) const;

    const QString& region() const { return _region; }
    const QString& service() const { return _service; }

    // --- the steps, exposed for tests and for callers that need one -----

    /// RFC 3986 percent-encoding of UTF-8 bytes: A-Z a-z 0-9 - . _ ~ stay,
    /// everything else becomes %XX (upper-case hex); "/" stays when asked.
    static QByteArray uriEncode(const QByteArray& utf8, bool keepSlash);
    /// The path encoded once, segment by segment ("" becomes "/").
    static QByteArray canonicalUri(const QString& path);
    /// Encoded "key=value" pairs sorted by key, then value, joined by "&".
    static QByteArray canonicalQuery(const QList<QPair<QString, QString>>& query);
    /// Lower-case names, values trimmed with inner runs of blanks folded to one
    /// space, repeated names joined by ",", sorted; returns the header block
    /// (each line ending in "\n") and the signed-headers list.
    static QPair<QByteArray, QByteArray> canonicalHeaders(const QList<SigV4Header>& headers);
    static QByteArray canonicalRequest(const QByteArray& method, const QByteArray& canonicalUri,
                                       const QByteArray& canonicalQuery, const QByteArray& canonicalHeaders,
                                       const QByteArray& signedHeaders, const QByteArray& payloadHash);
    static QByteArray stringToSign(const QByteArray& amzDate, const QByteArray& scope,
                                   const QByteArray& canonicalRequest);
    /// kSigning = HMAC(HMAC(HMAC(HMAC("AWS4" + secret, date), region), service), "aws4_request").
    static QByteArray signingKey(const QString& secretAccessKey, const QByteArray& dateStamp,
                                 const QString& region, const QString& service);
    static QByteArray sha256Hex(const QByteArray& data);
    /// "yyyyMMddTHHmmssZ" in UTC.
    static QByteArray amzDate(const QDateTime& time);

private:
    QString _region;
    QString _service;
};

} // namespace nestvale
