#include "StreamBuild.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Growth.h"
#include "HelperThread.h"
#include "JsonLine.h"
#include "Platform.h"
#include "RecordFields.h"
#include "Rules.h"
#include "StreamForm.h"
#include "TextFile.h"
#include "Utf8.h"
#include "Visit.h"

namespace {

using Type = JsonLine::Type;

bool IsBlankLine(std::string_view s) {
    for (const char c : s)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

std::string Quoted(std::string_view name) { return JsonLine::Quote(name); }

std::string Number(int64_t v) {
    char b[24];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

// "U+00E9", for a code point a message names.
std::string CodePoint(char32_t c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s = "U+";
    const int digits = c > 0xFFFF ? (c > 0xFFFFF ? 6 : 5) : 4;
    for (int k = digits - 1; k >= 0; --k) s += kHex[(c >> (4 * k)) & 15];
    return s;
}

// Calls f(field, member, leaf) for every field of r that a line can hold, those of a flattened record
// one by one: leaf numbers them from `leaf` on, in order. Owner is the record whose line or object
// they stand in: r's own unless given.
template <class Owner = void, class T, class F>
void ForEachLeaf(T& r, bool inDimension, int& leaf, F&& f) {
    using O = std::conditional_t<std::is_void_v<Owner>, std::remove_const_t<T>, Owner>;
    fields::ForEachField(fields::kFieldsOf<std::remove_const_t<T>>, [&](const auto& field) {
        using M = stream::TypeOf<decltype(field)>;
        if constexpr (fields::Record<M>) {
            if (field.stream.empty()) return ForEachLeaf<O>(r.*field.member, inDimension, leaf, f);
        }
        if (stream::Hidden<O>(field, inDimension)) return;
        f(field, r.*field.member, leaf++);
    });
}

// The leaf of record T that holds member m (of T, or of a record flattened into it).
template <class T, class M, class R>
int LeafOf(M R::*m, bool inDimension) {
    T r;
    int leaf = 0, found = -1;
    ForEachLeaf(r, inDimension, leaf, [&](const auto& field, auto&, int l) {
        if (stream::Describes(field, m)) found = l;
    });
    return found;
}

// Leaves as bits: the fields a line held, or those it must hold.
using Leaves = uint64_t;
constexpr Leaves Bit(int leaf) { return Leaves{1} << leaf; }

// Room for the value of every leaf of the largest record.
constexpr size_t kMostLeaves = 32;

// The leaves of record T, in or out of a dimension: their names, and those a line must hold.
struct Layout {
    std::vector<std::string_view> names;
    Leaves required = 0;
};

template <class T>
const Layout& LayoutOf(bool inDimension) {
    static const std::array<Layout, 2> layouts = [] {
        std::array<Layout, 2> made;
        for (const bool in : {false, true}) {
            T r{};
            int leaf = 0;
            Layout& l = made[in ? 1 : 0];
            ForEachLeaf(r, in, leaf, [&](const auto& field, auto&, int k) {
                l.names.push_back(field.stream);
                if (stream::Required(field.member, in)) l.required |= Bit(k);
            });
        }
        return made;
    }();
    return layouts[inDimension ? 1 : 0];
}

// The stream name of member m of record T.
template <class T, class M>
std::string_view StreamName(M T::*m) {
    std::string_view name;
    fields::ForEachField(fields::kFieldsOf<T>, [&](const auto& f) {
        if (stream::Describes(f, m)) name = f.stream;
    });
    return name;
}

// Why a field that a line of record T cannot hold (stream::Hidden) would do nothing there, and what
// to set instead; empty for a name that is no such field. `what` names the object.
template <class T>
std::string NoEffect(std::string_view key, bool inDimension, std::string_view what) {
    const auto is = [&](auto m) { return key == StreamName(m); };
    const std::string does =
        Quoted(key) + (inDimension ? " of a " + std::string(what) : std::string()) + " does nothing: ";
    if (is(&TJwwEntAttr::IPNo)) return does + "the command file announces no indexed point; leave it out";
    if (!inDimension) return {};
    if (is(&TJwwEntAttr::LGrp) || is(&TJwwEntAttr::Lay))
        return does + "a dimension lies on its own layer group and layer; set the dim's " + Quoted(key);
    if (is(&TJwwEntAttr::Attr)) return does + "a dimension's flags are its own; set the dim's " + Quoted(key);
    if (std::is_same_v<T, TJwwEntText> && (is(&TJwwEntAttr::Ltp) || is(&TJwwEntAttr::Wid)))
        return does + "a dimension is drawn with its line's pen; set the dim line's " + Quoted(key);
    return {};
}

// What a message calls an object of kind K.
template <int32_t K>
std::string KindName() {
    if constexpr (stream::HasCorners(K))
        return Number(stream::CornersOf(K)) + "-point solid";
    else if constexpr (stream::IsCurvedSolid(K))
        return std::string(stream::FormOf(K)) + " solid";
    else
        return std::string(kEntityArrayOf<K>.stream);
}

// What a line that is no JSON most likely came from, by the ways scripts go wrong, and the fix; empty
// when nothing points to one. `fault` is the parser's, at byte `column` from 1.
std::string Hint(std::string_view line, std::string_view fault, size_t column) {
    size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
    const std::string_view from = line.substr(first);
    const std::string_view at = line.substr(std::min(line.size(), column > 0 ? column - 1 : 0));
    if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF") ||
        line.find('\0') != std::string_view::npos)
        return "; the stream is UTF-16 (Windows PowerShell 5.1 writes its pipes and > so): write it as UTF-8";
    if (fault.find("UTF-8") != std::string_view::npos)
        return "; the stream is not UTF-8: Python on Windows writes a pipe in the ANSI code page unless "
               "PYTHONUTF8=1 is set (jgdata run sets it)";
    if (at.starts_with("NaN") || at.starts_with("Infinity") || at.starts_with("-Infinity"))
        return "; NaN and Infinity are no JSON numbers, and no drawing holds one: find the computation that "
               "made it (Python's json.dumps(e, allow_nan=False) stops there)";
    if (from.size() > 1 && from[0] == '{' && from.find_first_not_of(" \t", 1) != std::string_view::npos &&
        from[from.find_first_not_of(" \t", 1)] == '\'')
        return "; this is a Python dict as print(e) writes it: print json.dumps(e) instead";
    if (from == "{" || from == "[" || from.starts_with("\"") || from.starts_with("}") ||
        from.starts_with("]"))
        return "; a stream holds one object a line (JSON Lines): write each object without indent "
               "(json.dumps(e) without indent=, jq -c)";
    return {};
}

// A line after the closing line of line `closing`: the stream was put together wrongly.
std::string AfterClosing(int64_t closing) {
    return "a line after the closing line " + std::string(stream::kClosingLine) + " of line " +
           Number(closing) + ", which must be the stream's last";
}

// Reads lines of the stream into a store, one after the other.
class Reader {
public:
    Reader(TJGdata& d, std::optional<bool> utf8) : d_(d), forced_(utf8) {}

    // A reader of lines further on, into the store `part`, for a reader `lead` that has read the
    // drawing line, and its settings with it. It counts its lines from 1; the drawing line keeps the
    // lead's number, which counts from the stream's start.
    Reader(const Reader& lead, TJGdata& part)
        : d_(part), forced_(lead.forced_), drawingLine_(lead.drawingLine_), started_(true), decided_(true),
          utf8_(lead.utf8_), ansi_(lead.ansi_) {
        for (size_t k = 0; k < std::size(part.Mojisyu); ++k) part.Mojisyu[k] = lead.d_.Mojisyu[k];
    }

    bool Line(std::string_view text) {
        ++line_;
        if (IsBlankLine(text)) return true;
        const bool first = !started_;
        started_ = true;
        if (firstLine_ == 0) firstLine_ = line_;
        if (ended_) {
            fault = {line_, 1, AfterClosing(endLine_)};
            return false;
        }
        if (!j_.Parse(text)) {
            fault = {line_, j_.FaultColumn(), j_.Fault() + Hint(text, j_.Fault(), j_.FaultColumn())};
            return false;
        }
        if (j_.At(0).type != Type::Object) return Fail(0, "a line must be a JSON object");
        const std::optional<uint32_t> kind = Find(0, fields::kStreamKind);
        if (!kind) return Fail(0, "missing field \"kind\"");
        if (j_.At(*kind).type != Type::String) return Fail(*kind, "\"kind\" must be a text");
        const std::string_view name = j_.At(*kind).text;
        if (name == stream::kEndKind) return Closing(*kind);
        if (name == stream::kDrawingKind) {
            if (drawingLine_ > 0)
                return Fail(*kind,
                            "a second drawing line (the first is line " + Number(drawingLine_) +
                                "): a stream holds one; a script that writes a drawing line of its own "
                                "passes on none from its input");
            if (!first) return Fail(*kind, "the drawing line must come before every entity");
            drawingLine_ = line_;
            return Drawing();
        }
        if (!decided_) Decide(false);
        bool known = false, ok = false;
        ForEachEntityKind([&](auto k) {
            constexpr int32_t K = decltype(k)::value;
            if (known || kEntityArrayOf<K>.stream != name) return;
            known = true;
            if constexpr (K >= ykSolid2)
                ok = Solid();
            else
                ok = Entity<K>();
        });
        if (!known) return Fail(*kind, "unknown kind " + Quoted(name));
        return ok;
    }

    // Whether a line that is not blank has been read (for a reader further on, always).
    bool Started() const { return started_; }
    // The first line not blank that this reader read; 0 for none.
    int64_t FirstLine() const { return firstLine_; }
    // Whether the closing line has been read, and where.
    bool Ended() const { return ended_; }
    int64_t EndLine() const { return endLine_; }
    // The lines read, blank ones included.
    int64_t Lines() const { return line_; }

    StreamFault fault;
    StreamNotes notes;

private:
    // A fault is rare: kept out of line, away from the paths of every value.
    [[gnu::cold]] bool Fail(uint32_t value, std::string what) {
        fault = {line_, j_.Column(value), std::move(what)};
        return false;
    }

    // The closing line: nothing but its kind.
    bool Closing(uint32_t kind) {
        const JsonLine::Value& o = j_.At(0);
        for (uint32_t m = o.first; m < o.first + o.count; ++m)
            if (j_.MemberAt(m).value != kind)
                return Fail(j_.MemberAt(m).value,
                            "the closing line has no field " + Quoted(j_.MemberAt(m).key));
        if (!decided_) Decide(false);
        ended_ = true;
        endLine_ = line_;
        return true;
    }

    // The command file's encoding, once the drawing line has had its say or there is none.
    void Decide(bool drawingUtf8) {
        utf8_ = forced_.value_or(drawingUtf8);
        ansi_ = !utf8_ && !platform::AnsiIsUtf8();
        d_.MojiCode = utf8_;
        decided_ = true;
    }

    std::optional<uint32_t> Find(uint32_t object, std::string_view key) const {
        const JsonLine::Value& o = j_.At(object);
        for (uint32_t m = o.first; m < o.first + o.count; ++m)
            if (j_.MemberAt(m).key == key) return j_.MemberAt(m).value;
        return std::nullopt;
    }

    // ---- Values by the type of the field they fill ----

    bool Read(uint32_t v, std::string_view name, double& out) {
        const JsonLine::Value& x = j_.At(v);
        if (x.type != Type::Integer && x.type != Type::Number)
            return Fail(v, Quoted(name) + " must be a number");
        out = x.number;
        return true;
    }

    bool Read(uint32_t v, std::string_view name, int32_t& out, stream::IntRange range = {}) {
        const JsonLine::Value& x = j_.At(v);
        const auto outside = [&](const std::string& given) {
            return Fail(v, Quoted(name) + " must be " + Number(range.lo) + " to " + Number(range.hi) +
                               ", not " + given);
        };
        int64_t n = 0;
        if (x.type == Type::Integer) {
            n = x.integer;
        } else if (x.type == Type::Number && std::trunc(x.number) == x.number) {
            if (!(x.number >= static_cast<double>(range.lo) && x.number <= static_cast<double>(range.hi))) {
                char b[32];
                return outside(std::string(b, std::to_chars(b, b + sizeof b, x.number).ptr));
            }
            n = static_cast<int64_t>(x.number);
        } else {
            return Fail(v, Quoted(name) + " must be an integer");
        }
        if (n < range.lo || n > range.hi) return outside(Number(n));
        out = static_cast<int32_t>(n);
        return true;
    }

    bool Read(uint32_t v, std::string_view name, bool& out) {
        const JsonLine::Value& x = j_.At(v);
        if (x.type != Type::Bool) return Fail(v, Quoted(name) + " must be true or false");
        out = x.boolean;
        return true;
    }

    bool Read(uint32_t v, std::string_view name, std::u16string& out) {
        const JsonLine::Value& x = j_.At(v);
        if (x.type != Type::String) return Fail(v, Quoted(name) + " must be a text");
        // A line end would split the command line that carries the text, a NUL end it.
        if (x.text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            return Fail(v, Quoted(name) + " cannot hold a line break or NUL");
        out = j_.Utf16(v);
        return true;
    }

    // A text the command file will carry, in its encoding: UTF-8 has room for every character but a
    // lone surrogate, the ANSI code page for those that its conversion gives back unchanged. A
    // character it lacks is written as rewrite writes it ("?", or U+FFFD for a lone surrogate in
    // UTF-8), so that a selection passes through unchanged; the text is noted where it stands.
    void NoteUncarried(const std::u16string& s, uint32_t v, std::string_view name) {
        const bool ansi = ansi_;
        if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; })) return;
        if (ansi && s == fitsAnsi_) return;
        if (ansi && text::DecodeAnsi(text::EncodeAnsi(s)) == s) {
            fitsAnsi_ = s;
            return;
        }
        char32_t first = 0;
        int64_t count = 0;
        for (size_t i = 0; i < s.size();) {
            const size_t at = i;
            const char32_t c = platform::NextCodePoint(s, i);
            const std::u16string one = s.substr(at, i - at);
            if (platform::IsSurrogate(c) || (ansi && text::DecodeAnsi(text::EncodeAnsi(one)) != one)) {
                if (count++ == 0) first = c;
            }
        }
        if (count == 0) return;
        ++notes.uncarried;
        if (notes.texts.size() >= StreamNotes::kMostTexts) return;
        const bool lone = platform::IsSurrogate(first);
        const std::string them = count > 1 ? "them" : "it";
        std::string what = Quoted(name) + " holds " + (lone ? "the lone surrogate " : "") + CodePoint(first) +
                           (count > 1 ? " and " + Number(count - 1) +
                                            (count > 2 ? " more characters" : " more character") + " that "
                                      : ", which ") +
                           (ansi ? "the ANSI code page" : "UTF-8") + " cannot carry: written as " +
                           (ansi ? "\"?\"" : "U+FFFD") + ", as rewrite writes " + them;
        if (ansi && !lone) what += "; --utf8 writes a UTF-8 command file, which carries " + them;
        notes.texts.push_back({line_, j_.Column(v), std::move(what)});
    }

