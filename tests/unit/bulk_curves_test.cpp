// S_EntAllp against the plain curve-by-curve walk, on random stores: the same lines, the same Esc
// probe points.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Growth.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "TestSeams.h"
#include "TJGdataAccess.h"
#include "TestStore.h"

namespace {

using A = TJGdataAccess;

// The walk as first described: every curve number from 1 to the highest, and for each member a
// forward search for the next one. Quadratic, and the yardstick for the indexed walk.
void PlainWalk(TJGdata& d, const int32_t a[8]) {
    if (d.Zusun) d.SendMem(u"bz");
    auto curveAt = [&](int32_t i) {
        const TJwwEntNo e = d.EntNo[static_cast<size_t>(i)];
        return e.yn == ykLine ? d.EntLine[static_cast<size_t>(e.no)].CrvNo : 0;
    };
    int32_t open = 0, highest = 0;
    bool stop = false;
    for (int32_t i = 0; i < d.EntN; ++i) {
        if (i % 100 == 0 && EscapePressed()) {
            stop = true;
            break;
        }
        const TJwwEntNo e = d.EntNo[static_cast<size_t>(i)];
        if (e.yn != ykLine)
            A::S_EntOne(d, e, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        else if (curveAt(i) <= 0)
            A::S_EntLineP(d, e.no, i + 1, open, a[0], a[1], a[2], a[3], a[4]);
        else
            highest = std::max(highest, curveAt(i));
    }
    for (int32_t j = 1; !stop && j <= highest; ++j) {
        if (EscapePressed()) {
            stop = true;
            break;
        }
        open = 0;
        for (int32_t i = 0; i < d.EntN; ++i) {
            if (curveAt(i) != j) continue;
            int32_t next = i + 1;
            while (next < d.EntN && curveAt(next) != j) ++next;
            A::S_EntLineP(d, d.EntNo[static_cast<size_t>(i)].no, next, open, a[0], a[1], a[2], a[3], a[4]);
        }
    }
    if (stop) d.StopJwwGaibu();
    d.S_LGrp(d.CurLGrp);
    d.S_Lay(d.CurLay);
}

struct Options {
    bool gaps;  // curve numbers drawn with holes between them, or 1, 2, 3 ... without
};

// A store of up to 450 entries of every kind, with few distinct attributes so that suppression
// matters, curve lines scattered through the list, dropped entries and degenerate lines.
struct Sample {
    TJGdata d;
    int32_t a[8];
    bool header;  // "hd" queued before the call
};

void Build(Sample& sample, uint32_t seed, Options o) {
    TJGdata& d = sample.d;
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    d.S_Init();
    d.WidF = pick(0, 1);
    d.Zusun = pick(0, 1);
    d.CurLGrp = pick(0, 2);
    d.CurLay = pick(0, 2);
    sample.header = pick(0, 1) == 0;
    const int curves = pick(0, 12);
    std::vector<int32_t> numbers(static_cast<size_t>(curves));
    for (int k = 0; k < curves; ++k) numbers[static_cast<size_t>(k)] = o.gaps ? pick(1, 3 * curves) : k + 1;
    auto attr = [&] {
        return TJwwEntAttr{
            0, pick(0, 2), pick(0, 2), pick(1, 3), pick(1, 2), pick(0, 1), pick(0, 3) == 0 ? pick(0, 31) : 0};
    };
    const int n = pick(0, 450);
    for (int k = 0; k < n; ++k) {
        const double x = pick(0, 9), y = pick(0, 9);
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            TJwwEntLine& l = AddEntity(d, ykLine, d.EntLine, d.EntLineN);
            l.att = attr();
            const int c = pick(0, 4);
            l.CrvNo = curves > 0 && c < 3 ? numbers[static_cast<size_t>(pick(0, curves - 1))]
                      : c == 3            ? 0
                                          : -1;
            l.x1 = x;
            l.y1 = y;
            l.x2 = pick(0, 5) == 0 ? x : x + 1;
            l.y2 = y;
            break;
        }
        case 4: {
            TJwwEntCircle& c = AddEntity(d, ykCircle, d.EntCirc, d.EntCircN);
            c = TJwwEntCircle{attr(), x, y, static_cast<double>(pick(0, 3))};
            break;
        }
        case 5: {
            TJwwEntPnt& p = AddEntity(d, ykPoint, d.EntPnt, d.EntPntN);
            p = TJwwEntPnt{attr(), x, y};
            break;
        }
        case 6: {
            TJwwEntText& t = AddEntity(d, ykText, d.EntText, d.EntTextN);
            t = TJwwEntText{attr(), pick(0, 9), pick(0, 8), pick(0, 3), 2, 3,
                            0,      x,          y,          1,          0, pick(0, 1) ? u"<A>" : u"<B>",
                            u"t"};
            break;
        }
        case 7: {
            TJwwEntSld2& s = AddEntity(d, ykSolid2, d.EntSld2, d.EntSld2N);
            s = TJwwEntSld2{attr(), pick(0, 2) * 255, x, y, x + 1, y + 1};
            if (pick(0, 1)) s.att.Col = 10;
            break;
        }
        case 8: {
            TJwwEntDim& m = AddEntity(d, ykDim, d.EntDim, d.EntDimN);
            m.lin = TJwwEntLine{attr(), 0, x, y, x + 3, y + 4};
            m.txt = TJwwEntText{attr(), 2, 0, 1, 2, 2, 0, x, y, 1, 0, u"<A>", u""};
            break;
        }
        default: d.SetEntNo(pick(0, 1) ? ykNone : ykBlock, 0); break;
        }
    }
    if (!o.gaps) {
        // Number the curves that lines carry 1, 2, 3 ... as a selection file does.
        std::vector<int32_t> used;
        for (int32_t k = 0; k < d.EntLineN; ++k) used.push_back(d.EntLine[static_cast<size_t>(k)].CrvNo);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        used.erase(used.begin(), std::upper_bound(used.begin(), used.end(), 0));
        for (int32_t k = 0; k < d.EntLineN; ++k) {
            int32_t& c = d.EntLine[static_cast<size_t>(k)].CrvNo;
            if (c > 0)
                c = static_cast<int32_t>(std::lower_bound(used.begin(), used.end(), c) - used.begin()) + 1;
        }
    }
    for (int32_t& a : sample.a) a = pick(0, 3) == 0 ? pick(-2, 11) : -1;
}

