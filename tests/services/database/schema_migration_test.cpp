// The file's schema: a new file, the upgrade of every older version, and
// what an upgrade that fails, or a newer file, leaves behind.
#include "database_fixture.h"

#include "platform/sqlite/sqlite_error.h"
#include "services/database/app_schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

using namespace nestvale;
using namespace nestvale::test;

namespace {

// The tables as earlier versions of the app created them, version by
// version, as the upgrade steps imply: accounts was replaced at 4 and grew
// subtype (5) and position (8); chat_messages and conversations came at 2,
// pictures at 3, conversations gained owners at 6, notifications came at 7,
// chat messages gained owners at 9, which joined their key at 10. k_v_store
// never changed.
const QHash<int, QStringList> kHistory{
    {1,
     {R"(CREATE TABLE "accounts" ("account_id" TEXT NOT NULL, "name" TEXT NOT NULL, "avatar_url" TEXT NOT NULL,
         "token" TEXT NULL, PRIMARY KEY ("account_id"));)",
      R"(CREATE TABLE "k_v_store" ("key" TEXT NOT NULL, "value" TEXT NULL, PRIMARY KEY ("key"));)"}},
    {2,
     {R"(CREATE TABLE "chat_messages" ("uuid" TEXT NOT NULL, "content" TEXT NOT NULL, "type" TEXT NOT NULL,
         "sender" TEXT NOT NULL, "receiver" TEXT NOT NULL, "is_me" INTEGER NOT NULL CHECK ("is_me" IN (0, 1)),
         "chat_target_id" TEXT NOT NULL, "is_read" INTEGER NOT NULL CHECK ("is_read" IN (0, 1)),
         "send_time" INTEGER NOT NULL, PRIMARY KEY ("uuid"));)",
      R"(CREATE TABLE "conversations" ("chat_target_id" TEXT NOT NULL, "owner_user_id" TEXT NULL,
         "username" TEXT NULL, "nickname" TEXT NULL, "avatar_uri" TEXT NULL,
         "is_group" INTEGER NOT NULL CHECK ("is_group" IN (0, 1)), "last_message" TEXT NULL,
         "last_message_time" INTEGER NULL, "unread_count" INTEGER NOT NULL, "last_message_uuid" TEXT NULL,
         PRIMARY KEY ("chat_target_id"));)"}},
    {3,
     {R"(ALTER TABLE "chat_messages" ADD COLUMN "thumbnail_url" TEXT NULL;)",
      R"(ALTER TABLE "chat_messages" ADD COLUMN "full_image_url" TEXT NULL;)"}},
    {4,
     {R"(DROP TABLE "accounts";)",
      R"(CREATE TABLE "accounts" ("account_id" TEXT NOT NULL, "name" TEXT NOT NULL, "avatar_url" TEXT NOT NULL,
         "token" TEXT NULL, "type" TEXT NOT NULL, "summary" TEXT NOT NULL, PRIMARY KEY ("account_id", "type"));)"}},
    {5, {R"(ALTER TABLE "accounts" ADD COLUMN "subtype" TEXT NULL;)"}},
    {6,
     {R"(DROP TABLE "conversations";)",
      R"(CREATE TABLE "conversations" ("chat_target_id" TEXT NOT NULL, "owner_id" TEXT NOT NULL DEFAULT '',
         "owner_type" TEXT NOT NULL DEFAULT 'USER', "username" TEXT NULL, "nickname" TEXT NULL,
         "avatar_uri" TEXT NULL, "is_group" INTEGER NOT NULL CHECK ("is_group" IN (0, 1)),
         "last_message" TEXT NULL, "last_message_time" INTEGER NULL, "unread_count" INTEGER NOT NULL,
         "last_message_uuid" TEXT NULL, "owner_user_id" TEXT NULL,
         PRIMARY KEY ("chat_target_id", "owner_id", "owner_type"));)"}},
    {7,
     {R"(CREATE TABLE "notifications" ("id" TEXT NOT NULL, "title" TEXT NOT NULL, "content" TEXT NOT NULL,
         "received_at" INTEGER NOT NULL, "is_read" INTEGER NOT NULL CHECK ("is_read" IN (0, 1)),
         "owner_id" TEXT NOT NULL, "owner_type" TEXT NOT NULL, PRIMARY KEY ("id"));)"}},
    {8, {R"(ALTER TABLE "accounts" ADD COLUMN "position" TEXT NULL;)"}},
    {9,
     {R"(ALTER TABLE "chat_messages" ADD COLUMN "owner_id" TEXT NOT NULL DEFAULT '';)",
      R"(ALTER TABLE "chat_messages" ADD COLUMN "owner_type" TEXT NOT NULL DEFAULT 'USER';)"}},
};

