// The text engine and the platform layer beneath it: loading by byte-order mark, line splitting,
// atomic saving, the ANSI code page, UTF-8, files and the Esc key. The same tests run natively and,
// for the Windows build, under Wine.
//
// Code page: the tests that name CP932 bytes need CP932 as the ANSI code page. On Linux that is the
// default, and the fixture clears M264_ANSI_CODEPAGE. On Windows it is the system's active code page:
// the Windows test run sets LANG=ja_JP.UTF-8 for Wine (tests/CMakeLists.txt), which gives code page
// 932; RequireCp932 stops those tests with a clear message when it is anything else.
#include <gtest/gtest.h>

#include "Platform.h"
#include "TestSeams.h"
#include "TextFile.h"
#include "Utf8.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Seams.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using text::Encoding;

// A folder of its own per test, its entries named in UTF-16 as the platform layer takes them.
class TempFolder {
public:
    bool Ok() const { return !dir_.path().empty(); }
    std::u16string operator()(const std::u16string& name) const {
        return (dir_.path() / fs::path(name)).u16string();
    }
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_.path(), ec))
            names.push_back(e.path().filename().u16string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempDir dir_{"m264-platform-"};
};

std::vector<std::u16string> Lines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    text::LineSplitter s(text);
    std::u16string_view line;
    while (s.Next(line)) lines.emplace_back(line);
    return lines;
}

// "日本" in CP932.
bool AnsiIsCp932() { return text::EncodeAnsi(u"日本") == "\x93\xfa\x96\x7b"; }

class Platform : public testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        if (const char* v = std::getenv("M264_ANSI_CODEPAGE")) saved_ = v;
        unsetenv("M264_ANSI_CODEPAGE");
#endif
        ASSERT_TRUE(dir.Ok());
    }
    void TearDown() override {
        platform::SetWriteFailureAfter(-1);
        platform::SetEscapeProbe(nullptr);
#ifndef _WIN32
        if (saved_)
            setenv("M264_ANSI_CODEPAGE", saved_->c_str(), 1);
        else
            unsetenv("M264_ANSI_CODEPAGE");
#endif
    }
    static void RequireCp932() {
        ASSERT_TRUE(AnsiIsCp932()) << "these tests need CP932 as the ANSI code page; under Wine run them "
                                      "with LANG=ja_JP.UTF-8 and that locale generated";
    }
    std::u16string Load(const std::string& bytes, Encoding* encOut = nullptr) {
        const std::u16string path = dir(u"in.txt");
        EXPECT_TRUE(WriteBytes(path, bytes));
        std::u16string text = u"stale";
        Encoding enc = Encoding::Utf16BE;
        EXPECT_TRUE(text::LoadText(path, text, enc));
        if (encOut) *encOut = enc;
        return text;
    }

    TempFolder dir;

private:
    std::optional<std::string> saved_;
};

struct LoadCase {
    const char* what;
    std::string bytes;
    Encoding enc;
    std::u16string text;
};

TEST_F(Platform, LoadTextChoosesTheEncodingByByteOrderMark) {
    const LoadCase cases[] = {
        {"empty file", "", Encoding::Ansi, u""},
        {"ASCII, no mark", "hq 1", Encoding::Ansi, u"hq 1"},
        {"UTF-8 mark only", "\xEF\xBB\xBF", Encoding::Utf8, u""},
        {"UTF-8", "\xEF\xBB\xBFhd \xE7\xB7\x9A\xC3\x80\xF0\x9F\x98\x80", Encoding::Utf8, u"hd 線À\U0001F600"},
        {"UTF-16LE mark only", "\xFF\xFE", Encoding::Utf16LE, u""},
        {"UTF-16LE",
         "\xFF\xFE"
         "h\0d\0\xDA\x7D=\xD8\0\xDE"s,
         Encoding::Utf16LE, u"hd線\U0001F600"},
        {"UTF-16BE",
         "\xFE\xFF"
         "\0h\0d\x7D\xDA\xD8=\xDE\0"s,
         Encoding::Utf16BE, u"hd線\U0001F600"},
        {"UTF-16 lone surrogate is kept",
         "\xFF\xFE\x00\xD8"
         "a\0"s,
         Encoding::Utf16LE,
         u"\xD800"
         u"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Encoding enc;
        EXPECT_EQ(Load(c.bytes, &enc), c.text);
        EXPECT_EQ(enc, c.enc);
    }
}

TEST_F(Platform, LoadTextReadsAnsiFilesInCp932AndUtf8WithoutMarkAsAnsi) {
    RequireCp932();
    Encoding enc;
    EXPECT_EQ(Load("ch 0 0 \"\x90\xfc\x83\x5c\x83\x8a\x83\x62\x83\x68\\~", &enc), u"ch 0 0 \"線ソリッド\\~");
    EXPECT_EQ(enc, Encoding::Ansi);
    // "é" in UTF-8 without a mark: two half-width katakana in CP932.
    EXPECT_EQ(Load("\xC3\xA9", &enc), u"\xFF83\xFF69");
    EXPECT_EQ(enc, Encoding::Ansi);
}

TEST_F(Platform, TextEndsAtTheFirstNul) {
    const std::pair<const char*, std::string> cases[] = {
        {"ANSI", "ab\0cd\r\nef"s},
        {"UTF-8",
         "\xEF\xBB\xBF"
         "ab\0cd"s},
        {"UTF-16LE",
         "\xFF\xFE"
         "a\0b\0\0\0c\0"s},
        {"UTF-16BE",
         "\xFE\xFF"
         "\0a\0b\0\0\0c"s},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Load(bytes), u"ab");
    }
    // A NUL byte inside a UTF-16 unit is no NUL character.
    EXPECT_EQ(Load("\xFF\xFE"
                   "\0\x4E"s),
              u"\x4E00");
}

