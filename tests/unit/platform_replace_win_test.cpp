// Windows only: a file that another program holds open for a moment (a virus scanner, an indexer)
// is replaced once it is free; one held for good keeps its old content and no temporary file.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;

struct Held {
    HANDLE file;
    DWORD ms;
};

DWORD WINAPI ReleaseLater(void* param) {
    const Held& held = *static_cast<Held*>(param);
    Sleep(held.ms);
    CloseHandle(held.file);
    return 0;
}

class HeldFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        ASSERT_TRUE(WriteBytes(path_, "OLD\r\n"));
    }
    // Opens the file as a scanner does: reading, sharing reads only, so no rename may replace it.
    HANDLE Hold() {
        return CreateFileW(path_.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    bool Save() {
        const std::u16string line = u"hq";
        return text::SaveLines(path_.u16string(), &line, 1, false);
    }

    TempDir dir_{"m264-held-"};
    fs::path path_ = dir_.path() / "JWC_TEMP.TXT";
};

TEST_F(HeldFileTest, ReplacedOnceFree) {
    Held held{Hold(), 300};
    ASSERT_NE(held.file, INVALID_HANDLE_VALUE);
    HANDLE thread = CreateThread(nullptr, 0, ReleaseLater, &held, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(Save());
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(ReadBytes(path_), "hq\r\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "JWC_TEMP.TXT.m264tmp"));
}

TEST_F(HeldFileTest, HeldLongerThanTheRetryKeepsTheOldFile) {
    Held held{Hold(), 3500};
    ASSERT_NE(held.file, INVALID_HANDLE_VALUE);
    HANDLE thread = CreateThread(nullptr, 0, ReleaseLater, &held, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(Save());
    const bool stillHeld = WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_TRUE(stillHeld);
    EXPECT_EQ(ReadBytes(path_), "OLD\r\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "JWC_TEMP.TXT.m264tmp"));
}

}  // namespace
#endif
