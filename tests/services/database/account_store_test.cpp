// Local accounts and their tokens at rest: sealed per row, a key kept in the
// secret store (the real one in CI), and what a missing key reads as.
#include "database_fixture.h"

#include "config/app_config.h"
#include "platform/secrets/keychain_secret_store.h"
#include "support/secret_stores.h"
#include "platform/sqlite/sqlite_error.h"
#include "services/database/token_cipher.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QUuid>

#include <cstdio>
#include <limits>
#include <unistd.h>

using namespace nestvale;
using namespace nestvale::test;

namespace {

const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoiNyJ9.c2lnbmF0dXJl");

Account account(QString id, QString type = "personal", std::optional<QString> token = kToken)
{
    return Account{id, "Alice", "https://a/" + id + ".png", token, type, "个人账户", std::nullopt, std::nullopt};
}

/// What the standard error stream received while it lived.
class StderrCapture
{
public:
    StderrCapture()
    {
        _file.open();
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        dup2(_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QString text()
    {
        restore();
        _file.seek(0);
        return QString::fromUtf8(_file.readAll());
    }

private:
    void restore()
    {
        if (_saved < 0)
            return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        _saved = -1;
    }
    QTemporaryFile _file;
    int _saved = -1;
};

class AccountStoreTest : public DatabaseTest
{
};

TEST_F(AccountStoreTest, TokenColumnNeverHoldsTheToken)
{
    auto db = open();
    awaitTask(db->upsertAccount(account("7")));
    const QString first = column(*raw(), R"(SELECT "token" FROM "accounts")").value(0);
    awaitTask(db->upsertAccount(account("7")));
    const QString second = column(*raw(), R"(SELECT "token" FROM "accounts")").value(0);

    for (const QString& stored : {first, second}) {
        EXPECT_TRUE(stored.startsWith("v1:")) << stored.toStdString();
        EXPECT_FALSE(stored.contains(kToken));
        const QByteArray bytes = QByteArray::fromBase64(stored.mid(3).toLatin1());
        EXPECT_FALSE(bytes.contains(kToken.toUtf8()));
        EXPECT_FALSE(bytes.contains(kToken.left(12).toUtf8()));
    }
    EXPECT_NE(first, second) << "a fresh nonce per write";
    // And the key is not in the file either.
    const QByteArray key = secrets->entries.value(AppDatabase::tokenKeyName);
    ASSERT_EQ(key.size(), 32);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(key));

    EXPECT_EQ(awaitTask(db->getAllAccounts()), QList<Account>{account("7")});
}

TEST_F(AccountStoreTest, SealedTokenOpensOnlyForItsOwnRow)
{
    auto db = open();
    awaitTask(db->replaceAllAccounts({
        AccountsCompanion::insert("7", "Alice", "a", "personal", "s", kToken),
        AccountsCompanion::insert("7", "Org 7", "a", "business", "s", QString("tenant-token")),
        AccountsCompanion::insert("8", "Bob", "a", "personal", "s", QString("bob-token")),
    }));
    // Another program copies Alice's sealed token onto the other rows.
    raw()->exec(R"(UPDATE "accounts" SET "token" = (SELECT "token" FROM "accounts" WHERE "account_id" = '7'
                   AND "type" = 'personal') WHERE NOT ("account_id" = '7' AND "type" = 'personal'))");
    // A token written in the clear by anyone is not taken either.
    raw()->exec(R"(INSERT INTO "accounts" VALUES ('9', 'Eve', 'a', 'plain-token', 'personal', 's', NULL, NULL))");

    const QList<Account> got = awaitTask(db->getAllAccounts());
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].token, kToken);
    EXPECT_EQ(got[1].type, "business");
    EXPECT_EQ(got[1].token, std::nullopt) << "same id, other type";
    EXPECT_EQ(got[2].token, std::nullopt) << "other id";
    EXPECT_EQ(got[3].token, std::nullopt) << "plain text";
}

