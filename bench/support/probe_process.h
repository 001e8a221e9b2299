#pragma once

#include <chrono>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nestvale::bench {

/// What a probe child printed, and when it was started.
struct ProbeRun
{
    bool ok = false; ///< started and exited with 0
    std::string out;
    std::chrono::steady_clock::time_point start;
};

/// Runs `program --probe <mode>` as a fresh process (this benchmark itself,
/// or a floor program) and collects its output.
inline ProbeRun runProbe(const std::string& program, const char* mode)
{
    ProbeRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--probe"), const_cast<char*>(mode),
                    nullptr};
    run.start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        run.out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

/// This program's own path, for running itself as a probe.
inline std::string selfPath(const char* argv0)
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string(argv0);
}

#ifdef NESTVALE_BENCH_BIN_DIR
/// A floor program built beside the benchmarks.
inline std::string floorProgram(const char* name)
{
    return std::string(NESTVALE_BENCH_BIN_DIR) + "/" + name;
}
#endif

} // namespace nestvale::bench