    // ---- Records ----

    // Sets the fields of r from the members of `object`, except those of the names in `skip`: each
    // leaf it held goes into `held` with its value in `values`. A record field of r (a dimension's
    // line or label) must be an object, left for the caller.
    template <class T>
    bool TakeAll(uint32_t object, T& r, bool inDimension, std::string_view what, Leaves& held,
                 uint32_t (&values)[kMostLeaves], std::initializer_list<std::string_view> skip = {}) {
        const Layout& layout = LayoutOf<T>(inDimension);
        const size_t leaves = layout.names.size();
        const JsonLine::Value& o = j_.At(object);
        size_t guess = 0;  // lines mostly hold the fields in the stream's order
        for (uint32_t m = o.first; m < o.first + o.count; ++m) {
            const std::string_view key = j_.MemberAt(m).key;
            const uint32_t v = j_.MemberAt(m).value;
            size_t took = guess < leaves && layout.names[guess] == key ? guess : 0;
            while (took < leaves && layout.names[took] != key) ++took;
            if (took == leaves) {
                if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
                if (const std::string why = NoEffect<T>(key, inDimension, what); !why.empty())
                    return Fail(v, why);
                return Fail(v, std::string(what) + " has no field " + Quoted(key));
            }
            guess = took + 1;
            bool ok = true;
            int leaf = 0;
            ForEachLeaf(r, inDimension, leaf, [&](const auto& field, auto& member, int l) {
                if (static_cast<size_t>(l) != took) return;
                using M = std::remove_reference_t<decltype(member)>;
                if constexpr (fields::Record<M>)
                    ok = j_.At(v).type == Type::Object || Fail(v, Quoted(key) + " must be an object");
                else if constexpr (std::is_same_v<M, int32_t>)
                    ok = Read(v, key, member, stream::RangeOf(field.member));
                else
                    ok = Read(v, key, member);
            });
            if (!ok) return false;
            held |= Bit(static_cast<int>(took));
            values[took] = v;
        }
        return true;
    }

