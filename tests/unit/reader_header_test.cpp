// Header and attribute records of the selection file.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "JwwGaibu.h"
#include "TJGdataAccess.h"
#include "TestStore.h"

namespace {

using A = TJGdataAccess;

// Feeds header and attribute lines to a TJGdata store and checks the settings they leave, both in
// the store's own members and in the working state reached through TJGdataAccess, here A. State
// builds up over the lines of one Feed and over repeated calls on the same store, so their order
// counts. For attributes there are two levels: the Cur members keep what the first record of a
// kind set, while the w_ values follow the later ones. Several tests also pin down what a short
// record, a bad digit or a surplus value does.
TEST(ReaderHeader, DrawingFileName) {
    const struct {
        std::u16string_view line;
        std::u16string_view name;
    } cases[] = {
        {u"file=C:\\図面\\my plan.jww", u"C:\\図面\\my plan.jww"},
        {u"file=", u""},
        {u"xyfile=abc", u"e=abc"},  // the first five characters go, wherever "file=" stands
        {u"  file=a\tb \"c", u"a\tb \"c"},
    };
    for (const auto& c : cases) {
        TJGdata d;
        Feed(d, {c.line});
        EXPECT_EQ(d.ZumenFile, c.name);
    }
}

TEST(ReaderHeader, ScalarSettings) {
    TJGdata d;
    Feed(d, {u"hk 12.5", u"hzs 420 297", u"hn -1.5 2 30 4e1", u"bz"});
    EXPECT_EQ(d.Jikukaku, 12.5);
    EXPECT_EQ(d.ZumenXsize, 420.0);
    EXPECT_EQ(d.ZumenYsize, 297.0);
    EXPECT_EQ(d.AreaX1, -1.5);
    EXPECT_EQ(d.AreaY1, 2.0);
    EXPECT_EQ(d.AreaX2, 30.0);
    EXPECT_EQ(d.AreaY2, 40.0);
    EXPECT_TRUE(d.Zusun);

    // Here "hn" has two of its four values. None of them may be stored, so AreaX1 stays -1.5
    // instead of becoming 1.
    Feed(d, {u"hk", u"hzs 1", u"hn 1 2"});  // too short: unchanged
    EXPECT_EQ(d.Jikukaku, 12.5);
    EXPECT_EQ(d.ZumenXsize, 420.0);
    EXPECT_EQ(d.AreaX1, -1.5);

    Feed(d, {u"hk abc"});  // no number: 0
    EXPECT_EQ(d.Jikukaku, 0.0);
}

TEST(ReaderHeader, LayerGroupScales) {
    TJGdata d;
    // Fifteen values are one too few, so the whole record is dropped and the scales keep their
    // initial 1.0.
    Feed(d, {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"});
    for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
    // Field k + 1 goes to group k, which puts 0.5 in group 15; the seventeenth value, 99, has no
    // group and is ignored.
    Feed(d, {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0.5 99"});
    for (int k = 0; k < 15; ++k) EXPECT_EQ(d.LGrpScale[k], k + 1.0);
    EXPECT_EQ(d.LGrpScale[15], 0.5);
}

TEST(ReaderHeader, TextKindDefaults) {
    TJGdata d;
    Feed(d, {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 11 12 13 14 15 16 17 18 19 20",
             u"hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0", u"hcc 1 2 3 4 5 6 7 8 9 x"});
    // The table counts from 1, so field k of each record belongs to kind k. The "x" in the tenth
    // place of "hcc" is no number and reads as 0.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(d.Mojisyu[k].mw, k);
        EXPECT_EQ(d.Mojisyu[k].mh, k + 10);
        EXPECT_DOUBLE_EQ(d.Mojisyu[k].md, k / 10.0);
        EXPECT_EQ(d.Mojisyu[k].mc, k == 10 ? 0 : k);
    }
    Feed(d, {u"hcw 9 9 9 9 9 9 9 9 9"});  // nine values: ignored
    EXPECT_EQ(d.Mojisyu[1].mw, 1.0);
}

TEST(ReaderHeader, ColourTable) {
    TJGdata d;
    // Seven values are below the minimum of eight, so not even the first is stored.
    Feed(d, {u"hrgb 1 2 3 4 5 6 7"});
    EXPECT_EQ(d.RGB[0], 0);
    Feed(d, {u"hrgb 1 2 3 4 5 6 7 $FF"});
    for (int k = 0; k < 7; ++k) EXPECT_EQ(d.RGB[k], k + 1);
    EXPECT_EQ(d.RGB[7], 255);
    EXPECT_EQ(d.RGB[8], 0);

    // More values than the table holds: the first 356 are taken, the rest ignored.
    std::u16string line = u"hrgb";
    // With the name, 399 values make 400 fields, the most that a split keeps, so the surplus
    // really reaches the record's own limit.
    for (int k = 1; k <= 399; ++k) {
        line += u' ';
        for (char c : std::to_string(k)) line += static_cast<char16_t>(c);
    }
    Feed(d, {line});
    for (int k = 1; k <= 356; ++k) EXPECT_EQ(d.RGB[k - 1], k);
}

TEST(ReaderAttributes, LayerGroupAndLayerDigits) {
    const struct {
        std::u16string_view f0;
        int32_t value;
    } cases[] = {
        {u"lg", 0},   {u"lg0", 0}, {u"lg9", 9}, {u"lgA", 10}, {u"lga", 10},     {u"lgF", 15},
        {u"lgf", 15}, {u"lgG", 0}, {u"lg-", 0}, {u"lg1A", 1}, {u"lg\uFF11", 0},
    };
    // One hexadecimal digit after the name is read, in either case: "lg1A" gives 1, not 26, and a
    // missing or other character gives 0. Changing the g to y runs the same table for layers.
    for (const auto& c : cases) {
        TJGdata d;
        Feed(d, {c.f0});
        EXPECT_EQ(A::w_LGrp(d), c.value);
        EXPECT_EQ(d.CurLGrp, c.value);
        std::u16string ly(c.f0);
        ly[1] = u'y';
        Feed(d, {ly});
        EXPECT_EQ(A::w_Lay(d), c.value);
        EXPECT_EQ(d.CurLay, c.value);
    }
}

TEST(ReaderAttributes, LayerStatesAndNames) {
    TJGdata d;
    // A name is put together from the rest of field 0 and the later fields, with one blank before
    // each. "lynA  B " splits into lynA, B and an empty field, hence "A B "; "lgn" leaves nothing
    // of field 0, hence the blank in front of the group's name.
    Feed(d, {u"lg2 3", u"ly5 7", u"lgn 設計 図", u"lynA  B ", u"lg2", u"ly5"});
    EXPECT_EQ(d.LGrpStat[2], 3);  // a record without a state keeps it
    // Layers of all groups share one array at group * 16 + layer, here 2 * 16 + 5 = 37.
    EXPECT_EQ(d.LayStat[2 * 16 + 5], 7);
    EXPECT_EQ(d.LGrpName[2], u" 設計 図");
    EXPECT_EQ(d.LayName[2 * 16 + 5],
              u"A B ");  // runs of blanks become one; the empty last field keeps its blank

    // The mark makes the name part of field 0, so its two blanks survive. Group and layer F give
    // index 15 * 16 + 15 = 255, the last one.
    Feed(d, {u"lgF -1", u"lyF 9", u"lgn\"x  y", u"lyn"});
    EXPECT_EQ(d.LGrpStat[15], -1);
    EXPECT_EQ(d.LayStat[255], 9);
    EXPECT_EQ(d.LGrpName[15], u"x  y");
    EXPECT_EQ(d.LayName[255], u"");

    // The first record of a kind sets the current attribute, later ones only the working state.
    EXPECT_EQ(d.CurLGrp, 2);
    EXPECT_EQ(d.CurLay, 5);
    EXPECT_EQ(A::w_LGrp(d), 15);
}

TEST(ReaderAttributes, NamesOutsideTheTablesAreDropped) {
    // The reader never chooses such a group or layer, but the working state may hold one.
    TJGdata d;
    // Set directly, because a record's single digit cannot go above 15. With layer 3 the index
    // would be 16 * 16 + 3 = 259, past the 256 layers.
    A::w_LGrp(d) = 16;
    A::w_Lay(d) = 3;
    Feed(d, {u"lgn far", u"lyn far", u"ly3 4"});
    A::w_LGrp(d) = -1;
    Feed(d, {u"lgn far", u"lyn far", u"ly3 4"});
    A::w_LGrp(d) = 1;
    // Group 1 with layer 16 gives index 32, which lies inside the array but belongs to layer 0 of
    // group 2. The layer therefore has to be checked by itself, not just the index. No "ly" record
    // follows, as it would choose a valid layer again.
    A::w_Lay(d) = 16;
    Feed(d, {u"lyn far"});
    for (const auto& n : d.LGrpName) EXPECT_EQ(n, u"");
    for (const auto& n : d.LayName) EXPECT_EQ(n, u"");
    for (int32_t s : d.LayStat) EXPECT_EQ(s, 0);
}

TEST(ReaderAttributes, LineColourAndSolidColour) {
    TJGdata d;
    Feed(d, {u"lc10 65280"});
    EXPECT_EQ(A::w_Col(d), 10);
    EXPECT_EQ(A::w_SlCol(d), 65280);
    EXPECT_EQ(d.CurCol, 10);
    // Without a value "lc10" keeps the solid colour, and the 99 behind "lc3" does not replace it
    // either.
    Feed(d, {u"lc10", u"lc3 99"});
    EXPECT_EQ(A::w_SlCol(d), 65280);
    EXPECT_EQ(A::w_Col(d), 3);
    EXPECT_EQ(d.CurCol, 10);
    Feed(d, {u"lc-5", u"lc1x"});
    EXPECT_EQ(A::w_Col(d), 0);  // not a number
}

TEST(ReaderAttributes, LineTypeAndWidth) {
    TJGdata d;
    EXPECT_FALSE(d.WidF);
    Feed(d, {u"lt5", u"lt2", u"lw3", u"lw40000"});
    EXPECT_EQ(d.CurLtp, 5);
    EXPECT_EQ(A::w_Ltp(d), 2);
    EXPECT_EQ(d.CurWid, 3);
    EXPECT_EQ(A::w_Wid(d), 40000);  // taken as read; the writer limits it
    EXPECT_TRUE(d.WidF);
}

TEST(ReaderAttributes, Font) {
    TJGdata d;
    // Splitting drops the mark, so both spellings arrive as cn$ and a name. Only the marked form
    // can hold a blank, as the next Feed shows.
    Feed(d, {u"cn\"$ＭＳ 明朝", u"cn$Arial"});
    EXPECT_EQ(d.CurFont, u"ＭＳ 明朝");
    EXPECT_EQ(A::w_Font(d), u"Arial");
    Feed(d, {u"cn$Other more"});  // only field 0 is read
    EXPECT_EQ(A::w_Font(d), u"Other");
}

TEST(ReaderAttributes, TextKindAndFreeSize) {
    TJGdata d;
    Feed(d, {u"cn0 1.5 2.5 0.5 7"});
    EXPECT_EQ(d.CurMjs, 0);
    EXPECT_EQ(d.CurMjsW, 1.5);
    EXPECT_EQ(d.CurMjsH, 2.5);
    EXPECT_EQ(d.CurMjsD, 0.5);
    EXPECT_EQ(d.CurMjsC, 7);
    EXPECT_EQ(A::w_MjsW(d), 1.5);
    EXPECT_EQ(A::w_MjsC(d), 7);

    Feed(d, {u"cn4", u"cn0"});  // a kind-0 record without a size keeps the free size
    EXPECT_EQ(A::w_Mjs(d), 0);
    EXPECT_EQ(A::w_MjsH(d), 2.5);
    Feed(d, {u"cn0 9 9 9"});  // three values are too few
    EXPECT_EQ(A::w_MjsW(d), 1.5);
    Feed(d, {u"cn0 4 5 6 8"});
    EXPECT_EQ(A::w_MjsD(d), 6.0);
    EXPECT_EQ(d.CurMjsW, 1.5);  // the current size came from the first record only

    TJGdata e;
    // The first "cn" record has no size, and the one with a size comes second, so it reaches the
    // working state alone; taken into the current size, it would give a width of 1.0.
    Feed(e, {u"cn3", u"cn0 1 2 3 4"});
    EXPECT_EQ(e.CurMjs, 3);
    EXPECT_EQ(e.CurMjsW, 2.0);
    EXPECT_EQ(A::w_MjsW(e), 1.0);
}

TEST(ReaderAttributes, TextBasePoint) {
    const struct {
        std::u16string_view f0;
        int32_t value;
    } cases[] = {{u"cc0", 0}, {u"cc5", 5}, {u"cc8", 8}, {u"cc9", 0}, {u"cc12", 1}, {u"cc", 0}, {u"cc-1", 0}};
    for (const auto& c : cases) {
        TJGdata d;
        // Starts from 4 so that an expected 0 proves that the record wrote it.
        A::w_Mbs(d) = 4;
        Feed(d, {c.f0});
        EXPECT_EQ(A::w_Mbs(d), c.value);
    }
}

TEST(ReaderAttributes, AttributeBitsAndPointColour) {
    TJGdata d;
    Feed(d, {u"z3", u"z3", u"z5", u"pn6"});
    // Record zN sets bit N - 1 and leaves the others: z3 gives 4, a second z3 changes nothing, and
    // z5 adds 16. With z1, z2 and z4 the sum is 31.
    EXPECT_EQ(A::w_Attr(d), 4 | 16);
    EXPECT_EQ(A::w_PtCol(d), 6);
    Feed(d, {u"z1", u"z2", u"z4"});
    EXPECT_EQ(A::w_Attr(d), 31);
}

TEST(ReaderAttributes, WhichRecordsEndACurveRun) {
    const struct {
        std::u16string_view line;
        bool ends;
    } cases[] = {
        {u"lg1", true},      {u"ly1", true},   {u"lc1", true},   {u"lt1", true},     {u"lw1", true},
        {u"cn$F", true},     {u"cn1", true},   {u"cc1", true},   {u"pn1", true},     {u"lgn a", false},
        {u"lyn a", false},   {u"z1", false},   {u"hk 1", false}, {u"file=x", false}, {u"bz", false},
        {u"hp1 1 2", false}, {u"hhp1", false},
    };
    for (const auto& c : cases) {
        TJGdata d;
        // "pl" starts the run, and the flag after the second line tells whether that line ended
        // it. Choosing a layer, pen, font, text kind, base point or point colour does; names,
        // attribute bits and header records do not.
        Feed(d, {u"pl", c.line});
        EXPECT_EQ(A::w_CrvFl(d), !c.ends) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(ReaderAttributes, HeaderRecordsLeaveTheWorkingState) {
    TJGdata d;
    Feed(d, {u"file=a", u"hk 1", u"hzs 1 2", u"hn 1 2 3 4", u"bz", u"hrgb 1 2 3 4 5 6 7 8",
             u"hcc 5 5 5 5 5 5 5 5 5 5"});
    EXPECT_TRUE(A::w_FlgLGrp(d));
    EXPECT_TRUE(A::w_FlgCol(d));
    // The fives of "hcc" are colours of text kinds and must not reach the line colour, which stays
    // 1.
    EXPECT_EQ(A::w_Col(d), 1);
    EXPECT_EQ(A::w_LGrp(d), 0);
    EXPECT_EQ(A::w_Font(d), u"<ＭＳ ゴシック>");
}

}  // namespace
