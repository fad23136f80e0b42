// The bulk output: the whole store as commands, entity by entity in list order, each preceded by
// the attribute commands it needs, with optional replacement of attributes for every entity.
#include "JwwGaibu.h"

#include <algorithm>
#include <new>

#include "Growth.h"
#include "MyFunc.h"
#include "NumbersAhead.h"
#include "RecordNames.h"
#include "Rules.h"

namespace {

// Positions of the order list that can be read: EntN, unless a caller left the list shorter.
int32_t ListLength(const TJGdata& d) {
    return static_cast<int32_t>(UsableCount(d.EntNo, d.EntN));  // never above EntN
}

// The curve number of the line at a list position; 0 for anything else.
int32_t CurveAt(const TJGdata& d, int32_t pos) {
    if (pos < 0 || pos >= ListLength(d) || d.EntNo[static_cast<size_t>(pos)].yn != ykLine) return 0;
    const TJwwEntLine* l = EntryAt(d.EntLine, d.EntLineN, d.EntNo[static_cast<size_t>(pos)].no);
    return l ? l->CrvNo : 0;
}

// Room for two lines an entity before the walk: a large buffer's index then seldom moves to grow, while its length still follows the growth rule. The room is only a speed-up, so a
// request the memory cannot meet is dropped and the buffer grows as it goes.
void ReserveLines(TJGdata& d, int32_t entities) {
    const size_t want = static_cast<size_t>(std::max(d.t_MemN, 0)) + 2 * static_cast<size_t>(entities);
    try {
        d.t_Mem.reserve(want);
    } catch (const std::bad_alloc&) {}
}

// -1 keeps the entity's own value; any other replacement is written as given.
int32_t Pick(int32_t replacement, int32_t own) { return replacement == -1 ? own : replacement; }

// The colour step of a kind: none (texts), the line colour, the point colour or the solid rule.
enum class Colour : uint8_t { None, Line, Point, Solid };

// The attribute steps a kind writes, in this order, after its layer group and layer and before its
// flags and entity command.
struct Steps {
    Colour colour = Colour::None;
    bool lineType = false, width = false, textStyle = false;
};

// One row per kind code; kinds without an emitter (0, blocks) have an empty row.
constexpr Steps kStepsOf[16] = {
    {},                                    // none
    {Colour::Line, true, true, false},     // ykLine
    {Colour::Line, true, true, false},     // ykCircle
    {Colour::Line, true, true, false},     // ykArc
    {Colour::None, false, false, true},    // ykText
    {Colour::Point, false, true, false},   // ykPoint
    {Colour::Point, false, true, false},   // ykMark
    {Colour::Line, true, true, true},      // ykDim
    {},                                    // ykBlock
    {Colour::Solid, false, true, false},   // ykSolid2
    {Colour::Solid, false, false, false},  // ykSolid3
    {Colour::Solid, false, false, false},  // ykSolid4
    {Colour::Solid, false, false, false},  // ykSolidC
    {Colour::Solid, false, true, false},   // ykSolidE
    {Colour::Solid, false, false, false},  // ykSolidO
    {Colour::Solid, false, false, false},  // ykSolidG
};

// A dimension's line gives its pen and its text the text style; every other kind is its own.
template <class T>
const TJwwEntAttr& PenOf(const T& e) {
    return e.att;
}
const TJwwEntAttr& PenOf(const TJwwEntDim& e) { return e.lin.att; }
const TJwwEntText& TextOf(const TJwwEntText& e) { return e; }
const TJwwEntText& TextOf(const TJwwEntDim& e) { return e.txt; }

void WriteLayer(TJGdata& d, const TJwwEntAttr& at, int32_t lgrp, int32_t lay) {
    d.S_LGrp(rules::IsLayerNumber(lgrp) ? lgrp : at.LGrp);
    d.S_Lay(rules::IsLayerNumber(lay) ? lay : at.Lay);
}

// Colour 10 on a solid carries its own RGB value; replacing by 10 takes the value from solidCol.
void WriteSolidColour(TJGdata& d, const TJwwEntAttr& at, int32_t color, int32_t col, int32_t solidCol) {
    if (col == -1) {
        if (at.Col == 10)
            d.S_SCol(color);
        else
            d.S_Col(at.Col, 0);
    } else if (col == 10) {
        d.S_SCol(solidCol);
    } else {
        d.S_Col(col, 0);
    }
}

// A replaced text colour needs a free size, so the text is written as kind 0 with its own size.
void WriteTextStyle(TJGdata& d, const TJwwEntText& t, int32_t textCol, int32_t basePoint) {
    if (textCol == -1)
        d.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
        d.S_Mjs(0, t.mw, t.mh, t.md, textCol, 0);
    d.S_Mbs(Pick(basePoint, t.cc));
    d.S_Font(t.fo);
}

}  // namespace

