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

// A walk that runs out of memory part-way hands each line it walked before once, in file order: a
// batch already handed over must not come again.
TEST(ReaderLoad, AWalkOutOfMemoryHandsEachLineOnce) {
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
        text::LineWalk walk;
        ASSERT_TRUE(walk.Open(path));
        text::TextPieces::Line line;
        size_t handed = 0;
        EXPECT_THROW(
            while (walk.NextLine(line)) {
                ASSERT_TRUE(line.ascii);
                ASSERT_EQ(line.bytes, "pt " + std::to_string(handed) + " 0");
                ++handed;
            },
            std::bad_alloc);
        EXPECT_LT(handed, 6000u);
    }
    platform::RemoveFile(path);
}

// A load that fails leaves the store exactly as it was before the call, however far it got: a fresh
// store stays empty, and one that held a drawing (with entries past its counts, as a caller may
// leave them) holds that drawing alone, its working state included, so that the next load reads as
// if the failed one had never been. The report tells why and after how many lines.
TEST(ReaderLoad, AFailedLoadPutsTheStoreBackAsItWas) {
    if (HelpersSwitchedOff()) GTEST_SKIP() << "helper threads are switched off";
    const std::u16string path = u"reader_load_put_back_test.txt";
    const std::u16string kinds = DataPath(u"utf8_bom.txt");
    std::vector<std::u16string> lines = {u"hk 45",        u"hs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2",
                                         u"lg5",          u"ly7",
                                         u"lc3",          u"lt2",
                                         u"lw4",          u"cn2",
                                         u"cc1",          u"font<x>",
                                         u"pn4",          u"bz",
                                         u"hp5 1 2",      u"lnm 名前",
                                         u"lgn グループ", u"hrgb 1 2 3"};
    for (int i = 0; i < 3000; ++i) {
        const std::u16string n = IntText(i);
        lines.push_back(n + u" 0 " + n + u" 1");
        lines.push_back(u"sl " + n + u" 0 " + n + u" 5");
        lines.push_back(u"ch 0 " + n + u" 1 0 \"文字 " + n);
        if (i % 100 == 0)
            lines.insert(lines.end(), {u"pl", u"1 1 2 2", u"#", u"msg", u"0 0 5 0", u"cs 0 0 1 0 \"5"});
    }
    ASSERT_TRUE(text::SaveLines(path, lines.data(), lines.size(), true));
    const auto before = [&kinds](TJGdata& d, bool held) {
        if (!held) return;
        ASSERT_TRUE(d.OpenTempFile(kinds));
        d.EntSld2N = 0;  // a trimmed count: the entry past it stays
        d.EntLine.resize(3);
    };
    // The walk's seam fails a request of its helper thread.
    const HelpersFor helpers(platform::HelperThreads::On);
    int failed[2] = {};
    for (const bool held : {false, true}) {
        for (const bool smallSizes : {false, true}) {
            for (const size_t failing : {size_t{1}, size_t{2}, size_t{7}, size_t{40}}) {
                SCOPED_TRACE(testing::Message() << (held ? "held, " : "fresh, ")
                                                << (smallSizes ? "small, " : "") << "request " << failing);
                const SmallSizesFor sizes(smallSizes);
                TJGdata d, same;
                before(d, held);
                before(same, held);
                TJwwLoadReport report;
                {
                    const WalkFailureFor failure(failing);
                    if (d.OpenTempFile(path, &report)) continue;  // fewer requests than that
                }
                ++failed[held];
                EXPECT_EQ(report.result, TJwwLoadResult::OutOfMemory);
                EXPECT_LT(report.lines, static_cast<int64_t>(lines.size()));
                EXPECT_FALSE(d.MojiCode);  // as after any load that did not happen
                same.MojiCode = false;
                EXPECT_EQ(StoreDifference(same, d), "");
                ASSERT_TRUE(d.OpenTempFile(kinds));
                ASSERT_TRUE(same.OpenTempFile(kinds));
                EXPECT_EQ(StoreDifference(same, d), "");
            }
        }
    }
    platform::RemoveFile(path);
    EXPECT_GT(failed[0], 0);
    EXPECT_GT(failed[1], 0);
}

// Why a load did not happen: no file, or one that cannot be read.
TEST(ReaderLoad, TheReportTellsWhyALoadFailed) {
    const struct {
        std::u16string path;
        TJwwLoadResult result;
    } cases[] = {
        {DataPath(u"crlf.txt"), TJwwLoadResult::Loaded},
        {DataPath(u"no_such_file.txt"), TJwwLoadResult::NoFile},
        {DataPath(u""), TJwwLoadResult::NoFile},
#ifndef _WIN32
        {u"/proc/self/mem", TJwwLoadResult::CannotRead},  // a file whose first read fails
#endif
    };
    for (const auto& c : cases) {
        TJGdata d;
        TJwwLoadReport report;
        report.lines = 99;
        EXPECT_EQ(d.OpenTempFile(c.path, &report), c.result == TJwwLoadResult::Loaded);
        EXPECT_EQ(report.result, c.result);
        EXPECT_EQ(report.lines > 0, c.result == TJwwLoadResult::Loaded);
    }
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
        for (const auto helpers : {platform::HelperThreads::On, platform::HelperThreads::Off,
                                   platform::HelperThreads::FailToStart}) {
            SCOPED_TRACE(testing::Message()
                         << (smallSizes ? "small sizes, " : "") << static_cast<int>(helpers));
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
