// The builders: setters of the builder state, and one appending operation per entity kind.
//
// The builder state is the store's working attribute state (w_ fields); the setters change its
// values but never the write-state flags, so what the command writer knows about the host stays
// true. A builder rejects degenerate input without a trace: no record, no order entry.
#include "JwwGaibu.h"

#include "Growth.h"
#include "MyFunc.h"
#include "Rules.h"

namespace {

using rules::CoincideOnWrite;
using rules::IsBlankText;
using rules::IsZero;
using rules::ZeroRadius;

// Runs one builder. Should memory run out part-way, the order list and the kind's count go back
// to where they were, so the store's invariants hold and no exception leaves the operation.
template <class F>
void Guarded(TJGdata& d, int32_t& n, F&& build) noexcept {
    // Both counters are saved before the builder runs, because AddEntity moves both. Only counters
    // are put back on failure: nothing here shrinks the arrays, so the counts, not the vector
    // sizes, mark where the valid records end.
    const int32_t e0 = d.EntN, n0 = n;
    try {
        build();
    } catch (...) {
        // The catch takes every exception type and the caller gets no error value. A failed build
        // looks the same as a rejected one: the count is unchanged.
        d.EntN = e0;
        n = n0;
    }
}

// The explicit-attribute builders: run the builder, then give the record it added, if any, the
// attributes `at` whole. Returns that record, or none when the input was rejected.
template <class T, class F>
T* BuildWithAttr(std::vector<T>& arr, const int32_t& n, const TJwwEntAttr& at, F&& build) {
    // n must be a reference to the live count, since this copy is compared with it after the
    // build. For example, if the count goes from 4 to 5, a record was added and it sits at index
    // 4.
    const int32_t n0 = n;
    build();
    // An unchanged count covers both a rejected input and a build that Guarded rolled back.
    // Without this test the attributes would overwrite the previous record, or index before the
    // array when the count is 0.
    if (n == n0) return nullptr;
    // The element is looked up only after the build, because growing the vector may move its
    // records.
    T& r = arr[static_cast<size_t>(n - 1)];
    r.att = at;
    return &r;
}

}  // namespace

// ---- Setters ----

void TJGdata::A_LGrp(int32_t lgrp) { w_LGrp = lgrp; }

// The value is stored as given, with no range check here.
void TJGdata::A_Lay(int32_t lay) { w_Lay = lay; }

// With mode 1 the colour is converted first, so w_Col and the display colour aCol both come from
// the converted number. Any other mode takes col as it is. A_Mjs and A_PCol write the same aCol,
// so it follows whichever of the three setters ran last.
void TJGdata::A_Col(int32_t col, int32_t mode) {
    if (mode == 1) col = ToJwwCol(col);
    w_Col = col;
    aCol = GetColorDisp(col);
}

// Mode works as in A_Col, but no display value has to be kept in step.
void TJGdata::A_Ltp(int32_t ltp, int32_t mode) {
    if (mode == 1) ltp = ToJwwLtp(ltp);
    w_Ltp = ltp;
}

void TJGdata::A_Wid(int32_t wid) { w_Wid = rules::Width(*this, wid); }

// The conversion comes before TextKind, so that the rule, w_MjsC and aCol all work from the same
// colour number. The sizes and the colour are kept beside the kind because A_Text and A_Dim hand
// all four to SizeFromKind for each new text.
void TJGdata::A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
    if (mode == 1) col = ToJwwCol(col);
    rules::TextKind(*this, mjs, mw, mh, md, col);
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
    w_Mjs = mjs;
    aCol = GetColorDisp(col);
}

void TJGdata::A_Mbs(int32_t mbs) { w_Mbs = rules::BasePoint(mbs); }

void TJGdata::A_Font(std::u16string_view fnt) {
    try {
        w_Font = rules::Font(*this, fnt);
    } catch (...) {
        // Out of memory: the font in force stays.
    }
}

// Points and marks have a colour of their own: A_Ten and A_Mark use w_PtCol, and setting it leaves
// w_Col untouched.
void TJGdata::A_PCol(int32_t col, int32_t mode) {
    if (mode == 1) col = ToJwwCol(col);
    w_PtCol = col;
    aCol = GetColorDisp(col);
}

