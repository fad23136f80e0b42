// The bulk output: each emitter's attribute steps, the replacements, the polyline blocks of
// S_EntAllp, the Esc stop, stores whose order list does not match their arrays, and the number
// texts made ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GuardedRoom.h"
#include "JwwGaibu.h"
#include "NumberTexts.h"
#include "Platform.h"
#include "Seams.h"
#include "StoreInternals.h"
#include "TJGdataAccess.h"
#include "TestSeams.h"
#include "TestStore.h"
#include "Visit.h"

namespace {

using Lines = std::vector<std::string>;

// LGrp, Lay, Wid and Attr stay 0. An entity with these attributes opens with lg0 and ly0, needs no
// closing commands while the current group and layer are 0 too, and writes no z line.
constexpr TJwwEntAttr kPlain{.Col = 1, .Ltp = 1};
// Six fields with values that differ except for LGrp and Attr, so an emitter that swaps two pen
// steps shows up in the expected lines.
constexpr TJwwEntAttr kFull{.LGrp = 1, .Lay = 2, .Col = 3, .Ltp = 4, .Wid = 5, .Attr = 1};

// Replaces the Esc key for one test; every S_EntAll in this file goes through it.
class Bulk : public testing::Test {
protected:
    // The state is static because the probe is handed over as a plain function pointer and has no
    // fixture object to reach.
    static inline int calls = 0;
    static inline int pressedFrom = 0;  // the call from which Esc is held; 0: never
    // The store whose queue length is recorded. While it is null, Probe records -1 and asks
    // nothing of a store.
    static inline const TJGdata* store = nullptr;
    static inline std::vector<int32_t> queuedAtCall;

    // The call counts itself before the comparison, so pressedFrom = 2 lets call 1 pass and
    // answers true from call 2 on. The key then stays held, so a walk that went on asking after a
    // stop would show in calls.
    static bool Probe() {
        ++calls;
        queuedAtCall.push_back(store ? store->t_MemN : -1);
        return pressedFrom > 0 && calls >= pressedFrom;
    }
    // Static members outlive a fixture object, so whatever an earlier test left in them must be
    // cleared before the probe goes in.
    void SetUp() override {
        calls = 0;
        pressedFrom = 0;
        store = nullptr;
        queuedAtCall.clear();
        platform::SetEscapeProbe(&Probe);
    }
    void TearDown() override { platform::SetEscapeProbe(nullptr); }

