// Long for a reason: every SQL statement of the local store and the row mapping they share, one short worker job per operation.
#include "database_service.h"

#include "platform/async/detached.h"
#include "platform/secrets/keychain_secret_store.h"
#include "platform/sqlite/sqlite_error.h"
#include "platform/sqlite/sqlite_worker.h"
#include "services/database/app_migration.h"
#include "services/database/app_schema.h"
#include "services/database/token_cipher.h"

#include <QCoroFuture>
#include <QDir>
#include <QPromise>
#include <QStandardPaths>

#include <limits>
#include <mutex>
#include <variant>

namespace nestvale {

// The version is declared in the public class as well as in the schema; the build stops if only
// one of them is raised.
static_assert(AppDatabase::schemaVersion == AppSchema::schemaVersion);

ChatMessageConflictError::ChatMessageConflictError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// The caller has already handed in the job when this coroutine starts, because the future is its
// argument. Operations therefore reach the worker in the order they are called, whether or not
// their tasks are awaited. The future is held by value, so it outlives the caller's temporary.
template<typename T>
QCoro::Task<T> awaited(QFuture<T> future)
{
    co_return co_await future;
}

QCoro::Task<> awaited(QFuture<void> future)
{
    co_await future;
}

// --- rows and records ----------------------------------------------------------

const QString kOwnerFilter = QStringLiteral("\"owner_id\" = ? AND \"owner_type\" = ?");

Account readAccount(const SqlRow& row, const TokenCipher& cipher)
{
    Account a;
    a.accountId = row.text("account_id");
    a.name = row.text("name");
    a.avatarUrl = row.text("avatar_url");
    a.type = row.text("type");
    a.summary = row.text("summary");
    a.subtype = row.optionalText("subtype");
    a.position = row.optionalText("position");
    // The account id and type must be read before this, as they are the associated data for
    // opening. A token that does not open leaves a.token empty while the rest of the account still
    // loads.
    if (const auto sealed = row.optionalText("token"))
        a.token = cipher.open(*sealed, a.accountId, a.type);
    return a;
}

// No token becomes SQL NULL, while an empty token is sealed like any other, so the two stay
// distinguishable in the table.
SqlValue sealedToken(const std::optional<QString>& token, const QString& accountId, const QString& type,
                     const TokenCipher& cipher)
{
    return token ? SqlValue(cipher.seal(*token, accountId, type)) : sqlNull();
}

/// Every required field, and each optional one that has a value.
ColumnSet accountColumns(const Account& a, const TokenCipher& cipher)
{
    ColumnSet set{{"account_id", a.accountId}, {"name", a.name}, {"avatar_url", a.avatarUrl}};
    // An absent token adds no column to the set, which differs from naming the column with NULL.
    // The same holds for subtype and position below.
    if (a.token)
        set.append({"token", sealedToken(a.token, a.accountId, a.type, cipher)});
    set.append({"type", a.type});
    set.append({"summary", a.summary});
    if (a.subtype)
        set.append({"subtype", *a.subtype});
    if (a.position)
        set.append({"position", *a.position});
    return set;
}

/// Exactly the columns that are not absent.
ColumnSet companionColumns(const AccountsCompanion& c, const TokenCipher& cipher)
{
    ColumnSet set;
    // For required fields there are two states: absent, where the column is not named, or a value.
    auto put = [&set](const char* column, const std::optional<QString>& v) {
        if (v)
            set.append({column, *v});
    };
    // The nested optional has three states. An empty outer one leaves the column out, a set outer
    // one with an empty inner one writes NULL, and both set writes the text. The token below
    // follows the same scheme.
    auto putNullable = [&set](const char* column, const std::optional<std::optional<QString>>& v) {
        if (v)
            set.append({column, sqlText(*v)});
    };
    put("account_id", c.accountId);
    put("name", c.name);
    put("avatar_url", c.avatarUrl);
    if (c.token) {
        // The check before the insert refuses a companion without these.
        set.append({"token", sealedToken(*c.token, c.accountId.value_or(QString()), c.type.value_or(QString()),
                                         cipher)});
    }
    put("type", c.type);
    put("summary", c.summary);
    putNullable("subtype", c.subtype);
    putNullable("position", c.position);
    return set;
}

// Optional fields without a value are passed as NULL and not left out, so the set has the same
// columns in the same order for any message. storeMessageRow depends on that: it builds its SQL
// from the first message and reuses it for later ones.
ColumnSet messageColumns(const ChatMessage& m)
{
    return {
        {"uuid", m.uuid},
        {"content", m.content},
        {"type", messageTypeName(m.type)},
        {"sender", m.sender},
        {"receiver", m.receiver},
        {"is_me", sqlBool(m.isMe)},
        {"chat_target_id", m.chatTargetId},
        {"is_read", sqlBool(m.isRead)},
        {"send_time", m.sendTime},
        {"owner_id", m.ownerId},
        {"owner_type", m.ownerType},
        {"thumbnail_url", sqlText(m.thumbnailUrl)},
        {"full_image_url", sqlText(m.fullImageUrl)},
    };
}

ChatMessage readMessage(const SqlRow& row)
{
    ChatMessage m;
    m.uuid = row.text("uuid");
    m.content = row.text("content");
    const QString type = row.text("type");
    // The lookup ignores the case of the stored name, so "TEXT" and "text" are treated alike. The
    // error below quotes the name as it was stored.
    const auto kind = messageTypeFromName(type.toLower());
    // Throwing here ends the whole query through readAll; a row with an unknown kind is not
    // skipped or shown as some other kind.
    if (!kind)
        throw RowReadError(QStringLiteral("chat_messages.type of %1 holds \"%2\", which names no message kind")
                               .arg(m.uuid, type));
    m.type = *kind;
    m.sender = row.text("sender");
    m.receiver = row.text("receiver");
    m.isMe = row.boolean("is_me");
    m.chatTargetId = row.text("chat_target_id");
    m.isRead = row.boolean("is_read");
    m.sendTime = row.integer("send_time");
    m.ownerId = row.text("owner_id");
    m.ownerType = row.text("owner_type");
    m.thumbnailUrl = row.optionalText("thumbnail_url");
    m.fullImageUrl = row.optionalText("full_image_url");
    return m;
}

ColumnSet conversationColumns(const Conversation& c)
{
    // owner_user_id is an old column that nothing writes any more.
    return {
        {"chat_target_id", c.chatTargetId},
        {"owner_id", c.ownerId},
        {"owner_type", c.ownerType},
        {"username", sqlText(c.username)},
        {"nickname", sqlText(c.nickname)},
        {"avatar_uri", sqlText(c.avatarUri)},
        {"is_group", sqlBool(c.isGroup)},
        {"last_message", sqlText(c.lastMessage)},
        {"last_message_time", sqlInt(c.lastMessageTime)},
        {"unread_count", qint64(c.unreadCount)},
        {"last_message_uuid", sqlText(c.lastMessageUuid)},
    };
}

// The unread count is read as a 32-bit integer, which is why the SQL that raises it stops at
// 2147483647.
Conversation readConversation(const SqlRow& row)
{
    Conversation c;
    c.chatTargetId = row.text("chat_target_id");
    c.ownerId = row.text("owner_id");
    c.ownerType = row.text("owner_type");
    c.username = row.optionalText("username");
    c.nickname = row.optionalText("nickname");
    c.avatarUri = row.optionalText("avatar_uri");
    c.isGroup = row.boolean("is_group");
    c.lastMessage = row.optionalText("last_message");
    c.lastMessageTime = row.optionalInteger("last_message_time");
    c.unreadCount = row.int32("unread_count");
    c.lastMessageUuid = row.optionalText("last_message_uuid");
    return c;
}

// Reducing to seconds rounds toward zero: 1999 ms is stored as 1. An invalid time is refused
// first, because its conversion would yield a number that looks like a real moment. The exception
// comes before any SQL is run for the notification.
ColumnSet notificationColumns(const Notification& n)
{
    if (!n.receivedAt.isValid())
        throw InvalidDataError(QStringLiteral("Invalid data for notifications: receivedAt: is not a valid time"));
    // Whole seconds; the milliseconds are dropped.
    return {
        {"id", n.id},
        {"title", n.title},
        {"content", n.content},
        {"received_at", n.receivedAt.toMSecsSinceEpoch() / 1000},
        {"is_read", sqlBool(n.isRead)},
        {"owner_id", n.ownerId},
        {"owner_type", n.ownerType},
    };
}

Notification readNotification(const SqlRow& row)
{
    Notification n;
    n.id = row.text("id");
    n.title = row.text("title");
    n.content = row.text("content");
    const qint64 seconds = row.integer("received_at");
    n.receivedAt = QDateTime::fromSecsSinceEpoch(seconds);
    // Qt answers an invalid date past its range (about 292 million years).
    if (!n.receivedAt.isValid() || n.receivedAt.toSecsSinceEpoch() != seconds)
        throw RowReadError(QStringLiteral("notifications.received_at of %1 holds %2, which is no time a date can hold")
                               .arg(n.id)
                               .arg(seconds));
    n.isRead = row.boolean("is_read");
    n.ownerId = row.text("owner_id");
    n.ownerType = row.text("owner_type");
    return n;
}

// Collects the rows that remain in a bound statement, turning them into T with `read`. The result
// is complete or an exception; rows read before a failure are not returned.
template<typename T, typename Read>
QList<T> readAll(SqliteStatement& st, const QString& table, Read read)
{
    QList<T> rows;
    try {
        while (st.step())
            rows.append(read(SqlRow(table, st)));
    } catch (...) {
        // The statement object belongs to the connection and is used again. Left in the middle of
        // its result it would keep its read open, so it is reset before the error travels on.
        st.reset();
        throw;
    }
    return rows;
}

// For statements that answer a single number. No row counts as 0, and the reset is needed because
// one step does not run the statement to its end.
qint64 readCount(SqliteStatement& st)
{
    const qint64 n = st.step() ? st.int64(0) : 0;
    st.reset();
    return n;
}

/// The sum of a column's integers, held at the ends of the 64-bit range
/// where it would pass them (SQLite's SUM fails there).
qint64 saturatedSum(SqliteStatement& st, const QString& table, const QString& column)
{
    const QList<qint64> values =
        readAll<qint64>(st, table, [&column](const SqlRow& row) { return row.integer(column); });
    // Summed exactly, so that the result does not depend on the row order.
    __int128 sum = 0;
    // Limiting after each addition would depend on order: for the largest value, 1 and -1 it would
    // end one below the largest, but for 1, -1 and the largest value exactly at it. The 128-bit
    // sum gives the largest value in both cases and is limited once, at the end.
    for (qint64 v : values)
        sum += v;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    return sum > most ? most : sum < least ? least : qint64(sum);
}

} // namespace