// The highest version in kHistory, so the upgrade loop starts from files of versions 1 to 9. The
// current version is one above it: the tests expect 10 after an upgrade.
constexpr int kLastVersion = 9;

/// A file at `version` with the tables of that version and a few rows.
void buildOldFile(const QString& path, int version)
{
    // This connection writes the file directly, without the upgrade code, and leaves scope on
    // return, before a test opens the same path as a database.
    SqliteConnection db(path);
    // The versions are replayed from 1, so version 5 means the statements of 1, 2, 3, 4 and 5 in
    // turn. The rows come after the loop; inserted earlier, those in accounts or conversations
    // would go with the DROP TABLE at 4 or 6.
    for (int v = 1; v <= version; ++v) {
        for (const QString& sql : kHistory.value(v))
            db.exec(sql);
    }
    // The key 'empty' holds NULL, to check that a stored NULL still reads as no value after the
    // upgrade.
    db.exec(R"(INSERT INTO "k_v_store" VALUES ('current_account_id', '7'), ('empty', NULL);)");
    // Before 4, accounts has four columns and no type. Its row has id '1' and not '7', so it could
    // not be mistaken for the later row if the upgrade kept it.
    if (version < 4) {
        db.exec(R"(INSERT INTO "accounts" VALUES ('1', 'Old', 'https://a/1.png', 'plain');)");
    } else {
        // The columns are named because their number depends on the version: six at 4, seven from
        // 5, eight from 8. What is not named stays NULL until the updates below fill it.
        db.exec(R"(INSERT INTO "accounts" ("account_id", "name", "avatar_url", "token", "type", "summary")
                   VALUES ('7', 'Alice', 'https://a/7.png', NULL, 'personal', '个人账户');)");
        if (version >= 5)
            db.exec(R"(UPDATE "accounts" SET "subtype" = 'GROUP';)");
        if (version >= 8)
            db.exec(R"(UPDATE "accounts" SET "position" = '个人';)");
    }
    if (version >= 2) {
        // Named columns again, since the table grows at 3 and at 9. In a version-9 file this row
        // gets the defaults, owner_id '' and owner_type 'USER', just what the upgrade should give
        // the message in an older file.
        db.exec(R"(INSERT INTO "chat_messages" ("uuid", "content", "type", "sender", "receiver", "is_me",
                   "chat_target_id", "is_read", "send_time") VALUES ('m1', 'hello', 'text', '9', '7', 0, '9', 0,
                   1700000000123);)");
        if (version >= 3)
            db.exec(R"(UPDATE "chat_messages" SET "thumbnail_url" = 'https://t/1.jpg';)");
    }
    // m3 is inserted before m2 with the same send_time, so sorting by uuid would give m2, m3 and
    // only the stored order gives m3, m2. Both were sent 377 ms after m1 (1700000000500 against
    // 1700000000123).
    if (version >= 9) {
        // Owned messages, stored after the one from before owners, and one
        // stored earlier than it was sent: the upgrade keeps the stored order.
        db.exec(R"(INSERT INTO "chat_messages" ("uuid", "content", "type", "sender", "receiver", "is_me",
                   "chat_target_id", "is_read", "send_time", "owner_id", "owner_type") VALUES
                   ('m3', 'later', 'text', '9', '7', 0, '9', 1, 1700000000500, '7', 'personal'),
                   ('m2', 'same time', 'text', '9', '7', 0, '9', 0, 1700000000500, '7', 'personal');)");
    }
    // Versions 2 to 5 name the owner in owner_user_id, which may be NULL. One row has an owner and
    // one has none, because the upgrade has to map both onto an owner_id that is NOT NULL.
    if (version >= 2 && version < 6) {
        db.exec(R"(INSERT INTO "conversations" ("chat_target_id", "owner_user_id", "username", "nickname",
                   "avatar_uri", "is_group", "last_message", "last_message_time", "unread_count",
                   "last_message_uuid") VALUES ('9', '7', 'bob', 'Bob', 'https://b', 0, 'hello', 1700000000123, 3,
                   'm1'), ('10', NULL, 'carol', 'Carol', NULL, 1, NULL, NULL, 0, NULL);)");
    } else if (version >= 6) {
        // From 6 on the owner is part of the key. owner_user_id is left out and so stays NULL.
        db.exec(R"(INSERT INTO "conversations" ("chat_target_id", "owner_id", "owner_type", "username",
                   "nickname", "avatar_uri", "is_group", "last_message", "last_message_time", "unread_count",
                   "last_message_uuid") VALUES ('9', '7', 'personal', 'bob', 'Bob', 'https://b', 0, 'hello',
                   1700000000123, 3, 'm1');)");
    }
    if (version >= 7) {
        // received_at is in seconds here, while send_time above is in milliseconds. The insert can
        // go by position because no step from 7 to 9 changes this table.
        db.exec(R"(INSERT INTO "notifications" VALUES ('n1', '系统通知', 'hi', 1700000000, 0, '7', 'personal');)");
    }
    // SQLite keeps this number in the file itself, and a new file has 0. Without this line the
    // file would not say which upgrade steps it still needs.
    db.setUserVersion(version);
}

