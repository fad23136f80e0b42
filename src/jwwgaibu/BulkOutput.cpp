// The bulk output: the whole store as commands, entity by entity in list order, each preceded by
// the attribute commands it needs, with optional replacement of attributes for every entity.
#include "JwwGaibu.h"

#include <algorithm>
#include <new>
#include <tuple>
#include <utility>

#include "BulkOutput.h"
#include "CommandNumbers.h"
#include "Growth.h"
#include "MyFunc.h"
#include "NumberTexts.h"
#include "RecordNames.h"
#include "Rules.h"
#include "StoreInternals.h"
#include "Visit.h"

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
        : in_(TJGdataInternals::Of(d)), texts_(d, n, positions) {}
    ~NumberTextsFeed() {
        in_.numberTexts = in_.numbersEnd = nullptr;
        in_.numbersLeft = 0;
    }
    NumberTextsFeed(const NumberTextsFeed&) = delete;
    NumberTextsFeed& operator=(const NumberTextsFeed&) = delete;
    // The texts of write k, next to be written.
    void Take(int32_t k) {
        const char* record = texts_.At(k);
        in_.numberTexts = record ? record + 1 : nullptr;
        in_.numbersLeft = record ? static_cast<unsigned char>(*record) : 0;
        in_.numbersEnd = texts_.Finished();
    }

private:
    TJGdataInternals& in_;
    NumberTexts texts_;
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

// The entity command of kind K with the numbers CommandNumbers takes from the record, in their
// order, and what else the command takes: a text's record kind and string, a dimension's text, a
// marker code, a curved solid's code.
template <int32_t K, class T>
void S_EntCommand(TJGdata& d, const T& e) {
    std::apply(
        [&](auto... v) {
            if constexpr (K == ykLine) d.S_Line(v...);
            if constexpr (K == ykCircle) d.S_Circle(v...);
            if constexpr (K == ykArc) d.S_Arc(v...);
            if constexpr (K == ykText) d.S_Text(e.no, v..., e.st);
            if constexpr (K == ykPoint) d.S_Ten(v...);
            if constexpr (K == ykMark) d.S_Mark(v..., e.cod);
            if constexpr (K == ykDim) d.S_Dim(v..., e.txt.st);
            if constexpr (K == ykSolid2) d.S_Solid2(v...);
            if constexpr (K == ykSolid3) d.S_Solid3(v...);
            if constexpr (K == ykSolid4) d.S_Solid4(v...);
            if constexpr (K == ykSolidC) d.S_SolidC(v..., e.fl);
            if constexpr (K == ykSolidE) d.S_SolidD(v..., e.fl);
            if constexpr (K == ykSolidO) d.S_SolidO(v...);
            if constexpr (K == ykSolidG) d.S_SolidG(v...);
        },
        CommandNumbers(e));
}

// The emitter of kind K: its attribute steps, its flags, its command. A dimension's own attributes
// place it and give its flags.
template <int32_t K, class T>
void S_EntKind(TJGdata& d, const T& e, const bulk::Replacements& r) {
    S_EntAttributes<K>(d, e, r);
    d.S_Attr(e.att.Attr);
    S_EntCommand<K>(d, e);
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
    S_EntCommand<ykLine>(d, *e);
    if (openCurve > 0 && CurveAt(d, next) != openCurve) {
        d.S_PLineEnd();
        openCurve = 0;
    }
}

// Kinds 0 (dropped) and 8 (blocks), unknown codes and entries outside their arrays write nothing.
void S_EntOne(TJGdata& d, TJwwEntNo e, const Replacements& r) {
    VisitEntity(std::as_const(d), e, [&](auto kind, const auto& record) {
        if constexpr (decltype(kind)::value != ykBlock) S_EntKind<decltype(kind)::value>(d, record, r);
    });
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
        // Curves mostly come in the order of their numbers, and then need no sort.
        const auto before = [](const Member& x, const Member& y) {
            return x.curve != y.curve ? x.curve < y.curve : x.pos < y.pos;
        };
        if (!std::is_sorted(members.begin(), members.end(), before))
            std::sort(members.begin(), members.end(), before);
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
