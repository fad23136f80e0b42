// The store's life cycle, growth rule and colour/line-type numbers.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "Growth.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TJGdataAccess.h"

namespace {

using A = TJGdataAccess;

// Public fields are read straight from the store, and the working values kept for new entities
// through TJGdataAccess. DataInit has to bring back many of these same values, so a changed
// default here also concerns DataInitEmptiesEverythingButTheColourTable.
TEST(Store, NewStoreHoldsTheDefaults) {
    TJGdata d;
    EXPECT_FALSE(d.MojiCode);
    EXPECT_FALSE(d.Zusun);
    EXPECT_FALSE(d.WidF);
    EXPECT_EQ(d.Jikukaku, 0.0);
    EXPECT_TRUE(d.ZumenFile.empty());
    EXPECT_TRUE(d.CurFont.empty());
    for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
    EXPECT_EQ(d.ZumenXsize, 1189.0);
    EXPECT_EQ(d.ZumenYsize, 841.0);
    // Entries 1 to 10 are the ones checked, so the loop starts at 1 and index 0 is passed over.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(d.Mojisyu[k].mw, 3.0);
        EXPECT_EQ(d.Mojisyu[k].mh, 3.0);
        EXPECT_EQ(d.Mojisyu[k].md, 0.0);
        EXPECT_EQ(d.Mojisyu[k].mc, 2);
    }
    for (int32_t v : d.RGB) EXPECT_EQ(v, 0);
    EXPECT_EQ(d.CurLGrp, 0);
    EXPECT_EQ(d.CurLay, 0);
    EXPECT_EQ(d.CurWid, 0);
    EXPECT_EQ(d.CurCol, 1);
    EXPECT_EQ(d.CurLtp, 1);
    EXPECT_EQ(d.CurMjs, 1);
    EXPECT_EQ(d.CurMjsC, 1);
    EXPECT_EQ(d.CurMjsW, 2.0);
    EXPECT_EQ(d.CurMjsH, 2.0);
    EXPECT_EQ(d.CurMjsD, 0.0);
    EXPECT_EQ(d.LGrpStat.size(), 16u);
    EXPECT_EQ(d.LGrpName.size(), 16u);
    EXPECT_EQ(d.LayStat.size(), 256u);
    EXPECT_EQ(d.LayName.size(), 256u);
    ASSERT_EQ(d.IPoints.size(), 100u);
    for (const TJwwIndPoint& p : d.IPoints) {
        EXPECT_FALSE(p.flg);
        EXPECT_EQ(p.sta, 0);
    }
    EXPECT_EQ(d.IPointN, 0);

    // Each of these flags starts true. The DataInit test clears one of them and expects it to be
    // true again.
    EXPECT_TRUE(A::w_FlgLGrp(d) && A::w_FlgLay(d) && A::w_FlgCol(d) && A::w_FlgLtp(d) && A::w_FlgWid(d));
    EXPECT_TRUE(A::w_FlgMjs(d) && A::w_FlgMbs(d) && A::w_FlgFont(d) && A::w_FlgPCol(d) && A::w_FlgSCol(d));
    EXPECT_EQ(A::w_Col(d), 1);
    EXPECT_EQ(A::w_Ltp(d), 1);
    EXPECT_EQ(A::w_Mjs(d), 1);
    EXPECT_EQ(A::w_MjsC(d), 1);
    EXPECT_EQ(A::w_PtCol(d), 1);
    EXPECT_EQ(A::w_MjsW(d), 2.0);
    EXPECT_EQ(A::w_SlCol(d), 0);
    EXPECT_EQ(A::w_Font(d), u"<ＭＳ ゴシック>");
    // Nine UTF-16 units: two brackets, two full-width letters, one space and four katakana. If the
    // literal were saved with ゴ split into a base letter and a voicing mark, the count would be
    // 10.
    EXPECT_EQ(A::w_Font(d).size(), 9u);
    EXPECT_FALSE(A::w_CrvFl(d));
    EXPECT_FALSE(A::w_DimFl(d));

