// The loopback store's own signature check, held against the published S3
// PUT example (examplebucket, 2013-05-24) so that it does not merely agree
// with the app's signer.
#include "support/object_store_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace nestvale::test;

namespace {

ObjectStoreServer::Attempt publishedPutExample()
{
    ObjectStoreServer::Attempt a;
    a.method = "PUT";
    a.target = "/test%24file.text";
    a.body = "Welcome to Amazon S3.";
    a.headers = {
        {"Host", "examplebucket.s3.amazonaws.com"},
        {"Date", "Fri, 24 May 2013 00:00:00 GMT"},
        {"x-amz-date", "20130524T000000Z"},
        {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
        {"x-amz-content-sha256", "44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072"},
        {"Authorization",
         "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request,"
         "SignedHeaders=date;host;x-amz-content-sha256;x-amz-date;x-amz-storage-class,"
         "Signature=98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"},
    };
    return a;
}

void setHeader(ObjectStoreServer::Attempt& a, const QByteArray& name, const QByteArray& value)
{
    for (auto& header : a.headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) header.second = value;
}

TEST(ObjectStoreSignatureCheck, AcceptsThePublishedExampleAndRejectsEveryTampering)
{
    struct Case
    {
        const char* what;
        std::function<void(ObjectStoreServer&, ObjectStoreServer::Attempt&)> change;
        QString expectedCode; // "" : valid
    };
    const QList<Case> cases = {
        {"unchanged", [](auto&, auto&) {}, ""},
        // The store decodes the wire path and encodes it again, as S3 does.
        {"'$' sent unencoded", [](auto&, auto& a) { a.target = "/test$file.text"; }, ""},
        {"header names in another case", [](auto&, auto& a) { a.headers[3].first = "X-Amz-Storage-Class"; },
         ""},
        {"another key", [](auto&, auto& a) { a.target = "/test%2524file.text"; }, "SignatureDoesNotMatch"},
        {"body changed", [](auto&, auto& a) { a.body = "Welcome to Amazon S4."; },
         "XAmzContentSHA256Mismatch"},
        {"body and hash changed together",
         [](auto&, auto& a) {
             a.body = "other";
             setHeader(a, "x-amz-content-sha256",
                       "d9298a10d1b0735837dc4bd85dac641b0f3cef27a47e5d53a54f2f3f5b2fcffa");
         },
         "SignatureDoesNotMatch"},
        {"signed header value changed",
         [](auto&, auto& a) { setHeader(a, "x-amz-storage-class", "STANDARD"); }, "SignatureDoesNotMatch"},
        {"other host", [](auto&, auto& a) { setHeader(a, "Host", "otherbucket.s3.amazonaws.com"); },
         "SignatureDoesNotMatch"},
        {"unknown key id",
         [](auto&, auto& a) {
             setHeader(a, "Authorization",
                       a.header("authorization").replace("AKIAIOSFODNN7EXAMPLE", "AKIDOTHER"));
         },
         "InvalidAccessKeyId"},
        {"scope of another region",
         [](auto&, auto& a) {
             setHeader(a, "Authorization", a.header("authorization").replace("us-east-1", "eu-west-1"));
         },
         "AuthorizationHeaderMalformed"},
        {"x-amz-date of another day", [](auto&, auto& a) { setHeader(a, "x-amz-date", "20130525T000000Z"); },
         "SignatureDoesNotMatch"},
        {"a required header left unsigned",
         [](auto& s, auto&) { s.setRequiredSignedHeaders({"content-type"}); }, "AccessDenied"},
        {"signed too long ago", [](auto& s, auto&) { s.setAllowedClockSkew(15 * 60); },
         "RequestTimeTooSkewed"},
        {"no Authorization", [](auto&, auto& a) { a.headers.removeLast(); }, "AccessDenied"},
        {"a token the key does not have",
         [](auto&, auto& a) {
             a.headers.append(qMakePair(QByteArray("x-amz-security-token"), QByteArray("stolen")));
         },
         "InvalidToken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectStoreServer store(QStringLiteral("s3.amazonaws.com"));
        store.addAccount(
            {"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", {}, "us-east-1"});
        store.setAllowedClockSkew(std::numeric_limits<int>::max());
        ObjectStoreServer::Attempt attempt = publishedPutExample();
        c.change(store, attempt);
        const QString error = store.verifySignature(attempt);
        EXPECT_EQ(error.section(':', 0, 0).toStdString(), c.expectedCode.toStdString())
            << error.toStdString();
    }
}

TEST(ObjectStoreSignatureCheck, DemandsTheSignedSecurityTokenOfATemporaryKey)
{
    ObjectStoreServer store(QStringLiteral("s3.amazonaws.com"));
    store.addAccount(
        {"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "session", "us-east-1"});
    store.setAllowedClockSkew(std::numeric_limits<int>::max());
    ObjectStoreServer::Attempt attempt = publishedPutExample();
    EXPECT_TRUE(store.verifySignature(attempt).startsWith("AccessDenied")); // not signed
}

} // namespace