// A large file is searched for its first NUL in two halves: wherever the NUL falls, the text and
// the look ahead at the bytes end before it.
// A large text ends at its first NUL whether Open searches for it (in two halves at once) or, when
// given a tally, leaves it to the walk and estimates the lines from samples.
TEST_F(Platform, LargeTextEndsAtTheFirstNulInEitherHalf) {
    // Stretches of 100 bytes that begin "a", "b" or an empty line by turns, tallied into counters 1, 2
    // and 0.
    const size_t size = size_t{9} << 20, half = size / 2;
    std::string bytes(size, 'x');
    for (size_t i = 0; i < size; i += 100) bytes[i] = "ab\n"[i / 100 % 3];
    for (size_t i = 99; i < size; i += 100) bytes[i] = '\n';
    std::array<uint8_t, 65536> kinds{};
    for (size_t second = 0; second < 256; ++second) {
        kinds['a' << 8 | second] = 1;
        kinds['b' << 8 | second] = 2;
    }
    // The lines of the whole text by their first byte: an empty line and the line after it fall in
    // counter 0.
    const size_t stretches = (size + 99) / 100;
    const size_t whole[] = {2 * (stretches / 3), stretches / 3 + (stretches % 3 > 0),
                            stretches / 3 + (stretches % 3 > 1)};
    const std::u16string path = dir(u"large.txt");
    for (const size_t nul : {size_t{0}, size_t{7}, half - 1, half, half + 1, size - 1, size}) {
        SCOPED_TRACE(nul);
        std::string file = bytes;
        if (nul < size) file[nul] = '\0';
        if (nul + 5000 < size) file[nul + 5000] = '\0';  // a later NUL changes nothing
        ASSERT_TRUE(WriteBytes(path, file));
        // Each line and its end; the last one may have none.
        const size_t want = nul + (nul > 0 && file[nul - 1] != '\n');
        for (const bool tallied : {false, true}) {
            SCOPED_TRACE(tallied);
            text::TextPieces pieces;
            text::LineTally tally;
            tally.kinds = kinds.data();
            ASSERT_TRUE(pieces.Open(path, tallied ? &tally : nullptr));
            if (tallied) {
                // An estimate with room over, whatever the NUL cuts off.
                for (size_t k = 0; k < 3; ++k) {
                    EXPECT_GE(tally.counts[k], whole[k]);
                    EXPECT_LE(tally.counts[k], whole[k] * 5 / 4 + 1000);
                }
            } else {
                EXPECT_EQ(pieces.Bytes().size(), nul);
            }
            size_t walked = 0;
            text::TextPieces::Line line;
            while (pieces.NextLine(line)) walked += line.bytes.size() + 1;
            EXPECT_EQ(walked, want);
            // Piece by piece the text is the same.
            ASSERT_TRUE(pieces.Open(path, tallied ? &tally : nullptr));
            size_t decoded = 0;
            std::u16string_view piece;
            while (pieces.Next(piece)) decoded += piece.size();
            EXPECT_EQ(decoded, nul);
        }
    }
}

// A large text walked without a search for its end first: wherever its first NUL falls (inside a
// character, after a lone CR, at a line start), the walk gives the lines of the text LoadText reads.
TEST_F(Platform, LargeTextWalkedToItsFirstNulGivesTheLinesLoadTextReads) {
    RequireCp932();
    const std::string cp932[] = {"ch 0 0 1 0 \"\x95\xbd\x96\xca\x90\x7d\r\n", "1 2 3 4\n",
                                 "\x93\xfa\x96\x7b\r", "sl 5 6 7 8\r\n", "\x83\x5c\n"};
    const std::string utf8[] = {"ch 0 0 1 0 \"平面図\r\n", "1 2 3 4\n", "日本\r", "sl 5 6 7 8\r\n", "ソ\n"};
    std::array<uint8_t, 65536> kinds{};
    const std::u16string path = dir(u"walked.txt");
    for (const bool isUtf8 : {false, true}) {
        std::string bytes = isUtf8 ? "\xEF\xBB\xBF" : "";
        while (bytes.size() < (size_t{9} << 20))
            for (const std::string& line : isUtf8 ? utf8 : cp932) bytes += line;
        // Offsets past the middle of: a character's second byte, a line start after a lone CR, a
        // line start, the middle of an ASCII line.
        const size_t base = bytes.find("ch", size_t{9} << 20 >> 1);
        const size_t inside = bytes.find(isUtf8 ? "\xE9\x9D\xA2" : "\x95\xbd", base) + 1;
        const size_t afterCr = bytes.find("sl", base);
        const size_t lineStart = bytes.find("1 2", base);
        for (const size_t nul : {inside, afterCr, lineStart, lineStart + 3, bytes.size() - 1, bytes.size()}) {
            SCOPED_TRACE(testing::Message() << (isUtf8 ? "UTF-8 " : "CP932 ") << nul);
            std::string file = bytes;
            if (nul < file.size()) file[nul] = '\0';
            ASSERT_TRUE(WriteBytes(path, file));
            std::u16string whole;
            Encoding enc;
            ASSERT_TRUE(text::LoadText(path, whole, enc));
            text::LineWalk walk;
            text::LineTally tally;
            tally.kinds = kinds.data();
            ASSERT_TRUE(walk.Open(path, &tally));
            text::LineSplitter want(whole);
            std::u16string_view expected;
            text::TextPieces::Line got;
            size_t lines = 0;
            while (walk.NextLine(got)) {
                ASSERT_TRUE(want.Next(expected)) << lines;
                const std::u16string text =
                    got.ascii ? std::u16string(got.bytes.begin(), got.bytes.end()) : std::u16string(got.text);
                ASSERT_EQ(text, expected) << lines;
                ++lines;
            }
            EXPECT_FALSE(want.Next(expected));
            EXPECT_GT(lines, 100000u);
        }
    }
}

TEST_F(Platform, SmallTextTalliesItsLinesUpToTheFirstNul) {
    std::array<uint8_t, 65536> kinds{};
    kinds['s' << 8 | 'l'] = 1;
    kinds['s' << 8 | 0] = 2;  // "s" alone at the text's end
    kinds['c' << 8 | 'i'] = 3;
    kinds['\n' << 8 | '\n'] = 4;
    const struct {
        const char* name;
        std::string bytes;
        text::LineTally::Counts want;
    } cases[] = {
        {"empty", "", {}},
        {"one byte at the end", "sl 1\ns", {0, 1, 1}},
        {"a NUL after the first letter", "sl 1\ns\0l 2\nci"s, {0, 1, 1}},
        {"a NUL at a line start", "sl 1\n\0ci 2"s, {0, 1}},
        {"blank lines and CR LF", "sl\r\n\n\nci\r\n", {1, 1, 0, 1, 1}},
        {"UTF-8 mark is not a line's first byte", "\xEF\xBB\xBFsl 1\nci 2", {0, 1, 0, 1}},
        {"a NUL with more lines after it in its 64-byte block",
         "sl 1\n\0ci 2\nsl 3\n"s + std::string(60, 'x'),
         {0, 1}},
        {"lines across 64-byte blocks",
         std::string(63, 'x') + "\nsl" + std::string(62, 'x') + "\nci\n",
         {1, 1, 0, 1}},
    };
    const std::u16string path = dir(u"small.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        text::TextPieces pieces;
        text::LineTally tally;
        tally.kinds = kinds.data();
        ASSERT_TRUE(pieces.Open(path, &tally));
        EXPECT_EQ(tally.counts, c.want);
    }
}

