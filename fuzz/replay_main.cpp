// Replays kept inputs through a fuzz target's entry point without libFuzzer, so that every build
// (gcc, clang with the sanitizers, mingw under Wine) runs the corpus as an ordinary test.
//   fuzz_replay_TARGET FILE|FOLDER...     a folder stands for its files, in name order
// Each input is named on the standard error before it runs: a failure aborts the program, and the
// last name printed is the input that failed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        if (!fs::is_directory(arg, ec)) {
            inputs.push_back(arg);
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(arg, ec))
            if (e.is_regular_file(ec)) files.push_back(e.path());
        if (ec) {
            std::fprintf(stderr, "fuzz replay: cannot list %s\n", arg.string().c_str());
            return 1;
        }
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz replay: no inputs\n");
        return 1;
    }
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", p.string().c_str());
            return 1;
        }
        std::fprintf(stderr, "fuzz replay: input %s\n", p.string().c_str());
        std::fflush(stderr);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("fuzz replay: %llu inputs, no failure\n", static_cast<unsigned long long>(inputs.size()));
    return 0;
}
