// The builders: rejection and normalisation rules, the records they fill, the explicit-attribute
// overloads, the setters, and a drawing built here and written by the bulk output.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "TJGdataAccess.h"
#include "TestFiles.h"

namespace {

using Acc = TJGdataAccess;
using Attr7 = std::array<int32_t, 7>;

// Flattens the attribute block so that two blocks can be compared and printed as one array. The
// order matters to callers: tests that expect another colour patch index 3, which is Col.
Attr7 Fields(const TJwwEntAttr& a) { return {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}; }

// Count of each kind 1-15, and the order list's count in slot 0.
std::array<int32_t, 16> Counts(const TJGdata& d) {
    // The slot of each count has to equal the yk constant of its kind, because the rejection test
    // uses a rule's yn as an index here. Slot 0 holds EntN, which grows with a record of any kind.
    return {d.EntN,    d.EntLineN, d.EntCircN, d.EntArcN,  d.EntTextN, d.EntPntN,  d.EntMarkN, d.EntDimN,
            d.EntBlkN, d.EntSld2N, d.EntSld3N, d.EntSld4N, d.EntSldCN, d.EntSldEN, d.EntSldON, d.EntSldGN};
}

// The lengths of the order list and of every array: a rejected call must not grow any.
std::array<size_t, 16> Lengths(const TJGdata& d) {
    // Array lengths move separately from the counts: 1001 lines occupy 2000 elements. Comparing
    // both shows a call that reserves room and then adds nothing.
    return {d.EntNo.size(),   d.EntLine.size(), d.EntCirc.size(), d.EntArc.size(),
            d.EntText.size(), d.EntPnt.size(),  d.EntMark.size(), d.EntDim.size(),
            d.EntBlk.size(),  d.EntSld2.size(), d.EntSld3.size(), d.EntSld4.size(),
            d.EntSldC.size(), d.EntSldE.size(), d.EntSldO.size(), d.EntSldG.size()};
}

// The attribute block of the newest record of a kind.
const TJwwEntAttr& LastAtt(const TJGdata& d, int32_t yn) {
    // The explicit reference return type is needed. With a deduced type the lambda would return a
    // copy, and LastAtt would hand its caller a reference to a dead temporary. The index comes
    // from the count, not from size(), since the arrays hold spare elements beyond the last
    // record. The count must be at least 1; for 0 the cast of -1 would give a huge index.
    auto last = [](const auto& v, int32_t n) -> const TJwwEntAttr& {
        return v[static_cast<size_t>(n - 1)].att;
    };
    // The reference returned points into the vector of that kind, so it must be used before
    // another builder call can make that vector grow.
    switch (yn) {
    case ykLine: return last(d.EntLine, d.EntLineN);
    case ykCircle: return last(d.EntCirc, d.EntCircN);
    case ykArc: return last(d.EntArc, d.EntArcN);
    case ykText: return last(d.EntText, d.EntTextN);
    case ykPoint: return last(d.EntPnt, d.EntPntN);
    case ykMark: return last(d.EntMark, d.EntMarkN);
    case ykDim: return last(d.EntDim, d.EntDimN);
    case ykSolid2: return last(d.EntSld2, d.EntSld2N);
    case ykSolid3: return last(d.EntSld3, d.EntSld3N);
    case ykSolid4: return last(d.EntSld4, d.EntSld4N);
    case ykSolidC: return last(d.EntSldC, d.EntSldCN);
    // Records of kind ykSolidE come from A_SolidD and have the same record type as those of
    // ykSolidC; they differ in the array that holds them.
    case ykSolidE: return last(d.EntSldE, d.EntSldEN);
    case ykSolidO: return last(d.EntSldO, d.EntSldON);
    // This branch serves ykSolidG, but a value with no case of its own, such as 0, lands here too.
    // Callers must pass a kind that has a record.
    default: return last(d.EntSldG, d.EntSldGN);
    }
}

// One valid entity of every kind the builders make, so that order entries of later records
// name index 1, not 0.
void AddOneOfEach(TJGdata& d) {
    // Fourteen calls give fourteen records, one per kind apart from the block kind, which has no
    // call here. The next record therefore gets order index 14 and index 1 in its own array, and
    // several tests rely on both numbers. The inputs must stay valid under the rules in kRules, or
    // those indexes shift.
    d.A_Line(0, 0, 1, 0);
    d.A_Circle(0, 0, 1);
    d.A_Arc(0, 0, 1, 0, 90, 1, 0);
    d.A_Text(0, 0, 0, 1, 0, u"a");
    d.A_Ten(0, 0);
    d.A_Mark(0, 0, 1, 0, 1);
    d.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"1");
    d.A_Solid2(0, 0, 1, 1);
    d.A_Solid3(0, 0, 1, 0, 0, 1);
    d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    // From here on the parameters after the centre are radius, ratio, tilt, start and span. The
    // last one is a code for A_SolidC and A_SolidD, and an inner radius for A_SolidO and A_SolidG.
    d.A_SolidC(0, 0, 1, 1, 0, 0, 360, 0);
    d.A_SolidD(0, 0, 1, 1, 0, 0, 360, 0);
    // The inner radius 1 must lie above 0 and below the radius 2, otherwise the call adds nothing.
    d.A_SolidO(0, 0, 2, 1, 0, 0, 360, 1);
    d.A_SolidG(0, 0, 2, 1, 0, 0, 360, 1);
}

// ---- Rejection and normalisation ----

struct Rule {
    // Goes into SCOPED_TRACE, so a failing expectation names its row in the table.
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. The
    // drawing passed in already holds one record of each kind the builders make.
    void (*build)(TJGdata&);
    int32_t yn;  // kind added; 0 when the input must be rejected
    // Runs only after a record was added, so a row with yn 0 has no use for it. Rows that test
    // acceptance alone leave it null.
    void (*check)(const TJGdata&) = nullptr;
};

