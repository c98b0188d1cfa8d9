#include "platform/pc/desktop/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

extern char** environ;

namespace pc::child_process {
namespace {

// Children started without waiting; each call reaps the ones that ended.
struct Detached {
    std::mutex lock;
    std::vector<pid_t> running;
};

Detached& detached() {
    static Detached children;
    return children;
}

void reapEnded(Detached& children) {
    std::erase_if(children.running, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
}

std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

bool startDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    std::vector<char*> argv = argumentVector(arguments);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    Detached& children = detached();
    std::lock_guard guard(children.lock);
    children.running.push_back(child);
    reapEnded(children);
    return true;
}

Result run(const std::vector<std::string>& arguments, std::size_t outputLimit) {
    Result result;
    if (arguments.empty()) return result;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv = argumentVector(arguments);
    pid_t child = 0;
    const bool started = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (!started) {
        ::close(pipeEnds[0]);
        return result;
    }
    result.started = true;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const std::size_t room = outputLimit - result.output.size();
        const std::size_t kept = std::min(room, static_cast<std::size_t>(got));
        result.output.append(buffer, kept);
        result.outputCut = result.outputCut || kept < static_cast<std::size_t>(got);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace pc::child_process
