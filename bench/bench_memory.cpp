// Resident memory of the idle dashboard (start-up done, a personal account
// signed in, the home tab shown) against two floors measured in the same
// run, alternating with it: a program that links only Qt Quick and shows a
// plain window ("bare window"), and one that links only Qt Quick and its
// controls and shows one page in the app's style with Chinese text ("stack
// floor", bench/floors). Beside them, for scale, the app showing a simple
// page (the language settings). Each probe is a fresh process (the floors,
// or this program in probe mode) that settles for a second after its first
// frame and reports its resident set size.
#include "models/account.h"
#include "my_app.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "platform/registry/service_registry.h"
#include "startup.h"
#include "support/probe_process.h"
#include "support/probe_report.h"

#include <QCoroTask>
#include <QDateTime>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;

using nestvale::bench::reportResidentWhenSettled;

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
            reportResidentWhenSettled(myApp->window());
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

/// Runs one probe and answers the RSS it reported (KiB), or -1.
long measure(const std::string& program, const char* mode)
{
    const nestvale::bench::ProbeRun run = nestvale::bench::runProbe(program, mode);
    const auto at = run.out.find("rss ");
    if (!run.ok || at == std::string::npos) return -1;
    if (std::strcmp(mode, "rss") != 0 && run.out.find("signed-in 1") == std::string::npos)
        std::printf("note: the %s probe ran as a guest (no secret store in this session)\n", mode);
    return std::stol(run.out.substr(at + 4));
}

long median(std::vector<long> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void printRatio(const char* label, long measured, long floor)
{
    if (measured > 0 && floor > 0)
        std::printf("ratio resident-memory %s: %.2f\n", label, double(measured) / double(floor));
    else
        std::printf("ratio resident-memory %s: unavailable (a probe failed)\n", label);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--probe") == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (std::strcmp(argv[2], "dashboard") == 0) return probeApp(1, argv, QStringLiteral("/dashboard"));
        return probeApp(1, argv, QStringLiteral("/language-setting"));
    }
    const std::string self = nestvale::bench::selfPath(argv[0]);
    const std::string bareWindow = nestvale::bench::floorProgram("floor_window");
    const std::string stackFloor = nestvale::bench::floorProgram("floor_controls");

    std::vector<long> bare;
    std::vector<long> stack;
    std::vector<long> simple;
    std::vector<long> dashboard;
    for (int i = 0; i < kRuns; ++i) { // alternating, so load changes hit all alike
        bare.push_back(measure(bareWindow, "rss"));
        stack.push_back(measure(stackFloor, "rss"));
        simple.push_back(measure(self, "simple"));
        dashboard.push_back(measure(self, "dashboard"));
    }
    const long b = median(bare);
    const long f = median(stack);
    const long s = median(simple);
    const long d = median(dashboard);
    std::printf("resident memory, median of %d: bare window %ld KiB, stack floor %ld KiB, "
                "simple page %ld KiB, idle dashboard %ld KiB\n",
                kRuns, b, f, s, d);
    // What every page costs above the style and its script: the start-up
    // services, the fonts, the secure connection.
    if (f > 0 && s > 0)
        std::printf("resident memory, simple page (language settings) / stack floor: %.2f\n",
                    double(s) / double(f));
    printRatio("dashboard/bare-window", d, b);
    // Last, so that a caller that keeps only the tail still sees it.
    printRatio("dashboard/stack-floor", d, f);
    return 0;
}