// Owns the helper for one bulk output and points w_Ahead at its texts for each entity in turn;
// w_Ahead points nowhere once the output ends, before the texts go.
class TJGdata::AheadInHand {
public:
    AheadInHand(TJGdata& d, int32_t n) : d_(d), ahead_(d, n) {}
    ~AheadInHand() {
        d_.w_Ahead = nullptr;
        d_.w_AheadLeft = 0;
    }
    AheadInHand(const AheadInHand&) = delete;
    AheadInHand& operator=(const AheadInHand&) = delete;
    // The texts of list position pos, next to be written.
    void Take(int32_t pos) {
        const char* record = ahead_.At(pos);
        d_.w_Ahead = record ? record + 1 : nullptr;
        d_.w_AheadLeft = record ? static_cast<unsigned char>(*record) : 0;
    }

private:
    TJGdata& d_;
    NumbersAhead ahead_;
};

// The kind's row of kStepsOf is known when this is compiled, so each emitter writes its steps
// without looking anything up.
template <int32_t Kind, class T>
void TJGdata::S_EntAttributes(const T& e, const Replacements& r) {
    constexpr Steps s = kStepsOf[Kind];
    WriteLayer(*this, e.att, r.lgrp, r.lay);
    if constexpr (s.colour == Colour::Line) S_Col(Pick(r.col, PenOf(e).Col), 0);
    if constexpr (s.colour == Colour::Point) S_PCol(Pick(r.col, PenOf(e).Col), 0);
    if constexpr (s.colour == Colour::Solid) WriteSolidColour(*this, e.att, e.Color, r.col, r.solidCol);
    if constexpr (s.lineType) S_Ltp(Pick(r.ltp, PenOf(e).Ltp), 0);
    if constexpr (s.width) S_Wid(Pick(r.wid, PenOf(e).Wid));
    if constexpr (s.textStyle) WriteTextStyle(*this, TextOf(e), r.textCol, r.basePoint);
}

