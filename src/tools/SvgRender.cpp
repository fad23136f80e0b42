// The picture is drawn in pixels: drawing coordinates are scaled into the view and y is turned to
// point down, so texts stay upright and line patterns, widths and markers keep their pixel size at
// any scale. Angles in the files are degrees, counter-clockwise, as the drawing's y axis points up.
#include "SvgRender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "Growth.h"
#include "MyFunc.h"
#include "SvgWriter.h"
#include "Visit.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double deg) { return deg * kPi / 180; }

struct Pt {
    double x, y;
};

struct Box {
    double x1 = std::numeric_limits<double>::infinity(), y1 = x1, x2 = -x1, y2 = -x1;
    void Add(Pt p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
    bool Empty() const { return x1 > x2; }
};

// An ellipse of the drawing: semi-axis r along the tilt ka, r * he across it. Angles are measured
// in the ellipse's own frame, so with he 1 they are the ordinary angles of a circle.
struct Ellipse {
    Pt c;
    double r, he, ka;
    Pt At(double deg) const {
        const double t = Rad(deg), k = Rad(ka);
        const double ex = r * std::cos(t), ey = r * he * std::sin(t);
        return {c.x + ex * std::cos(k) - ey * std::sin(k), c.y + ex * std::sin(k) + ey * std::cos(k)};
    }
};

// An arc's sweep from its two angles: counter-clockwise from start to end, a whole turn when they
// are equal.
double ArcSpan(double sa, double ea) {
    double s = std::fmod(ea - sa, 360.0);
    if (!(s > 0)) s += 360;
    return s;
}

// A curved solid's second angle is its sweep; 0 (or a whole turn or more) fills the whole ellipse.
double SolidSpan(double da) { return (da == 0 || std::fabs(da) >= 360) ? 360 : da; }

// Pixel dash patterns of the line types; the files carry only the numbers. Others draw solid.
std::string_view Dashes(int32_t ltp) {
    switch (ltp) {
    case 2: return "6 3";
    case 3: return "12 4";
    case 4: return "2 3";
    case 5: return "12 3 2 3";
    case 6: return "20 3 2 3";
    case 7: return "12 3 2 3 2 3";
    case 8: return "20 3 2 3 2 3";
    case 9: return "3 2";
    default: return {};
    }
}

// A line width number as pixels: 0 and 1 are the thinnest line; wide ones are capped to stay legible.
double WidthPx(int32_t wid) { return std::clamp(wid, 1, 16); }

int32_t Clamp15(int32_t v) { return std::clamp(v, 0, 15); }

// Where a text sits: its box from the base point, the base-point code choosing one of nine points of
// the box (0-2 along the bottom from left to right, 3-5 across the middle, 6-8 along the top).
// Character width and height are paper sizes, multiplied by the layer group's scale; a half-width
// character (the library's IsHalfWidth) takes half the width, and the spacing stands between
// characters.
struct TextBox {
    Pt start;  // left end of the baseline
    Pt u, v;   // unit vectors along and across the text
    double w, h;
    size_t chars;
};

// A layer group's scale counts by its size, as the text sizes do: -100 draws as 1:100. One that reads
// as 0 (the reader's value for a field that is no number) or is not finite is the store's own 1.
double GroupScale(const TJGdata& d, int32_t lgrp) {
    const double scale = std::fabs(d.LGrpScale[Clamp15(lgrp)]);
    return (scale > 0 && std::isfinite(scale)) ? scale : 1;
}

TextBox Layout(const TJGdata& d, const TJwwEntText& t) {
    const double scale = GroupScale(d, t.att.LGrp);
    size_t halves = 0, chars = 0;
    const std::u16string_view st = t.st;
    for (size_t i = 0; i < st.size(); ++i) {
        const bool pair = st[i] >= 0xD800 && st[i] <= 0xDBFF && i + 1 < st.size() && st[i + 1] >= 0xDC00 &&
                          st[i + 1] <= 0xDFFF;
        ++chars;
        halves += IsHalfWidth(st.substr(i, pair ? 2 : 1)) ? 1 : 2;
        if (pair) ++i;
    }
    TextBox b{};
    b.chars = chars;
    b.h = std::fabs(t.mh) * scale;
    b.w = std::max(0.0, static_cast<double>(halves) * std::fabs(t.mw) * scale / 2 +
                            (chars > 1 ? static_cast<double>(chars - 1) * t.md * scale : 0));
    const double len = std::hypot(t.x2, t.y2);
    b.u = (len > 0 && std::isfinite(len)) ? Pt{t.x2 / len, t.y2 / len} : Pt{1, 0};
    b.v = {-b.u.y, b.u.x};
    const int cc = (t.cc >= 0 && t.cc <= 8) ? t.cc : 0;
    const double along = (cc % 3) * b.w / 2, across = (cc / 3) * b.h / 2;
    b.start = {t.x1 - b.u.x * along - b.v.x * across, t.y1 - b.u.y * along - b.v.y * across};
    return b;
}

class Renderer {
public:
    Renderer(const TJGdata& d, const SvgOptions& o, SvgWriter& w)
        : d_(d), w_(w), width_(o.width), background_(o.blackBackground ? 0x000000 : 0xFFFFFF) {}

