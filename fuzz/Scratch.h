// Scratch files of a fuzz target: named after the run, so that parallel runs keep apart, in TMPDIR
// when set, else in memory-backed /dev/shm where there is one, else in the system's temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

inline std::filesystem::path ScratchFile(const std::string& name) {
    static const std::string tag = std::to_string(std::random_device{}());
    std::error_code ec;
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path base = tmp && *tmp ? std::filesystem::path(tmp)
                                       : std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path(ec);
    return base / ("m264-fuzz-" + tag + "-" + name);
}