    // Fault when `object` left out a field that record T must have.
    template <class T>
    bool Complete(uint32_t object, bool inDimension, std::string_view what, Leaves held) {
        const Layout& layout = LayoutOf<T>(inDimension);
        const Leaves missing = layout.required & ~held;
        if (missing == 0) return true;
        return Fail(object, std::string(what) + " is missing field " +
                                Quoted(layout.names[std::countr_zero(missing)]));
    }

    // A text's size and colour left out: those of its text kind, or for a free size 2 by 2 with
    // spacing 0 and the colour `freeColour`.
    void Style(TJwwEntText& t, Leaves held, bool inDimension, int32_t freeColour) {
        static const int width[2] = {LeafOf<TJwwEntText>(&TJwwEntText::mw, false),
                                     LeafOf<TJwwEntText>(&TJwwEntText::mw, true)};
        static const int height[2] = {LeafOf<TJwwEntText>(&TJwwEntText::mh, false),
                                      LeafOf<TJwwEntText>(&TJwwEntText::mh, true)};
        static const int spacing[2] = {LeafOf<TJwwEntText>(&TJwwEntText::md, false),
                                       LeafOf<TJwwEntText>(&TJwwEntText::md, true)};
        static const int colour[2] = {LeafOf<TJwwEntText>(&TJwwEntAttr::Col, false),
                                      LeafOf<TJwwEntText>(&TJwwEntAttr::Col, true)};
        TJwwMojisyu free = stream::kFreshFreeSize;
        free.mc = freeColour;
        const TJwwMojisyu& k = rules::NamedTextKind(t.cn) ? d_.Mojisyu[t.cn] : free;
        const int in = inDimension ? 1 : 0;
        if (!(held & Bit(width[in]))) t.mw = k.mw;
        if (!(held & Bit(height[in]))) t.mh = k.mh;
        if (!(held & Bit(spacing[in]))) t.md = k.md;
        if (!(held & Bit(colour[in]))) t.att.Col = k.mc;
    }

