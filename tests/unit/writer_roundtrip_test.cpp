// Round trip: a selection file read, written back by the bulk output, and read again gives the
// same entities, apart from what the writer drops on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "Platform.h"
#include "TestSeams.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The macro must expand to a string literal, because the path is built by joining adjacent
// literals at compile time. The result is held as UTF-16, the form OpenTempFile is given here.
const std::u16string kFixture = fs::path(M264_TEST_DATA_DIR "/writer/roundtrip.txt").u16string();

// Positions of the fixture's order list that the writer drops: a line of one point, a text of
// blanks, a block, a circle of radius 0.
const std::set<int32_t> kDropped = {10, 13, 18, 26};

// What the command file carries of one entity: its geometry, the attributes and codes written
// for its kind, and its texts.
struct Shape {
    // Kind of the entity. It decides how many values geometry and codes hold and in what order, so
    // ExpectSame checks it before the rest.
    int32_t yn = 0;
    std::vector<double> geometry;
    std::vector<int32_t> codes;
    std::u16string text;
    // Curve number, filled only for lines; it stays 0 for other kinds, which also means "not part
    // of a curve" to the tests.
    int32_t curve = 0;
};

// Color counts only when Col is 10. For other values both sides yield -1, so a differing Color
// that is not in use cannot fail the comparison.
int32_t SolidColour(const TJwwEntAttr& at, int32_t color) { return at.Col == 10 ? color : -1; }

