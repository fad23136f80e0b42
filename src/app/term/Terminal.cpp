// The controlling terminal of the terminal m264.
#include "Terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace {

// Shared with the signal handlers, hence plain statics.
int g_fd = -1;
termios g_saved{};
termios g_raw{};
volatile sig_atomic_t g_active = 0;

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};

void RestoreNow() {
    if (g_active) tcsetattr(g_fd, TCSANOW, &g_saved);
}

void OnSignal(int sig) {
    const int savedErrno = errno;
    if (sig == SIGCONT) {
        // Back from a stop: the shell has put its own settings in place meanwhile.
        if (g_active) tcsetattr(g_fd, TCSANOW, &g_raw);
    } else if (sig == SIGTSTP) {
        RestoreNow();
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        signal(SIGTSTP, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(SIGTSTP);
        // Execution resumes here after SIGCONT.
        signal(SIGTSTP, OnSignal);
        if (g_active) tcsetattr(g_fd, TCSANOW, &g_raw);
    } else {
        RestoreNow();
        signal(sig, SIG_DFL);
        raise(sig);  // delivered as the handler returns: the program ends as the signal says
    }
    errno = savedErrno;
}

void RestoreAtExit() {
    RestoreNow();
    g_active = 0;
}

bool InputWaiting(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = poll(&p, 1, milliseconds);
        if (r < 0 && errno == EINTR) continue;
        return r > 0;
    }
}

// 0: a byte read; 1: end of input or an error.
int ReadByte(int fd, unsigned char& c) {
    for (;;) {
        const ssize_t r = read(fd, &c, 1);
        if (r == 1) return 0;
        if (r < 0 && errno == EINTR) continue;
        return 1;
    }
}

}  // namespace

RawTerminal::RawTerminal(int fd) {
    if (fd < 0 || !isatty(fd) || g_active) return;
    if (tcgetattr(fd, &g_saved) != 0) return;
    g_raw = g_saved;
    // Signals stay on, so that Ctrl-C still ends the program (with the settings put back).
    g_raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    g_raw.c_cc[VMIN] = 1;
    g_raw.c_cc[VTIME] = 0;
    g_fd = fd;

    static bool handlersInstalled = false;
    if (!handlersInstalled) {
        for (int sig : kSignals) {
            struct sigaction sa {};
            sa.sa_handler = OnSignal;
            // Output cut short by a stop and continue would lose dialog text; reads and writes
            // resume instead.
            sa.sa_flags = SA_RESTART;
            sigemptyset(&sa.sa_mask);
            sigaction(sig, &sa, nullptr);
        }
        std::atexit(RestoreAtExit);
        handlersInstalled = true;
    }
    g_active = 1;
    // Keys typed before this moment still count.
    if (tcsetattr(fd, TCSANOW, &g_raw) != 0) {
        g_active = 0;
        return;
    }
    active_ = true;
}

RawTerminal::~RawTerminal() {
    if (!active_) return;
    RestoreNow();
    g_active = 0;
}

Key ReadKey(int fd) {
    unsigned char c = 0;
    if (ReadByte(fd, c) != 0) return Key::End;
    switch (c) {
    case '\r':
    case '\n':
    case 'y':
    case 'Y': return Key::Confirm;
    case 'n':
    case 'N': return Key::Cancel;
    case 0x04: return Key::End;
    case 0x1b:
        // A lone Esc is the key itself; bytes right behind it belong to a longer sequence.
        if (!InputWaiting(fd, 50)) return Key::Cancel;
        while (InputWaiting(fd, 20)) {
            if (ReadByte(fd, c) != 0) return Key::End;
        }
        return Key::Other;
    default: return Key::Other;
    }
}

Key ReadLineAnswer() {
    std::string line;
    if (!std::getline(std::cin, line)) return Key::End;
    const auto first = line.find_first_not_of(" \t\r");
    const auto last = line.find_last_not_of(" \t\r");
    const std::string word =
        first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    if (word.empty() || word == "y" || word == "Y" || word == "yes" || word == "YES" || word == "Yes") {
        return Key::Confirm;
    }
    if (word == "n" || word == "N" || word == "no" || word == "NO" || word == "No" || word[0] == '\x1b') {
        return Key::Cancel;
    }
    return Key::Other;
}