TEST_F(Platform, BadBytesBecomeReplacementCharactersAndLoadingGoesOn) {
    const LoadCase cases[] = {
        {"invalid UTF-8 byte",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         Encoding::Utf8,
         u"a\xFFFD"
         u"b"},
        {"UTF-8 truncated at the end",
         "\xEF\xBB\xBF"
         "a\xE7\xB7",
         Encoding::Utf8, u"a\xFFFD"},
        {"UTF-8 truncated before ASCII",
         "\xEF\xBB\xBF\xE7\xB7"
         "x\r\ny",
         Encoding::Utf8,
         u"\xFFFD"
         u"x\r\ny"},
        {"UTF-8 overlong",
         "\xEF\xBB\xBF\xC0\xAF"
         "a",
         Encoding::Utf8,
         u"\xFFFD\xFFFD"
         u"a"},
        {"UTF-8 encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", Encoding::Utf8, u"\xFFFD\xFFFD\xFFFD"},
        {"UTF-8 beyond U+10FFFF",
         "\xEF\xBB\xBF\xF4\x90\x80\x80"
         "z",
         Encoding::Utf8,
         u"\xFFFD\xFFFD\xFFFD\xFFFD"
         u"z"},
        {"UTF-8 stray continuation",
         "\xEF\xBB\xBF\x80\xBF"
         "a",
         Encoding::Utf8,
         u"\xFFFD\xFFFD"
         u"a"},
        {"UTF-16LE odd byte count",
         "\xFF\xFE"
         "A\0B"s,
         Encoding::Utf16LE, u"A\xFFFD"},
        {"UTF-16BE odd byte count",
         "\xFE\xFF"
         "\0A\0"s,
         Encoding::Utf16BE, u"A\xFFFD"},
        {"UTF-16LE mark and one byte",
         "\xFF\xFE"
         "A",
         Encoding::Utf16LE, u"\xFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Encoding enc;
        EXPECT_EQ(Load(c.bytes, &enc), c.text);
        EXPECT_EQ(enc, c.enc);
    }
}

TEST_F(Platform, BadCp932BytesBecomeReplacementCharacters) {
    RequireCp932();
    const std::pair<std::string, std::u16string> cases[] = {
        {"a\x83", u"a\xFFFD"},                      // lead byte at the end
        {"a\x83\r\nb", u"a\xFFFD\r\nb"},            // lead byte before a byte that cannot follow it
        {"\x93\xfa\x83 \x96\x7b", u"日\xFFFD 本"},  // the bad byte costs only itself
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Load(bytes), text);
}

// The byte 80 is a character of its own in CP932 on both targets; A0 and FD-FF decode on neither.
TEST_F(Platform, Cp932Byte80ReadsAsU0080AndWritesBack) {
    RequireCp932();
    const std::pair<std::string, std::u16string> cases[] = {
        {"a\x80"
         "b",
         u"a\u0080b"},
        {"\x80\x93\xfa", u"\u0080日"},
        {"\xA0\xFD\xFE\xFF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Load(bytes), text);
        EXPECT_EQ(text::DecodeAnsi(bytes), text);
    }
    EXPECT_EQ(text::EncodeAnsi(u"a\u0080日"), "a\x80\x93\xfa");
    const std::u16string path = dir(u"out.txt");
    const std::u16string line = u"ch 0 0 1 0 \"\u0080";
    ASSERT_TRUE(text::SaveLines(path, &line, 1, false));
    EXPECT_EQ(ReadBytes(path), "ch 0 0 1 0 \"\x80\r\n");
}

#ifndef _WIN32
// CP932 is decoded by a table of what iconv makes of each byte and pair of bytes: it must give what
// iconv gives for any bytes at all, bad ones included. Every string of one and two bytes, then random
// strings weighted towards lead bytes, trail bytes and the bytes that decode to nothing.
TEST_F(Platform, Cp932TableDecodesAsTheSystemConverter) {
    RequireCp932();
    struct TableBack {
        ~TableBack() { platform::SetAnsiDecodeTable(true); }
    } back;
    const auto both = [](const std::string& bytes) {
        platform::SetAnsiDecodeTable(true);
        std::u16string table = text::DecodeAnsi(bytes);
        platform::SetAnsiDecodeTable(false);
        return std::make_pair(table, text::DecodeAnsi(bytes));
    };
    std::string bytes;
    for (int a = 0; a < 256; ++a) {
        for (int b = -1; b < 256; ++b) {
            bytes.assign(1, static_cast<char>(a));
            if (b >= 0) bytes += static_cast<char>(b);
            const auto [table, system] = both(bytes);
            ASSERT_EQ(table, system) << a << " " << b;
        }
    }
    static const unsigned char kLikely[] = {'a',  ' ',  '\r', '\n', 0x00, 0x40, 0x7E, 0x7F, 0x80, 0x81, 0x82,
                                            0x9F, 0xA0, 0xA1, 0xDF, 0xE0, 0xEA, 0xEF, 0xF0, 0xFC, 0xFD, 0xFF};
    std::mt19937 random(932);
    for (int round = 0; round < 20000; ++round) {
        bytes.clear();
        const size_t length = 1 + random() % 24;
        for (size_t i = 0; i < length; ++i)
            bytes += static_cast<char>(random() % 2 ? kLikely[random() % sizeof kLikely] : random() % 256);
        const auto [table, system] = both(bytes);
        ASSERT_EQ(table, system) << ::testing::PrintToString(bytes);
    }
    EXPECT_EQ(both("\x82\xA0\x80\x81\n\xA0\x88").first, u"あ\u0080\xFFFD\n\xFFFD\xFFFD");
}
#endif

// A text of several pieces in each encoding, with every kind of line end and a NUL near its end:
// each piece but the last ends at a line feed, and together they give the text up to the NUL.
TEST_F(Platform, TextPiecesEndAtLineEndsAndMakeTheWholeText) {
    RequireCp932();
    std::u16string want;
    std::string cp932;
    static const char* const kEnds[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 60000; ++i) {
        const std::string n = std::to_string(i);
        const std::u16string n16(n.begin(), n.end());
        const char* end = kEnds[i % 3];
        cp932 += "ch " + n + " \"\x90\xfc" + n + "\x83\x5c" + end;
        want += u"ch " + n16 + u" \"線" + n16 + u"ソ" + std::u16string(end, end + std::strlen(end));
    }
    auto utf16 = [&want](bool big) {
        std::string b = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : want + u'\0' + u"tail") {
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            b += big ? std::string{hi, lo} : std::string{lo, hi};
        }
        return b;
    };
    const std::pair<const char*, std::string> files[] = {
        {"CP932", cp932 + '\0' + "tail"},
        {"UTF-8", "\xEF\xBB\xBF" + platform::ToUtf8(want) + '\0' + "tail"},
        {"UTF-16LE", utf16(false)},
        {"UTF-16BE", utf16(true)},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::u16string path = dir(u"pieces.txt");
        ASSERT_TRUE(WriteBytes(path, bytes));
        text::TextPieces pieces;
        ASSERT_TRUE(pieces.Open(path));
        std::u16string got;
        std::u16string_view piece;
        int count = 0;
        while (pieces.Next(piece)) {
            if (count++ > 0) {
                EXPECT_EQ(got.back(), u'\n');
            }
            got += piece;
        }
        EXPECT_GT(count, 2);
        EXPECT_EQ(got, want);
    }
}

// Walking line by line hands out exactly the lines of the whole decoded text, ASCII lines as their
// bytes where that is safe: after a lead byte, a lone line end may decode as part of a character.
TEST_F(Platform, TextPiecesWalkTheLinesOfTheWholeText) {
    RequireCp932();
    std::string many;
    for (int i = 0; i < 30000; ++i) many += "1 2 3 " + std::to_string(i) + (i % 7 ? "\r\n" : "\x90\xfc\n");
    const std::pair<const char*, std::string> files[] = {
        {"CP932, lead bytes before each kind of line end",
         "a\x81\nb\r\n\x82\r\nc\rd\n\n\r\n\x83\x5c\\\r\n\x81\rABC\nlast"},
        {"CP932, empty lines only", "\n\r\n\r\r\n"},
        {"CP932, many pieces", many + "\x81"},
        {"CP932, NUL ends the text", "1 2 3 4\n5 6\x007 8\n"s},
        {"UTF-8, bad bytes before line ends",
         "\xEF\xBB\xBFx\xE7\n123\r\n\xE7\xB7\r456\n\xE7\xB7\x9A\n789\r\nabc"},
        {"UTF-16LE",
         "\xFF\xFE"
         "1\0 \0\n\0\x9A\x7D\r\0\n\0"s},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const std::u16string path = dir(u"lines.txt");
        ASSERT_TRUE(WriteBytes(path, bytes));
        std::u16string whole;
        Encoding enc;
        ASSERT_TRUE(text::LoadText(path, whole, enc));
        std::vector<std::u16string> want, got;
        text::LineSplitter split(whole);
        for (std::u16string_view line; split.Next(line);) want.emplace_back(line);

        text::TextPieces pieces;
        ASSERT_TRUE(pieces.Open(path));
        text::TextPieces::Line line;
        int asBytes = 0;
        while (pieces.NextLine(line)) {
            if (line.ascii) {
                ++asBytes;
                got.emplace_back(line.bytes.begin(), line.bytes.end());
            } else {
                got.emplace_back(line.text);
            }
        }
        EXPECT_EQ(got, want);
        if (enc != Encoding::Utf16LE) {
            EXPECT_GT(asBytes, 0);
        }

        // The same walk a thread ahead: the same lines in the same forms, across many batches.
        text::LineWalk ahead;
        ASSERT_TRUE(ahead.Open(path));
        EXPECT_EQ(ahead.encoding(), enc);
        std::vector<std::u16string> gotAhead;
        int asBytesAhead = 0;
        while (ahead.NextLine(line)) {
            asBytesAhead += line.ascii;
            gotAhead.push_back(line.ascii ? std::u16string(line.bytes.begin(), line.bytes.end())
                                          : std::u16string(line.text));
        }
        EXPECT_EQ(gotAhead, want);
        EXPECT_EQ(asBytesAhead, asBytes);
        EXPECT_FALSE(ahead.NextLine(line));
    }
}

// A reader that stops early must not wait for the walk to reach the end of a long file, and the
// look ahead at the bytes is the file's.
TEST_F(Platform, LineWalkLetsTheReaderStopEarly) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += std::to_string(i) + " 2 3 4\r\n";
    const std::u16string path = dir(u"long.txt");
    ASSERT_TRUE(WriteBytes(path, bytes));
    for (int stopAfter : {0, 1, 5000}) {
        SCOPED_TRACE(stopAfter);
        text::LineWalk ahead;
        ASSERT_TRUE(ahead.Open(path));
        EXPECT_EQ(ahead.Bytes(), bytes);
        text::TextPieces::Line line;
        for (int i = 0; i < stopAfter; ++i) {
            ASSERT_TRUE(ahead.NextLine(line));
            ASSERT_TRUE(line.ascii);
            EXPECT_EQ(line.bytes, std::to_string(i) + " 2 3 4");
        }
    }
    text::LineWalk missing;
    EXPECT_FALSE(missing.Open(dir(u"missing.txt")));
}