// --- AppDatabase -----------------------------------------------------------------

AppDatabase::AppDatabase()
    : AppDatabase(Options{})
{
}

// Sets up the worker without loading the token key, which waits for the first operation that needs
// it. A secret store given in the options is used as it is; the platform keychain is the fallback.
AppDatabase::AppDatabase(Options options)
    : _secretStore(std::move(options.secretStore))
    , _keyName(std::move(options.keyName))
{
    if (!_secretStore)
        _secretStore = std::make_shared<KeychainSecretStore>(QString::fromLatin1(secretService));
    QString path = std::move(options.filePath);
    // The default path is worked out when the provider is called and not here, so a platform
    // without a data directory does not make this constructor throw.
    auto provider = [path]() { return path.isEmpty() ? defaultFilePath() : path; };
    _worker = std::make_unique<SqliteWorker>(provider, &AppMigration::prepare, options.busyTimeout);
}

AppDatabase::~AppDatabase()
{
    // Account jobs still queued wait for the key; they must not wait for a
    // loader that can no longer finish.
    if (_cipherPromise && !_cipher.isFinished()) {
        // A job waiting in cipher.result() receives this exception and ends with it. The promise
        // has to be finished before the worker is destroyed below, or that job would have nothing
        // to wake it.
        _cipherPromise->setException(
            std::make_exception_ptr(std::runtime_error("the database closed before the token key was loaded")));
        _cipherPromise->finish();
    }
    _worker.reset();
}

