#include "platform/sigv4/sigv4_signer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace nestvale;

namespace {

// ---------------------------------------------------------------------------
// The header-signing vectors of the public suite (none of us wrote them),
// kept with their licence under tests/data/sigv4.
// ---------------------------------------------------------------------------

QString vectorsDir()
{
    return QStringLiteral(NESTVALE_TESTDATA_DIR "/sigv4");
}

// These cases expect the path to be normalised ("." and ".." resolved, "//"
// folded). The object store signs the key exactly as stored, so our signer
// does not normalise; each has an "-unnormalized" twin that it does reproduce.
const std::set<std::string> kNeedsNormalisation = {
    "get-relative-normalized", "get-relative-relative-normalized",   "get-slash-dot-slash-normalized",
    "get-slash-normalized",    "get-slash-pointless-dot-normalized", "get-slashes-normalized",
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

struct VectorCase
{
    SigV4Request request;
    SigV4Credentials credentials;
    QString region;
    QString service;
    QDateTime time;
};

// request.txt is raw HTTP: a request line whose target may hold blanks and raw
// UTF-8, header lines (a line starting with a blank continues the previous
// value), an empty line, then the body. The query arrives percent-encoded.
VectorCase loadCase(const QString& dir)
{
    VectorCase out;
    const QJsonObject context = QJsonDocument::fromJson(readFile(dir + "/context.json")).object();
    const QJsonObject credentials = context.value("credentials").toObject();
    out.credentials.accessKeyId = credentials.value("access_key_id").toString();
    out.credentials.secretAccessKey = credentials.value("secret_access_key").toString();
    if (!context.value("omit_session_token").toBool())
        out.credentials.sessionToken = credentials.value("token").toString();
    out.region = context.value("region").toString();
    out.service = context.value("service").toString();
    out.time = QDateTime::fromString(context.value("timestamp").toString(), Qt::ISODate);

    const QByteArray raw = readFile(dir + "/request.txt");
    const qsizetype headerEnd = raw.indexOf("\n\n");
    const QByteArray head = headerEnd < 0 ? raw : raw.left(headerEnd);
    const QByteArray body = headerEnd < 0 ? QByteArray() : raw.mid(headerEnd + 2);
    const QList<QByteArray> lines = head.split('\n');

    const QByteArray requestLine = lines.value(0);
    const qsizetype firstBlank = requestLine.indexOf(' ');
    const qsizetype lastBlank = requestLine.lastIndexOf(' ');
    out.request.method = requestLine.left(firstBlank);
    const QByteArray target = requestLine.mid(firstBlank + 1, lastBlank - firstBlank - 1);
    const qsizetype question = target.indexOf('?');
    out.request.path = QString::fromUtf8(question < 0 ? target : target.left(question));
    if (question >= 0) {
        for (const QByteArray& pair : target.mid(question + 1).split('&')) {
            if (pair.isEmpty()) continue;
            const qsizetype eq = pair.indexOf('=');
            const QByteArray key = eq < 0 ? pair : pair.left(eq);
            const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
            out.request.query.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
        }
    }

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t') && !out.request.headers.isEmpty()) {
            out.request.headers.last().second.append('\n').append(line);
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        out.request.headers.append({line.left(colon), line.mid(colon + 1)});
    }

    if (context.value("sign_body").toBool()) {
        out.request.payloadHash = SigV4Signer::sha256Hex(body);
        out.request.headers.append({"x-amz-content-sha256", out.request.payloadHash});
    } else {
        out.request.payloadHash = SigV4Signer::sha256Hex({});
    }
    return out;
}

std::vector<std::string> vectorNames()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(vectorsDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class SigV4VectorTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(SigV4VectorTest, ReproducesCanonicalRequestStringToSignAndSignature)
{
    const QString dir = vectorsDir() + '/' + QString::fromStdString(GetParam());
    const VectorCase vector = loadCase(dir);
    const SigV4Signature signature =
        SigV4Signer(vector.region, vector.service).sign(vector.request, vector.credentials, vector.time);

    const QByteArray expectedCanonical = readFile(dir + "/header-canonical-request.txt");
    if (kNeedsNormalisation.count(GetParam())) {
        // Only the path differs: it stays exactly as given.
        EXPECT_NE(signature.canonicalRequest, expectedCanonical);
        EXPECT_EQ(signature.canonicalRequest.split('\n').value(1),
                  SigV4Signer::uriEncode(vector.request.path.toUtf8(), true));
        GTEST_SKIP() << "expects path normalisation, which object-store signing does not do";
    }

    EXPECT_EQ(signature.canonicalRequest.toStdString(), expectedCanonical.toStdString());
    EXPECT_EQ(signature.stringToSign.toStdString(),
              readFile(dir + "/header-string-to-sign.txt").toStdString());
    EXPECT_EQ(signature.signature.toStdString(),
              readFile(dir + "/header-signature.txt").trimmed().toStdString());

    // The Authorization line of the signed request, byte for byte.
    const QByteArray signedRequest = readFile(dir + "/header-signed-request.txt");
    const qsizetype at = signedRequest.indexOf("Authorization:");
    ASSERT_GE(at, 0);
    const QByteArray expectedAuthorization =
        signedRequest.mid(at + 14, signedRequest.indexOf('\n', at) - at - 14);
    EXPECT_EQ(signature.authorization.toStdString(), expectedAuthorization.toStdString());
}

INSTANTIATE_TEST_SUITE_P(SharedVectors, SigV4VectorTest, ::testing::ValuesIn(vectorNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(SigV4Vectors, SuiteIsPresent)
{
    // An empty or moved folder must not pass as "nothing to check".
    EXPECT_GE(vectorNames().size(), 30u);
}

// ---------------------------------------------------------------------------
// Object-store signing ("s3"): the published S3 examples (examplebucket,
// 2013-05-24) and our own key-encoding rules.
// ---------------------------------------------------------------------------

const SigV4Credentials kExampleKeys{"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", {}};
const QDateTime kExampleTime(QDate(2013, 5, 24), QTime(0, 0), Qt::UTC);
const QByteArray kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

struct S3Example
{
    const char* name;
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    QList<SigV4Header> extraHeaders;
    QByteArray body;
    QByteArray signedHeaders;
    QByteArray signature;
};

TEST(SigV4ObjectStore, ReproducesThePublishedExamples)
{
    const QList<S3Example> examples = {
        {"GET object",
         "GET",
         "/test.txt",
         {},
         {{"Range", "bytes=0-9"}},
         {},
         "host;range;x-amz-content-sha256;x-amz-date",
         "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"},
        {"PUT object, '$' in the key",
         "PUT",
         "/test$file.text",
         {},
         {{"Date", "Fri, 24 May 2013 00:00:00 GMT"}, {"x-amz-storage-class", "REDUCED_REDUNDANCY"}},
         "Welcome to Amazon S3.",
         "date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class",
         "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
        {"GET lifecycle, key without value",
         "GET",
         "/",
         {{"lifecycle", ""}},
         {},
         {},
         "host;x-amz-content-sha256;x-amz-date",
         "fea454ca298b7da1c68078a5d1bdbfbbe0d65c699e0f91ac7a200a0136783543"},
        {"GET list objects, sorted query",
         "GET",
         "/",
         {{"prefix", "J"}, {"max-keys", "2"}},
         {},
         {},
         "host;x-amz-content-sha256;x-amz-date",
         "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7"},
    };
    const SigV4Signer signer("us-east-1", "s3");
    for (const S3Example& example : examples) {
        SCOPED_TRACE(example.name);
        SigV4Request request;
        request.method = example.method;
        request.path = example.path;
        request.query = example.query;
        request.payloadHash = SigV4Signer::sha256Hex(example.body);
        request.headers = {{"Host", "examplebucket.s3.amazonaws.com"}};
        request.headers += example.extraHeaders;
        request.headers.append({"x-amz-content-sha256", request.payloadHash});

        const SigV4Signature signature = signer.sign(request, kExampleKeys, kExampleTime);
        EXPECT_EQ(signature.signature, example.signature);
        EXPECT_EQ(signature.authorization,
                  "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
                  "SignedHeaders=" +
                      example.signedHeaders + ", Signature=" + example.signature);
    }
}

TEST(SigV4ObjectStore, EncodesTheKeyOnceSegmentBySegmentWithoutNormalising)
{
    struct Case
    {
        QString path;
        QByteArray canonical;
    };
    const QList<Case> cases = {
        {"/uploads/2024/a b.JPG", "/uploads/2024/a%20b.JPG"},
        {"/im/图片.png", "/im/%E5%9B%BE%E7%89%87.png"},
        // An already-encoded looking key is still a literal key: "%" is encoded once.
        {"/p/100%25.txt", "/p/100%2525.txt"},
        {"/p/a+b=c&d.txt", "/p/a%2Bb%3Dc%26d.txt"},
        {"/p/./x/../y", "/p/./x/../y"},
        {"//p//y", "//p//y"},
        {"/p/-_.~", "/p/-_.~"},
        {"", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(SigV4Signer::canonicalUri(c.path), c.canonical);
    }
}

TEST(SigV4ObjectStore, SignsTheUploadHeadersAndTheSessionToken)
{
    SigV4Request request;
    request.method = "PUT";
    request.path = "/avatars/0f8fad5b-d9cb-469f-a165-70867728950e.PNG";
    request.payloadHash = SigV4Signer::sha256Hex("png bytes");
    request.headers = {{"Host", "bucket.oss.example"},
                       {"x-amz-content-sha256", request.payloadHash},
                       {"Content-Length", "9"},
                       {"Content-Type", "image/png"}};
    const SigV4Credentials keys{"STS.ID", "sts-secret", "sts-token"};
    const SigV4Signature signature =
        SigV4Signer("cn-hongkong", "s3")
            .sign(request, keys, QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59), Qt::UTC));

    EXPECT_EQ(signature.amzDate, "20240309T235959Z");
    EXPECT_TRUE(signature.authorization.startsWith(
        "AWS4-HMAC-SHA256 Credential=STS.ID/20240309/cn-hongkong/s3/aws4_request, "
        "SignedHeaders=content-length;content-type;host;x-amz-content-sha256;x-amz-date;x-amz-security-token,"
        " "
        "Signature="));
    EXPECT_TRUE(signature.canonicalRequest.contains("\nx-amz-security-token:sts-token\n"));
    EXPECT_TRUE(signature.canonicalRequest.endsWith(request.payloadHash));

    // Everything to send: the four given headers, then the three signing headers.
    QList<QByteArray> names;
    for (const auto& header : signature.headers)
        names.append(header.first);
    EXPECT_EQ(names, (QList<QByteArray>{"Host", "x-amz-content-sha256", "Content-Length", "Content-Type",
                                        "x-amz-date", "x-amz-security-token", "Authorization"}));
    // The secret itself never appears in anything the signer hands out.
    for (const auto& header : signature.headers)
        EXPECT_FALSE(header.second.contains("sts-secret"));
    EXPECT_FALSE(signature.canonicalRequest.contains("sts-secret"));
}

TEST(SigV4ObjectStore, AnyChangeToASignedPartChangesTheSignature)
{
    SigV4Request base;
    base.method = "PUT";
    base.path = "/k/a.jpg";
    base.payloadHash = SigV4Signer::sha256Hex("abc");
    base.headers = {{"Host", "b.e"}, {"Content-Type", "image/jpeg"}};
    const SigV4Credentials keys{"id", "secret", "token"};
    const QDateTime time(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const SigV4Signer signer("r", "s3");
    const QByteArray original = signer.sign(base, keys, time).signature;

    auto changed = [&](auto change) {
        SigV4Request request = base;
        SigV4Credentials credentials = keys;
        QDateTime at = time;
        change(request, credentials, at);
        return signer.sign(request, credentials, at).signature;
    };
    EXPECT_NE(original, changed([](auto& r, auto&, auto&) { r.path = "/k/b.jpg"; }));
    EXPECT_NE(original,
              changed([](auto& r, auto&, auto&) { r.payloadHash = SigV4Signer::sha256Hex("abd"); }));
    EXPECT_NE(original, changed([](auto& r, auto&, auto&) { r.headers[1].second = "image/png"; }));
    EXPECT_NE(original, changed([](auto&, auto& c, auto&) { c.sessionToken = "other"; }));
    EXPECT_NE(original, changed([](auto&, auto& c, auto&) { c.secretAccessKey = "other"; }));
    EXPECT_NE(original, changed([](auto&, auto&, auto& t) { t = t.addSecs(1); }));
    EXPECT_NE(original, SigV4Signer("r2", "s3").sign(base, keys, time).signature);
}

} // namespace
