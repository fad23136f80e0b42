// Entity commands: the exact lines, the degeneracy tests against 1e-10, the dimension text and the
// polyline buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "Platform.h"
#include "TJGdataAccess.h"
#include "TestStore.h"

namespace {

using Lines = std::vector<std::string>;

// The expected lines are compared whole and in order, so an empty list means that the command must
// write nothing at all.
struct Case {
    const char* name;
    void (*run)(TJGdata&);
    Lines expected;
};

// Each case gets its own store, without S_Init, since entity lines do not depend on the write
// state. The name is printed on a mismatch because the loop goes on to the next case.
void Check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        TJGdata d;
        c->run(d);
        EXPECT_EQ(Queued(d), c->expected) << c->name;
    }
}

// Two replacements show in these lines: the mark's factor 0 is written as 1 and its code 20 as -3.
// A dimension gives three lines: "msg", the line itself and its text.
const Case kWorkedExamples[] = {
    {"line", [](TJGdata& d) { d.S_Line(0, 0, 100, 0); }, {"0 0 100 0"}},
    {"line of one point", [](TJGdata& d) { d.S_Line(5, 5, 5, 5); }, {}},
    {"point", [](TJGdata& d) { d.S_Ten(3, -4); }, {"pt 3 -4"}},
    {"mark", [](TJGdata& d) { d.S_Mark(1, 2, 0, 90, 20); }, {"pt 1 2 1 90 -3"}},
    {"circle", [](TJGdata& d) { d.S_Circle(10, 20, 5); }, {"ci 10 20 5"}},
    {"arc", [](TJGdata& d) { d.S_Arc(0, 0, 10, 0, 90, 1, 0); }, {"ci 0 0 10 0 90 1 0"}},
    {"text cv", [](TJGdata& d) { d.S_Text(1, 0, 0, 1, 0, u"ABC"); }, {"cv 0 0 1 0 \"ABC"}},
    {"text ch", [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u"ABC"); }, {"ch 0 0 1 0 \"ABC"}},
    {"dimension 3-4-5",
     [](TJGdata& d) { d.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, u""); },
     {"msg", "0 0 3 4", "cs 1 1 1 0 \"5"}},
    {"solid with P2 on P1", [](TJGdata& d) { d.S_Solid4(0, 0, 0, 0, 10, 0, 10, 10); }, {"sl 0 0 10 0 10 10"}},
    {"curved solid with code 7", [](TJGdata& d) { d.S_SolidC(0, 0, 5, 1, 0, 0, 360, 7); }, {}},
};

TEST(EntityCommands, WorkedExamples) { Check(std::begin(kWorkedExamples), std::end(kWorkedExamples)); }

