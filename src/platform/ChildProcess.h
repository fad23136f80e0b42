// A program started as a filter: its standard input and output are pipes to this process, its
// standard error is this process's own. No shell comes between: the program is found as the system
// finds one (PATH; on Windows also the program's folder and ".exe"), and its arguments reach it as
// they are given. No function throws but Finish, which passes on what the feeder threw.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// How a child ended.
struct ChildEnd {
    bool exited = false;     // ran to its end; false: ended by a signal or killed
    unsigned long code = 0;  // exited: its exit status; else the signal (Linux) or status (Windows),
                             // 0 when the system could not tell how it ended
    // "exited with status 3", "was ended by signal 9 (Killed)", "ended abnormally (status 0xC0000005)"
    std::string Describe() const;
    bool Succeeded() const { return exited && code == 0; }
};

class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();  // as Finish, its outcome dropped
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts args[0] with args. `defaults`: NAME, VALUE set in its environment where NAME is not set
    // in this process's. False, with the system's reason, when it cannot be started.
    bool Start(const std::vector<std::u16string>& args,
               const std::vector<std::pair<std::string, std::string>>& defaults, std::string& reason);

    // Runs write on a thread of its own, with the child's standard input, which is closed after:
    // the caller reads the child's output meanwhile, so that neither side waits for the other. This
    // thread is no helper (HelperThread.h) that M264_HELPER_THREADS=0 turns off: without it a
    // child that writes before it has read everything would wait on this process for good. A
    // write the child no longer takes fails (no signal ends this process); what write throws,
    // Finish throws. False when no thread could be started; the input is then closed.
    bool Feed(std::function<void(std::FILE*)> write);
    // The child's standard output, to read to its end.
    std::FILE* Output() { return output_; }

    // Closes the output (a child still writing then gets a broken pipe), waits for the feeder and
    // for the child, and tells how the child ended. Once, after Start succeeded.
    ChildEnd Finish();

private:
    struct Process;  // the system's side, in each ChildProcess_*.cpp
    // Runs write with what the system needs so that a broken pipe is only a failed write.
    static void FeedShielded(const std::function<void()>& write);
    void CloseInput();
    ChildEnd Wait();  // the system's wait for the child's end

    std::unique_ptr<Process> process_;
    std::FILE* input_ = nullptr;
    std::FILE* output_ = nullptr;
    std::thread feeder_;
    std::exception_ptr fed_;
};

}  // namespace platform
