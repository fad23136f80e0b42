// Children on Windows: CreateProcessW with a command line that the child's runtime splits back into
// the arguments given, and anonymous pipes of which only the child's ends are inherited.
#include "ChildProcess.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <io.h>

#include "CommandLine.h"
#include "Platform.h"

namespace platform {
namespace {

// The system allocates the text and n is its length; when it has none for the error, text stays
// null and n is 0, and the number stands in: "system error 5".
std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(reinterpret_cast<const char16_t*>(text ? text : L""), n);
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break, dropped so that the reason fits inside
    // a longer message.
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u'.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(error) : ToUtf8(message);
}

// A pipe whose end `inherited` (0 the reading one, 1 the writing one) the child may inherit.
bool MakePipe(HANDLE ends[2], int inherited) {
    // Both ends start out inheritable, and then this process's own end loses the mark. A child
    // that inherited the writing end of its own input would keep that pipe open itself and never
    // read to its end.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!CreatePipe(&ends[0], &ends[1], &sa, 0)) return false;
    if (SetHandleInformation(ends[1 - inherited], HANDLE_FLAG_INHERIT, 0)) return true;
    CloseHandle(ends[0]);
    CloseHandle(ends[1]);
    return false;
}

// Takes h over: on failure it is closed here, so the caller must not close it again. Once
// _open_osfhandle succeeds the descriptor owns the handle, and _close ends both.
std::FILE* Stream(HANDLE h, bool write) {
    const int fd =
        _open_osfhandle(reinterpret_cast<intptr_t>(h), (write ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, write ? "wb" : "rb");
    if (!f) _close(fd);
    return f;
}

// This process's environment with each default added whose name it lacks (names compare without
// case, as Windows compares them), as the block CreateProcessW takes.
std::wstring Environment(const std::vector<std::pair<std::string, std::string>>& defaults) {
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    // Each entry goes in with its terminating null, and an empty entry ends the list: A=1 and B=2
    // lie as "A=1", null, "B=2", null, null.
    for (const wchar_t* e = own; e && *e; e += std::wcslen(e) + 1) block.append(e, std::wcslen(e) + 1);
    if (own) FreeEnvironmentStringsW(own);
    for (const auto& [name, value] : defaults) {
        const std::u16string wide = FromUtf8(name);
        // Asked with no buffer, the call returns the size needed, the null included: a variable
        // set to a short value gives more than 0 and keeps it, one not set gives 0.
        if (GetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, 0) > 0) continue;
        const std::u16string entry = wide + u"=" + FromUtf8(value);
        block.append(reinterpret_cast<const wchar_t*>(entry.c_str()), entry.size() + 1);
    }
    block += L'\0';
    return block;
}

}  // namespace

struct ChildProcess::Process {
    HANDLE handle = nullptr;
    // Set by Wait once the handle is closed; it keeps the destructor from finishing the child a
    // second time.
    bool waited = false;
};

std::string ChildEnd::Describe() const {
    if (!exited && code == 0) return "ended, but how could not be learnt";
    // Room enough: "0x", eight digits and the null take 11.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", code);
    return exited ? "exited with status " + std::to_string(code)
                  : std::string("ended abnormally (status ") + hex + ")";
}

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess() {
    if (!process_ || process_->waited) return;
    // Finish may rethrow what the feeder threw, and an exception leaving a destructor would end
    // the process.
    try {
        Finish();
    } catch (...) {}
}

bool ChildProcess::Start(const std::vector<std::u16string>& args,
                         const std::vector<std::pair<std::string, std::string>>& defaults,
                         std::string& reason) {
    try {
        // Not const: CreateProcessW may write into the command line it is given.
        std::u16string line = WindowsCommandLine(args);
        std::wstring environment = Environment(defaults);
        HANDLE in[2], out[2], err = nullptr;
        if (!MakePipe(in, 0)) {
            reason = SystemMessage(GetLastError());
            return false;
        }
        if (!MakePipe(out, 1)) {
            reason = SystemMessage(GetLastError());
            CloseHandle(in[0]);
            CloseHandle(in[1]);
            return false;
        }
        // The child writes to this process's standard error through an inheritable copy of it.
        const HANDLE ownError = GetStdHandle(STD_ERROR_HANDLE);
        // A process without a standard error gives null here; err then stays null and the child
        // gets none.
        if (ownError && ownError != INVALID_HANDLE_VALUE)
            DuplicateHandle(GetCurrentProcess(), ownError, GetCurrentProcess(), &err, 0, TRUE,
                            DUPLICATE_SAME_ACCESS);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in[0];
        si.hStdOutput = out[1];
        si.hStdError = err;
        PROCESS_INFORMATION pi{};
        auto process = std::make_unique<Process>();
        const BOOL started =
            CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, TRUE,
                           CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &si, &pi);
        // Read before the handles are closed, as those calls may replace the last error.
        const DWORD error = GetLastError();
        // The child holds its own copies by now. If out[1] stayed open here, reading the output
        // would never come to an end, even after the child's exit.
        CloseHandle(in[0]);
        CloseHandle(out[1]);
        if (err) CloseHandle(err);
        if (!started) {
            reason = SystemMessage(error);
            CloseHandle(in[1]);
            CloseHandle(out[0]);
            return false;
        }
        CloseHandle(pi.hThread);
        process->handle = pi.hProcess;
        // Stored before the streams are opened, so that Finish below has a process to wait for if
        // one of them fails.
        process_ = std::move(process);
        input_ = Stream(in[1], true);
        output_ = Stream(out[0], false);
        if (!input_ || !output_) {
            reason = "cannot open its pipes";
            // Closes whichever stream did open and waits for the child, which is already running.
            Finish();
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
        return false;
    }
}

// Windows raises no signal for a broken pipe: the write just fails, so there is nothing to hold
// back.
void ChildProcess::FeedShielded(const std::function<void()>& write) { write(); }

ChildEnd ChildProcess::Wait() {
    ChildEnd end;
    DWORD code = 0;
    // The exit code is asked for after the wait has succeeded; before that the system would report
    // the child as still active.
    const bool known = WaitForSingleObject(process_->handle, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process_->handle, &code);
    // The handle is gone after this, so Wait must not run twice for one child.
    CloseHandle(process_->handle);
    process_->waited = true;
    if (!known) return end;
    // A status of the form of an exception's code (0xC0000005 and the like) is no exit of its own.
    end.exited = code < 0xC0000000u;
    end.code = code;
    return end;
}

}  // namespace platform