QString AppDatabase::defaultFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty directory would turn the file name into a path relative to the working directory,
    // and the data would land wherever the program was started.
    if (dir.isEmpty())
        throw std::runtime_error("The platform names no application data directory");
    return QDir(dir).filePath(QString::fromLatin1(fileName));
}

// Starts loading the key on the first call and hands the same future to later callers, so the
// store is asked once per database object. The members have no lock: callers fetch the future
// before handing in their job and pass it along, and the job does not call this itself.
QFuture<AppDatabase::CipherPtr> AppDatabase::tokenCipher()
{
    if (_cipherPromise)
        return _cipher;
    auto promise = std::make_shared<QPromise<CipherPtr>>();
    promise->start();
    // Both members are set before the loader starts, since the coroutine may run a good way, or
    // even finish, before runDetached returns.
    _cipherPromise = promise;
    _cipher = promise->future();
    // The lambda captures nothing on purpose. A coroutine's parameters are kept in its frame, but
    // captures live in the lambda object, which is gone when this function returns while the
    // loader may still be suspended.
    auto load = [](std::shared_ptr<QPromise<CipherPtr>> promise, std::shared_ptr<SecretStore> store,
                   QString keyName) -> QCoro::Task<> {
        // Holds no pointer to the database: it may be gone when the store answers.
        CipherPtr cipher = co_await TokenCipher::load(std::move(store), std::move(keyName));
        // The destructor may have finished the promise with an error in the meantime; a late key
        // is then dropped.
        if (!promise->future().isFinished()) {
            promise->addResult(std::move(cipher));
            promise->finish();
        }
    };
    runDetached(load(promise, _secretStore, _keyName), QStringLiteral("Loading the token key"));
    return _cipher;
}

// --- key-value ---------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppDatabase::getKv(QString key)
{
    // The answer is none both for a key that is not stored and for one stored with NULL; callers
    // cannot tell them apart.
    return awaited(_worker->run([key](SqliteConnection& db) -> std::optional<QString> {
        auto& st = db.prepare(QStringLiteral("SELECT \"value\" FROM \"k_v_store\" WHERE \"key\" = ?"));
        st.bind({key});
        std::optional<QString> value;
        if (st.step())
            value = SqlRow(QStringLiteral("k_v_store"), st).optionalText("value");
        st.reset();
        return value;
    }));
}

