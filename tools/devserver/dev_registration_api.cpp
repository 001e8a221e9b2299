/*
 * Registers new organisations and stores identity verifications for the signed-in user of the
 * development server. createTenant checks the whole form, adds the organisation to the session's
 * sample data and makes the user its owner. submitVerification stores a record per user in
 * _verifications, which verification reads back. In both posts the checks come before any change,
 * so a refused request leaves no trace in the data.
 */
#include "dev_registration_api.h"

#include "dev_support.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

namespace nestvale::devserver {

using test::RecordedRequest;
using test::Reply;

namespace {

/// A text field that holds something besides blanks.
bool filled(const QJsonObject& body, const char* key)
{
    // A missing field gives an undefined value and a number is not a string, so both count as not
    // filled.
    const QJsonValue v = body.value(QLatin1String(key));
    return v.isString() && !v.toString().trimmed().isEmpty();
}

/// An uploaded-file reference with a path.
bool isUploadedFile(const QJsonValue& value)
{
    // Anything but an object turns into an empty one, so null, text or a missing value fails here
    // without a separate check.
    const QJsonValue path = value.toObject().value(QStringLiteral("path"));
    return path.isString() && !path.toString().isEmpty();
}

// At least one file is required: an empty list fails just as a single bad entry does.
bool allUploadedFiles(const QJsonValue& list)
{
    if (!list.isArray() || list.toArray().isEmpty()) return false;
    for (const QJsonValue& v : list.toArray())
        if (!isUploadedFile(v)) return false;
    return true;
}

} // namespace

DevRegistrationApi::DevRegistrationApi(DevApi& session) : _session(session) {}

void DevRegistrationApi::install(test::RestServer& server)
{
    _session.serve(server, "POST", QStringLiteral("/tenants"), this, &DevRegistrationApi::createTenant);
    _session.serve(server, "GET", QStringLiteral("/personal/user/verifications"), this,
                   &DevRegistrationApi::verification);
    _session.serve(server, "POST", QStringLiteral("/personal/user/verifications"), this,
                   &DevRegistrationApi::submitVerification);
}

Reply DevRegistrationApi::createTenant(const RecordedRequest& request)
{
    // The pointer is not const because the new membership is written straight into the session's
    // user.
    SampleUser* user = _session.signedIn(request);
    if (!user) return DevApi::unauthorized();
    const QJsonObject body = request.json().toObject();
    const QString subtype = body.value(QStringLiteral("subtype")).toString();
    static const QStringList kinds{QStringLiteral("GROUP"), QStringLiteral("ENTERPRISE"),
                                   QStringLiteral("ORGANIZATION")};
    // Static, so the pattern is compiled once. The plus sign also makes the domain required, since
    // a missing one reads as empty text and does not match.
    static const QRegularExpression domainPattern(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString domain = body.value(QStringLiteral("domain")).toString();
    if (!filled(body, "tenantName") || !filled(body, "contactMobile") || !filled(body, "adCode") ||
        body.value(QStringLiteral("type")) != QJsonValue("PUBLIC") || !kinds.contains(subtype) ||
        !domainPattern.match(domain).hasMatch() || !allUploadedFiles(body.value("verificationResources")))
        return badRequest();
    const QJsonValue avatar = body.value(QStringLiteral("avatarResource"));
    // The avatar may be left out, but one that is sent must be valid; an explicit null counts as
    // sent and is rejected.
    if (!avatar.isUndefined() && !isUploadedFile(avatar)) return badRequest();
    // The company name and licence number are demanded from enterprises alone. They are checked
    // but not copied into the record below.
    if (subtype == u"ENTERPRISE") {
        const QJsonObject detail = body.value(QStringLiteral("enterpriseDetail")).toObject();
        if (!filled(detail, "enterpriseName") || !filled(detail, "businessLicenseNumber"))
            return badRequest();
    }

    SampleData& data = _session.data();
    // Built field by field from checked values, so extra fields in the body do not reach the
    // stored tenant. A summary that is missing becomes empty text.
    QJsonObject record{{"tenantName", body.value("tenantName")},
                       {"contactMobile", body.value("contactMobile")},
                       {"domain", domain},
                       {"summary", body.value("summary").toString()},
                       {"type", "PUBLIC"},
                       {"subtype", subtype},
                       {"adCode", body.value("adCode")},
                       {"enabled", true}};
    if (isUploadedFile(avatar)) record.insert("avatarUri", avatar.toObject().value("path"));
    // The tenant has to be added first, because the membership and the reply both need the id it
    // receives.
    const qint64 id = data.addTenant(record).id();
    // The creator becomes owner at once; without this membership the new organisation would have
    // no member from this request. The role's id is the tenant's id plus one.
    user->memberships.append(
        Membership{id, QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", id + 1},
                                                                    {"name", QStringLiteral("超级管理员")},
                                                                    {"code", "OWNER"},
                                                                    {"enabled", true}}}}}});
    return test::envelope(id);
}