// The rows sit on both sides of a tolerance of 1e-10: a difference of 5e-11 counts as zero, one of
// 1e-9 does not. Checks read index 1, because index 0 of each array is taken by the record from
// AddOneOfEach. A new row needs only the input, the kind expected or 0, and a check if a stored
// value matters.
const Rule kRules[] = {
    {"line ends 5e-11 apart", [](TJGdata& d) { d.A_Line(0, 0, 0, 5e-11); }, 0},
    {"line ends 1e-11 apart in x and y", [](TJGdata& d) { d.A_Line(3, 3, 3 + 1e-11, 3 - 1e-11); }, 0},
    {"line ends 1e-9 apart in x only", [](TJGdata& d) { d.A_Line(0, 0, 1e-9, 0); }, ykLine},
    {"line", [](TJGdata& d) { d.A_Line(1, 2, 3, 4); }, ykLine,
     [](const TJGdata& d) {
         const TJwwEntLine& l = d.EntLine[1];
         // The doubles are compared exactly, since the builder has to store the coordinates
         // unchanged.
         EXPECT_EQ((std::array<double, 4>{l.x1, l.y1, l.x2, l.y2}), (std::array<double, 4>{1, 2, 3, 4}));
         EXPECT_EQ(l.CrvNo, 0);
     }},
    {"point", [](TJGdata& d) { d.A_Ten(1e300, -1e300); }, ykPoint},
    {"mark code 12 becomes -3", [](TJGdata& d) { d.A_Mark(1, 2, 3, 4, 12); }, ykMark,
     [](const TJGdata& d) {
         // Codes from -7 to 11 are kept and both neighbours, -8 and 12, turn into -3. The factor
         // is checked as well, to show that replacing the code leaves the rest of the record
         // alone.
         EXPECT_EQ(d.EntMark[1].cod, -3);
         EXPECT_EQ(d.EntMark[1].bai, 3);
     }},
    {"mark code -8 becomes -3", [](TJGdata& d) { d.A_Mark(1, 2, 3, 4, -8); }, ykMark,
     [](const TJGdata& d) { EXPECT_EQ(d.EntMark[1].cod, -3); }},
    {"mark codes -7 and 11 are kept",
     [](TJGdata& d) {
         // Two records come from one build function, which is why the test counts the records
         // added instead of expecting exactly one.
         d.A_Mark(1, 2, 3, 4, -7);
         d.A_Mark(1, 2, 3, 4, 11);
     },
     ykMark,
     [](const TJGdata& d) {
         EXPECT_EQ(d.EntMark[1].cod, -7);
         EXPECT_EQ(d.EntMark[2].cod, 11);
     }},
    {"mark factor 0 becomes 1", [](TJGdata& d) { d.A_Mark(1, 2, 0, 4, 1); }, ykMark,
     [](const TJGdata& d) { EXPECT_EQ(d.EntMark[1].bai, 1); }},
    {"mark factor -0.5e-10 counts as 0", [](TJGdata& d) { d.A_Mark(1, 2, -0.5e-10, 4, 1); }, ykMark,
     [](const TJGdata& d) { EXPECT_EQ(d.EntMark[1].bai, 1); }},
    {"mark factor -2 is kept", [](TJGdata& d) { d.A_Mark(1, 2, -2, 4, 1); }, ykMark,
     [](const TJGdata& d) { EXPECT_EQ(d.EntMark[1].bai, -2); }},
    {"circle radius -2", [](TJGdata& d) { d.A_Circle(0, 0, -2); }, 0},
    {"circle radius 0", [](TJGdata& d) { d.A_Circle(0, 0, 0); }, 0},
    {"circle radius 1e-11", [](TJGdata& d) { d.A_Circle(0, 0, 1e-11); }, 0},
    // The double 1e-10 lies just above the real 1e-10: it is a radius.
    {"circle radius the double 1e-10", [](TJGdata& d) { d.A_Circle(0, 0, 1e-10); }, ykCircle},
    {"arc radius 0", [](TJGdata& d) { d.A_Arc(0, 0, 0, 0, 90, 1, 0); }, 0},
    {"arc ratio 0 becomes 1", [](TJGdata& d) { d.A_Arc(0, 0, 5, 0, 90, 0, 0); }, ykArc,
     [](const TJGdata& d) { EXPECT_EQ(d.EntArc[1].he, 1); }},
    {"arc ratio 5e-11 counts as 0", [](TJGdata& d) { d.A_Arc(0, 0, 5, 0, 90, 5e-11, 0); }, ykArc,
     [](const TJGdata& d) { EXPECT_EQ(d.EntArc[1].he, 1); }},
    {"arc ratio -1 is kept", [](TJGdata& d) { d.A_Arc(0, 0, 5, 0, 90, -1, 0); }, ykArc,
     [](const TJGdata& d) { EXPECT_EQ(d.EntArc[1].he, -1); }},
    {"text with zero direction", [](TJGdata& d) { d.A_Text(0, 1, 1, 0, 1e-11, u"a"); }, 0},
    {"text with one zero direction component", [](TJGdata& d) { d.A_Text(0, 1, 1, 0, 1, u"a"); }, ykText},
    {"empty text", [](TJGdata& d) { d.A_Text(0, 1, 1, 1, 0, u""); }, 0},
    {"text of half- and full-width spaces", [](TJGdata& d) { d.A_Text(0, 1, 1, 1, 0, u" \u3000 \u3000\t"); },
     0},
    {"text keeps its spaces", [](TJGdata& d) { d.A_Text(0, 1, 1, 1, 0, u" \u3000a "); }, ykText,
     [](const TJGdata& d) { EXPECT_EQ(d.EntText[1].st, u" \u3000a "); }},
    {"text kind 12 becomes 0", [](TJGdata& d) { d.A_Text(12, 1, 1, 1, 0, u"a"); }, ykText,
     [](const TJGdata& d) { EXPECT_EQ(d.EntText[1].no, 0); }},
    {"text kind -1 becomes 0", [](TJGdata& d) { d.A_Text(-1, 1, 1, 1, 0, u"a"); }, ykText,
     [](const TJGdata& d) { EXPECT_EQ(d.EntText[1].no, 0); }},
    {"text kind 9 is kept", [](TJGdata& d) { d.A_Text(9, 1, 1, 1, 0, u"a"); }, ykText,
     [](const TJGdata& d) { EXPECT_EQ(d.EntText[1].no, 9); }},
    {"dimension line of coinciding ends", [](TJGdata& d) { d.A_Dim(2, 2, 2, 2 + 1e-11, 0, 0, 1, 0, u"x"); },
     0},
    {"dimension text with zero direction", [](TJGdata& d) { d.A_Dim(0, 0, 3, 4, 0, 0, 1e-11, 0, u"x"); }, 0},
    {"blank dimension text becomes the length",
     [](TJGdata& d) { d.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" \u3000"); }, ykDim,
     [](const TJGdata& d) { EXPECT_EQ(d.EntDim[1].txt.st, u"5"); }},
    {"dimension text is kept with its spaces", [](TJGdata& d) { d.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u" 12 "); },
     ykDim, [](const TJGdata& d) { EXPECT_EQ(d.EntDim[1].txt.st, u" 12 "); }},
    {"2-point solid of coinciding points", [](TJGdata& d) { d.A_Solid2(1, 1, 1 + 5e-11, 1); }, 0},
    {"3-point solid, points 1 and 2 coincide", [](TJGdata& d) { d.A_Solid3(0, 0, 0, 0, 1, 1); }, 0},
    {"3-point solid, points 2 and 3 coincide", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 1, 1); }, 0},
    {"3-point solid, points 3 and 1 coincide", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 0, 0); }, 0},
    {"curved solid sc, radius 0", [](TJGdata& d) { d.A_SolidC(0, 0, 0, 1, 0, 0, 360, 0); }, 0},
    {"curved solid sc, ratio 0", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 0, 0, 0, 360, 0); }, 0},
    {"curved solid sc, code 5", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 5); }, ykSolidC},
    {"curved solid sc, code -1", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, -1); }, ykSolidC},
    {"curved solid sc, code 100", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 100); }, ykSolidC},
    {"curved solid sc, code 7", [](TJGdata& d) { d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 7); }, 0},
    {"curved solid se, code 5", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, 5); }, 0},
    {"curved solid se, code -1", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, -1); }, 0},
    {"curved solid se, code 100", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 1, 0, 0, 360, 100); }, ykSolidE},
    {"curved solid se, ratio 0", [](TJGdata& d) { d.A_SolidD(0, 0, 5, 0, 0, 0, 360, 0); }, 0},
    {"curved solid se, radius -1", [](TJGdata& d) { d.A_SolidD(0, 0, -1, 1, 0, 0, 360, 0); }, 0},
    {"curved solid so, inner radius equal to radius",
     [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 360, 5); }, 0},
    {"curved solid so, inner radius 1e-9 inside",
     [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 360, 5 - 1e-9); }, ykSolidO},
    {"curved solid so, inner radius 5e-11 inside",
     [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 360, 5 - 5e-11); }, 0},
    {"curved solid so, inner radius 0", [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 360, 0); }, 0},
    {"curved solid so, inner radius -1", [](TJGdata& d) { d.A_SolidO(0, 0, 5, 1, 0, 0, 360, -1); }, 0},
    {"curved solid so, ratio 0", [](TJGdata& d) { d.A_SolidO(0, 0, 5, 0, 0, 0, 360, 2); }, 0},
    {"curved solid so, radius 0", [](TJGdata& d) { d.A_SolidO(0, 0, 0, 1, 0, 0, 360, -1); }, 0},
    {"curved solid sg, inner radius equal to radius",
     [](TJGdata& d) { d.A_SolidG(0, 0, 5, 1, 0, 0, 360, 5); }, 0},
    {"curved solid sg, inner radius 1e-9 inside",
     [](TJGdata& d) { d.A_SolidG(0, 0, 5, 1, 0, 0, 360, 5 - 1e-9); }, ykSolidG},
    {"curved solid sg, ratio 0", [](TJGdata& d) { d.A_SolidG(0, 0, 5, 0, 0, 0, 360, 2); }, 0},
};

