#include "JsonLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform.h"
#include "Utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The four hexadecimal digits at s[i], or -1.
int32_t Hex4(std::string_view s, size_t i) {
    if (i + 4 > s.size()) return -1;
    int32_t v = 0;
    for (size_t k = i; k < i + 4; ++k) {
        const char c = s[k];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return -1;
        v = v << 4 | d;
    }
    return v;
}

bool IsHigh(int32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(int32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Where the string that opens at s[i] ends: just after its closing quotation mark, or the line's end.
size_t StringEnd(std::string_view s, size_t i) {
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i + 1;
    }
    return s.size();
}

// Where value number `ordinal` starts, counting the values of a JSON text in document order: an
// object, an array, a string that is no key, a number or a literal. Past the last value: the end.
size_t ValueStart(std::string_view s, uint32_t ordinal) {
    uint32_t seen = 0;
    size_t i = s.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    while (i < s.size()) {
        const char c = s[i];
        if (IsBlank(c) || c == ',' || c == ':' || c == '}' || c == ']') {
            ++i;
            continue;
        }
        if (c == '"') {
            const size_t end = StringEnd(s, i);
            size_t after = end;
            while (after < s.size() && IsBlank(s[after])) ++after;
            if (after < s.size() && s[after] == ':') {  // a key
                i = after + 1;
                continue;
            }
            if (seen++ == ordinal) return i;
            i = end;
            continue;
        }
        if (seen++ == ordinal) return i;
        if (c == '{' || c == '[') {
            ++i;
            continue;
        }
        while (i < s.size() && !IsBlank(s[i]) && std::strchr(",:]}[{\"", s[i]) == nullptr) ++i;
    }
    return s.size();
}

// The parser's message without its frame: "[json.exception.parse_error.101] parse error at line 1,
// column 6: syntax error while parsing value - invalid literal; last read: '"a":x'" becomes
// "invalid literal".
std::string Reason(const char* what) {
    std::string s(what);
    if (const size_t dash = s.find(" - "); dash != std::string::npos) s.erase(0, dash + 3);
    if (const size_t last = s.find("; last read"); last != std::string::npos) s.erase(last);
    if (const size_t frame = s.rfind("] "); frame != std::string::npos) s.erase(0, frame + 2);
    return s;
}

// The length of the well-formed UTF-8 sequence that starts at p (its first byte 0x80 or above), as
// JSON allows it: no overlong form, no surrogate, nothing beyond U+10FFFF. 0 when there is none.
size_t Utf8Sequence(const unsigned char* p, const unsigned char* e) {
    const unsigned char c = *p;
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<size_t>(e - p) < n || p[1] < lo || p[1] > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF) return 0;
    return n;
}

}  // namespace

// ---- The steps both routes take ----

void JsonLine::Reset(std::string_view line) {
    values_.clear();
    members_.clear();
    pending_.clear();
    open_.clear();
    usedOwned_ = 0;
    key_ = {};
    faultColumn_ = 0;
    fault_.clear();
    fixes_.clear();
    replaced_.clear();
    nextReplaced_ = 0;
    line_ = line;
}

JsonLine::Value& JsonLine::AddValue(Type t) {
    Value& v = values_.emplace_back();
    v.type = t;
    if (!open_.empty()) pending_.push_back({key_, static_cast<uint32_t>(values_.size() - 1)});
    key_ = {};
    return v;
}

std::string_view JsonLine::Keep(std::string_view text, std::string* owned, uint32_t value) {
    if (owned) {
        if (usedOwned_ == owned_.size()) owned_.emplace_back();
        // Swapped, not copied: the parser gets back a buffer of an earlier line, with its room.
        std::swap(owned_[usedOwned_], *owned);
        text = owned_[usedOwned_++];
    }
    if (!replaced_.empty()) {
        uint32_t nth = 0;
        for (size_t at = text.find(kReplacement); at != std::string_view::npos;
             at = text.find(kReplacement, at + 3)) {
            const char16_t unit = nextReplaced_ < replaced_.size() ? replaced_[nextReplaced_++] : 0;
            if (unit != 0 && value != UINT32_MAX) fixes_.push_back({value, nth, unit});
            ++nth;
        }
    }
    return text;
}

bool JsonLine::AddKey(std::string_view key, std::string* owned) {
    // Keys are compared only where their marks meet: a key's mark is a bit for its length and last
    // character, so most keys of an object differ in it.
    Open& o = open_.back();
    const unsigned last = key.empty() ? 0 : static_cast<unsigned char>(key.back());
    const uint64_t mark = uint64_t{1} << ((key.size() * 7 + last) & 63);
    if (o.keys & mark) {
        for (size_t m = o.pending; m < pending_.size(); ++m)
            if (pending_[m].key == key)
                return Fail(static_cast<uint32_t>(values_.size()), "field " + Quote(key) + " given twice");
    }
    o.keys |= mark;
    key_ = Keep(key, owned, UINT32_MAX);
    return true;
}

