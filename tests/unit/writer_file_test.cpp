// The result file: its byte form in both encodings, and what a failed write leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "Platform.h"
#include "TextFile.h"
#include "TestSeams.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

class ResultFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
    void TearDown() override { platform::SetWriteFailureAfter(-1); }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename());
        return out;
    }
    bool Save(TJGdata& d) { return d.SaveTempFile(file_.u16string()); }
    std::vector<fs::path> SortedEntries() const {
        std::vector<fs::path> out = Entries();
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir_{"m264-writer-"};
    fs::path file_ = dir_.path() / "JWC_TEMP.TXT";
};

const std::string kBom = "\xEF\xBB\xBF";

TEST_F(ResultFile, EmptyBufferWritesHq) {
    for (bool utf8 : {false, true}) {
        TJGdata d;
        d.MojiCode = utf8;
        EXPECT_FALSE(Save(d));
        const std::string expected = utf8 || platform::AnsiIsUtf8() ? kBom + "hq\r\n" : "hq\r\n";
        EXPECT_EQ(ReadBytes(file_).value_or(""), expected) << utf8;
    }
}

TEST_F(ResultFile, Utf8WithMark) {
    TJGdata d;
    d.MojiCode = true;
    d.SendMem(u"hd");
    EXPECT_FALSE(Save(d));
    EXPECT_EQ(ReadBytes(file_).value_or(""), "\xEF\xBB\xBF\x68\x64\x0D\x0A");
}

// Every line once, in order, with CR LF after each, the last included; nothing else.
TEST_F(ResultFile, LinesInOrderEachWithCrLf) {
    TJGdata d;
    d.MojiCode = true;
    for (const char16_t* s : {u"hd", u"lg0", u"ch 0 0 1 0 \"a\"", u"", u"cv 0 0 1 0 \""}) d.SendMem(s);
    Save(d);
    EXPECT_EQ(ReadBytes(file_).value_or(""), kBom + "hd\r\nlg0\r\nch 0 0 1 0 \"a\"\r\n\r\ncv 0 0 1 0 \"\r\n");
}

TEST_F(ResultFile, OnlyTheCountedLines) {
    TJGdata d;
    d.MojiCode = true;
    d.SendMem(u"a");
    d.SendMem(u"b");
    ASSERT_EQ(d.t_Mem.size(), 1000u);
    EXPECT_FALSE(Save(d));
    EXPECT_EQ(ReadBytes(file_).value_or(""), kBom + "a\r\nb\r\n");
    // A count that a caller raised past the array writes the lines there are.
    d.t_MemN = 5000;
    Save(d);
    EXPECT_EQ(ReadBytes(file_).value_or("").size(), kBom.size() + 6 + 998 * 2);
}

// WriteCommandFile tells what SaveTempFile hides: a write that fails part-way, or a folder that is
// not there, gives false and leaves the old file, while SaveTempFile gives false either way.
TEST_F(ResultFile, WriteCommandFileSaysWhetherTheFileWasWritten) {
    TJGdata d;
    d.MojiCode = true;
    for (int i = 0; i < 3000; ++i) d.SendMem(u"ci 1 2 3");
    ASSERT_TRUE(d.WriteCommandFile(file_.u16string()));
    const std::string written = ReadBytes(file_).value_or("");
    EXPECT_EQ(written.size(), kBom.size() + 3000 * 10);
    d.SendMem(u"pt 1 1");
    platform::SetWriteFailureAfter(100);
    EXPECT_FALSE(d.WriteCommandFile(file_.u16string()));
    EXPECT_FALSE(Save(d));
    EXPECT_EQ(ReadBytes(file_).value_or(""), written);
    platform::SetWriteFailureAfter(-1);
    EXPECT_FALSE(d.WriteCommandFile((dir_.path() / "missing" / "JWC_TEMP.TXT").u16string()));
    EXPECT_FALSE(Save(d));
    EXPECT_EQ(ReadBytes(file_).value_or(""), written + "pt 1 1\r\n");
}