QCoro::Task<> AppDatabase::setKv(QString key, std::optional<QString> value)
{
    // Passing none keeps the key and stores NULL for it; it does not delete the row.
    return awaited(_worker->run([key, value](SqliteConnection& db) {
        AppSchema::kVStore().upsert(db, {{"key", key}, {"value", sqlText(value)}});
    }));
}

QCoro::Task<> AppDatabase::deleteAllKv()
{
    return awaited(_worker->run(
        [](SqliteConnection& db) { db.prepare(QStringLiteral("DELETE FROM \"k_v_store\"")).bind({}).exec(); }));
}

// --- accounts ----------------------------------------------------------------------

QCoro::Task<QList<Account>> AppDatabase::getAllAccounts()
{
    // The capture is evaluated on the calling thread, which starts the key loading if needed.
    return awaited(_worker->run([cipher = tokenCipher()](SqliteConnection& db) {
        // Blocks the worker until the key has arrived, so jobs handed in later wait as well and
        // the order of operations is kept. If loading ended with an exception, it is rethrown here
        // and becomes the result of this operation.
        const CipherPtr key = cipher.result();
        auto& st = db.prepare(QStringLiteral("SELECT * FROM \"accounts\" ORDER BY rowid"));
        st.bind({});
        return readAll<Account>(st, QStringLiteral("accounts"),
                                [&key](const SqlRow& row) { return readAccount(row, *key); });
    }));
}

QCoro::Task<> AppDatabase::upsertAccount(Account account)
{
    // Sealing happens inside the job, because the key may not be loaded yet when the caller asks.
    return awaited(_worker->run([cipher = tokenCipher(), account](SqliteConnection& db) {
        const CipherPtr key = cipher.result();
        AppSchema::accounts().upsert(db, accountColumns(account, *key));
    }));
}

QCoro::Task<> AppDatabase::replaceAllAccounts(QList<AccountsCompanion> accounts)
{
    return awaited(_worker->run([cipher = tokenCipher(), accounts](SqliteConnection& db) {
        // Taken before the transaction begins, so that no transaction is open while the job waits
        // for the key.
        const CipherPtr key = cipher.result();
        // Deleting and inserting stand or fall together. If one of the companions is refused, the
        // commit is not reached and the accounts stored before remain.
        SqliteTransaction transaction(db);
        db.prepare(QStringLiteral("DELETE FROM \"accounts\"")).bind({}).exec();
        for (const AccountsCompanion& c : accounts)
            AppSchema::accounts().insert(db, companionColumns(c, *key));
        transaction.commit();
    }));
}

QCoro::Task<> AppDatabase::deleteAllAccounts()
{
    return awaited(_worker->run(
        [](SqliteConnection& db) { db.prepare(QStringLiteral("DELETE FROM \"accounts\"")).bind({}).exec(); }));
}

QCoro::Task<bool> AppDatabase::tokensPersist()
{
    // Only the future is used once suspended: the database may be gone by then.
    const CipherPtr cipher = co_await tokenCipher();
    co_return cipher->isPersistent();
}

// --- chat messages -------------------------------------------------------------------