void JsonLine::AddString(std::string_view text, std::string* owned) {
    const auto value = static_cast<uint32_t>(values_.size());
    AddValue(Type::String).text = Keep(text, owned, value);
}

bool JsonLine::OpenContainer(Type t) {
    AddValue(t);
    const auto value = static_cast<uint32_t>(values_.size() - 1);
    if (open_.size() == kMaxDepth) return Fail(value, "nested deeper than any line of the stream");
    open_.push_back({value, pending_.size(), 0});
    return true;
}

void JsonLine::CloseContainer() {
    const Open o = open_.back();
    open_.pop_back();
    Value& v = values_[o.value];
    v.first = static_cast<uint32_t>(members_.size());
    v.count = static_cast<uint32_t>(pending_.size() - o.pending);
    members_.insert(members_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(o.pending),
                    pending_.end());
    pending_.resize(o.pending);
}

bool JsonLine::Fail(uint32_t value, std::string what) {
    faultColumn_ = Column(value);
    fault_ = std::move(what);
    return false;
}

// ---- The parser's route ----

struct JsonLine::Handler {
    using json = nlohmann::json;
    JsonLine& j;

    bool null() {
        j.AddValue(Type::Null);
        return true;
    }
    bool boolean(bool b) {
        j.AddValue(Type::Bool).boolean = b;
        return true;
    }
    bool number_integer(json::number_integer_t v) { return Integer(v); }
    bool number_unsigned(json::number_unsigned_t v) {
        if (v <= static_cast<json::number_unsigned_t>(INT64_MAX)) return Integer(static_cast<int64_t>(v));
        j.AddValue(Type::Number).number = static_cast<double>(v);
        return true;
    }
    bool number_float(json::number_float_t v, const std::string& token) {
        // Read again from its text: from_chars rounds correctly on every system, whatever the C
        // library's strtod beneath the parser does.
        double exact = v;
        const auto r = std::from_chars(token.data(), token.data() + token.size(), exact);
        j.AddValue(Type::Number).number =
            r.ec == std::errc() && r.ptr == token.data() + token.size() ? exact : v;
        return true;
    }
    bool string(std::string& s) {
        j.AddString(s, &s);
        return true;
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return j.OpenContainer(Type::Object); }
    bool start_array(std::size_t) { return j.OpenContainer(Type::Array); }
    bool end_object() {
        j.CloseContainer();
        return true;
    }
    bool end_array() {
        j.CloseContainer();
        return true;
    }
    bool key(std::string& k) { return j.AddKey(k, &k); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // 406: a number beyond the range of a double, which has not become a value yet.
        if (ex.id == 406)
            return j.Fail(static_cast<uint32_t>(j.values_.size()), "number beyond the range of a double");
        j.faultColumn_ = std::max<size_t>(position, 1);
        j.fault_ = "not JSON: " + Reason(ex.what());
        return false;
    }

    bool Integer(int64_t v) {
        Value& value = j.AddValue(Type::Integer);
        value.integer = v;
        value.number = static_cast<double>(v);
        return true;
    }
};

// ---- The plain route ----

// Reads a line of the usual shape; false at the first thing it does not take, leaving the line to
// the parser.
class JsonLine::Plain {
public:
    Plain(JsonLine& j, std::string_view line)
        : j_(j), p_(reinterpret_cast<const unsigned char*>(line.data())), e_(p_ + line.size()) {}

    bool Line() {
        Blanks();
        if (p_ == e_ || *p_ != '{' || !Object()) return false;
        Blanks();
        return p_ == e_;
    }

private:
    void Blanks() {
        while (p_ != e_ && IsBlank(static_cast<char>(*p_))) ++p_;
    }