// The key as the probes see it: held from a given probe call on, or from the moment the buffer
// holds a given number of lines (the same moment for both walks, whatever they probe in between).
struct Key {
    static inline int calls = 0;
    static inline int fromCall = 0;        // 0: not by calls
    static inline int32_t fromLines = -1;  // < 0: not by lines
    static inline const TJGdata* store = nullptr;
    static inline std::vector<int32_t> seen;  // lines queued at each probe

    static bool Probe() {
        ++calls;
        seen.push_back(store->t_MemN);
        return (fromCall > 0 && calls >= fromCall) || (fromLines >= 0 && store->t_MemN >= fromLines);
    }
};

struct Outcome {
    std::vector<std::string> lines;
    std::vector<int32_t> probes;
};

// Runs one walk over the sample from the state right after loading.
Outcome Walk(Sample& sample, bool indexed, int fromCall, int32_t fromLines) {
    TJGdata& d = sample.d;
    const int32_t* a = sample.a;
    d.StopJwwGaibu();
    d.S_Init();
    if (sample.header) d.SendMem(u"hd");
    Key::calls = 0;
    Key::fromCall = fromCall;
    Key::fromLines = fromLines;
    Key::store = &d;
    Key::seen.clear();
    if (indexed)
        d.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    else
        PlainWalk(d, a);
    return {Queued(d), Key::seen};
}

class Curves : public testing::Test {
protected:
    void SetUp() override { platform::SetEscapeProbe(&Key::Probe); }
    void TearDown() override { platform::SetEscapeProbe(nullptr); }
};

// Without gaps in the curve numbers both walks ask for Esc at the same points, so the key may go
// down at any probe and the outputs still agree.
TEST_F(Curves, SameOutputAndProbesWithoutGaps) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        Sample sample;
        Build(sample, seed, {false});
        const Outcome plain = Walk(sample, false, 0, -1);
        const Outcome indexed = Walk(sample, true, 0, -1);
        ASSERT_EQ(indexed.lines, plain.lines) << "seed " << seed;
        ASSERT_EQ(indexed.probes, plain.probes) << "seed " << seed;
        for (int k = 1; k <= static_cast<int>(plain.probes.size()); ++k) {
            const Outcome p = Walk(sample, false, k, -1);
            const Outcome i = Walk(sample, true, k, -1);
            ASSERT_EQ(i.lines, p.lines) << "seed " << seed << ", Esc from probe " << k;
            ASSERT_EQ(i.probes, p.probes) << "seed " << seed << ", Esc from probe " << k;
        }
    }
}

// With gaps the plain walk also asks at numbers no line carries, where nothing is written; a key
// held from any moment on stops both walks at the same point of the output.
TEST_F(Curves, SameOutputWithGaps) {
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        Sample sample;
        Build(sample, seed, {true});
        const Outcome plain = Walk(sample, false, 0, -1);
        const Outcome indexed = Walk(sample, true, 0, -1);
        ASSERT_EQ(indexed.lines, plain.lines) << "seed " << seed;
        const int32_t total = static_cast<int32_t>(plain.lines.size());
        for (int32_t t = 0; t <= total; t += std::max(1, total / 25)) {
            ASSERT_EQ(Walk(sample, true, 0, t).lines, Walk(sample, false, 0, t).lines)
                << "seed " << seed << ", Esc once " << t << " lines are queued";
        }
    }
}

}  // namespace