    // A text of a kind of 1-10 takes its size, spacing and colour from the drawing's entry: a line
    // that gives one of them would see it do nothing, and is refused.
    bool NoKindStyle(const TJwwEntText& t, Leaves held, const uint32_t (&values)[kMostLeaves],
                     bool inDimension) {
        if (!rules::NamedTextKind(t.cn)) return true;
        const int in = inDimension ? 1 : 0;
        static const int leaves[2][4] = {
            {LeafOf<TJwwEntText>(&TJwwEntText::mw, false), LeafOf<TJwwEntText>(&TJwwEntText::mh, false),
             LeafOf<TJwwEntText>(&TJwwEntText::md, false), LeafOf<TJwwEntText>(&TJwwEntAttr::Col, false)},
            {LeafOf<TJwwEntText>(&TJwwEntText::mw, true), LeafOf<TJwwEntText>(&TJwwEntText::mh, true),
             LeafOf<TJwwEntText>(&TJwwEntText::md, true), LeafOf<TJwwEntText>(&TJwwEntAttr::Col, true)}};
        for (const int leaf : leaves[in]) {
            if (!(held & Bit(leaf))) continue;
            const std::string kind = Number(t.cn);
            return Fail(values[leaf],
                        Quoted(LayoutOf<TJwwEntText>(inDimension).names[static_cast<size_t>(leaf)]) +
                            " does nothing under \"size_kind\" " + kind +
                            ", whose size, spacing and colour are the drawing line's \"text_kinds\" "
                            "entry " +
                            kind + ": leave it out, or set \"size_kind\": 0 for a free size");
        }
        return true;
    }