    long long Run();

private:
    // Calls f with the record an order entry names, or returns false for kind 0 and bad entries.
    template <class F>
    bool Visit(TJwwEntNo e, F&& f) const {
        return VisitEntity(d_, e, f);
    }

    // Extent of the drawing, in drawing units.
    void Extend(const TJwwEntLine& e) { box_.Add({e.x1, e.y1}), box_.Add({e.x2, e.y2}); }
    void Extend(const TJwwEntCircle& e) { ExtendArc({{e.cx, e.cy}, e.cr, 1, 0}, 0, 360); }
    void Extend(const TJwwEntArc& e) {
        ExtendArc({{e.cx, e.cy}, e.cr, e.he, e.ka}, e.sa, ArcSpan(e.sa, e.ea));
    }
    void Extend(const TJwwEntText& e) {
        const TextBox b = Layout(d_, e);
        for (const Pt k : {Pt{0, 0}, Pt{b.w, 0}, Pt{b.w, b.h}, Pt{0, b.h}})
            box_.Add({b.start.x + b.u.x * k.x + b.v.x * k.y, b.start.y + b.u.y * k.x + b.v.y * k.y});
    }
    void Extend(const TJwwEntPnt& e) { box_.Add({e.px, e.py}); }
    void Extend(const TJwwEntMark& e) { box_.Add({e.px, e.py}); }
    void Extend(const TJwwEntDim& e) { Extend(e.lin), Extend(e.txt); }
    void Extend(const TJwwEntBlk& e) { box_.Add({e.px, e.py}); }
    void Extend(const TJwwEntSld2& e) { box_.Add({e.x1, e.y1}), box_.Add({e.x2, e.y2}); }
    void Extend(const TJwwEntSld3& e) {
        box_.Add({e.x1, e.y1}), box_.Add({e.x2, e.y2}), box_.Add({e.x3, e.y3});
    }
    void Extend(const TJwwEntSld4& e) {
        box_.Add({e.x1, e.y1}), box_.Add({e.x2, e.y2}), box_.Add({e.x3, e.y3}), box_.Add({e.x4, e.y4});
    }
    void Extend(const TJwwEntSldC& e) {
        box_.Add({e.cx, e.cy});
        ExtendArc({{e.cx, e.cy}, e.cr, e.he, e.ka}, e.sa, SolidSpan(e.da));
    }
    void Extend(const TJwwEntSldD& e) { ExtendArc({{e.cx, e.cy}, e.cr, e.he, e.ka}, e.sa, SolidSpan(e.da)); }
    void ExtendArc(const Ellipse& el, double a, double span) {
        constexpr int kSteps = 64;
        for (int i = 0; i <= kSteps; ++i) box_.Add(el.At(a + span * i / kSteps));
    }

