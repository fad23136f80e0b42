// The bulk output: the whole store as commands, entity by entity in list order, each preceded by
// the attribute commands it needs, with optional replacement of attributes for every entity.
#include "JwwGaibu.h"

#include <algorithm>
#include <new>

#include "BulkOutput.h"
#include "Growth.h"
#include "MyFunc.h"
#include "NumberTexts.h"
#include "RecordNames.h"
#include "Rules.h"
#include "StoreInternals.h"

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

// Owns the helper that makes the number texts of one bulk output ahead, and hands the writer those
// of each entity in turn; once the output ends the writer holds none, before the texts go.
class NumberTextsFeed {
public:
    NumberTextsFeed(TJGdata& d, int32_t n, const int32_t* positions = nullptr)
        : in_(TJGdataInternals::Of(d)), ahead_(d, n, positions) {}
    ~NumberTextsFeed() {
        in_.numberTexts = nullptr;
        in_.numbersLeft = 0;
    }
    NumberTextsFeed(const NumberTextsFeed&) = delete;
    NumberTextsFeed& operator=(const NumberTextsFeed&) = delete;
    // The texts of write k, next to be written.
    void Take(int32_t k) {
        const char* record = ahead_.At(k);
        in_.numberTexts = record ? record + 1 : nullptr;
        in_.numbersLeft = record ? static_cast<unsigned char>(*record) : 0;
    }

private:
    TJGdataInternals& in_;
    NumberTexts ahead_;
};

// The kind's row of kStepsOf is known when this is compiled, so each emitter writes its steps
// without looking anything up.
template <int32_t Kind, class T>
void S_EntAttributes(TJGdata& d, const T& e, const bulk::Replacements& r) {
    constexpr Steps s = kStepsOf[Kind];
    WriteLayer(d, e.att, r.lgrp, r.lay);
    if constexpr (s.colour == Colour::Line) d.S_Col(Pick(r.col, PenOf(e).Col), 0);
    if constexpr (s.colour == Colour::Point) d.S_PCol(Pick(r.col, PenOf(e).Col), 0);
    if constexpr (s.colour == Colour::Solid) WriteSolidColour(d, e.att, e.Color, r.col, r.solidCol);
    if constexpr (s.lineType) d.S_Ltp(Pick(r.ltp, PenOf(e).Ltp), 0);
    if constexpr (s.width) d.S_Wid(Pick(r.wid, PenOf(e).Wid));
    if constexpr (s.textStyle) WriteTextStyle(d, TextOf(e), r.textCol, r.basePoint);
}

// The per-kind emitters: index in the kind's array, then the replacements.
void S_EntLine(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntLine* e = EntryAt(d.EntLine, d.EntLineN, i);
    if (!e) return;
    S_EntAttributes<ykLine>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Line(e->x1, e->y1, e->x2, e->y2);
}

void S_EntCirc(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntCircle* e = EntryAt(d.EntCirc, d.EntCircN, i);
    if (!e) return;
    S_EntAttributes<ykCircle>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Circle(e->cx, e->cy, e->cr);
}

void S_EntArc(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntArc* e = EntryAt(d.EntArc, d.EntArcN, i);
    if (!e) return;
    S_EntAttributes<ykArc>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
}

void S_EntText(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntText* e = EntryAt(d.EntText, d.EntTextN, i);
    if (!e) return;
    S_EntAttributes<ykText>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
}

void S_EntPnt(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntPnt* e = EntryAt(d.EntPnt, d.EntPntN, i);
    if (!e) return;
    S_EntAttributes<ykPoint>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Ten(e->px, e->py);
}

void S_EntMark(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntMark* e = EntryAt(d.EntMark, d.EntMarkN, i);
    if (!e) return;
    S_EntAttributes<ykMark>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
}

// The dimension's own attributes place it and give its flags.
void S_EntDim(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntDim* e = EntryAt(d.EntDim, d.EntDimN, i);
    if (!e) return;
    S_EntAttributes<ykDim>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2,
            e->txt.st);
}

void S_EntSld2(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntSld2* e = EntryAt(d.EntSld2, d.EntSld2N, i);
    if (!e) return;
    S_EntAttributes<ykSolid2>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Solid2(e->x1, e->y1, e->x2, e->y2);
}

void S_EntSld3(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntSld3* e = EntryAt(d.EntSld3, d.EntSld3N, i);
    if (!e) return;
    S_EntAttributes<ykSolid3>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
}

void S_EntSld4(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntSld4* e = EntryAt(d.EntSld4, d.EntSld4N, i);
    if (!e) return;
    S_EntAttributes<ykSolid4>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
}