namespace {

// The uuid is made by the sending peer and keys a row together with its
// owner: one message sent to two accounts of this computer (a personal
// account writing to its own organisation) is a row of each. Within one
// owner a peer must not be able to overwrite a row of another conversation.
// An own message may replace an own one whatever its sender: an
// organisation account's echo is sent as the personal id, the server's copy
// comes from "<user>_<organisation>".
const QString kSameConversation =
    QStringLiteral("\"chat_messages\".\"chat_target_id\" = excluded.\"chat_target_id\" AND "
                   "(\"chat_messages\".\"sender\" = excluded.\"sender\" OR "
                   "(\"chat_messages\".\"is_me\" = 1 AND excluded.\"is_me\" = 1))");

// Inserts the message, or updates the row with the same uuid and owner if kSameConversation allows
// it. It opens no transaction, so storeIncoming can use it inside a savepoint and addMessage on
// its own.
void storeMessageRow(SqliteConnection& db, const ChatMessage& message)
{
    const SqlTable& table = AppSchema::chatMessages();
    const ColumnSet columns = messageColumns(message);
    table.checkInsert(columns);
    // Every message writes the same columns: the statement is made once.
    static const QString sql = table.upsertSql(columns, kSameConversation);
    // The values follow the order of the columns the SQL was built from; a different order would
    // bind them to the wrong places without an error.
    QList<SqlValue> values;
    values.reserve(columns.size());
    for (const auto& column : columns)
        values.append(column.second);
    db.prepare(sql).bind(values).exec();
    // When the condition on the conflict is false, SQLite changes no row and reports no error. For
    // example, a uuid stored for chat "a" that arrives for chat "b" gives 0 changes. The count has
    // to be read before another statement changes rows on this connection.
    if (db.changes() == 0)
        throw ChatMessageConflictError(
            QStringLiteral(
                "Chat message %1 is already stored for another conversation of this account; it was not "
                "stored again")
                .arg(message.uuid));
}

// The count rises in SQL, so no increment is lost whatever else runs; the
// preview moves only forward in time (a message delayed by its address
// lookup must not replace a newer one). The count stays within what the
// record holds.
const QString kIncomingConversation = QStringLiteral(
    "INSERT INTO \"conversations\" (\"chat_target_id\", \"owner_id\", \"owner_type\", \"is_group\", "
    "\"last_message\", \"last_message_time\", \"unread_count\") VALUES (?, ?, ?, 0, ?, ?, ?) "
    "ON CONFLICT (\"chat_target_id\", \"owner_id\", \"owner_type\") DO UPDATE SET "
    "\"unread_count\" = MIN(\"unread_count\" + excluded.\"unread_count\", 2147483647), "
    "\"last_message\" = CASE WHEN \"last_message_time\" IS NULL OR "
    "excluded.\"last_message_time\" >= \"last_message_time\" THEN excluded.\"last_message\" "
    "ELSE \"last_message\" END, "
    "\"last_message_time\" = MAX(COALESCE(\"last_message_time\", excluded.\"last_message_time\"), "
    "excluded.\"last_message_time\")");

// The place holders are the chat target, the owner id and the owner type, in that order.
// kOwnerFilter is defined further up because globals of one source file are initialised from top
// to bottom.
const QString kConversationByKey =
    QStringLiteral("SELECT * FROM \"conversations\" WHERE \"chat_target_id\" = ? AND ") + kOwnerFilter;

} // namespace

// Stores the message row alone. The conversation's preview and unread count stay untouched, unlike
// in storeIncomingMessage.
QCoro::Task<> AppDatabase::addMessage(ChatMessage message)
{
    return awaited(_worker->run([message](SqliteConnection& db) { storeMessageRow(db, message); }));
}

namespace {

/// One incoming message and its conversation, inside the caller's transaction.
Conversation storeIncoming(SqliteConnection& db, const ChatMessage& message)
{
    // A message delivered again (a redelivery, the server's copy of an
    // echo) updates its row but is not unread a second time; the same
    // message held by another local account is news to this one.
    auto& known =
        db.prepare(QStringLiteral("SELECT 1 FROM \"chat_messages\" WHERE \"uuid\" = ? AND ") + kOwnerFilter);
    known.bind({message.uuid, message.ownerId, message.ownerType});
    // This has to be asked before the message is stored; afterwards the row exists in any case and
    // nothing would count as unread.
    const bool seenBefore = known.step();
    known.reset();
    storeMessageRow(db, message);
    // With a stored count of 3, a new message from the peer gives 4, while an own message or a
    // repeated one adds 0. With a stored time of 200, a message of time 150 still counts but
    // leaves preview and time as they are; one of exactly 200 replaces the preview. If the
    // conversation does not exist yet, this creates it without a name, which nameConversation can
    // fill in later.
    db.prepare(kIncomingConversation)
        .bind({message.chatTargetId, message.ownerId, message.ownerType, message.content, message.sendTime,
               qint64(message.isMe || seenBefore ? 0 : 1)})
        .exec();
    // The count and the preview were decided inside SQL, so the row is read back to return what is
    // really stored.
    auto& st = db.prepare(kConversationByKey);
    st.bind({message.chatTargetId, message.ownerId, message.ownerType});
    const QList<Conversation> rows = readAll<Conversation>(st, QStringLiteral("conversations"), &readConversation);
    return rows.value(0);
}

using IncomingOutcome = std::variant<Conversation, std::exception_ptr>;

// Picks one caller's result out of a shared batch. The future is a copy, so the task needs neither
// the batch object nor the database while it waits.
QCoro::Task<Conversation> outcomeOf(QFuture<QList<IncomingOutcome>> batch, qsizetype index)
{
    // If the batch failed as a whole, this throws, and the callers that share it get the same
    // error. A failure of a single message is kept in its own entry and rethrown below only to its
    // caller.
    const QList<IncomingOutcome> outcomes = co_await batch;
    if (const auto* failure = std::get_if<std::exception_ptr>(&outcomes.at(index)))
        std::rethrow_exception(*failure);
    co_return std::get<Conversation>(outcomes.at(index));
}

} // namespace

// Messages gathered for one worker job, so that a burst of them costs one commit. The calling
// thread adds messages until the job starts, and the worker then takes the list. The mutex guards
// `started` and `messages`; `done` is used only by the calling thread.
struct AppDatabase::IncomingBatch
{
    std::mutex mutex;
    bool started = false;
    QList<ChatMessage> messages;
    QFuture<QList<IncomingOutcome>> done;

