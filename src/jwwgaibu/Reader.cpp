// The selection-file reader: the records of one line, and loading a whole file.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>
#include <type_traits>

#include "Growth.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Sizes.h"
#include "ReaderFields.h"
#include "RecordFields.h"
#include "RecordNames.h"
#include "Rules.h"
#include "StoreInternals.h"
#include "TextFile.h"
#include "Visit.h"

namespace {

// Value of a hexadecimal digit; anything else, or no character at all, gives 0.
template <class Ch>
int32_t HexDigitAt(std::basic_string_view<Ch> s, size_t i) {
    if (i >= s.size()) return 0;
    const char16_t c = Unit(s[i]);
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
}

// A field into a text of the store: bytes of an ASCII line widen one to one.
template <class Ch>
void Append(std::u16string& to, std::basic_string_view<Ch> field) {
    if constexpr (std::is_same_v<Ch, char16_t>) {
        to.append(field);
    } else {
        const size_t old = to.size();
        to.resize(old + field.size());
        for (size_t i = 0; i < field.size(); ++i) to[old + i] = Unit(field[i]);
    }
}
template <class Ch>
void Assign(std::u16string& to, std::basic_string_view<Ch> field) {
    to.clear();
    Append(to, field);
}

struct Pt {
    double x, y;
};

bool Meet(Pt p, Pt q) { return rules::CoincideOnRead(p.x, p.y, q.x, q.y); }

// The points an "sl" record keeps once coinciding points are dropped: 2, 3 or 4 of them.
struct SolidShape {
    int n;
    Pt p[4];
};

SolidShape ReduceSolid(const Pt* p, int given) {
    if (given == 2) return {2, {p[0], p[1]}};
    if (given == 3) {
        if (Meet(p[0], p[1])) return {2, {p[0], p[2]}};
        if (Meet(p[1], p[2])) return {2, {p[0], p[1]}};
        return {3, {p[0], p[1], p[2]}};
    }
    const bool c12 = Meet(p[0], p[1]), c13 = Meet(p[0], p[2]), c14 = Meet(p[0], p[3]);
    const bool c23 = Meet(p[1], p[2]), c24 = Meet(p[1], p[3]), c34 = Meet(p[2], p[3]);
    if (c12 && c13) return {2, {p[0], p[3]}};
    if (c23 && c24) return {2, {p[0], p[1]}};
    if (c12 && c34) return {2, {p[0], p[2]}};
    if (c14 || c24 || c34) return {3, {p[0], p[1], p[2]}};
    if (c13 || c23) return {3, {p[0], p[1], p[3]}};
    if (c12) return {3, {p[0], p[2], p[3]}};
    return {4, {p[0], p[1], p[2], p[3]}};
}

// Indexed-point number text and suffix code of an "hp" field 0; a later suffix overrides.
template <class Ch>
std::basic_string_view<Ch> IndexedPointNumber(std::basic_string_view<Ch> f0, int32_t& sta) {
    const size_t start = names::kIndexedPoint.size();
    std::basic_string_view<Ch> num = f0.substr(start);
    sta = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const size_t p = Find(f0, names::kPointSuffix[k]);
        if (p == f0.npos) continue;
        num = p >= start ? f0.substr(start, p - start) : std::basic_string_view<Ch>();
        sta = k + 1;
    }
    return num;
}

// Number text of an "hhp" field 0, which has no "-" suffix.
template <class Ch>
std::basic_string_view<Ch> IndexedPointRef(std::basic_string_view<Ch> f0) {
    const size_t start = names::kIndexedPointRef.size();
    size_t len = f0.size();
    for (int32_t k = 1; k < 4; ++k) {
        const size_t p = Find(f0, names::kPointSuffix[k]);
        if (p != f0.npos && p >= start) len = p - start;
    }
    return f0.substr(start, len);
}

// Room for n more entries, in whole blocks of the growth rule, so that growing never moves the array.
template <class T>
void Reserve(std::vector<T>& v, int32_t count, size_t n) {
    if (n == 0) return;
    const size_t want = (static_cast<size_t>(count < 0 ? 0 : count) + n + 999) / 1000 * 1000;
    ReserveLarge(v, want);
}