Reply DevRegistrationApi::verification(const RecordedRequest& request)
{
    const SampleUser* user = _session.signedIn(request);
    if (!user) return DevApi::unauthorized();
    const auto found = _verifications.constFind(user->id);
    // Having submitted nothing yet is a normal state, answered with an empty success and not with
    // an error.
    if (found == _verifications.constEnd()) return test::envelope();
    return test::envelope(*found);
}

Reply DevRegistrationApi::submitVerification(const RecordedRequest& request)
{
    TokenClaims claims;
    // The claims tell which identity the token acts as, which the user record alone does not show;
    // the next check needs them to turn away organisation accounts.
    const SampleUser* user = _session.signedIn(request, &claims);
    if (!user) return DevApi::unauthorized();
    if (claims.idType != u"USER") return forbidden(QStringLiteral("服务号账户不能提交实名认证"));
    const auto stored = _verifications.constFind(user->id);
    // A stored record may be replaced only while its status is NOT_VERIFIED. A submission is
    // stored as VERIFYING, so sending the form again right after it is refused.
    if (stored != _verifications.constEnd() &&
        stored->value(QStringLiteral("status")).toString() != u"NOT_VERIFIED")
        return refused(QStringLiteral("实名认证资料已提交"));

    const QJsonObject body = request.json().toObject();
    static const QStringList genders{QStringLiteral("MALE"), QStringLiteral("FEMALE")};
    static const QStringList cardTypes{QStringLiteral("ID_CARD_HONG_KONG"), QStringLiteral("ID_CARD_CHINA")};
    // Missing text and impossible dates such as 1990-02-30 both give an invalid date, which the
    // check below rejects. Today is still accepted as a birthday, tomorrow is not.
    const QDate birthday = QDate::fromString(body.value("birthday").toString(), Qt::ISODate);
    const QJsonValue front = body.value(QStringLiteral("idCardFrontImgResource"));
    const QJsonValue back = body.value(QStringLiteral("idCardBackImgResource"));
    if (!filled(body, "realName") || !filled(body, "idCardNumber") || !birthday.isValid() ||
        birthday > QDate::currentDate() || !genders.contains(body.value("gender").toString()) ||
        !cardTypes.contains(body.value("idCardType").toString()) || !isUploadedFile(front) ||
        !isUploadedFile(back))
        return badRequest();

    // The user's id serves as key and as record id, so there is one verification per user and a
    // permitted resubmission overwrites the old one. The birthday is written from the parsed date,
    // not from the text sent.
    _verifications.insert(user->id, QJsonObject{{"id", user->id},
                                                {"userId", user->id},
                                                {"realName", body.value("realName")},
                                                {"gender", body.value("gender")},
                                                {"birthday", birthday.toString(Qt::ISODate)},
                                                {"idCardType", body.value("idCardType")},
                                                {"idCardNumber", body.value("idCardNumber")},
                                                {"status", "VERIFYING"},
                                                {"idCardFrontImgUri", front.toObject().value("path")},
                                                {"idCardBackImgUri", back.toObject().value("path")}});
    return test::envelope();
}

} // namespace nestvale::devserver