TEST_F(ResultFile, JapaneseTextAsUtf8) {
    TJGdata d;
    d.MojiCode = true;
    d.SendMem(u"cn\"$<ＭＳ ゴシック>");
    d.SendMem(u"ch 0 0 1 0 \"線ソリッド");
    Save(d);
    EXPECT_EQ(ReadBytes(file_).value_or(""), kBom + "cn\"$<ＭＳ ゴシック>\r\nch 0 0 1 0 \"線ソリッド\r\n");
}

// Under Wine the ANSI code page is that of the locale, so the CP932 bytes are checked only where
// the ANSI code page is CP932; the file must hold the ANSI encoding of the text in every case.
TEST_F(ResultFile, JapaneseTextInTheAnsiCodePage) {
    TJGdata d;
    d.SendMem(u"ch 0 0 1 0 \"線ソリッド");
    Save(d);
    const std::string bytes = ReadBytes(file_).value_or("");
    if (platform::AnsiIsUtf8()) {
        EXPECT_EQ(bytes, kBom + "ch 0 0 1 0 \"線ソリッド\r\n");
        return;
    }
    EXPECT_EQ(bytes, "ch 0 0 1 0 \"" + text::EncodeAnsi(u"線ソリッド") + "\r\n");
    if (text::EncodeAnsi(u"線") == "\x90\xFC") {
        EXPECT_EQ(bytes, "ch 0 0 1 0 \"\x90\xFC\x83\x5C\x83\x8A\x83\x62\x83\x68\r\n");
    }
}

// ASCII lines go out as their bytes, the others through the encoder: the file reads the same as
// if every line had been encoded, in both encodings.
TEST_F(ResultFile, AsciiAndOtherLinesMixed) {
    const std::u16string texts[] = {u"hd",     u"ch 0 0 1 0 \"線",      u"",
                                    u"\u007f", u"cn\"$<ＭＳ ゴシック>", u"lg0"};
    for (bool utf8 : {false, true}) {
        TJGdata d;
        d.MojiCode = utf8;
        std::u16string whole;
        for (const std::u16string& t : texts) {
            d.SendMem(t);
            whole += t + u"\r\n";
        }
        Save(d);
        const bool asUtf8 = utf8 || platform::AnsiIsUtf8();
        EXPECT_EQ(ReadBytes(file_).value_or(""),
                  asUtf8 ? kBom + platform::ToUtf8(whole) : text::EncodeAnsi(whole))
            << utf8;
    }
}

#ifndef _WIN32
// An ANSI code page that spells ASCII otherwise (EBCDIC here) gets its own bytes for ASCII lines too.
TEST_F(ResultFile, AsciiLinesInACodePageThatSpellsAsciiOtherwise) {
    const char* old = std::getenv("M264_ANSI_CODEPAGE");
    const std::string saved = old ? old : "";
    setenv("M264_ANSI_CODEPAGE", "IBM037", 1);
    const std::string hd = text::EncodeAnsi(u"hd\r\n");
    if (hd.empty() || hd == "hd\r\n") {
        old ? setenv("M264_ANSI_CODEPAGE", saved.c_str(), 1) : unsetenv("M264_ANSI_CODEPAGE");
        GTEST_SKIP() << "no EBCDIC converter here";
    }
    TJGdata d;
    d.SendMem(u"hd");
    d.SendMem(u"lg0");
    Save(d);
    const std::string bytes = ReadBytes(file_).value_or("");
    const std::string want = text::EncodeAnsi(u"hd\r\nlg0\r\n");
    old ? setenv("M264_ANSI_CODEPAGE", saved.c_str(), 1) : unsetenv("M264_ANSI_CODEPAGE");
    EXPECT_EQ(bytes, want);
    EXPECT_EQ(bytes.substr(0, 2), "\x88\x84");
}
#endif