// Each row gets a fresh drawing, so a row cannot depend on the rows before it.
TEST(Builders, RejectOrNormaliseByTheirRules) {
    for (const Rule& r : kRules) {
        SCOPED_TRACE(r.name);
        TJGdata d;
        AddOneOfEach(d);
        // The snapshot must be taken between AddOneOfEach and the row's call, as the expected
        // counts are worked out from it.
        const auto before = Counts(d);
        const auto lengths = Lengths(d);
        r.build(d);
        auto expected = before;
        // For a rejected input the counts and the array lengths must both stay put. The row ends
        // here because there is no new record to look at.
        if (r.yn == 0) {
            EXPECT_EQ(Counts(d), before);
            EXPECT_EQ(Lengths(d), lengths);
            continue;
        }
        const int32_t added = d.EntN - before[0];
        // An ASSERT, because the lines below index the order list at the first new entry. If
        // nothing was added, that entry would not belong to this call.
        ASSERT_GE(added, 1);
        expected[0] += added;
        // Comparing the whole array also catches a stray record of another kind. For the row with
        // mark codes -7 and 11, EntN goes from 14 to 16 and the mark count from 1 to 3, while the
        // order entry at index 14 names mark 1.
        expected[static_cast<size_t>(r.yn)] += added;
        EXPECT_EQ(Counts(d), expected);
        // The order entry names the new record by its index: the count before the call.
        EXPECT_EQ(d.EntNo[static_cast<size_t>(before[0])].yn, r.yn);
        EXPECT_EQ(d.EntNo[static_cast<size_t>(before[0])].no, before[static_cast<size_t>(r.yn)]);
        // The check follows the count comparison, but a failed EXPECT does not stop it from
        // running.
        if (r.check) r.check(d);
    }
}

// ---- The records the builders fill from the builder state ----

class BuilderState : public testing::Test {
protected:
    // The values differ from one another within the attribute block, so a builder that puts one
    // into the wrong field gives a visible mismatch.
    void SetUp() override {
        // Width, height, spacing and colour of text kind 4. Texts of this kind must take these
        // values, not the zeros given to A_Mjs below.
        d.Mojisyu[4] = {1.5, 2.5, 0.5, 9};
        // Written straight into the state through the accessor, which returns a reference that can
        // be assigned.
        Acc::w_IPNo(d) = 42;
        d.A_LGrp(3);
        d.A_Lay(7);
        // A second argument of 0 stores the number as given; 1 would map it first, as the setter
        // table shows for 12, which becomes 103.
        d.A_Col(6, 0);
        d.A_Ltp(4, 0);
        d.A_Wid(12);
        d.A_Attr(5);
        // Differs from the line colour 6 on purpose, so that a point carrying the wrong one of the
        // two is noticed.
        d.A_PCol(8, 0);
        d.A_SCol(0x123456);
        // Selects kind 4 with a size and colour of 0. A text that came out with size 0 would show
        // that the builder had used these arguments instead of the table entry.
        d.A_Mjs(4, 0, 0, 0, 0, 0);
        d.A_Mbs(7);
        d.A_Font(u"<明朝>");
    }

    // The state set above in the order of Fields: colour 6 at index 3, line type 4, width 12,
    // attribute bits 5. A change in SetUp must be repeated here.
    static constexpr Attr7 kState{42, 3, 7, 6, 4, 12, 5};
    // Google Test builds a new fixture object for each test, so the first record of a kind is at
    // index 0 in the tests below.
    TJGdata d;
};