// What the first two bytes of a line announce to ReserveFor's estimate.
enum Announced : uint8_t {
    kNothing,
    kLine,
    kCircle,
    kText,
    kTextCs,
    kPoint,
    kBlock,
    kSl,
    kSc,
    kSe,
    kSo,
    kSg,
    kMsg,
    kAnnounced
};

// Where a record's name puts a line in the table: its first two bytes (names are ASCII).
constexpr size_t PairOf(char16_t first, char16_t second) { return size_t{first} << 8 | second; }
constexpr size_t PairOf(std::u16string_view name) { return PairOf(name[0], name[1]); }

// Indexed by the first byte and the second (0 at the end of the data): one lookup per line instead
// of a chain of tests that the line kinds, mixed as they are, keep mispredicting. Built row by row,
// which keeps its compile-time evaluation short.
constexpr auto kAnnounces = [] {
    std::array<uint8_t, 65536> t{};
    const auto row = [&t](char16_t first, Announced a) {
        for (char16_t b = 0; b < 256; ++b) t[PairOf(first, b)] = a;
    };
    // A line has no name: its first field is a number.
    for (const char16_t a : {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'-', u'.', u'+'})
        row(a, kLine);
    // Every text record's name begins with the same letter, as do the text kind and base point,
    // which announce nothing.
    row(names::kText[0][0], kText);
    t[PairOf(names::kCircle)] = kCircle;
    t[PairOf(names::kTextKind)] = t[PairOf(names::kBasePoint)] = kNothing;
    t[PairOf(names::kDimensionText)] = kTextCs;  // may begin a dimension's text
    t[PairOf(names::kSolid)] = kSl;
    t[PairOf(names::kSolidC)] = kSc;
    t[PairOf(names::kSolidE)] = kSe;
    t[PairOf(names::kSolidO)] = kSo;
    t[PairOf(names::kSolidG)] = kSg;
    t[PairOf(names::kPoint)] = kPoint;
    t[PairOf(names::kBlock)] = kBlock;
    t[PairOf(names::kDimension)] = kMsg;
    return t;
}();

// The table holds what the estimate counts on: thirteen whole rows of lines, the rest of the texts'
// row, and each other kind at one pair, the one its name spells.
static_assert([] {
    std::array<size_t, kAnnounced> census{};
    for (const uint8_t a : kAnnounces) ++census[a];
    const auto at = [](char16_t first, char16_t second) { return kAnnounces[PairOf(first, second)]; };
    const auto once = [&](std::u16string_view pair, Announced a) {
        return at(pair[0], pair[1]) == a && census[a] == 1;
    };
    for (const std::u16string_view text : names::kText)
        if (text[0] != names::kText[0][0]) return false;
    if (census[kLine] != 13 * 256 || at(u'+', 0) != kLine) return false;
    if (census[kText] != 256 - 4 || at(u'c', 0) != kText || at(u'c', u'n') != kNothing ||
        at(u'c', u'c') != kNothing)
        return false;
    return once(u"ci", kCircle) && once(u"cs", kTextCs) && once(u"sl", kSl) && once(u"sc", kSc) &&
           once(u"se", kSe) && once(u"so", kSo) && once(u"sg", kSg) && once(u"pt", kPoint) &&
           once(u"BL", kBlock) && once(u"ms", kMsg);
}());

static_assert(kAnnounced <= text::LineTally::kCounters);