TEST_F(AccountStoreTest, MissingKeyReadsAsNoToken)
{
    awaitTask(open()->upsertAccount(account("7")));
    EXPECT_EQ(awaitTask(open()->getAllAccounts())[0].token, kToken) << "the same key next run";

    secrets->entries.clear(); // the secret store lost the key
    auto db = open();
    const QList<Account> got = awaitTask(db->getAllAccounts());
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].token, std::nullopt);
    EXPECT_EQ(got[0].name, "Alice") << "the rest of the row is kept";
    EXPECT_EQ(secrets->entries.value(AppDatabase::tokenKeyName).size(), 32) << "a new key is kept";
}

TEST_F(AccountStoreTest, WithoutASecretStoreTheKeyLastsOneRun)
{
    awaitTask(open()->upsertAccount(account("7")));
    auto unavailable = std::make_shared<UnavailableSecretStore>();

    StderrCapture log;
    {
        auto db = open(unavailable);
        EXPECT_EQ(awaitTask(db->getAllAccounts())[0].token, std::nullopt) << "the kept key cannot be had";
        awaitTask(db->upsertAccount(account("8", "personal", QString("this-run"))));
        EXPECT_EQ(awaitTask(db->getAllAccounts())[1].token, QString("this-run"));
        EXPECT_EQ(column(*raw(), R"(SELECT COUNT(*) FROM "accounts" WHERE "token" LIKE '%this-run%')"),
                  QStringList{"0"});
    }
    const QString text = log.text();
    EXPECT_EQ(text.count("Stored tokens cannot be kept across runs"), 1) << text.toStdString();
    EXPECT_EQ(unavailable->writes, 0) << "a key that could not be read is never overwritten";
    EXPECT_EQ(awaitTask(open()->getAllAccounts())[0].token, kToken) << "the kept key still opens its tokens";
}

TEST_F(AccountStoreTest, TokensPersistOnlyUnderAKeyTheSecretStoreKeeps)
{
    EXPECT_TRUE(awaitTask(open()->tokensPersist())) << "a first run keeps its new key";
    EXPECT_TRUE(awaitTask(open()->tokensPersist())) << "a later run reads it back";
    EXPECT_FALSE(awaitTask(open(std::make_shared<UnavailableSecretStore>())->tokensPersist()));

    secrets->entries.insert(AppDatabase::tokenKeyName, QByteArray(16, 'k'));
    auto db = open();
    EXPECT_FALSE(awaitTask(db->tokensPersist())) << "a kept key of the wrong size is not used";
    EXPECT_EQ(secrets->entries.value(AppDatabase::tokenKeyName).size(), 16) << "nor replaced";
}

TEST_F(AccountStoreTest, UpsertAndReplaceFollowTheRecordKinds)
{
    auto db = open();
    awaitTask(db->upsertAccount(account("7")));
    Account org = account("7", "business", QString("tenant-token"));
    org.subtype = "GROUP";
    awaitTask(db->upsertAccount(org));
    EXPECT_EQ(awaitTask(db->getAllAccounts()).size(), 2) << "same id, two types, two rows";

    // An Account without a token keeps the stored one.
    awaitTask(db->upsertAccount(account("7").copyWith({.name = QString("Alice B"), .token = std::optional<QString>()})));
    QList<Account> got = awaitTask(db->getAllAccounts());
    EXPECT_EQ(got[0].name, "Alice B");
    EXPECT_EQ(got[0].token, kToken);

    // A companion whose token is present but none stores NULL; order is kept.
    const AccountsCompanion personal = AccountFromMap::fromMap({{"id", 7}, {"name", "Alice"}, {"token", QVariant()}});
    const AccountsCompanion tenant = AccountFromMap::fromMap(
        {{"id", "3"}, {"name", "Org"}, {"type", "business"}, {"token", "t3"}, {"subtype", "ENTERPRISE"}});
    awaitTask(db->replaceAllAccounts({personal, tenant}));
    got = awaitTask(db->getAllAccounts());
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].accountId, "7");
    EXPECT_EQ(got[0].token, std::nullopt);
    EXPECT_EQ(got[1].token, QString("t3"));
    EXPECT_EQ(got[1].subtype, QString("ENTERPRISE"));

    // A refused record leaves the accounts as they were.
    AccountsCompanion broken = tenant;
    broken.summary.reset();
    EXPECT_THROW(awaitTask(db->replaceAllAccounts({personal, broken})), InvalidDataError);
    EXPECT_EQ(awaitTask(db->getAllAccounts()), got);

    awaitTask(db->deleteAllAccounts());
    EXPECT_TRUE(awaitTask(db->getAllAccounts()).isEmpty());
}