    // The string and font of a text, which the command file carries.
    void TextCarried(const TJwwEntText& t, uint32_t object, Leaves held,
                      const uint32_t (&values)[kMostLeaves], bool inDimension) {
        static const int string[2] = {LeafOf<TJwwEntText>(&TJwwEntText::st, false),
                                      LeafOf<TJwwEntText>(&TJwwEntText::st, true)};
        static const int font[2] = {LeafOf<TJwwEntText>(&TJwwEntText::fo, false),
                                    LeafOf<TJwwEntText>(&TJwwEntText::fo, true)};
        const int in = inDimension ? 1 : 0;
        const auto at = [&](int leaf) { return held & Bit(leaf) ? values[leaf] : object; };
        NoteUncarried(t.st, at(string[in]), "text");
        NoteUncarried(t.fo, at(font[in]), "font");
    }

    template <int32_t K>
    bool Entity() {
        using T = EntityRecord<K>;
        T r{};
        if constexpr (std::is_same_v<T, TJwwEntText>)
            r = stream::FreshText();
        else
            r.att = stream::FreshAttributes();
        Leaves held = 0;
        uint32_t values[kMostLeaves] = {};
        static const std::string what = KindName<K>();
        std::string_view also = fields::kStreamKind;
        if constexpr (stream::HasCorners(K)) also = fields::kStreamCorners;
        if constexpr (stream::IsCurvedSolid(K)) also = fields::kStreamForm;
        if (!TakeAll(0, r, false, what, held, values, {fields::kStreamKind, also}) ||
            !Complete<T>(0, false, what, held))
            return false;
        if constexpr (K == ykText) {
            if (!NoKindStyle(r, held, values, false)) return false;
            Style(r, held, false, stream::kFreshFreeSize.mc);
            TextCarried(r, 0, held, values, false);
        }
        if constexpr (K == ykDim) {
            if (!Dimension(r, values)) return false;
        }
        constexpr const auto& a = kEntityArrayOf<K>;
        d_.SetEntNo(K, d_.*a.count);
        GrowSlot(d_.*a.records, d_.*a.count) = std::move(r);
        return true;
    }

    // A dimension's line and label, whose attributes left out are the dimension's own.
    bool Dimension(TJwwEntDim& r, const uint32_t (&values)[kMostLeaves]) {
        static const int line = LeafOf<TJwwEntDim>(&TJwwEntDim::lin, false);
        static const int label = LeafOf<TJwwEntDim>(&TJwwEntDim::txt, false);
        static const int type = LeafOf<TJwwEntText>(&TJwwEntText::no, true);
        r.lin = TJwwEntLine{};
        r.lin.att = r.att;
        Leaves held = 0;
        uint32_t inner[kMostLeaves] = {};
        if (!TakeAll(values[line], r.lin, true, "dim line", held, inner) ||
            !Complete<TJwwEntLine>(values[line], true, "dim line", held))
            return false;
        r.txt = stream::FreshText();
        r.txt.att = r.att;
        r.txt.no = stream::kDimensionTextKind;
        held = 0;
        if (!TakeAll(values[label], r.txt, true, "dim label", held, inner) ||
            !Complete<TJwwEntText>(values[label], true, "dim label", held))
            return false;
        if (r.txt.no != stream::kDimensionTextKind)
            return Fail(inner[type], "\"type\" of a dim label must be " + Number(stream::kDimensionTextKind));
        if (!NoKindStyle(r.txt, held, inner, true)) return false;
        Style(r.txt, held, true, r.att.Col);
        TextCarried(r.txt, values[label], held, inner, true);
        return true;
    }

    bool Solid() {
        const std::optional<uint32_t> corners = Find(0, fields::kStreamCorners);
        const std::optional<uint32_t> form = Find(0, fields::kStreamForm);
        if (corners && form) return Fail(*form, "a solid has \"points\" or \"form\", not both");
        if (corners) {
            int32_t n = 0;
            if (!Read(*corners, fields::kStreamCorners, n,
                      {stream::kFewestCorners, stream::CornersOf(ykSolid4)}))
                return false;
            switch (stream::KindOfCorners(n)) {
            case ykSolid2: return Entity<ykSolid2>();
            case ykSolid3: return Entity<ykSolid3>();
            default: return Entity<ykSolid4>();
            }
        }
        if (!form) return Fail(0, "a solid needs \"points\" or \"form\"");
        const JsonLine::Value& f = j_.At(*form);
        const std::string_view name = f.type == Type::String ? f.text : std::string_view();
        if (name == stream::FormOf(ykSolidC)) return Entity<ykSolidC>();
        if (name == stream::FormOf(ykSolidE)) return Entity<ykSolidE>();
        if (name == stream::FormOf(ykSolidO)) return Entity<ykSolidO>();
        if (name == stream::FormOf(ykSolidG)) return Entity<ykSolidG>();
        return Fail(*form, "\"form\" must be \"sc\", \"se\", \"so\" or \"sg\"");
    }

    // ---- The drawing line ----