    EXPECT_EQ(d.EntSunLine.att.Col, 1);
    EXPECT_EQ(d.EntSunLine.att.Ltp, 1);
    EXPECT_EQ(d.EntSunLine.x1, 0.0);
    EXPECT_EQ(d.EntSunLine.y1, 0.0);
    EXPECT_EQ(d.EntSunLine.x2, 1.0);
    EXPECT_EQ(d.EntSunLine.y2, 0.0);

    EXPECT_EQ(d.EntN, 0);
    // One sum stands for the counts of all fifteen kinds, so a failure tells that some count is
    // not zero but not which one.
    EXPECT_EQ(d.EntLineN + d.EntCircN + d.EntArcN + d.EntTextN + d.EntPntN + d.EntMarkN + d.EntDimN +
                  d.EntBlkN + d.EntSld2N + d.EntSld3N + d.EntSld4N + d.EntSldCN + d.EntSldEN + d.EntSldON +
                  d.EntSldGN,
              0);
    EXPECT_EQ(d.t_MemN, 0);
    EXPECT_EQ(d.t_PLineN, 0);
    EXPECT_EQ(d.aCol, 0);
    EXPECT_EQ(d.aSCol, 0);
}

// The array's length is the count rounded up to the next thousand: the 1000th append still fits in
// 1000 slots, and the 1001st takes the length to 2000. EntNo gets one entry for each append, so
// with a single kind in use it grows in step with EntLine.
TEST(Store, GrowthRunsInBlocksOfAThousand) {
    struct Case {
        int32_t appends;
        size_t length;
    };
    const Case cases[] = {{1, 1000}, {999, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}};
    for (const Case& c : cases) {
        TJGdata d;
        for (int32_t i = 0; i < c.appends; ++i) {
            // The reference is used before the next append, because a growth can move the records
            // and leave older references dangling.
            TJwwEntLine& l = AddEntity(d, ykLine, d.EntLine, d.EntLineN);
            l.x2 = i;
        }
        EXPECT_EQ(d.EntLineN, c.appends);
        EXPECT_EQ(d.EntLine.size(), c.length) << c.appends << " appends";
        EXPECT_EQ(d.EntN, c.appends);
        EXPECT_EQ(d.EntNo.size(), c.length);
        EXPECT_EQ(d.EntNo[static_cast<size_t>(c.appends - 1)].yn, ykLine);
        // EntNo pairs the kind with a zero-based index into that kind's array, so the last of 1001
        // lines is number 1000.
        EXPECT_EQ(d.EntNo[static_cast<size_t>(c.appends - 1)].no, c.appends - 1);
    }
}

TEST(Store, AppendFindsRoomAfterALengthWasSetDirectly) {
    TJGdata d;
    for (int i = 0; i < 1500; ++i) AddEntity(d, ykLine, d.EntLine, d.EntLineN);
    // 1500 appends leave a length of 2000. Cutting it to 1500 makes the array full at a length
    // that is no multiple of a thousand; the next append must go to 2000, the next block boundary,
    // not to 1500 + 1000 = 2500.
    d.EntLine.resize(1500);  // as the line-solid conversion leaves it
    TJwwEntLine& l = AddEntity(d, ykLine, d.EntLine, d.EntLineN);
    l.x1 = 7;
    EXPECT_EQ(d.EntLineN, 1501);
    EXPECT_EQ(d.EntLine.size(), 2000u);
    EXPECT_EQ(d.EntLine[1500].x1, 7);

    d.EntLine.resize(10);  // even a length far below the count
    AddEntity(d, ykLine, d.EntLine, d.EntLineN);
    // The count is now 1502 against a length that was 10. Only the bound is checked here, not the
    // exact length.
    EXPECT_GE(d.EntLine.size(), static_cast<size_t>(d.EntLineN));
}