    // Objects nested as deep as the stream's, no deeper: the parser reports what lies beyond.
    bool Object() {
        if (j_.open_.size() >= 2 || !j_.OpenContainer(Type::Object)) return false;
        ++p_;
        Blanks();
        if (p_ != e_ && *p_ == '}') {
            ++p_;
            j_.CloseContainer();
            return true;
        }
        for (;;) {
            std::string_view key;
            if (p_ == e_ || *p_ != '"' || !String(key) || !j_.AddKey(key, nullptr)) return false;
            Blanks();
            if (p_ == e_ || *p_ != ':') return false;
            ++p_;
            Blanks();
            if (p_ == e_) return false;
            std::string_view text;
            if (*p_ == '"') {
                if (!String(text)) return false;
                j_.AddString(text, nullptr);
            } else if (*p_ == '{') {
                if (!Object()) return false;
            } else if (!Number()) {
                return false;
            }
            Blanks();
            if (p_ == e_) return false;
            if (*p_ == '}') {
                ++p_;
                j_.CloseContainer();
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            Blanks();
        }
    }

    // A string without escapes or control characters, of well-formed UTF-8.
    bool String(std::string_view& s) {
        const unsigned char* start = ++p_;
        while (p_ != e_ && *p_ != '"') {
            if (*p_ == '\\' || *p_ < 0x20) return false;
            if (*p_ < 0x80) {
                ++p_;
                continue;
            }
            const size_t n = Utf8Sequence(p_, e_);
            if (n == 0) return false;
            p_ += n;
        }
        if (p_ == e_) return false;
        s = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }

    // A number of JSON's grammar: an integer of up to 18 digits, exactly, or any other that a
    // double holds, read as the parser's route reads it.
    bool Number() {
        const unsigned char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        const unsigned char* digits = p_;
        if (p_ == e_ || !IsDigit(static_cast<char>(*p_))) return false;
        if (*p_ == '0')
            ++p_;
        else
            while (p_ != e_ && IsDigit(static_cast<char>(*p_))) ++p_;
        const size_t intDigits = static_cast<size_t>(p_ - digits);
        bool integral = true;
        if (p_ != e_ && *p_ == '.') {
            integral = false;
            if (++p_ == e_ || !IsDigit(static_cast<char>(*p_))) return false;
            while (p_ != e_ && IsDigit(static_cast<char>(*p_))) ++p_;
        }
        if (p_ != e_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            if (++p_ != e_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == e_ || !IsDigit(static_cast<char>(*p_))) return false;
            while (p_ != e_ && IsDigit(static_cast<char>(*p_))) ++p_;
        }
        if (integral) {
            if (intDigits > 18) return false;
            int64_t v = 0;
            for (const unsigned char* d = digits; d != p_; ++d) v = v * 10 + (*d - '0');
            Value& value = j_.AddValue(Type::Integer);
            value.integer = negative ? -v : v;
            value.number = static_cast<double>(value.integer);
            return true;
        }
        double v = 0;
        const auto* first = reinterpret_cast<const char*>(start);
        const auto* last = reinterpret_cast<const char*>(p_);
        const auto r = std::from_chars(first, last, v);
        if (r.ec != std::errc() || r.ptr != last) return false;
        j_.AddValue(Type::Number).number = v;
        return true;
    }

    JsonLine& j_;
    const unsigned char* p_;
    const unsigned char* e_;
};

// ---- Lines ----

JsonLine::JsonLine() = default;
JsonLine::~JsonLine() = default;

std::string JsonLine::Quote(std::string_view s) {
    constexpr size_t kShown = 40;
    std::string out = "\"";
    size_t shown = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80 && ++shown > kShown) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Finds the escapes of lone surrogates in the line's strings. When there are any, patched_ is the
// line with each read as U+FFFD, and replaced_ holds, for every U+FFFD the strings of patched_ will
// hold, in order, the unit it stands for or 0 for a U+FFFD of the line itself.
bool JsonLine::TakeSurrogates(std::string_view line) {
    bool escapes = false;
    for (size_t at = line.find("\\u"); at != std::string_view::npos && !escapes;
         at = line.find("\\u", at + 2))
        escapes = at + 2 < line.size() && (line[at + 2] == 'd' || line[at + 2] == 'D');
    if (!escapes) return false;
    bool lone = false;
    bool inString = false;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (!inString || c == '"') {
            inString = inString ? false : c == '"';
            ++i;
        } else if (c == '\\') {
            const int32_t u = i + 1 < line.size() && line[i + 1] == 'u' ? Hex4(line, i + 2) : -1;
            if (u < 0) {
                i += 2;
            } else if (IsHigh(u) && line.substr(i + 6, 2) == "\\u" && IsLow(Hex4(line, i + 8))) {
                i += 12;
            } else {
                const bool surrogate = platform::IsSurrogate(static_cast<char32_t>(u));
                if (u == 0xFFFD || surrogate) replaced_.push_back(surrogate ? static_cast<char16_t>(u) : 0);
                if (surrogate) {
                    if (!lone) patched_.assign(line);
                    lone = true;
                    patched_.replace(i + 2, 4, "FFFD");
                }
                i += 6;
            }
        } else if (line.substr(i, 3) == kReplacement) {
            replaced_.push_back(0);
            i += 3;
        } else {
            ++i;
        }
    }
    if (!lone) replaced_.clear();
    return lone;
}

bool JsonLine::Parse(std::string_view line, Route route) {
    Reset(line);
    plain_ = route == Route::Any && Plain(*this, line).Line();
    if (plain_) return true;
    Reset(line);
    const std::string_view input = TakeSurrogates(line) ? std::string_view(patched_) : line;
    Handler h{*this};
    return nlohmann::json::sax_parse(input.data(), input.data() + input.size(), &h);
}

std::u16string JsonLine::Utf16(uint32_t value) const {
    std::u16string s = platform::FromUtf8(values_[value].text);
    auto fix = std::find_if(fixes_.begin(), fixes_.end(), [value](const Fix& f) { return f.value == value; });
    uint32_t nth = 0;
    for (char16_t& c : s) {
        if (fix == fixes_.end() || fix->value != value) break;
        if (c != platform::kReplacementCharacter) continue;
        if (nth++ == fix->nth) {
            c = fix->unit;
            ++fix;
        }
    }
    return s;
}

size_t JsonLine::Column(uint32_t value) const { return ValueStart(line_, value) + 1; }