// While the reader is slow, the walk prepares the ASCII lines of the batches that wait for it;
// every line still comes, in order and whole, and a prepared line carries what Prepare made of it.
TEST_F(Platform, LineWalkPreparesWhileTheReaderIsBehind) {
    if (HelpersSwitchedOff()) GTEST_SKIP() << "helper threads are switched off";
    const HelpersFor helpers(platform::HelperThreads::On);
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += (i % 3 ? std::to_string(i) + " 2 3" : "\xe7\xb7\x9a " + std::to_string(i)) + "\n";
    const std::u16string path = dir(u"slow.txt");
    ASSERT_TRUE(WriteBytes(path, "\xef\xbb\xbf" + bytes));
    text::LineWalk ahead;
    ASSERT_TRUE(ahead.Open(path));
    // Made of a line: "<" line ">", or nothing for lines that end in 7 or find too little room.
    ahead.SetPrepare([](std::string_view line, char* out, size_t room) -> size_t {
        if (line.back() == '7' || line.size() + 2 > room) return 0;
        out[0] = '<';
        std::memcpy(out + 1, line.data(), line.size());
        out[line.size() + 1] = '>';
        return line.size() + 2;
    });
    text::TextPieces::Line line;
    int prepared = 0;
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(ahead.NextLine(line));
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the walk runs ahead
        if (i % 3 == 0) {
            ASSERT_FALSE(line.ascii);
            EXPECT_EQ(line.text, u"線 " + platform::FromUtf8(std::to_string(i)));
            EXPECT_TRUE(line.prepared.empty());
            continue;
        }
        const std::string want = std::to_string(i) + " 2 3";
        ASSERT_TRUE(line.ascii);
        EXPECT_EQ(line.bytes, want);
        if (!line.prepared.empty()) {
            ++prepared;
            EXPECT_EQ(line.prepared, "<" + want + ">");
        }
    }
    EXPECT_FALSE(ahead.NextLine(line));
    // The batches filled while the reader slept were all prepared, bar the lines ending in 7.
    EXPECT_GT(prepared, 1000);
}

