/*
 * Reads one handling record of a help request from JSON. The record's own required fields are
 * strict, whereas its attachments go through lenientResources, which drops what it cannot read.
 */
#include "process_instance_item_model.h"

#include "models/support/json_reader.h"
#include "models/support/parse_error.h"

namespace nestvale {

namespace {

QList<Resource> lenientResources(const QJsonValue& value)
{
    QList<Resource> out;
    // A missing key, null or an object all end here with an empty list.
    if (!value.isArray()) return out;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isObject()) continue;
        try {
            // Readable entries keep their order: from a good object, the number 5 and an object
            // that raises ParseError, only the first is kept. Other exceptions still pass through.
            out.append(Resource::fromJson(entry));
        } catch (const ParseError&) {
            // One unreadable attachment must not hide the record.
        }
    }
    return out;
}

} // namespace

ProcessInstanceItemModel ProcessInstanceItemModel::fromJson(const QJsonValue& json)
{
    const JsonReader r(json, QStringLiteral("ProcessInstanceItemModel"));
    ProcessInstanceItemModel p;
    p.id = r.requiredInt(QStringLiteral("id"));
    p.createTime = r.requiredDateTime(QStringLiteral("createTime"));
    p.updateTime = r.requiredDateTime(QStringLiteral("updateTime"));
    p.creatorId = r.requiredInt(QStringLiteral("creatorId"));
    p.processorId = r.optInt(QStringLiteral("processorId"));
    p.type = r.stringOr(QStringLiteral("type"), QStringLiteral("UNKNOWN"));
    p.status = r.stringOr(QStringLiteral("status"), QStringLiteral("UNKNOWN"));
    p.signed_ = r.boolOr(QStringLiteral("signed"), false);
    p.content = r.optString(QStringLiteral("content"));
    // Takes the raw value so that lenientResources can judge its type itself.
    p.resources = lenientResources(r.value(QStringLiteral("resources")));
    // Both ids are required although neither is stored; leniency covers the attachments alone.
    r.requiredInt(QStringLiteral("helpId"));
    r.requiredInt(QStringLiteral("helpProcessInstanceId"));
    return p;
}

} // namespace nestvale