    // Drawing units to pixels.
    double X(double x) const { return ox_ + (x - box_.x1) * s_; }
    double Y(double y) const { return oy_ + (box_.y2 - y) * s_; }
    void XY(Pt p, int decimals = 2) { w_.Num(X(p.x), decimals).Raw(" ").Num(Y(p.y), decimals); }
    void Point(const char* nx, const char* ny, Pt p) {
        w_.Raw(" ").Raw(nx).Raw("=\"").Num(X(p.x)).Raw("\" ").Raw(ny).Raw("=\"").Num(Y(p.y)).Raw("\"");
    }

    // A display colour; one that equals the background is drawn in the opposite, so it stays visible.
    int Paint(int rgb) const {
        rgb &= 0xFFFFFF;
        return rgb == background_ ? (0xFFFFFF ^ background_) : rgb;
    }
    int Display(int32_t col) const { return Paint(d_.GetColorDisp(col)); }
    int SolidDisplay(const TJwwEntAttr& a, int32_t rgb) const {
        return Paint(a.Col == 10 ? rgb : d_.GetColorDisp(a.Col));
    }
    void Stroke(const TJwwEntAttr& a) {
        w_.Raw(" stroke=\"").Colour(Display(a.Col)).Raw("\"");
        if (WidthPx(a.Wid) != 1) w_.Raw(" stroke-width=\"").Num(WidthPx(a.Wid)).Raw("\"");
        const std::string_view dash = Dashes(a.Ltp);
        if (!dash.empty()) w_.Raw(" stroke-dasharray=\"").Raw(dash).Raw("\"");
    }
    void Fill(int rgb) { w_.Raw(" fill=\"").Colour(rgb).Raw("\""); }