    /// On the worker: every message in a savepoint of its own, one commit
    /// for all. A message that fails is rolled back alone; when SQLite ends
    /// the whole transaction, the whole batch fails.
    QList<IncomingOutcome> store(SqliteConnection& db)
    {
        QList<ChatMessage> taken;
        {
            std::lock_guard lock(mutex);
            started = true;
            // Copied so that the lock is held only for a moment, and the calling thread does not
            // wait behind disk work. Once `started` is set no more messages are added, so the copy
            // is complete.
            taken = messages;
        }
        QList<IncomingOutcome> outcomes;
        outcomes.reserve(taken.size());
        SqliteTransaction transaction(db);
        for (const ChatMessage& message : std::as_const(taken)) {
            db.prepare(QStringLiteral("SAVEPOINT \"incoming\"")).bind({}).exec();
            try {
                // One entry is appended per message, here or in the handler, so an index into the
                // messages is also the index of its outcome. outcomeOf relies on that.
                outcomes.append(storeIncoming(db, message));
            } catch (...) {
                outcomes.append(std::current_exception());
                // On some errors, such as a full disk, SQLite may roll back the entire transaction
                // by itself. The savepoint is gone then, along with the messages stored before, so
                // the error must reach the whole batch.
                if (!db.inTransaction())
                    throw;
                // This undoes the message's changes but leaves the savepoint open, so the RELEASE
                // below is needed after a failure as well as after a success. Without it the
                // savepoints would nest deeper with each failed message.
                db.prepare(QStringLiteral("ROLLBACK TO \"incoming\"")).bind({}).exec();
            }
            db.prepare(QStringLiteral("RELEASE \"incoming\"")).bind({}).exec();
        }
        // If the commit fails, the outcomes gathered so far are not returned, and no caller is
        // told that its message was stored.
        transaction.commit();
        return outcomes;
    }
};

// Adds the message to the waiting batch only if that batch is still the newest job, and otherwise
// starts another. Suppose message A goes into job 7 and clearUnreadCount becomes job 8; a
// following message B must not join job 7, or it would be counted before the clearing and lost
// from the unread count. B gets a job of its own after the clearing.
QCoro::Task<Conversation> AppDatabase::storeIncomingMessage(ChatMessage message)
{
    // Called on the UI thread only, like every operation: the worker
    // answers jobsHandedIn() for jobs queued from here.
    if (_incoming && _worker->jobsHandedIn() == _incomingJob) {
        std::unique_lock lock(_incoming->mutex);
        // Checked under the same lock as the append. Otherwise the worker could take the list
        // between the two, and the message would be left out while its caller waits for an index
        // that does not exist.
        if (!_incoming->started) {
            const qsizetype index = _incoming->messages.size();
            _incoming->messages.append(std::move(message));
            // Released before the task starts, so that nothing the coroutine does runs under the
            // lock, and the worker can take the batch.
            lock.unlock();
            return outcomeOf(_incoming->done, index);
        }
    }
    auto batch = std::make_shared<IncomingBatch>();
    // No lock is needed here because the worker does not know the batch yet. The message must be
    // in it before run() is called, as the job may start at once.
    batch->messages.append(std::move(message));
    // The lambda shares ownership of the batch, which therefore lives until the job is over even
    // if a newer batch replaces it in _incoming. The call also records the job's number for the
    // comparison above.
    batch->done = _worker->run([batch](SqliteConnection& db) { return batch->store(db); }, &_incomingJob);
    _incoming = batch;
    return outcomeOf(batch->done, 0);
}

// Gives a conversation a name only while its nickname is NULL or empty, so a name that is already
// there survives a late lookup.
QCoro::Task<bool> AppDatabase::nameConversation(QString chatTargetId, QString ownerId, QString ownerType,
                                                QString name, std::optional<QString> avatarUri)
{
    return awaited(_worker->run([=](SqliteConnection& db) {
        // The name is bound twice, for nickname and username. An existing username is kept,
        // whereas an avatar that is passed in replaces the stored one, and none leaves it as it
        // was.
        db.prepare(QStringLiteral(
                       "UPDATE \"conversations\" SET \"nickname\" = ?, "
                       "\"username\" = COALESCE(\"username\", ?), "
                       "\"avatar_uri\" = COALESCE(?, \"avatar_uri\") WHERE \"chat_target_id\" = ? AND ") +
                   kOwnerFilter + QStringLiteral(" AND (\"nickname\" IS NULL OR \"nickname\" = '')"))
            .bind({name, name, sqlText(avatarUri), chatTargetId, ownerId, ownerType})
            .exec();
        // False means either that there is no such conversation or that it already had a nickname.
        return db.changes() > 0;
    }));
}