void S_EntSldC(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntSldC* e = EntryAt(d.EntSldC, d.EntSldCN, i);
    if (!e) return;
    S_EntAttributes<ykSolidC>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void S_EntSldE(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntSldC* e = EntryAt(d.EntSldE, d.EntSldEN, i);
    if (!e) return;
    S_EntAttributes<ykSolidE>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void S_EntSldO(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntSldD* e = EntryAt(d.EntSldO, d.EntSldON, i);
    if (!e) return;
    S_EntAttributes<ykSolidO>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

void S_EntSldG(TJGdata& d, int32_t i, const bulk::Replacements& r) {
    const TJwwEntSldD* e = EntryAt(d.EntSldG, d.EntSldGN, i);
    if (!e) return;
    S_EntAttributes<ykSolidG>(d, *e, r);
    d.S_Attr(e->att.Attr);
    d.S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

}  // namespace

namespace bulk {

void S_EntLineP(TJGdata& d, int32_t i, int32_t next, int32_t& openCurve, const Replacements& r) {
    const TJwwEntLine* e = EntryAt(d.EntLine, d.EntLineN, i);
    if (!e) return;
    S_EntAttributes<ykLine>(d, *e, r);
    if (e->CrvNo > 0 && e->CrvNo != openCurve) {
        d.S_PLineStart();
        openCurve = e->CrvNo;
    }
    d.S_Attr(e->att.Attr);
    d.S_Line(e->x1, e->y1, e->x2, e->y2);
    if (openCurve > 0 && CurveAt(d, next) != openCurve) {
        d.S_PLineEnd();
        openCurve = 0;
    }
}

// Kinds 0 (dropped) and 8 (blocks), and unknown codes, write nothing.
void S_EntOne(TJGdata& d, TJwwEntNo e, const Replacements& r) {
    switch (e.yn) {
    case ykLine: S_EntLine(d, e.no, r); break;
    case ykCircle: S_EntCirc(d, e.no, r); break;
    case ykArc: S_EntArc(d, e.no, r); break;
    case ykText: S_EntText(d, e.no, r); break;
    case ykPoint: S_EntPnt(d, e.no, r); break;
    case ykMark: S_EntMark(d, e.no, r); break;
    case ykDim: S_EntDim(d, e.no, r); break;
    case ykSolid2: S_EntSld2(d, e.no, r); break;
    case ykSolid3: S_EntSld3(d, e.no, r); break;
    case ykSolid4: S_EntSld4(d, e.no, r); break;
    case ykSolidC: S_EntSldC(d, e.no, r); break;
    case ykSolidE: S_EntSldE(d, e.no, r); break;
    case ykSolidO: S_EntSldO(d, e.no, r); break;
    case ykSolidG: S_EntSldG(d, e.no, r); break;
    default: break;
    }
}

}  // namespace bulk

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                       int32_t a8) {
    const bulk::Replacements r{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(std::u16string(names::kZusun));
    const int32_t n = ListLength(*this);
    ReserveLines(*this, n);
    {
        NumberTextsFeed texts(*this, n);
        for (int32_t i = 0; i < n; ++i) {
            // Esc drops everything queued, this run's header lines included.
            if (i % 100 == 0 && EscapePressed()) {
                StopJwwGaibu();
                break;
            }
            texts.Take(i);
            bulk::S_EntOne(*this, EntNo[static_cast<size_t>(i)], r);
        }
    }
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

// Lines of curve runs are held back and written afterwards, curve by curve in ascending number,
// each as one polyline block in list order. A first walk over the list sorts its positions into
// those written in the walk and the curve members, which are sorted by (curve, position): the cost
// grows with the list, not with curves times entries, a huge curve number costs no more than a
// small one, and the number texts of both parts are made ahead in the order they are written.
void TJGdata::S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                        int32_t a8) {
    const bulk::Replacements r{a1, a2, a3, a4, a5, a6, a7, a8};
    if (Zusun) SendMem(std::u16string(names::kZusun));
    const int32_t n = ListLength(*this);
    ReserveLines(*this, n);
    struct Member {
        int32_t curve, pos;
    };
    std::vector<int32_t> walked;  // positions written in the walk, in list order
    std::vector<Member> members;
    walked.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        if (const int32_t curve = CurveAt(*this, i); curve > 0)
            members.push_back({curve, i});
        else
            walked.push_back(i);
    }
    int32_t openCurve = 0;
    bool stop = false;
    {
        NumberTextsFeed texts(*this, static_cast<int32_t>(walked.size()), walked.data());
        int32_t k = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (i % 100 == 0 && EscapePressed()) {
                stop = true;
                break;
            }
            if (static_cast<size_t>(k) == walked.size() || walked[static_cast<size_t>(k)] != i) continue;
            texts.Take(k++);
            const TJwwEntNo e = EntNo[static_cast<size_t>(i)];
            if (e.yn != ykLine)
                bulk::S_EntOne(*this, e, r);
            else
                bulk::S_EntLineP(*this, e.no, i + 1, openCurve, r);
        }
    }
    std::vector<int32_t>().swap(walked);
    if (!stop) {
        std::sort(members.begin(), members.end(), [](const Member& x, const Member& y) {
            return x.curve != y.curve ? x.curve < y.curve : x.pos < y.pos;
        });
        std::vector<int32_t> order(members.size());
        for (size_t k = 0; k < members.size(); ++k) order[k] = members[k].pos;
        NumberTextsFeed texts(*this, static_cast<int32_t>(order.size()), order.data());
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
                texts.Take(static_cast<int32_t>(k));
                bulk::S_EntLineP(*this, EntNo[static_cast<size_t>(members[k].pos)].no,
                                 more ? members[k + 1].pos : n, openCurve, r);
            }
        }
    }
    if (stop) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}
