// The converter's transformation: line solids become lines at the end of the store.
#include <gtest/gtest.h>

#include <vector>

#include "JwwGaibu.h"
#include "TestStore.h"
#include "Unit1.h"

namespace {

// Goes through the same Add as the other kinds, so the solid lands in EntSld2 and also takes the
// next entry in EntNo. The order of the calls in a test is therefore the entry order it checks.
void AddSolid2(TJGdata& d, const TJwwEntAttr& att, int32_t color, double x1, double y1, double x2,
               double y2) {
    Add(d, ykSolid2, d.EntSld2, d.EntSld2N, TJwwEntSld2{att, color, x1, y1, x2, y2});
}

// The block stands for a kind the conversion has to pass over; only its entry and its count are
// checked.
void AddBlock(TJGdata& d) {
    Add(d, ykBlock, d.EntBlk, d.EntBlkN, TJwwEntBlk{.att = {}, .px = 0, .py = 0, .nam = u"BLK"});
}

// Pairs each entry's kind with its index in that kind's own array. The loop stops at EntN because
// EntNo can be longer than the entries in use.
std::vector<std::pair<int32_t, int32_t>> Order(const TJGdata& d) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < d.EntN; ++i) out.emplace_back(d.EntNo[i].yn, d.EntNo[i].no);
    return out;
}

}  // namespace

TEST(LineSolids, SolidBecomesLineByTheMapping) {
    TJGdata d;
    // Colour 10 with line type 5, width 3 and the flags z1 and z3.
    AddSolid2(d, TJwwEntAttr{7, 2, 11, 10, 5, 3, 1 | 4}, 0x123456, 1.5, -2.25, 300, 4e-3);

    ConvertLineSolids(d);

    ASSERT_EQ(d.EntLineN, 1);
    // The first three attributes and width 3 carry over, while colour 10 becomes 2, line type 5
    // becomes 1 and the flags 5 become 0. The solid's own 0x123456 has no place in the line.
    EXPECT_EQ(d.EntLine[0], (TJwwEntLine{TJwwEntAttr{7, 2, 11, 2, 1, 3, 0}, 0, 1.5, -2.25, 300, 4e-3}));
    // The solid's entry is not removed: it stays in place as ykNone with its old index, and the
    // line gets a new entry behind it.
    EXPECT_EQ(Order(d), (std::vector<std::pair<int32_t, int32_t>>{{ykNone, 0}, {ykLine, 0}}));
}

TEST(LineSolids, OnlyTheArbitraryColourChanges) {
    struct Case {
        int32_t col;
        int32_t expected;
    };
    // 11, 110 and -1 make sure that the value 10 alone is mapped, not a range or a value that
    // merely contains it.
    const Case cases[] = {{10, 2}, {4, 4}, {2, 2}, {1, 1}, {9, 9}, {0, 0}, {11, 11}, {110, 110}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        TJGdata d;
        // Line type 2 and flag 16 differ from the expected 1 and 0, so the reset shows for every
        // colour, not just for 10.
        AddSolid2(d, TJwwEntAttr{0, 0, 0, c.col, 2, 0, 16}, 255, 0, 0, 1, 1);
        ConvertLineSolids(d);
        ASSERT_EQ(d.EntLineN, 1);
        EXPECT_EQ(d.EntLine[0].att.Col, c.expected);
        EXPECT_EQ(d.EntLine[0].att.Ltp, 1);
        EXPECT_EQ(d.EntLine[0].att.Attr, 0);
    }
}

TEST(LineSolids, InterleavedEntitiesKeepTheirEntriesAndNewLinesComeLast) {
    TJGdata d;
    const TJwwEntAttr lineAtt{0, 1, 2, 3, 4, 5, 2};
    const TJwwEntAttr curveAtt{3, 0, 0, 6, 7, 0, 0};
    AddLine(d, lineAtt, 0, 0, 10, 0);                                 // entry 0
    AddSolid2(d, TJwwEntAttr{0, 4, 5, 10, 3, 0, 0}, 99, 1, 1, 2, 2);  // entry 1, solid 0
    AddCircle(d, {}, 5, 5, 2);                                        // entry 2
    AddBlock(d);                                                      // entry 3
    AddSolid2(d, TJwwEntAttr{9, 6, 7, 8, 9, 1, 8}, 0, 3, 3, 4, 4);    // entry 4, solid 1
    // The trailing 3 ends up in the line's field after the attributes and has to survive the
    // conversion.
    AddLine(d, curveAtt, 20, 0, 30, 0, 3);                            // entry 5
    AddSolid2(d, TJwwEntAttr{0, 0, 0, 10, 1, 0, 0}, 0, -1, -1, -1,
              -1);  // entry 6, solid 2: its points coincide

    ConvertLineSolids(d);

    EXPECT_EQ(Order(d), (std::vector<std::pair<int32_t, int32_t>>{{ykLine, 0},
                                                                  {ykNone, 0},
                                                                  {ykCircle, 0},
                                                                  {ykBlock, 0},
                                                                  {ykNone, 1},
                                                                  {ykLine, 1},
                                                                  {ykNone, 2},
                                                                  {ykLine, 2},
                                                                  {ykLine, 3},
                                                                  {ykLine, 4}}));
    ASSERT_EQ(d.EntLineN, 5);
    EXPECT_EQ(d.EntLine[0], (TJwwEntLine{lineAtt, 0, 0, 0, 10, 0}));
    EXPECT_EQ(d.EntLine[1], (TJwwEntLine{curveAtt, 3, 20, 0, 30, 0}));
    EXPECT_EQ(d.EntLine[2], (TJwwEntLine{TJwwEntAttr{0, 4, 5, 2, 1, 0, 0}, 0, 1, 1, 2, 2}));
    EXPECT_EQ(d.EntLine[3], (TJwwEntLine{TJwwEntAttr{9, 6, 7, 8, 1, 1, 0}, 0, 3, 3, 4, 4}));
    // A solid whose points coincide is not dropped; it gives a line of zero length.
    EXPECT_EQ(d.EntLine[4], (TJwwEntLine{TJwwEntAttr{0, 0, 0, 2, 1, 0, 0}, 0, -1, -1, -1, -1}));
    EXPECT_EQ(d.EntCircN, 1);
    EXPECT_EQ(d.EntCirc[0].cr, 2);
    EXPECT_EQ(d.EntBlkN, 1);
}