// A large selection would otherwise copy each array about once as it doubles, and touch twice the
// memory it keeps. The counts come from the first letters of each line of the raw bytes, tallied as
// the file was opened (estimated from samples of a large file), not from a parse: room that stays
// unused is never touched. Only a speed-up: when the room cannot be had, or the guess falls short,
// the arrays grow as they go.
void ReserveFor(TJGdata& d, size_t bytes, const text::LineTally::Counts& n) try {
    if (bytes < platform::CurrentSizes().reserveFrom) return;
    const size_t line = n[kLine], circle = n[kCircle], text = n[kText] + n[kTextCs], point = n[kPoint],
                 block = n[kBlock], sl = n[kSl], sc = n[kSc], se = n[kSe], so = n[kSo], sg = n[kSg],
                 cs = n[kTextCs], msg = n[kMsg];
    // Line solids are the entities a command most often turns into lines: room for them too, so
    // that doing so never moves the largest array.
    Reserve(d.EntLine, d.EntLineN, line + sl);
    Reserve(d.EntCirc, d.EntCircN, circle);
    Reserve(d.EntArc, d.EntArcN, circle);
    Reserve(d.EntText, d.EntTextN, text);
    Reserve(d.EntPnt, d.EntPntN, point);
    Reserve(d.EntMark, d.EntMarkN, point);
    Reserve(d.EntDim, d.EntDimN, std::min(cs, msg));
    Reserve(d.EntBlk, d.EntBlkN, block);
    // An "sl" line makes a solid of two, three or four corners: room for each is only address space
    // until it is used.
    Reserve(d.EntSld2, d.EntSld2N, sl);
    Reserve(d.EntSld3, d.EntSld3N, sl);
    Reserve(d.EntSld4, d.EntSld4N, sl);
    Reserve(d.EntSldC, d.EntSldCN, sc);
    Reserve(d.EntSldE, d.EntSldEN, se);
    Reserve(d.EntSldO, d.EntSldON, so);
    Reserve(d.EntSldG, d.EntSldGN, sg);
    Reserve(d.EntNo, d.EntN, line + circle + text + point + block + 2 * sl + sc + se + so + sg);
} catch (const std::bad_alloc&) {}

// The split of an ASCII line, done on the line walk's thread while it would otherwise wait.
size_t PrepareFields(std::string_view line, char* out, size_t room) {
    AsciiLineFields f;
    f.Split(line);
    return f.Save(line, out, room);
}

}  // namespace

void TJGdataInternals::ReadTempLine(TJGdata& d, std::u16string_view s) {
    LineFields f;
    f.Split(s);
    ReadFields(d, f);
}

void TJGdataInternals::ReadTempLine(TJGdata& d, std::string_view s) {
    AsciiLineFields f;
    f.Split(s);
    ReadFields(d, f);
}

