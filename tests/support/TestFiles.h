// Files for tests: a scratch folder of its own, and whole files as bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

// A new folder under the system's temporary folder (or under `base`), removed with everything in
// it at the end. Made through the standard library, that is through wide paths on Windows. path()
// is empty when no folder could be made.
class TempDir {
public:
    explicit TempDir(std::string_view prefix, std::filesystem::path base = {}) {
        std::error_code ec;
        if (base.empty()) base = std::filesystem::temp_directory_path(ec);
        std::random_device random;
        for (int i = 0; i < 100 && dir_.empty(); ++i) {
            const std::filesystem::path p = base / (std::string(prefix) + std::to_string(random()));
            if (std::filesystem::create_directory(p, ec)) dir_ = p;
        }
    }
    ~TempDir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// The file's bytes; nothing when it cannot be opened.
inline std::optional<std::string> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's content; false when it could not be written.
inline bool WriteBytes(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}
