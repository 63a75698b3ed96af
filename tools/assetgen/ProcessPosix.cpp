/*
 * Starts child programs directly from an argument list and collects their exit status. runProgram
 * blocks until the child ends, while PipedProcess leaves it running and feeds its standard input:
 * construct, check ok(), write as often as needed, then finish(). Both build their pointer arrays
 * with argvPointers and reap the child through waitFor. The destructor also calls finish(), so a
 * child is waited for even if the caller never does so.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Process.h"

extern char** environ;

namespace assetgen {

namespace {

// The pointers borrow the strings' storage, so argv must outlive the result and stay unchanged.
// The closing null marks the end for the spawn call.
std::vector<char*> argvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> out;
    for (const std::string& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// The generator's environment with `overrides` ("NAME=value") put in place of same-named entries.
std::vector<std::string> childEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> out;
    auto overridden = [&](const char* entry) {
        for (const std::string& o : overrides) {
            size_t eq = o.find('=');
            // The '=' is part of the comparison, so "PATH=" does not match "PATHEXT=". Overrides
            // must contain '=': without it eq + 1 wraps to 0 and the empty prefixes match every
            // entry.
            if (std::string_view(entry).substr(0, eq + 1) == std::string_view(o).substr(0, eq + 1))
                return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e) {
        if (!overridden(*e))
            out.emplace_back(*e);
    }
    out.insert(out.end(), overrides.begin(), overrides.end());
    return out;
}

// Retries when a signal interrupts the wait. A child killed by a signal has no exit status and
// yields -1.
int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    if (argv.empty())
        return -1;
    std::vector<char*> args = argvPointers(argv);
    // Needs a name of its own because envp points into its strings until the spawn.
    const std::vector<std::string> childEnv = childEnvironment(env);
    std::vector<char*> envp = argvPointers(childEnv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty standard input keeps the child from waiting on or consuming the generator's own
    // input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    return waitFor(pid);
}

bool programAvailable(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry means the current directory, as in "/usr/bin::/bin".
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

PipedProcess::PipedProcess(const std::vector<std::string>& argv)
{
    int fds[2];
    // Close-on-exec keeps the child from inheriting the write end, which would stop it from ever
    // seeing end of input. The copy made by dup2 below does not carry the flag.
    if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::vector<char*> args = argvPointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    pid_t child = 0;
    int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's read end closed, a write after the child has gone fails instead of filling
    // the pipe.
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        return;
    }
    // Set only on success; on the early returns both stay -1 and ok() is false.
    pid = child;
    fd = fds[1];
    // A child that dies early must give us EPIPE, not kill the generator.
    std::signal(SIGPIPE, SIG_IGN);
}

PipedProcess::~PipedProcess()
{
    finish();
}

// A pipe may accept only part of the data, so this loops until all is sent. After finish() it
// returns false unless size is 0.
bool PipedProcess::write(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0 && fd >= 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return size == 0;
}

// The pipe must close before the wait, because a child that reads to end of input would otherwise
// never exit. Resetting both fields makes a second call, such as the destructor's, return -1 at
// once.
int PipedProcess::finish()
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (pid <= 0)
        return -1;
    int status = waitFor(pid);
    pid = -1;
    return status;
}

} // namespace assetgen