TEST_F(BuilderState, LinesCirclesArcsAndPointsTakeItsAttributes) {
    d.A_Line(1, 2, 3, 4);
    d.A_Circle(5, 6, 7);
    d.A_Arc(1, 2, 3, 10, 20, 0.5, 30);
    d.A_Ten(8, 9);
    d.A_Mark(1, 2, 3, 4, 5);

    EXPECT_EQ(Fields(d.EntLine[0].att), kState);
    EXPECT_EQ(Fields(d.EntCirc[0].att), kState);
    const TJwwEntCircle& c = d.EntCirc[0];
    EXPECT_EQ((std::array<double, 3>{c.cx, c.cy, c.cr}), (std::array<double, 3>{5, 6, 7}));
    const TJwwEntArc& a = d.EntArc[0];
    EXPECT_EQ(Fields(a.att), kState);
    // The arguments arrive as centre, radius, start angle, end angle, ratio, tilt, and each has
    // its own value here so that a swap is caught.
    EXPECT_EQ((std::array<double, 7>{a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}),
              (std::array<double, 7>{1, 2, 3, 10, 20, 0.5, 30}));

    // Points and marks carry the point colour in place of the line colour.
    Attr7 point = kState;
    // Index 3 is the colour in the order of Fields; 8 is what A_PCol stored. The other six fields
    // must still equal the state.
    point[3] = 8;
    EXPECT_EQ(Fields(d.EntPnt[0].att), point);
    EXPECT_EQ(d.EntPnt[0].px, 8);
    EXPECT_EQ(d.EntPnt[0].py, 9);
    const TJwwEntMark& m = d.EntMark[0];
    EXPECT_EQ(Fields(m.att), point);
    EXPECT_EQ((std::array<double, 4>{m.px, m.py, m.bai, m.ang}), (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(m.cod, 5);
}

TEST_F(BuilderState, TextsTakeTheirKindsSizeAndColour) {
    d.A_Text(3, 1, 2, 0.5, 0.25, u"文字");
    // Switching to the free size after the first text also shows that the earlier record keeps
    // what it was built with.
    d.A_Mjs(0, 4.5, 5.5, 1.25, 3, 0);
    // The first argument 4 equals the kind selected in SetUp, so the check of cn below shows that
    // cn follows A_Mjs and not this argument.
    d.A_Text(4, 6, 7, 1, 0, u"free");

    const TJwwEntText& k = d.EntText[0];
    Attr7 kindAttr = kState;
    kindAttr[3] = 9;  // the colour of text kind 4
    EXPECT_EQ(Fields(k.att), kindAttr);
    // Three numbers from three sources: no is the first argument of A_Text, cc is the 7 from
    // A_Mbs, and cn is the 4 from A_Mjs.
    EXPECT_EQ((std::array<int32_t, 3>{k.no, k.cc, k.cn}), (std::array<int32_t, 3>{3, 7, 4}));
    EXPECT_EQ((std::array<double, 7>{k.mw, k.mh, k.md, k.x1, k.y1, k.x2, k.y2}),
              (std::array<double, 7>{1.5, 2.5, 0.5, 1, 2, 0.5, 0.25}));
    EXPECT_EQ(k.fo, u"<明朝>");
    EXPECT_EQ(k.st, u"文字");

    const TJwwEntText& f = d.EntText[1];
    Attr7 freeAttr = kState;
    freeAttr[3] = 3;  // the free size's colour
    EXPECT_EQ(Fields(f.att), freeAttr);
    EXPECT_EQ(f.cn, 0);
    // For kind 0 the size comes from the arguments of A_Mjs, as there is no table entry behind it.
    EXPECT_EQ((std::array<double, 3>{f.mw, f.mh, f.md}), (std::array<double, 3>{4.5, 5.5, 1.25}));
}

TEST_F(BuilderState, DimensionsCarryALineAndATextOfTheirOwn) {
    // The ends are 3 apart in x and 4 in y, so the length is 5, and the empty text makes the
    // builder write that length itself.
    d.A_Dim(1, 2, 4, 6, 7, 8, 0.6, 0.8, u"");

    ASSERT_EQ(d.EntDimN, 1);
    // The line and text inside a dimension are part of its record. They must not appear in the
    // line and text arrays or add entries to the order list, which is why EntN is 1.
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_EQ(d.EntTextN, 0);
    EXPECT_EQ(d.EntN, 1);
    EXPECT_EQ(d.EntNo[0].yn, ykDim);
    const TJwwEntDim& m = d.EntDim[0];
    EXPECT_EQ(Fields(m.att), kState);
    EXPECT_EQ(Fields(m.lin.att), kState);
    EXPECT_EQ(m.lin.CrvNo, 0);
    EXPECT_EQ((std::array<double, 4>{m.lin.x1, m.lin.y1, m.lin.x2, m.lin.y2}),
              (std::array<double, 4>{1, 2, 4, 6}));
    Attr7 textAttr = kState;
    // The line inside the dimension keeps the state colour 6, but its text takes 9, the colour of
    // text kind 4.
    textAttr[3] = 9;
    EXPECT_EQ(Fields(m.txt.att), textAttr);
    // The text inside a dimension gets the number 2 from the builder, as A_Dim has no argument for
    // it; cc and cn come from the state as for an ordinary text.
    EXPECT_EQ((std::array<int32_t, 3>{m.txt.no, m.txt.cc, m.txt.cn}), (std::array<int32_t, 3>{2, 7, 4}));
    EXPECT_EQ((std::array<double, 7>{m.txt.mw, m.txt.mh, m.txt.md, m.txt.x1, m.txt.y1, m.txt.x2, m.txt.y2}),
              (std::array<double, 7>{1.5, 2.5, 0.5, 7, 8, 0.6, 0.8}));
    EXPECT_EQ(m.txt.fo, u"<明朝>");
    EXPECT_EQ(m.txt.st, u"5");
}

TEST_F(BuilderState, SolidsTakeTheSolidColour) {
    // One call per solid kind, in the order that the kinds array below repeats. The third point is
    // (5, 7) and not (5, 6), so the three points do not lie on one line.
    d.A_Solid2(1, 2, 3, 4);
    d.A_Solid3(1, 2, 3, 4, 5, 7);
    d.A_Solid4(1, 2, 3, 4, 5, 7, 8, 9);
    d.A_SolidC(1, 2, 3, 0.5, 10, 20, 30, -1);
    d.A_SolidD(1, 2, 3, 0.5, 10, 20, 30, 100);
    d.A_SolidO(1, 2, 3, 0.5, 10, 20, 30, 2);
    d.A_SolidG(1, 2, 3, 0.5, 10, 20, 30, 2.5);

    constexpr int32_t kColor = 0x123456;
    const TJwwEntSld2& s2 = d.EntSld2[0];
    // The solid colour goes into the record's own Color field. The attribute block still carries
    // the line colour 6.
    EXPECT_EQ(Fields(s2.att), kState);
    EXPECT_EQ(s2.Color, kColor);
    EXPECT_EQ((std::array<double, 4>{s2.x1, s2.y1, s2.x2, s2.y2}), (std::array<double, 4>{1, 2, 3, 4}));
    const TJwwEntSld3& s3 = d.EntSld3[0];
    EXPECT_EQ(Fields(s3.att), kState);
    EXPECT_EQ(s3.Color, kColor);
    EXPECT_EQ((std::array<double, 6>{s3.x1, s3.y1, s3.x2, s3.y2, s3.x3, s3.y3}),
              (std::array<double, 6>{1, 2, 3, 4, 5, 7}));
    const TJwwEntSld4& s4 = d.EntSld4[0];
    EXPECT_EQ(Fields(s4.att), kState);
    EXPECT_EQ(s4.Color, kColor);
    EXPECT_EQ((std::array<double, 8>{s4.x1, s4.y1, s4.x2, s4.y2, s4.x3, s4.y3, s4.x4, s4.y4}),
              (std::array<double, 8>{1, 2, 3, 4, 5, 7, 8, 9}));

    // The curved solids' parameters come as ratio, tilt, start, span; the records hold them so.
    const std::array<double, 7> curve{1, 2, 3, 0.5, 10, 20, 30};
    // A generic lambda, because the two loops below run over two different record types that share
    // these seven field names.
    auto geometry = [](const auto& s) {
        return std::array<double, 7>{s.cx, s.cy, s.cr, s.he, s.ka, s.sa, s.da};
    };
    // The sc and se solids share one record type and differ in the array and in the range of codes
    // accepted, so one loop covers both.
    for (const TJwwEntSldC* s : {&d.EntSldC[0], &d.EntSldE[0]}) {
        EXPECT_EQ(Fields(s->att), kState);
        EXPECT_EQ(s->Color, kColor);
        EXPECT_EQ(geometry(*s), curve);
    }
    EXPECT_EQ(d.EntSldC[0].fl, -1);
    EXPECT_EQ(d.EntSldE[0].fl, 100);
    for (const TJwwEntSldD* s : {&d.EntSldO[0], &d.EntSldG[0]}) {
        EXPECT_EQ(Fields(s->att), kState);
        EXPECT_EQ(s->Color, kColor);
        EXPECT_EQ(geometry(*s), curve);
    }
    // The inner radius is the field that the so and sg records have beyond the common geometry.
    // The values 2 and 2.5 differ so that the arrays cannot be mixed up unseen.
    EXPECT_EQ(d.EntSldO[0].ri, 2);
    EXPECT_EQ(d.EntSldG[0].ri, 2.5);
    const int32_t kinds[] = {ykSolid2, ykSolid3, ykSolid4, ykSolidC, ykSolidE, ykSolidO, ykSolidG};
    // An ASSERT, since the loop below reads seven order entries.
    ASSERT_EQ(d.EntN, 7);
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(d.EntNo[static_cast<size_t>(i)].yn, kinds[i]);
        // Each record is the first of its kind, so the index within its array is 0 although the
        // order position runs from 0 to 6.
        EXPECT_EQ(d.EntNo[static_cast<size_t>(i)].no, 0);
    }
}

// ---- Explicit attributes ----

struct Explicit {
    const char* name;
    // Tells LastAtt which array to read; it must match the kind that build adds.
    int32_t yn;
    // Calls the overload that takes the attribute block as its first argument, with the geometry
    // after it.
    void (*build)(TJGdata&, TJwwEntAttr);
    void (*reject)(TJGdata&, TJwwEntAttr);  // nullptr: the builder rejects nothing
};

// Each reject entry breaks one rule of its builder. Code 5 is valid for sc but not for se, so the
// sc row uses code 1 for its rejection and the se row code 5. The other tests also run the build
// functions of this table, so build must add exactly one record of the kind named.
const Explicit kExplicit[] = {
    {"line", ykLine, [](TJGdata& d, TJwwEntAttr a) { d.A_Line(a, 0, 0, 1, 1); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Line(a, 0, 0, 0, 0); }},
    {"point", ykPoint, [](TJGdata& d, TJwwEntAttr a) { d.A_Ten(a, 0, 0); }, nullptr},
    {"mark", ykMark, [](TJGdata& d, TJwwEntAttr a) { d.A_Mark(a, 0, 0, 1, 0, 1); }, nullptr},
    {"circle", ykCircle, [](TJGdata& d, TJwwEntAttr a) { d.A_Circle(a, 0, 0, 1); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Circle(a, 0, 0, 0); }},
    {"arc", ykArc, [](TJGdata& d, TJwwEntAttr a) { d.A_Arc(a, 0, 0, 1, 0, 90, 1, 0); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Arc(a, 0, 0, -1, 0, 90, 1, 0); }},
    {"text", ykText, [](TJGdata& d, TJwwEntAttr a) { d.A_Text(a, 0, 0, 0, 1, 0, u"a"); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Text(a, 0, 0, 0, 1, 0, u" "); }},
    {"dimension", ykDim, [](TJGdata& d, TJwwEntAttr a) { d.A_Dim(a, 0, 0, 1, 0, 0, 0, 1, 0, u""); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Dim(a, 0, 0, 0, 0, 0, 0, 1, 0, u""); }},
    {"2-point solid", ykSolid2, [](TJGdata& d, TJwwEntAttr a) { d.A_Solid2(a, 0, 0, 1, 1); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Solid2(a, 1, 1, 1, 1); }},
    {"3-point solid", ykSolid3, [](TJGdata& d, TJwwEntAttr a) { d.A_Solid3(a, 0, 0, 1, 0, 0, 1); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Solid3(a, 0, 0, 1, 0, 1, 0); }},
    {"4-point solid", ykSolid4, [](TJGdata& d, TJwwEntAttr a) { d.A_Solid4(a, 0, 0, 1, 0, 1, 1, 0, 1); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_Solid4(a, 0, 0, 1, 0, 0, 0, 0, 1); }},
    {"curved solid sc", ykSolidC, [](TJGdata& d, TJwwEntAttr a) { d.A_SolidC(a, 0, 0, 1, 1, 0, 0, 360, 5); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_SolidC(a, 0, 0, 1, 1, 0, 0, 360, 1); }},
    {"curved solid se", ykSolidE, [](TJGdata& d, TJwwEntAttr a) { d.A_SolidD(a, 0, 0, 1, 1, 0, 0, 360, 0); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_SolidD(a, 0, 0, 1, 1, 0, 0, 360, 5); }},
    {"curved solid so", ykSolidO, [](TJGdata& d, TJwwEntAttr a) { d.A_SolidO(a, 0, 0, 2, 1, 0, 0, 360, 1); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_SolidO(a, 0, 0, 2, 1, 0, 0, 360, 2); }},
    {"curved solid sg", ykSolidG, [](TJGdata& d, TJwwEntAttr a) { d.A_SolidG(a, 0, 0, 2, 1, 0, 0, 360, 1); },
     [](TJGdata& d, TJwwEntAttr a) { d.A_SolidG(a, 0, 0, 2, 0, 0, 0, 360, 1); }},
};

TEST(Builders, ExplicitAttributesReplaceTheBuilderStateWhole) {
    // The seven values differ from one another, so a field copied into the wrong place changes the
    // array from Fields.
    const TJwwEntAttr at{7, 3, 4, 6, 8, 100, 16};
    for (const Explicit& e : kExplicit) {
        SCOPED_TRACE(e.name);
        TJGdata d;
        AddOneOfEach(d);
        e.build(d, at);
        // Fourteen records from AddOneOfEach plus the one just built; its order entry is at index
        // 14.
        ASSERT_EQ(d.EntN, 15);
        EXPECT_EQ(d.EntNo[14].yn, e.yn);
        EXPECT_EQ(Fields(LastAtt(d, e.yn)), Fields(at));

        // Rejected input must leave the record before it as it was.
        if (!e.reject) continue;
        // A second drawing keeps the attributes given above out of this half: the newest record of
        // the kind must be one that was built from the state.
        TJGdata r;
        AddOneOfEach(r);
        // Must be read before the rejected call. An overload that adds a record and then writes
        // the attributes into the newest one would, on rejection, overwrite exactly this block.
        const Attr7 own = Fields(LastAtt(r, e.yn));
        const auto before = Counts(r);
        e.reject(r, at);
        EXPECT_EQ(Counts(r), before);
        EXPECT_EQ(Fields(LastAtt(r, e.yn)), own);
    }
}

// ---- A_Solid4 ----

struct Reduction {
    const char* name;
    // The four points as x and y pairs, in the order A_Solid4 takes them.
    std::array<double, 8> p;
    int32_t yn;                    // 0: nothing added
    std::array<double, 8> stored;  // the points of the record added (six for a 3-point solid)
};

// When two neighbouring corners coincide, one is dropped and the other three form a triangle:
// {0,0, 5,0, 5,0, 5,5} is stored as (0,0), (5,0), (5,5). When opposite corners coincide, 1 with 3
// or 2 with 4, nothing is added. Nothing is added either when dropping one corner still leaves two
// equal points.
const Reduction kReductions[] = {
    {"p2 on p1", {0, 0, 0, 0, 5, 0, 5, 5}, ykSolid3, {0, 0, 5, 0, 5, 5}},
    {"p2 within 5e-11 of p1", {0, 0, 5e-11, -5e-11, 5, 0, 5, 5}, ykSolid3, {0, 0, 5, 0, 5, 5}},
    {"p3 on p1", {0, 0, 5, 0, 0, 0, 5, 5}, 0, {}},
    {"p4 on p1", {0, 0, 5, 0, 5, 5, 0, 0}, ykSolid3, {0, 0, 5, 0, 5, 5}},
    {"p3 on p2", {0, 0, 5, 0, 5, 0, 5, 5}, ykSolid3, {0, 0, 5, 0, 5, 5}},
    {"p4 on p2", {0, 0, 5, 0, 5, 5, 5, 0}, 0, {}},
    {"p4 on p3", {0, 0, 5, 0, 5, 5, 5, 5}, ykSolid3, {0, 0, 5, 0, 5, 5}},
    {"four distinct corners", {0, 0, 5, 0, 5, 5, 0, 5}, ykSolid4, {0, 0, 5, 0, 5, 5, 0, 5}},
    {"p2 on p1 and p3 on p4: a flat triangle", {0, 0, 0, 0, 5, 5, 5, 5}, 0, {}},
    // Coincidence within the tolerance is not transitive, so the order of the rules shows: p2 on
    // p1 is tested before p3 on p2, and p3 is still a corner of its own.
    {"p2 near p1, p3 near p2 but not near p1",
     {0, 0, 0.6e-10, 0, 1.2e-10, 0, 5, 5},
     ykSolid3,
     {0, 0, 1.2e-10, 0, 5, 5}},
};

TEST(Builders, FourPointSolidReducesLikeTheCommand) {
    // Each case starts from an empty drawing, so the counts below are 0 or 1 and the record is at
    // index 0.
    for (const Reduction& c : kReductions) {
        SCOPED_TRACE(c.name);
        const auto& p = c.p;
        TJGdata d;
        d.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        EXPECT_EQ(d.EntN, c.yn ? 1 : 0);
        EXPECT_EQ(d.EntSld3N, c.yn == ykSolid3 ? 1 : 0);
        EXPECT_EQ(d.EntSld4N, c.yn == ykSolid4 ? 1 : 0);
        if (c.yn == ykSolid3) {
            const TJwwEntSld3& s = d.EntSld3[0];
            // A triangle has six coordinates and stored has eight, so two zeros are appended. The
            // elements not listed in a table row are zero by aggregate initialisation, which makes
            // the tails equal.
            EXPECT_EQ((std::array<double, 8>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, 0, 0}), c.stored);
        }
        if (c.yn) {
            EXPECT_EQ(d.EntNo[0].yn, c.yn);
        }

        // The explicit overload gives its attributes to whichever record was added.
        const TJwwEntAttr at{0, 2, 3, 4, 5, 6, 1};
        // The same points go into the same drawing again. If they reduce to a triangle, there are
        // now two: index 0 from the plain call and index 1 from this one.
        d.A_Solid4(at, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        if (c.yn) {
            EXPECT_EQ(Fields(LastAtt(d, c.yn)), Fields(at));
        }
        if (c.yn == ykSolid3) {
            // The first triangle must still carry the attributes of the builder state, so the
            // overload may change only the record it has just added.
            EXPECT_NE(Fields(d.EntSld3[0].att), Fields(at));
        }
    }
}

TEST(Builders, FourPointSolidWithAttributesLeavesAnEarlierTriangleAlone) {
    // The overload can end in either of two arrays. Here a triangle is already present when a real
    // four-point solid is added, so attributes sent to the newest triangle by mistake would show.
    TJGdata d;
    d.A_Solid3(0, 0, 1, 0, 0, 1);
    // Copied out by value before the second call, so the comparison below is with the old
    // attributes.
    const Attr7 own = Fields(d.EntSld3[0].att);
    d.A_Solid4(TJwwEntAttr{0, 9, 9, 9, 9, 9, 9}, 0, 0, 5, 0, 5, 5, 0, 5);
    EXPECT_EQ(Fields(d.EntSld3[0].att), own);
    EXPECT_EQ(Fields(d.EntSld4[0].att), (Attr7{0, 9, 9, 9, 9, 9, 9}));
}

// ---- A_Dim ----

TEST(Builders, DimensionTextIsTheLengthRoundedTo1e10) {
    struct Case {
        // The second end of the dimension line; the first is at the origin, so the length is the
        // root of x2 squared plus y2 squared.
        double x2, y2;
        std::u16string_view text;
    };
    // The length is rounded to ten decimals and trailing zeros are not written, so 5 stays 5. The
    // last case has negative coordinates: 36 plus 64 is 100, which gives 10.
    const Case cases[] = {
        {3, 4, u"5"},
        {1, 1, u"1.4142135624"},  // 1.41421356237... rounds up
        {2, 5, u"5.3851648071"},  // 5.38516480713... rounds down
        {-6, -8, u"10"},
    };
    for (const Case& c : cases) {
        TJGdata d;
        // The empty text is what asks for the length; a text that is not blank would be stored as
        // given.
        d.A_Dim(0, 0, c.x2, c.y2, 0, 0, 1, 0, u"");
        ASSERT_EQ(d.EntDimN, 1);
        EXPECT_EQ(d.EntDim[0].txt.st, c.text);
    }
}

TEST(Builders, DimensionWithAttributesKeepsItsTextKindsColour) {
    const TJwwEntAttr at{0, 1, 2, 3, 4, 5, 2};
    TJGdata d;
    // Gives text kind 2 the colour 6, which differs from the colour 3 in the explicit attributes.
    // The result shows which of the two was used.
    d.Mojisyu[2].mc = 6;
    d.A_Mjs(2, 0, 0, 0, 0, 0);
    d.A_Dim(at, 0, 0, 3, 4, 1, 1, 1, 0, u"");
    d.A_Text(at, 0, 1, 1, 1, 0, u"t");
    // Kind 0 with colour 7. This has to come after the first dimension and the text, which are
    // meant to be built with kind 2.
    d.A_Mjs(0, 1, 1, 0, 7, 0);
    d.A_Dim(at, 0, 0, 3, 4, 1, 1, 1, 0, u"");

    ASSERT_EQ(d.EntDimN, 2);
    const TJwwEntDim& m = d.EntDim[0];
    EXPECT_EQ(Fields(m.att), Fields(at));
    EXPECT_EQ(Fields(m.lin.att), Fields(at));
    // Only the colour differs from the attributes given: 3 has become 6, the colour of the kind.
    // Layer, line type, width and the other fields are taken over.
    EXPECT_EQ(Fields(m.txt.att), (Attr7{0, 1, 2, 6, 4, 5, 2}));
    EXPECT_EQ(m.txt.st, u"5");
    // A text takes the colour given, whatever its kind.
    EXPECT_EQ(d.EntText[0].att.Col, 3);
    // A free-size dimension text has no kind colour to go back to.
    EXPECT_EQ(Fields(d.EntDim[1].txt.att), Fields(at));
}

// ---- Setters ----

struct Setter {
    const char* name;
    void (*call)(TJGdata&);
    // Takes a drawing that is not const, unlike the check of a Rule, because the accessors return
    // references that can be written through.
    void (*check)(TJGdata&);
};

// The attribute rows keep the bits 1, 2, 4, 8 and 16, and 8 is dropped when 16 is also set. So 24
// gives 16, 33 gives 1, and -1, with all bits set, gives 31 less 8, which is 23.
const Setter kSetters[] = {
    {"A_Attr(24): z5 excludes z4", [](TJGdata& d) { d.A_Attr(24); },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Attr(d), 16); }},
    {"A_Attr(33): unknown bits dropped", [](TJGdata& d) { d.A_Attr(33); },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Attr(d), 1); }},
    {"A_Attr(8)", [](TJGdata& d) { d.A_Attr(8); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Attr(d), 8); }},
    {"A_Attr(-1)", [](TJGdata& d) { d.A_Attr(-1); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Attr(d), 23); }},
    {"A_Wid(-1) takes CurWid",
     [](TJGdata& d) {
         // The current value must be set before the call, since -1 makes the setter read it at
         // that moment.
         d.CurWid = 7;
         d.A_Wid(-1);
     },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Wid(d), 7); }},
    {"A_Wid(-1) with CurWid out of range",
     [](TJGdata& d) {
         // The value taken from CurWid goes through the same range check as an argument, so 40000
         // ends as 0.
         d.CurWid = 40000;
         d.A_Wid(-1);
     },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Wid(d), 0); }},
    {"A_Wid(40000)", [](TJGdata& d) { d.A_Wid(40000); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Wid(d), 0); }},
    {"A_Wid(-2)", [](TJGdata& d) { d.A_Wid(-2); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Wid(d), 0); }},
    {"A_Wid(30000)", [](TJGdata& d) { d.A_Wid(30000); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Wid(d), 30000); }},
    {"A_Font(\"<>\") takes CurFont",
     [](TJGdata& d) {
         d.CurFont = u"<明朝>";
         d.A_Font(u"<>");
     },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Font(d), u"<明朝>"); }},
    {"A_Font of an empty name takes CurFont",
     [](TJGdata& d) {
         d.CurFont = u"<明朝>";
         d.A_Font(u"");
     },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Font(d), u"<明朝>"); }},
    {"A_Font keeps blanks", [](TJGdata& d) { d.A_Font(u"<ＭＳ 明朝> "); },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Font(d), u"<ＭＳ 明朝> "); }},
    {"A_SColRGB(300, 1, 2)", [](TJGdata& d) { d.A_SColRGB(300, 1, 2); },
     [](TJGdata& d) {
         // A component above 255 becomes 0 and is not cut to 255. Red 300 gives 0, green 1 gives
         // 256 and blue 2 gives 131072, in total 131328.
         EXPECT_EQ(Acc::w_SlCol(d), 131328);
         EXPECT_EQ(d.aSCol, 131328);
     }},
    {"A_SColRGB(-1, 255, 256)", [](TJGdata& d) { d.A_SColRGB(-1, 255, 256); },
     [](TJGdata& d) {
         // Both -1 and 256 fall outside the range and become 0, so only green remains: 255 times
         // 256.
         EXPECT_EQ(Acc::w_SlCol(d), 255 * 256);
         EXPECT_EQ(d.aSCol, 255 * 256);
     }},
    {"A_SCol(0xFFFFFF)", [](TJGdata& d) { d.A_SCol(0xFFFFFF); },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_SlCol(d), 0xFFFFFF);
         EXPECT_EQ(d.aSCol, 0xFFFFFF);
     }},
    {"A_SCol(0x1000000)",
     [](TJGdata& d) {
         // A starting value other than 0, so that the 0 checked below must have been written by
         // the setter.
         d.aSCol = 5;
         d.A_SCol(0x1000000);
     },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_SlCol(d), 0);
         EXPECT_EQ(d.aSCol, 0);
     }},
    {"A_SCol(-5)", [](TJGdata& d) { d.A_SCol(-5); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_SlCol(d), 0); }},
    {"A_Col(12, 1) maps the number", [](TJGdata& d) { d.A_Col(12, 1); },
     [](TJGdata& d) {
         // The number 12 is mapped to 103 and the display colour is looked up for the mapped
         // number. The fixed value 0xFF00 keeps the test from relying on GetColorDisp alone.
         EXPECT_EQ(Acc::w_Col(d), 103);
         EXPECT_EQ(d.aCol, d.GetColorDisp(103));
         EXPECT_EQ(d.aCol, 0xFF00);
     }},
    {"A_Col(0, 1) takes CurCol",
     [](TJGdata& d) {
         d.CurCol = 4;
         d.A_Col(0, 1);
     },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_Col(d), 4);
         EXPECT_EQ(d.aCol, d.GetColorDisp(4));
     }},
    {"A_Col(12, 0) keeps the number",
     [](TJGdata& d) {
         // Starts from 9 to show that the display colour is reset to 0 when the unmapped number 12
         // is stored, and not left as it was.
         d.aCol = 9;
         d.A_Col(12, 0);
     },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_Col(d), 12);
         EXPECT_EQ(d.aCol, 0);
     }},
    {"A_Col(12, 2) keeps the number", [](TJGdata& d) { d.A_Col(12, 2); },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Col(d), 12); }},
    {"A_Col(1, 0)", [](TJGdata& d) { d.A_Col(1, 0); },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_Col(d), 1);
         // Green and blue at 192 and no red, with the components placed as in A_SColRGB.
         EXPECT_EQ(d.aCol, 192 * 256 + 192 * 65536);
     }},
    {"A_Ltp(19, 1) maps the number", [](TJGdata& d) { d.A_Ltp(19, 1); },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Ltp(d), 31); }},
    {"A_Ltp(0, 1) takes CurLtp",
     [](TJGdata& d) {
         d.CurLtp = 6;
         d.A_Ltp(0, 1);
     },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Ltp(d), 6); }},
    {"A_Ltp(19, 0) keeps the number", [](TJGdata& d) { d.A_Ltp(19, 0); },
     [](TJGdata& d) { EXPECT_EQ(Acc::w_Ltp(d), 19); }},
    {"A_PCol(11, 1) maps the number", [](TJGdata& d) { d.A_PCol(11, 1); },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_PtCol(d), 102);
         // A_PCol updates the same display colour aCol as A_Col does, so the later of the two
         // calls decides its value.
         EXPECT_EQ(d.aCol, 255);
     }},
    {"A_PCol(11, 0) keeps the number", [](TJGdata& d) { d.A_PCol(11, 0); },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_PtCol(d), 11);
         EXPECT_EQ(d.aCol, 0);
     }},
    {"A_Mbs(9)", [](TJGdata& d) { d.A_Mbs(9); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Mbs(d), 0); }},
    {"A_Mbs(-1)", [](TJGdata& d) { d.A_Mbs(-1); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Mbs(d), 0); }},
    {"A_Mbs(8)", [](TJGdata& d) { d.A_Mbs(8); }, [](TJGdata& d) { EXPECT_EQ(Acc::w_Mbs(d), 8); }},
    {"A_LGrp and A_Lay store any value",
     [](TJGdata& d) {
         d.A_LGrp(99);
         d.A_Lay(-4);
     },
     [](TJGdata& d) {
         EXPECT_EQ(Acc::w_LGrp(d), 99);
         EXPECT_EQ(Acc::w_Lay(d), -4);
     }},
    {"A_Mjs of a kind keeps the size given", [](TJGdata& d) { d.A_Mjs(5, 1, 2, 3, 12, 1); },
     [](TJGdata& d) {
         // For a kind other than 0 the size arguments are still kept in the state, while the
         // colour 12 is mapped to 103 because the last argument is 1.
         EXPECT_EQ(Acc::w_Mjs(d), 5);
         EXPECT_EQ((std::array<double, 3>{Acc::w_MjsW(d), Acc::w_MjsH(d), Acc::w_MjsD(d)}),
                   (std::array<double, 3>{1, 2, 3}));
         EXPECT_EQ(Acc::w_MjsC(d), 103);
         EXPECT_EQ(d.aCol, 0xFF00);
     }},
    {"A_Mjs(11) takes CurMjs",
     [](TJGdata& d) {
         d.CurMjs = 3;
         d.A_Mjs(11, 1, 2, 3, 4, 0);
     },
     [](TJGdata& d) {
         // The number 11 is out of range, so the kind comes from CurMjs. The size and colour still
         // come from the arguments, as the kind taken is not 0.
         EXPECT_EQ(Acc::w_Mjs(d), 3);
         EXPECT_EQ((std::array<double, 3>{Acc::w_MjsW(d), Acc::w_MjsH(d), Acc::w_MjsD(d)}),
                   (std::array<double, 3>{1, 2, 3}));
         EXPECT_EQ(Acc::w_MjsC(d), 4);
     }},
    {"A_Mjs(-1) with CurMjs 0 takes the current free size",
     [](TJGdata& d) {
         d.CurMjs = 0;
         d.CurMjsW = 6;
         d.CurMjsH = 7;
         d.CurMjsD = 8;
         d.CurMjsC = 9;
         d.A_Mjs(-1, 1, 2, 3, 4, 0);
     },
     [](TJGdata& d) {
         // When the fallback leads to kind 0, the arguments 1, 2, 3 and 4 are ignored and the
         // current size and colour are used together.
         EXPECT_EQ(Acc::w_Mjs(d), 0);
         EXPECT_EQ((std::array<double, 3>{Acc::w_MjsW(d), Acc::w_MjsH(d), Acc::w_MjsD(d)}),
                   (std::array<double, 3>{6, 7, 8}));
         EXPECT_EQ(Acc::w_MjsC(d), 9);
         EXPECT_EQ(d.aCol, d.GetColorDisp(9));
     }},
};