    bool Drawing() {
        bool utf8 = false;
        std::optional<uint32_t> font;
        const JsonLine::Value& o = j_.At(0);
        for (uint32_t m = o.first; m < o.first + o.count; ++m) {
            const std::string_view key = j_.MemberAt(m).key;
            const uint32_t v = j_.MemberAt(m).value;
            if (key == fields::kStreamKind) continue;
            bool ok = true;
            const bool found = stream::AnyField<fields::kDrawing>([&](auto i) {
                constexpr const auto& f = std::get<decltype(i)::value>(fields::kDrawing);
                if constexpr (f.stream.empty()) {
                    return false;
                } else {
                    if (key != f.stream) return false;
                    using M = stream::TypeOf<decltype(f)>;
                    if constexpr (stream::Describes(f, &TJGdata::MojiCode))
                        ok = Encoding(v, utf8);
                    else if constexpr (std::is_same_v<M, int32_t>)
                        ok = Read(v, key, d_.*f.member, stream::RangeOf(f.member));
                    else
                        ok = Setting(v, key, d_.*f.member);
                    if constexpr (stream::Describes(f, &TJGdata::CurFont)) font = v;
                    return true;
                }
            });
            if (!found) return Fail(v, "the drawing line has no field " + Quoted(key));
            if (!ok) return false;
        }
        Decide(utf8);
        if (font) NoteUncarried(d_.CurFont, *font, "current_font");
        notes.drawingLine = true;
        return true;
    }

    bool Encoding(uint32_t v, bool& utf8) {
        const JsonLine::Value& x = j_.At(v);
        const std::string_view name = x.type == Type::String ? x.text : std::string_view();
        for (const std::string_view e : stream::kEncodingNames) {
            if (name == e) {
                utf8 = name == stream::kEncodingNames[static_cast<size_t>(text::Encoding::Utf8)];
                return true;
            }
        }
        return Fail(v, "\"encoding\" must be \"ansi\", \"utf-8\", \"utf-16le\" or \"utf-16be\"");
    }

    template <class M>
    bool Setting(uint32_t v, std::string_view name, M& out) {
        return Read(v, name, out);
    }

    // A table: an array of at most its length; entries left out keep their values.
    template <class T>
    bool Setting(uint32_t v, std::string_view name, T* out, size_t length) {
        const JsonLine::Value& a = j_.At(v);
        if (a.type != Type::Array) return Fail(v, Quoted(name) + " must be an array");
        if (a.count > length)
            return Fail(v,
                        Quoted(name) + " has at most " + Number(static_cast<int64_t>(length)) + " entries");
        for (uint32_t k = 0; k < a.count; ++k)
            if (!Entry(j_.MemberAt(a.first + k).value, name, out[k])) return false;
        return true;
    }
    template <class T, size_t N>
    bool Setting(uint32_t v, std::string_view name, T (&out)[N]) {
        return Setting(v, name, out, N);
    }
    template <class T>
    bool Setting(uint32_t v, std::string_view name, std::vector<T>& out) {
        return Setting(v, name, out.data(), out.size());
    }
    // Text kinds 1-10.
    bool Setting(uint32_t v, std::string_view name, TJwwMojisyu (&out)[11]) {
        return Setting(v, name, out + 1, 10);
    }

    template <class T>
    bool Entry(uint32_t v, std::string_view name, T& out) {
        return Read(v, name, out);
    }
    bool Entry(uint32_t v, std::string_view, TJwwMojisyu& out) { return Record(v, out, "text kind"); }
    // An indexed point set is an object, one not set null; point 0 is never set.
    bool Entry(uint32_t v, std::string_view name, TJwwIndPoint& out) {
        if (j_.At(v).type == Type::Null) return true;
        if (&out == &d_.IPoints[0]) return Fail(v, Quoted(name) + " entry 0 must be null");
        out.flg = true;
        return Record(v, out, "indexed point");
    }

    template <class T>
    bool Record(uint32_t v, T& out, std::string_view what) {
        if (j_.At(v).type != Type::Object) return Fail(v, std::string(what) + " must be an object");
        Leaves held = 0;
        uint32_t values[kMostLeaves] = {};
        return TakeAll(v, out, false, what, held, values);
    }

    TJGdata& d_;
    const std::optional<bool> forced_;
    JsonLine j_;
    int64_t line_ = 0;
    int64_t firstLine_ = 0;
    int64_t drawingLine_ = 0;
    int64_t endLine_ = 0;
    bool ended_ = false;
    bool started_ = false;
    bool decided_ = false;
    bool utf8_ = false;
    bool ansi_ = false;  // the command file is in an ANSI code page other than UTF-8
    std::u16string fitsAnsi_;  // the last text found to fit the ANSI code page: fonts repeat
};

// The entities of each kind that lines announce by their first fields, as entities writes them
// ({"kind":"line", ...; {"kind":"solid","points":2, ...), compact or spaced as Python's json.dumps
// spaces them ({"kind": "solid", "points": 2, ...): only a guess of the room to set aside, so a line
// of another shape counts nothing.
struct KindCounts {
    size_t n[ykSolidG + 1] = {};
    size_t all = 0;
};

// Takes `token` off the front of s, after blanks.
bool Take(std::string_view& s, std::string_view token) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.substr(0, token.size()) != token) return false;
    s.remove_prefix(token.size());
    return true;
}

// Takes the member "name": off the front of s.
bool TakeKey(std::string_view& s, std::string_view name) {
    return Take(s, "\"" + std::string(name) + "\"") && Take(s, ":");
}