/// The parts of a CREATE TABLE body (column definitions and constraints),
/// whitespace collapsed, in no order: ADD COLUMN appends at the end, so a
/// migrated table lists its columns in another order than a new one.
QSet<QString> tableParts(const QString& createSql)
{
    // The body runs from the first opening parenthesis to the last closing one, which leaves out
    // the table name and keeps the parentheses of the constraints inside.
    const qsizetype open = createSql.indexOf(u'(');
    const QString body = createSql.mid(open + 1, createSql.lastIndexOf(u')') - open - 1);
    QSet<QString> parts;
    // Counts the open parentheses, so that only commas between definitions split the text. In
    // "is_me" INTEGER CHECK ("is_me" IN (0, 1)), "b" TEXT the comma after 0 is met at depth 2 and
    // kept, and the one before "b" at depth 0 ends the first part.
    int depth = 0;
    QString current;
    for (QChar c : body) {
        if (c == u'(')
            ++depth;
        if (c == u')')
            --depth;
        if (c == u',' && depth == 0) {
            // simplified() turns the line breaks and indentation of a statement into single
            // spaces, so two layouts of the same definition compare equal.
            parts.insert(current.simplified());
            current.clear();
        } else {
            current += c;
        }
    }
    // No comma follows the last part, so the loop leaves it in current. Without this insert the
    // primary key, which ends the bodies above, would drop out of the comparison.
    parts.insert(current.simplified());
    return parts;
}

/// Every schema object with its definition.
QMap<QString, QSet<QString>> schemaOf(const QString& path)
{
    SqliteConnection db(path);
    QMap<QString, QSet<QString>> schema;
    // sqlite_master also lists the indexes SQLite makes for primary keys, so a leftover table or
    // an extra index shows up as an additional key in the map.
    auto& st = db.prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
    st.bind({});
    while (st.step()) {
        const QString key = st.text(0) + u' ' + st.text(1);
        // The sql column is NULL for the automatic primary key indexes. They get an empty set, so
        // they are compared by type and name alone.
        schema.insert(key, st.isNull(2) ? QSet<QString>{} : tableParts(st.text(2)));
    }
    return schema;
}