// Numbers carry at most 15 significant digits, so 123456789012345678 ends in ...346E17. Exponents
// have a capital E and no plus sign, and negative zero loses its sign.
const Case kNumbers[] = {
    {"numbers by FloatText",
     [](TJGdata& d) { d.S_Line(0.5, -1e-5, 1e15, 123456789012345678.0); },
     {"0.5 -1E-5 1E15 1.23456789012346E17"}},
    {"negative zero", [](TJGdata& d) { d.S_Ten(-0.0, 1.0 / 3); }, {"pt 0 0.333333333333333"}},
    {"every value of a curved solid in order",
     [](TJGdata& d) {
         // The values differ from one another, so two arguments written in the wrong order would
         // show.
         d.S_SolidC(1, 2, 3, 0.5, 6, 7, 8, 100);
         d.S_SolidD(1, 2, 3, -0.5, 6, 7, 8, 0);
     },
     {"sc 1 2 3 0.5 6 7 8 100", "se 1 2 3 -0.5 6 7 8 0"}},
    {"rings",
     [](TJGdata& d) {
         // The last argument is the inner radius, and it must lie between zero and the outer
         // radius 3 for the ring to be written.
         d.S_SolidO(1, 2, 3, 1, 5, 6, 7, 2.5);
         d.S_SolidG(1, 2, 3, 1, 5, 6, 7, 0.5);
     },
     {"so 1 2 3 1 5 6 7 2.5", "sg 1 2 3 1 5 6 7 0.5"}},
    {"2- and 3-point solids",
     [](TJGdata& d) {
         d.S_Solid2(0, 0, 1, 1);
         d.S_Solid3(0, 0, 1, 0, 0, 1);
     },
     {"sl 0 0 1 1", "sl 0 0 1 0 0 1"}},
    {"4-point solid", [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, {"sl 0 0 1 0 1 1 0 1"}},
};

TEST(EntityCommands, NumbersAndOrder) { Check(std::begin(kNumbers), std::end(kNumbers)); }

// Points coincide only if both x and y differ by less than the tolerance. Near 1e5 doubles are
// about 1.5e-11 apart, so the far-out ends differ by one such step and still coincide. A ratio is
// tested by its size, so -1 passes, but a radius must be positive.
const Case kTolerance[] = {
    {"ends 1e-11 apart in x and y", [](TJGdata& d) { d.S_Line(0, 0, 1e-11, 1e-11); }, {}},
    {"ends 1e-9 apart in x", [](TJGdata& d) { d.S_Line(0, 0, 1e-9, 0); }, {"0 0 1E-9 0"}},
    {"ends 1e-9 apart in y", [](TJGdata& d) { d.S_Line(7, 0, 7, 1e-9); }, {"7 0 7 1E-9"}},
    {"ends far out, 1e-11 apart", [](TJGdata& d) { d.S_Line(1e5, -1e5, 1e5 + 1e-11, -1e5); }, {}},
    {"circle of radius 1e-11", [](TJGdata& d) { d.S_Circle(0, 0, 1e-11); }, {}},
    {"circle of negative radius", [](TJGdata& d) { d.S_Circle(0, 0, -5); }, {}},
    {"circle of radius 1e-9", [](TJGdata& d) { d.S_Circle(0, 0, 1e-9); }, {"ci 0 0 1E-9"}},
    // The double nearest 1e-10 lies above 1e-10 when compared in extended precision.
    {"circle of radius 1e-10", [](TJGdata& d) { d.S_Circle(0, 0, 1e-10); }, {"ci 0 0 1E-10"}},
    {"arc of ratio 0", [](TJGdata& d) { d.S_Arc(0, 0, 1, 0, 90, 0, 0); }, {}},
    {"arc of ratio -5e-11", [](TJGdata& d) { d.S_Arc(0, 0, 1, 0, 90, -5e-11, 0); }, {}},
    {"arc of ratio -1", [](TJGdata& d) { d.S_Arc(0, 0, 1, 0, 90, -1, 0); }, {"ci 0 0 1 0 90 -1 0"}},
    {"arc of radius 0", [](TJGdata& d) { d.S_Arc(0, 0, 0, 0, 90, 1, 0); }, {}},
    {"mark codes -7 and 11 kept, -8 and 12 replaced",
     [](TJGdata& d) {
         // Codes from -7 to 11 pass through; a code outside that range becomes -3, and the mark is
         // still written.
         d.S_Mark(0, 0, 2, 0, -7);
         d.S_Mark(0, 0, 2, 0, 11);
         d.S_Mark(0, 0, 2, 0, -8);
         d.S_Mark(0, 0, 2, 0, 12);
     },
     {"pt 0 0 2 0 -7", "pt 0 0 2 0 11", "pt 0 0 2 0 -3", "pt 0 0 2 0 -3"}},
    {"mark factors near zero become 1, others kept",
     [](TJGdata& d) {
         // The factor is tested by its size without the sign, so -2 stays. Unlike an arc's ratio,
         // a factor near zero does not drop the entity but is replaced by 1.
         d.S_Mark(0, 0, -0.5e-10, 0, 1);
         d.S_Mark(0, 0, -2, 0, 1);
         d.S_Mark(0, 0, 1e-9, 0, 1);
     },
     {"pt 0 0 1 0 1", "pt 0 0 -2 0 1", "pt 0 0 1E-9 0 1"}},
    {"text with zero direction", [](TJGdata& d) { d.S_Text(1, 0, 0, 1e-11, -1e-11, u"A"); }, {}},
    {"text with one direction part", [](TJGdata& d) { d.S_Text(1, 0, 0, 0, 1, u"A"); }, {"cv 0 0 0 1 \"A"}},
    {"text of blanks, full-width blanks and tabs",
     [](TJGdata& d) { d.S_Text(1, 0, 0, 1, 0, u" \u3000\t "); },
     {}},
    {"empty text", [](TJGdata& d) { d.S_Text(1, 0, 0, 1, 0, u""); }, {}},
    {"text keeps its blanks and quotes",
     [](TJGdata& d) { d.S_Text(2, 0, 0, 1, 0, u" a \"b\" "); },
     {"cs 0 0 1 0 \" a \"b\" "}},
    {"japanese text", [](TJGdata& d) { d.S_Text(9, 0, 0, 1, 0, u"日本語"); }, {"c2 0 0 1 0 \"日本語"}},
    {"2-point solid of one point", [](TJGdata& d) { d.S_Solid2(1, 1, 1 + 5e-11, 1); }, {}},
    {"3-point solid, P1 = P2", [](TJGdata& d) { d.S_Solid3(0, 0, 0, 0, 1, 1); }, {}},
    {"3-point solid, P2 = P3", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 1, 1, 1); }, {}},
    {"3-point solid, P3 = P1", [](TJGdata& d) { d.S_Solid3(0, 0, 1, 1, 0, 0); }, {}},
    {"sc codes 0, 5, 100, -1 accepted",
     [](TJGdata& d) {
         // The last three codes, 1, 7 and 99, are refused and leave no line, so only four of the
         // seven calls show.
         for (int32_t c : {0, 5, 100, -1, 1, 7, 99}) d.S_SolidC(0, 0, 1, 1, 0, 0, 90, c);
     },
     {"sc 0 0 1 1 0 0 90 0", "sc 0 0 1 1 0 0 90 5", "sc 0 0 1 1 0 0 90 100", "sc 0 0 1 1 0 0 90 -1"}},
    {"se codes 0 and 100 accepted",
     [](TJGdata& d) {
         // S_SolidD is stricter than S_SolidC: 5 and -1 are refused here.
         for (int32_t c : {0, 5, 100, -1}) d.S_SolidD(0, 0, 1, 1, 0, 0, 90, c);
     },
     {"se 0 0 1 1 0 0 90 0", "se 0 0 1 1 0 0 90 100"}},
    {"curved solids of radius or ratio zero",
     [](TJGdata& d) {
         // Each call has a single fault: radius 0, ratio 0, a negative radius, and a ratio below
         // the tolerance.
         d.S_SolidC(0, 0, 0, 1, 0, 0, 90, 0);
         d.S_SolidC(0, 0, 1, 0, 0, 0, 90, 0);
         d.S_SolidD(0, 0, -1, 1, 0, 0, 90, 0);
         d.S_SolidD(0, 0, 1, 1e-11, 0, 0, 90, 0);
     },
     {}},
    {"ring with inner radius equal to the outer",
     [](TJGdata& d) { d.S_SolidO(0, 0, 5, 1, 0, 0, 90, 5); },
     {}},
    {"ring with inner radius 2e-10 inside",
     [](TJGdata& d) { d.S_SolidO(0, 0, 5, 1, 0, 0, 90, 5 - 2e-10); },
     {"so 0 0 5 1 0 0 90 4.9999999998"}},
    {"ring with inner radius 5e-11 inside",
     [](TJGdata& d) { d.S_SolidG(0, 0, 5, 1, 0, 0, 90, 5 - 5e-11); },
     {}},
    {"ring with inner radius above the outer", [](TJGdata& d) { d.S_SolidG(0, 0, 5, 1, 0, 0, 90, 6); }, {}},
    {"ring with inner radius zero or negative",
     [](TJGdata& d) {
         // The inner radius must be above zero, and also smaller than the outer by more than the
         // tolerance: a gap of 2e-10 is written, one of 5e-11 is not.
         d.S_SolidO(0, 0, 5, 1, 0, 0, 90, 0);
         d.S_SolidG(0, 0, 5, 1, 0, 0, 90, -1);
     },
     {}},
    {"ring with ratio zero", [](TJGdata& d) { d.S_SolidO(0, 0, 5, 0, 0, 0, 90, 1); }, {}},
    {"ring with outer radius zero", [](TJGdata& d) { d.S_SolidG(0, 0, 0, 1, 0, 0, 90, -1); }, {}},
};