TEST(Builders, SettersReplaceOutOfRangeValues) {
    for (const Setter& s : kSetters) {
        SCOPED_TRACE(s.name);
        // A new drawing for each row, because the setters leave their values in the state.
        TJGdata d;
        s.call(d);
        s.check(d);
    }
}

// ---- The write state is the writer's ----

struct Flags {
    // Ten flags in the order of the lists in Of and SetIn, so a pattern can be set and read back
    // as one array.
    std::array<bool, 10> f;
    static Flags Of(TJGdata& d) {
        return {{Acc::w_FlgLGrp(d), Acc::w_FlgLay(d), Acc::w_FlgCol(d), Acc::w_FlgLtp(d), Acc::w_FlgWid(d),
                 Acc::w_FlgMjs(d), Acc::w_FlgMbs(d), Acc::w_FlgFont(d), Acc::w_FlgPCol(d),
                 Acc::w_FlgSCol(d)}};
    }
    void SetIn(TJGdata& d) const {
        // This order must match Of exactly. The uniform patterns would not notice two swapped
        // entries, but the alternating one can.
        bool* p[] = {&Acc::w_FlgLGrp(d), &Acc::w_FlgLay(d), &Acc::w_FlgCol(d), &Acc::w_FlgLtp(d),
                     &Acc::w_FlgWid(d),  &Acc::w_FlgMjs(d), &Acc::w_FlgMbs(d), &Acc::w_FlgFont(d),
                     &Acc::w_FlgPCol(d), &Acc::w_FlgSCol(d)};
        for (size_t i = 0; i < f.size(); ++i) *p[i] = f[i];
    }
};