    void Emit(const TJwwEntLine& e) { EmitLine("line", e); }
    void EmitLine(const char* cls, const TJwwEntLine& e) {
        w_.Raw("<line class=\"").Raw(cls).Raw("\"");
        Point("x1", "y1", {e.x1, e.y1});
        Point("x2", "y2", {e.x2, e.y2});
        Stroke(e.att);
        w_.Raw("/>\n");
    }
    void Emit(const TJwwEntCircle& e) {
        w_.Raw("<circle class=\"circle\"");
        Point("cx", "cy", {e.cx, e.cy});
        w_.Raw(" r=\"").Num(std::fabs(e.cr) * s_).Raw("\"");
        Stroke(e.att);
        w_.Raw("/>\n");
    }
    void Emit(const TJwwEntArc& e) {
        w_.Raw("<path class=\"arc\" d=\"");
        ArcPath({{e.cx, e.cy}, e.cr, e.he, e.ka}, e.sa, ArcSpan(e.sa, e.ea), "M");
        w_.Raw("\"");
        Stroke(e.att);
        w_.Raw("/>\n");
    }
    void Emit(const TJwwEntText& e) { EmitText("text", e); }
    void EmitText(const char* cls, const TJwwEntText& e) {
        const TextBox b = Layout(d_, e);
        w_.Raw("<text class=\"").Raw(cls).Raw("\"");
        Point("x", "y", b.start);
        w_.Raw(" font-size=\"").Num(b.h * s_).Raw("\" font-family=\"'");
        // The font name as a CSS string, then a family that every viewer has.
        for (const char16_t c : e.fo) {
            if (c == u'\\' || c == u'\'') w_.Raw("\\");
            w_.Text(std::u16string_view(&c, 1));
        }
        w_.Raw("', sans-serif\"");
        Fill(Display(e.att.Col));
        if (b.w > 0 && b.chars > 0)
            w_.Raw(" textLength=\"").Num(b.w * s_).Raw("\" lengthAdjust=\"spacingAndGlyphs\"");
        const double deg = std::atan2(b.u.y, b.u.x) * 180 / kPi;
        if (deg != 0) {
            w_.Raw(" transform=\"rotate(").Num(-deg).Raw(" ");
            XY(b.start);
            w_.Raw(")\"");
        }
        w_.Raw(" xml:space=\"preserve\">").Text(e.st).Raw("</text>\n");
    }
    void Emit(const TJwwEntPnt& e) {
        w_.Raw("<circle class=\"point\"");
        Point("cx", "cy", {e.px, e.py});
        w_.Raw(" r=\"1.5\"");
        Fill(Display(e.att.Col));
        w_.Raw("/>\n");
    }
    // A mark: a cross of its scale factor times 4 pixels per arm, turned by its angle.
    void Emit(const TJwwEntMark& e) {
        const double arm = 4 * std::min(std::fabs(e.bai) > 1e-10 ? std::fabs(e.bai) : 1.0, 10.0);
        const double k = Rad(e.ang), cx = X(e.px), cy = Y(e.py);
        const double ax = arm * std::cos(k), ay = -arm * std::sin(k);
        w_.Raw("<path class=\"mark\" d=\"M").Num(cx - ax).Raw(" ").Num(cy - ay).Raw("L").Num(cx + ax);
        w_.Raw(" ").Num(cy + ay).Raw("M").Num(cx + ay).Raw(" ").Num(cy - ax).Raw("L").Num(cx - ay);
        w_.Raw(" ").Num(cy + ax).Raw("\" stroke=\"").Colour(Display(e.att.Col)).Raw("\"/>\n");
    }
    void Emit(const TJwwEntDim& e) {
        w_.Raw("<g class=\"dim\">\n");
        EmitLine("dimline", e.lin);
        EmitText("dimtext", e.txt);
        w_.Raw("</g>\n");
    }
    // A block reference: a small square on its insertion point, its name beside it.
    void Emit(const TJwwEntBlk& e) {
        const double x = X(e.px), y = Y(e.py);
        w_.Raw("<g class=\"block\" stroke=\"").Colour(Display(e.att.Col)).Raw("\">");
        w_.Raw("<rect x=\"").Num(x - 3).Raw("\" y=\"").Num(y - 3).Raw("\" width=\"6\" height=\"6\"/>");
        w_.Raw("<text x=\"").Num(x + 5).Raw("\" y=\"").Num(y - 5).Raw("\" font-size=\"10\" stroke=\"none\"");
        Fill(Display(e.att.Col));
        w_.Raw(" xml:space=\"preserve\">").Text(e.nam).Raw("</text></g>\n");
    }
    // A line solid is a band two pixels wider than a line of its width, in the solid's colour, without
    // dashes: a solid has no line type.
    void Emit(const TJwwEntSld2& e) {
        w_.Raw("<line class=\"solid2\"");
        Point("x1", "y1", {e.x1, e.y1});
        Point("x2", "y2", {e.x2, e.y2});
        w_.Raw(" stroke=\"").Colour(SolidDisplay(e.att, e.Color)).Raw("\" stroke-width=\"");
        w_.Num(WidthPx(e.att.Wid) + 2).Raw("\" stroke-linecap=\"butt\"/>\n");
    }
    void Emit(const TJwwEntSld3& e) {
        Polygon("solid3", e.att, e.Color, {Pt{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}});
    }
    void Emit(const TJwwEntSld4& e) {
        Polygon("solid4", e.att, e.Color, {Pt{e.x1, e.y1}, {e.x2, e.y2}, {e.x3, e.y3}, {e.x4, e.y4}});
    }
    void Polygon(const char* cls, const TJwwEntAttr& a, int32_t rgb, std::initializer_list<Pt> pts) {
        w_.Raw("<polygon class=\"").Raw(cls).Raw("\" points=\"");
        const char* sep = "";
        for (const Pt p : pts) {
            w_.Raw(sep);
            XY(p);
            sep = " ";
        }
        w_.Raw("\"");
        Fill(SolidDisplay(a, rgb));
        w_.Raw("/>\n");
    }
    // "sc" and "se": the sector of the ellipse between the start angle and the sweep, filled.
    void Emit(const TJwwEntSldC& e) {
        const Ellipse el{{e.cx, e.cy}, e.cr, e.he, e.ka};
        const double span = SolidSpan(e.da);
        w_.Raw(kind_ == ykSolidE ? "<path class=\"solidE\" d=\"" : "<path class=\"solidC\" d=\"");
        if (std::fabs(span) < 360) {
            w_.Raw("M");
            XY(el.c);
            ArcPath(el, e.sa, span, "L");
        } else {
            ArcPath(el, e.sa, span, "M");
        }
        w_.Raw("Z\"");
        Fill(SolidDisplay(e.att, e.Color));
        w_.Raw("/>\n");
    }
    // "so" and "sg": the ring between the inner and the outer ellipse over the sweep, filled.
    void Emit(const TJwwEntSldD& e) {
        const Ellipse outer{{e.cx, e.cy}, e.cr, e.he, e.ka}, inner{{e.cx, e.cy}, e.ri, e.he, e.ka};
        const double span = SolidSpan(e.da);
        w_.Raw(kind_ == ykSolidG ? "<path class=\"solidG\" d=\"" : "<path class=\"solidO\" d=\"");
        if (std::fabs(span) < 360) {
            ArcPath(outer, e.sa, span, "M");
            ArcPath(inner, e.sa + span, -span, "L");
        } else {
            ArcPath(outer, e.sa, span, "M");
            w_.Raw("Z");
            ArcPath(inner, e.sa, -span, "M");
        }
        w_.Raw("Z\" fill-rule=\"evenodd\"");
        Fill(SolidDisplay(e.att, e.Color));
        w_.Raw("/>\n");
    }

