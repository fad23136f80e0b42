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

// The four hexadecimal digits at s[i], or -1.
int32_t Hex4(std::string_view s, size_t i) {
    if (i + 4 > s.size()) return -1;
    int32_t v = 0;
    for (size_t k = i; k < i + 4; ++k) {
        const char c = s[k];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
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

// The parser's message without its frame: "syntax error while parsing value - invalid literal; last
// read: 'x'" becomes "invalid literal".
std::string Reason(const char* what) {
    std::string s(what);
    if (const size_t dash = s.find(" - "); dash != std::string::npos) s.erase(0, dash + 3);
    if (const size_t last = s.find("; last read"); last != std::string::npos) s.erase(last);
    if (const size_t frame = s.rfind("] "); frame != std::string::npos) s.erase(0, frame + 2);
    return s;
}

}  // namespace

// The parser's events, as the line's values.
struct JsonLine::Handler {
    using json = nlohmann::json;
    JsonLine& j;

    bool null() { return Scalar(Type::Null); }
    bool boolean(bool b) {
        j.values_.emplace_back().boolean = b;
        return Scalar(Type::Bool, false);
    }
    bool number_integer(json::number_integer_t v) { return Integer(v); }
    bool number_unsigned(json::number_unsigned_t v) {
        if (v <= static_cast<json::number_unsigned_t>(INT64_MAX)) return Integer(static_cast<int64_t>(v));
        j.values_.emplace_back().number = static_cast<double>(v);
        return Scalar(Type::Number, false);
    }
    bool number_float(json::number_float_t v, const std::string& token) {
        // Read again from its text: from_chars rounds correctly on every system, whatever the C
        // library's strtod beneath the parser does.
        double exact = v;
        const auto r = std::from_chars(token.data(), token.data() + token.size(), exact);
        j.values_.emplace_back().number = r.ec == std::errc() && r.ptr == token.data() + token.size() ? exact : v;
        return Scalar(Type::Number, false);
    }
    bool string(std::string& s) {
        j.values_.emplace_back().text = j.NewText(s);
        return Scalar(Type::String, false);
    }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Container(Type::Object); }
    bool start_array(std::size_t) { return Container(Type::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& k) {
        const Open& o = j.open_.back();
        for (size_t m = o.pending; m < j.pending_.size(); ++m) {
            if (j.texts_[j.pending_[m].key] == k) {
                return Fail(static_cast<uint32_t>(j.values_.size()), "field " + Quote(k) + " given twice");
            }
        }
        j.key_ = j.NewText(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // 406: a number the parser read beyond the range of a double; it has not become a value yet.
        if (ex.id == 406) return Fail(static_cast<uint32_t>(j.values_.size()), "number beyond the range of a double");
        j.faultColumn_ = std::max<size_t>(position, 1);
        j.fault_ = "not JSON: " + Reason(ex.what());
        return false;
    }

    bool Fail(uint32_t value, std::string what) {
        j.faultColumn_ = j.Column(value);
        j.fault_ = std::move(what);
        return false;
    }

    // The value just added to values_, of type t, as a member of the container open around it.
    bool Scalar(Type t, bool add = true) {
        if (add) j.values_.emplace_back();
        j.values_.back().type = t;
        if (!j.open_.empty()) j.pending_.push_back({j.key_, static_cast<uint32_t>(j.values_.size() - 1)});
        j.key_ = kNoKey;
        return true;
    }
    bool Integer(int64_t v) {
        Value& value = j.values_.emplace_back();
        value.integer = v;
        value.number = static_cast<double>(v);
        return Scalar(Type::Integer, false);
    }
    bool Container(Type t) {
        Scalar(t);
        const auto value = static_cast<uint32_t>(j.values_.size() - 1);
        if (j.open_.size() == kMaxDepth) return Fail(value, "nested deeper than any line of the stream");
        j.open_.push_back({value, j.pending_.size()});
        return true;
    }
    bool Close() {
        const Open o = j.open_.back();
        j.open_.pop_back();
        Value& v = j.values_[o.value];
        v.first = static_cast<uint32_t>(j.members_.size());
        v.count = static_cast<uint32_t>(j.pending_.size() - o.pending);
        j.members_.insert(j.members_.end(), j.pending_.begin() + static_cast<std::ptrdiff_t>(o.pending),
                          j.pending_.end());
        j.pending_.resize(o.pending);
        return true;
    }

    static std::string Quote(std::string_view s) { return JsonLine::Quote(s); }
};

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

uint32_t JsonLine::NewText(std::string& s) {
    if (usedTexts_ == texts_.size()) texts_.emplace_back();
    // Swapped, not copied: the parser gets back a buffer of an earlier line, with its room.
    std::swap(texts_[usedTexts_], s);
    const auto text = static_cast<uint32_t>(usedTexts_++);
    if (!replaced_.empty()) {
        const std::string_view t = texts_[text];
        uint32_t nth = 0;
        for (size_t at = t.find(kReplacement); at != std::string_view::npos; at = t.find(kReplacement, at + 3)) {
            const char16_t unit = nextReplaced_ < replaced_.size() ? replaced_[nextReplaced_++] : 0;
            if (unit != 0) fixes_.push_back({text, nth, unit});
            ++nth;
        }
    }
    return text;
}

// Finds the escapes of lone surrogates in the line's strings. When there are any, patched_ is the
// line with each read as U+FFFD, and replaced_ holds, for every U+FFFD the strings of patched_ will
// hold, in order, the unit it stands for or 0 for a U+FFFD of the line itself.
bool JsonLine::TakeSurrogates(std::string_view line) {
    replaced_.clear();
    nextReplaced_ = 0;
    fixes_.clear();
    bool escapes = false;
    for (size_t at = line.find("\\u"); at != std::string_view::npos && !escapes; at = line.find("\\u", at + 2))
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
                if (u == 0xFFFD || platform::IsSurrogate(static_cast<char32_t>(u)))
                    replaced_.push_back(u == 0xFFFD ? 0 : static_cast<char16_t>(u));
                if (u != 0xFFFD && platform::IsSurrogate(static_cast<char32_t>(u))) {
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

bool JsonLine::Parse(std::string_view line) {
    values_.clear();
    members_.clear();
    pending_.clear();
    open_.clear();
    usedTexts_ = 0;
    key_ = kNoKey;
    faultColumn_ = 0;
    fault_.clear();
    line_ = line;
    const std::string_view input = TakeSurrogates(line) ? std::string_view(patched_) : line;
    Handler h{*this};
    return nlohmann::json::sax_parse(input.data(), input.data() + input.size(), &h);
}

std::u16string JsonLine::Utf16(uint32_t text) const {
    std::u16string s = platform::FromUtf8(texts_[text]);
    for (const Fix& f : fixes_) {
        if (f.text != text) continue;
        uint32_t nth = 0;
        for (char16_t& c : s) {
            if (c == platform::kReplacementCharacter && nth++ == f.nth) {
                c = f.unit;
                break;
            }
        }
    }
    return s;
}

size_t JsonLine::Column(uint32_t value) const { return ValueStart(line_, value) + 1; }