KindCounts CountKinds(std::string_view text) {
    KindCounts c;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!Take(line, "{") || !TakeKey(line, fields::kStreamKind) || !Take(line, "\"")) continue;
        const std::string_view name = line.substr(0, line.find('"'));
        std::string_view rest = line.substr(std::min(line.size(), name.size() + 1));
        const bool more = Take(rest, ",");
        int32_t kind = ykNone;
        ForEachEntityKind([&](auto k) {
            constexpr int32_t K = decltype(k)::value;
            if (kind != ykNone || kEntityArrayOf<K>.stream != name) return;
            if constexpr (stream::HasCorners(K)) {
                static const std::string corners = Number(stream::CornersOf(K));
                std::string_view r = rest;
                if (more && TakeKey(r, fields::kStreamCorners) && Take(r, corners)) kind = K;
            } else if constexpr (stream::IsCurvedSolid(K)) {
                static const std::string form = "\"" + std::string(stream::FormOf(K)) + "\"";
                std::string_view r = rest;
                if (more && TakeKey(r, fields::kStreamForm) && Take(r, form)) kind = K;
            } else {
                kind = K;
            }
        });
        ++c.n[kind];
        ++c.all;
    }
    return c;
}

// Room for the entities counted, in whole blocks of the growth rule, so that the arrays never move
// as they grow. Only a speed-up: when the room cannot be had the arrays grow as they go.
void ReserveFor(TJGdata& d, const KindCounts& c) try {
    const auto blocks = [](size_t n) { return (n + 999) / 1000 * 1000; };
    ForEachEntityKind([&](auto k) {
        constexpr const auto& a = kEntityArrayOf<decltype(k)::value>;
        if (c.n[k] > 0) ReserveLarge(d.*a.records, blocks(c.n[k]));
    });
    ReserveLarge(d.EntNo, blocks(c.all));
} catch (const std::bad_alloc&) {
}

// The end of a stream read whole: refused without its closing line, which its producer writes
// last, so that one that stopped early (a script that died, a pipe cut) never has its part built.
// `lines`: the lines read, blank ones included.
bool CheckClosed(bool started, bool ended, int64_t lines, StreamFault& fault) {
    if (!started) {
        fault = {std::max<int64_t>(lines, 1), 1,
                 "the stream is empty: the program that wrote it stopped before its first line"};
        return false;
    }
    if (ended) return true;
    fault = {lines + 1, 1,
             "the stream stops before its closing line " + std::string(stream::kClosingLine) +
                 ": the program that wrote it stopped early"};
    return false;
}

// A line that is no JSON, and the stream's last without its line feed: a producer that stopped
// part-way through writing it.
void BrokenOff(StreamFault& fault) {
    if (fault.what.starts_with("not JSON"))
        fault.what += "; the stream breaks off within this line: the program that wrote it stopped early";
}

// Lines of text, fed to a reader until one is refused.
bool Feed(Reader& r, std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (!r.Line(text.substr(0, end))) {
            if (end == std::string_view::npos) BrokenOff(r.fault);
            return false;
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return true;
}

// Moves the entities of `part` to the end of d, in their order, as if each had been read into d.
void Append(TJGdata& d, TJGdata& part) {
    int32_t before[ykSolidG + 1] = {};
    ForEachEntityKind([&](auto k) {
        constexpr const auto& a = kEntityArrayOf<decltype(k)::value>;
        auto& to = d.*a.records;
        auto& from = part.*a.records;
        const int32_t n = part.*a.count;
        before[k] = d.*a.count;
        if (n == 0) return;
        const auto total = static_cast<size_t>(before[k]) + static_cast<size_t>(n);
        to.resize((total + 999) / 1000 * 1000);
        std::move(from.begin(), from.begin() + n, to.begin() + before[k]);
        d.*a.count += n;
    });
    const auto total = static_cast<size_t>(d.EntN) + static_cast<size_t>(part.EntN);
    if (part.EntN > 0) d.EntNo.resize((total + 999) / 1000 * 1000);
    for (int32_t i = 0; i < part.EntN; ++i) {
        const TJwwEntNo e = part.EntNo[static_cast<size_t>(i)];
        d.EntNo[static_cast<size_t>(d.EntN++)] = {
            e.yn, e.no + (e.yn >= ykLine && e.yn <= ykSolidG ? before[e.yn] : 0)};
    }
}

}  // namespace

