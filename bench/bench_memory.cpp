// Resident memory of the idle dashboard (start-up done, a personal account
// signed in, the home tab shown) against a minimal Qt Quick window, both
// measured in this run; beside them, for scale, the app showing a simple
// page (the language settings). Each probe is
// a fresh child process (this program in probe mode) that settles for a
// second after its first frame and reports its resident set size.
#include "models/account.h"
#include "my_app.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "platform/registry/service_registry.h"
#include "startup.h"
#include "support/probe_process.h"
#include "support/resident_memory.h"

#include <QCoroTask>
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kSettleMs = 1000;

using nestvale::bench::residentKiB;

/// After the window's first frame and a quiet second, print the RSS and quit.
void reportWhenSettled(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            QTimer::singleShot(kSettleMs, [] {
                std::printf("rss %ld\n", residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        },
        Qt::SingleShotConnection);
}

int probeMinimal(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 420; height: 820; visible: true; Rectangle { "
                    "anchors.fill: parent; color: 'white' } }");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 2;
    reportWhenSettled(window);
    return QCoreApplication::exec();
}

/// A token the client accepts until it expires; nobody checks its signature
/// before a request reaches a server, and this probe sends none.
QString localToken()
{
    const QByteArray claims = QByteArrayLiteral(R"({"id_type":"USER","user_id":"7","exp":)") +
                              QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600) + '}';
    return QString::fromLatin1(QByteArrayLiteral("eyJhbGciOiJIUzI1NiJ9.") +
                               claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
                               QByteArrayLiteral(".c2lnbmF0dXJl"));
}

/// Leaves a signed-in personal account in the database, as a previous run
/// would, so that start-up restores it.
QCoro::Task<> storePreviousSession()
{
    using namespace nestvale;
    AppDatabase db;
    QList<AccountsCompanion> accounts;
    accounts << AccountsCompanion::insert(QStringLiteral("7"), QStringLiteral("陈大文"), QString(),
                                          QStringLiteral("personal"), QStringLiteral("个人账号"), localToken());
    co_await db.replaceAllAccounts(accounts);
    co_await db.setKv(QStringLiteral("current_account_id"), QStringLiteral("7"));
}

/// The app signed in and showing `route`.
int probeApp(int argc, char** argv, const QString& route)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    std::unique_ptr<nestvale::MyApp> myApp;
    int rc = 0;
    auto run = [&]() -> QCoro::Task<> {
        try {
            co_await storePreviousSession();
            co_await nestvale::startUp(nestvale::ServiceRegistry::instance());
            // Without a secret store the token cannot come back: say so.
            std::printf("signed-in %d\n", nestvale::AuthService::currentToken() ? 1 : 0);
            myApp = std::make_unique<nestvale::MyApp>(route, std::nullopt);
            myApp->build();
            reportWhenSettled(myApp->window());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "start-up failed: %s\n", e.what());
            rc = 3;
            QCoreApplication::exit(3);
        }
    };
    auto task = run();
    const int exec = QCoreApplication::exec();
    myApp.reset();
    nestvale::ServiceRegistry::instance().clear();
    return rc ? rc : exec;
}

/// Runs this program as a probe and answers the RSS it reported (KiB), or -1.
long runProbe(const std::string& self, const char* mode)
{
    const nestvale::bench::ProbeRun run = nestvale::bench::runSelfAsProbe(self, mode);
    const auto at = run.out.find("rss ");
    if (!run.ok || at == std::string::npos) return -1;
    if (std::strcmp(mode, "minimal") != 0 && run.out.find("signed-in 1") == std::string::npos)
        std::printf("note: the %s probe ran as a guest (no secret store in this session)\n", mode);
    return std::stol(run.out.substr(at + 4));
}

long median(std::vector<long> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (std::strcmp(argv[2], "dashboard") == 0) return probeApp(1, argv, QStringLiteral("/dashboard"));
        if (std::strcmp(argv[2], "simple") == 0) return probeApp(1, argv, QStringLiteral("/language-setting"));
        return probeMinimal(1, argv);
    }
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    const std::string self = n > 0 ? std::string(path, size_t(n)) : std::string(argv[0]);

    std::vector<long> minimal;
    std::vector<long> simple;
    std::vector<long> dashboard;
    for (int i = 0; i < kRuns; ++i) { // alternating, so load changes hit all alike
        minimal.push_back(runProbe(self, "minimal"));
        simple.push_back(runProbe(self, "simple"));
        dashboard.push_back(runProbe(self, "dashboard"));
    }
    const long m = median(minimal);
    const long s = median(simple);
    const long d = median(dashboard);
    std::printf("resident memory, median of %d: minimal window %ld KiB, simple page %ld KiB, idle dashboard %ld KiB\n",
                kRuns, m, s, d);
    // What every page costs before its own content: the start-up services,
    // the controls style, the fonts and the secure connection.
    if (m > 0 && s > 0)
        std::printf("resident memory, simple page (language settings) / minimal window: %.2f\n", double(s) / double(m));
    if (m > 0 && d > 0)
        std::printf("ratio resident-memory dashboard/minimal-window: %.2f\n", double(d) / double(m));
    else
        std::printf("ratio resident-memory dashboard/minimal-window: unavailable (a probe failed)\n");
    return 0;
}
