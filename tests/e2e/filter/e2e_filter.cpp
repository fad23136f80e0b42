// e2e_filter MODE [ARG]: a stand-in for an external command, for the tests of `jgdata run`. It
// reads its standard input and writes its standard output as bytes.
//
//   pass            copies the input to the output
//   half STATUS     reads the whole input, writes its first half of lines, exits with STATUS
//   nothing         reads the whole input, writes nothing
//   fail STATUS     copies the input, then exits with STATUS
//   kill            copies the input, then is killed (SIGKILL; on Windows an abnormal end)
//   big MB          copies the first line, then writes MB megabytes of blank lines before it reads
//                   on, then copies the rest: a reader that waits for the whole input first
//                   never gets it
//   ignore FILE     writes FILE's bytes without reading any input
//   args ...        writes each argument after the mode to standard error as a line of UTF-8,
//                   then copies the input to the output
//   env NAME        writes NAME=VALUE of its environment (or NAME unset) to standard error, then
//                   copies the input to the output
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

std::string ReadAll(std::FILE* f) {
    std::string all;
    char buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) all.append(buffer, got);
    return all;
}

void Write(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

[[noreturn]] void Die() {
    std::fflush(stdout);
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 0xC000013A);
#else
    raise(SIGKILL);
#endif
    std::abort();
}

int Main(const std::vector<std::string>& args) {
    const std::string mode = args.size() > 1 ? args[1] : "";
    const int status = args.size() > 2 ? std::atoi(args[2].c_str()) : 0;
    if (mode == "pass" || mode == "fail" || mode == "kill") {
        Write(ReadAll(stdin));
        if (mode == "kill") Die();
        return mode == "fail" ? status : 0;
    }
    if (mode == "half") {
        const std::string all = ReadAll(stdin);
        size_t lines = 0;
        for (const char c : all) lines += c == '\n';
        size_t end = 0;
        for (size_t n = 0; n < lines / 2; ++n) end = all.find('\n', end) + 1;
        Write(all.substr(0, end));
        return status;
    }
    if (mode == "nothing") {
        ReadAll(stdin);
        return 0;
    }
    if (mode == "big" && args.size() > 2) {
        for (int c; (c = std::getc(stdin)) != EOF;) {
            std::putc(c, stdout);
            if (c == '\n') break;
        }
        // A megabyte of lines a write: Wine's pipes take long over small writes.
        std::string lines;
        for (int i = 0; i < 1024; ++i) lines.append(1023, ' ').push_back('\n');
        std::fflush(stdout);
        for (long long i = 0, n = std::atoll(args[2].c_str()); i < n; ++i) Write(lines);
        Write(ReadAll(stdin));
        return 0;
    }
    if (mode == "ignore" && args.size() > 2) {
        std::FILE* f = std::fopen(args[2].c_str(), "rb");
        if (!f) return 9;
        Write(ReadAll(f));
        std::fclose(f);
        return 0;
    }
    if (mode == "env" && args.size() > 2) {
        const char* value = std::getenv(args[2].c_str());
        std::fprintf(stderr, "%s%s%s\n", args[2].c_str(), value ? "=" : " unset", value ? value : "");
        Write(ReadAll(stdin));
        return 0;
    }
    if (mode == "args") {
        for (size_t i = 2; i < args.size(); ++i) std::fprintf(stderr, "%s\n", args[i].c_str());
        Write(ReadAll(stdin));
        return 0;
    }
    std::fputs(
        "usage: e2e_filter pass|half STATUS|nothing|fail STATUS|kill|big MB|ignore FILE|env NAME|args ...\n",
        stderr);
    return 64;
}

}  // namespace

#ifdef _WIN32
// The arguments as the C runtime split them from the command line, each in UTF-8.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(n > 0 ? n - 1 : 0, '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, a.data(), n, nullptr, nullptr);
        args.push_back(a);
    }
    return Main(args);
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv, argv + argc)); }
#endif