void TJGdata::S_EntLine(int32_t i, const Replacements& r) {
    const TJwwEntLine* e = EntryAt(EntLine, EntLineN, i);
    if (!e) return;
    S_EntAttributes<ykLine>(*e, r);
    S_Attr(e->att.Attr);
    S_Line(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::S_EntLineP(int32_t i, int32_t ahead, int32_t& openCurve, const Replacements& r) {
    const TJwwEntLine* e = EntryAt(EntLine, EntLineN, i);
    if (!e) return;
    S_EntAttributes<ykLine>(*e, r);
    if (e->CrvNo > 0 && e->CrvNo != openCurve) {
        S_PLineStart();
        openCurve = e->CrvNo;
    }
    S_Attr(e->att.Attr);
    S_Line(e->x1, e->y1, e->x2, e->y2);
    if (openCurve > 0 && CurveAt(*this, ahead) != openCurve) {
        S_PLineEnd();
        openCurve = 0;
    }
}

void TJGdata::S_EntCirc(int32_t i, const Replacements& r) {
    const TJwwEntCircle* e = EntryAt(EntCirc, EntCircN, i);
    if (!e) return;
    S_EntAttributes<ykCircle>(*e, r);
    S_Attr(e->att.Attr);
    S_Circle(e->cx, e->cy, e->cr);
}

void TJGdata::S_EntArc(int32_t i, const Replacements& r) {
    const TJwwEntArc* e = EntryAt(EntArc, EntArcN, i);
    if (!e) return;
    S_EntAttributes<ykArc>(*e, r);
    S_Attr(e->att.Attr);
    S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
}

void TJGdata::S_EntText(int32_t i, const Replacements& r) {
    const TJwwEntText* e = EntryAt(EntText, EntTextN, i);
    if (!e) return;
    S_EntAttributes<ykText>(*e, r);
    S_Attr(e->att.Attr);
    S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
}

void TJGdata::S_EntPnt(int32_t i, const Replacements& r) {
    const TJwwEntPnt* e = EntryAt(EntPnt, EntPntN, i);
    if (!e) return;
    S_EntAttributes<ykPoint>(*e, r);
    S_Attr(e->att.Attr);
    S_Ten(e->px, e->py);
}

void TJGdata::S_EntMark(int32_t i, const Replacements& r) {
    const TJwwEntMark* e = EntryAt(EntMark, EntMarkN, i);
    if (!e) return;
    S_EntAttributes<ykMark>(*e, r);
    S_Attr(e->att.Attr);
    S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
}

// The dimension's own attributes place it and give its flags.
void TJGdata::S_EntDim(int32_t i, const Replacements& r) {
    const TJwwEntDim* e = EntryAt(EntDim, EntDimN, i);
    if (!e) return;
    S_EntAttributes<ykDim>(*e, r);
    S_Attr(e->att.Attr);
    S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2, e->txt.st);
}

void TJGdata::S_EntSld2(int32_t i, const Replacements& r) {
    const TJwwEntSld2* e = EntryAt(EntSld2, EntSld2N, i);
    if (!e) return;
    S_EntAttributes<ykSolid2>(*e, r);
    S_Attr(e->att.Attr);
    S_Solid2(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::S_EntSld3(int32_t i, const Replacements& r) {
    const TJwwEntSld3* e = EntryAt(EntSld3, EntSld3N, i);
    if (!e) return;
    S_EntAttributes<ykSolid3>(*e, r);
    S_Attr(e->att.Attr);
    S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
}

void TJGdata::S_EntSld4(int32_t i, const Replacements& r) {
    const TJwwEntSld4* e = EntryAt(EntSld4, EntSld4N, i);
    if (!e) return;
    S_EntAttributes<ykSolid4>(*e, r);
    S_Attr(e->att.Attr);
    S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
}

void TJGdata::S_EntSldC(int32_t i, const Replacements& r) {
    const TJwwEntSldC* e = EntryAt(EntSldC, EntSldCN, i);
    if (!e) return;
    S_EntAttributes<ykSolidC>(*e, r);
    S_Attr(e->att.Attr);
    S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldE(int32_t i, const Replacements& r) {
    const TJwwEntSldC* e = EntryAt(EntSldE, EntSldEN, i);
    if (!e) return;
    S_EntAttributes<ykSolidE>(*e, r);
    S_Attr(e->att.Attr);
    S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldO(int32_t i, const Replacements& r) {
    const TJwwEntSldD* e = EntryAt(EntSldO, EntSldON, i);
    if (!e) return;
    S_EntAttributes<ykSolidO>(*e, r);
    S_Attr(e->att.Attr);
    S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

void TJGdata::S_EntSldG(int32_t i, const Replacements& r) {
    const TJwwEntSldD* e = EntryAt(EntSldG, EntSldGN, i);
    if (!e) return;
    S_EntAttributes<ykSolidG>(*e, r);
    S_Attr(e->att.Attr);
    S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

// Kinds 0 (dropped) and 8 (blocks), and unknown codes, write nothing.
void TJGdata::S_EntOne(TJwwEntNo e, const Replacements& r) {
    switch (e.yn) {
    case ykLine: S_EntLine(e.no, r); break;
    case ykCircle: S_EntCirc(e.no, r); break;
    case ykArc: S_EntArc(e.no, r); break;
    case ykText: S_EntText(e.no, r); break;
    case ykPoint: S_EntPnt(e.no, r); break;
    case ykMark: S_EntMark(e.no, r); break;
    case ykDim: S_EntDim(e.no, r); break;
    case ykSolid2: S_EntSld2(e.no, r); break;
    case ykSolid3: S_EntSld3(e.no, r); break;
    case ykSolid4: S_EntSld4(e.no, r); break;
    case ykSolidC: S_EntSldC(e.no, r); break;
    case ykSolidE: S_EntSldE(e.no, r); break;
    case ykSolidO: S_EntSldO(e.no, r); break;
    case ykSolidG: S_EntSldG(e.no, r); break;
    default: break;
    }
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                       int32_t a8) {
    const Replacements r{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(std::u16string(names::kZusun));
    const int32_t n = ListLength(*this);
    ReserveLines(*this, n);
    {
        AheadInHand ahead(*this, n);
        for (int32_t i = 0; i < n; ++i) {
            // Esc drops everything queued, this run's header lines included.
            if (i % 100 == 0 && EscapePressed()) {
                StopJwwGaibu();
                break;
            }
            ahead.Take(i);
            S_EntOne(EntNo[static_cast<size_t>(i)], r);
        }
    }
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// Lines of curve runs are held back and written afterwards, curve by curve in ascending number,
// each as one polyline block in list order. The members are gathered in the walk over the list and
// sorted by (curve, position), so the cost grows with the list, not with curves times entries, and
// a huge curve number costs no more than a small one.
void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                        int32_t a8) {
    const Replacements r{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(std::u16string(names::kZusun));
    const int32_t n = ListLength(*this);
    ReserveLines(*this, n);
    struct Member {
        int32_t curve, pos;
    };
    std::vector<Member> members;
    int32_t openCurve = 0;
    bool stop = false;
    {
        AheadInHand ahead(*this, n);
        for (int32_t i = 0; i < n; ++i) {
            if (i % 100 == 0 && EscapePressed()) {
                stop = true;
                break;
            }
            ahead.Take(i);
            const TJwwEntNo e = EntNo[static_cast<size_t>(i)];
            if (e.yn != ykLine)
                S_EntOne(e, r);
            else if (const int32_t curve = CurveAt(*this, i); curve > 0)
                members.push_back({curve, i});
            else
                S_EntLineP(e.no, i + 1, openCurve, r);
        }
    }
    if (!stop) {
        std::sort(members.begin(), members.end(), [](const Member& x, const Member& y) {
            return x.curve != y.curve ? x.curve < y.curve : x.pos < y.pos;
        });
        // Esc is asked once per curve; a number that no line carries writes nothing and is skipped.
        for (size_t k = 0; k < members.size();) {
            if (EscapePressed()) {
                stop = true;
                break;
            }
            openCurve = 0;
            const int32_t curve = members[k].curve;
            for (; k < members.size() && members[k].curve == curve; ++k) {
                const bool more = k + 1 < members.size() && members[k + 1].curve == curve;
                S_EntLineP(EntNo[static_cast<size_t>(members[k].pos)].no, more ? members[k + 1].pos : n,
                           openCurve, r);
            }
        }
    }
    if (stop) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}
