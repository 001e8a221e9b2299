#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace nestvale::test {

/// A JWT with these claims and a signature nobody checks.
inline QString jwt(const QJsonObject& claims)
{
    auto part = [](const QJsonObject& o) {
        return QString::fromLatin1(QJsonDocument(o)
                                       .toJson(QJsonDocument::Compact)
                                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}) + "." + part(claims) + ".c2lnbmF0dXJl";
}

} // namespace nestvale::test