template <class Ch>
void TJGdataInternals::ReadFields(TJGdata& d, const BasicLineFields<Ch>& f) {
    const int32_t n = f.Count();
    const std::basic_string_view<Ch> f0 = f[0];
    if (n == 1 && f0.empty()) return;

    auto num = [&f](int32_t k) { return f.Number(k); };
    auto inum = [&f](int32_t k) { return IntOf(f[k]); };
    // Entity records other than the four-field line end the pending groupings.
    auto endEntity = [&d] {
        d.w_Attr = 0;
        d.w_IPNo = 0;
        d.w_CrvFl = false;
        d.w_DimFl = false;
    };
    auto fillText = [&](TJwwEntText& t) {
        t.cc = d.w_Mbs;
        t.cn = d.w_Mjs;
        rules::SizeFromKind(t, d, {d.w_MjsW, d.w_MjsH, d.w_MjsD, d.w_MjsC});
        t.x1 = num(1);
        t.y1 = num(2);
        t.x2 = num(3);
        t.y2 = num(4);
        t.fo = d.w_Font;
        Assign(t.st, f[5]);
    };

    // The name follows the record name; the fields after it join with one blank each.
    auto layerName = [&] {
        std::u16string name;
        Append(name, f0.substr(names::kGroupName.size()));
        for (int32_t k = 1; k < n; ++k) {
            name += u' ';
            Append(name, f[k]);
        }
        return name;
    };

    switch (ClassifyRecord(f0, n)) {
    case RecordKind::None: ++Of(d).unmatchedLines; return;

    // ---- Header records ----
    case RecordKind::File:
        Assign(d.ZumenFile, f0.substr(names::kFile.size()));  // that many characters, wherever "file=" stands
        return;
    case RecordKind::Hk: d.Jikukaku = num(1); return;
    case RecordKind::Hs:
        for (int32_t k = 1; k <= 16; ++k) d.LGrpScale[k - 1] = num(k);
        return;
    case RecordKind::Hzs:
        d.ZumenXsize = num(1);
        d.ZumenYsize = num(2);
        return;
    case RecordKind::Hcw:
        for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[k].mw = num(k);
        return;
    case RecordKind::Hch:
        for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[k].mh = num(k);
        return;
    case RecordKind::Hcd:
        for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[k].md = num(k);
        return;
    case RecordKind::Hcc:
        for (int32_t k = 1; k <= 10; ++k) d.Mojisyu[k].mc = inum(k);
        return;
    case RecordKind::Bz: d.Zusun = true; return;
    case RecordKind::Hn:
        d.AreaX1 = num(1);
        d.AreaY1 = num(2);
        d.AreaX2 = num(3);
        d.AreaY2 = num(4);
        return;
    case RecordKind::Hrgb:
        // The table has 356 entries; further values have nowhere to go.
        for (int32_t k = 1; k < n && k <= 356; ++k) d.RGB[k - 1] = inum(k);
        return;

    // ---- Attribute records ----
    case RecordKind::Lgn:
        // Only groups 0-15 have a table entry.
        if (rules::IsLayerNumber(d.w_LGrp) && static_cast<size_t>(d.w_LGrp) < d.LGrpName.size())
            d.LGrpName[d.w_LGrp] = layerName();
        return;
    case RecordKind::Lyn:
        if (rules::IsLayerNumber(d.w_LGrp) && rules::IsLayerNumber(d.w_Lay) &&
            static_cast<size_t>(d.w_LGrp * 16 + d.w_Lay) < d.LayName.size())
            d.LayName[d.w_LGrp * 16 + d.w_Lay] = layerName();
        return;
    case RecordKind::Lg: {
        const int32_t v = HexDigitAt(f0, names::kLayerGroup.size());
        if (d.w_FlgLGrp) {
            d.CurLGrp = v;
            d.w_FlgLGrp = false;
        }
        d.w_LGrp = v;
        if (n >= 2 && static_cast<size_t>(v) < d.LGrpStat.size()) d.LGrpStat[v] = inum(1);
        d.w_CrvFl = false;
        return;
    }
    case RecordKind::Ly: {
        const int32_t v = HexDigitAt(f0, names::kLayer.size());
        if (d.w_FlgLay) {
            d.CurLay = v;
            d.w_FlgLay = false;
        }
        d.w_Lay = v;
        if (n >= 2 && rules::IsLayerNumber(d.w_LGrp) &&
            static_cast<size_t>(d.w_LGrp * 16 + v) < d.LayStat.size())
            d.LayStat[d.w_LGrp * 16 + v] = inum(1);
        d.w_CrvFl = false;
        return;
    }
    case RecordKind::Lc: {
        const int32_t v = IntOf(f0.substr(names::kColour.size()));
        if (d.w_FlgCol) {
            d.CurCol = v;
            d.w_FlgCol = false;
        }
        d.w_Col = v;
        if (v == 10 && n >= 2) d.w_SlCol = inum(1);
        d.w_CrvFl = false;
        return;
    }
    case RecordKind::Lt: {
        const int32_t v = IntOf(f0.substr(names::kLineType.size()));
        if (d.w_FlgLtp) {
            d.CurLtp = v;
            d.w_FlgLtp = false;
        }
        d.w_Ltp = v;
        d.w_CrvFl = false;
        return;
    }
    case RecordKind::Lw: {
        const int32_t v = IntOf(f0.substr(names::kWidth.size()));
        if (d.w_FlgWid) {
            d.CurWid = v;
            d.w_FlgWid = false;
        }
        d.w_Wid = v;
        d.w_CrvFl = false;
        d.WidF = true;
        return;
    }
    case RecordKind::Font:
        if (d.CurFont.empty()) Assign(d.CurFont, f0.substr(names::kFont.size()));
        Assign(d.w_Font, f0.substr(names::kFont.size()));
        d.w_CrvFl = false;
        return;
    case RecordKind::Cn: {
        const int32_t v = IntOf(f0.substr(names::kTextKind.size()));
        const bool freeSize = v == 0 && n >= 5;
        if (d.w_FlgMjs) {
            d.CurMjs = v;
            if (freeSize) {
                d.CurMjsW = num(1);
                d.CurMjsH = num(2);
                d.CurMjsD = num(3);
                d.CurMjsC = inum(4);
            }
            d.w_FlgMjs = false;
        }
        d.w_Mjs = v;
        if (freeSize) {
            d.w_MjsW = num(1);
            d.w_MjsH = num(2);
            d.w_MjsD = num(3);
            d.w_MjsC = inum(4);
        }
        d.w_CrvFl = false;
        return;
    }
    case RecordKind::Cc: {
        const char16_t c = f0.size() > 2 ? Unit(f0[2]) : u'0';
        d.w_Mbs = rules::BasePoint(c - u'0');
        d.w_CrvFl = false;
        return;
    }
    case RecordKind::Z: d.w_Attr |= 1 << FlagNo(f0); return;
    case RecordKind::Pn:
        d.w_PtCol = IntOf(f0.substr(names::kPointColour.size()));
        d.w_CrvFl = false;
        return;

    // ---- Grouping and indexed points ----
    case RecordKind::Pl:
        // Unsigned so that a run count beyond the integer range wraps instead of overflowing.
        d.w_CrvNo = static_cast<int32_t>(static_cast<uint32_t>(d.w_CrvNo) + 1u);
        d.w_CrvFl = true;
        d.w_DimFl = false;
        return;
    case RecordKind::Msg:
        d.w_DimFl = true;
        d.w_CrvFl = false;
        return;
    case RecordKind::Hash:
        d.w_CrvFl = false;
        d.w_DimFl = false;
        return;
    case RecordKind::Hp: {
        int32_t sta = 0;
        const int32_t no = IntOf(IndexedPointNumber(f0, sta));
        if (no < 1 || no > 99 || static_cast<size_t>(no) >= d.IPoints.size()) return;
        TJwwIndPoint& ip = d.IPoints[no];
        ip.flg = true;
        ip.x = num(1);
        ip.y = num(2);
        ip.sta = sta;
        ++d.IPointN;
        return;
    }
    case RecordKind::Hhp: d.w_IPNo = IntOf(IndexedPointRef(f0)); return;

    // ---- Entities ----
    case RecordKind::Circle: {
        TJwwEntCircle& e = AddEntity(d, ykCircle, d.EntCirc, d.EntCircN);
        e.cx = num(1);
        e.cy = num(2);
        e.cr = num(3);
        endEntity();
        return;
    }
    case RecordKind::Arc: {
        TJwwEntArc& e = AddEntity(d, ykArc, d.EntArc, d.EntArcN);
        e.cx = num(1);
        e.cy = num(2);
        e.cr = num(3);
        e.sa = num(4);
        e.ea = num(5);
        e.he = num(6);
        e.ka = num(7);
        endEntity();
        return;
    }
    case RecordKind::Text:
        if (d.w_DimFl && Is(f0, names::kDimensionText)) {
            TJwwEntDim& e = AddEntity(d, ykDim, d.EntDim, d.EntDimN);
            e.lin = d.EntSunLine;
            e.lin.CrvNo = 0;
            d.SetEntAttr(e.txt.att);
            e.txt.no = 2;
            fillText(e.txt);
        } else {
            TJwwEntText& e = AddEntity(d, ykText, d.EntText, d.EntTextN);
            e.no = TextRecordNo(f0);
            fillText(e);
        }
        endEntity();
        return;
    case RecordKind::Point: {
        TJwwEntPnt& e = AddEntity(d, ykPoint, d.EntPnt, d.EntPntN);
        e.px = num(1);
        e.py = num(2);
        e.att.Col = d.w_PtCol;
        endEntity();
        return;
    }
    case RecordKind::Mark: {
        TJwwEntMark& e = AddEntity(d, ykMark, d.EntMark, d.EntMarkN);
        e.px = num(1);
        e.py = num(2);
        e.bai = num(3);
        e.ang = num(4);
        e.cod = inum(5);
        e.att.Col = d.w_PtCol;
        endEntity();
        return;
    }
    case RecordKind::Block: {
        TJwwEntBlk& e = AddEntity(d, ykBlock, d.EntBlk, d.EntBlkN);
        e.px = num(1);
        e.py = num(2);
        Assign(e.nam, f[3]);
        endEntity();
        return;
    }
    case RecordKind::Sl2:
    case RecordKind::Sl3:
    case RecordKind::Sl4: {
        const int given = n == 5 ? 2 : n == 7 ? 3 : 4;
        Pt p[4] = {};
        for (int k = 0; k < given; ++k) p[k] = {num(2 * k + 1), num(2 * k + 2)};
        const SolidShape sh = ReduceSolid(p, given);
        if (sh.n == 2) {
            TJwwEntSld2& e = AddEntity(d, ykSolid2, d.EntSld2, d.EntSld2N);
            e.Color = d.w_SlCol;
            e.x1 = sh.p[0].x, e.y1 = sh.p[0].y, e.x2 = sh.p[1].x, e.y2 = sh.p[1].y;
        } else if (sh.n == 3) {
            TJwwEntSld3& e = AddEntity(d, ykSolid3, d.EntSld3, d.EntSld3N);
            e.Color = d.w_SlCol;
            e.x1 = sh.p[0].x, e.y1 = sh.p[0].y, e.x2 = sh.p[1].x, e.y2 = sh.p[1].y;
            e.x3 = sh.p[2].x, e.y3 = sh.p[2].y;
        } else {
            TJwwEntSld4& e = AddEntity(d, ykSolid4, d.EntSld4, d.EntSld4N);
            e.Color = d.w_SlCol;
            e.x1 = sh.p[0].x, e.y1 = sh.p[0].y, e.x2 = sh.p[1].x, e.y2 = sh.p[1].y;
            e.x3 = sh.p[2].x, e.y3 = sh.p[2].y, e.x4 = sh.p[3].x, e.y4 = sh.p[3].y;
        }
        endEntity();
        return;
    }
    case RecordKind::SolidC:
    case RecordKind::SolidE: {
        const bool c = Is(f0, names::kSolidC);
        TJwwEntSldC& e =
            c ? AddEntity(d, ykSolidC, d.EntSldC, d.EntSldCN) : AddEntity(d, ykSolidE, d.EntSldE, d.EntSldEN);
        e.Color = d.w_SlCol;
        e.cx = num(1), e.cy = num(2), e.cr = num(3), e.he = num(4);
        e.ka = num(5), e.sa = num(6), e.da = num(7);
        e.fl = inum(8);
        endEntity();
        return;
    }
    case RecordKind::SolidO:
    case RecordKind::SolidG: {
        const bool o = Is(f0, names::kSolidO);
        TJwwEntSldD& e =
            o ? AddEntity(d, ykSolidO, d.EntSldO, d.EntSldON) : AddEntity(d, ykSolidG, d.EntSldG, d.EntSldGN);
        e.Color = d.w_SlCol;
        e.cx = num(1), e.cy = num(2), e.cr = num(3), e.he = num(4);
        e.ka = num(5), e.sa = num(6), e.da = num(7);
        e.ri = num(8);
        endEntity();
        return;
    }
    case RecordKind::Line:
        // After "msg" the line is the dimension's and waits for its text.
        if (d.w_DimFl) {
            d.SetEntAttr(d.EntSunLine.att);
            d.EntSunLine.CrvNo = 0;
            d.EntSunLine.x1 = num(0), d.EntSunLine.y1 = num(1), d.EntSunLine.x2 = num(2),
            d.EntSunLine.y2 = num(3);
        } else {
            TJwwEntLine& e = AddEntity(d, ykLine, d.EntLine, d.EntLineN);
            e.CrvNo = d.w_CrvFl ? d.w_CrvNo : 0;
            e.x1 = num(0), e.y1 = num(1), e.x2 = num(2), e.y2 = num(3);
        }
        d.w_Attr = 0;
        d.w_IPNo = 0;
        return;
    }
}