/// Every row of every table, as text.
QStringList contentsOf(const QString& path)
{
    SqliteConnection db(path);
    QStringList out;
    for (const QString& table : column(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        // A table name cannot be a bound parameter, so it is put into the text in quotes. Ordering
        // by rowid makes a change of the stored order count as a difference too.
        auto& st = db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        st.bind({});
        while (st.step()) {
            // The table name starts the line, so equal rows of two tables stay distinct: the
            // key-value rows become "k_v_store|current_account_id|7" and "k_v_store|empty|<null>".
            // The marker keeps NULL apart from an empty text.
            QStringList row{table};
            for (int i = 0; i < st.columnCount(); ++i)
                row << (st.isNull(i) ? QStringLiteral("<null>") : st.text(i));
            out << row.join(u'|');
        }
    }
    return out;
}

// Adds nothing to the fixture but the name of the suite. path(), open(), raw(), dir and secrets
// used below are inherited.
class SchemaTest : public DatabaseTest
{
};

TEST_F(SchemaTest, NewFileHasTheFiveTablesAtTheCurrentVersion)
{
    ASSERT_FALSE(QFile::exists(path()));
    // Constructing the database must not create the file yet; the check after it would otherwise
    // fail. The first awaited operation below does that.
    auto db = open();
    EXPECT_FALSE(QFile::exists(path())) << "creating the database touches no disk";

    EXPECT_EQ(awaitTask(db->getKv("current_account_id")), std::nullopt);
    ASSERT_TRUE(QFile::exists(path()));
    auto conn = raw();
    // A further schema version changes this number and the other 10s in these tests. kHistory then
    // needs the statements of version 10, and kLastVersion must follow, or upgrades from 10 go
    // untested.
    EXPECT_EQ(conn->userVersion(), 10);
    // Rows of sqlite_master ordered by rowid come in the order of creation, so the order of the
    // tables is checked here as well as their names.
    EXPECT_EQ(column(*conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
              QStringList({"accounts", "k_v_store", "chat_messages", "conversations", "notifications"}));
    for (const char* table : {"accounts", "k_v_store", "chat_messages", "conversations", "notifications"})
        EXPECT_EQ(column(*conn, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table))), QStringList{"0"});
    // No views, triggers or indexes but the primary keys' own.
    EXPECT_EQ(column(*conn, "SELECT name FROM sqlite_master WHERE type != 'table' AND name NOT LIKE "
                            "'sqlite_autoindex_%'"),
              QStringList{});
}

TEST_F(SchemaTest, NewTablesAreDeclaredExactly)
{
    // Any operation makes the file with its tables; the key need not exist.
    awaitTask(open()->getKv("x"));
    const auto schema = schemaOf(path());
    // These strings are compared as text with the parts that tableParts() cuts out, so quotes, the
    // word NULL and the order of constraints within a column must match. The order of the columns
    // does not matter.
    const QHash<QString, QStringList> expected{
        {"accounts",
         {R"("account_id" TEXT NOT NULL)", R"("name" TEXT NOT NULL)", R"("avatar_url" TEXT NOT NULL)",
          R"("token" TEXT NULL)", R"("type" TEXT NOT NULL)", R"("summary" TEXT NOT NULL)", R"("subtype" TEXT NULL)",
          R"("position" TEXT NULL)", R"(PRIMARY KEY ("account_id", "type"))"}},
        {"k_v_store", {R"("key" TEXT NOT NULL)", R"("value" TEXT NULL)", R"(PRIMARY KEY ("key"))"}},
        {"chat_messages",
         {R"("uuid" TEXT NOT NULL)", R"("content" TEXT NOT NULL)", R"("type" TEXT NOT NULL)",
          R"("sender" TEXT NOT NULL)", R"("receiver" TEXT NOT NULL)",
          R"("is_me" INTEGER NOT NULL CHECK ("is_me" IN (0, 1)))", R"("chat_target_id" TEXT NOT NULL)",
          R"("is_read" INTEGER NOT NULL CHECK ("is_read" IN (0, 1)))", R"("send_time" INTEGER NOT NULL)",
          R"("owner_id" TEXT NOT NULL DEFAULT '')", R"("owner_type" TEXT NOT NULL DEFAULT 'USER')",
          R"("thumbnail_url" TEXT NULL)", R"("full_image_url" TEXT NULL)",
          R"(PRIMARY KEY ("uuid", "owner_id", "owner_type"))"}},
        {"conversations",
         {R"("chat_target_id" TEXT NOT NULL)", R"("owner_id" TEXT NOT NULL DEFAULT '')",
          R"("owner_type" TEXT NOT NULL DEFAULT 'USER')", R"("username" TEXT NULL)", R"("nickname" TEXT NULL)",
          R"("avatar_uri" TEXT NULL)", R"("is_group" INTEGER NOT NULL CHECK ("is_group" IN (0, 1)))",
          R"("last_message" TEXT NULL)", R"("last_message_time" INTEGER NULL)",
          R"("unread_count" INTEGER NOT NULL)", R"("last_message_uuid" TEXT NULL)", R"("owner_user_id" TEXT NULL)",
          R"(PRIMARY KEY ("chat_target_id", "owner_id", "owner_type"))"}},
        {"notifications",
         {R"("id" TEXT NOT NULL)", R"("title" TEXT NOT NULL)", R"("content" TEXT NOT NULL)",
          R"("received_at" INTEGER NOT NULL)", R"("is_read" INTEGER NOT NULL CHECK ("is_read" IN (0, 1)))",
          R"("owner_id" TEXT NOT NULL)", R"("owner_type" TEXT NOT NULL)", R"(PRIMARY KEY ("id"))"}},
    };
    // The keys of schemaOf() start with the object's type, hence "table ". For a missing table
    // value() returns an empty set, which differs from the expected one and fails the check with
    // the table's name.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QSet<QString> want(it.value().begin(), it.value().end());
        EXPECT_EQ(schema.value("table " + it.key()), want) << it.key().toStdString();
    }
}

