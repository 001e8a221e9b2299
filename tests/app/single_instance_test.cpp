// One running instance per data directory: the guard itself, then the app's
// own binary started more than once on one directory.
#include "platform/instance/single_instance.h"
#include "services/database_service.h"
#include "support/async.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nestvale;
using namespace nestvale::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Claim = SingleInstance::Claim;

namespace {

TEST(SingleInstanceTest, SecondClaimOnADirectoryAsksTheFirstToComeToTheFront)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data/nestvale");
    int activations = 0;
    {
        SingleInstance first(dir);
        QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
        ASSERT_EQ(first.claim(), Claim::Held) << first.errorString().toStdString();
        // The directory did not exist: it is made for its owner only.
        EXPECT_EQ(QFileInfo(dir).permissions() & 0x0077, QFileDevice::Permissions());
        EXPECT_TRUE(QFileInfo(dir).permission(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner));

        SingleInstance second(dir);
        EXPECT_EQ(second.claim(), Claim::RunningElsewhere);
        EXPECT_TRUE(waitUntil([&] { return activations == 1; }, 3s));

        SingleInstance elsewhere(tmp.filePath("other"));
        EXPECT_EQ(elsewhere.claim(), Claim::Held) << "each directory has its own instance";
    }
    // The first one ended: the directory is free again.
    SingleInstance next(dir);
    EXPECT_EQ(next.claim(), Claim::Held);
    spin(50ms);
    EXPECT_EQ(activations, 1);
}

// --- the app's binary ---------------------------------------------------------------

/// The app started on data directories of its own: no session bus and no
/// display (so no secret store, which cannot leave a key behind), the
/// offscreen platform.
class AppProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    void TearDown() override
    {
        for (QProcess* p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    /// Where the app keeps its data under this test's data home.
    QString dataDir() const
    {
        return QDir(tmp.filePath("data")).filePath(QStringLiteral("nestvale/nestvale"));
    }
    QString databaseFile() const
    {
        return QDir(dataDir()).filePath(QString::fromLatin1(AppDatabase::fileName));
    }

    QProcess* start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", tmp.filePath("data"));
        env.insert("XDG_CONFIG_HOME", tmp.filePath("config"));
        env.insert("XDG_CACHE_HOME", tmp.filePath("cache"));
        env.insert("HOME", tmp.filePath("home"));
        auto* p = new QProcess;
        processes << p;
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(NESTVALE_APP_BINARY), {});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    /// Waits for a start that should leave at once (answering it meanwhile,
    /// when this process holds the directory); its standard error.
    static QString leaves(QProcess* p, int expectedCode)
    {
        EXPECT_TRUE(waitUntil([p] { return p->state() == QProcess::NotRunning; }, 15s))
            << "a second start kept running";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), expectedCode);
        return QString::fromLocal8Bit(p->readAllStandardError());
    }

    QTemporaryDir tmp;
    QList<QProcess*> processes;
};

TEST_F(AppProcessTest, StartOnADirectoryInUseLeavesWithoutOpeningTheDatabase)
{
    // This test holds the directory, as a running app would.
    int activations = 0; // before the instance, which reports to it until it goes
    SingleInstance running(dataDir());
    ASSERT_EQ(running.claim(), Claim::Held);
    QObject::connect(&running, &SingleInstance::activationRequested, [&] { ++activations; });

    const QString err = leaves(start(), 0);
    EXPECT_TRUE(err.contains("already running")) << err.toStdString();
    EXPECT_TRUE(err.contains(dataDir())) << err.toStdString();
    // The request may still be on its way when the second start has left.
    EXPECT_TRUE(waitUntil([&] { return activations == 1; }, 3s));
    spin(50ms);
    EXPECT_EQ(activations, 1);
    // Nothing but the lock in the directory: no database, no preferences.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList{".nestvale.lock"});
}

TEST_F(AppProcessTest, KeepsDataAndPreferencesInTheXdgDirectoriesAndNothingInHome)
{
    // A saved preference from an earlier build, beside the database.
    QDir().mkpath(dataDir());
    QSettings earlier(QDir(dataDir()).filePath(u"preferences.ini"_s), QSettings::IniFormat);
    earlier.setValue(u"locale"_s, u"en_US"_s);
    earlier.sync();

    QProcess* app = start();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(databaseFile()); }, 20s))
        << app->readAllStandardError().toStdString();
    app->kill();
    app->waitForFinished(5000);

    const QString preferences = QDir(tmp.filePath("config")).filePath(u"nestvale/nestvale/preferences.ini"_s);
    EXPECT_TRUE(QFileInfo::exists(preferences));
    EXPECT_EQ(QSettings(preferences, QSettings::IniFormat).value(u"locale"_s).toString(), u"en_US"_s);
    EXPECT_FALSE(QFileInfo::exists(QDir(dataDir()).filePath(u"preferences.ini"_s)));
    QDirIterator inHome(tmp.filePath("home"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList written;
    while (inHome.hasNext())
        written << inHome.next();
    EXPECT_TRUE(written.isEmpty()) << written.join(u'\n').toStdString();
}

TEST_F(AppProcessTest, OnlyOneOfTwoStartsRunsAndACrashedOneDoesNotLockTheDirectoryForever)
{
    QProcess* first = start();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(databaseFile()); }, 20s))
        << "the first start did not open its database in " << dataDir().toStdString() << ": "
        << first->readAllStandardError().toStdString();

    const QString err = leaves(start(), 0);
    EXPECT_TRUE(err.contains("already running")) << err.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);

    // The first one dies without cleaning up: its lock file and socket stay.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(SingleInstance::lockFilePath(dataDir())));

    QProcess* third = start();
    // It has taken the directory once it listens (the dead one's socket
    // refuses); on a loaded machine that can take a while.
    const auto listening = [this] {
        QLocalSocket probe;
        probe.connectToServer(SingleInstance::serverName(dataDir()));
        return probe.waitForConnected(200);
    };
    EXPECT_TRUE(waitUntil(listening, 20s)) << third->readAllStandardError().toStdString();
    EXPECT_EQ(third->state(), QProcess::Running) << third->readAllStandardError().toStdString();
    // And it answers a later start in its turn.
    SingleInstance later(dataDir());
    EXPECT_EQ(later.claim(5s), Claim::RunningElsewhere);
}

} // namespace
