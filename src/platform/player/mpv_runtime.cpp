#include "mpv_runtime.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nestvale {

namespace {

struct Loader
{
    std::mutex mutex;
    std::string file = mpv::kLibraryFile;
    bool tried = false;
    std::string error;
    std::atomic<const mpv::Api*> api{nullptr};
    /// The load on the worker thread, once one was started.
    std::optional<QFuture<QString>> background;
};

Loader& loader()
{
    static Loader instance;
    return instance;
}

/// Opens the library at the first call; later calls answer what it gave.
const mpv::Api* loadOnce(std::string* error)
{
    Loader& l = loader();
    const std::lock_guard lock(l.mutex);
    if (!l.tried) {
        l.tried = true;
        const mpv::Opened opened = mpv::open(l.file.c_str());
        l.error = opened.error;
        l.api.store(opened.api, std::memory_order_release);
    }
    if (error) *error = l.error;
    return l.api.load(std::memory_order_acquire);
}

// --- the start-up's check ------------------------------------------------------------

/// A loaded machine still loads libmpv in well under a second; a check
/// that has not answered by then never will.
constexpr std::chrono::seconds kCheckLimit{30};

QString cannotStart(int error)
{
    return QStringLiteral("The media runtime check could not be started: ") +
           QString::fromLocal8Bit(std::strerror(error));
}

/// Runs the check program on `library` and answers its reason, empty when
/// libmpv is fine. It blocks until the program ends, so it runs on a thread
/// of its own (posix_spawn, too, holds the calling thread until the program
/// has started: a few milliseconds the GUI thread does not wait for).
QString runCheckProgram(const std::string& program, std::string library)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return cannotStart(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Its reason comes on its output; whatever the library says goes to our console.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string path = program;
    char* argv[] = {path.data(), library.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return cannotStart(spawned);
    }

    // The end of its output is its exit.
    QByteArray said;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + kCheckLimit;
    while (!answered) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        const int polled = left.count() > 0 ? poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char buffer[1024];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0)
            said.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            answered = true;
    }
    close(out[0]);
    if (!answered) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answered)
        return QStringLiteral("The media runtime check did not answer within %1 s").arg(kCheckLimit.count());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    const QString reason = QString::fromUtf8(said).trimmed();
    if (!reason.isEmpty()) return reason;
    return QStringLiteral("The media runtime check ended without an answer (%1)")
        .arg(WIFEXITED(status) ? QString::number(WEXITSTATUS(status)) : QStringLiteral("crashed"));
}

struct CheckRun
{
    bool started = false;
    /// The reason the check gave; empty when libmpv is fine.
    QFuture<QString> outcome;
};

CheckRun& checkRun()
{
    static CheckRun run;
    return run;
}

QString findCheckProgram()
{
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(MediaRuntimeCheck::kProgram);
    const QString installed = dir.filePath(QStringLiteral(NESTVALE_LIBEXEC_FROM_BIN "/") + name);
    for (const QString& candidate : {dir.filePath(name), installed}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable()) return file.absoluteFilePath();
    }
    return {};
}

} // namespace

const mpv::Api& mpvApi()
{
    if (const mpv::Api* api = loader().api.load(std::memory_order_acquire)) return *api;
    std::string error;
    if (const mpv::Api* api = loadOnce(&error)) return *api;
    throw std::runtime_error(error);
}

const mpv::Api* loadedMpvApi()
{
    return loader().api.load(std::memory_order_acquire);
}

QFuture<QString> loadMpvInBackground()
{
    Loader& l = loader();
    const std::lock_guard lock(l.mutex);
    if (l.api.load(std::memory_order_acquire)) return QtFuture::makeReadyFuture(QString());
    if (l.tried) return QtFuture::makeReadyFuture(QString::fromStdString(l.error));
    if (!l.background) {
        l.background = QtConcurrent::run([] {
            std::string error;
            loadOnce(&error);
            return QString::fromStdString(error);
        });
    }
    return *l.background;
}

void setMpvLibraryFile(std::string file)
{
    Loader& l = loader();
    {
        const std::lock_guard lock(l.mutex);
        l.file = std::move(file);
        l.tried = false;
        l.error.clear();
        l.api.store(nullptr, std::memory_order_release);
        l.background.reset();
    }
    checkRun() = CheckRun{};
}

std::string mpvLibraryFile()
{
    Loader& l = loader();
    const std::lock_guard lock(l.mutex);
    return l.file;
}

void MediaRuntimeCheck::start()
{
    CheckRun& run = checkRun();
    if (run.started) return;
    run.started = true;
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    run.outcome = promise->future();
    auto settle = [promise](const QString& reason) {
        promise->addResult(reason);
        promise->finish();
    };

    const QString program = findCheckProgram();
    if (program.isEmpty()) {
        settle(QStringLiteral("The media runtime check (%1) is missing beside %2")
                   .arg(QString::fromLatin1(kProgram), QCoreApplication::applicationDirPath()));
        return;
    }
    // Detached: it holds nothing of the app but its promise.
    std::thread([settle, program = QFile::encodeName(program).toStdString(), library = mpvLibraryFile()] {
        settle(runCheckProgram(program, library));
    }).detach();
}

QCoro::Task<> MediaRuntimeCheck::outcome()
{
    start();
    // A named future: GCC 12 destroys a temporary inside a co_await twice.
    QFuture<QString> outcome = checkRun().outcome;
    const QString reason = co_await outcome;
    if (!reason.isEmpty()) throw std::runtime_error(reason.toStdString());
}

} // namespace nestvale
