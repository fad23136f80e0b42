// Loading selection files: encodings by byte-order mark, line ends, and files that are not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "SameStore.h"
#include "Seams.h"
#include "TextFile.h"

namespace {

std::u16string DataPath(std::u16string_view name) {
    return platform::FromUtf8(M264_TEST_DATA_DIR "/reader/") + std::u16string(name);
}

// The four records every encoding fixture holds; the text differs by how its bytes decode.
void ExpectFixtureStore(const TJGdata& d, std::u16string_view text) {
    EXPECT_EQ(d.Jikukaku, 90.0);
    ASSERT_EQ(d.EntSld2N, 1);
    EXPECT_EQ(d.EntSld2[0].Color, 255);
    EXPECT_EQ(d.EntSld2[0].x2, 10.0);
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_EQ(d.EntText[0].st, text);
    EXPECT_EQ(d.EntText[0].x1, 1.0);
    EXPECT_EQ(d.EntN, 2);
}

TEST(ReaderLoad, EncodingByByteOrderMark) {
    const struct {
        std::u16string_view file;
        bool mojiCode;
    } cases[] = {
        {u"utf8_bom.txt", true},
        {u"utf16le_bom.txt", false},
        {u"utf16be_bom.txt", false},
        {u"選択.txt", true},
    };
    for (const auto& c : cases) {
        TJGdata d;
        d.MojiCode = !c.mojiCode;
        EXPECT_TRUE(d.OpenTempFile(DataPath(c.file)));
        EXPECT_EQ(d.MojiCode, c.mojiCode);
        ExpectFixtureStore(d, u"図面 テキスト");
    }
}

TEST(ReaderLoad, WithoutAMarkTheAnsiCodePage) {
    // CP932 bytes, and the same text as UTF-8 bytes without the mark: both go through the ANSI code
    // page, whatever it is on this system.
    const struct {
        std::u16string_view file;
        std::string_view textBytes;
    } cases[] = {
        {u"cp932.txt", "\x90\x7d\x96\xca \x83\x65\x83\x4c\x83\x58\x83\x67"},
        {u"utf8_no_bom.txt", "\xe5\x9b\xb3\xe9\x9d\xa2 \xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88"},
    };
    for (const auto& c : cases) {
        TJGdata d;
        d.MojiCode = true;
        EXPECT_TRUE(d.OpenTempFile(DataPath(c.file)));
        EXPECT_FALSE(d.MojiCode);
        ExpectFixtureStore(d, text::DecodeAnsi(c.textBytes));
    }
#ifndef _WIN32
    if (std::getenv("M264_ANSI_CODEPAGE") == nullptr) {
        TJGdata d;
        d.OpenTempFile(DataPath(u"cp932.txt"));
        ASSERT_EQ(d.EntTextN, 1);
        EXPECT_EQ(d.EntText[0].st, u"図面 テキスト");
    }
#endif
}

TEST(ReaderLoad, LineEnds) {
    for (std::u16string_view file :
         {u"crlf.txt", u"cr_only.txt", u"lf_only.txt", u"no_final_eol.txt", u"mixed_eol.txt"}) {
        TJGdata d;
        EXPECT_TRUE(d.OpenTempFile(DataPath(file)));
        EXPECT_FALSE(d.MojiCode);
        ExpectFixtureStore(d, u"plain text");
    }
}

TEST(ReaderLoad, NulEndsTheText) {
    TJGdata d;
    EXPECT_TRUE(d.OpenTempFile(DataPath(u"nul_ends_text.txt")));
    ASSERT_EQ(d.EntCircN, 1);
    EXPECT_EQ(d.EntCirc[0].cx, 1.0);
}

TEST(ReaderLoad, BadBytesDoNotStopLoading) {
    TJGdata d;
    EXPECT_TRUE(d.OpenTempFile(DataPath(u"utf8_bad_bytes.txt")));
    ASSERT_EQ(d.EntTextN, 1);
    EXPECT_EQ(d.EntText[0].st, u"a\uFFFDb\uFFFD");
    EXPECT_EQ(d.EntCircN, 1);

    TJGdata e;
    EXPECT_TRUE(e.OpenTempFile(DataPath(u"utf16le_odd.txt")));
    ASSERT_EQ(e.EntCircN, 2);
    EXPECT_EQ(e.EntCirc[0].cr, 3.0);
    EXPECT_EQ(e.EntCirc[1].cy, 5.0);
    EXPECT_EQ(e.EntCirc[1].cr, 0.0);  // the odd last byte became U+FFFD behind the 6
}

TEST(ReaderLoad, NothingToLoad) {
    const struct {
        std::u16string path;
        bool loaded;
    } cases[] = {
        {DataPath(u"empty.txt"), true},
        {DataPath(u"no_such_file.txt"), false},
        {DataPath(u""), false},  // the folder itself
        {u"", false},
    };
    for (const auto& c : cases) {
        TJGdata d;
        d.MojiCode = true;
        EXPECT_EQ(d.OpenTempFile(c.path), c.loaded);
        EXPECT_FALSE(d.MojiCode);
        EXPECT_EQ(d.EntN, 0);
        EXPECT_EQ(d.Jikukaku, 0.0);
    }
}

TEST(ReaderLoad, ASecondFileAppendsToTheStore) {
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(DataPath(u"utf8_bom.txt")));
    ASSERT_TRUE(d.OpenTempFile(DataPath(u"crlf.txt")));
    EXPECT_FALSE(d.MojiCode);
    EXPECT_EQ(d.EntN, 4);
    EXPECT_EQ(d.EntSld2N, 2);
    EXPECT_EQ(d.EntNo[3].no, 1);
    EXPECT_EQ(d.CurCol, 10);