TEST(EntityCommands, DegenerateGeometry) { Check(std::begin(kTolerance), std::end(kTolerance)); }

TEST(EntityCommands, TextCodes) {
    const char* const codes[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
    // The range goes one past the valid numbers 1 to 9 on both sides; -1, 0 and 10 fall back to
    // "ch".
    for (int32_t no = -1; no <= 10; ++no) {
        TJGdata d;
        d.S_Text(no, 1, 2, 3, 4, u"t");
        const std::string code = no >= 1 && no <= 9 ? codes[no] : "ch";
        EXPECT_EQ(Queued(d), Lines{code + " 1 2 3 4 \"t"}) << no;
    }
}

struct Solid4Case {
    const char* rule;
    // The corners in order, as x1, y1, x2, y2, x3, y3, x4, y4.
    double p[8];
    Lines expected;
};

// The first matching rule decides: a coinciding pair reduces the solid to a triangle or to nothing.
const Solid4Case kSolid4[] = {
    {"P2 on P1", {0, 0, 0, 0, 1, 0, 1, 1}, {"sl 0 0 1 0 1 1"}},
    {"P3 on P1", {0, 0, 1, 0, 0, 0, 1, 1}, {}},
    {"P4 on P1", {0, 0, 1, 0, 1, 1, 0, 0}, {"sl 0 0 1 0 1 1"}},
    {"P3 on P2", {0, 0, 1, 0, 1, 0, 1, 1}, {"sl 0 0 1 0 1 1"}},
    {"P4 on P2", {0, 0, 1, 0, 1, 1, 1, 0}, {}},
    {"P4 on P3", {0, 0, 1, 0, 1, 1, 1, 1}, {"sl 0 0 1 0 1 1"}},
    {"P2 on P1 and P3 on P4: the triangle left is degenerate", {0, 0, 0, 0, 1, 1, 1, 1}, {}},
    {"P2 on P1 and P4 on P1", {0, 0, 0, 0, 1, 1, 0, 0}, {}},
    {"P4 on P1 and P3 on P2, within the tolerance", {0, 0, 1, 0, 1 + 5e-11, 0, 5e-11, -5e-11}, {}},
    {"a square", {0, 0, 2, 0, 2, 2, 0, 2}, {"sl 0 0 2 0 2 2 0 2"}},
};

// Neighbouring corners that coincide leave a triangle, while opposite ones, P1 with P3 or P2 with
// P4, leave nothing. The triangle is tested again: with P2 on P1 and P4 on P1 the points P1, P3,
// P4 remain, and P4 on P1 drops them too.
TEST(EntityCommands, FourPointSolidRules) {
    for (const Solid4Case& c : kSolid4) {
        TJGdata d;
        d.S_Solid4(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
        EXPECT_EQ(Queued(d), c.expected) << c.rule;
    }
}

// The written member holds only what follows the quote in the text line. For the unit square the
// length 1.41421356237... becomes 1.4142135624, and a trailing zero is not written, so
// 0.12345678904 gives 0.123456789.
struct DimCase {
    const char* name;
    double l[4];
    std::u16string text;
    std::string written;  // empty: nothing at all is queued
};

// A blank dimension text is replaced by the line's length, rounded half up to a multiple of 1e-10.
const DimCase kDims[] = {
    {"3-4-5", {0, 0, 3, 4}, u"", "5"},
    {"diagonal of the unit square", {0, 0, 1, 1}, u"", "1.4142135624"},
    {"blank text", {0, 0, 1, 1}, u" \u3000", "1.4142135624"},
    {"length rounded up", {0, 0, 0.1234567890678, 0}, u"", "0.1234567891"},
    {"length rounded down", {0, 0, 0.12345678904, 0}, u"", "0.123456789"},
    {"short line", {2, 0, 2, 3e-10}, u"", "3E-10"},
    {"given text kept as written", {0, 0, 3, 4}, u" 5,00 mm", " 5,00 mm"},
    {"line of one point", {1, 1, 1 + 1e-11, 1}, u"", ""},
};

TEST(EntityCommands, DimensionText) {
    for (const DimCase& c : kDims) {
        TJGdata d;
        // 7, 8 is the place of the text and 0, 1 its direction; they are the same for all cases,
        // so only the quoted part of the last line varies.
        d.S_Dim(c.l[0], c.l[1], c.l[2], c.l[3], 7, 8, 0, 1, c.text);
        const Lines lines = Queued(d);
        if (c.written.empty()) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        // This must stop the test on a wrong count, since the lines are indexed right after it.
        ASSERT_EQ(lines.size(), 3u) << c.name;
        EXPECT_EQ(lines[0], "msg") << c.name;
        EXPECT_EQ(lines[2], "cs 7 8 0 1 \"" + c.written) << c.name;
    }
}

TEST(EntityCommands, DimensionWithZeroDirectionWritesNothing) {
    TJGdata d;
    // The measured line is a good one of length 5, yet a text direction of zero drops the "msg"
    // and the line as well, and a given text does not change that.
    d.S_Dim(0, 0, 3, 4, 1, 1, 0, 1e-11, u"");
    d.S_Dim(0, 0, 3, 4, 1, 1, 0, 0, u"text");
    EXPECT_EQ(d.t_MemN, 0);
}

TEST(EntityCommands, LeaveTheWriteStateAlone) {
    TJGdata d;
    d.S_Init();
    d.S_Line(0, 0, 1, 1);
    d.S_Solid2(0, 0, 1, 1);
    d.S_Text(1, 0, 0, 1, 0, u"a");
    // S_Init sets these flags to make the next attribute lines due. If an entity command cleared
    // one, a later attribute equal to the reset value would be left out.
    EXPECT_TRUE(TJGdataAccess::w_FlgCol(d));
    EXPECT_TRUE(TJGdataAccess::w_FlgSCol(d));
    EXPECT_TRUE(TJGdataAccess::w_FlgMjs(d));
    EXPECT_TRUE(TJGdataAccess::w_FlgFont(d));
}

struct Segment {
    double x1, y1, x2, y2;
};

struct PolylineCase {
    const char* name;
    std::vector<Segment> segments;
    Lines expected;
};

// The number of segments buffered decides on the "pl" and "#" lines, not the number written: two
// degenerate segments still give an empty pair, while a single segment has no brackets.
const PolylineCase kPolylines[] = {
    {"empty", {}, {}},
    {"one segment", {{0, 0, 1, 0}}, {"0 0 1 0"}},
    {"one degenerate segment", {{0, 0, 0, 0}}, {}},
    {"two of three degenerate", {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 1e-11}}, {"pl", "0 0 1 0", "#"}},
    {"all degenerate", {{0, 0, 0, 0}, {2, 2, 2, 2}}, {"pl", "#"}},
    {"three segments",
     {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}},
     {"pl", "0 0 1 0", "1 0 1 1", "1 1 0 0", "#"}},
};

