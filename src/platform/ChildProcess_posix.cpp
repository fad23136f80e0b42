// Children on Linux: posix_spawnp, with pipes that no other child inherits.
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform.h"

extern char** environ;

namespace platform {
namespace {

// A pipe's end moved above the standard descriptors. In a process started with one of them closed
// a pipe could land there, and placing it as the child's standard input or output would then be a
// copy onto itself, which keeps its mark to close when the child starts.
int HighEnd(int fd) {
    if (fd > 2 || fd < 0) return fd;
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return high;
}

bool MakePipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    ends[0] = HighEnd(ends[0]);
    ends[1] = HighEnd(ends[1]);
    if (ends[0] >= 0 && ends[1] >= 0) return true;
    for (int i = 0; i < 2; ++i)
        if (ends[i] >= 0) close(ends[i]);
    return false;
}

void CloseAll(std::initializer_list<int> fds) {
    for (const int fd : fds)
        if (fd >= 0) close(fd);
}

}  // namespace

struct ChildProcess::Process {
    pid_t pid = -1;
    bool waited = false;
};

std::string ChildEnd::Describe() const {
    if (!exited && code == 0) return "ended, but how could not be learnt";
    if (exited) return "exited with status " + std::to_string(code);
    const char* name = strsignal(static_cast<int>(code));
    return "was ended by signal " + std::to_string(code) + (name ? std::string(" (") + name + ")" : "");
}

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess() {
    if (!process_ || process_->waited) return;
    try {
        Finish();
    } catch (...) {}
}

bool ChildProcess::Start(const std::vector<std::u16string>& args,
                         const std::vector<std::pair<std::string, std::string>>& defaults,
                         std::string& reason) {
    try {
        std::vector<std::string> argText, added;
        for (const std::u16string& a : args) argText.push_back(ToUtf8(a));
        for (const auto& [name, value] : defaults)
            if (!std::getenv(name.c_str())) added.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        for (std::string& a : argText) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        for (std::string& a : added) envp.push_back(a.data());
        envp.push_back(nullptr);

        // With SIGCHLD ignored, which a parent may pass on, the system drops the child's status.
        struct sigaction child {};
        if (sigaction(SIGCHLD, nullptr, &child) == 0 && child.sa_handler == SIG_IGN)
            std::signal(SIGCHLD, SIG_DFL);

        int in[2], out[2];
        if (!MakePipe(in)) {
            reason = std::strerror(errno);
            return false;
        }
        if (!MakePipe(out)) {
            reason = std::strerror(errno);
            CloseAll({in[0], in[1]});
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child starts with no signal blocked, whichever thread of this process starts it.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        auto process = std::make_unique<Process>();
        const int error =
            posix_spawnp(&process->pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        CloseAll({in[0], out[1]});
        if (error != 0) {
            reason = std::strerror(error);
            CloseAll({in[1], out[0]});
            return false;
        }
        process_ = std::move(process);
        if (!(input_ = fdopen(in[1], "wb"))) close(in[1]);
        if (!(output_ = fdopen(out[0], "rb"))) close(out[0]);
        if (input_ && output_) return true;
        reason = "cannot open its pipes";
        Finish();
        return false;
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
        return false;
    }
}

void ChildProcess::FeedShielded(const std::function<void()>& write) {
    // SIGPIPE, which a write to a pipe nobody reads raises, is held on this thread only, and the
    // one that write raised is taken back: the write fails with EPIPE instead of ending the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    write();
    sigset_t pending;
    const timespec now{0, 0};
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE))
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {}
}

ChildEnd ChildProcess::Wait() {
    int status = 0;
    pid_t got;
    while ((got = waitpid(process_->pid, &status, 0)) < 0 && errno == EINTR) {}
    process_->waited = true;
    ChildEnd end;
    if (got < 0) return end;
    end.exited = WIFEXITED(status);
    end.code = static_cast<unsigned long>(end.exited ? WEXITSTATUS(status) : WTERMSIG(status));
    return end;
}

}  // namespace platform