// A slot whose making fails once, as when memory runs out in the middle of a growth.
struct FailingSlot {
    // Counts default constructions since it was last set to 0. It is static, so every vector of
    // slots shares it and each case has to reset it.
    static inline int made = 0;
    // The number of the construction that throws. 0 turns this off, since made is raised before
    // the comparison and so is at least 1.
    static inline int failAt = 0;
    FailingSlot() {
        if (++made == failAt) throw std::bad_alloc();
    }
};

// A growth that runs out of memory leaves the count and the array as they were: a count one past
// the array would send every reader of the array beyond its end.
TEST(Store, AGrowthThatFailsKeepsTheCountWithinTheArray) {
    const struct {
        int32_t count;
        size_t length;
    } cases[] = {{0, 0}, {1000, 1000}, {1500, 10}};
    // The three cases are an empty array, one full at a block boundary, and one far shorter than
    // its count. In each of them GrowSlot has to make new slots, so the failure is sure to be met.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Built while failAt is still 0; arming the failure earlier would make this line throw
        // instead of GrowSlot.
        std::vector<FailingSlot> v(c.length);
        int32_t n = c.count;
        FailingSlot::made = 0;
        FailingSlot::failAt = 1;
        EXPECT_THROW(GrowSlot(v, n), std::bad_alloc);
        // Disarmed before the next case builds its own vector.
        FailingSlot::failAt = 0;
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(v.size(), c.length);
    }
}

TEST(Store, NewEntityTakesTheWorkingAttributes) {
    TJGdata d;
    A::w_IPNo(d) = 7;
    A::w_LGrp(d) = 2;
    A::w_Lay(d) = 3;
    A::w_Col(d) = 4;
    A::w_Ltp(d) = 5;
    A::w_Wid(d) = 6;
    A::w_Attr(d) = 5;
    // The point and solid colours get values unlike w_Col, so that taking either of them for Col
    // would show up as 9 or 1234 instead of 4.
    A::w_PtCol(d) = 9;
    A::w_SlCol(d) = 1234;
    TJwwEntAttr at;
    d.SetEntAttr(at);
    EXPECT_EQ(at.IPNo, 7);
    EXPECT_EQ(at.LGrp, 2);
    EXPECT_EQ(at.Lay, 3);
    EXPECT_EQ(at.Col, 4);  // never the point or solid colour
    EXPECT_EQ(at.Ltp, 5);
    EXPECT_EQ(at.Wid, 6);
    EXPECT_EQ(at.Attr, 5);

    TJwwEntAttr copy;
    // The destination comes first and the source second, so copy starts with its defaults and must
    // end up with the values of at.
    d.CopyEntAttr(copy, at);
    EXPECT_EQ(copy.IPNo, 7);
    EXPECT_EQ(copy.Attr, 5);
    EXPECT_EQ(copy.Wid, 6);
}

TEST(Store, DataInitEmptiesEverythingButTheColourTable) {
    TJGdata d;
    // Two entries set far apart in the table, to show that DataInit spares more than its
    // beginning.
    d.RGB[0] = 11;
    d.RGB[355] = 22;
    d.Zusun = true;
    d.CurCol = 9;
    // Fills EntNo as well as EntCirc, so both the shared list and the kind's own array have
    // something to lose.
    for (int i = 0; i < 3; ++i) AddEntity(d, ykCircle, d.EntCirc, d.EntCircN);
    d.SendMem(u"hd");
    d.t_PLine.resize(2);
    d.t_PLineN = 2;
    // True is the default, so only a false value set beforehand can show that DataInit restores
    // the flag.
    A::w_FlgCol(d) = false;
    d.DataInit();
    EXPECT_EQ(d.RGB[0], 11);
    EXPECT_EQ(d.RGB[355], 22);
    EXPECT_FALSE(d.Zusun);
    EXPECT_EQ(d.CurCol, 1);
    EXPECT_EQ(d.EntCircN, 0);
    EXPECT_TRUE(d.EntCirc.empty());
    EXPECT_EQ(d.EntN, 0);
    EXPECT_TRUE(d.EntNo.empty());
    EXPECT_EQ(d.t_MemN, 0);
    EXPECT_TRUE(d.t_Mem.empty());
    EXPECT_EQ(d.t_PLineN, 0);
    EXPECT_TRUE(d.t_PLine.empty());
    EXPECT_TRUE(A::w_FlgCol(d));
}