// aSCol copies w_SlCol rather than the argument, so it shows the colour after the rule was
// applied. The solid builders store w_SlCol in the record's Color field, apart from its
// attributes.
void TJGdata::A_SCol(int32_t col) {
    w_SlCol = rules::SolidColour(col);
    aSCol = w_SlCol;
}

void TJGdata::A_SColRGB(int32_t r, int32_t g, int32_t b) {
    w_SlCol = rules::SolidColour(r, g, b);
    aSCol = w_SlCol;
}

void TJGdata::A_Attr(int32_t att) { w_Attr = rules::Flags(att); }

// ---- Builders with the builder state ----

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    Guarded(*this, EntLineN, [&] {
        // Input is tested before AddEntity, since that call already adds the record and its order
        // entry. The return leaves only the lambda; the unchanged count then tells the overload
        // with explicit attributes that nothing was added.
        if (CoincideOnWrite(ax1, ay1, ax2, ay2)) return;
        TJwwEntLine& r = AddEntity(*this, ykLine, EntLine, EntLineN);
        r.x1 = ax1;
        r.y1 = ay1;
        r.x2 = ax2;
        r.y2 = ay2;
    });
}

// No input is rejected here: a point has no extent that could be degenerate.
void TJGdata::A_Ten(double ax, double ay) {
    Guarded(*this, EntPntN, [&] {
        TJwwEntPnt& r = AddEntity(*this, ykPoint, EntPnt, EntPntN);
        // This must follow AddEntity, so that the point colour replaces whatever colour the new
        // record came with.
        r.att.Col = w_PtCol;
        r.px = ax;
        r.py = ay;
    });
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int32_t acod) {
    Guarded(*this, EntMarkN, [&] {
        TJwwEntMark& r = AddEntity(*this, ykMark, EntMark, EntMarkN);
        r.att.Col = w_PtCol;
        r.px = ax;
        r.py = ay;
        // The factor and the code go through their rules before they are stored, while the
        // position and the angle are kept as given.
        r.bai = rules::MarkFactor(abai);
        r.ang = aang;
        r.cod = rules::MarkCode(acod);
    });
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    Guarded(*this, EntCircN, [&] {
        if (ZeroRadius(ar)) return;
        TJwwEntCircle& r = AddEntity(*this, ykCircle, EntCirc, EntCircN);
        r.cx = ax;
        r.cy = ay;
        r.cr = ar;
    });
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
    Guarded(*this, EntArcN, [&] {
        if (ZeroRadius(ar)) return;
        TJwwEntArc& r = AddEntity(*this, ykArc, EntArc, EntArcN);
        r.cx = ax;
        r.cy = ay;
        r.cr = ar;
        r.sa = asa;
        r.ea = aea;
        // A ratio that counts as zero is stored as 1.0 instead of rejecting the arc; other values
        // are kept as given. The angles asa and aea are not tested, so equal angles do not stop
        // the record from being added.
        r.he = IsZero(ah) ? 1.0 : ah;
        r.ka = aka;
    });
}

