#pragma once

#include "platform/json/json_writer.h"

#include "support/printers.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

namespace nestvale::test {

/// The object of a JSON text, as the server would send it (decoded by Qt, so
/// numbers are typed exactly as in a reply).
inline QJsonValue obj(const char* text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

/// The bytes a record's `toJson` puts on the wire.
inline QByteArray written(const json::Value& value)
{
    return json::write(value);
}

} // namespace nestvale::test