TEST(Polyline, WritesItsSegmentsBracketedFromTwoOn) {
    for (const PolylineCase& c : kPolylines) {
        TJGdata d;
        d.S_PLineReset();
        for (const Segment& s : c.segments) d.S_PLineSet(s.x1, s.y1, s.x2, s.y2);
        // Degenerate segments are buffered and counted like the others; they are dropped only when
        // S_PLine writes.
        EXPECT_EQ(d.t_PLineN, static_cast<int32_t>(c.segments.size())) << c.name;
        EXPECT_EQ(d.t_PLine.size(), c.segments.size()) << c.name;
        d.S_PLine();
        EXPECT_EQ(Queued(d), c.expected) << c.name;
    }
}

TEST(Polyline, BufferKeptUntilReset) {
    TJGdata d;
    d.S_PLineSet(0, 0, 1, 0);
    d.S_PLineSet(1, 0, 2, 0);
    d.S_PLine();
    // Writing does not empty the buffer, so a second call queues the same four lines again.
    d.S_PLine();
    EXPECT_EQ(Queued(d), (Lines{"pl", "0 0 1 0", "1 0 2 0", "#", "pl", "0 0 1 0", "1 0 2 0", "#"}));
    d.S_PLineReset();
    EXPECT_EQ(d.t_PLineN, 0);
    EXPECT_TRUE(d.t_PLine.empty());
    d.S_PLine();
    // Eight lines are the two earlier writes; an empty buffer adds not even the brackets.
    EXPECT_EQ(d.t_MemN, 8);
}