// The reference is a file the database creates itself. Each old file is built, upgraded by the
// first operation and compared with that reference, then its rows are checked both through the
// database's own reads and through a raw connection.
TEST_F(SchemaTest, EveryOlderVersionUpgradesToTheNewSchemaAndKeepsItsRows)
{
    // A directory of its own keeps the reference away from path(), which is deleted and rebuilt
    // for each version.
    QTemporaryDir freshDir;
    const QString freshPath = freshDir.filePath("fresh.sqlite");
    {
        AppDatabase::Options o;
        o.filePath = freshPath;
        o.secretStore = secrets;
        // The temporary database lives to the end of this statement, so it outlasts the awaited
        // read, and it is gone before schemaOf() opens the file.
        awaitTask(AppDatabase(o).getKv("x"));
    }
    const auto fresh = schemaOf(freshPath);

    for (int version = 1; version <= kLastVersion; ++version) {
        SCOPED_TRACE("from version " + std::to_string(version));
        // The file of the previous pass has to go, or the CREATE TABLE statements in
        // buildOldFile() would meet existing tables. In the first pass there is nothing to remove
        // and the result is ignored.
        QFile::remove(path());
        buildOldFile(path(), version);
        auto db = open();

        // This first read opens the file and so runs the upgrade. It must come before the schema
        // and the version are looked at, which would otherwise still be the old ones.
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), QString("7"));
        EXPECT_EQ(awaitTask(db->getKv("empty")), std::nullopt);
        EXPECT_EQ(schemaOf(path()), fresh);
        auto conn = raw();
        EXPECT_EQ(conn->userVersion(), 10);
        // A leftover backup table would already make the schemas differ; this check names it.
        EXPECT_FALSE(conn->tableExists("chat_messages_backup"));

        // accounts: dropped by the upgrade to 4, then only gaining columns.
        const QList<Account> accounts = awaitTask(db->getAllAccounts());
        // The account of versions 1 to 3 lived in the table that the upgrade to 4 drops, so none
        // is left.
        if (version < 4) {
            EXPECT_TRUE(accounts.isEmpty());
        } else {
            ASSERT_EQ(accounts.size(), 1);
            EXPECT_EQ(accounts[0].accountId, "7");
            EXPECT_EQ(accounts[0].summary, "个人账户");
            // A column added by the upgrade itself starts as NULL. So a file from 4 has neither
            // value, one from 5, 6 or 7 has a subtype but no position, and one from 8 or 9 has
            // both.
            EXPECT_EQ(accounts[0].subtype, version >= 5 ? std::optional<QString>("GROUP") : std::nullopt);
            EXPECT_EQ(accounts[0].position, version >= 8 ? std::optional<QString>("个人") : std::nullopt);
        }

        // Messages from before owners existed carry the column defaults.
        const QList<ChatMessage> legacy = awaitTask(db->getMessagesForConversation("9", "", "USER"));
        if (version < 2) {
            EXPECT_TRUE(legacy.isEmpty());
        } else {
            // One message is right for version 9 too: m2 and m3 in that file belong to owner '7'
            // of type 'personal' and must not appear under the empty owner.
            ASSERT_EQ(legacy.size(), 1);
            EXPECT_EQ(legacy[0].content, "hello");
            EXPECT_EQ(legacy[0].sendTime, 1700000000123);
            EXPECT_EQ(legacy[0].thumbnailUrl,
                      version >= 3 ? std::optional<QString>("https://t/1.jpg") : std::nullopt);
            EXPECT_EQ(legacy[0].fullImageUrl, std::nullopt);
        }
        // The key changes at 10, which SQLite can do only by building the table anew, so the
        // copied rows and their order are checked. "m1||0" has an empty owner_id between its two
        // bars.
        if (version >= 9) {
            // Every row of the old key, in its stored order.
            EXPECT_EQ(column(*conn, R"(SELECT "uuid" || '|' || "owner_id" || '|' || "is_read" FROM "chat_messages"
                                       ORDER BY rowid)"),
                      QStringList({"m1||0", "m3|7|1", "m2|7|0"}));
            QStringList owned;
            for (const ChatMessage& m : awaitTask(db->getMessagesForConversation("9", "7", "personal")))
                owned << m.uuid;
            EXPECT_EQ(owned, QStringList({"m3", "m2"})) << "sent at one moment: in stored order";
        }

        // Conversations: before 6 the owner was owner_user_id; it moves to
        // owner_id with owner type "USER" and the old column is emptied.
        if (version >= 2 && version < 6) {
            // Bob's owner_user_id was '7', so he is found under owner_id '7' with the type 'USER',
            // not 'personal'. His other columns have to come over unchanged.
            const auto moved = awaitTask(db->getConversation("9", "7", "USER"));
            ASSERT_TRUE(moved.has_value());
            EXPECT_EQ(moved->nickname, QString("Bob"));
            EXPECT_EQ(moved->unreadCount, 3);
            EXPECT_EQ(moved->lastMessageTime, 1700000000123);
            EXPECT_EQ(moved->lastMessageUuid, QString("m1"));
            const auto ownerless = awaitTask(db->getConversation("10", "", "USER"));
            ASSERT_TRUE(ownerless.has_value()) << "a conversation without an owner is kept";
            EXPECT_TRUE(ownerless->isGroup);
            // DISTINCT reduces both conversations to a single "<null>" if the old column is empty
            // in each of them; one value left behind would add a second entry.
            EXPECT_EQ(column(*conn, R"(SELECT DISTINCT "owner_user_id" FROM "conversations")"),
                      QStringList{"<null>"});
        } else if (version >= 6) {
            // A row written at 6 or later already has the new key and must keep its owner type
            // 'personal'.
            const auto kept = awaitTask(db->getConversation("9", "7", "personal"));
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(kept->unreadCount, 3);
        }

        // With no parent given, the query belongs to this test, which deletes it below while the
        // database still exists. Its value arrives later through the event loop, hence the wait.
        auto* notifications = db->watchNotifications("7", "personal", nullptr);
        ASSERT_TRUE(waitUntil([&] { return notifications->hasValue(); }));
        EXPECT_EQ(notifications->value().size(), version >= 7 ? 1 : 0);
        delete notifications;
    }
}