// No best fit: a character the code page lacks becomes one "?", a surrogate pair too.
TEST_F(ResultFile, UnmappableCharactersBecomeQuestionMarks) {
    if (platform::AnsiIsUtf8()) GTEST_SKIP() << "the ANSI code page is UTF-8";
    TJGdata d;
    d.SendMem(u"ch 0 0 1 0 \"A\u0100B\U0001F600C");
    Save(d);
    EXPECT_EQ(ReadBytes(file_).value_or(""), "ch 0 0 1 0 \"A?B?C\r\n");
}

TEST_F(ResultFile, BufferUnchangedAndWrittenAgain) {
    TJGdata d;
    d.SendMem(u"hd");
    Save(d);
    const std::string first = ReadBytes(file_).value_or("");
    Save(d);
    EXPECT_EQ(ReadBytes(file_).value_or(""), first);
    EXPECT_EQ(d.t_MemN, 1);
    EXPECT_EQ(d.t_Mem[0], u"hd");
}

TEST_F(ResultFile, AfterStopWritesHq) {
    TJGdata d;
    d.MojiCode = true;
    d.SendMem(u"hd");
    d.StopJwwGaibu();
    Save(d);
    EXPECT_EQ(ReadBytes(file_).value_or(""), kBom + "hq\r\n");
}

TEST_F(ResultFile, ReplacesTheSelectionFile) {
    WriteBytes(file_, std::string(5000, 'x'));
    TJGdata d;
    d.MojiCode = true;
    d.SendMem(u"hd");
    Save(d);
    EXPECT_EQ(ReadBytes(file_).value_or(""), kBom + "hd\r\n");
    EXPECT_EQ(Entries(), std::vector<fs::path>{"JWC_TEMP.TXT"});
}