TEST(Builders, NeverTouchTheWriteStateFlags) {
    // With every flag true, a call that clears one is caught; with every flag false, a call that
    // sets one. The alternating pattern catches values copied from one flag to its neighbour.
    const Flags patterns[] = {
        {{true, true, true, true, true, true, true, true, true, true}},
        {{false, false, false, false, false, false, false, false, false, false}},
        {{true, false, true, false, true, false, true, false, true, false}},
    };
    for (const Flags& p : patterns) {
        TJGdata d;
        // The pattern goes in before the first setter, so that setters, builders and explicit
        // overloads all run between setting the flags and reading them.
        p.SetIn(d);
        d.A_LGrp(2);
        d.A_Lay(3);
        d.A_Col(4, 1);
        d.A_Ltp(5, 1);
        d.A_Wid(6);
        d.A_Mjs(0, 1, 2, 3, 4, 1);
        d.A_Mbs(5);
        d.A_Font(u"<f>");
        d.A_PCol(6, 1);
        d.A_SCol(7);
        d.A_SColRGB(1, 2, 3);
        d.A_Attr(31);
        AddOneOfEach(d);
        for (const Explicit& e : kExplicit) e.build(d, TJwwEntAttr{});
        EXPECT_EQ(Flags::Of(d).f, p.f);
    }
}