TEST_F(SchemaTest, OldKeyWithSeveralOwnerlessRowsOfOnePartnerStillUpgrades)
{
    // A version-5 file whose conversations were keyed by partner and owner:
    // NULL owners differ in a key, so one partner could have several
    // owner-less rows, which all become owner '' on the new key.
    buildOldFile(path(), 5);
    {
        // The raw connection stays in this block, so it is closed before the database opens the
        // file for its upgrade.
        auto conn = raw();
        // SQLite cannot change a primary key in place, so the rows go to a second table that takes
        // over the name. SELECT * copies by position, so c2 has to list its columns in the order
        // of the version-2 table.
        conn->exec(R"(CREATE TABLE "c2" ("chat_target_id" TEXT NOT NULL, "owner_user_id" TEXT NULL,
                      "username" TEXT NULL, "nickname" TEXT NULL, "avatar_uri" TEXT NULL,
                      "is_group" INTEGER NOT NULL, "last_message" TEXT NULL, "last_message_time" INTEGER NULL,
                      "unread_count" INTEGER NOT NULL, "last_message_uuid" TEXT NULL,
                      PRIMARY KEY ("chat_target_id", "owner_user_id"));
                      INSERT INTO "c2" SELECT * FROM "conversations";
                      DROP TABLE "conversations"; ALTER TABLE "c2" RENAME TO "conversations";)");
        // Partner 10 now has three rows, counting the one from buildOldFile(): two with a NULL
        // owner and one with ''. All three would get the key ('10', '', 'USER'). Partner 11 has
        // two rows without a message time, and partner 12 has a single row.
        conn->exec(R"(INSERT INTO "conversations" VALUES
                      ('10', NULL, 'carol', 'newest', NULL, 1, 'late', 1700000005000, 4, 'm3'),
                      ('10', '', 'carol', 'empty owner', NULL, 1, 'early', 1700000001000, 1, 'm2'),
                      ('11', NULL, 'dave', 'first', NULL, 0, NULL, NULL, 1, NULL),
                      ('11', NULL, 'dave', 'second', NULL, 0, NULL, NULL, 2, NULL),
                      ('12', NULL, 'erin', 'alone', NULL, 0, 'hi', 5, 0, NULL);)");
        // Makes sure that the old key really accepted the three rows. Without them there would be
        // no clash for the upgrade to settle.
        ASSERT_EQ(column(*conn, R"(SELECT COUNT(*) FROM "conversations" WHERE "chat_target_id" = '10')"),
                  QStringList{"3"});
    }

    // The second pass opens a file that is already at 10 and must leave it readable, with the same
    // version.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the upgrade" : "the next start");
        auto db = open();
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), QString("7"));
        ASSERT_EQ(raw()->userVersion(), 10);
    }
    // For partner 10 the time 1700000005000 beats 1700000001000 and the NULL of the first row, so
    // 'newest' stays with its own count of 4; the counts are not added up to 5. For partner 11
    // neither row has a time, and 'second' was stored last.
    auto conn = raw();
    // Per partner, the row with the newest message; the last stored among
    // rows without one. Rows keep their stored order.
    EXPECT_EQ(column(*conn, R"(SELECT "chat_target_id" || '|' || "owner_id" || '|' || "owner_type" || '|' ||
                               "nickname" || '|' || "unread_count" FROM "conversations" ORDER BY rowid)"),
              QStringList({"9|7|USER|Bob|3", "10||USER|newest|4", "11||USER|second|2", "12||USER|alone|0"}));
    // Nothing else is lost.
    EXPECT_EQ(awaitTask(open()->getAllAccounts()).size(), 1);
    // Merging conversations must not touch the messages: m1 from the old file is still there.
    EXPECT_EQ(column(*conn, R"(SELECT "uuid" FROM "chat_messages")"), QStringList{"m1"});
    EXPECT_EQ(column(*conn, R"(SELECT COUNT(*) FROM "k_v_store")"), QStringList{"2"});
    EXPECT_FALSE(conn->tableExists("conversations_backup"));
}