    // Path commands along an ellipse from angle a over span degrees (counter-clockwise when
    // positive, at most a whole turn), led by the command lead ("M" or "L") to the first point.
    void ArcPath(const Ellipse& el, double a, double span, const char* lead) {
        const double rx = std::fabs(el.r) * s_, ry = std::fabs(el.r * el.he) * s_;
        const double major = std::max(rx, ry), minor = std::min(rx, ry);
        // An ellipse whose minor radius rounds to 0 at the hundredths that points are written to, and
        // its major one not, is drawn as its major axis: an arc command with a radius of 0 would draw
        // the chord instead. One whose both radii round to 0 is a dot either way.
        if (minor < 0.005 && major >= 0.005) {
            AxisPath(el, a, span, lead, rx >= ry ? 0 : 90);
            return;
        }
        // An arc command is fixed by its end points, whose rounding a flat ellipse magnifies along its
        // major axis by major / minor: one more decimal for every tenfold flatness (up to the 17 the
        // writer takes) keeps its arc as close as two decimals keep an ellipse between 1:1 and 1:10.
        const double flatness = major / minor;
        const int dec =
            flatness >= 10 ? static_cast<int>(std::min(17.0, 2 + std::floor(std::log10(flatness)))) : 2;
        w_.Raw(lead);
        XY(el.At(a), dec);
        // A whole turn is drawn as two halves, since one arc command cannot end where it starts.
        const bool whole = std::fabs(span) >= 360;
        const int parts = whole ? 2 : 1;
        const double step = whole ? std::copysign(180.0, span) : span;
        // Counter-clockwise in the drawing is the negative sweep of the picture, whose y points down;
        // a negative ratio mirrors the ellipse and so turns the direction round.
        const bool sweep = (step > 0) != (el.he > 0);
        for (int i = 1; i <= parts; ++i) {
            w_.Raw("A").Num(rx, dec).Raw(" ").Num(ry, dec).Raw(" ");
            w_.Num(-el.ka, dec).Raw(std::fabs(step) > 180 ? " 1" : " 0").Raw(sweep ? " 1 " : " 0 ");
            XY(el.At(a + step * i), dec);
        }
    }
    // The stretch of the major axis that the sweep covers, turning back at each end of the axis it
    // passes; the ends lie every half turn from the angle `first`.
    void AxisPath(const Ellipse& el, double a, double span, const char* lead, double first) {
        w_.Raw(lead);
        XY(el.At(a));
        const double half = std::copysign(180.0, span);
        double d = std::fmod(first - a, 180.0);  // to the first end ahead, in the sweep's direction
        if (!(d * span > 0)) d += half;
        for (; std::fabs(d) < std::fabs(span); d += half) {
            w_.Raw("L");
            XY(el.At(a + d));
        }
        w_.Raw("L");
        XY(el.At(a + span));
    }