// Preparing lines runs out of memory while every batch waits for the reader: the walk ends there, the
// reader still gets each line walked before, once and in order, and then the failure.
TEST_F(Platform, LineWalkOutOfMemoryWhilePreparingHandsEachLineOnce) {
    if (HelpersSwitchedOff()) GTEST_SKIP() << "helper threads are switched off";
    std::string bytes;
    for (int i = 0; i < 6000; ++i) bytes += std::to_string(i) + " 2 3\n";
    const std::u16string path = dir(u"prepared.txt");
    ASSERT_TRUE(WriteBytes(path, bytes));
    static std::atomic<int> calls;
    static int failingCall;
    const struct {
        bool smallSizes;
        int failingCall;  // three batches wait while the reader holds the first
    } cases[] = {{false, 3000}, {false, 1}, {true, 5}, {true, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.smallSizes ? "small sizes, " : "") << c.failingCall);
        const HelpersFor helpers(platform::HelperThreads::On);
        const SmallSizesFor sizes(c.smallSizes);
        calls = 0;
        failingCall = c.failingCall;
        text::LineWalk ahead;
        ASSERT_TRUE(ahead.Open(path));
        ahead.SetPrepare([](std::string_view, char*, size_t) -> size_t {
            if (++calls == failingCall) throw std::bad_alloc();
            return 0;
        });
        text::TextPieces::Line line;
        ASSERT_TRUE(ahead.NextLine(line));
        EXPECT_EQ(line.bytes, "0 2 3");
        // The reader holds the first batch until the walk, with every other batch full, has
        // prepared its way to the failing call.
        for (int waited = 0; calls < failingCall && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(calls.load(), failingCall);
        int next = 1;
        try {
            while (ahead.NextLine(line)) {
                ASSERT_TRUE(line.ascii);
                ASSERT_EQ(line.bytes, std::to_string(next) + " 2 3");
                ++next;
            }
            ADD_FAILURE() << "the walk's failure did not reach the reader";
        } catch (const std::bad_alloc&) {
        }
        EXPECT_LT(next, 6000);
    }
}

TEST_F(Platform, LoadTextFailsForMissingFilesAndFolders) {
    std::u16string text = u"x";
    Encoding enc = Encoding::Utf8;
    EXPECT_FALSE(text::LoadText(dir(u"missing.txt"), text, enc));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(text::LoadText(dir(u"no folder/in.txt"), text, enc));
    std::error_code ec;
    fs::create_directory(fs::path(dir(u"sub")), ec);
    EXPECT_FALSE(text::LoadText(dir(u"sub"), text, enc));
    EXPECT_FALSE(text::LoadText(u"", text, enc));
}

TEST_F(Platform, LoadTextReadsALongMixedFileCompletely) {
    RequireCp932();
    // ASCII runs and CP932 runs alternate across many lines: every run boundary must hold.
    std::string bytes;
    std::u16string want;
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        bytes += "ch " + n + " \"\x90\xfc" + n + "\x83\x5c\\\r\n";
        want += u"ch " + std::u16string(n.begin(), n.end()) + u" \"線" + std::u16string(n.begin(), n.end()) +
                u"ソ\\\r\n";
    }
    EXPECT_EQ(Load(bytes), want);
}

struct SplitCase {
    std::u16string text;
    std::vector<std::u16string> lines;
};

// Large buffers come in whatever size the system hands out whole, never less than asked, and all of
// it can be written and given back; sizes near the large-page thresholds included.
TEST(LargeBuffers, HoldAtLeastTheSizeAskedAndAllOfItWrites) {
    const size_t sizes[] = {0,
                            1,
                            4096,
                            (size_t{1} << 20) - 1,
                            size_t{1} << 20,
                            (size_t{2} << 20) - 32,
                            size_t{2} << 20,
                            (size_t{5} << 20) + 3};
    for (const size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        EXPECT_GE(platform::LargeBufferSize(bytes), bytes);
        size_t got = bytes;
        auto* p = static_cast<unsigned char*>(platform::AllocateLargeBuffer(got));
        ASSERT_NE(p, nullptr);
        EXPECT_GE(got, bytes);
        if (got > 0) {
            std::memset(p, 0xA5, got);
            EXPECT_EQ(p[0], 0xA5);
            EXPECT_EQ(p[got - 1], 0xA5);
        }
        platform::PrepareLargeBuffer(p, got);
        platform::AllowLargePages(p, got);
        if (got > 0) {
            EXPECT_EQ(p[got / 2], 0xA5);  // the advice keeps what the memory holds
        }
        platform::FreeLargeBuffer(p, got);
    }
}