TEST(Store, DataFreeReleasesTablesAndKeepsCounts) {
    TJGdata d;
    AddEntity(d, ykPoint, d.EntPnt, d.EntPntN);
    d.DataFree();
    EXPECT_TRUE(d.EntPnt.empty());
    EXPECT_TRUE(d.EntNo.empty());
    EXPECT_TRUE(d.IPoints.empty());
    EXPECT_TRUE(d.LayName.empty());
    // After DataFree the count is still 1 while EntPnt is empty. A loop bounded by the count alone
    // would run past the array until DataInit sets the count back to 0.
    EXPECT_EQ(d.EntPntN, 1);
    EXPECT_EQ(d.EntN, 1);
    d.DataInit();  // a freed store is usable again after DataInit
    EXPECT_EQ(d.IPoints.size(), 100u);
    EXPECT_EQ(d.EntPntN, 0);
}

TEST(Store, StopEmptiesTheCommandBuffer) {
    TJGdata d;
    for (int i = 0; i < 1200; ++i) d.SendMem(u"x");
    // The command buffer grows by the same blocks of a thousand: 1200 entries take 2000 slots.
    EXPECT_EQ(d.t_Mem.size(), 2000u);
    d.StopJwwGaibu();
    EXPECT_EQ(d.t_MemN, 0);
    EXPECT_TRUE(d.t_Mem.empty());
}

TEST(ColourRules, ToJwwColAndToJwwLtp) {
    TJGdata d;
    // The current colour and line type differ, so a result taken from the wrong one is noticed.
    d.CurCol = 6;
    d.CurLtp = 4;
    struct Case {
        int32_t in, col, ltp;
    };
    // Zero and below give the current value, and 1 to 9 pass unchanged. From 10 on a colour gains
    // 91, so 10 becomes 101. A line type gains 1 from 10 to 18 but 12 from 19 on, hence the jump
    // from 19 to 31 between inputs 18 and 19.
    const Case cases[] = {
        {-5, 6, 4},    {0, 6, 4},     {1, 1, 1},     {9, 9, 9},     {10, 101, 11},      {11, 102, 12},
        {18, 109, 19}, {19, 110, 31}, {20, 111, 32}, {25, 116, 37}, {1000, 1091, 1012},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(A::ToJwwCol(d, c.in), c.col) << c.in;
        EXPECT_EQ(A::ToJwwLtp(d, c.in), c.ltp) << c.in;
    }
}

TEST(ColourRules, GetColorDispTable) {
    TJGdata d;
    struct Case {
        int32_t col, r, g, b;
    };
    const Case cases[] = {
        {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},
        {5, 192, 0, 192},     {6, 0, 0, 255},     {7, 0, 128, 128},    {8, 255, 0, 128},
        {9, 255, 128, 255},   {101, 0, 0, 0},     {102, 255, 0, 0},    {103, 0, 255, 0},
        {104, 0, 0, 255},     {105, 255, 255, 0}, {106, 255, 0, 255},  {107, 0, 255, 255},
        {108, 0, 0, 0},       {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
        {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
        {116, 128, 128, 128},
    };
    // Red is in the lowest byte, then green, then blue: colour 4 is 192 + 192 * 256 = 49344.
    for (const Case& c : cases) EXPECT_EQ(d.GetColorDisp(c.col), c.r + c.g * 256 + c.b * 65536) << c.col;
    // Numbers beside and between the two ranges 1-9 and 101-116 give 0, which is also the value of
    // the black entries, so the result alone cannot tell an unknown number from black.
    for (int32_t col : {-1, 0, 10, 100, 117, 1000}) EXPECT_EQ(d.GetColorDisp(col), 0) << col;
}

}  // namespace