TEST_F(ResultFile, FolderThatDoesNotExist) {
    TJGdata d;
    d.SendMem(u"hd");
    const fs::path missing = dir_.path() / "no such folder" / "JWC_TEMP.TXT";
    EXPECT_FALSE(d.SaveTempFile(missing.u16string()));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

// A write cut short leaves the old command file byte for byte, and no temporary file.
TEST_F(ResultFile, WriteFailingPartWayKeepsTheOldFile) {
    const std::string old = "hd\r\nlg0\r\n0 0 1 1\r\n";
    TJGdata d;
    d.MojiCode = true;
    for (int i = 0; i < 5000; ++i)
        d.SendMem(u"0 0 100 " + std::u16string(1, static_cast<char16_t>(u'1' + i % 9)));
    for (long long after : {0LL, 3LL, 1000LL, 20000LL}) {
        WriteBytes(file_, old);
        platform::SetWriteFailureAfter(after);
        EXPECT_FALSE(Save(d));
        platform::SetWriteFailureAfter(-1);
        EXPECT_EQ(ReadBytes(file_).value_or(""), old) << after;
        EXPECT_EQ(Entries(), std::vector<fs::path>{"JWC_TEMP.TXT"}) << after;
    }
}

TEST_F(ResultFile, WriteFailingWithNoOldFileLeavesNothing) {
    TJGdata d;
    d.SendMem(u"hd");
    platform::SetWriteFailureAfter(1);
    Save(d);
    platform::SetWriteFailureAfter(-1);
    EXPECT_TRUE(Entries().empty());
}

// Some hundred thousand lines, in both of the writer's ways: many blocks of the buffer.
void QueueMany(TJGdata& d, int from, int count) {
    for (int i = from; i < from + count; ++i) {
        if (i % 3 == 0)
            d.SendMem(u"lyn 図面 " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
        else
            d.S_Line(i, -i * 0.5, 1500.25, i % 7);
    }
}

// A command file begun before its lines are queued is the file written whole at the save, whatever
// happens to the buffer in between; and its lines were on their way before the save.
TEST_F(ResultFile, BegunFileIsTheFileWrittenWhole) {
    const struct {
        const char* name;
        void (*change)(TJGdata&);
    } cases[] = {
        {"as queued", [](TJGdata&) {}},
        {"a written line queued again",
         [](TJGdata& d) {
             d.t_MemN = 10;
             d.SendMem(u"hd");
             QueueMany(d, 0, 250000);
         }},
        {"count lowered below the lines written", [](TJGdata& d) { d.t_MemN = 5; }},
        {"count raised past the lines", [](TJGdata& d) { d.t_MemN += 1500; }},
        {"buffer emptied and refilled",
         [](TJGdata& d) {
             d.StopJwwGaibu();
             QueueMany(d, 7, 100);
         }},
        {"buffer emptied", [](TJGdata& d) { d.StopJwwGaibu(); }},
        {"encoding changed", [](TJGdata& d) { d.MojiCode = !d.MojiCode; }},
    };
    const fs::path whole = dir_.path() / "whole.txt";
    const fs::path temp = dir_.path() / "JWC_TEMP.TXT.m264tmp";
    for (const auto& c : cases) {
        for (bool utf8 : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (utf8 ? ", UTF-8" : ", ANSI"));
            TJGdata begun, plain;
            for (TJGdata* d : {&begun, &plain}) {
                d->MojiCode = utf8;
                d->S_Init();
            }
            WriteBytes(file_, "old");
            begun.BeginTempFile(file_.u16string());
            for (TJGdata* d : {&begun, &plain}) QueueMany(*d, 0, 200000);
            EXPECT_GT(fs::exists(temp) ? fs::file_size(temp) : 0, 1000000u);
            EXPECT_EQ(ReadBytes(file_).value_or(""), "old");
            for (TJGdata* d : {&begun, &plain}) c.change(*d);
            EXPECT_TRUE(begun.WriteCommandFile(file_.u16string()));
            ASSERT_TRUE(plain.WriteCommandFile(whole.u16string()));
            EXPECT_TRUE(ReadBytes(file_) == ReadBytes(whole));
            EXPECT_EQ(SortedEntries(), (std::vector<fs::path>{"JWC_TEMP.TXT", "whole.txt"}));
        }
    }
}

// Until the save, a begun file leaves its name alone: a save to another name, a store that goes
// away, or a write that fails keeps the old file and leaves no temporary file.
TEST_F(ResultFile, BegunFileLeavesTheOldFileUntilItsSave) {
    const fs::path other = dir_.path() / "other.txt";
    const std::string old = "hd\r\nlg0\r\n";
    {
        WriteBytes(file_, old);
        TJGdata d;
        d.BeginTempFile(file_.u16string());
        QueueMany(d, 0, 100000);
        EXPECT_TRUE(d.WriteCommandFile(other.u16string()));
        EXPECT_TRUE(ReadBytes(file_) == old);
        EXPECT_EQ(SortedEntries(), (std::vector<fs::path>{"JWC_TEMP.TXT", "other.txt"}));
        fs::remove(other);
    }
    {
        TJGdata d;
        d.BeginTempFile(file_.u16string());
        QueueMany(d, 0, 100000);
    }
    EXPECT_TRUE(ReadBytes(file_) == old);
    EXPECT_EQ(Entries(), std::vector<fs::path>{"JWC_TEMP.TXT"});
    for (long long after : {1000LL, 1500000LL}) {
        SCOPED_TRACE(after);
        platform::SetWriteFailureAfter(after);
        TJGdata d;
        d.BeginTempFile(file_.u16string());
        QueueMany(d, 0, 100000);
        EXPECT_FALSE(d.WriteCommandFile(file_.u16string()));
        platform::SetWriteFailureAfter(-1);
        EXPECT_TRUE(ReadBytes(file_) == old);
        EXPECT_EQ(Entries(), std::vector<fs::path>{"JWC_TEMP.TXT"});
    }
}

}  // namespace