TEST(LineSplitter, SplitsAtCrLfLoneLfAndLoneCr) {
    const SplitCase cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
        {u"a\r\n", {u"a"}},
        {u"a\n", {u"a"}},
        {u"a\r", {u"a"}},
        {u"\r\n", {u""}},
        {u"a\n\nb", {u"a", u"", u"b"}},
        {u"a\r\r\nb", {u"a", u"", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"a\n\n", {u"a", u""}},
        {u"\n\r\n\r", {u"", u"", u""}},
        {u"\t \x0B\x0C", {u"\t \x0B\x0C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        EXPECT_EQ(Lines(c.text), c.lines);
    }
}

TEST_F(Platform, EveryLineEndFormReadsTheSameFromAFile) {
    const std::vector<std::u16string> want = {u"hq", u"", u"lc1", u"last"};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(end[0] == '\r' && end[1] ? "CR LF" : end[0] == '\n' ? "LF" : "CR");
        const std::string e = end;
        EXPECT_EQ(Lines(Load("hq" + e + e + "lc1" + e + "last")), want);
        EXPECT_EQ(Lines(Load("\xEF\xBB\xBFhq" + e + e + "lc1" + e + "last" + e)), want);
    }
}

TEST_F(Platform, SaveLinesWritesUtf8WithMarkAndCrLfAfterEveryLine) {
    const std::u16string path = dir(u"out.txt");
    const std::u16string lines[] = {u"hd", u"", u"ch 0 0 \"線\U0001F600\xD800"};
    ASSERT_TRUE(text::SaveLines(path, lines, 3, true));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFhd\r\n\r\nch 0 0 \"\xE7\xB7\x9A\xF0\x9F\x98\x80\xEF\xBF\xBD\r\n");
    ASSERT_TRUE(text::SaveLines(path, lines, 1, true));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFhd\r\n");
    ASSERT_TRUE(text::SaveLines(path, nullptr, 0, true));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF");
    ASSERT_TRUE(text::SaveLines(path, nullptr, 0, false));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(Platform, SaveLinesWritesTheAnsiCodePageWithoutMark) {
    RequireCp932();
    const std::u16string path = dir(u"out.txt");
    const std::u16string lines[] = {u"hq", u"ch 0 0 \"線ソリッド\\~", u"ｱ①纊"};
    ASSERT_TRUE(text::SaveLines(path, lines, 3, false));
    EXPECT_EQ(ReadBytes(path),
              "hq\r\nch 0 0 \"\x90\xfc\x83\x5c\x83\x8a\x83\x62\x83\x68\\~\r\n\xB1\x87\x40\xFA\x5C\r\n");
}

TEST_F(Platform, CharactersCp932CannotHoldBecomeOneQuestionMarkEach) {
    RequireCp932();
    struct Case {
        const char* what;
        std::u16string text;
        std::string bytes;
    };
    // À, ¥ and the wave dash have best-fit look-alikes in code page 932 ("A", "\", "～"); no best
    // fit is used.
    const Case cases[] = {
        {"surrogate pair", u"a\U0001F600b", "a?b"},
        {"two surrogate pairs", u"\U0001F600\U00020BB7", "??"},
        {"lone high surrogate",
         u"\xD800"
         u"a",
         "?a"},
        {"lone low surrogate", u"a\xDC00", "a?"},
        {"high surrogate at the end", u"線\xD83D", "\x90\xfc?"},
        {"best-fit Latin letter", u"À", "?"},
        {"best-fit yen sign", u"x¥", "x?"},
        {"best-fit wave dash", u"〜", "?"},
        {"mixed", u"線À線", "\x90\xfc?\x90\xfc"},
        {"question mark itself", u"?線?", "?\x90\xfc?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text::EncodeAnsi(c.text), c.bytes);
        const std::u16string path = dir(u"q.txt");
        ASSERT_TRUE(text::SaveLines(path, &c.text, 1, false));
        EXPECT_EQ(ReadBytes(path), c.bytes + "\r\n");
    }
}

TEST_F(Platform, Cp932RoundTripsJapaneseText) {
    RequireCp932();
    const std::u16string text = u"m264－線ソリッドを線に変更 ｶﾀｶﾅ ①Ⅸ㈱ 纊褜 ＼～ \\~";
    const std::string bytes = text::EncodeAnsi(text);
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_EQ(text::DecodeAnsi(bytes), text);
    EXPECT_EQ(text::DecodeAnsi("\x90\xfc\x83\x5c\x83\x8a\x83\x62\x83\x68"), u"線ソリッド");
    EXPECT_FALSE(platform::AnsiIsUtf8());
}

TEST_F(Platform, SavedLinesLoadBackUnchanged) {
    RequireCp932();
    // Enough lines of three-byte characters to outgrow the first buffer many times over.
    std::vector<std::u16string> lines;
    for (int i = 0; i < 5000; ++i)
        lines.push_back(i % 7 ? u"線ソリッドを線に変更" + std::u16string(i % 50, u'日') : u"");
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
        const std::u16string path = dir(u"round.txt");
        ASSERT_TRUE(text::SaveLines(path, lines.data(), lines.size(), utf8));
        std::u16string text;
        Encoding enc;
        ASSERT_TRUE(text::LoadText(path, text, enc));
        EXPECT_EQ(enc, utf8 ? Encoding::Utf8 : Encoding::Ansi);
        EXPECT_EQ(Lines(text), lines);
    }
}

TEST_F(Platform, SaveLinesReplacesTheOldFileWholeAndLeavesNothingElse) {
    const std::u16string path = dir(u"JWC_TEMP.TXT");
    ASSERT_TRUE(WriteBytes(path, std::string(10000, 'x')));
    // A temporary file left by a killed run is overwritten and does not stay.
    ASSERT_TRUE(WriteBytes(path + u".m264tmp", "stale"));
    const std::u16string line = u"hq";
    ASSERT_TRUE(text::SaveLines(path, &line, 1, false));
    EXPECT_EQ(ReadBytes(path), "hq\r\n");
    EXPECT_EQ(dir.Names(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
}

TEST_F(Platform, AFailedSaveLeavesTheOldFileByteForByte) {
    const std::u16string path = dir(u"JWC_TEMP.TXT");
    const std::string old = "\xEF\xBB\xBFhd\r\nsl 0 0 1 1\r\n";
    std::vector<std::u16string> lines(100, u"lc2 線");
    const long long size = 3 + 100 * 9;  // the mark, then 100 times "lc2 ", three bytes, CR LF
    // Fail at the very start, inside the mark, inside a character, at a line start, one byte short.
    for (long long after : {0LL, 1LL, 8LL, 453LL, size - 1}) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(WriteBytes(path, old));
        platform::SetWriteFailureAfter(after);
        EXPECT_FALSE(text::SaveLines(path, lines.data(), lines.size(), true));
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(dir.Names(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
    }
    // Exactly as many bytes as the file needs: nothing fails.
    platform::SetWriteFailureAfter(size);
    EXPECT_TRUE(text::SaveLines(path, lines.data(), lines.size(), true));
    EXPECT_EQ(ReadBytes(path)->size(), static_cast<size_t>(size));
}

TEST_F(Platform, ALargeSaveIsWrittenWholeOrNotAtAll) {
    // Some megabytes: more than the saver encodes before it writes a piece out.
    const std::u16string path = dir(u"JWC_TEMP.TXT");
    std::vector<std::u16string> lines;
    std::string want = "\xEF\xBB\xBF";
    for (int i = 0; i < 300000; ++i) {
        const std::string n = std::to_string(i);
        lines.push_back(u"sl " + std::u16string(n.begin(), n.end()) + u" 0 1234.5678 -9876.54321 線");
        want += "sl " + n + " 0 1234.5678 -9876.54321 \xE7\xB7\x9A\r\n";
    }
    ASSERT_TRUE(WriteBytes(path, "old"));
    for (long long after :
         {static_cast<long long>(want.size()) / 2, static_cast<long long>(want.size()) - 1}) {
        SCOPED_TRACE(after);
        platform::SetWriteFailureAfter(after);
        EXPECT_FALSE(text::SaveLines(path, lines.data(), lines.size(), true));
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(dir.Names(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
    }
    platform::SetWriteFailureAfter(-1);
    ASSERT_TRUE(text::SaveLines(path, lines.data(), lines.size(), true));
    EXPECT_TRUE(ReadBytes(path) == want);
}

// A file handed its lines over time, some as bytes, is the file SaveLines writes; the old file
// stays until Commit, and one abandoned or destroyed first leaves it and nothing else.
TEST_F(Platform, LineFileInPartsReplacesTheOldFileOnlyOnCommit) {
    const std::u16string path = dir(u"JWC_TEMP.TXT");
    const std::u16string whole = dir(u"whole.txt");
    // Some megabytes, so that the file is flushed while it is written.
    std::vector<std::u16string> lines;
    for (int i = 0; i < 300000; ++i) {
        const std::string n = std::to_string(i);
        lines.push_back((i % 2 ? u"sl " : u"lyn 線 ") + std::u16string(n.begin(), n.end()));
    }
    for (bool utf8 : {true, false}) {
        ASSERT_TRUE(text::SaveLines(whole, lines.data(), lines.size(), utf8));
        for (const char* ending : {"commit", "abandon", "destroy"}) {
            SCOPED_TRACE(std::string(ending) + (utf8 ? ", UTF-8" : ", ANSI"));
            ASSERT_TRUE(WriteBytes(path, "old"));
            {
                text::LineFile file;
                ASSERT_TRUE(file.Open(path, utf8));
                for (const std::u16string& line : lines) {
                    const bool ascii = line[0] == u's';
                    const std::string bytes(line.begin(), line.end());
                    ASSERT_TRUE(ascii ? file.Put(std::string_view(bytes))
                                      : file.Put(std::u16string_view(line)));
                }
                EXPECT_EQ(ReadBytes(path), "old");
                if (ending == std::string("commit")) {
                    EXPECT_TRUE(file.Commit());
                }
                if (ending == std::string("abandon")) file.Abandon();
                // Once only, and never after Abandon.
                if (ending != std::string("destroy")) {
                    EXPECT_FALSE(file.Commit());
                }
            }
            if (ending == std::string("commit"))
                EXPECT_TRUE(ReadBytes(path) == ReadBytes(whole));
            else
                EXPECT_EQ(ReadBytes(path), "old");
            EXPECT_EQ(dir.Names().size(), 2u);
        }
    }
}

TEST_F(Platform, AFailedSaveWithoutAnOldFileLeavesNoFile) {
    const std::u16string path = dir(u"new.txt");
    const std::u16string line = u"hq";
    platform::SetWriteFailureAfter(2);
    EXPECT_FALSE(text::SaveLines(path, &line, 1, false));
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(Platform, SaveLinesFailsCleanlyForAMissingFolderOrAFolderAsTarget) {
    const std::u16string line = u"hq";
    EXPECT_FALSE(text::SaveLines(dir(u"no such folder/JWC_TEMP.TXT"), &line, 1, false));
    EXPECT_FALSE(text::SaveLines(u"", &line, 1, false));
    EXPECT_TRUE(dir.Names().empty());

    std::error_code ec;
    ASSERT_TRUE(fs::create_directory(fs::path(dir(u"JWC_TEMP.TXT")), ec));
    EXPECT_FALSE(text::SaveLines(dir(u"JWC_TEMP.TXT"), &line, 1, false));
    EXPECT_TRUE(fs::is_directory(fs::path(dir(u"JWC_TEMP.TXT"))));
    EXPECT_EQ(dir.Names(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
}

TEST_F(Platform, FilesWithJapaneseNamesAreFound) {
    const std::u16string path = dir(u"線ソリッド.dat");
    const std::u16string lines[] = {u"-1200", u"300"};
    ASSERT_TRUE(text::SaveLines(path, lines, 2, true));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF-1200\r\n300\r\n");
    EXPECT_TRUE(platform::FileExists(path));
    std::u16string text;
    Encoding enc;
    ASSERT_TRUE(text::LoadText(path, text, enc));
    EXPECT_EQ(text, u"-1200\r\n300\r\n");
    EXPECT_TRUE(platform::RemoveFile(path));
    EXPECT_FALSE(platform::FileExists(path));
}

TEST_F(Platform, FileExistsCountsFilesOnly) {
    const std::u16string file = dir(u"a.txt");
    ASSERT_TRUE(WriteBytes(file, "x"));
    std::error_code ec;
    fs::create_directory(fs::path(dir(u"sub")), ec);
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_FALSE(platform::FileExists(dir(u"sub")));
    EXPECT_FALSE(platform::FileExists(dir(u"missing.txt")));
    EXPECT_FALSE(platform::FileExists(u""));
#ifndef _WIN32
    // A link counts by its target.
    fs::create_symlink(fs::path(file), fs::path(dir(u"link.txt")), ec);
    fs::create_symlink(fs::path(dir(u"sub")), fs::path(dir(u"dirlink")), ec);
    fs::create_symlink(fs::path(dir(u"gone.txt")), fs::path(dir(u"dangling")), ec);
    EXPECT_TRUE(platform::FileExists(dir(u"link.txt")));
    EXPECT_FALSE(platform::FileExists(dir(u"dirlink")));
    EXPECT_FALSE(platform::FileExists(dir(u"dangling")));
#endif
}

TEST_F(Platform, RemoveFileDeletesFilesAndReportsEveryFailure) {
    const std::u16string file = dir(u"a.txt");
    ASSERT_TRUE(WriteBytes(file, "x"));
    std::error_code ec;
    fs::create_directory(fs::path(dir(u"sub")), ec);
    EXPECT_TRUE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::FileExists(file));
    EXPECT_FALSE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::RemoveFile(dir(u"sub")));
    EXPECT_TRUE(fs::is_directory(fs::path(dir(u"sub"))));
    EXPECT_FALSE(platform::RemoveFile(u""));
    EXPECT_FALSE(platform::RemoveFile(dir(u"no such folder/a.txt")));
#ifdef _WIN32
    EXPECT_FALSE(platform::RemoveFile(dir(u"bad<name>.txt")));
    // A file another handle holds open without sharing deletion is in use.
    ASSERT_TRUE(WriteBytes(file, "x"));
    {
        std::ifstream open(fs::path(file), std::ios::binary);
        ASSERT_TRUE(open.is_open());
        EXPECT_FALSE(platform::RemoveFile(file));
    }
    EXPECT_TRUE(platform::RemoveFile(file));
#endif
}

TEST(Utf8, ConvertsBothWaysAndReplacesWhatCannotBeConverted) {
    EXPECT_EQ(platform::ToUtf8(u"a\x7F\x80\x7FF\x800線\xFFFF\U00010000\U0010FFFF"),
              "a\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xE7\xB7\x9A\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(platform::ToUtf8(u"\xD800"
                               u"a\xDC00\xDBFF"),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(platform::ToUtf8(u"a\0b"s), "a\0b"s);
    EXPECT_EQ(platform::FromUtf8("a\xC2\x80\xE7\xB7\x9A\xF0\x90\x80\x80"), u"a\x80線\U00010000");
    EXPECT_EQ(platform::FromUtf8("\xC2"
                                 "a\xE0\x80\x80\xF8"),
              u"\xFFFD"
              u"a\xFFFD\xFFFD\xFFFD\xFFFD");
    EXPECT_EQ(platform::FromUtf8(""), u"");
}

// The one encoder of code points, which the file writer and the tools' JSON and SVG share: every
// code point in the two ways a text may hold it, back through the decoder.
TEST(Utf8, EveryCodePointEncodesToItsOwnLengthAndDecodesBack) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (platform::IsSurrogate(c)) continue;
        std::string bytes;
        platform::AppendCodePoint(c, bytes);
        const size_t want = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        ASSERT_EQ(bytes.size(), want) << std::hex << static_cast<uint32_t>(c);
        const std::u16string units =
            c < 0x10000 ? std::u16string(1, static_cast<char16_t>(c))
                        : std::u16string{static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                                         static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        ASSERT_EQ(platform::FromUtf8(bytes), units) << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(platform::ToUtf8(units), bytes) << std::hex << static_cast<uint32_t>(c);
        size_t i = 0;
        ASSERT_EQ(platform::NextCodePoint(units, i), c);
        ASSERT_EQ(i, units.size());
    }
}

TEST(Utf8, NextCodePointTakesAPairWholeAndALoneSurrogateAsItself) {
    struct Case {
        std::u16string_view text;
        std::vector<char32_t> points;
    };
    const Case cases[] = {
        {u"\xD83D\xDE00", {0x1F600}},
        {u"\xDBFF\xDFFF", {0x10FFFF}},
        {u"\xD83D", {0xD83D}},
        {u"\xDE00\xD83D", {0xDE00, 0xD83D}},
        {u"\xD83D\xD83D\xDE00", {0xD83D, 0x1F600}},
        {u"\xD83D" u"a", {0xD83D, u'a'}},
        {u"a\xDC00\xD7FF\xE000", {u'a', 0xDC00, 0xD7FF, 0xE000}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        std::vector<char32_t> got;
        for (size_t i = 0; i < cases[k].text.size();) got.push_back(platform::NextCodePoint(cases[k].text, i));
        EXPECT_EQ(got, cases[k].points);
    }
}

#ifndef _WIN32
TEST_F(Platform, AnotherAnsiCodePageCanBeNamed) {
    setenv("M264_ANSI_CODEPAGE", "CP1252", 1);
    EXPECT_EQ(text::EncodeAnsi(u"é€線"), "\xE9\x80?");
    EXPECT_EQ(text::DecodeAnsi("\xE9\x80"), u"é€");
    EXPECT_FALSE(platform::AnsiIsUtf8());

    setenv("M264_ANSI_CODEPAGE", "no-such-code-page", 1);
    EXPECT_TRUE(AnsiIsCp932());

    setenv("M264_ANSI_CODEPAGE", "UTF-8", 1);
    EXPECT_TRUE(platform::AnsiIsUtf8());
    const std::u16string path = dir(u"out.txt");
    const std::u16string line = u"線";
    ASSERT_TRUE(text::SaveLines(path, &line, 1, false));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF\xE7\xB7\x9A\r\n");
    EXPECT_EQ(Load("\xE7\xB7\x9A\xFF"), u"線\xFFFD");
}
#endif

bool Yes() { return true; }
bool No() { return false; }

TEST_F(Platform, EscapeDownAsksTheProbeWhenOneIsSet) {
    platform::SetEscapeProbe(&Yes);
    EXPECT_TRUE(platform::EscapeDown());
    platform::SetEscapeProbe(&No);
    EXPECT_FALSE(platform::EscapeDown());
    // The real key: nobody holds Esc (and the test runs without a terminal or window focus).
    platform::SetEscapeProbe(nullptr);
    EXPECT_FALSE(platform::EscapeDown());
}

TEST(ProgramPath, NamesThisProgramsOwnFile) {
    const std::u16string self = platform::ProgramPath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(platform::FileExists(self));
    EXPECT_NE(self.find(u"unit_tests"), std::u16string::npos);
}

}  // namespace
