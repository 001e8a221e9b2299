/*
 * Describes the local database's tables as data, from which other code derives its SQL: creating a
 * new file, the upgrade steps, and the upserts and inserts of the store. Small helpers build the
 * column descriptions, and an accessor per table combines them with the table's primary key. A
 * table object is built on the first call of its accessor and then shared by reference until the
 * program ends. Changing a column here therefore changes both what a new file gets and what the
 * upgrade steps create, so it goes together with a higher schema version and a step for existing
 * files.
 */
#include "app_schema.h"

namespace nestvale {

namespace {
// The last two values of a column are whether it accepts NULL and its default. Here it refuses
// NULL and has no default, so an insert has to supply a value.
SqlColumn text(QString name, QString field)
{
    return SqlColumn{std::move(name), std::move(field), SqlType::Text, false, std::nullopt};
}
SqlColumn nullableText(QString name, QString field)
{
    return SqlColumn{std::move(name), std::move(field), SqlType::Text, true, std::nullopt};
}
// The default matters for upgrades: SQLite adds a NOT NULL column to an existing table only if it
// has a default other than NULL. The owner columns of chat_messages are added that way by the
// version 9 steps, and rows already stored then take the default.
SqlColumn textWithDefault(QString name, QString field, QString defaultText)
{
    return SqlColumn{std::move(name), std::move(field), SqlType::Text, false, std::move(defaultText)};
}
SqlColumn integer(QString name, QString field)
{
    return SqlColumn{std::move(name), std::move(field), SqlType::Integer, false, std::nullopt};
}
SqlColumn nullableInteger(QString name, QString field)
{
    return SqlColumn{std::move(name), std::move(field), SqlType::Integer, true, std::nullopt};
}
SqlColumn boolean(QString name, QString field)
{
    return SqlColumn{std::move(name), std::move(field), SqlType::Boolean, false, std::nullopt};
}
} // namespace

// The key is the id together with the type, so one id can be stored once per type. The token
// column holds the sealed text, not the token itself, and is NULL for an account without one. The
// columns subtype and position are nullable, so the steps that add them to existing rows need no
// value.
const SqlTable& AppSchema::accounts()
{
    // Initialised once, even if two threads call at the same moment. The upgrade steps keep a
    // reference to this object, so it must not become a temporary or a copy.
    static const SqlTable table(QStringLiteral("accounts"),
                                {
                                    text("account_id", "accountId"),
                                    text("name", "name"),
                                    text("avatar_url", "avatarUrl"),
                                    nullableText("token", "token"),
                                    text("type", "type"),
                                    text("summary", "summary"),
                                    nullableText("subtype", "subtype"),
                                    nullableText("position", "position"),
                                },
                                {"account_id", "type"});
    return table;
}

const SqlTable& AppSchema::kVStore()
{
    static const SqlTable table(QStringLiteral("k_v_store"),
                                {
                                    text("key", "key"),
                                    nullableText("value", "value"),
                                },
                                {"key"});
    return table;
}

// The version 10 step copies exactly the columns listed here out of the old table. A column added
// here later must therefore exist in that old table by the time the step runs for an older file.
const SqlTable& AppSchema::chatMessages()
{
    static const SqlTable table(QStringLiteral("chat_messages"),
                                {
                                    text("uuid", "uuid"),
                                    text("content", "content"),
                                    text("type", "type"),
                                    text("sender", "sender"),
                                    text("receiver", "receiver"),
                                    boolean("is_me", "isMe"),
                                    text("chat_target_id", "chatTargetId"),
                                    boolean("is_read", "isRead"),
                                    integer("send_time", "sendTime"),
                                    textWithDefault("owner_id", "ownerId", ""),
                                    textWithDefault("owner_type", "ownerType", "USER"),
                                    nullableText("thumbnail_url", "thumbnailUrl"),
                                    nullableText("full_image_url", "fullImageUrl"),
                                },
                                // One message sent to two accounts of this computer is a row of each.
                                {"uuid", "owner_id", "owner_type"});
    return table;
}

// The column owner_user_id stays although new rows leave it NULL: the version 6 rebuild reads it.
// A file of version 1 gets this current form at the version 2 step and still passes through that
// rebuild, which has to find the column.
const SqlTable& AppSchema::conversations()
{
    static const SqlTable table(QStringLiteral("conversations"),
                                {
                                    text("chat_target_id", "chatTargetId"),
                                    textWithDefault("owner_id", "ownerId", ""),
                                    textWithDefault("owner_type", "ownerType", "USER"),
                                    nullableText("username", "username"),
                                    nullableText("nickname", "nickname"),
                                    nullableText("avatar_uri", "avatarUri"),
                                    boolean("is_group", "isGroup"),
                                    nullableText("last_message", "lastMessage"),
                                    nullableInteger("last_message_time", "lastMessageTime"),
                                    integer("unread_count", "unreadCount"),
                                    nullableText("last_message_uuid", "lastMessageUuid"),
                                    nullableText("owner_user_id", "ownerUserId"),
                                },
                                {"chat_target_id", "owner_id", "owner_type"});
    return table;
}

// The id alone is the key, unlike in chat_messages, so one id belongs to a single owner. The
// upsert in addNotification relies on this to detect an id held by another owner.
const SqlTable& AppSchema::notifications()
{
    static const SqlTable table(QStringLiteral("notifications"),
                                {
                                    text("id", "id"),
                                    text("title", "title"),
                                    text("content", "content"),
                                    integer("received_at", "receivedAt"),
                                    boolean("is_read", "isRead"),
                                    text("owner_id", "ownerId"),
                                    text("owner_type", "ownerType"),
                                },
                                {"id"});
    return table;
}

// Creating a new file runs through this list only, not through the upgrade steps, so a table left
// out here would not exist in new files. The pointers refer to the static tables and stay valid
// until the program ends.
QList<const SqlTable*> AppSchema::tables()
{
    return {&accounts(), &kVStore(), &chatMessages(), &conversations(), &notifications()};
}

} // namespace nestvale