namespace {

// A copy of one member of the store; an array as a std::array, so that it copies.
template <class M>
struct Kept {
    M value;
    void Keep(const M& m) { value = m; }
    void PutBack(M& m) noexcept { m = std::move(value); }
};
template <class T, size_t N>
struct Kept<T[N]> {
    std::array<T, N> value;
    void Keep(const T (&m)[N]) { std::copy(std::begin(m), std::end(m), value.begin()); }
    void PutBack(T (&m)[N]) noexcept { std::move(value.begin(), value.end(), std::begin(m)); }
};

// An array that a load appends to: its count, its length, and its entries from the count on, which
// an append overwrites. A load never touches the entries below the count, so the copy is of what
// lies past it: nothing in a fresh store.
template <class T>
class KeptArray {
public:
    void Keep(const std::vector<T>& v, int32_t count) {
        count_ = count;
        length_ = v.size();
        from_ = std::min(length_, static_cast<size_t>(std::max(count, 0)));
        tail_.assign(v.begin() + static_cast<ptrdiff_t>(from_), v.end());
    }
    // A load only lengthens an array, so putting it back never allocates.
    void PutBack(std::vector<T>& v, int32_t& count) noexcept {
        count = count_;
        if (length_ == 0) {
            std::vector<T>().swap(v);  // the room the load set aside goes back too
            return;
        }
        v.erase(v.begin() + static_cast<ptrdiff_t>(length_), v.end());
        std::move(tail_.begin(), tail_.end(), v.begin() + static_cast<ptrdiff_t>(from_));
    }

private:
    int32_t count_ = 0;
    size_t length_ = 0, from_ = 0;
    std::vector<T> tail_;
};

template <class Fields>
struct KeptFieldsOf;
template <class... F>
struct KeptFieldsOf<std::tuple<F...>> {
    using type = std::tuple<Kept<typename F::Type>...>;
};

template <class Arrays>
struct KeptArraysOf;
template <class... A>
struct KeptArraysOf<std::tuple<A...>> {
    using type = std::tuple<KeptArray<typename A::Record>...>;
};

template <class T>
constexpr bool kIsOrderList = std::is_same_v<T, std::vector<TJwwEntNo>>;

template <class... T>
std::tuple<T...> Copied(const std::tuple<T&...>& members) {
    return members;
}

}  // namespace