// Flattens one entity into plain lists that can be compared without knowing its kind. e.yn picks
// the per-kind array and e.no is the index within that array, not the position in the order list.
Shape Describe(const TJGdata& d, TJwwEntNo e) {
    Shape s;
    s.yn = e.yn;
    const auto i = static_cast<size_t>(e.no);
    // Appends to what is already there, so a case must assign geometry and codes before calling
    // it; a later assignment would wipe the text's values. A ykText with cn 0 ends up with 4 + 3 =
    // 7 geometry values, with any other cn just 4.
    auto text = [&](const TJwwEntText& t) {
        s.codes.insert(s.codes.end(), {t.no, t.cc, t.cn});
        // Sizes of kinds 1-10 come from the drawing's header, which the command file does not carry.
        if (t.cn == 0) s.geometry.insert(s.geometry.end(), {t.mw, t.mh, t.md});
        s.text = t.fo + u"|" + t.st;
    };
    switch (e.yn) {
    case ykLine: {
        const TJwwEntLine& l = d.EntLine[i];
        s.geometry = {l.x1, l.y1, l.x2, l.y2};
        s.codes = {l.att.LGrp, l.att.Lay, l.att.Col, l.att.Ltp, l.att.Wid, l.att.Attr};
        s.curve = l.CrvNo;
        break;
    }
    case ykCircle: {
        const TJwwEntCircle& c = d.EntCirc[i];
        s.geometry = {c.cx, c.cy, c.cr};
        s.codes = {c.att.LGrp, c.att.Lay, c.att.Col, c.att.Ltp, c.att.Wid, c.att.Attr};
        break;
    }
    case ykArc: {
        const TJwwEntArc& a = d.EntArc[i];
        s.geometry = {a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka};
        s.codes = {a.att.LGrp, a.att.Lay, a.att.Col, a.att.Ltp, a.att.Wid, a.att.Attr};
        break;
    }
    case ykText: {
        const TJwwEntText& t = d.EntText[i];
        s.geometry = {t.x1, t.y1, t.x2, t.y2};
        s.codes = {t.att.LGrp, t.att.Lay, t.att.Attr};
        text(t);
        break;
    }
    case ykPoint: {
        const TJwwEntPnt& p = d.EntPnt[i];
        s.geometry = {p.px, p.py};
        s.codes = {p.att.LGrp, p.att.Lay, p.att.Col, p.att.Wid, p.att.Attr};
        break;
    }
    case ykMark: {
        const TJwwEntMark& m = d.EntMark[i];
        s.geometry = {m.px, m.py, m.bai, m.ang};
        s.codes = {m.att.LGrp, m.att.Lay, m.att.Col, m.att.Wid, m.att.Attr, m.cod};
        break;
    }
    case ykDim: {
        const TJwwEntDim& m = d.EntDim[i];
        s.geometry = {m.lin.x1, m.lin.y1, m.lin.x2, m.lin.y2, m.txt.x1, m.txt.y1, m.txt.x2, m.txt.y2};
        // Group, layer and Attr come from the dimension itself, colour, line type and width from
        // its line part.
        s.codes = {m.att.LGrp, m.att.Lay, m.att.Attr, m.lin.att.Col, m.lin.att.Ltp, m.lin.att.Wid};
        text(m.txt);
        break;
    }
    case ykSolid2: {
        const TJwwEntSld2& p = d.EntSld2[i];
        s.geometry = {p.x1, p.y1, p.x2, p.y2};
        s.codes = {p.att.LGrp, p.att.Lay, p.att.Col, SolidColour(p.att, p.Color), p.att.Wid, p.att.Attr};
        break;
    }
    case ykSolid3: {
        const TJwwEntSld3& p = d.EntSld3[i];
        s.geometry = {p.x1, p.y1, p.x2, p.y2, p.x3, p.y3};
        s.codes = {p.att.LGrp, p.att.Lay, p.att.Col, SolidColour(p.att, p.Color), p.att.Attr};
        break;
    }
    case ykSolid4: {
        const TJwwEntSld4& p = d.EntSld4[i];
        s.geometry = {p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x4, p.y4};
        s.codes = {p.att.LGrp, p.att.Lay, p.att.Col, SolidColour(p.att, p.Color), p.att.Attr};
        break;
    }
    case ykSolidC:
    case ykSolidE: {
        const TJwwEntSldC& p = e.yn == ykSolidC ? d.EntSldC[i] : d.EntSldE[i];
        s.geometry = {p.cx, p.cy, p.cr, p.he, p.ka, p.sa, p.da};
        s.codes = {p.att.LGrp, p.att.Lay, p.att.Col, SolidColour(p.att, p.Color), p.att.Attr, p.fl};
        // Width is compared for ykSolidE but not for ykSolidC, though both share one struct.
        if (e.yn == ykSolidE) s.codes.push_back(p.att.Wid);
        break;
    }
    case ykSolidO:
    case ykSolidG: {
        const TJwwEntSldD& p = e.yn == ykSolidO ? d.EntSldO[i] : d.EntSldG[i];
        s.geometry = {p.cx, p.cy, p.cr, p.he, p.ka, p.sa, p.da, p.ri};
        s.codes = {p.att.LGrp, p.att.Lay, p.att.Col, SolidColour(p.att, p.Color), p.att.Attr};
        break;
    }
    // A kind without a case gives a Shape with only yn set, so two such entities match on kind
    // alone.
    default: break;
    }
    return s;
}

// Equal to the 15 significant digits the command file carries.
bool SameTo15Digits(double a, double b) {
    // Rounding to 15 significant digits shifts a value by at most 5e-15 of its size, and 6e-15
    // leaves a little room. For 1000 the tolerance is 6e-12. The exact test lets 0 match 0, while
    // 0 against any other number fails.
    return a == b || std::fabs(a - b) <= 6e-15 * std::max(std::fabs(a), std::fabs(b));
}

// A failed ASSERT leaves this function only, so the caller's loop goes on to the next entity. The
// size check must stay ahead of the loop, which indexes both lists by want's size.
void ExpectSame(const Shape& want, const Shape& got, const std::string& where, bool curves) {
    ASSERT_EQ(got.yn, want.yn) << where;
    ASSERT_EQ(got.geometry.size(), want.geometry.size()) << where;
    for (size_t k = 0; k < want.geometry.size(); ++k)
        EXPECT_TRUE(SameTo15Digits(got.geometry[k], want.geometry[k]))
            << where << ", value " << k << ": " << got.geometry[k] << " for " << want.geometry[k];
    EXPECT_EQ(got.codes, want.codes) << where;
    EXPECT_EQ(platform::ToUtf8(got.text), platform::ToUtf8(want.text)) << where;
    // Without curves, a line that had a curve number in the first reading must come back with 0.
    EXPECT_EQ(got.curve, curves ? want.curve : 0) << where;
}

