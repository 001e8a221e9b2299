/*
 * Prepares its SQL once, when constructed on a database file, and reuses it for each message, so a
 * timed loop pays for binding, stepping and committing but not for parsing. Each store() call runs
 * one fixed sequence on the shared statements: begin, upsert the message, upsert its conversation,
 * read that conversation back, commit. The statements are reset after use so that the next call
 * can bind them again.
 */
#pragma once

// The statements the store runs for an incoming chat message, written by a
// bare SQLite loop on the calling thread: the baseline of the store and chat
// benchmarks.
#include "models/chat/chat_message.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace nestvale::bench {

/// The store's statements, on the calling thread.
struct BareStore
{
    // Owned by this object: filled by the constructor, released by the destructor.
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* message = nullptr;
    sqlite3_stmt* conversation = nullptr;
    sqlite3_stmt* read = nullptr;

    explicit BareStore(const QString& path)
    {
        // Opened without the create flag, so the file must exist already, and its tables too,
        // since the statements below are compiled against them.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // IMMEDIATE takes the write lock here rather than at the first insert.
        sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
        sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
        // A known uuid overwrites its row only if owner, owner type, chat target and sender all
        // match; otherwise the WHERE leaves the stored row as it was.
        sqlite3_prepare_v2(
            db,
            "INSERT INTO \"chat_messages\" (\"uuid\", \"content\", \"type\", \"sender\", \"receiver\", "
            "\"is_me\", "
            "\"chat_target_id\", \"is_read\", \"send_time\", \"owner_id\", \"owner_type\", "
            "\"thumbnail_url\", "
            "\"full_image_url\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (\"uuid\") DO "
            "UPDATE "
            "SET \"content\" = excluded.\"content\", \"type\" = excluded.\"type\", \"sender\" = "
            "excluded.\"sender\", \"receiver\" = excluded.\"receiver\", \"is_me\" = excluded.\"is_me\", "
            "\"chat_target_id\" = excluded.\"chat_target_id\", \"is_read\" = excluded.\"is_read\", "
            "\"send_time\" = excluded.\"send_time\", \"owner_id\" = excluded.\"owner_id\", \"owner_type\" = "
            "excluded.\"owner_type\", \"thumbnail_url\" = excluded.\"thumbnail_url\", \"full_image_url\" = "
            "excluded.\"full_image_url\" WHERE \"chat_messages\".\"owner_id\" = excluded.\"owner_id\" AND "
            "\"chat_messages\".\"owner_type\" = excluded.\"owner_type\" AND "
            "\"chat_messages\".\"chat_target_id\" "
            "= excluded.\"chat_target_id\" AND \"chat_messages\".\"sender\" = excluded.\"sender\"",
            -1, &message, nullptr);
        // The unread count grows by the bound amount and stops at 2147483647. Text and time never
        // go back: with time 1000 and 2 unread stored, a message of time 900 adding 1 gives 3
        // unread and keeps the old text and 1000. On equal times the incoming text wins.
        sqlite3_prepare_v2(
            db,
            "INSERT INTO \"conversations\" (\"chat_target_id\", \"owner_id\", \"owner_type\", \"is_group\", "
            "\"last_message\", \"last_message_time\", \"unread_count\") VALUES (?, ?, ?, 0, ?, ?, ?) ON "
            "CONFLICT "
            "(\"chat_target_id\", \"owner_id\", \"owner_type\") DO UPDATE SET \"unread_count\" = "
            "MIN(\"unread_count\" + excluded.\"unread_count\", 2147483647), \"last_message\" = CASE WHEN "
            "\"last_message_time\" IS NULL OR excluded.\"last_message_time\" >= \"last_message_time\" THEN "
            "excluded.\"last_message\" ELSE \"last_message\" END, \"last_message_time\" = "
            "MAX(COALESCE(\"last_message_time\", excluded.\"last_message_time\"), "
            "excluded.\"last_message_time\")",
            -1, &conversation, nullptr);
        // These three columns are the upsert's conflict key, hence unique, so one step fetches the
        // whole result.
        sqlite3_prepare_v2(
            db,
            "SELECT * FROM \"conversations\" WHERE \"chat_target_id\" = ? AND \"owner_id\" = ? AND "
            "\"owner_type\" = ?",
            -1, &read, nullptr);
    }
    ~BareStore()
    {
        // Finalized before the close, because sqlite3_close refuses a connection that still has
        // statements.
        for (sqlite3_stmt* st : {begin, commit, message, conversation, read})
            sqlite3_finalize(st);
        sqlite3_close(db);
    }

    static void text(sqlite3_stmt* st, int i, const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone once
        // this returns.
        sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    static void run(sqlite3_stmt* st)
    {
        sqlite3_step(st);
        // A stepped statement must be reset before it takes new bindings; the reset itself keeps
        // the old ones.
        sqlite3_reset(st);
    }

    /// One message and its conversation, in one transaction.
    void store(const ChatMessage& m)
    {
        run(begin);
        text(message, 1, m.uuid);
        text(message, 2, m.content);
        text(message, 3, QStringLiteral("text"));
        text(message, 4, m.sender);
        text(message, 5, m.receiver);
        sqlite3_bind_int64(message, 6, m.isMe ? 1 : 0);
        text(message, 7, m.chatTargetId);
        sqlite3_bind_int64(message, 8, m.isRead ? 1 : 0);
        sqlite3_bind_int64(message, 9, m.sendTime);
        text(message, 10, m.ownerId);
        text(message, 11, m.ownerType);
        sqlite3_bind_null(message, 12);
        sqlite3_bind_null(message, 13);
        run(message);

        text(conversation, 1, m.chatTargetId);
        text(conversation, 2, m.ownerId);
        text(conversation, 3, m.ownerType);
        text(conversation, 4, m.content);
        sqlite3_bind_int64(conversation, 5, m.sendTime);
        // The amount added to the unread count: 0 for one's own message, 1 for others.
        sqlite3_bind_int64(conversation, 6, m.isMe ? 0 : 1);
        run(conversation);

        text(read, 1, m.chatTargetId);
        text(read, 2, m.ownerId);
        text(read, 3, m.ownerType);
        // Every column read back, as the store reads the row.
        if (sqlite3_step(read) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(read); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(read, c));
        // Ends the read, which stopped at its first row, before the commit.
        sqlite3_reset(read);
        run(commit);
    }
};

} // namespace nestvale::bench