    int32_t Key(TJwwEntNo e) const {
        int32_t k = -1;
        Visit(e, [&](const auto& r) { k = Clamp15(r.att.LGrp) * 16 + Clamp15(r.att.Lay); });
        return k;
    }
    void Title(const std::vector<std::u16string>& names, size_t k) {
        if (k < names.size() && !names[k].empty()) w_.Raw("<title>").Text(names[k]).Raw("</title>");
        w_.Raw("\n");
    }

    const TJGdata& d_;
    SvgWriter& w_;
    int width_;
    int background_;
    Box box_;
    int32_t kind_ = 0;  // kind of the entity being drawn, which tells "se" from "sc" and "sg" from "so"
    double s_ = 1, ox_ = 0, oy_ = 0;
};

long long Renderer::Run() {
    // Entities by layer group and layer, each layer's in the order list's order: a counting sort,
    // one index per entity, so the picture needs little beside the store.
    const size_t n = UsableCount(d_.EntNo, d_.EntN);
    std::array<size_t, 257> start{};
    for (size_t i = 0; i < n; ++i) {
        const int32_t k = Key(d_.EntNo[i]);
        if (k < 0) continue;
        ++start[static_cast<size_t>(k) + 1];
        Visit(d_.EntNo[i], [&](const auto& r) { Extend(r); });
    }
    for (size_t k = 0; k < 256; ++k) start[k + 1] += start[k];
    std::vector<int32_t> order(start[256]);
    {
        std::array<size_t, 256> next{};
        std::copy(start.begin(), start.end() - 1, next.begin());
        for (size_t i = 0; i < n; ++i) {
            const int32_t k = Key(d_.EntNo[i]);
            if (k >= 0) order[next[static_cast<size_t>(k)]++] = static_cast<int32_t>(i);
        }
    }

    const double margin = std::max(10, width_ / 50);
    const double room = width_ - 2 * margin;
    double height = width_;
    if (!box_.Empty()) {
        const double span = std::max(box_.x2 - box_.x1, box_.y2 - box_.y1);
        s_ = span > 0 ? room / span : 1;
        // A single point, or a drawing narrower than the view, sits in the middle.
        ox_ = margin + (room - (box_.x2 - box_.x1) * s_) / 2;
        oy_ = span > 0 ? margin : margin + room / 2;
        height = span > 0 ? std::ceil((box_.y2 - box_.y1) * s_ + 2 * margin) : width_;
        if (!std::isfinite(height)) height = width_;
    }

    w_.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    w_.Int(width_).Raw("\" height=\"").Num(height).Raw("\" viewBox=\"0 0 ").Int(width_).Raw(" ").Num(height);
    w_.Raw("\">\n<rect width=\"100%\" height=\"100%\"");
    Fill(background_);
    w_.Raw("/>\n<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n");
    for (int32_t g = 0; g < 16; ++g) {
        const size_t gb = start[static_cast<size_t>(g) * 16], ge = start[static_cast<size_t>(g) * 16 + 16];
        if (gb == ge) continue;
        w_.Raw("<g id=\"lg").Int(g).Raw("\">");
        Title(d_.LGrpName, static_cast<size_t>(g));
        for (int32_t l = 0; l < 16; ++l) {
            const size_t k = static_cast<size_t>(g * 16 + l);
            if (start[k] == start[k + 1]) continue;
            w_.Raw("<g id=\"lg").Int(g).Raw("-ly").Int(l).Raw("\">");
            Title(d_.LayName, k);
            for (size_t i = start[k]; i < start[k + 1]; ++i) {
                const TJwwEntNo e = d_.EntNo[static_cast<size_t>(order[i])];
                kind_ = e.yn;
                Visit(e, [&](const auto& r) { Emit(r); });
            }
            w_.Raw("</g>\n");
        }
        w_.Raw("</g>\n");
    }
    w_.Raw("</g>\n</svg>\n");
    if (!w_.Flush()) return -1;
    return static_cast<long long>(start[256]);
}

}  // namespace

long long RenderSvg(const TJGdata& d, const SvgOptions& o, std::ostream& out) {
    SvgWriter w(out);
    Renderer r(d, o, w);
    return r.Run();
}