    EXPECT_FALSE(d.OpenTempFile(DataPath(u"no_such_file.txt")));
    EXPECT_EQ(d.EntN, 4);  // a missing file leaves the store as it was
}

TEST(ReaderLoad, ArrayLengthsFollowTheGrowthRule) {
    // However much room loading sets aside, the lengths are those of growth in blocks of 1000.
    const std::u16string path = u"reader_load_growth_test.txt";
    std::vector<std::u16string> lines(1001, u"1 2 3 4");
    lines.push_back(u"sl 0 0 1 1");
    ASSERT_TRUE(text::SaveLines(path, lines.data(), lines.size(), false));
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(path));
    EXPECT_EQ(d.EntLineN, 1001);
    EXPECT_EQ(d.EntLine.size(), 2000u);
    EXPECT_EQ(d.EntNo.size(), 2000u);
    EXPECT_EQ(d.EntSld2.size(), 1000u);
    EXPECT_EQ(d.EntCirc.size(), 0u);

    ASSERT_TRUE(d.OpenTempFile(path));  // appended: 2002 lines
    EXPECT_EQ(d.EntLineN, 2002);
    EXPECT_EQ(d.EntLine.size(), 3000u);
    EXPECT_EQ(d.EntNo.size(), 3000u);
    EXPECT_EQ(d.EntSld2N, 2);
    platform::RemoveFile(path);
}

// A large file sets room aside by the kinds its lines announce, even for arrays that the file leaves
// empty: circles may be arcs, points marks, and a line solid may have three or four corners, or
// become a line.
TEST(ReaderLoad, ALargeFileSetsRoomAsideByWhatItsLinesAnnounce) {
    const std::u16string path = u"reader_load_room_test.txt";
    std::vector<std::u16string> lines;
    const struct {
        std::u16string_view line;
        int count;
    } kinds[] = {
        {u"1000.5 2000.25 3000.125 4000.0625", 20000},
        {u"sl 1000.5 2000.25 3000.125 4000.0625", 7000},
        {u"ci 1000.5 2000.25 300.125", 5000},
        {u"pt 1000.5 2000.25", 3000},
    };
    for (const auto& k : kinds)
        lines.insert(lines.end(), static_cast<size_t>(k.count), std::u16string(k.line));
    ASSERT_TRUE(text::SaveLines(path, lines.data(), lines.size(), false));
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(path));
    platform::RemoveFile(path);
    ASSERT_EQ(d.EntLineN, 20000);
    ASSERT_EQ(d.EntSld2N, 7000);
    ASSERT_EQ(d.EntCircN, 5000);
    ASSERT_EQ(d.EntPntN, 3000);
    EXPECT_GE(d.EntLine.capacity(), 27000u);  // every line solid can become a line without a move
    EXPECT_GE(d.EntNo.capacity(), 42000u);
    EXPECT_GE(d.EntSld3.capacity(), 7000u);
    EXPECT_GE(d.EntSld4.capacity(), 7000u);
    EXPECT_GE(d.EntArc.capacity(), 5000u);
    EXPECT_GE(d.EntMark.capacity(), 3000u);
    EXPECT_EQ(d.EntText.capacity(), 0u);
    EXPECT_EQ(d.EntSldC.capacity(), 0u);
}

