#include "app_migration.h"

#include "app_schema.h"
#include "platform/sqlite/sqlite_error.h"

#include <sqlite3.h>

namespace nestvale {

namespace {

AppMigration::Step create(int bound, const SqlTable& table)
{
    return {bound, QStringLiteral("create %1").arg(table.name()),
            [&table](SqliteConnection& db) { db.exec(table.createSql()); }};
}

// A table that an earlier step of the same upgrade created already has its
// current form; its column is then there and is not added twice.
AppMigration::Step add(int bound, const SqlTable& table, QString column)
{
    return {bound, QStringLiteral("add %1.%2").arg(table.name(), column), [&table, column](SqliteConnection& db) {
                if (!db.columnExists(table.name(), column))
                    db.exec(table.addColumnSql(column));
            }};
}

void rebuildConversations(SqliteConnection& db)
{
    db.exec(QStringLiteral("CREATE TABLE conversations_backup AS SELECT * FROM conversations;"));
    db.exec(QStringLiteral("DROP TABLE conversations;"));
    db.exec(AppSchema::conversations().createSql());
    // A row without an owner keeps the owner id '' of other rows carried
    // over from before owners existed, instead of failing NOT NULL. An old
    // key that held the owner let several owner-less rows of one partner
    // exist (NULLs differ in a key); on the new key they would collide and
    // fail the upgrade at every start. Of those, the row with the newest
    // message is kept (the last stored among equals); rows keep their order.
    db.exec(QStringLiteral(
        "INSERT INTO \"conversations\" (\"chat_target_id\", \"owner_id\", \"owner_type\", \"username\", "
        "\"nickname\", \"avatar_uri\", \"is_group\", \"last_message\", \"last_message_time\", \"unread_count\", "
        "\"last_message_uuid\") "
        "SELECT \"chat_target_id\", \"owner\", 'USER', \"username\", \"nickname\", \"avatar_uri\", \"is_group\", "
        "\"last_message\", \"last_message_time\", \"unread_count\", \"last_message_uuid\" FROM ("
        "SELECT *, rowid AS \"stored\", COALESCE(\"owner_user_id\", '') AS \"owner\", "
        "ROW_NUMBER() OVER (PARTITION BY \"chat_target_id\", COALESCE(\"owner_user_id\", '') "
        "ORDER BY \"last_message_time\" DESC NULLS LAST, rowid DESC) AS \"newest\" "
        "FROM conversations_backup) WHERE \"newest\" = 1 ORDER BY \"stored\";"));
    db.exec(QStringLiteral("DROP TABLE conversations_backup;"));
}

// Until version 10 a message's uuid alone was its key; now its owner is part
// of it. No two stored rows can collide on the wider key, so every row is
// kept, in its stored order (the order of messages sent at one moment).
void rekeyChatMessages(SqliteConnection& db)
{
    const SqlTable& table = AppSchema::chatMessages();
    QStringList columns;
    for (const SqlColumn& column : table.columns())
        columns << SqlTable::quote(column.name);
    const QString list = columns.join(QStringLiteral(", "));
    db.exec(QStringLiteral("ALTER TABLE \"chat_messages\" RENAME TO \"chat_messages_backup\";"));
    db.exec(table.createSql());
    db.exec(QStringLiteral("INSERT INTO \"chat_messages\" (%1) SELECT %1 FROM \"chat_messages_backup\" "
                           "ORDER BY rowid;")
                .arg(list));
    db.exec(QStringLiteral("DROP TABLE \"chat_messages_backup\";"));
}

} // namespace

const std::vector<AppMigration::Step>& AppMigration::steps()
{
    static const std::vector<Step> list{
        create(2, AppSchema::chatMessages()),
        create(2, AppSchema::conversations()),
        add(3, AppSchema::chatMessages(), QStringLiteral("thumbnail_url")),
        add(3, AppSchema::chatMessages(), QStringLiteral("full_image_url")),
        {4, QStringLiteral("drop accounts"),
         [](SqliteConnection& db) { db.exec(QStringLiteral("DROP TABLE IF EXISTS \"accounts\";")); }},
        create(4, AppSchema::accounts()),
        add(5, AppSchema::accounts(), QStringLiteral("subtype")),
        {6, QStringLiteral("rebuild conversations"), &rebuildConversations},
        create(7, AppSchema::notifications()),
        add(8, AppSchema::accounts(), QStringLiteral("position")),
        add(9, AppSchema::chatMessages(), QStringLiteral("owner_id")),
        add(9, AppSchema::chatMessages(), QStringLiteral("owner_type")),
        {10, QStringLiteral("key chat_messages by owner"), &rekeyChatMessages},
    };
    return list;
}

void AppMigration::prepare(SqliteConnection& db)
{
    const int from = db.userVersion();
    if (from >= AppSchema::schemaVersion)
        return; // this version or a newer one: nothing to do, nothing rewritten
    if (from < 0)
        throw SqliteError(SQLITE_MISMATCH,
                          QStringLiteral("The database file has the unknown schema version %1").arg(from));

    SqliteTransaction transaction(db);
    if (from == 0) {
        for (const SqlTable* table : AppSchema::tables())
            db.exec(table->createSql());
    } else {
        for (const Step& step : steps()) {
            if (from >= step.bound)
                continue;
            try {
                step.run(db);
            } catch (const SqliteError& e) {
                throw SqliteError(e.code(), QStringLiteral("Upgrading the database from version %1 failed at "
                                                           "\"%2\": %3")
                                                .arg(from)
                                                .arg(step.what, e.message()));
            }
        }
    }
    db.setUserVersion(AppSchema::schemaVersion);
    transaction.commit();
}

} // namespace nestvale