TEST(LineSolids, ArraysEndAtTheirCountsAndTheSolidsAreReleased) {
    TJGdata d;
    for (int i = 0; i < 3; ++i) AddLine(d, TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}, i, 0, i, 1);
    for (int i = 0; i < 4; ++i) AddSolid2(d, TJwwEntAttr{0, 0, 0, 10, 1, 0, 0}, 0, i, 5, i, 6);
    // Storage is 1000 long for a few elements, so the counts, not the sizes, tell what is in use
    // until the conversion trims the arrays.
    ASSERT_EQ(d.EntLine.size(), 1000u);
    ASSERT_EQ(d.EntNo.size(), 1000u);

    ConvertLineSolids(d);

    EXPECT_EQ(d.EntLineN, 7);
    EXPECT_EQ(d.EntLine.size(), 7u);
    // Three lines and four emptied solid entries, plus four entries for the new lines.
    EXPECT_EQ(d.EntN, 11);
    EXPECT_EQ(d.EntNo.size(), 11u);
    EXPECT_EQ(d.EntSld2N, 0);
    EXPECT_EQ(d.EntSld2.size(), 0u);
    // Capacity is checked as well as size, because clearing a vector alone would keep its memory.
    EXPECT_EQ(d.EntSld2.capacity(), 0u);
}

// After the conversion the lengths equal the counts; a later append must still find room and land
// on the block lengths of the growth rule.
TEST(LineSolids, AppendAfterTheConversionStillGrows) {
    struct Case {
        int lines;
        int solids;
        size_t lengthAfterAppend;
    };
    // The length goes up to the next multiple of 1000, not by 1000 from the trimmed length: 7
    // lines grow to 1000 rather than 1007, 1500 to 2000. With 600 and 400 the array is exactly
    // full at 1000, so one more line needs 2000.
    const Case cases[] = {{3, 4, 1000}, {600, 400, 2000}, {1000, 500, 2000}, {0, 1, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.solids << " solids");
        TJGdata d;
        for (int i = 0; i < c.lines; ++i) AddLine(d, TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}, i, 0, i, 1);
        for (int i = 0; i < c.solids; ++i) AddSolid2(d, TJwwEntAttr{0, 0, 0, 10, 1, 0, 0}, 0, i, 5, i, 6);
        ConvertLineSolids(d);
        const int32_t count = c.lines + c.solids;
        ASSERT_EQ(d.EntLine.size(), static_cast<size_t>(count));

        AddLine(d, TJwwEntAttr{0, 0, 0, 5, 1, 0, 0}, -7, -8, 9, 10);

        EXPECT_EQ(d.EntLineN, count + 1);
        EXPECT_EQ(d.EntLine.size(), c.lengthAfterAppend);
        // Each solid counts twice, once for its emptied entry and once for its line: 3 lines and 4
        // solids give 8 + 3 + 1 = 12.
        EXPECT_EQ(d.EntN, 2 * c.solids + c.lines + 1);
        EXPECT_GE(d.EntNo.size(), static_cast<size_t>(d.EntN));
        EXPECT_EQ(d.EntNo.size() % 1000, 0u);
        EXPECT_EQ(d.EntLine[count], (TJwwEntLine{TJwwEntAttr{0, 0, 0, 5, 1, 0, 0}, 0, -7, -8, 9, 10}));
        EXPECT_EQ(d.EntNo[d.EntN - 1].yn, ykLine);
        EXPECT_EQ(d.EntNo[d.EntN - 1].no, count);
        // The converted lines are still there.
        EXPECT_EQ(d.EntLine[count - 1].x1, c.solids - 1);
        // The line at count - 1 comes from the last solid, added with i = solids - 1, which is its
        // x1; every solid had y2 = 6.
        EXPECT_EQ(d.EntLine[count - 1].y2, 6);
    }
}

TEST(LineSolids, StoreWithoutSolidsIsOnlyTrimmed) {
    TJGdata empty;
    ConvertLineSolids(empty);
    EXPECT_EQ(empty.EntLineN, 0);
    EXPECT_EQ(empty.EntN, 0);
    EXPECT_TRUE(empty.EntLine.empty());
    EXPECT_TRUE(empty.EntNo.empty());
    EXPECT_EQ(empty.EntSld2N, 0);

    TJGdata d;
    // Colour 3 and line type 2 would show it if the mapping for solids were applied to an existing
    // line.
    AddLine(d, TJwwEntAttr{0, 0, 0, 3, 2, 0, 0}, 0, 0, 1, 0, 1);
    AddCircle(d, {}, 0, 0, 1);
    const auto before = Order(d);
    ConvertLineSolids(d);
    EXPECT_EQ(Order(d), before);
    EXPECT_EQ(d.EntLineN, 1);
    EXPECT_EQ(d.EntLine.size(), 1u);
    EXPECT_EQ(d.EntNo.size(), 2u);
    EXPECT_EQ(d.EntLine[0], (TJwwEntLine{TJwwEntAttr{0, 0, 0, 3, 2, 0, 0}, 1, 0, 0, 1, 0}));
}