// Counts a caller moved out of step with the array must not send a read or write past its end:
// the segments the array holds are written.
TEST(Polyline, CountOutOfStepWithTheArray) {
    TJGdata d;
    d.S_PLineSet(0, 0, 1, 0);
    // The array holds one segment, so one is written, and without brackets although the count says
    // 5.
    d.t_PLineN = 5;
    d.S_PLine();
    EXPECT_EQ(Queued(d), (Lines{"0 0 1 0"}));
    // A negative count makes S_PLineSet start again at slot 0: the new segment replaces the old
    // one, and the array ends with one entry instead of two.
    d.t_PLineN = -2;
    d.S_PLineSet(3, 3, 4, 4);
    EXPECT_EQ(d.t_PLineN, 1);
    ASSERT_EQ(d.t_PLine.size(), 1u);
    EXPECT_EQ(d.t_PLine[0].x2, 4.0);
}

TEST(Polyline, StartAndEndLeaveTheBufferAlone) {
    TJGdata d;
    d.S_PLineSet(0, 0, 1, 0);
    // These two only queue the bracket lines, so the buffered segment is neither written between
    // them nor removed.
    d.S_PLineStart();
    d.S_PLineEnd();
    EXPECT_EQ(Queued(d), (Lines{"pl", "#"}));
    EXPECT_EQ(d.t_PLineN, 1);
}

}  // namespace
