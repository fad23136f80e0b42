// The bulk output: the whole store as commands, entity by entity in list order, each preceded by
// the attribute commands it needs, with optional replacement of attributes for every entity.
#include "JwwGaibu.h"

#include <algorithm>
#include <new>

#include "MyFunc.h"

namespace {

// The entity at index i of its kind's array, or none when a caller-built store names an index
// outside the array: such an entry is passed over.
template <class T>
const T* Entity(const std::vector<T>& arr, int32_t count, int32_t i) {
    if (i < 0 || i >= count || static_cast<size_t>(i) >= arr.size()) return nullptr;
    return &arr[static_cast<size_t>(i)];
}

// Positions of the order list that can be read: EntN, unless a caller left the list shorter.
int32_t ListLength(const TJGdata& d) {
    return std::max(0, std::min(d.EntN, static_cast<int32_t>(std::min<size_t>(d.EntNo.size(), INT32_MAX))));
}

// The curve number of the line at a list position; 0 for anything else.
int32_t CurveAt(const TJGdata& d, int32_t pos) {
    if (pos < 0 || pos >= ListLength(d) || d.EntNo[static_cast<size_t>(pos)].yn != ykLine) return 0;
    const TJwwEntLine* l = Entity(d.EntLine, d.EntLineN, d.EntNo[static_cast<size_t>(pos)].no);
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

bool IsLayerNumber(int32_t v) { return v >= 0 && v <= 15; }

void Layer(TJGdata& d, const TJwwEntAttr& at, int32_t a1, int32_t a2) {
    d.S_LGrp(IsLayerNumber(a1) ? a1 : at.LGrp);
    d.S_Lay(IsLayerNumber(a2) ? a2 : at.Lay);
}

// Line colour, line type and width of lines, circles, arcs and dimension lines.
void Pen(TJGdata& d, const TJwwEntAttr& at, int32_t a3, int32_t a4, int32_t a5) {
    d.S_Col(Pick(a3, at.Col), 0);
    d.S_Ltp(Pick(a4, at.Ltp), 0);
    d.S_Wid(Pick(a5, at.Wid));
}

void PointPen(TJGdata& d, const TJwwEntAttr& at, int32_t a3, int32_t a5) {
    d.S_PCol(Pick(a3, at.Col), 0);
    d.S_Wid(Pick(a5, at.Wid));
}

// Colour 10 on a solid carries its own RGB value; replacing by 10 takes the value from a8.
void SolidColour(TJGdata& d, const TJwwEntAttr& at, int32_t color, int32_t a3, int32_t a8) {
    if (a3 == -1) {
        if (at.Col == 10)
            d.S_SCol(color);
        else
            d.S_Col(at.Col, 0);
    } else if (a3 == 10) {
        d.S_SCol(a8);
    } else {
        d.S_Col(a3, 0);
    }
}

// A replaced text colour needs a free size, so the text is written as kind 0 with its own size.
void TextStyle(TJGdata& d, const TJwwEntText& t, int32_t a6, int32_t a7) {
    if (a6 == -1)
        d.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
        d.S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
    d.S_Mbs(Pick(a7, t.cc));
    d.S_Font(t.fo);
}

}  // namespace

void TJGdata::S_EntLine(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    const TJwwEntLine* e = Entity(EntLine, EntLineN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    Pen(*this, e->att, a3, a4, a5);
    S_Attr(e->att.Attr);
    S_Line(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::S_EntLineP(int32_t i, int32_t ahead, int32_t& openCurve, int32_t a1, int32_t a2, int32_t a3,
                         int32_t a4, int32_t a5) {
    const TJwwEntLine* e = Entity(EntLine, EntLineN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    Pen(*this, e->att, a3, a4, a5);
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

void TJGdata::S_EntCirc(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    const TJwwEntCircle* e = Entity(EntCirc, EntCircN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    Pen(*this, e->att, a3, a4, a5);
    S_Attr(e->att.Attr);
    S_Circle(e->cx, e->cy, e->cr);
}

void TJGdata::S_EntArc(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    const TJwwEntArc* e = Entity(EntArc, EntArcN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    Pen(*this, e->att, a3, a4, a5);
    S_Attr(e->att.Attr);
    S_Arc(e->cx, e->cy, e->cr, e->sa, e->ea, e->he, e->ka);
}

void TJGdata::S_EntText(int32_t i, int32_t a1, int32_t a2, int32_t a6, int32_t a7) {
    const TJwwEntText* e = Entity(EntText, EntTextN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    TextStyle(*this, *e, a6, a7);
    S_Attr(e->att.Attr);
    S_Text(e->no, e->x1, e->y1, e->x2, e->y2, e->st);
}

void TJGdata::S_EntPnt(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a5) {
    const TJwwEntPnt* e = Entity(EntPnt, EntPntN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    PointPen(*this, e->att, a3, a5);
    S_Attr(e->att.Attr);
    S_Ten(e->px, e->py);
}

void TJGdata::S_EntMark(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a5) {
    const TJwwEntMark* e = Entity(EntMark, EntMarkN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    PointPen(*this, e->att, a3, a5);
    S_Attr(e->att.Attr);
    S_Mark(e->px, e->py, e->bai, e->ang, e->cod);
}

// The dimension's own attributes place it; its line gives the pen, its text the text style.
void TJGdata::S_EntDim(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7) {
    const TJwwEntDim* e = Entity(EntDim, EntDimN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    Pen(*this, e->lin.att, a3, a4, a5);
    TextStyle(*this, e->txt, a6, a7);
    S_Attr(e->att.Attr);
    S_Dim(e->lin.x1, e->lin.y1, e->lin.x2, e->lin.y2, e->txt.x1, e->txt.y1, e->txt.x2, e->txt.y2, e->txt.st);
}

void TJGdata::S_EntSld2(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5) {
    const TJwwEntSld2* e = Entity(EntSld2, EntSld2N, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    SolidColour(*this, e->att, e->Color, a3, a8);
    S_Wid(Pick(a5, e->att.Wid));
    S_Attr(e->att.Attr);
    S_Solid2(e->x1, e->y1, e->x2, e->y2);
}

void TJGdata::S_EntSld3(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
    const TJwwEntSld3* e = Entity(EntSld3, EntSld3N, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    SolidColour(*this, e->att, e->Color, a3, a8);
    S_Attr(e->att.Attr);
    S_Solid3(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3);
}

void TJGdata::S_EntSld4(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
    const TJwwEntSld4* e = Entity(EntSld4, EntSld4N, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    SolidColour(*this, e->att, e->Color, a3, a8);
    S_Attr(e->att.Attr);
    S_Solid4(e->x1, e->y1, e->x2, e->y2, e->x3, e->y3, e->x4, e->y4);
}

void TJGdata::S_EntSldC(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
    const TJwwEntSldC* e = Entity(EntSldC, EntSldCN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    SolidColour(*this, e->att, e->Color, a3, a8);
    S_Attr(e->att.Attr);
    S_SolidC(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldE(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8, int32_t a5) {
    const TJwwEntSldC* e = Entity(EntSldE, EntSldEN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    SolidColour(*this, e->att, e->Color, a3, a8);
    S_Wid(Pick(a5, e->att.Wid));
    S_Attr(e->att.Attr);
    S_SolidD(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->fl);
}

void TJGdata::S_EntSldO(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
    const TJwwEntSldD* e = Entity(EntSldO, EntSldON, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    SolidColour(*this, e->att, e->Color, a3, a8);
    S_Attr(e->att.Attr);
    S_SolidO(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

void TJGdata::S_EntSldG(int32_t i, int32_t a1, int32_t a2, int32_t a3, int32_t a8) {
    const TJwwEntSldD* e = Entity(EntSldG, EntSldGN, i);
    if (!e) return;
    Layer(*this, e->att, a1, a2);
    SolidColour(*this, e->att, e->Color, a3, a8);
    S_Attr(e->att.Attr);
    S_SolidG(e->cx, e->cy, e->cr, e->he, e->ka, e->sa, e->da, e->ri);
}

// Kinds 0 (dropped) and 8 (blocks), and unknown codes, write nothing.
void TJGdata::S_EntOne(TJwwEntNo e, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                       int32_t a7, int32_t a8) {
    switch (e.yn) {
    case ykLine: S_EntLine(e.no, a1, a2, a3, a4, a5); break;
    case ykCircle: S_EntCirc(e.no, a1, a2, a3, a4, a5); break;
    case ykArc: S_EntArc(e.no, a1, a2, a3, a4, a5); break;
    case ykText: S_EntText(e.no, a1, a2, a6, a7); break;
    case ykPoint: S_EntPnt(e.no, a1, a2, a3, a5); break;
    case ykMark: S_EntMark(e.no, a1, a2, a3, a5); break;
    case ykDim: S_EntDim(e.no, a1, a2, a3, a4, a5, a6, a7); break;
    case ykSolid2: S_EntSld2(e.no, a1, a2, a3, a8, a5); break;
    case ykSolid3: S_EntSld3(e.no, a1, a2, a3, a8); break;
    case ykSolid4: S_EntSld4(e.no, a1, a2, a3, a8); break;
    case ykSolidC: S_EntSldC(e.no, a1, a2, a3, a8); break;
    case ykSolidE: S_EntSldE(e.no, a1, a2, a3, a8, a5); break;
    case ykSolidO: S_EntSldO(e.no, a1, a2, a3, a8); break;
    case ykSolidG: S_EntSldG(e.no, a1, a2, a3, a8); break;
    default: break;
    }
}

void TJGdata::S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                       int32_t a8) {
    if (Zusun) SendMem(u"bz");
    const int32_t n = ListLength(*this);
    ReserveLines(*this, n);
    for (int32_t i = 0; i < n; ++i) {
        // Esc drops everything queued, this run's header lines included.
        if (i % 100 == 0 && EscapePressed()) {
            StopJwwGaibu();
            break;
        }
        S_EntOne(EntNo[static_cast<size_t>(i)], a1, a2, a3, a4, a5, a6, a7, a8);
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
    if (Zusun) SendMem(u"bz");
    const int32_t n = ListLength(*this);
    ReserveLines(*this, n);
    struct Member {
        int32_t curve, pos;
    };
    std::vector<Member> members;
    int32_t openCurve = 0;
    bool stop = false;
    for (int32_t i = 0; i < n; ++i) {
        if (i % 100 == 0 && EscapePressed()) {
            stop = true;
            break;
        }
        const TJwwEntNo e = EntNo[static_cast<size_t>(i)];
        if (e.yn != ykLine)
            S_EntOne(e, a1, a2, a3, a4, a5, a6, a7, a8);
        else if (const int32_t curve = CurveAt(*this, i); curve > 0)
            members.push_back({curve, i});
        else
            S_EntLineP(e.no, i + 1, openCurve, a1, a2, a3, a4, a5);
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
                           openCurve, a1, a2, a3, a4, a5);
            }
        }
    }
    if (stop) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}