TEST(Builders, NeverChangeTheBuilderState) {
    TJGdata d;
    // Gives the text size, the text colour and the attribute bits values of their own, so that a
    // builder resetting them would be seen.
    d.A_Mjs(0, 1, 2, 3, 4, 0);
    d.A_Attr(9);
    auto state = [](TJGdata& s) {
        // make_tuple copies the values. This matters because the accessors return references: a
        // tuple of references would follow the drawing and compare equal to itself.
        return std::make_tuple(Acc::w_IPNo(s), Acc::w_LGrp(s), Acc::w_Lay(s), Acc::w_Col(s), Acc::w_Ltp(s),
                               Acc::w_Wid(s), Acc::w_Mjs(s), Acc::w_MjsW(s), Acc::w_MjsH(s), Acc::w_MjsD(s),
                               Acc::w_MjsC(s), Acc::w_Mbs(s), Acc::w_Font(s), Acc::w_Attr(s), Acc::w_PtCol(s),
                               Acc::w_SlCol(s), s.aCol, s.aSCol);
    };
    const auto before = state(d);
    AddOneOfEach(d);
    // The attributes given here must reach only the records. An overload that worked by changing
    // the state for a moment would have to restore it to pass.
    for (const Explicit& e : kExplicit) e.build(d, TJwwEntAttr{1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(state(d), before);
}

// ---- Growth ----

TEST(Builders, ArraysGrowInBlocksOf1000) {
    TJGdata d;
    // The loop index becomes y2, so a record can be recognised later. The ends differ by 1 in x,
    // so the first line, with y2 equal to 0, is accepted too.
    for (int i = 0; i < 1000; ++i) d.A_Line(0, 0, 1, i);
    EXPECT_EQ(d.EntLineN, 1000);
    EXPECT_EQ(d.EntLine.size(), 1000u);
    EXPECT_EQ(d.EntNo.size(), 1000u);
    // The line after the last free place: the arrays are full at 1000, and this one call has to
    // add a whole block to both.
    d.A_Line(0, 0, 1, 1000);
    EXPECT_EQ(d.EntLineN, 1001);
    EXPECT_EQ(d.EntLine.size(), 2000u);
    EXPECT_EQ(d.EntNo.size(), 2000u);
    // Index 1000 is the first element of the second block; the order entry beside it must name the
    // same index.
    EXPECT_EQ(d.EntLine[1000].y2, 1000);
    EXPECT_EQ(d.EntNo[1000].no, 1000);
}

TEST(Builders, AppendAfterADirectTrimStillFindsRoom) {
    TJGdata d;
    for (int i = 0; i < 3; ++i) d.A_Line(0, 0, 1, i);
    // What the line-solid conversion does: lengths set to the counts exactly.
    d.EntLine.resize(3);
    d.EntNo.resize(3);
    // Count and length are both 3 here, with no spare element. The builder must judge room by the
    // actual length, as a test for a full block of 1000 would see no need to grow.
    d.A_Line(0, 0, 1, 3);
    ASSERT_EQ(d.EntLineN, 4);
    // An ASSERT before the element access, so that missing room is reported as a failure and index
    // 3 is not read out of bounds.
    ASSERT_GE(d.EntLine.size(), 4u);
    ASSERT_GE(d.EntNo.size(), 4u);
    EXPECT_EQ(d.EntLine[3].y2, 3);
    EXPECT_EQ(d.EntNo[3].no, 3);
}

// ---- Built, then written like a selection that was read ----

TEST(Builders, ABuiltDrawingIsWrittenByTheBulkOutput) {
    TJGdata d;
    d.WidF = true;
    // Size and colour for text kind 3, which A_Mjs selects further down with zeros as its own
    // arguments.
    d.Mojisyu[3] = {5, 5, 0.5, 4};

    d.A_LGrp(1);
    d.A_Lay(2);
    d.A_Col(3, 0);
    d.A_Ltp(2, 0);
    d.A_Line(0, 0, 100, 0);
    d.A_Line(0, 0, 0, 5e-11);  // rejected
    d.A_Line(100, 0, 100, 50.5);
    d.A_Col(12, 1);
    d.A_Ltp(10, 1);
    d.A_Wid(25);
    d.A_Circle(50, 25, 12.5);
    d.A_Circle(50, 25, -2);  // rejected
    // The ratio 0 is replaced by 1, so this is written as a circular arc.
    d.A_Arc(0, 0, 10, 0, 90, 0, 0);
    d.A_Lay(3);
    d.A_Mjs(3, 0, 0, 0, 0, 0);
    d.A_Mbs(4);
    d.A_Font(u"<ＭＳ 明朝>");
    // The text number 12 is out of range and is stored as 0. The text kind is still 3.
    d.A_Text(12, 10, 20, 1, 0, u"寸法 テスト");
    // Both direction components are 0, so the call adds nothing.
    d.A_Text(1, 10, 30, 0, 0, u"x");  // rejected
    d.A_Mjs(0, 2.5, 3.5, 0.25, 5, 0);
    d.A_Mbs(9);
    d.A_Text(5, 10, 40, 0.5, 0.75, u" 図 ");
    d.A_PCol(4, 0);
    d.A_Attr(9);
    d.A_Ten(5, 5);
    // Two values are replaced in one call: the factor 0 becomes 1 and the code 12 becomes -3.
    d.A_Mark(6, 6, 0, 45, 12);
    d.A_Attr(0);
    // The text is blank, so it becomes the length of the line from (0,0) to (1,1), 1.4142135624.
    d.A_Dim(0, 0, 1, 1, 0, -1, 1, 0, u" ");
    d.A_SColRGB(255, 128, 0);
    d.A_Col(10, 0);
    d.A_Solid2(0, 0, 10, 10);
    // The third point equals the second, so this is stored as a triangle of (0,0), (10,0) and
    // (0,10).
    d.A_Solid4(0, 0, 10, 0, 10, 0, 0, 10);
    d.A_Col(5, 0);
    d.A_Solid4(0, 0, 10, 0, 10, 10, 0, 10);
    d.A_SolidC(0, 0, 5, 1, 0, 0, 360, 5);
    d.A_SolidD(0, 0, 5, 1, 0, 0, 360, 5);  // rejected
    d.A_SolidD(0, 0, 5, 0.5, 30, 0, 180, 100);
    d.A_Col(10, 0);
    d.A_SolidO(0, 0, 5, 1, 0, 0, 360, 2);
    d.A_SCol(255);
    d.A_SolidG(1, 1, 4, 1, 0, 0, 180, 1.5);
    // Explicit attributes come last, after many state changes, to show that the output follows the
    // record and not the state.
    d.A_Line(TJwwEntAttr{0, 15, 15, 9, 5, 0, 4}, -1.25, 2, 3, -4.5);
    // Of the 21 calls that pass geometry, four are rejected, which leaves 17 records. A wrong
    // number here points to the builders before the writer is involved.
    ASSERT_EQ(d.EntN, 17);

    d.S_Init();
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    d.MojiCode = true;
    const TempDir dir("m264_builders_");
    const auto out = dir.path() / "JWC_TEMP.TXT";
    d.SaveTempFile(out.u16string());

    const std::optional<std::string> expected =
        ReadBytes(std::filesystem::path(M264_TEST_DATA_DIR) / "builders" / "expected_commands.txt");
    // Needed before the comparison: two empty optionals are equal, so without it a missing
    // reference file and a missing output would pass together.
    ASSERT_TRUE(expected);
    // The files are compared as bytes, so the text encoding, the line ends and the number format
    // must match as well as the commands.
    EXPECT_EQ(ReadBytes(out), expected);
}

}  // namespace