QCoro::Task<QList<ChatMessage>> AppDatabase::getMessagesForConversation(QString chatTargetId, QString ownerId,
                                                                       QString ownerType)
{
    return awaited(_worker->run([chatTargetId, ownerId, ownerType](SqliteConnection& db) {
        // Messages with the same send time are ordered by rowid, the order in which they were
        // first stored, so the list does not change between two reads.
        auto& st = db.prepare(QStringLiteral("SELECT * FROM \"chat_messages\" WHERE \"chat_target_id\" = ? AND ")
                              + kOwnerFilter + QStringLiteral(" ORDER BY \"send_time\", rowid"));
        st.bind({chatTargetId, ownerId, ownerType});
        return readAll<ChatMessage>(st, QStringLiteral("chat_messages"), &readMessage);
    }));
}

// --- conversations ---------------------------------------------------------------------

QCoro::Task<> AppDatabase::addOrUpdateConversation(Conversation conversation)
{
    // Writes the preview and unread count exactly as the caller passes them. For opening a chat,
    // openConversation is the one that keeps the stored preview.
    return awaited(_worker->run([conversation](SqliteConnection& db) {
        AppSchema::conversations().upsert(db, conversationColumns(conversation));
    }));
}

QCoro::Task<std::optional<Conversation>> AppDatabase::getConversation(QString chatTargetId, QString ownerId,
                                                                      QString ownerType)
{
    return awaited(_worker->run([chatTargetId, ownerId, ownerType](SqliteConnection& db) {
        auto& st = db.prepare(QStringLiteral("SELECT * FROM \"conversations\" WHERE \"chat_target_id\" = ? AND ")
                              + kOwnerFilter);
        st.bind({chatTargetId, ownerId, ownerType});
        const QList<Conversation> rows = readAll<Conversation>(st, QStringLiteral("conversations"), &readConversation);
        // The three values form the primary key, so there is at most one row; none means the
        // conversation is not stored.
        return rows.isEmpty() ? std::nullopt : std::optional<Conversation>(rows.first());
    }));
}

QCoro::Task<> AppDatabase::clearUnreadCount(QString chatTargetId, QString ownerId, QString ownerType)
{
    // A conversation that does not exist is not an error; the update simply matches no row and
    // none is created.
    return awaited(_worker->run([chatTargetId, ownerId, ownerType](SqliteConnection& db) {
        db.prepare(QStringLiteral("UPDATE \"conversations\" SET \"unread_count\" = 0 WHERE \"chat_target_id\" = ? AND ")
                   + kOwnerFilter)
            .bind({chatTargetId, ownerId, ownerType})
            .exec();
    }));
}

// Stores the conversation as the caller knows it, creating it if needed, but takes the preview
// from the table and marks it read.
QCoro::Task<> AppDatabase::openConversation(Conversation conversation)
{
    return awaited(_worker->run([conversation](SqliteConnection& db) {
        // Reading the old preview and writing the row belong together, so both are in one
        // transaction.
        SqliteTransaction transaction(db);
        auto& st = db.prepare(kConversationByKey);
        st.bind({conversation.chatTargetId, conversation.ownerId, conversation.ownerType});
        const QList<Conversation> stored =
            readAll<Conversation>(st, QStringLiteral("conversations"), &readConversation);
        // The preview is the store's: a message that came in before the chat
        // opened stays its last message.
        Conversation row = conversation;
        // The stored preview wins even where it is empty. The caller's values for these three
        // fields count only when the conversation is new.
        if (!stored.isEmpty()) {
            row.lastMessage = stored.first().lastMessage;
            row.lastMessageTime = stored.first().lastMessageTime;
            row.lastMessageUuid = stored.first().lastMessageUuid;
        }
        row.unreadCount = 0;
        AppSchema::conversations().upsert(db, conversationColumns(row));
        transaction.commit();
    }));
}

