// The converter's one transformation: line solids become lines.
#include "Unit1.h"

#include "Growth.h"

void ConvertLineSolids(TJGdata& jg) {
    const auto n = static_cast<int32_t>(UsableCount(jg.EntSld2, jg.EntSld2N));
    const int32_t l0 = jg.EntLineN;
    const int32_t e0 = jg.EntN;

    // Both arrays end up exactly as long as their counts; an append after this still finds room,
    // since the growth rule also grows a length that is short of the count. The counts follow the
    // growth, so that memory running out leaves none past its array.
    const auto lines = static_cast<size_t>(l0 + n), entries = static_cast<size_t>(e0 + n);
    ReserveLarge(jg.EntLine, lines);
    jg.EntLine.resize(lines);
    ReserveLarge(jg.EntNo, entries);
    jg.EntNo.resize(entries);
    jg.EntLineN = l0 + n;
    jg.EntN = e0 + n;

    for (int32_t i = 0; i < n; ++i) {
        const TJwwEntSld2& s = jg.EntSld2[static_cast<size_t>(i)];
        TJwwEntLine& l = jg.EntLine[static_cast<size_t>(l0 + i)];
        l = TJwwEntLine{};
        l.att.IPNo = s.att.IPNo;
        l.att.LGrp = s.att.LGrp;
        l.att.Lay = s.att.Lay;
        l.att.Wid = s.att.Wid;
        l.att.Col = s.att.Col == 10 ? 2 : s.att.Col;  // the arbitrary colour becomes line colour 2
        l.att.Ltp = 1;                                // always the solid line type
        l.att.Attr = 0;
        l.CrvNo = 0;
        l.x1 = s.x1;
        l.y1 = s.y1;
        l.x2 = s.x2;
        l.y2 = s.y2;
        jg.EntNo[static_cast<size_t>(e0 + i)] = TJwwEntNo{ykLine, l0 + i};
    }

    jg.EntSld2N = 0;
    std::vector<TJwwEntSld2>().swap(jg.EntSld2);

    for (int32_t a = 0; a < e0; ++a) {
        TJwwEntNo& e = jg.EntNo[static_cast<size_t>(a)];
        if (e.yn == ykSolid2) e.yn = ykNone;
    }
}