TEST(AccountFromMapTest, DefaultsAndTypeErrors)
{
    const AccountsCompanion empty = AccountFromMap::fromMap({});
    EXPECT_EQ(empty, AccountsCompanion::insert("", "未知用户", AppConfig::defaultAvatarUrl(), "personal",
                                               "点击切换账户", std::optional<QString>(), std::optional<QString>(),
                                               std::optional<QString>()));
    const AccountsCompanion given = AccountFromMap::fromMap(
        {{"id", qint64(42)}, {"name", ""}, {"avatarUrl", ""}, {"summary", QVariant::fromValue(nullptr)}});
    EXPECT_EQ(given.accountId, QString("42"));
    EXPECT_EQ(given.name, QString("")) << "an empty name stays";
    EXPECT_EQ(given.avatarUrl, AppConfig::defaultAvatarUrl());
    EXPECT_EQ(given.summary, QString("点击切换账户"));
    EXPECT_EQ(AccountFromMap::fromMap({{"id", 7.0}}).accountId, QString("7"));

    for (const char* key : {"name", "avatarUrl", "token", "summary", "type", "subtype", "position"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(AccountFromMap::fromMap({{key, 5}}), AccountTypeError);
        EXPECT_THROW(AccountFromMap::fromMap({{key, QVariantList{"a"}}}), AccountTypeError);
    }
}

TEST(AccountFromMapTest, IdNumbersAreTakenOnlyInsideTheIntegerRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const QVariant& id : {QVariant(nan), QVariant(inf), QVariant(-inf), QVariant(9223372036854775808.0),
                               QVariant(-9300000000000000000.0), QVariant(1e300), QVariant(float(nan))}) {
        SCOPED_TRACE(id.toString().toStdString());
        EXPECT_THROW(AccountFromMap::fromMap({{"id", id}}), AccountTypeError);
    }
    EXPECT_EQ(AccountFromMap::fromMap({{"id", -9223372036854775808.0}}).accountId, QString("-9223372036854775808"));
    EXPECT_EQ(AccountFromMap::fromMap({{"id", 9007199254740992.0}}).accountId, QString("9007199254740992"));
    EXPECT_EQ(AccountFromMap::fromMap({{"id", 7.5}}).accountId, QString("7.5"));
}

TEST(AccountRecordTest, TextFormsLeaveTheTokenOut)
{
    const Account a = account("7");
    EXPECT_FALSE(a.toString().contains(kToken));
    EXPECT_TRUE(a.toString().contains("Alice"));
    const AccountsCompanion c = AccountsCompanion::insert("7", "Alice", "a", "personal", "s", kToken);
    EXPECT_FALSE(c.toString().contains(kToken));
    EXPECT_EQ(qHash(a), qHash(account("7")));
    EXPECT_NE(a, account("7", "personal", QString("other")));
}

// --- the operating system's secret store -------------------------------------------

TEST_F(AccountStoreTest, TokensRoundTripThroughTheSystemSecretStore)
{
    if (!secretServiceOnTheBus() && qEnvironmentVariableIsEmpty("CI"))
        GTEST_SKIP() << "no secret service on the session bus";

    const QString service = "nestvale-tests-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto store = systemSecretStore(service);
    struct Cleanup
    {
        std::shared_ptr<KeychainSecretStore> store;
        ~Cleanup()
        {
            try {
                awaitTask(store->remove(AppDatabase::tokenKeyName));
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the test key could not be removed: " << e.what();
            }
        }
    } cleanup{store};

    awaitTask(open(store)->upsertAccount(account("7")));
    const std::optional<QByteArray> key = awaitTask(store->read(AppDatabase::tokenKeyName));
    ASSERT_TRUE(key.has_value()) << "the key is kept in the secret store";
    EXPECT_EQ(key->size(), 32);

    // A new run, with a new client of the store, reads the token back.
    auto again = systemSecretStore(service);
    EXPECT_EQ(awaitTask(open(again)->getAllAccounts()), QList<Account>{account("7")});
}

} // namespace
