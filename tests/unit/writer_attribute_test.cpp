// The command buffer, the write state and the line form of every attribute command.
#include <gtest/gtest.h>

#include <stdexcept>

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "Platform.h"
#include "TJGdataAccess.h"
#include "TestStore.h"

namespace {

using Lines = std::vector<std::string>;

TEST(CommandBuffer, GrowsInBlocksOfAThousand) {
    TJGdata d;
    struct Step {
        int32_t lines;
        size_t capacity;
    };
    const Step steps[] = {{1, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}};
    for (const Step& s : steps) {
        // The store is topped up from step to step, not started afresh, so a growth that lost
        // earlier lines would show below. Line n is "x" and the last digit of n, so slot 1999
        // reads x9 and slot 2000 reads x0.
        while (d.t_MemN < s.lines)
            d.SendMem(u"x" + std::u16string(1, static_cast<char16_t>(u'0' + d.t_MemN % 10)));
        EXPECT_EQ(d.t_Mem.size(), s.capacity) << "after " << s.lines << " lines";
    }
    EXPECT_EQ(d.t_Mem[0], u"x0");
    EXPECT_EQ(d.t_Mem[2000], u"x0");
    EXPECT_EQ(d.t_Mem[1999], u"x9");
}

// Lines of many lengths over many blocks, one longer than any block, and a count set back by a
// caller: each slot reads as the model of the old vector of strings says, up to the count.
TEST(CommandBuffer, ReadsLikeTheVectorItReplaces) {
    TJGdata d;
    std::vector<std::u16string> model;
    // Mirrors SendMem in a plain vector. The slot index is t_MemN before the call, so the model
    // has to be written first, and the text copied before it is moved away.
    auto send = [&](std::u16string s) {
        if (model.size() < static_cast<size_t>(d.t_MemN) + 1) model.resize(static_cast<size_t>(d.t_MemN) + 1);
        model[static_cast<size_t>(d.t_MemN)] = s;
        d.SendMem(std::move(s));
    };
    // Lengths run from 0 to 96 and letters through a to z, so neighbouring lines differ and some
    // are empty.
    for (int i = 0; i < 20000; ++i)
        send(std::u16string(static_cast<size_t>(i % 97), static_cast<char16_t>(u'a' + i % 26)));
    send(std::u16string(size_t{5} << 20, u'L'));
    // Setting the count back makes the next 3000 lines overwrite slots 15000 to 17999, while the
    // model keeps its old text from slot 18000 on.
    d.t_MemN = 15000;
    for (int i = 0; i < 3000; ++i) send(u"線" + std::u16string(static_cast<size_t>(i % 13), u'x'));
    d.t_MemN = 18500;  // past the lines queued: the slots in between are empty
    send(u"last");
    ASSERT_EQ(d.t_MemN, 18501);
    for (int32_t i = 0; i < d.t_MemN; ++i) {
        // The model never shrinks, so its slots 18000 to 18499 still hold lines of the first pass.
        // The store must read them as empty, because the count jumped over them after it had been
        // set back.
        const std::u16string_view want =
            i >= 18000 && i < 18500 ? std::u16string_view() : model[static_cast<size_t>(i)];
        ASSERT_EQ(d.t_Mem[static_cast<size_t>(i)], want) << "slot " << i;
    }
    // The size follows the count down too: 18501 lines round up to 19000, although 20001 lines
    // were queued earlier.
    EXPECT_EQ(d.t_Mem.size(), 19000u);
    // Slot 18501 held 71 letters in the first pass; past the count it reads as empty, yet it is
    // still inside the size, so it may be read.
    EXPECT_TRUE(d.t_Mem[18501].empty());
    EXPECT_THROW(static_cast<void>(d.t_Mem.at(19000)), std::out_of_range);
}

TEST(CommandBuffer, SendMemQueuesTheTextUnchanged) {
    TJGdata d;
    d.SendMem(u" lead and trail ");
    d.SendMem(u"");
    d.SendMem(u"a\"b");
    EXPECT_EQ(Queued(d), (Lines{" lead and trail ", "", "a\"b"}));
}

TEST(CommandBuffer, NegativeCountSetByACallerStartsAgainAtZero) {
    TJGdata d;
    // The next SendMem takes a count below zero as zero: the line lands in slot 0 and the count
    // becomes 1, not -2.
    d.t_MemN = -3;
    d.SendMem(u"hd");
    EXPECT_EQ(d.t_MemN, 1);
    EXPECT_EQ(d.t_Mem.at(0), u"hd");
}

TEST(AttributeCommands, WorkedSequenceAfterInit) {
    TJGdata d;
    d.S_Init();
    d.S_LGrp(0);
    d.S_Lay(3);
    d.S_Col(2, 0);
    d.S_Ltp(1, 0);
    // These three calls repeat what was just written and queue nothing.
    d.S_LGrp(0);
    d.S_Lay(3);
    d.S_Col(2, 0);
    // A new group makes the layer due again, so the same layer 3 gives a second "ly3".
    d.S_LGrp(1);
    d.S_Lay(3);
    // A colour value is written as colour 10 and recorded as such, which is why colour 2 has to be
    // written again after it.
    d.S_SCol(255);
    d.S_Col(2, 0);
    // 9 is 1 + 8, the bits of z1 and z4, so one call queues two lines.
    d.S_Attr(9);
    EXPECT_EQ(Queued(d), (Lines{"lg0", "ly3", "lc2", "lt1", "lg1", "ly3", "lc10 255", "lc2", "z1", "z4"}));
}

// The run member is a plain function pointer, so the lambdas in the table must not capture
// anything. An empty expected list means that the calls queue nothing.
struct LineCase {
    const char* name;
    void (*run)(TJGdata&);
    Lines expected;
};

// Each case runs on a new store right after S_Init.
const LineCase kLineCases[] = {
    {"group in upper-case hex", [](TJGdata& d) { d.S_LGrp(10); }, {"lgA"}},
    {"group 255", [](TJGdata& d) { d.S_LGrp(255); }, {"lgFF"}},
    {"negative group as two's complement", [](TJGdata& d) { d.S_LGrp(-1); }, {"lgFFFFFFFF"}},
    {"most negative group", [](TJGdata& d) { d.S_LGrp(INT32_MIN); }, {"lg80000000"}},
    {"layer 0 and 15",
     [](TJGdata& d) {
         d.S_Lay(0);
         d.S_Lay(15);
     },
     {"ly0", "lyF"}},
    {"negative layer", [](TJGdata& d) { d.S_Lay(-16); }, {"lyFFFFFFF0"}},
    {"colour mapped in mode 1", [](TJGdata& d) { d.S_Col(12, 1); }, {"lc103"}},
    {"colour as given in mode 0", [](TJGdata& d) { d.S_Col(12, 0); }, {"lc12"}},
    {"colour as given in mode 2", [](TJGdata& d) { d.S_Col(12, 2); }, {"lc12"}},
    {"colour 0 in mode 1 is the current colour",
     [](TJGdata& d) {
         d.CurCol = 6;
         d.S_Col(0, 1);
     },
     {"lc6"}},
    {"negative colour unchecked", [](TJGdata& d) { d.S_Col(-2, 0); }, {"lc-2"}},
    {"line type mapped", [](TJGdata& d) { d.S_Ltp(19, 1); }, {"lt31"}},
    {"line type as given", [](TJGdata& d) { d.S_Ltp(19, 0); }, {"lt19"}},
    {"width without WidF",
     [](TJGdata& d) {
         // Widths are written only while WidF is set, so neither a valid value nor an invalid one
         // gives a line here.
         d.S_Wid(5);
         d.S_Wid(-1);
         d.S_Wid(30001);
     },
     {}},
    {"width above range",
     [](TJGdata& d) {
         // A width above 30000 becomes 0; it is not cut down to the limit, and the line is still
         // written.
         d.WidF = true;
         d.S_Wid(30001);
     },
     {"lw0"}},
    {"width at the limit",
     [](TJGdata& d) {
         d.WidF = true;
         d.S_Wid(30000);
     },
     {"lw30000"}},
    {"width -1 is the current width",
     [](TJGdata& d) {
         d.WidF = true;
         d.CurWid = 7;
         d.S_Wid(-1);
     },
     {"lw7"}},
    {"width -2",
     [](TJGdata& d) {
         // Only -1 stands for the current width; -2 is simply out of range and becomes 0.
         d.WidF = true;
         d.S_Wid(-2);
     },
     {"lw0"}},
    {"current width out of range",
     [](TJGdata& d) {
         // The range test comes after -1 has been replaced: 40000 is taken from CurWid and then
         // turned into 0.
         d.WidF = true;
         d.CurWid = 40000;
         d.S_Wid(-1);
     },
     {"lw0"}},
    {"text kind out of range takes the current kind",
     [](TJGdata& d) {
         // Kinds run from 0 to 10, so 11 gives way to CurMjs. Kind 3 is not a free size, and the
         // 9s are ignored.
         d.CurMjs = 3;
         d.S_Mjs(11, 9, 9, 9, 9, 0);
     },
     {"cn3"}},
    {"current kind 0 takes the current free size",
     [](TJGdata& d) {
         // When kind 0 comes from CurMjs, its width, height, spacing and colour come from the
         // current values as well, not from the 9s passed in.
         d.CurMjs = 0;
         d.CurMjsW = 2.5;
         d.CurMjsH = 3.5;
         d.CurMjsD = 0.25;
         d.CurMjsC = 4;
         d.S_Mjs(-1, 9, 9, 9, 9, 0);
     },
     {"cn0 2.5 3.5 0.25 4"}},
    {"free size written once",
     [](TJGdata& d) {
         d.S_Mjs(0, 2, 2, 0, 1, 0);
         d.S_Mjs(0, 2, 2, 0, 1, 0);
     },
     {"cn0 2 2 0 1"}},
    {"a changed spacing writes the free size again",
     [](TJGdata& d) {
         d.S_Mjs(0, 2, 2, 0, 1, 0);
         d.S_Mjs(0, 2, 2, 0.5, 1, 0);
     },
     {"cn0 2 2 0 1", "cn0 2 2 0.5 1"}},
    {"each part of the free size counts",
     [](TJGdata& d) {
         // Each call after the first changes one part only: width, then height, then colour. A
         // comparison that left one out would lose a line.
         d.S_Mjs(0, 2, 2, 0, 1, 0);
         d.S_Mjs(0, 3, 2, 0, 1, 0);
         d.S_Mjs(0, 3, 4, 0, 1, 0);
         d.S_Mjs(0, 3, 4, 0, 5, 0);
     },
     {"cn0 2 2 0 1", "cn0 3 2 0 1", "cn0 3 4 0 1", "cn0 3 4 0 5"}},
    {"kind after a free size, then the same free size again",
     [](TJGdata& d) {
         // Kind 2 replaces the recorded kind, so the free size is due again although its numbers
         // are the same as before.
         d.S_Mjs(0, 2, 2, 0, 1, 0);
         d.S_Mjs(2, 2, 2, 0, 1, 0);
         d.S_Mjs(0, 2, 2, 0, 1, 0);
     },
     {"cn0 2 2 0 1", "cn2", "cn0 2 2 0 1"}},
    {"a kind ignores its size arguments",
     [](TJGdata& d) {
         d.S_Mjs(4, 1, 1, 1, 1, 0);
         d.S_Mjs(4, 2, 2, 2, 2, 0);
     },
     {"cn4"}},
    {"free-size colour mapped in mode 1",
     [](TJGdata& d) { d.S_Mjs(0, 1.5, 2, 0, 12, 1); },
     {"cn0 1.5 2 0 103"}},
    {"text kind 10", [](TJGdata& d) { d.S_Mjs(10, 0, 0, 0, 0, 0); }, {"cn10"}},
    {"base point out of range",
     [](TJGdata& d) {
         // Base points run from 0 to 8. Both values become 0, so the second call is a repeat and
         // only one line is queued.
         d.S_Mbs(9);
         d.S_Mbs(-1);
     },
     {"cc0"}},
    {"base point 8", [](TJGdata& d) { d.S_Mbs(8); }, {"cc8"}},
    {"empty font is the current font",
     [](TJGdata& d) {
         d.CurFont = u"<Arial>";
         d.S_Font(u"");
     },
     {"cn\"$<Arial>"}},
    {"font <> is the current font",
     [](TJGdata& d) {
         // "<>" means the current font just as the empty string does.
         d.CurFont = u"<Arial>";
         d.S_Font(u"<>");
     },
     {"cn\"$<Arial>"}},
    {"font with blanks written whole",
     [](TJGdata& d) { d.S_Font(u"<Times New Roman> "); },
     {"cn\"$<Times New Roman> "}},
    {"font compared case-sensitively",
     [](TJGdata& d) {
         d.S_Font(u"<arial>");
         d.S_Font(u"<Arial>");
         d.S_Font(u"<Arial>");
     },
     {"cn\"$<arial>", "cn\"$<Arial>"}},
    {"point colour mapped",
     [](TJGdata& d) {
         d.S_PCol(12, 1);
         d.S_PCol(103, 0);
     },
     {"pn103"}},
    {"colour value out of range",
     [](TJGdata& d) {
         // -5 is recorded as the 0 it was replaced by, so the following 0 counts as a repeat.
         d.S_SCol(-5);
         d.S_SCol(0);
     },
     {"lc10 0"}},
    {"colour value above FFFFFF", [](TJGdata& d) { d.S_SCol(0x1000000); }, {"lc10 0"}},
    {"colour value after a colour line",
     [](TJGdata& d) {
         // The colour line in between records colour 1, so the same colour value must be written
         // again to take effect.
         d.S_SCol(0);
         d.S_Col(1, 0);
         d.S_SCol(0);
     },
     {"lc10 0", "lc1", "lc10 0"}},
    {"colour value changes",
     [](TJGdata& d) {
         // In the RGB cases further down the first part is the lowest byte: 1 + 2 * 256 + 3 *
         // 65536 = 197121. A part outside 0 to 255 becomes 0 on its own, and the others are kept.
         d.S_SCol(1);
         d.S_SCol(2);
         d.S_SCol(2);
     },
     {"lc10 1", "lc10 2"}},
    {"RGB parts out of range", [](TJGdata& d) { d.S_SColRGB(300, 0, 256); }, {"lc10 0"}},
    {"RGB packed", [](TJGdata& d) { d.S_SColRGB(1, 2, 3); }, {"lc10 197121"}},
    {"RGB negative part", [](TJGdata& d) { d.S_SColRGB(255, -1, 255); }, {"lc10 16711935"}},
    {"attribute bits 24", [](TJGdata& d) { d.S_Attr(24); }, {"z5"}},
    {"attribute bits 8", [](TJGdata& d) { d.S_Attr(8); }, {"z4"}},
    {"attribute bits 32", [](TJGdata& d) { d.S_Attr(32); }, {}},
    {"attribute bits 31", [](TJGdata& d) { d.S_Attr(31); }, {"z1", "z2", "z3", "z5"}},
    {"attribute bits every call",
     [](TJGdata& d) {
         // Attribute lines are not compared with earlier ones. Bits 1, 2, 4, 8 and 16 stand for z1
         // to z5, and z5 displaces z4: 24 = 8 + 16 gives z5 alone.
         d.S_Attr(2);
         d.S_Attr(2);
     },
     {"z2", "z2"}},
    {"attribute flags", [](TJGdata& d) { d.S_Attr(true, false, true, true, false); }, {"z1", "z3", "z4"}},
    {"attribute flags z4 with z5",
     [](TJGdata& d) { d.S_Attr(false, true, false, true, true); },
     {"z2", "z5"}},
    {"attribute values", [](TJGdata& d) { d.S_Attr(0, -1, 0, 7, 0); }, {"z2", "z4"}},
    {"attribute values z4 with z5", [](TJGdata& d) { d.S_Attr(1, 0, 2, 3, 4); }, {"z1", "z3", "z5"}},
    {"empty comment", [](TJGdata& d) { d.S_Comment(u""); }, {"h#"}},
    {"comments every time",
     [](TJGdata& d) {
         d.S_Comment(u" a b");
         d.S_Comment(u" a b");
     },
     {"h# a b", "h# a b"}},
    {"area",
     [](TJGdata& d) {
         // S_Area reads the four fields at the call, and a repeat is written again.
         d.AreaX1 = 1;
         d.AreaY1 = 2.5;
         d.AreaX2 = -3;
         d.AreaY2 = 1e-5;
         d.S_Area();
         d.S_Area();
     },
     {"hn 1 2.5 -3 1E-5", "hn 1 2.5 -3 1E-5"}},
};

TEST(AttributeCommands, LineForms) {
    for (const LineCase& c : kLineCases) {
        TJGdata d;
        d.S_Init();
        c.run(d);
        EXPECT_EQ(Queued(d), c.expected) << c.name;
    }
}

// Right after S_Init every attribute is written once, even with the reset value; then repeats are
// suppressed.
TEST(WriteState, EveryKindWrittenOnceAfterInit) {
    TJGdata d;
    // Without this S_Wid would queue nothing. S_Init leaves WidF set, so the second round below
    // has its "lw0" too.
    d.WidF = true;
    auto all = [&] {
        d.S_LGrp(0);
        d.S_Lay(0);
        d.S_Col(1, 0);
        d.S_Ltp(1, 0);
        d.S_Wid(0);
        d.S_Mjs(1, 2, 2, 0, 1, 0);
        d.S_Mbs(0);
        d.S_Font(u"<ＭＳ ゴシック>");
        d.S_PCol(1, 0);
    };
    const Lines first{"lg0", "ly0", "lc1", "lt1", "lw0", "cn1", "cc0", "cn\"$<ＭＳ ゴシック>", "pn1"};
    d.S_Init();
    all();
    EXPECT_EQ(Queued(d), first);
    all();
    // Still the nine lines of the first round: the second round repeated every value.
    EXPECT_EQ(d.t_MemN, 9);

    // S_Init forgets what was written, but leaves the buffer alone.
    d.S_Init();
    all();
    Lines twice = first;
    twice.insert(twice.end(), first.begin(), first.end());
    EXPECT_EQ(Queued(d), twice);
}

TEST(WriteState, SolidColourWrittenOnceAfterInit) {
    TJGdata d;
    d.S_Init();
    d.S_SCol(0);
    d.S_SCol(0);
    EXPECT_EQ(Queued(d), (Lines{"lc10 0"}));
}

TEST(WriteState, InitResetsValuesAndFlagsOnly) {
    TJGdata d;
    using A = TJGdataAccess;
    A::w_IPNo(d) = 7;
    A::w_Attr(d) = 3;
    A::w_CrvNo(d) = 4;
    A::w_CrvFl(d) = true;
    A::w_DimFl(d) = true;
    // From here on the fields are ones that S_Init must reset; the five set above must survive it.
    A::w_FlgCol(d) = false;
    A::w_Col(d) = 9;
    A::w_Font(d) = u"x";
    A::w_MjsW(d) = 8;
    d.SendMem(u"hd");
    d.S_Init();
    EXPECT_TRUE(A::w_FlgCol(d));
    EXPECT_EQ(A::w_Col(d), 1);
    EXPECT_EQ(A::w_Font(d), u"<ＭＳ ゴシック>");
    EXPECT_EQ(A::w_MjsW(d), 2.0);
    EXPECT_EQ(A::w_IPNo(d), 7);
    EXPECT_EQ(A::w_Attr(d), 3);
    EXPECT_EQ(A::w_CrvNo(d), 4);
    EXPECT_TRUE(A::w_CrvFl(d));
    EXPECT_TRUE(A::w_DimFl(d));
    EXPECT_EQ(Queued(d), (Lines{"hd"}));
}

struct FlagCase {
    const char* name;
    void (*run)(TJGdata&);
    Lines expected;
};

// Cases start right after S_Init.
const FlagCase kFlagCases[] = {
    {"a group line makes the next layer line due",
     [](TJGdata& d) {
         d.S_Lay(2);
         d.S_LGrp(1);
         d.S_Lay(2);
         d.S_Lay(2);
     },
     {"ly2", "lg1", "ly2"}},
    {"an unchanged group leaves the layer suppressed",
     [](TJGdata& d) {
         // S_LGrp(1) as a repeat writes no line, and it is the line, not the call, that makes the
         // layer due.
         d.S_LGrp(1);
         d.S_Lay(2);
         d.S_LGrp(1);
         d.S_Lay(2);
     },
     {"lg1", "ly2"}},
    // S_Col(10) records 10 and clears the solid-colour flag, so a colour value equal to the one
    // recorded (0 after S_Init) is taken as already written.
    {"a colour line clears the colour-value flag",
     [](TJGdata& d) {
         d.S_Col(10, 0);
         d.S_SCol(0);
         d.S_SCol(5);
     },
     {"lc10", "lc10 5"}},
    {"a colour value records colour 10",
     [](TJGdata& d) {
         // After the colour value the recorded colour is 10, so S_Col(10) is a repeat; colour 3
         // then makes the colour value due again.
         d.S_SCol(255);
         d.S_Col(10, 0);
         d.S_Col(3, 0);
         d.S_SCol(255);
     },
     {"lc10 255", "lc3", "lc10 255"}},
    {"an unchanged width is suppressed, a changed one written",
     [](TJGdata& d) {
         d.WidF = true;
         d.S_Wid(3);
         d.S_Wid(3);
         d.S_Wid(-1);
     },
     {"lw3", "lw0"}},
    {"a mapped colour is compared after mapping",
     [](TJGdata& d) {
         // 12 maps to 103, so 103 given directly is a repeat. Point colour 5 maps to itself and is
         // a repeat in either mode.
         d.S_Col(12, 1);
         d.S_Col(103, 0);
         d.S_PCol(5, 0);
         d.S_PCol(5, 1);
     },
     {"lc103", "pn5"}},
    {"an out-of-range base point is compared after replacement",
     [](TJGdata& d) {
         d.S_Mbs(0);
         d.S_Mbs(12);
     },
     {"cc0"}},
};

TEST(WriteState, FlagRules) {
    for (const FlagCase& c : kFlagCases) {
        TJGdata d;
        d.S_Init();
        c.run(d);
        EXPECT_EQ(Queued(d), c.expected) << c.name;
    }
}

// Lines dropped with StopJwwGaibu still count as written.
TEST(WriteState, StopKeepsTheWriteState) {
    TJGdata d;
    d.S_Init();
    d.S_LGrp(2);
    d.S_Col(4, 0);
    // This empties the queue but leaves the recorded group 2 and colour 4, so the same two calls
    // afterwards queue nothing and only colour 5 gives a line.
    d.StopJwwGaibu();
    d.S_LGrp(2);
    d.S_Col(4, 0);
    EXPECT_EQ(d.t_MemN, 0);
    d.S_Col(5, 0);
    EXPECT_EQ(Queued(d), (Lines{"lc5"}));
}

}  // namespace