auto TJGdataInternals::WorkingState(TJGdata& d) {
    return std::tie(d.w_FlgLGrp, d.w_FlgLay, d.w_FlgCol, d.w_FlgLtp, d.w_FlgWid, d.w_FlgMjs, d.w_FlgMbs,
                    d.w_FlgFont, d.w_FlgPCol, d.w_FlgSCol, d.w_IPNo, d.w_LGrp, d.w_Lay, d.w_Col, d.w_Ltp,
                    d.w_Wid, d.w_Mjs, d.w_MjsW, d.w_MjsH, d.w_MjsD, d.w_MjsC, d.w_Mbs, d.w_Font, d.w_Attr,
                    d.w_CrvNo, d.w_CrvFl, d.w_DimFl, d.w_PtCol, d.w_SlCol);
}

// The drawing's fields (RecordFields.h), the order list and each kind's array with its count (Visit.h), the
// reader's working state and its count of ignored lines: all that reading a line may change. Taking
// it copies the small tables and what lies past the arrays' counts; putting it back moves them in.
class TJGdataInternals::LoadMark {
public:
    explicit LoadMark(TJGdata& d) : d_(d), working_(WorkingState(d)), unmatched_(Of(d).unmatchedLines) {
        EachField([&](const auto& field, auto& kept) {
            if constexpr (!kIsOrderList<typename std::remove_cvref_t<decltype(field)>::Type>)
                kept.Keep(d.*field.member);
        });
        order_.Keep(d.EntNo, d.EntN);
        EachArray([&](const auto& a, auto& kept) { kept.Keep(d.*a.records, d.*a.count); });
    }