namespace {

/// A live query over one table, filtered to one owner's rows: `sql` ends in
/// the owner filter's place holders, `read` turns the bound statement into T.
template<typename T>
LiveQuery<T>* watchOwnedRows(SqliteWorker* worker, const QString& table, const QString& sql, QString ownerId,
                             QString ownerType, std::function<T(SqliteStatement&)> read, QObject* parent)
{
    // The lambda copies the SQL, the owner and the reader, because it runs again long after this
    // call has returned. The table name tells the live query which table its result depends on.
    return new LiveQuery<T>(
        worker, {table},
        [sql, ownerId, ownerType, read](SqliteConnection& db) {
            auto& st = db.prepare(sql);
            st.bind({ownerId, ownerType});
            return read(st);
        },
        parent);
}

// What the owner-filtered live queries select and how their rows read.
const QString kConversationsOfOwner = QStringLiteral("SELECT * FROM \"conversations\" WHERE ") + kOwnerFilter +
                                      QStringLiteral(" ORDER BY rowid"); // as first stored: a new message does not move its row
// Selects the single counts and not their SUM, because unreadTotal adds them up itself and stops
// at the limits where SQLite would report an error.
const QString kUnreadCountsOfOwner =
    QStringLiteral("SELECT \"unread_count\" FROM \"conversations\" WHERE ") + kOwnerFilter;
// Newest first. The times are whole seconds, so the order among notifications of the same second
// is not fixed by this query.
const QString kNotificationsOfOwner = QStringLiteral("SELECT * FROM \"notifications\" WHERE ") + kOwnerFilter +
                                      QStringLiteral(" ORDER BY \"received_at\" DESC");
// The extra condition has no place holder of its own, so the two owner values bound by
// watchOwnedRows still fit.
const QString kUnreadNotificationsOfOwner = QStringLiteral("SELECT COUNT(*) FROM \"notifications\" WHERE ") +
                                            kOwnerFilter + QStringLiteral(" AND \"is_read\" = 0");

QList<Conversation> conversationRows(SqliteStatement& st)
{
    return readAll<Conversation>(st, QStringLiteral("conversations"), &readConversation);
}
// An owner without conversations gives 0, because the sum starts there.
qint64 unreadTotal(SqliteStatement& st)
{
    return saturatedSum(st, QStringLiteral("conversations"), QStringLiteral("unread_count"));
}
QList<Notification> notificationRows(SqliteStatement& st)
{
    return readAll<Notification>(st, QStringLiteral("notifications"), &readNotification);
}

} // namespace

LiveQuery<QList<Conversation>>* AppDatabase::watchConversations(QString ownerId, QString ownerType,
                                                                QObject* parent)
{
    return watchOwnedRows<QList<Conversation>>(_worker.get(), QStringLiteral("conversations"), kConversationsOfOwner,
                                               ownerId, ownerType, conversationRows, parent);
}

// Adds up the unread messages over the owner's conversations, and not the number of conversations
// that have some.
LiveQuery<qint64>* AppDatabase::watchTotalUnreadCount(QString ownerId, QString ownerType, QObject* parent)
{
    return watchOwnedRows<qint64>(_worker.get(), QStringLiteral("conversations"), kUnreadCountsOfOwner, ownerId,
                                  ownerType, unreadTotal, parent);
}

// --- notifications -----------------------------------------------------------------------

QCoro::Task<> AppDatabase::addNotification(Notification notification)
{
    return awaited(_worker->run([notification](SqliteConnection& db) {
        // The id is the uuid of the peer's message: as for chat rows, it may
        // overwrite only a notification of the same owner.
        static const QString sameOwner =
            QStringLiteral("\"notifications\".\"owner_id\" = excluded.\"owner_id\" AND "
                           "\"notifications\".\"owner_type\" = excluded.\"owner_type\"");
        // The upsert reports how many rows it changed. As the table is keyed by id alone, 0 means
        // that the id exists under another owner and the condition kept that row as it was.
        if (AppSchema::notifications().upsert(db, notificationColumns(notification), sameOwner) == 0)
            throw ChatMessageConflictError(
                QStringLiteral("Notification %1 is already stored for another account; it was not stored again")
                    .arg(notification.id));
    }));
}

// The id is enough without an owner, since it is the table's whole key. An unknown id changes
// nothing and raises no error.
QCoro::Task<> AppDatabase::markAsRead(QString id)
{
    return awaited(_worker->run([id](SqliteConnection& db) {
        db.prepare(QStringLiteral("UPDATE \"notifications\" SET \"is_read\" = 1 WHERE \"id\" = ?")).bind({id}).exec();
    }));
}

QCoro::Task<> AppDatabase::markAllAsRead(QString ownerId, QString ownerType)
{
    return awaited(_worker->run([ownerId, ownerType](SqliteConnection& db) {
        // Limited to one owner, so the notifications of other accounts on this computer keep their
        // state.
        db.prepare(QStringLiteral("UPDATE \"notifications\" SET \"is_read\" = 1 WHERE ") + kOwnerFilter)
            .bind({ownerId, ownerType})
            .exec();
    }));
}

LiveQuery<QList<Notification>>* AppDatabase::watchNotifications(QString ownerId, QString ownerType,
                                                                QObject* parent)
{
    return watchOwnedRows<QList<Notification>>(_worker.get(), QStringLiteral("notifications"), kNotificationsOfOwner,
                                               ownerId, ownerType, notificationRows, parent);
}

// Counts in SQL without reading the notifications themselves, so a row that readNotification would
// refuse is still counted here.
LiveQuery<qint64>* AppDatabase::watchUnreadNotificationCount(QString ownerId, QString ownerType, QObject* parent)
{
    return watchOwnedRows<qint64>(_worker.get(), QStringLiteral("notifications"), kUnreadNotificationsOfOwner,
                                  ownerId, ownerType, readCount, parent);
}

} // namespace nestvale