void TJGdata::A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am) {
    Guarded(*this, EntTextN, [&] {
        // ax2 and ay2 are tested on their own, without the start point: they give a direction, not
        // an end point as in A_Line.
        if (rules::NoDirection(ax2, ay2) || IsBlankText(am)) return;
        TJwwEntText& r = AddEntity(*this, ykText, EntText, EntTextN);
        r.cc = w_Mbs;
        r.cn = w_Mjs;
        // The record already has its kind in cn when SizeFromKind receives it, together with the
        // builder's own sizes and colour.
        rules::SizeFromKind(r, *this, {w_MjsW, w_MjsH, w_MjsD, w_MjsC});
        r.fo = w_Font;
        r.no = rules::TextNo(ano);
        r.x1 = ax1;
        r.y1 = ay1;
        r.x2 = ax2;
        r.y2 = ay2;
        r.st = am;  // as given: the blank test above only looks at a stripped copy
    });
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
                    double ty2, std::u16string_view m) {
    Guarded(*this, EntDimN, [&] {
        // A blank text is no reason to reject a dimension, unlike in A_Text. Only a measured line
        // without length or a text without direction is.
        if (CoincideOnWrite(lx1, ly1, lx2, ly2) || rules::NoDirection(tx2, ty2)) return;
        // A blank m is replaced by the measured length as text. The string is built before
        // AddEntity, so running out of memory here happens before any record exists, and the
        // finished string is later moved in without another copy.
        std::u16string text =
            IsBlankText(m) ? FloatText(rules::DimLength(lx1, ly1, lx2, ly2)) : std::u16string(m);
        TJwwEntDim& r = AddEntity(*this, ykDim, EntDim, EntDimN);
        // A dimension holds a line and a text, each with attributes of its own, so both are filled
        // in besides the record's.
        SetEntAttr(r.lin.att);
        r.lin.x1 = lx1;
        r.lin.y1 = ly1;
        r.lin.x2 = lx2;
        r.lin.y2 = ly2;
        SetEntAttr(r.txt.att);
        r.txt.cc = w_Mbs;
        r.txt.cn = w_Mjs;
        rules::SizeFromKind(r.txt, *this, {w_MjsW, w_MjsH, w_MjsD, w_MjsC});
        r.txt.fo = w_Font;
        r.txt.no = 2;
        r.txt.x1 = tx1;
        r.txt.y1 = ty1;
        r.txt.x2 = tx2;
        r.txt.y2 = ty2;
        r.txt.st = std::move(text);
    });
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    Guarded(*this, EntSld2N, [&] {
        if (CoincideOnWrite(ax1, ay1, ax2, ay2)) return;
        TJwwEntSld2& r = AddEntity(*this, ykSolid2, EntSld2, EntSld2N);
        r.Color = w_SlCol;
        r.x1 = ax1;
        r.y1 = ay1;
        r.x2 = ax2;
        r.y2 = ay2;
    });
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    Guarded(*this, EntSld3N, [&] {
        if (rules::DegenerateTriangle(ax1, ay1, ax2, ay2, ax3, ay3)) return;
        TJwwEntSld3& r = AddEntity(*this, ykSolid3, EntSld3, EntSld3N);
        r.Color = w_SlCol;
        r.x1 = ax1;
        r.y1 = ay1;
        r.x2 = ax2;
        r.y2 = ay2;
        r.x3 = ax3;
        r.y3 = ay3;
    });
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                       double ay4) {
    // The corners go into arrays because ReduceSolid4 names the corners to keep by index.
    const double x[4] = {ax1, ax2, ax3, ax4}, y[4] = {ay1, ay2, ay3, ay4};
    const rules::Solid4Corners c = rules::ReduceSolid4(x, y);
    if (c.n == 0) return;
    // If c.k holds 0, 2 and 3, the triangle gets corners 1, 3 and 4. This happens outside Guarded
    // because the count that changes is EntSld3N, not EntSld4N; A_Solid3 brings its own guard and
    // its own degeneracy test.
    if (c.n == 3) return A_Solid3(x[c.k[0]], y[c.k[0]], x[c.k[1]], y[c.k[1]], x[c.k[2]], y[c.k[2]]);
    Guarded(*this, EntSld4N, [&] {
        // With no reduction the four corners are stored in the order given, and c.k is not used.
        TJwwEntSld4& r = AddEntity(*this, ykSolid4, EntSld4, EntSld4N);
        r.Color = w_SlCol;
        r.x1 = ax1;
        r.y1 = ay1;
        r.x2 = ax2;
        r.y2 = ay2;
        r.x3 = ax3;
        r.y3 = ay3;
        r.x4 = ax4;
        r.y4 = ay4;
    });
}

namespace {

// One template serves both record types because they share these field names. The field in which
// they differ, fl or ri, is left to the caller. The seven doubles stand in a row, so a swapped
// pair would still compile.
template <class T>
void FillCurved(T& r, int32_t color, double ax, double ay, double ar, double ah, double aka, double asa,
                double ada) {
    r.Color = color;
    r.cx = ax;
    r.cy = ay;
    r.cr = ar;
    r.he = ah;
    r.ka = aka;
    r.sa = asa;
    r.da = ada;
}

}  // namespace

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
    Guarded(*this, EntSldCN, [&] {
        // The shape and the code are both checked before anything is added, so an unaccepted acod
        // drops the whole solid.
        if (rules::DegenerateCurve(ar, ah) || !rules::SolidCCode(acod)) return;
        TJwwEntSldC& r = AddEntity(*this, ykSolidC, EntSldC, EntSldCN);
        FillCurved(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
        r.fl = acod;
    });
}