bool BuildFromText(std::string_view stream, TJGdata& d, std::optional<bool> utf8, StreamFault& fault,
                   StreamNotes* notes, size_t splitFrom) {
    // One code page for the whole stream, each thread pinning it for its own conversions.
    const platform::AnsiCodePagePin pin;
    Reader lead(d, utf8);
    // The first line that is not blank, here: the drawing line, when there is one, settles what
    // every later line is read with.
    std::string_view rest = stream;
    while (!rest.empty() && !lead.Started()) {
        const size_t end = rest.find('\n');
        if (!lead.Line(rest.substr(0, end))) {
            fault = lead.fault;
            if (end == std::string_view::npos) BrokenOff(fault);
            return false;
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (!lead.Started()) return CheckClosed(lead.Started(), lead.Ended(), lead.Lines(), fault);
    // The rest in two halves, cut at a line end, the second read beside the first where a helper
    // runs; a fault in the first half is the stream's first.
    const size_t cut = rest.size() >= splitFrom ? rest.find('\n', rest.size() / 2) : std::string_view::npos;
    if (cut == std::string_view::npos || cut + 1 == rest.size()) {
        if (!Feed(lead, rest)) {
            fault = lead.fault;
            return false;
        }
        if (!CheckClosed(lead.Started(), lead.Ended(), lead.Lines(), fault)) return false;
        if (notes) *notes = std::move(lead.notes);
        return true;
    }
    const std::string_view first = rest.substr(0, cut + 1), second = rest.substr(cut + 1);
    TJGdata part;
    KindCounts all = CountKinds(first);
    const KindCounts more = CountKinds(second);
    for (size_t k = 0; k < std::size(all.n); ++k) all.n[k] += more.n[k];
    all.all += more.all;
    ReserveFor(d, all);
    ReserveFor(part, more);
    Reader follower(lead, part);
    bool secondRead = false;
    std::exception_ptr failure;
    platform::HelperThread helper;
    const auto readSecond = [&] {
        try {
            const platform::AnsiCodePagePin helperPin;
            secondRead = Feed(follower, second);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    const bool beside = helper.Start(readSecond);
    const bool firstRead = Feed(lead, first);
    if (beside)
        helper.Stop();
    else if (firstRead)
        readSecond();
    if (failure) std::rethrow_exception(failure);
    if (!firstRead) {
        fault = lead.fault;
        return false;
    }
    // The closing line in the first half: the second must hold none but blank lines.
    if (lead.Ended() && follower.FirstLine() > 0) {
        fault = {lead.Lines() + follower.FirstLine(), 1, AfterClosing(lead.EndLine())};
        return false;
    }
    if (!secondRead) {
        fault = follower.fault;
        fault.line += lead.Lines();
        // A line after a closing line of the second half names that line, counted from the stream's start.
        if (follower.Ended()) fault.what = AfterClosing(lead.Lines() + follower.EndLine());
        return false;
    }
    if (!CheckClosed(true, lead.Ended() || follower.Ended(), lead.Lines() + follower.Lines(), fault))
        return false;
    Append(d, part);
    if (notes) {
        *notes = std::move(lead.notes);
        for (StreamFault& t : follower.notes.texts) {
            if (notes->texts.size() == StreamNotes::kMostTexts) break;
            t.line += lead.Lines();
            notes->texts.push_back(std::move(t));
        }
        notes->uncarried += follower.notes.uncarried;
    }
    return true;
}

bool BuildFromFile(const std::u16string& path, TJGdata& d, std::optional<bool> utf8, StreamFault& fault,
                   StreamNotes* notes) {
    platform::FileContent content;
    if (!content.Open(path)) {
        fault = {0, 0, "cannot read the stream"};
        return false;
    }
    return BuildFromText(content.View(), d, utf8, fault, notes);
}

bool BuildFromStream(std::FILE* in, TJGdata& d, std::optional<bool> utf8, StreamFault& fault,
                     StreamNotes* notes) {
    const platform::AnsiCodePagePin pin;
    Reader r(d, utf8);
    std::vector<char> buffer(1 << 20);
    std::string partial;  // a line that runs past the end of the bytes in hand
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
        std::string_view bytes(buffer.data(), got);
        for (size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
            std::string_view line = bytes.substr(0, end);
            if (!partial.empty()) {
                partial.append(line);
                line = partial;
            }
            if (!r.Line(line)) {
                fault = r.fault;
                return false;
            }
            partial.clear();
            bytes.remove_prefix(end + 1);
        }
        partial.append(bytes);
    }
    if (std::ferror(in)) {
        fault = {0, 0, "cannot read the stream"};
        return false;
    }
    if (!partial.empty() && !r.Line(partial)) {
        fault = r.fault;
        BrokenOff(fault);
        return false;
    }
    if (!CheckClosed(r.Started(), r.Ended(), r.Lines(), fault)) return false;
    if (notes) *notes = std::move(r.notes);
    return true;
}

void TellNotes(const StreamNotes& notes, const TJGdata& d, std::FILE* out) {
    for (const StreamFault& t : notes.texts)
        std::fprintf(out, "jgdata: %lld:%zu: %s\n", static_cast<long long>(t.line), t.column, t.what.c_str());
    if (notes.uncarried > static_cast<int64_t>(notes.texts.size()))
        std::fprintf(
            out, "jgdata: %lld more texts hold characters that the command file's encoding cannot carry\n",
            static_cast<long long>(notes.uncarried - static_cast<int64_t>(notes.texts.size())));
    if (d.EntBlkN > 0)
        std::fprintf(
            out, "jgdata: %d block reference%s not written: the command file has no command for a block\n",
            d.EntBlkN, d.EntBlkN == 1 ? " was" : "s were");
    if (!notes.drawingLine)
        std::fprintf(out,
                     "jgdata: the stream has no drawing line; the command file takes a new drawing's "
                     "settings: %s, no widths, no \"bz\", and it ends on layer group 0, layer 0\n",
                     d.MojiCode ? "UTF-8" : "the ANSI code page");
}