    // A store right after loading: attributes unknown to the host, widths in use.
    static void Fresh(TJGdata& d) {
        // S_Init resets what the output knows of the host, not the entities: tests below call it
        // again on a filled store and still get the entities written. It leaves WidF standing as
        // well, and WidF is what makes the lw lines appear.
        d.S_Init();
        d.WidF = true;
    }
};

// With nothing to draw, only the opening bz (when Zusun is set) and the two closing commands
// remain. Both are written because a fresh store knows no earlier value. Group 10 comes out as the
// single digit A.
TEST_F(Bulk, EmptyStore) {
    struct Case {
        bool zusun;
        int32_t lgrp, lay;
        Lines expected;
    };
    const Case cases[] = {
        {false, 0, 0, {"lg0", "ly0"}},
        {true, 0, 0, {"bz", "lg0", "ly0"}},
        {true, 10, 3, {"bz", "lgA", "ly3"}},
    };
    for (const Case& c : cases) {
        for (bool polylines : {false, true}) {
            TJGdata d;
            Fresh(d);
            d.Zusun = c.zusun;
            d.CurLGrp = c.lgrp;
            d.CurLay = c.lay;
            if (polylines)
                d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            else
                d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            EXPECT_EQ(Queued(d), c.expected) << c.zusun << c.lgrp << polylines;
        }
    }
}

struct EmitterCase {
    const char* kind;
    // A plain function pointer is enough here, since the lambdas in the table capture nothing.
    void (*build)(TJGdata&);
    Lines expected;  // the closing lg0 and ly0 follow
};

// With no replacement each kind writes its own attribute steps, in order, then its command.
const EmitterCase kEmitters[] = {
    {"line",
     [](TJGdata& d) { AddLine(d, kFull, 0, 0, 1, 1); },
     {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "0 0 1 1"}},
    {"circle",
     [](TJGdata& d) {
         // Attr 2 gives z2. The cases here set one bit each: 1, 2, 4, 8 and 16 give z1 to z5, the
         // position of the bit counted from 1.
         AddCircle(d, {.LGrp = 1, .Lay = 2, .Col = 3, .Ltp = 4, .Wid = 5, .Attr = 2}, 1, 2, 3);
     },
     {"lg1", "ly2", "lc3", "lt4", "lw5", "z2", "ci 1 2 3"}},
    {"arc",
     [](TJGdata& d) {
         Add(d, ykArc, d.EntArc, d.EntArcN, TJwwEntArc{kFull, 1, 2, 3, 10, 20, 0.5, 45});
     },
     {"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "ci 1 2 3 10 20 0.5 45"}},
    {"text: text kind, base point, font, no pen",
     [](TJGdata& d) {
         // The first number after the attributes picks the command: 3 gives cr, 0 ch, 1 cv and 2
         // cs. The next is the base point (cc7), then the text kind (cn2). Colour 6, line type 4
         // and width 5 leave no trace, because a text of a nonzero kind writes no pen.
         Add(d, ykText, d.EntText, d.EntTextN,
             TJwwEntText{{.LGrp = 1, .Lay = 2, .Col = 6, .Ltp = 4, .Wid = 5, .Attr = 4},
                         3,
                         7,
                         2,
                         4,
                         5,
                         0.5,
                         1,
                         2,
                         1,
                         0,
                         u"<Arial>",
                         u"abc"});
     },
     {"lg1", "ly2", "cn2", "cc7", "cn\"$<Arial>", "z3", "cr 1 2 1 0 \"abc"}},
    {"text with a free size",
     [](TJGdata& d) {
         // Kind 0 has no size of its own to name, so cn0 carries 4 5 0.5 and then the colour 6.
         // This is the one place where a text's colour is written.
         Add(d, ykText, d.EntText, d.EntTextN,
             TJwwEntText{
                 {.LGrp = 1, .Lay = 2, .Col = 6}, 0, 0, 0, 4, 5, 0.5, 1, 2, 1, 0, u"<Arial>", u"abc"});
     },
     {"lg1", "ly2", "cn0 4 5 0.5 6", "cc0", "cn\"$<Arial>", "ch 1 2 1 0 \"abc"}},
    {"point: point colour and width",
     [](TJGdata& d) { AddPoint(d, {.LGrp = 1, .Lay = 2, .Col = 7, .Ltp = 4, .Wid = 5, .Attr = 16}, 3, 4); },
     {"lg1", "ly2", "pn7", "lw5", "z5", "pt 3 4"}},
    {"mark",
     [](TJGdata& d) {
         // Ltp is left out, since a mark writes no line type, and Attr 0 means no z line. The last
         // number, 5, is written as an integer code after the factor and the angle.
         Add(d, ykMark, d.EntMark, d.EntMarkN,
             TJwwEntMark{{.LGrp = 1, .Lay = 2, .Col = 7, .Wid = 5}, 3, 4, 2, 30, 5});
     },
     {"lg1", "ly2", "pn7", "lw5", "pt 3 4 2 30 5"}},
    {"dimension: pen from its line, style from its text",
     [](TJGdata& d) {
         // Each part gets its own conflicting attributes to show which one counts. Group, layer
         // and z come from the dimension itself (1, 2, z1), and the pen from the line (5, 3, 8).
         // The 9s, the line's group and layer 6 and the text's colour 4 must not appear. The text
         // is empty, so the length of the line is written instead: from 0 0 to 3 4 that is 5.
         TJwwEntDim dim;
         dim.att = {.LGrp = 1, .Lay = 2, .Col = 9, .Ltp = 9, .Wid = 9, .Attr = 1};
         dim.lin = TJwwEntLine{{.LGrp = 6, .Lay = 6, .Col = 5, .Ltp = 3, .Wid = 8, .Attr = 2}, 0, 0, 0, 3, 4};
         dim.txt = TJwwEntText{{.Col = 4, .Attr = 4}, 2, 1, 2, 3, 3, 0, 1, 1, 1, 0, u"<F>", u""};
         Add(d, ykDim, d.EntDim, d.EntDimN, dim);
     },
     {"lg1", "ly2", "lc5", "lt3", "lw8", "cn2", "cc1", "cn\"$<F>", "z1", "msg", "0 0 3 4", "cs 1 1 1 0 \"5"}},
    {"2-point solid in colour 10: its own colour value, then width",
     [](TJGdata& d) {
         // The value 255 is written only because the colour is 10; line type 4 is dropped, as
         // solids write none.
         Add(d, ykSolid2, d.EntSld2, d.EntSld2N,
             TJwwEntSld2{{.LGrp = 1, .Lay = 2, .Col = 10, .Ltp = 4, .Wid = 5}, 255, 0, 0, 1, 1});
     },
     {"lg1", "ly2", "lc10 255", "lw5", "sl 0 0 1 1"}},
    {"2-point solid in colour 3",
     [](TJGdata& d) {
         // The same value 255 is held, but with colour 3 it is not written. Attr 8 is the fourth
         // bit, hence z4.
         Add(d, ykSolid2, d.EntSld2, d.EntSld2N,
             TJwwEntSld2{{.LGrp = 1, .Lay = 2, .Col = 3, .Wid = 5, .Attr = 8}, 255, 0, 0, 1, 1});
     },
     {"lg1", "ly2", "lc3", "lw5", "z4", "sl 0 0 1 1"}},
    {"3-point solid: no width",
     [](TJGdata& d) {
         // Wid 5 is set on purpose: its absence from the expected lines shows that this kind skips
         // the width step, unlike the 2-point solid.
         Add(d, ykSolid3, d.EntSld3, d.EntSld3N,
             TJwwEntSld3{{.LGrp = 1, .Lay = 2, .Col = 10, .Wid = 5}, 65280, 0, 0, 1, 0, 0, 1});
     },
     {"lg1", "ly2", "lc10 65280", "sl 0 0 1 0 0 1"}},
    {"4-point solid",
     [](TJGdata& d) {
         Add(d, ykSolid4, d.EntSld4, d.EntSld4N,
             TJwwEntSld4{{.LGrp = 1, .Lay = 2, .Col = 4, .Wid = 5}, 0, 0, 0, 1, 0, 1, 1, 0, 1});
     },
     {"lg1", "ly2", "lc4", "sl 0 0 1 0 1 1 0 1"}},
    {"sc solid",
     [](TJGdata& d) {
         // The last field is written as a bare code after seven numbers, whereas so and sg below
         // end in an eighth number.
         Add(d, ykSolidC, d.EntSldC, d.EntSldCN,
             TJwwEntSldC{{.LGrp = 1, .Lay = 2, .Col = 10, .Wid = 5}, 1, 0, 0, 1, 1, 0, 0, 90, 5});
     },
     {"lg1", "ly2", "lc10 1", "sc 0 0 1 1 0 0 90 5"}},
    {"se solid: width",
     [](TJGdata& d) {
         // It shares the record type of the sc solid but does write its width. Colour 2 keeps the
         // held value 1 out of the output.
         Add(d, ykSolidE, d.EntSldE, d.EntSldEN,
             TJwwEntSldC{{.LGrp = 1, .Lay = 2, .Col = 2, .Wid = 6}, 1, 0, 0, 1, 1, 0, 0, 90, 100});
     },
     {"lg1", "ly2", "lc2", "lw6", "se 0 0 1 1 0 0 90 100"}},
    {"so solid",
     [](TJGdata& d) {
         Add(d, ykSolidO, d.EntSldO, d.EntSldON,
             TJwwEntSldD{{.LGrp = 1, .Lay = 2, .Col = 2, .Wid = 6}, 0, 0, 0, 3, 1, 0, 0, 90, 1});
     },
     {"lg1", "ly2", "lc2", "so 0 0 3 1 0 0 90 1"}},
    {"sg solid",
     [](TJGdata& d) {
         Add(d, ykSolidG, d.EntSldG, d.EntSldGN,
             TJwwEntSldD{{.LGrp = 1, .Lay = 2, .Col = 2, .Wid = 6}, 0, 0, 0, 3, 1, 0, 0, 90, 1});
     },
     {"lg1", "ly2", "lc2", "sg 0 0 3 1 0 0 90 1"}},
    {"colour and line type written as held, unmapped",
     [](TJGdata& d) { AddLine(d, {.LGrp = 1, .Lay = 2, .Col = 12, .Ltp = 19}, 0, 0, 1, 1); },
     {"lg1", "ly2", "lc12", "lt19", "lw0", "0 0 1 1"}},
    {"degenerate geometry: attributes, no command",
     [](TJGdata& d) { AddCircle(d, kFull, 0, 0, 0); },
     {"lg1", "ly2", "lc3", "lt4", "lw5", "z1"}},
};

// Passing -1 for a1 to a7 keeps the entity's own attributes. The cases sit on group 1 and layer 2
// while the store's current ones are 0, so lg0 and ly0 close each of them.
TEST_F(Bulk, EmitterSteps) {
    for (const EmitterCase& c : kEmitters) {
        TJGdata d;
        Fresh(d);
        c.build(d);
        d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        Lines expected = c.expected;
        expected.insert(expected.end(), {"lg0", "ly0"});
        EXPECT_EQ(Queued(d), expected) << c.kind;
    }
}

struct ReplaceCase {
    const char* name;
    void (*build)(TJGdata&);
    int32_t a[8];
    Lines expected;  // layer group and layer are 0, so nothing closes
};

// Group and layer are left at 0, so cases built from it open with lg0 and ly0 and close with
// nothing.
const TJwwEntAttr kOwn{.Col = 3, .Ltp = 4, .Wid = 5};

const ReplaceCase kReplacements[] = {
    {"a1 and a2 out of range keep the entity's own",
     [](TJGdata& d) { AddLine(d, {.LGrp = 1, .Lay = 2, .Col = 3}, 0, 0, 1, 0); },
     {16, -5, -1, -1, -1, -1, -1, 0},
     {"lg1", "ly2", "lc3", "lt0", "lw0", "0 0 1 0", "lg0", "ly0"}},
    {"a1 -5 and a2 16",
     [](TJGdata& d) { AddLine(d, {.LGrp = 1, .Lay = 2, .Col = 3}, 0, 0, 1, 0); },
     {-5, 16, -1, -1, -1, -1, -1, 0},
     {"lg1", "ly2", "lc3", "lt0", "lw0", "0 0 1 0", "lg0", "ly0"}},
    {"a1 and a2 in range replace",
     [](TJGdata& d) { AddLine(d, {.LGrp = 1, .Lay = 2, .Col = 3}, 0, 0, 1, 0); },
     {0, 0, -1, -1, -1, -1, -1, 0},
     {"lg0", "ly0", "lc3", "lt0", "lw0", "0 0 1 0"}},
    {"a3 -2 is a colour",
     [](TJGdata& d) {
         // Only -1 means "keep"; -2 is passed on as a colour. The line takes it as lc and the
         // point as pn, and the point does not repeat lw5 because the line has already set it.
         AddLine(d, kOwn, 0, 0, 1, 0);
         AddPoint(d, kOwn, 1, 1);
     },
     {-1, -1, -2, -1, -1, -1, -1, 0},
     {"lg0", "ly0", "lc-2", "lt4", "lw5", "0 0 1 0", "pn-2", "pt 1 1"}},
    {"a3 10 with a8 255: lines colour 10, solids the value",
     [](TJGdata& d) {
         // The line writes a bare lc10. The first solid still has to write lc10 255, since a
         // colour with a value differs from one without. The second finds the same pair in force
         // and writes just its sl; its own value 7 is replaced.
         AddLine(d, kOwn, 0, 0, 1, 0);
         Add(d, ykSolid2, d.EntSld2, d.EntSld2N, TJwwEntSld2{{.Col = 3}, 7, 0, 0, 1, 1});
         Add(d, ykSolid3, d.EntSld3, d.EntSld3N, TJwwEntSld3{{.Col = 10}, 7, 0, 0, 1, 0, 0, 1});
     },
     {-1, -1, 10, -1, -1, -1, -1, 255},
     {"lg0", "ly0", "lc10", "lt4", "lw5", "0 0 1 0", "lc10 255", "lw0", "sl 0 0 1 1", "sl 0 0 1 0 0 1"}},
    {"a3 10 with an a8 out of range",
     [](TJGdata& d) {
         // An a8 that is out of range becomes 0; the solid does not fall back to its own value 7.
         Add(d, ykSolid4, d.EntSld4, d.EntSld4N, TJwwEntSld4{{.Col = 10}, 7, 0, 0, 1, 0, 1, 1, 0, 1});
     },
     {-1, -1, 10, -1, -1, -1, -1, -1},
     {"lg0", "ly0", "lc10 0", "sl 0 0 1 0 1 1 0 1"}},
    {"a3 5 on solids of colour 10",
     [](TJGdata& d) {
         // Replacing colour 10 by 5 takes the value away with it: neither the solids' 7 nor the
         // given 255 is written, and lc5 serves both solids.
         Add(d, ykSolidC, d.EntSldC, d.EntSldCN, TJwwEntSldC{{.Col = 10}, 7, 0, 0, 1, 1, 0, 0, 90, 0});
         Add(d, ykSolidO, d.EntSldO, d.EntSldON, TJwwEntSldD{{.Col = 10}, 7, 0, 0, 3, 1, 0, 0, 90, 1});
     },
     {-1, -1, 5, -1, -1, -1, -1, 255},
     {"lg0", "ly0", "lc5", "sc 0 0 1 1 0 0 90 0", "so 0 0 3 1 0 0 90 1"}},
    {"a4 replaces the line type of lines, circles, arcs and dimension lines",
     [](TJGdata& d) {
         // The four own line types 4, 1, 2 and 8 all differ, so a kind that ignored a4 would write
         // a second lt line. Likewise a5 = 0 turns the first line's width 5 into 0, and a single
         // lw0 serves them all.
         AddLine(d, kOwn, 0, 0, 1, 0);
         AddCircle(d, {.Col = 3, .Ltp = 1}, 0, 0, 1);
         Add(d, ykArc, d.EntArc, d.EntArcN, TJwwEntArc{{.Col = 3, .Ltp = 2}, 0, 0, 1, 0, 90, 1, 0});
         TJwwEntDim dim;
         dim.lin = TJwwEntLine{{.Col = 3, .Ltp = 8}, 0, 0, 0, 1, 0};
         dim.txt = TJwwEntText{{}, 2, 0, 1, 3, 3, 0, 0, 1, 1, 0, u"", u"d"};
         Add(d, ykDim, d.EntDim, d.EntDimN, dim);
     },
     {-1, -1, -1, 7, 0, -1, -1, 0},
     {"lg0", "ly0", "lc3", "lt7", "lw0", "0 0 1 0", "ci 0 0 1", "ci 0 0 1 0 90 1 0", "cn1", "cc0", "cn\"$",
      "msg", "0 0 1 0", "cs 0 1 1 0 \"d"}},
    {"a5 replaces the width of kinds that write one",
     [](TJGdata& d) {
         // The 3-point solid comes first, so lw9 appears only when the point needs it; the two
         // solids after it find 9 already set. They also write no new lc3 after pn3, because point
         // colour and line colour are remembered separately.
         Add(d, ykSolid3, d.EntSld3, d.EntSld3N, TJwwEntSld3{kOwn, 0, 0, 0, 1, 0, 0, 1});
         AddPoint(d, kOwn, 1, 1);
         Add(d, ykSolid2, d.EntSld2, d.EntSld2N, TJwwEntSld2{{.Col = 3, .Wid = 1}, 0, 0, 0, 1, 1});
         Add(d, ykSolidE, d.EntSldE, d.EntSldEN,
             TJwwEntSldC{{.Col = 3, .Wid = 2}, 0, 0, 0, 1, 1, 0, 0, 90, 0});
     },
     {-1, -1, -1, -1, 9, -1, -1, 0},
     {"lg0", "ly0", "lc3", "sl 0 0 1 0 0 1", "pn3", "lw9", "pt 1 1", "sl 0 0 1 1", "se 0 0 1 1 0 0 90 0"}},
    {"a5 out of range becomes width 0",
     [](TJGdata& d) { AddLine(d, kOwn, 0, 0, 1, 0); },
     {-1, -1, -1, -1, 30001, -1, -1, 0},
     {"lg0", "ly0", "lc3", "lt4", "lw0", "0 0 1 0"}},
    {"a6 3 writes the text as kind 0 with its own size",
     [](TJGdata& d) {
         // a6 turns kind 5 into kind 0 and takes the place of the colour: cn0 carries the text's
         // own 4 5 0.5 followed by 3, not by its colour 6.
         Add(d, ykText, d.EntText, d.EntTextN,
             TJwwEntText{{.Col = 6}, 1, 0, 5, 4, 5, 0.5, 0, 0, 1, 0, u"<A>", u"t"});
     },
     {-1, -1, -1, -1, -1, 3, -1, 0},
     {"lg0", "ly0", "cn0 4 5 0.5 3", "cc0", "cn\"$<A>", "cv 0 0 1 0 \"t"}},
    {"a7 replaces the base point, within 0 to 8",
     [](TJGdata& d) {
         // Two texts with equal settings, so that the replaced base point is also seen to be
         // remembered: cc4 is written for the first and not again for the second.
         Add(d, ykText, d.EntText, d.EntTextN,
             TJwwEntText{{.Col = 6}, 1, 2, 5, 4, 5, 0.5, 0, 0, 1, 0, u"<A>", u"t"});
         Add(d, ykText, d.EntText, d.EntTextN,
             TJwwEntText{{.Col = 6}, 1, 2, 5, 4, 5, 0.5, 0, 0, 1, 0, u"<A>", u"u"});
     },
     {-1, -1, -1, -1, -1, -1, 4, 0},
     {"lg0", "ly0", "cn5", "cc4", "cn\"$<A>", "cv 0 0 1 0 \"t", "cv 0 0 1 0 \"u"}},
    {"a7 9 is base point 0",
     [](TJGdata& d) {
         // Base points end at 8. The 9 is accepted as a replacement and becomes 0; the text's own
         // 2 is not kept.
         Add(d, ykText, d.EntText, d.EntTextN,
             TJwwEntText{{.Col = 6}, 1, 2, 5, 4, 5, 0.5, 0, 0, 1, 0, u"<A>", u"t"});
     },
     {-1, -1, -1, -1, -1, -1, 9, 0},
     {"lg0", "ly0", "cn5", "cc0", "cn\"$<A>", "cv 0 0 1 0 \"t"}},
    {"a6 and a7 reach the dimension text",
     [](TJGdata& d) {
         // Here a6 = 8 lands in the last place of cn0, after the dimension text's own 3 3 0, and
         // a7 = 2 replaces its base point 1.
         TJwwEntDim dim;
         dim.lin = TJwwEntLine{{.Col = 5, .Ltp = 1}, 0, 0, 0, 1, 0};
         dim.txt = TJwwEntText{{.Col = 4}, 2, 1, 2, 3, 3, 0, 0, 1, 1, 0, u"<F>", u"d"};
         Add(d, ykDim, d.EntDim, d.EntDimN, dim);
     },
     {-1, -1, -1, -1, -1, 8, 2, 0},
     {"lg0", "ly0", "lc5", "lt1", "lw0", "cn0 3 3 0 8", "cc2", "cn\"$<F>", "msg", "0 0 1 0",
      "cs 0 1 1 0 \"d"}},
};

// None of the cases puts a line in a curve, so S_EntAllp has no block to write and must give
// exactly the lines of S_EntAll.
TEST_F(Bulk, Replacements) {
    for (const ReplaceCase& c : kReplacements) {
        for (bool polylines : {false, true}) {
            TJGdata d;
            Fresh(d);
            c.build(d);
            const int32_t* a = c.a;
            if (polylines)
                d.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
            else
                d.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
            EXPECT_EQ(Queued(d), c.expected) << c.name << (polylines ? " (polylines)" : "");
        }
    }
}

// Pen, group and layer commands are written only on a change, but the z line is written again
// before each entity. With the current group 1 and layer 2 equal to the last ones written, no
// closing commands follow.
TEST_F(Bulk, EqualAttributesWrittenOnce) {
    TJGdata d;
    Fresh(d);
    for (int i = 0; i < 3; ++i) AddLine(d, kFull, i, 0, i, 1);
    d.CurLGrp = 1;
    d.CurLay = 2;
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(Queued(d),
              (Lines{"lg1", "ly2", "lc3", "lt4", "lw5", "z1", "0 0 0 1", "z1", "1 0 1 1", "z1", "2 0 2 1"}));
    // A second call goes on from the state the first one left.
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // The first call queued 5 attribute lines and 3 pairs of z1 and a line, 11 in all. The second
    // appends only its 3 pairs, as the remembered values still hold.
    EXPECT_EQ(d.t_MemN, 11 + 6);
}

// A skipped entry must not touch the remembered attributes either. The block carries kFull, yet no
// lg1 or lc3 appears, and the second line needs only its own command.
TEST_F(Bulk, EntriesWithoutOutput) {
    TJGdata d;
    Fresh(d);
    AddLine(d, kPlain, 0, 0, 1, 0);
    Add(d, ykBlock, d.EntBlk, d.EntBlkN, TJwwEntBlk{kFull, 1, 1, u"B"});
    for (int32_t yn : {0, -1, 16, 99}) d.SetEntNo(yn, 0);
    AddLine(d, kPlain, 0, 0, 2, 0);
    for (bool polylines : {false, true}) {
        // Both calls are needed before the second walk: StopJwwGaibu empties the queue but keeps
        // the remembered attributes, and S_Init forgets those, so that lg0, ly0 and the pen are
        // written again.
        d.StopJwwGaibu();
        d.S_Init();
        if (polylines)
            d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        else
            d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(Queued(d), (Lines{"lg0", "ly0", "lc1", "lt1", "lw0", "0 0 1 0", "0 0 2 0"})) << polylines;
    }
}

// A store that a caller built by hand may name entities its arrays do not hold: those entries
// are passed over, the rest is written.
TEST_F(Bulk, OrderEntriesOutsideTheirArrays) {
    TJGdata d;
    Fresh(d);
    // Both lines belong to curve 1, so the S_EntAllp pass has to look up the missing one while it
    // builds the curve as well.
    AddLine(d, kPlain, 0, 0, 1, 0, 1);
    AddLine(d, kPlain, 0, 0, 2, 0, 1);
    AddPoint(d, kPlain, 5, 5);
    // The entries cover an index beyond the count, a negative one, arrays with nothing in them and
    // both ends of the int32_t range, where arithmetic on the index before the check could
    // overflow.
    d.SetEntNo(ykLine, 7);
    d.SetEntNo(ykLine, -1);
    d.SetEntNo(ykCircle, 0);
    d.SetEntNo(ykText, 3);
    d.SetEntNo(ykDim, INT32_MAX);
    d.SetEntNo(ykSolid4, INT32_MIN);
    d.SetEntNo(ykLine, 1);  // counted but no longer in the array
    // Only the array shrinks; EntLineN still says 2. A check against the count alone would let
    // index 1 through and read past the end of the array.
    d.EntLine.resize(1);
    // The list is first cut to exactly EntN entries, so that the 40 added to the count next have
    // no room behind them. The walks must be bounded by the size of the list, not just by EntN.
    d.EntNo.resize(static_cast<size_t>(d.EntN));
    d.EntN += 40;  // more entries than the list holds
    // Indexed by the bool, S_EntAll first. With polylines the line moves behind the point, so the
    // point is the one that writes lw0.
    const Lines expected[] = {
        {"lg0", "ly0", "lc1", "lt1", "lw0", "0 0 1 0", "pn1", "pt 5 5"},
        {"lg0", "ly0", "pn1", "lw0", "pt 5 5", "lc1", "lt1", "pl", "0 0 1 0", "#"},
    };
    for (bool polylines : {false, true}) {
        d.StopJwwGaibu();
        d.S_Init();
        if (polylines)
            d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        else
            d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(Queued(d), expected[polylines]) << polylines;
    }
}

struct CurveCase {
    const char* name;
    void (*build)(TJGdata&);
    Lines all, polylines;  // the closing lines are not written: everything is on group 0, layer 0
};

const TJwwEntAttr kRed{.Col = 2, .Ltp = 1};

const CurveCase kCurves[] = {
    {"circle at 3, curve 2 at 0 and 5",
     [](TJGdata& d) {
         // The list runs line, none, none, circle, none, line. The circle goes out in the first
         // pass, so its lc1 and lt1 already serve the first member and pl follows at once. The
         // colour change of the second member falls inside the block.
         AddLine(d, kPlain, 0, 0, 1, 0, 2);
         d.SetEntNo(ykNone, 0);
         d.SetEntNo(ykNone, 0);
         AddCircle(d, kPlain, 0, 0, 5);
         d.SetEntNo(ykNone, 0);
         AddLine(d, kRed, 1, 0, 1, 1, 2);
     },
     {"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "ci 0 0 5", "lc2", "1 0 1 1"},
     {"lg0", "ly0", "lc1", "lt1", "ci 0 0 5", "pl", "0 0 1 0", "lc2", "1 0 1 1", "#"}},
    {"a curve of one line",
     [](TJGdata& d) { AddLine(d, kPlain, 0, 0, 1, 0, 1); },
     {"lg0", "ly0", "lc1", "lt1", "0 0 1 0"},
     {"lg0", "ly0", "lc1", "lt1", "pl", "0 0 1 0", "#"}},
    {"curves 3 and 1, no curve 2",
     [](TJGdata& d) {
         // Blocks come in order of curve number, not of first appearance, while the members of one
         // curve keep their list order. Number 2 has no lines and gets no empty pl and # pair.
         AddLine(d, kPlain, 3, 0, 3, 1, 3);
         AddLine(d, kPlain, 1, 0, 1, 1, 1);
         AddLine(d, kPlain, 3, 1, 3, 2, 3);
         AddLine(d, kPlain, 1, 1, 1, 2, 1);
     },
     {"lg0", "ly0", "lc1", "lt1", "3 0 3 1", "1 0 1 1", "3 1 3 2", "1 1 1 2"},
     {"lg0", "ly0", "lc1", "lt1", "pl", "1 0 1 1", "1 1 1 2", "#", "pl", "3 0 3 1", "3 1 3 2", "#"}},
    {"lines outside curves stay in place",
     [](TJGdata& d) {
         // Curve numbers 0 and -4 both mean "in no curve". Such lines are written in the pass over
         // the list, so they come out ahead of the blocks even though a member of curve 1 stands
         // first.
         AddLine(d, kPlain, 0, 0, 1, 0, 1);
         AddLine(d, kPlain, 5, 5, 6, 6, 0);
         AddLine(d, kPlain, 7, 7, 8, 8, -4);
         AddLine(d, kPlain, 1, 0, 2, 0, 1);
     },
     {"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "5 5 6 6", "7 7 8 8", "1 0 2 0"},
     {"lg0", "ly0", "lc1", "lt1", "5 5 6 6", "7 7 8 8", "pl", "0 0 1 0", "1 0 2 0", "#"}},
    {"a curve of degenerate lines gives an empty block",
     [](TJGdata& d) {
         // The lines have equal ends and write no command, but their attributes and the pl and #
         // around them are still written.
         AddLine(d, kPlain, 0, 0, 0, 0, 1);
         AddLine(d, kPlain, 1, 1, 1, 1, 1);
     },
     {"lg0", "ly0", "lc1", "lt1"},
     {"lg0", "ly0", "lc1", "lt1", "pl", "#"}},
    {"huge curve numbers cost nothing",
     [](TJGdata& d) {
         // A loop counting from 1 up to the highest number would take over two thousand million
         // steps here, and an int32_t counter could not step past INT32_MAX to end it. The walk
         // has to visit just the numbers that occur.
         AddLine(d, kPlain, 9, 9, 9, 8, INT32_MAX);
         AddLine(d, kPlain, 1, 1, 1, 2, 1);
         AddLine(d, kPlain, 9, 8, 9, 7, INT32_MAX);
     },
     {"lg0", "ly0", "lc1", "lt1", "9 9 9 8", "1 1 1 2", "9 8 9 7"},
     {"lg0", "ly0", "lc1", "lt1", "pl", "1 1 1 2", "#", "pl", "9 9 9 8", "9 8 9 7", "#"}},
    {"z lines of later members inside the block",
     [](TJGdata& d) {
         // The first member's pen comes before pl, but its z1 comes after. The second member
         // changes layer inside the block. As the last layer written is 4, this case does close
         // with ly0, while lg0 is still in force and is not repeated.
         AddLine(d, {.Col = 1, .Ltp = 1, .Attr = 1}, 0, 0, 1, 0, 1);
         AddLine(d, {.LGrp = 0, .Lay = 4, .Col = 1, .Ltp = 1, .Attr = 2}, 1, 0, 2, 0, 1);
     },
     {"lg0", "ly0", "lc1", "lt1", "z1", "0 0 1 0", "ly4", "z2", "1 0 2 0", "ly0"},
     {"lg0", "ly0", "lc1", "lt1", "pl", "z1", "0 0 1 0", "ly4", "z2", "1 0 2 0", "#", "ly0"}},
};

// WidF is not set here, unlike in Fresh, which is why no lw lines are expected. Each walk gets its
// own store, so neither queue nor remembered attributes carry over.
TEST_F(Bulk, CurvesAsPolylineBlocks) {
    for (const CurveCase& c : kCurves) {
        TJGdata all, poly;
        for (TJGdata* d : {&all, &poly}) {
            d->S_Init();
            c.build(*d);
        }
        all.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
        poly.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(Queued(all), c.all) << c.name;
        EXPECT_EQ(Queued(poly), c.polylines) << c.name;
    }
}

// Esc is asked at positions 0, 100, 200 ... of the list, whatever the entries hold.
TEST_F(Bulk, EscAskedEveryHundredPositions) {
    TJGdata d;
    d.S_Init();
    // Positions with i % 7 == 3 write nothing but still count. There are 14 of them below 100 (3
    // to 94) and 29 below 200 (3 to 199), which leaves the 86 and 171 points expected below.
    // Counting written entities instead of positions would move the probes.
    for (int i = 0; i < 250; ++i) {
        if (i % 7 == 3)
            d.SetEntNo(i % 2 ? ykNone : ykBlock, 0);
        else
            AddPoint(d, kPlain, i, 0);
    }
    store = &d;
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // Each probe sees the lines of the positions before it: lg0, ly0, pn1, then one per point;
    // 86 points stand before position 100 and 171 before position 200.
    EXPECT_EQ(queuedAtCall, (std::vector<int32_t>{0, 3 + 86, 3 + 171}));
}

struct EscCase {
    const char* name;
    // The probe call that first reports the key. Call 1 is at position 0 and call 2 at position
    // 100.
    int pressedFrom;
    int32_t curLGrp, curLay;
    Lines expected;
    // The walk must not ask again once it has seen the key, so this equals pressedFrom in the
    // three cases.
    int calls;
};

// 150 points on group 1, layer 2, after "hd" was queued. A stop drops every line queued so far;
// the closing commands then write only what differs from the last values written.
const EscCase kEsc[] = {
    {"Esc held before the call", 1, 1, 2, {"lg1", "ly2"}, 1},
    {"Esc at position 100, closing on another layer", 2, 0, 0, {"lg0", "ly0"}, 2},
    {"Esc at position 100, closing on the same layer", 2, 1, 2, {}, 2},
};

// A stop forgets the queued lines but not the attributes they set. In the second case group 1 and
// layer 2 were the last written, so closing on 0 writes lg0 and ly0; in the third they already
// match and the queue stays empty. Stopped at call 1, nothing is known yet and both commands are
// written.
TEST_F(Bulk, EscStopsTheOutput) {
    for (const EscCase& c : kEsc) {
        for (bool polylines : {false, true}) {
            TJGdata d;
            Fresh(d);
            d.Zusun = true;
            d.CurLGrp = c.curLGrp;
            d.CurLay = c.curLay;
            // Queued before the call, and dropped by the stop like the lines of the call itself,
            // bz included.
            d.SendMem(u"hd");
            for (int i = 0; i < 150; ++i) AddPoint(d, {.LGrp = 1, .Lay = 2, .Col = 1}, i, 0);
            // Several walks run inside one test, so the count starts anew for each; SetUp does so
            // only once.
            calls = 0;
            pressedFrom = c.pressedFrom;
            if (polylines)
                d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            else
                d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            EXPECT_EQ(Queued(d), c.expected) << c.name << polylines;
            EXPECT_EQ(calls, c.calls) << c.name << polylines;
        }
    }
}

// In S_EntAllp Esc is asked once more for each curve, before its block.
TEST_F(Bulk, EscAskedOncePerCurve) {
    // The 153 entries bring probes at positions 0 and 100, and curves 1 and 2 add one each: four
    // calls. Curve 2 stands first in the list, yet its probe comes last, because curves are taken
    // by number.
    auto build = [](TJGdata& d) {
        Fresh(d);
        for (int i = 0; i < 150; ++i) AddPoint(d, kPlain, i, 0);
        AddLine(d, kPlain, 0, 0, 1, 0, 2);
        AddLine(d, kPlain, 0, 0, 2, 0, 1);
        AddLine(d, kPlain, 0, 0, 3, 0, 2);
    };
    TJGdata d;
    build(d);
    d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(calls, 4);
    // Group and layer are already 0, so no closing command follows and the end of the last block
    // is the last line queued.
    EXPECT_EQ(d.t_Mem[static_cast<size_t>(d.t_MemN - 1)], u"#");

    // Held from the block of curve 2 on: everything goes, the closing commands find nothing new.
    calls = 0;
    TJGdata e;
    build(e);
    pressedFrom = 4;
    e.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(calls, 4);
    // Even the finished block of curve 1 is dropped: a stop takes back the whole output, not only
    // the curve it interrupts.
    EXPECT_EQ(e.t_MemN, 0);
}

// A long list of every kind, with numbers of every form FloatText writes, solids that reduce only
// when written, entries outside their arrays and curve runs: the bulk output writes it the same
// whether or not the number texts were made ahead on a second thread.
void BuildLongList(TJGdata& d) {
    d.S_Init();
    d.WidF = true;
    d.Zusun = true;
    d.CurLGrp = 2;
    // Very large and very small sizes, a negative zero, rounding residue and long mantissas sit
    // among plain numbers, so the texts made ahead differ widely in length and form.
    const double odd[] = {1e300,
                          -1.23456789012345e-100,
                          5e-324,
                          0.1 + 0.2,
                          -0.0,
                          1.0 / 3,
                          123456789012345.6,
                          999999999999999.9,
                          0.000123456789012345,
                          6000,
                          1500.5};
    // Neighbouring rounds never share attributes, so the pen steps stay busy between the numbers.
    // The third set has colour 10, which makes the solids write their value.
    const TJwwEntAttr attrs[] = {
        kPlain, kFull, {.LGrp = 3, .Lay = 1, .Col = 10, .Ltp = 2, .Wid = 7, .Attr = 6}};
    // Each round adds 18 entries, two of them lines and two 4-point solids: 23400 in all, which
    // means 234 probes at every hundredth position.
    for (int i = 0; i < 1300; ++i) {
        const TJwwEntAttr& at = attrs[i % 3];
        // The two indices are always 4 apart modulo 11, so a and b are never the same element of
        // odd.
        const double a = odd[i % 11], b = odd[(i + 4) % 11], x = i * 0.7, y = -i / 7.0;
        // Every fifth round puts its line in a curve, numbered i / 50 + 1. Rounds 0, 5 ... 45 form
        // curve 1, and the last rounds reach curve 26, with ten members each, scattered through
        // the list.
        AddLine(d, at, x, y, a, b, i % 5 == 0 ? i / 50 + 1 : 0);
        AddLine(d, at, x, y, x, y);  // dropped when written
        AddCircle(d, at, a, y, std::abs(b) + 1);
        Add(d, ykArc, d.EntArc, d.EntArcN, TJwwEntArc{at, x, a, 2.5, b, 90, 0.5, 30});
        Add(d, ykText, d.EntText, d.EntTextN,
            TJwwEntText{at, 1, 2, 3, 2, 2, 0, x, y, 1, 0, u"", i % 4 ? u"平面図" : u" "});
        AddPoint(d, at, a, b);
        // Odd rounds have no factor, which is written as 1, so the number in the record has to be
        // the one written and not the one held.
        Add(d, ykMark, d.EntMark, d.EntMarkN, TJwwEntMark{at, x, y, i % 2 ? 0.0 : 2.5, b, i % 9});
        TJwwEntDim dim{at, {at, 0, 0, 0, x, a}, {}};
        // Odd rounds leave the text empty, so the length of the line is written as the text; even
        // rounds supply one.
        dim.txt = TJwwEntText{at, 2, 0, 0, 2, 2, 0, x, y, 1, 0, u"", i % 2 ? u"" : u"1250"};
        Add(d, ykDim, d.EntDim, d.EntDimN, dim);
        Add(d, ykSolid2, d.EntSld2, d.EntSld2N, TJwwEntSld2{at, 255, x, y, a, b});
        Add(d, ykSolid3, d.EntSld3, d.EntSld3N, TJwwEntSld3{at, 0, 0, 0, x, 0, x, y + 1});
        // The second corner within the write tolerance of the first: written with three.
        Add(d, ykSolid4, d.EntSld4, d.EntSld4N, TJwwEntSld4{at, 0, 0, 0, 5e-11, 0, x + 1, 1, 0, y - 1});
        Add(d, ykSolid4, d.EntSld4, d.EntSld4N, TJwwEntSld4{at, 0, 0, 0, x + 1, 0, x + 1, 1, a, b});
        Add(d, ykSolidC, d.EntSldC, d.EntSldCN, TJwwEntSldC{at, 0, x, y, 3, 1, 0, a, 90, 1});
        Add(d, ykSolidE, d.EntSldE, d.EntSldEN, TJwwEntSldC{at, 0, x, y, 3, 1, 0, 0, b, 2});
        Add(d, ykSolidO, d.EntSldO, d.EntSldON, TJwwEntSldD{at, 0, x, y, 3, 1, 0, 0, 90, a});
        Add(d, ykSolidG, d.EntSldG, d.EntSldGN, TJwwEntSldD{at, 0, x, y, 3, 0.5, 0, 0, 90, 1});
        Add(d, ykBlock, d.EntBlk, d.EntBlkN, TJwwEntBlk{at, x, y, u"部品"});
        d.SetEntNo(i % 2 ? ykNone : ykCircle, d.EntCircN + 5);  // nothing, and an index past the array
    }
}

// Each text of a record reads back for its own number, and the records lie end to end.
TEST(NumberRecord, EachTextReadsBackForItsOwnNumber) {
    // A record is one byte with the count, then the texts in order. TextFor takes the cursor by
    // reference and moves it past one text, whether or not the number fits.
    const auto check = [](const auto& numbers) {
        std::vector<char> room(numbertexts::kMaxRecord + kNumberTextRoom);
        const char* const end = numbertexts::PutRecord(room.data(), numbers);
        ASSERT_EQ(room[0], static_cast<char>(numbers.size()));
        const char* r = room.data() + 1;
        for (const double v : numbers) {
            const char* const at = r;
            size_t size = 0;
            const char* text = numbertexts::TextFor(r, v, size);
            ASSERT_NE(text, nullptr) << v;
            EXPECT_EQ(std::u16string(text, text + size), FloatText(v)) << v;
            const char* other = at;
            // The next larger double must be refused, however close it is: a text counts only for
            // exactly its number. The cursor still moves on by one text, so that one mismatch does
            // not put the following numbers out of step.
            EXPECT_EQ(numbertexts::TextFor(other, std::nextafter(v, HUGE_VAL), size), nullptr) << v;
            EXPECT_EQ(other, r) << v;
        }
        EXPECT_EQ(r, end);
    };
    check(std::array{0.0});
    check(std::array{1.0, -2.5, 1e300, -1.23456789012345e-100});
    // Eight numbers, as many as the longest commands take, such as a 4-point solid.
    check(std::array{0.1, 0.2, 0.3, 4.0, 5.0, 6.0, 7.0, 8.0});
    check(std::array{-0.0, 123456789012345678.0, 5e-324});
}

// Replaces each text of the record at r by a marker of its place, "N0", "N1" ..., in the layout
// PutRecord writes, and returns its count of numbers.
int32_t MarkEachText(char* r) {
    // The rewriting happens in place, and a marker can be longer than the text it replaces ("N2"
    // for "1"), so the original is read from a copy. The caller must provide kMaxRecord readable
    // bytes at r.
    const std::vector<char> made(r, r + numbertexts::kMaxRecord);
    const char* from = made.data();
    const int32_t count = static_cast<unsigned char>(*from++);
    ++r;
    for (int32_t k = 0; k < count; ++k) {
        const std::string marker = "N" + std::to_string(k);
        // The eight bytes before each text tie it to its number. They are kept as they are, so
        // TextFor still accepts the number and hands out the marker.
        std::copy(from, from + 8, r);
        r[8] = static_cast<char>(marker.size());
        r = std::copy(marker.begin(), marker.end(), r + 9);
        // The read position moves by the old text's length, the write position by the marker's:
        // "1.5" takes 9 + 3 bytes, its marker "N0" 9 + 2.
        from += 9 + static_cast<unsigned char>(from[8]);
    }
    return count;
}

struct RecordCase {
    const char* entity;
    // A std::function, because these builders carry their record with them, which a plain function
    // pointer could not do.
    std::function<void(TJGdata&)> build;  // a store of that one entity
    Lines command;                        // its command lines, written last, with its record's markers
};

// The case of a record of kind K, which the store takes as its one entity.
template <int32_t K>
RecordCase Entity(const char* entity, const EntityRecord<K>& r, Lines command) {
    // The record is captured by copy. The argument is a temporary of the table's initialiser and
    // is gone by the time a test calls build.
    const auto build = [r](TJGdata& d) {
        constexpr const auto& a = kEntityArrayOf<K>;
        Add(d, K, d.*a.records, d.*a.count, r);
    };
    return {entity, build, std::move(command)};
}

// Every number of distinct bits, so that a text meets no number but its own.
const RecordCase kRecords[] = {
    Entity<ykLine>("line", {kPlain, 0, 1.5, 2.5, 3.5, 4.5}, {"N0 N1 N2 N3"}),
    Entity<ykCircle>("circle", {kPlain, 1.5, 2.5, 3.5}, {"ci N0 N1 N2"}),
    Entity<ykArc>("arc", {kPlain, 1.5, 2.5, 3.5, 10.5, 20.5, 0.5, 45.5}, {"ci N0 N1 N2 N3 N4 N5 N6"}),
    Entity<ykText>("text", {kPlain, 3, 0, 1, 0, 0, 0, 1.5, 2.5, 3.5, 4.5, u"", u"abc"},
                   {"cr N0 N1 N2 N3 \"abc"}),
    Entity<ykPoint>("point", {kPlain, 1.5, 2.5}, {"pt N0 N1"}),
    Entity<ykMark>("mark: no factor is written as 1, and the record holds that 1",
                   {kPlain, 1.5, 2.5, 0, 30.5, 5}, {"pt N0 N1 N2 N3 5"}),
    Entity<ykDim>(
        "dimension: the line's points, then the text's",
        {kPlain, {kPlain, 0, 1.5, 2.5, 3.5, 4.5}, {kPlain, 2, 0, 1, 0, 0, 0, 5.5, 6.5, 7.5, 8.5, u"", u"d"}},
        {"msg", "N0 N1 N2 N3", "cs N4 N5 N6 N7 \"d"}),
    Entity<ykBlock>("block: no numbers", {kPlain, 1.5, 2.5, u"B"}, {}),
    Entity<ykSolid2>("2-point solid", {kPlain, 0, 1.5, 2.5, 3.5, 4.5}, {"sl N0 N1 N2 N3"}),
    Entity<ykSolid3>("3-point solid", {kPlain, 0, 1.5, 2.5, 3.5, 2.75, 2.25, 4.5}, {"sl N0 N1 N2 N3 N4 N5"}),
    Entity<ykSolid4>("4-point solid", {kPlain, 0, 1.5, 2.5, 3.5, 2.75, 3.25, 4.5, 1.25, 4.25},
                     {"sl N0 N1 N2 N3 N4 N5 N6 N7"}),
    Entity<ykSolidC>("sc solid: the code after the numbers",
                     {kPlain, 0, 1.5, 2.5, 3.5, 0.5, 10.5, 20.5, 90.5, 5}, {"sc N0 N1 N2 N3 N4 N5 N6 5"}),
    Entity<ykSolidE>("se solid", {kPlain, 0, 1.5, 2.5, 3.5, 0.5, 10.5, 20.5, 90.5, 100},
                     {"se N0 N1 N2 N3 N4 N5 N6 100"}),
    Entity<ykSolidO>("so solid: the inner radius last",
                     {kPlain, 0, 1.5, 2.5, 3.5, 0.5, 10.5, 20.5, 90.5, 1.25}, {"so N0 N1 N2 N3 N4 N5 N6 N7"}),
    Entity<ykSolidG>("sg solid", {kPlain, 0, 1.5, 2.5, 3.5, 0.5, 10.5, 20.5, 90.5, 1.25},
                     {"sg N0 N1 N2 N3 N4 N5 N6 N7"}),
};

// The helper's record of an entity holds the numbers its command writes, in the order written, and
// no others: the writer takes every text of the record, one for each number, and formats none
// itself. A record of other numbers, or in another order, changes no byte, so only the markers
// show it.
TEST(NumberRecord, EachKindsCommandTakesEveryTextOfItsRecordInOrder) {
    std::set<int32_t> kinds;
    for (const RecordCase& c : kRecords) {
        TJGdata d;
        d.S_Init();
        c.build(d);
        const TJwwEntNo e = d.EntNo[0];
        kinds.insert(e.yn);
        SCOPED_TRACE(c.entity);
        std::vector<char> record(numbertexts::kMaxRecord + kNumberTextRoom);
        numbertexts::MakeRecord(d, e, record.data());
        // The record is handed over by hand, in the state the writer would find it: numbersLeft
        // holds the count, and numberTexts points past the count byte to the first text.
        TJGdataInternals& in = TJGdataInternals::Of(d);
        in.numbersLeft = MarkEachText(record.data());
        in.numberTexts = record.data() + 1;
        TJGdataAccess::S_EntOne(d, e, -1, -1, -1, -1, -1, -1, -1, 0);
        // A text left over would mean that the record holds a number the command does not write. A
        // number the writer had to format itself shows below as "1.5" in place of "N0".
        EXPECT_EQ(in.numbersLeft, 0);
        const Lines written = Queued(d);
        // The attribute lines come first and are not of interest, so only the tail is compared.
        // The size is asserted because the iterator would otherwise step back before the
        // beginning.
        ASSERT_GE(written.size(), c.command.size());
        EXPECT_EQ(Lines(written.end() - static_cast<ptrdiff_t>(c.command.size()), written.end()), c.command);
    }
    // A kind added to the entity list without a case in kRecords fails here instead of going
    // untested.
    ForEachEntityKind(
        [&](auto kind) { EXPECT_TRUE(kinds.contains(kind)) << "kind " << kind << " has no case"; });
}

// The writer copies a text as kMaxText bytes where those bytes lie within the records the helper
// has finished, and no further: past them the helper may be writing the next record at that
// moment. Each kind's record is made to end where reading faults, and the command must come out
// as the writer formats it alone.
TEST(NumberRecord, TheWriterReadsNothingPastTheFinishedRecords) {
    for (const RecordCase& c : kRecords) {
        SCOPED_TRACE(c.entity);
        // The plain store gets no record, so its lines show what the writer formats on its own.
        TJGdata plain, d;
        for (TJGdata* s : {&plain, &d}) {
            s->S_Init();
            c.build(*s);
        }
        const TJwwEntNo e = d.EntNo[0];
        TJGdataAccess::S_EntOne(plain, e, -1, -1, -1, -1, -1, -1, -1, 0);

        // The record is first made in ordinary memory with room to spare, since its size is known
        // only afterwards and the making itself may not be cut short by the guard.
        std::vector<char> made(numbertexts::kMaxRecord + kNumberTextRoom);
        const size_t size = static_cast<size_t>(numbertexts::MakeRecord(d, e, made.data()) - made.data());
        GuardedRoom room(size);
        ASSERT_NE(room.End(), nullptr);
        // The record is placed flush against the end of the room, so that a single byte read past
        // its last text faults.
        char* const record = room.End() - size;
        std::copy_n(made.data(), size, record);
        TJGdataInternals& in = TJGdataInternals::Of(d);
        in.numbersLeft = static_cast<unsigned char>(*record);
        in.numberTexts = record + 1;
        // This is the limit the writer has to respect. The last text of a short record, such as
        // 2.5 for a point, lies closer to it than kMaxText bytes, so the wide copy is not allowed
        // there.
        in.numbersEnd = room.End();
        TJGdataAccess::S_EntOne(d, e, -1, -1, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(in.numbersLeft, 0);
        EXPECT_EQ(Queued(d), Queued(plain));
    }
}

TEST_F(Bulk, NumbersMadeAheadChangeNoByte) {
    struct Case {
        const char* name;
        bool polylines;
        // Goes to a1 through a7 alike; 4 is in range for each of them.
        int32_t replace;  // -1 keeps every attribute
        // At one probe for each hundred entries, call 120 falls at position 11900 and call 150 at
        // 14900. Both lie in the pass over the list, well before its end, so the stop comes while
        // there is still plenty to make ahead.
        int pressedFrom;
    };
    const Case cases[] = {
        {"whole list", false, -1, 0},
        {"whole list, curves as polylines", true, -1, 0},
        {"replaced attributes", false, 4, 0},
        {"Esc part-way", false, -1, 120},
        {"Esc part-way, curves as polylines", true, -1, 150},
    };
    // Without the helper; with it, in stretches of the programs' size and in stretches of a few
    // entities, so that the helper laps the writer many times; and with a helper that could not be
    // started.
    struct Way {
        platform::HelperThreads helpers;
        bool smallSizes;
    };
    // The first way is the yardstick; the other three are compared with it by index, so the order
    // here and the messages at the end belong together.
    const Way ways[] = {{platform::HelperThreads::Off, false},
                        {platform::HelperThreads::On, false},
                        {platform::HelperThreads::On, true},
                        {platform::HelperThreads::FailToStart, true}};
    for (const Case& c : cases) {
        std::vector<std::string> written[4];
        for (int ahead = 0; ahead < 4; ++ahead) {
            const HelpersFor helpers(ways[ahead].helpers);
            const SmallSizesFor sizes(ways[ahead].smallSizes);
            // The store is built anew for each way, since a walk leaves queued lines and
            // remembered attributes behind.
            TJGdata d;
            BuildLongList(d);
            calls = 0;
            pressedFrom = c.pressedFrom;
            const int32_t r = c.replace;
            if (c.polylines)
                d.S_EntAllp(r, r, r, r, r, r, r, 0x123456);
            else
                d.S_EntAll(r, r, r, r, r, r, r, 0x123456);
            written[ahead] = Queued(d);
            if (c.pressedFrom) {
                // The walk has to end on the very probe that reports the key, with or without a
                // helper: the helper may neither ask for Esc itself nor delay the stop.
                EXPECT_EQ(calls, c.pressedFrom) << c.name;
            }
        }
        if (!c.pressedFrom) {
            // Makes sure that the comparison is about a long output. After Esc the queue is
            // dropped, so the check applies only to complete walks.
            EXPECT_GT(written[0].size(), 20000u) << c.name;
        }
        // The vectors are compared inside EXPECT_TRUE so that a failure reports the case and does
        // not print tens of thousands of lines.
        EXPECT_TRUE(written[0] == written[1]) << c.name;
        EXPECT_TRUE(written[0] == written[2]) << c.name << ", small sizes";
        EXPECT_TRUE(written[0] == written[3]) << c.name << ", no helper to be had";
    }
}

}  // namespace