// A load whose line walk runs out of memory part-way fails and keeps each line it read once, in file
// order: a batch already handed to the reader must not be handed over again.
TEST(ReaderLoad, AWalkOutOfMemoryKeepsEachLineReadOnce) {
    if (HelpersSwitchedOff()) GTEST_SKIP() << "helper threads are switched off";
    const std::u16string path = u"reader_load_walk_failure_test.txt";
    std::vector<std::u16string> lines;
    for (int i = 0; i < 6000; ++i) lines.push_back(u"pt " + IntText(i) + u" 0");
    ASSERT_TRUE(text::SaveLines(path, lines.data(), lines.size(), false));
    const struct {
        bool smallSizes;
        size_t failingRequest;  // for a batch to fill; the first comes before any line
    } cases[] = {{false, 2}, {false, 3}, {false, 5}, {true, 2}, {true, 40}, {true, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.smallSizes ? "small sizes, " : "") << c.failingRequest);
        const HelpersFor helpers(platform::HelperThreads::On);
        const SmallSizesFor sizes(c.smallSizes);
        const WalkFailureFor failure(c.failingRequest);
        TJGdata d;
        TJwwLoadReport report;
        EXPECT_FALSE(d.OpenTempFile(path, &report));
        EXPECT_GT(d.EntPntN, 0);
        EXPECT_LT(d.EntPntN, 6000);
        EXPECT_EQ(report.lines, d.EntPntN);
        for (int32_t i = 0; i < d.EntPntN; ++i) ASSERT_EQ(d.EntPnt[static_cast<size_t>(i)].px, i);
    }
    platform::RemoveFile(path);
}

// The walk on a helper, on the caller's thread when the helper is off or could not be started, with
// the sizes of large files or shrunk so that a few hundred lines take every path: the same store.
TEST(ReaderLoad, EveryWayOfWalkingLoadsTheSameStore) {
    const std::u16string path = u"reader_load_ways_test.txt";
    std::vector<std::u16string> lines = {u"lg2", u"ly3", u"cn1"};
    for (int i = 0; i < 3000; ++i) {
        const std::u16string n = IntText(i);
        lines.push_back(i % 3 ? n + u" 2.5 " + n + u" -1e-3" : u"ch 0 " + n + u" 1 0 \"文字 " + n);
        if (i % 500 == 0) lines.push_back(u"ci 1 2 " + n);
    }
    ASSERT_TRUE(text::SaveLines(path, lines.data(), lines.size(), true));
    TJGdata plain;
    ASSERT_TRUE(plain.OpenTempFile(path));
    ASSERT_EQ(plain.EntLineN, 2000);
    for (const bool smallSizes : {false, true}) {
        for (const auto helpers :
             {platform::HelperThreads::On, platform::HelperThreads::Off, platform::HelperThreads::FailToStart}) {
            SCOPED_TRACE(testing::Message() << (smallSizes ? "small sizes, " : "") << static_cast<int>(helpers));
            const HelpersFor mode(helpers);
            const SmallSizesFor sizes(smallSizes);
            TJGdata d;
            ASSERT_TRUE(d.OpenTempFile(path));
            EXPECT_EQ(StoreDifference(plain, d), "");
        }
    }
    platform::RemoveFile(path);
}

}  // namespace