class RoundTrip : public testing::Test {
protected:
    void SetUp() override {
        // The probe is set outside the fixture object and would outlast the test, so TearDown
        // resets it.
        platform::SetEscapeProbe([] { return false; });
        ASSERT_FALSE(dir_.path().empty());
    }
    void TearDown() override { platform::SetEscapeProbe(nullptr); }

    // Reads the fixture, writes it back and reads the result.
    void Rewrite(TJGdata& first, TJGdata& second, bool polylines) {
        // The ASSERTs here end Rewrite, not the test that called it; the entity counts checked
        // next by each test stop it if nothing was read.
        ASSERT_TRUE(first.OpenTempFile(kFixture));
        ASSERT_TRUE(first.MojiCode);
        first.S_Init();
        if (polylines)
            first.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        else
            first.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        const std::u16string out = (dir_.path() / "JWC_TEMP.TXT").u16string();
        // False is the expected result of a save.
        EXPECT_FALSE(first.SaveTempFile(out));
        ASSERT_TRUE(second.OpenTempFile(out));
        EXPECT_TRUE(second.MojiCode);
    }

    // Each test gets its own fixture object and so its own directory, which lets both write the
    // same file name.
    TempDir dir_{"m264-roundtrip-"};
};

TEST_F(RoundTrip, EveryEntityComesBackInOrder) {
    TJGdata first, second;
    Rewrite(first, second, false);
    // The positions in kDropped hold only for this fixture, so its count is pinned first. With 4
    // of 29 dropped, 25 entities are expected back.
    ASSERT_EQ(first.EntN, 29);
    std::vector<Shape> want;
    for (int32_t i = 0; i < first.EntN; ++i)
        if (!kDropped.count(i)) want.push_back(Describe(first, first.EntNo[static_cast<size_t>(i)]));
    // Must be fatal, since the loop below indexes second.EntNo by want's size. Positions shift
    // past each dropped entity: 11 in the first list is 10 in the second, and 28 is 24.
    ASSERT_EQ(second.EntN, static_cast<int32_t>(want.size()));
    for (size_t k = 0; k < want.size(); ++k)
        ExpectSame(want[k], Describe(second, second.EntNo[k]), "entity " + std::to_string(k), false);
    EXPECT_TRUE(second.Zusun);
}

// With polylines the curves come back as curves, after every other entity, in curve order.
TEST_F(RoundTrip, CurvesComeBackAsCurves) {
    TJGdata first, second;
    Rewrite(first, second, true);
    std::vector<Shape> want, curves;
    for (int32_t i = 0; i < first.EntN; ++i) {
        if (kDropped.count(i)) continue;
        const Shape s = Describe(first, first.EntNo[static_cast<size_t>(i)]);
        (s.curve > 0 ? curves : want).push_back(s);
    }
    // Four curve lines leave 21 other entities, so the curves start at index 21 of the list read
    // back.
    ASSERT_EQ(curves.size(), 4u);
    // The sort has to be stable: lines of one curve have equal keys and must keep their drawing
    // order. Curve numbers 2, 1, 2 become 1, 2, 2 with the two 2s in their old sequence.
    std::stable_sort(curves.begin(), curves.end(),
                     [](const Shape& a, const Shape& b) { return a.curve < b.curve; });
    want.insert(want.end(), curves.begin(), curves.end());
    ASSERT_EQ(second.EntN, static_cast<int32_t>(want.size()));
    for (size_t k = 0; k < want.size(); ++k)
        ExpectSame(want[k], Describe(second, second.EntNo[k]), "entity " + std::to_string(k), true);
}

}  // namespace
