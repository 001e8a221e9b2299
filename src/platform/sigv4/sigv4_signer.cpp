/*
 * Signs one HTTP request with AWS Signature Version 4 and returns the headers to send. sign()
 * drives everything: it fixes one timestamp, adds the headers that depend on it and on the
 * credentials, builds the canonical request from path, query and headers, hashes that into the
 * string to sign, and signs the result with a key derived from the secret. The steps are static
 * and keep nothing between calls; region and service are the signer's only state. Encoding comes
 * before sorting, and extra headers are added before the header block is built, because the
 * signature covers the exact bytes.
 */
#include "platform/sigv4/sigv4_signer.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QTimeZone>

#include <algorithm>

namespace nestvale {

namespace {

// Explicit ranges keep this independent of the locale. Bytes from 0x80 up fail every test whether
// char is signed or not, so each byte of a multi-byte UTF-8 character gets escaped.
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Trims and folds every run of blanks (also a folded continuation line) into one space.
QByteArray foldValue(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    bool pendingSpace = false;
    for (char c : value) {
        if (isBlank(c)) {
            // Blanks only set a flag, and the space is written when a later character arrives.
            // Leading blanks are dropped because out is still empty, trailing ones because nothing
            // follows: " a \t b " gives "a b".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) out.append(' ');
        pendingSpace = false;
        out.append(c);
    }
    return out;
}

// Returns the 32 raw bytes, not hex, because signingKey() feeds each result in as the next key. Qt
// takes the message first and the key second, the reverse of this helper.
QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

} // namespace

SigV4Signer::SigV4Signer(QString region, QString service)
    : _region(std::move(region)), _service(std::move(service))
{
}

QByteArray SigV4Signer::uriEncode(const QByteArray& utf8, bool keepSlash)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char c : utf8) {
        if (isUnreserved(c) || (keepSlash && c == '/')) {
            out.append(c);
        } else {
            // Where char is signed, a byte such as 0xC3 is negative and the shift would index
            // before kHex. As unsigned it gives 12 and 3, so "%C3".
            const auto b = static_cast<unsigned char>(c);
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray SigV4Signer::canonicalUri(const QString& path)
{
    if (path.isEmpty()) return QByteArrayLiteral("/");
    // Keeping "/" while encoding everything else is the same as encoding each
    // segment on its own; "." and ".." segments and repeated "/" stay as they are.
    return uriEncode(path.toUtf8(), true);
}

QByteArray SigV4Signer::canonicalQuery(const QList<QPair<QString, QString>>& query)
{
    QList<QPair<QByteArray, QByteArray>> encoded;
    encoded.reserve(query.size());
    for (const auto& [key, value] : query)
        encoded.append({uriEncode(key.toUtf8(), false), uriEncode(value.toUtf8(), false)});
    // Sorts the encoded bytes, not the text: "é" becomes "%C3%A9" and so comes before "a",
    // although its raw bytes would come after.
    std::sort(encoded.begin(), encoded.end());
    QByteArray out;
    for (const auto& [key, value] : encoded) {
        if (!out.isEmpty()) out.append('&');
        out.append(key).append('=').append(value);
    }
    return out;
}

QPair<QByteArray, QByteArray> SigV4Signer::canonicalHeaders(const QList<SigV4Header>& headers)
{
    QList<SigV4Header> lowered;
    lowered.reserve(headers.size());
    for (const auto& [name, value] : headers)
        lowered.append({name.trimmed().toLower(), foldValue(value)});
    // Stable: repeated names keep the order in which their values were given.
    std::stable_sort(lowered.begin(), lowered.end(),
                     [](const SigV4Header& a, const SigV4Header& b) { return a.first < b.first; });

    QByteArray block;
    QByteArray signedHeaders;
    for (qsizetype i = 0; i < lowered.size();) {
        const QByteArray& name = lowered[i].first;
        QByteArray values = lowered[i].second;
        // Equal names are adjacent after the sort, so j runs to the end of the group starting at
        // i. Two "x" headers with values 1 and 2 become the single line "x:1,2", and "x" is listed
        // once.
        qsizetype j = i + 1;
        for (; j < lowered.size() && lowered[j].first == name; ++j)
            values.append(',').append(lowered[j].second);
        block.append(name).append(':').append(values).append('\n');
        if (!signedHeaders.isEmpty()) signedHeaders.append(';');
        signedHeaders.append(name);
        i = j;
    }
    return {block, signedHeaders};
}

QByteArray SigV4Signer::canonicalRequest(const QByteArray& method, const QByteArray& canonicalUri,
                                         const QByteArray& canonicalQuery, const QByteArray& canonicalHeaders,
                                         const QByteArray& signedHeaders, const QByteArray& payloadHash)
{
    QByteArray out;
    out.append(method).append('\n');
    out.append(canonicalUri).append('\n');
    out.append(canonicalQuery).append('\n');
    // The block already ends in a newline, so this one leaves the blank line that separates the
    // headers from the signed-headers list.
    out.append(canonicalHeaders).append('\n');
    out.append(signedHeaders).append('\n');
    out.append(payloadHash);
    return out;
}

QByteArray SigV4Signer::stringToSign(const QByteArray& amzDate, const QByteArray& scope,
                                     const QByteArray& canonicalRequest)
{
    QByteArray out(kAlgorithm);
    out.append('\n').append(amzDate).append('\n').append(scope).append('\n').append(
        sha256Hex(canonicalRequest));
    return out;
}

// The date, region and service used here must be the ones in the credential scope, or the receiver
// derives a different key.
QByteArray SigV4Signer::signingKey(const QString& secretAccessKey, const QByteArray& dateStamp,
                                   const QString& region, const QString& service)
{
    const QByteArray kDate = hmac(QByteArrayLiteral("AWS4") + secretAccessKey.toUtf8(), dateStamp);
    const QByteArray kRegion = hmac(kDate, region.toUtf8());
    const QByteArray kService = hmac(kRegion, service.toUtf8());
    return hmac(kService, QByteArrayLiteral("aws4_request"));
}

QByteArray SigV4Signer::sha256Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray SigV4Signer::amzDate(const QDateTime& time)
{
    // The Z is literal text, so the time must be converted to UTC first: 14:36 at +02:00 becomes
    // "T123600Z".
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

SigV4Signature SigV4Signer::sign(const SigV4Request& request, const SigV4Credentials& credentials,
                                 const QDateTime& time) const
{
    SigV4Signature out;
    out.amzDate = amzDate(time);
    // Cut from the same stamp, so scope and x-amz-date cannot disagree around midnight UTC:
    // "20150830T123600Z" gives "20150830".
    const QByteArray dateStamp = out.amzDate.left(8);
    const QByteArray scope = dateStamp + '/' + _region.toUtf8() + '/' + _service.toUtf8() + "/aws4_request";

    out.headers = request.headers;
    out.headers.append({QByteArrayLiteral("x-amz-date"), out.amzDate});
    if (!credentials.sessionToken.isEmpty())
        out.headers.append({QByteArrayLiteral("x-amz-security-token"), credentials.sessionToken.toUtf8()});

    const auto [headerBlock, signedHeaders] = canonicalHeaders(out.headers);
    out.canonicalRequest =
        canonicalRequest(request.method.toUpper(), canonicalUri(request.path), canonicalQuery(request.query),
                         headerBlock, signedHeaders, request.payloadHash);
    out.stringToSign = stringToSign(out.amzDate, scope, out.canonicalRequest);
    out.signature =
        hmac(signingKey(credentials.secretAccessKey, dateStamp, _region, _service), out.stringToSign).toHex();
    out.authorization = QByteArray(kAlgorithm) + " Credential=" + credentials.accessKeyId.toUtf8() + '/' +
                        scope + ", SignedHeaders=" + signedHeaders + ", Signature=" + out.signature;
    // Added last, since the signature cannot cover the header that carries it.
    out.headers.append({QByteArrayLiteral("Authorization"), out.authorization});
    return out;
}

} // namespace nestvale