    void PutBack() noexcept {
        EachField([&](const auto& field, auto& kept) {
            if constexpr (!kIsOrderList<typename std::remove_cvref_t<decltype(field)>::Type>)
                kept.PutBack(d_.*field.member);
        });
        order_.PutBack(d_.EntNo, d_.EntN);
        EachArray([&](const auto& a, auto& kept) { kept.PutBack(d_.*a.records, d_.*a.count); });
        WorkingState(d_) = std::move(working_);
        Of(d_).unmatchedLines = unmatched_;
    }

private:
    using Drawing = std::remove_cv_t<decltype(fields::kDrawing)>;
    using Arrays = std::remove_cv_t<decltype(kEntityArrays)>;

    template <class F>
    void EachField(F&& f) {
        [&]<size_t... I>(std::index_sequence<I...>) {
            (f(std::get<I>(fields::kDrawing), std::get<I>(drawing_)), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<Drawing>>{});
    }
    template <class F>
    void EachArray(F&& f) {
        [&]<size_t... I>(std::index_sequence<I...>) {
            (f(std::get<I>(kEntityArrays), std::get<I>(arrays_)), ...);
        }
        (std::make_index_sequence<std::tuple_size_v<Arrays>>{});
    }

    TJGdata& d_;
    typename KeptFieldsOf<Drawing>::type drawing_;
    KeptArray<TJwwEntNo> order_;
    typename KeptArraysOf<Arrays>::type arrays_;
    decltype(Copied(WorkingState(std::declval<TJGdata&>()))) working_;
    int64_t unmatched_;
};

bool TJGdata::OpenTempFile(const std::u16string& fn) { return OpenTempFile(fn, nullptr); }

// The file is read a line at a time, ASCII lines as their bytes, so its whole text is never held
// decoded beside the store; the lines are found and decoded on a second thread while this one reads
// the records. A load that fails part-way puts the store back from the mark taken before its first
// line, so that no caller goes on with part of a selection.
bool TJGdata::OpenTempFile(const std::u16string& fn, TJwwLoadReport* report) {
    MojiCode = false;
    TJwwLoadReport seen;
    const auto tell = [&](TJwwLoadResult result) {
        seen.result = result;
        if (report) *report = seen;
        return result == TJwwLoadResult::Loaded;
    };
    std::optional<TJGdataInternals::LoadMark> mark;
    try {
        if (!FileExistsQuiet(fn)) return tell(TJwwLoadResult::NoFile);
        text::LineWalk lines;
        text::LineTally tally;
        tally.kinds = kAnnounces.data();
        if (!lines.Open(fn, &tally)) return tell(TJwwLoadResult::CannotRead);
        mark.emplace(*this);
        MojiCode = lines.encoding() == text::Encoding::Utf8;
        ReserveFor(*this, lines.Bytes().size(), tally.counts);
        lines.SetPrepare(PrepareFields);
        text::TextPieces::Line line;
        AsciiLineFields f;
        const TJGdataInternals& in = *internals_;
        while (lines.NextLine(line)) {
            const int64_t before = in.unmatchedLines;
            if (!line.prepared.empty()) {
                f.Restore(line.bytes, line.prepared);
                TJGdataInternals::ReadFields(*this, f);
            } else if (line.ascii) {
                TJGdataInternals::ReadTempLine(*this, line.bytes);
            } else {
                TJGdataInternals::ReadTempLine(*this, line.text);
            }
            ++seen.lines;
            if (in.unmatchedLines != before && seen.ignored++ == 0) seen.firstIgnored = seen.lines;
        }
        return tell(TJwwLoadResult::Loaded);
    } catch (...) {
        if (mark) mark->PutBack();
        MojiCode = false;
        return tell(TJwwLoadResult::OutOfMemory);
    }
}