// The kind and the array here are ykSolidE and EntSldE, despite the method's name. The record type
// is TJwwEntSldC, as in A_SolidC; only the accepted codes and the destination differ.
void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       int32_t acod) {
    Guarded(*this, EntSldEN, [&] {
        if (rules::DegenerateCurve(ar, ah) || !rules::SolidECode(acod)) return;
        TJwwEntSldC& r = AddEntity(*this, ykSolidE, EntSldE, EntSldEN);
        FillCurved(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
        r.fl = acod;
    });
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    Guarded(*this, EntSldON, [&] {
        // The ring test also takes ari, so a curve that A_SolidC would accept can still be
        // rejected here.
        if (rules::DegenerateRing(ar, ah, ari)) return;
        TJwwEntSldD& r = AddEntity(*this, ykSolidO, EntSldO, EntSldON);
        FillCurved(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
        r.ri = ari;
    });
}

// Same test and record type as A_SolidO; only the kind and the array differ.
void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                       double ari) {
    Guarded(*this, EntSldGN, [&] {
        if (rules::DegenerateRing(ar, ah, ari)) return;
        TJwwEntSldD& r = AddEntity(*this, ykSolidG, EntSldG, EntSldGN);
        FillCurved(r, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
        r.ri = ari;
    });
}

// ---- Builders with explicit attributes: build as above, then give the new record `at` ----

void TJGdata::A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
    // The inner call has no attribute argument, so it picks the builder-state overload and does
    // not recurse. The w_ fields are not changed: `at` applies to this one record.
    BuildWithAttr(EntLine, EntLineN, at, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Ten(TJwwEntAttr at, double ax, double ay) {
    // The whole of att is replaced, so at.Col takes the place of w_PtCol as well.
    BuildWithAttr(EntPnt, EntPntN, at, [&] { A_Ten(ax, ay); });
}

void TJGdata::A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int32_t acod) {
    BuildWithAttr(EntMark, EntMarkN, at, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TJGdata::A_Circle(TJwwEntAttr at, double ax, double ay, double ar) {
    BuildWithAttr(EntCirc, EntCircN, at, [&] { A_Circle(ax, ay, ar); });
}

void TJGdata::A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
    BuildWithAttr(EntArc, EntArcN, at, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TJGdata::A_Text(TJwwEntAttr at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                     std::u16string_view am) {
    BuildWithAttr(EntText, EntTextN, at, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TJGdata::A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
    TJwwEntDim* r =
        BuildWithAttr(EntDim, EntDimN, at, [&] { A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m); });
    // Null means the dimension was not added, so there are no nested records to update.
    if (!r) return;
    r->lin.att = at;
    // The text takes `at` first, because the colour of a named kind has to be written over it
    // afterwards.
    r->txt.att = at;
    // A text of a named kind keeps that kind's colour; only a free-size text takes at.Col.
    if (rules::NamedTextKind(r->txt.cn)) r->txt.att.Col = Mojisyu[r->txt.cn].mc;
}

void TJGdata::A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
    // Only att is replaced. The Color field still holds w_SlCol, so at.Col does not change the
    // colour set through A_SCol or A_SColRGB.
    BuildWithAttr(EntSld2, EntSld2N, at, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TJGdata::A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3) {
    BuildWithAttr(EntSld3, EntSld3N, at, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TJGdata::A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
    // The call may add a 3-point solid instead; whichever record it adds takes `at`.
    BuildWithAttr(EntSld3, EntSld3N, at, [&] {
        // At most one of the two counts changes. With 2 triangles and 5 quadrilaterals, a solid
        // reduced to a triangle leaves the inner count at 5, so the inner call does nothing more;
        // the outer one sees 3 and sets the attributes of EntSld3[2].
        BuildWithAttr(EntSld4, EntSld4N, at, [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
    });
}

void TJGdata::A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
    BuildWithAttr(EntSldC, EntSldCN, at, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int32_t acod) {
    // The array and count must be the ones A_SolidD appends to. With EntSldC the count would not
    // move and `at` would be lost without notice.
    BuildWithAttr(EntSldE, EntSldEN, at, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TJGdata::A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    BuildWithAttr(EntSldO, EntSldON, at, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TJGdata::A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    BuildWithAttr(EntSldG, EntSldGN, at, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