TEST_F(SchemaTest, FailingUpgradeLeavesTheFileAsItWasAndFailsEveryOperation)
{
    // A version-4 file whose conversations table has lost owner_user_id:
    // the upgrade adds accounts.subtype, then backs up, drops and re-creates
    // conversations, and fails copying the rows back.
    buildOldFile(path(), 4);
    {
        auto conn = raw();
        // CREATE TABLE AS copies just the selected columns, without the primary key. The user
        // version stays 4, so the upgrade still expects the owner_user_id that is no longer there.
        conn->exec(R"(CREATE TABLE "c2" AS SELECT "chat_target_id", "username", "nickname", "avatar_uri",
                      "is_group", "last_message", "last_message_time", "unread_count", "last_message_uuid"
                      FROM "conversations"; DROP TABLE "conversations"; ALTER TABLE "c2" RENAME TO "conversations";)");
    }
    // Both snapshots are taken after the table was altered and before the database opens the file,
    // so they show exactly the state that a failed upgrade has to restore.
    const auto before = schemaOf(path());
    const QStringList rowsBefore = contentsOf(path());

    QString firstError;
    {
        auto db = open();
        // ADD_FAILURE records the failure but does not leave the test, so the checks below still
        // run and show what happened instead.
        try {
            awaitTask(db->getKv("current_account_id"));
            ADD_FAILURE() << "the upgrade should have failed";
        } catch (const SqliteError& e) {
            firstError = e.message();
        }
        // The message has to name the missing column and also the step that failed, so that a
        // failed upgrade can be traced from its error alone.
        EXPECT_TRUE(firstError.contains("owner_user_id")) << firstError.toStdString();
        EXPECT_TRUE(firstError.contains("rebuild conversations")) << firstError.toStdString();
        // Sticky: later operations of the run fail with the same error.
        for (int i = 0; i < 2; ++i) {
            // The table k_v_store has existed since version 1, so this write could succeed on the
            // file as it stands. That it fails with the same text shows the error of the opening
            // being kept.
            try {
                awaitTask(db->setKv("k", QString("v")));
                ADD_FAILURE() << "a later operation should fail too";
            } catch (const SqliteError& e) {
                EXPECT_EQ(e.message(), firstError);
            }
        }
    }

    EXPECT_EQ(schemaOf(path()), before);
    auto conn = raw();
    // The step that adds subtype had succeeded before the later one failed. Version 4 without that
    // column shows that the steps are undone together and not one at a time.
    EXPECT_EQ(conn->userVersion(), 4);
    EXPECT_FALSE(conn->columnExists("accounts", "subtype"));
    // The ids are text, so "10" sorts before "9".
    EXPECT_EQ(column(*conn, R"(SELECT "chat_target_id" FROM "conversations" ORDER BY 1)"),
              QStringList({"10", "9"}));
    EXPECT_FALSE(conn->tableExists("conversations_backup"));
    // notifications arrives at 7, after the failing step, so a table of that name would mean that
    // the upgrade had gone on.
    EXPECT_FALSE(conn->tableExists("notifications"));
    EXPECT_EQ(contentsOf(path()), rowsBefore);
}

