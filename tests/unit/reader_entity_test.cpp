// Entity records, grouping, solid reduction and indexed points of the selection file.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "TJGdataAccess.h"
#include "TestStore.h"

namespace {

using A = TJGdataAccess;

// Reads only the first EntN entries, because EntNo grows in blocks and its size runs past the
// records in use. The result is the entity kinds in file order, so comparing it with a full list
// also proves that nothing else was stored.
std::vector<int32_t> Kinds(const TJGdata& d) {
    std::vector<int32_t> k;
    for (int32_t i = 0; i < d.EntN; ++i) k.push_back(d.EntNo[i].yn);
    return k;
}

// Layer, colour, line type and width stay in force from one entity to the next, while the point
// number from "hhp" and the bits from "z" apply to one entity and then return to 0.
TEST(ReaderEntities, AttributesInForceAndClearedAfterEachEntity) {
    TJGdata d;
    Feed(d, {u"lg1", u"ly2", u"lc3", u"lt4", u"lw5", u"hhp7", u"z1", u"z4", u"ci 1 2 3", u"ci 4 5 6"});
    ASSERT_EQ(d.EntCircN, 2);
    // The last member collects the "z" bits: "z1" gives 1 and "z4" gives 8, so 9 together. The
    // first member is the point number taken from "hhp7".
    EXPECT_EQ(d.EntCirc[0].att, (TJwwEntAttr{7, 1, 2, 3, 4, 5, 9}));
    EXPECT_EQ(d.EntCirc[1].att, (TJwwEntAttr{0, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(d.EntCirc[0].cx, 1.0);
    EXPECT_EQ(d.EntCirc[0].cy, 2.0);
    EXPECT_EQ(d.EntCirc[0].cr, 3.0);
}

// The field count picks the entity: "ci" with three numbers is a circle but with seven an arc, and
// "pt" with two is a point but with five a mark. Fields beyond those needed, such as the 99 and
// "ignored", change nothing.
TEST(ReaderEntities, ArcPointMarkBlockAndCurvedSolids) {
    TJGdata d;
    // The second "lc" replaces colour 4 with 10 and also brings the solid colour 123456, which the
    // solids further on must carry. "pn6" sets the point colour separately, so it survives the
    // later "lc10".
    Feed(d, {u"lc4", u"pn6", u"lc10 123456", u"ci 1 2 3 4 5 6 7 99", u"pt 8 9", u"pt 1 2 3 4 -5 ignored",
             u"BL 1.5 2.5 \"block name", u"sc 1 2 3 4 5 6 7 -1", u"se 1 2 3 4 5 6 7 100",
             u"so 1 2 3 4 5 6 7 0.5", u"sg 8 7 6 5 4 3 2 1.5"});
    EXPECT_EQ(Kinds(d), (std::vector<int32_t>{ykArc, ykPoint, ykMark, ykBlock, ykSolidC, ykSolidE, ykSolidO,
                                              ykSolidG}));
    const TJwwEntArc& a = d.EntArc[0];
    EXPECT_EQ(std::vector<double>({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}),
              std::vector<double>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(a.att.Col, 10);

    // Points and marks take the point colour, never the line colour.
    EXPECT_EQ(d.EntPnt[0].px, 8.0);
    EXPECT_EQ(d.EntPnt[0].py, 9.0);
    EXPECT_EQ(d.EntPnt[0].att.Col, 6);
    const TJwwEntMark& m = d.EntMark[0];
    EXPECT_EQ(std::vector<double>({m.px, m.py, m.bai, m.ang}), std::vector<double>({1, 2, 3, 4}));
    EXPECT_EQ(m.cod, -5);
    EXPECT_EQ(m.att.Col, 6);

    EXPECT_EQ(d.EntBlk[0].nam, u"block name");
    EXPECT_EQ(d.EntBlk[0].px, 1.5);

    // Solids keep the line colour and carry the solid colour.
    const TJwwEntSldC& c = d.EntSldC[0];
    EXPECT_EQ(std::vector<double>({c.cx, c.cy, c.cr, c.he, c.ka, c.sa, c.da}),
              std::vector<double>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(c.fl, -1);
    EXPECT_EQ(c.att.Col, 10);
    EXPECT_EQ(c.Color, 123456);
    EXPECT_EQ(d.EntSldE[0].fl, 100);
    EXPECT_EQ(d.EntSldO[0].ri, 0.5);
    const TJwwEntSldD& g = d.EntSldG[0];
    EXPECT_EQ(std::vector<double>({g.cx, g.cy, g.cr, g.he, g.ka, g.sa, g.da, g.ri}),
              std::vector<double>({8, 7, 6, 5, 4, 3, 2, 1.5}));
    EXPECT_EQ(g.Color, 123456);
}

// A record of exactly four fields that matches nothing else is read as a line. "pt 5 6 7" has too
// many numbers for a point and too few for a mark, so it lands here too.
TEST(ReaderEntities, FourFieldLines) {
    TJGdata d;
    Feed(d, {u"1 2 3 4", u"pt 5 6 7", u"-1.5e2 .5 5. x"});
    ASSERT_EQ(d.EntLineN, 3);
    const TJwwEntLine& a = d.EntLine[0];
    EXPECT_EQ(std::vector<double>({a.x1, a.y1, a.x2, a.y2}), std::vector<double>({1, 2, 3, 4}));
    // With no attribute records fed, colour and line type start at 1 and the other attributes at
    // 0.
    EXPECT_EQ(a.att, (TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}));
    const TJwwEntLine& b = d.EntLine[1];  // a name reads as 0
    EXPECT_EQ(std::vector<double>({b.x1, b.y1, b.x2, b.y2}), std::vector<double>({0, 5, 6, 7}));
    const TJwwEntLine& c = d.EntLine[2];
    // Numbers may have an exponent or lack digits on one side of the decimal point, and a field
    // that is no number, here "x", reads as 0.
    EXPECT_EQ(std::vector<double>({c.x1, c.y1, c.x2, c.y2}), std::vector<double>({-150, 0.5, 5, 0}));
}

TEST(ReaderEntities, Texts) {
    TJGdata d;
    // "hcw" and "hcc" each list ten values, one per text kind, and "cn3" picks the third of each:
    // width 3 and colour 13. No heights are fed, so the height checked below is the initial one
    // for that kind.
    Feed(d, {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hcc 11 12 13 14 15 16 17 18 19 20", u"lc5", u"cc4", u"cn3", u"z1",
             u"z2", u"ct 1 2 3 4 \"テキスト  \"a\" b", u"ch 5 6 7 8 \""});
    ASSERT_EQ(d.EntTextN, 2);
    const TJwwEntText& t = d.EntText[0];
    EXPECT_EQ(t.no, 6);
    EXPECT_EQ(t.cc, 4);
    EXPECT_EQ(t.cn, 3);
    EXPECT_EQ(t.mw, 3.0);
    EXPECT_EQ(t.mh, 3.0);
    EXPECT_EQ(t.att.Col, 13);  // the text kind's colour, not the line colour
    EXPECT_EQ(t.att.Attr, 3);
    EXPECT_EQ(std::vector<double>({t.x1, t.y1, t.x2, t.y2}), std::vector<double>({1, 2, 3, 4}));
    EXPECT_EQ(t.fo, u"<ＭＳ ゴシック>");
    // The string starts after the first quote and runs to the end of the record, so the double
    // space and the inner quotes are kept. A lone quote, as in the second text, gives an empty
    // string.
    EXPECT_EQ(t.st, u"テキスト  \"a\" b");
    EXPECT_EQ(d.EntText[1].st, u"");
    EXPECT_EQ(d.EntText[1].att.Attr, 0);

    // Text kind 0 and kinds outside 1-10 take the free size and colour.
    for (std::u16string_view kind : {u"cn0 1.5 2.5 0.25 9", u"cn11", u"cn-1"}) {
        TJGdata e;
        // The first record sets the free width, height, spacing and colour, and the kind record
        // that follows must lead back to them. "cn$Font" changes only the font and leaves the
        // chosen kind alone.
        Feed(e, {u"cn0 1.5 2.5 0.25 9", kind, u"cn$Font", u"c2 0 0 0 0 x"});
        const TJwwEntText& u = e.EntText[0];
        EXPECT_EQ(u.no, 9);
        EXPECT_EQ(u.mw, 1.5);
        EXPECT_EQ(u.mh, 2.5);
        EXPECT_EQ(u.md, 0.25);
        EXPECT_EQ(u.att.Col, 9);
        EXPECT_EQ(u.fo, u"Font");
    }
}

TEST(ReaderEntities, Curves) {
    TJGdata d;
    Feed(d, {u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"0 0 2 2", u"pl", u"5 5 6 6"});
    ASSERT_EQ(d.EntLineN, 5);
    // Each "pl" takes the next curve number, and "#" ends the run. The three lines after the first
    // "pl" share 1, the line after "#" gets 0, and the next "pl" starts 2.
    const int32_t want[] = {1, 1, 1, 0, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.EntLine[i].CrvNo, want[i]) << i;

    // An attribute record or another entity ends the run; headers, names, bits and points do not.
    const struct {
        std::u16string_view between;
        // CrvNo expected for the line after the record in between: 1 if the run goes on, 0 if it
        // has ended, and -1 if that line must not be stored as a line at all.
        int32_t second;
    } cases[] = {
        {u"lc3", 0}, {u"cn$F", 0}, {u"ci 1 2 3", 0}, {u"msg", -1}, {u"lgn x", 1},
        {u"z1", 1},  {u"hk 2", 1}, {u"hp1 1 2", 1},  {u"hhp3", 1}, {u"unknown", 1},
    };
    for (const auto& c : cases) {
        TJGdata e;
        Feed(e, {u"pl", u"0 0 1 0", c.between, u"1 0 1 1"});
        if (c.second < 0) {
            EXPECT_EQ(e.EntLineN, 1);  // after "msg" the line waits for its dimension text
        } else {
            ASSERT_EQ(e.EntLineN, 2);
            EXPECT_EQ(e.EntLine[1].CrvNo, c.second) << std::string(c.between.begin(), c.between.end());
        }
    }
}

// "msg" announces a dimension: lines that follow are held back instead of being stored, and the
// "cs" text then completes one entity made of line and text.
TEST(ReaderEntities, Dimension) {
    TJGdata d;
    Feed(d, {u"lg1", u"ly2", u"cn4", u"msg", u"lc4", u"lt2", u"z1", u"9 9 9 9", u"0 0 10 0", u"lc5", u"z2",
             u"cs 0 1 10 1 \"10"});
    EXPECT_EQ(Kinds(d), std::vector<int32_t>{ykDim});
    EXPECT_EQ(d.EntLineN, 0);
    EXPECT_EQ(d.EntTextN, 0);
    const TJwwEntDim& m = d.EntDim[0];
    // The dimension takes the attributes in force at its text, so colour 5 and bit 2, whereas the
    // held line keeps those of its own record, colour 4. The "z1" was used up by the first line,
    // which is why the second line has no bits.
    EXPECT_EQ(m.att, (TJwwEntAttr{0, 1, 2, 5, 2, 0, 2}));
    EXPECT_EQ(m.lin.att, (TJwwEntAttr{0, 1, 2, 4, 2, 0, 0}));  // the second line replaced the first
    EXPECT_EQ(std::vector<double>({m.lin.x1, m.lin.y1, m.lin.x2, m.lin.y2}),
              std::vector<double>({0, 0, 10, 0}));
    EXPECT_EQ(m.lin.CrvNo, 0);
    EXPECT_EQ(m.txt.no, 2);
    EXPECT_EQ(m.txt.cn, 4);
    EXPECT_EQ(m.txt.att.Col, 2);  // text kind 4's colour
    EXPECT_EQ(m.txt.att.Attr, 2);
    EXPECT_EQ(m.txt.st, u"10");
    EXPECT_EQ(m.txt.y1, 1.0);
    EXPECT_FALSE(A::w_DimFl(d));

    // The dimension is closed by its text, so a further line is an ordinary entity again.
    Feed(d, {u"1 1 2 2"});
    EXPECT_EQ(d.EntLineN, 1);
}

TEST(ReaderEntities, DimensionEdgeCases) {
    {
        // No line between "msg" and the text: the initial dimension line.
        TJGdata d;
        Feed(d, {u"msg", u"cs 0 0 1 0 \"x"});
        ASSERT_EQ(d.EntDimN, 1);
        const TJwwEntLine& l = d.EntDim[0].lin;
        EXPECT_EQ(std::vector<double>({l.x1, l.y1, l.x2, l.y2}), std::vector<double>({0, 0, 1, 0}));
        EXPECT_EQ(l.att, (TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}));
        // A second dimension without a line takes the previous dimension's line.
        Feed(d, {u"msg", u"3 4 5 6", u"cs 0 0 1 0 \"y", u"msg", u"cs 0 0 1 0 \"z"});
        ASSERT_EQ(d.EntDimN, 3);
        // The held line outlives its dimension: the third dimension follows "msg" directly and so
        // reuses 3 4 5 6 from the second.
        EXPECT_EQ(d.EntDim[2].lin.x1, 3.0);
        EXPECT_EQ(d.EntLineN, 0);
    }
    {
        // Any other text name ends the dimension as an ordinary text.
        TJGdata d;
        Feed(d, {u"msg", u"0 0 1 0", u"ch 0 0 1 0 \"t", u"1 1 2 2"});
        EXPECT_EQ(Kinds(d), (std::vector<int32_t>{ykText, ykLine}));
        EXPECT_EQ(d.EntLine[0].x1, 1.0);
    }
    // Each of these records cancels the announced dimension, so the "cs" that follows is stored as
    // a plain text.
    for (std::u16string_view breaker : {u"pl", u"#", u"ci 1 2 3", u"sl 0 0 1 1"}) {
        TJGdata d;
        Feed(d, {u"msg", breaker, u"cs 0 0 1 0 \"t"});
        EXPECT_EQ(d.EntDimN, 0);
        EXPECT_EQ(d.EntTextN, 1);
    }
    {
        // A short "cs" record is no text: the dimension stays announced.
        TJGdata d;
        // The attribute record "lc3" does not cancel the announcement either, unlike a curve run,
        // which it would end.
        Feed(d, {u"msg", u"cs 0 0", u"lc3", u"cs 0 0 1 0 \"t"});
        EXPECT_EQ(d.EntDimN, 1);
    }
}

struct SolidCase {
    std::u16string_view line;
    int32_t kind;
    // Coordinates as x, y pairs in stored order: four, six or eight values for kinds with two,
    // three or four points.
    std::vector<double> points;
};

// Coinciding corners are merged, and the number of points left decides the kind. Three points
// whose first and last coincide stay a three-point solid, but four points closed that way lose the
// last one.
TEST(ReaderEntities, SolidReduction) {
    // The tolerance applies to x and y separately, not to the distance: 1e-12 in both still
    // coincides, although the points lie about 1.4e-12 apart. The earlier point of a merged pair
    // is kept unchanged. In the last case, doubles near 1e-12 are about 2e-28 apart, so adding
    // 3e-29 would be lost without the wider type.
    const SolidCase cases[] = {
        {u"sl 0 0 1 1", ykSolid2, {0, 0, 1, 1}},
        {u"sl 0 0 0 0", ykSolid2, {0, 0, 0, 0}},
        // Three points.
        {u"sl 0 0 0 0 5 5", ykSolid2, {0, 0, 5, 5}},
        {u"sl 0 0 1 1 1 1", ykSolid2, {0, 0, 1, 1}},
        {u"sl 0 0 1 1 0 0", ykSolid3, {0, 0, 1, 1, 0, 0}},
        {u"sl 0 0 1 0 1 1", ykSolid3, {0, 0, 1, 0, 1, 1}},
        // Four points, one case per rule in order.
        {u"sl 1 1 1 1 1 1 1 1", ykSolid2, {1, 1, 1, 1}},
        {u"sl 0 0 0 0 0 0 7 7", ykSolid2, {0, 0, 7, 7}},
        {u"sl 0 0 1 1 1 1 1 1", ykSolid2, {0, 0, 1, 1}},
        {u"sl 0 0 0 0 2 2 2 2", ykSolid2, {0, 0, 2, 2}},
        {u"sl 0 0 1 0 1 1 0 0", ykSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 1 0", ykSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 1 1", ykSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 0 0 1 1", ykSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 0 1 1", ykSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 0 0 1 0 1 1", ykSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 0 1", ykSolid4, {0, 0, 1, 0, 1, 1, 0, 1}},
        {u"sl 0 0 1 0 1 1 0 1 99", ykSolid4, {0, 0, 1, 0, 1, 1, 0, 1}},
        // Tolerance: differences up to 1e-12 in x or y coincide.
        {u"sl 0 0 1e-12 0 5 5", ykSolid2, {0, 0, 5, 5}},
        {u"sl 0 0 0 -1e-12 5 5", ykSolid2, {0, 0, 5, 5}},
        {u"sl 0 0 2e-12 0 5 5", ykSolid3, {0, 0, 2e-12, 0, 5, 5}},
        {u"sl 0 0 1e-12 1e-12 5 5", ykSolid2, {0, 0, 5, 5}},
        {u"sl 0 0 0 0.000000000002 5 5", ykSolid3, {0, 0, 0, 2e-12, 5, 5}},
        // The difference is formed in extended precision: in doubles it would round down to 1e-12.
        {u"sl 1e-12 0 -3e-29 0 5 5", ykSolid3, {1e-12, 0, -3e-29, 0, 5, 5}},
    };
    for (const SolidCase& c : cases) {
        TJGdata d;
        // Colour 10 and solid colour 255 are set first, so that each reduced form is also checked
        // for carrying both.
        Feed(d, {u"lc10 255", c.line});
        // Copying the UTF-16 units one by one into a narrow string works because the records in
        // the table are plain ASCII.
        const std::string what(c.line.begin(), c.line.end());
        // This must hold before the branches below read element 0 of the container for the
        // expected kind. It also ensures that the record gave exactly one entity.
        ASSERT_EQ(Kinds(d), std::vector<int32_t>{c.kind}) << what;
        std::vector<double> got;
        int32_t color = 0, col = 0;
        if (c.kind == ykSolid2) {
            const TJwwEntSld2& s = d.EntSld2[0];
            got = {s.x1, s.y1, s.x2, s.y2};
            color = s.Color, col = s.att.Col;
        } else if (c.kind == ykSolid3) {
            const TJwwEntSld3& s = d.EntSld3[0];
            got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
            color = s.Color, col = s.att.Col;
        } else {
            const TJwwEntSld4& s = d.EntSld4[0];
            got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
            color = s.Color, col = s.att.Col;
        }
        // Compared exactly, without tolerance, because reduction must pick existing points and
        // never average them.
        EXPECT_EQ(got, c.points) << what;
        EXPECT_EQ(color, 255) << what;
        EXPECT_EQ(col, 10) << what;
    }
}

// Numbers 1 to 99 are accepted, leading zero included. The suffix sets the state: none 0, "-" 1,
// "ln" 2, "ci" 3 and "ch" 4.
TEST(ReaderEntities, IndexedPoints) {
    const struct {
        std::u16string_view f0;
        int32_t no;  // 0: nothing stored
        int32_t sta;
    } cases
        [] =
            {
                {u"hp5", 5, 0},          {u"hp5-", 5, 1},   {u"hp5ln", 5, 2}, {u"hp5ci", 5, 3},
                {u"hp5ch", 5, 4},        {u"hp1", 1, 0},    {u"hp99", 99, 0}, {u"hp07ch", 7, 4},
                {u"hp0", 0, 0},          {u"hp100", 0, 0},  {u"hp-1", 0, 0},  {u"hp", 0, 0},
                {u"hpx", 0, 0},          {u"hp5-ln", 0, 0},  // the later suffix wins and leaves "5-", which is no number
                {u"hp2147483647", 0, 0},
            };
    for (const auto& c : cases) {
        TJGdata d;
        const std::u16string line = std::u16string(c.f0) + u" 1.5 -2.5";
        Feed(d, {line});
        const std::string what(c.f0.begin(), c.f0.end());
        if (c.no == 0) {
            EXPECT_EQ(d.IPointN, 0) << what;
            // Checks the flags of the whole table as well as the count, so that a rejected number
            // cannot have marked some other slot.
            for (const TJwwIndPoint& p : d.IPoints) EXPECT_FALSE(p.flg) << what;
            continue;
        }
        EXPECT_EQ(d.IPointN, 1) << what;
        // The point's number is itself the index: "hp99" fills slot 99 while the count is only 1.
        // IPointN therefore must not be used as a bound for walking the table.
        const TJwwIndPoint& p = d.IPoints[c.no];
        EXPECT_TRUE(p.flg) << what;
        EXPECT_EQ(p.x, 1.5) << what;
        EXPECT_EQ(p.y, -2.5) << what;
        EXPECT_EQ(p.sta, c.sta) << what;
    }

    TJGdata d;
    Feed(d,
         {u"hp3 1 1", u"hp3 2 2 extra", u"hp3 9"});  // counted again when set again; two fields fall through
    // The count is of accepted records, not of distinct points, and the later record overwrites
    // the slot, so x becomes 2.
    EXPECT_EQ(d.IPointN, 2);
    EXPECT_EQ(d.IPoints[3].x, 2.0);
    EXPECT_FALSE(d.IPoints[0].flg);
}

// The number waits through point definitions and attribute records, and the first entity takes it.
// Unlike "hp", "hhp" drops only the letter suffixes, so "12-" is no number and reads as 0, and
// there is no range limit, so -3 is kept.
TEST(ReaderEntities, IndexedPointNumberOfTheNextEntity) {
    const struct {
        std::u16string_view f0;
        int32_t ipno;
    } cases[] = {
        {u"hhp7", 7},   {u"hhp12ln", 12}, {u"hhp12ci", 12}, {u"hhp12ch", 12},
        {u"hhp12-", 0}, {u"hhp", 0},      {u"hhpln", 0},    {u"hhp-3", -3},
    };
    for (const auto& c : cases) {
        TJGdata d;
        Feed(d, {c.f0, u"hp4 1 1", u"lc3", u"pt 1 1", u"pt 2 2"});
        EXPECT_EQ(d.EntPnt[0].att.IPNo, c.ipno) << std::string(c.f0.begin(), c.f0.end());
        EXPECT_EQ(d.EntPnt[1].att.IPNo, 0);
    }
}

// The vector sizes are allocated room, and EntLineN and EntN say how much is used. Exactly 1000
// lines fill the first block without growth, and the next one adds a second block.
TEST(ReaderEntities, GrowthInBlocksOfAThousand) {
    TJGdata d;
    for (int i = 0; i < 1000; ++i) Feed(d, {u"1 2 3 4"});
    EXPECT_EQ(d.EntLine.size(), 1000u);
    Feed(d, {u"1 2 3 4"});
    EXPECT_EQ(d.EntLineN, 1001);
    EXPECT_EQ(d.EntLine.size(), 2000u);
    EXPECT_EQ(d.EntN, 1001);
    EXPECT_EQ(d.EntNo.size(), 2000u);
    EXPECT_EQ(d.EntNo[1000].no, 1000);
}

// Each order entry pairs a kind with an index counted from 0 within that kind, which is how file
// order survives separate containers. The last "sl" has three points but reduces to two, so it is
// number 1 among the two-point solids.
TEST(ReaderEntities, OrderListAcrossKinds) {
    TJGdata d;
    Feed(d, {u"1 2 3 4", u"ci 1 2 3", u"5 6 7 8", u"sl 0 0 1 1", u"ci 4 5 6", u"sl 0 0 0 0 1 1"});
    const std::vector<std::pair<int32_t, int32_t>> want = {{ykLine, 0},   {ykCircle, 0}, {ykLine, 1},
                                                           {ykSolid2, 0}, {ykCircle, 1}, {ykSolid2, 1}};
    ASSERT_EQ(d.EntN, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(std::make_pair(d.EntNo[i].yn, d.EntNo[i].no), want[i]) << i;
}

}  // namespace