TEST_F(SchemaTest, CurrentOrNewerFileRunsNoStepAndKeepsItsVersion)
{
    // 10 is the current version and 11 stands for a file written by a newer program. Neither may
    // be changed.
    for (int version : {10, 11}) {
        SCOPED_TRACE(version);
        QFile::remove(path());
        // The tables of version 8: a step that ran would add the owner
        // columns to chat_messages.
        buildOldFile(path(), 8);
        // Only the number changes; the tables stay those of version 8. The upgrade decides by this
        // number and not by looking at the columns.
        raw()->setUserVersion(version);

        auto db = open();
        // k_v_store is the same in all versions, so this read works even though other tables lack
        // columns.
        EXPECT_EQ(awaitTask(db->getKv("current_account_id")), QString("7"));
        auto conn = raw();
        EXPECT_EQ(conn->userVersion(), version);
        EXPECT_FALSE(conn->columnExists("chat_messages", "owner_id"));
    }
}

TEST_F(SchemaTest, UnopenableFileFailsEveryOperationWithTheSameError)
{
    // The data directory is taken by a plain file.
    QFile blocker(dir.filePath("blocked"));
    // Creates "blocked" as an ordinary file. The database path below uses it as a directory, so
    // neither the directory nor the file in it can be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppDatabase::Options o;
    o.filePath = dir.filePath("blocked/nestvale_db.sqlite");
    o.secretStore = secrets;
    // The constructor stands outside the try block: a path that cannot be opened shows up in the
    // first operation, not here.
    AppDatabase db(o);

    QStringList errors;
    for (int i = 0; i < 3; ++i) {
        try {
            // The second call is a write to another table, between two reads of a key, so the
            // equal errors below do not depend on the kind of operation.
            if (i == 1)
                awaitTask(db.addOrUpdateConversation(Conversation{"9", {}, {}, {}, false, {}, {}, 0, {}, "7", "personal"}));
            else
                awaitTask(db.getKv("k"));
        } catch (const std::exception& e) {
            errors << QString::fromUtf8(e.what());
        }
    }
    // A call that succeeded would add nothing to the list, so three entries mean that all three
    // failed. This must be asserted before the entries are read by index.
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].contains("blocked")) << errors[0].toStdString();
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_EQ(errors[2], errors[0]);
}

TEST_F(SchemaTest, DefaultFileIsInTheApplicationDataDirectory)
{
    // This only asks for the path and opens nothing, so the test leaves the user's own data
    // directory alone.
    const QString path = AppDatabase::defaultFilePath();
    EXPECT_TRUE(path.endsWith("/nestvale_db.sqlite")) << path.toStdString();
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

} // namespace
