/*
 * Builds JSON text in one buffer and hands it on in large writes. Keys, values and opening
 * brackets first pass through Sep, which settles the comma and line break due before them from the
 * state that earlier calls left. Closing brackets bypass it. Callers must therefore pair Open with
 * Close and follow each Key with one value.
 */
#include "JsonOut.h"

#include <charconv>
#include <cmath>

#include "PlatformDetail.h"
#include "Utf8.h"

// A value after its key takes neither comma nor break, so a pending break waits for the next
// element or closing bracket. In [5,7], 5 clears the container's flag and 7 then gets the comma.
void JsonOut::Sep() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) buf_ += ',';
        first_.back() = false;
    }
    if (break_) {
        buf_ += '\n';
        break_ = false;
    }
}

void JsonOut::Open(char c) {
    Sep();
    buf_ += c;
    first_.push_back(true);
}

void JsonOut::Close(char c) {
    // Popped before the test below, so only the outermost container ends with a line feed.
    first_.pop_back();
    if (break_) {
        buf_ += '\n';
        break_ = false;
    }
    buf_ += c;
    if (first_.empty()) buf_ += '\n';
    if (buf_.size() >= kChunk) Flush();
}

void JsonOut::Key(std::string_view name) {
    Sep();
    buf_ += '"';
    buf_ += name;
    buf_ += "\":";
    afterKey_ = true;
}

void JsonOut::Num(double x) {
    Sep();
    if (!std::isfinite(x)) return Raw("null");
    // Shortest form: an integer value stays "5"; an exponent is written "1e+20", which JSON reads.
    char b[32];
    // The longest shortest-form double takes 24 characters, so the result needs no error check.
    const auto r = std::to_chars(b, b + sizeof b, x);
    Raw(std::string_view(b, static_cast<size_t>(r.ptr - b)));
}

void JsonOut::Float(double x) {
    if (x == 0 && std::signbit(x)) {
        Sep();
        return Raw("-0.0");
    }
    Num(x);
}

void JsonOut::Int(int64_t v) {
    Sep();
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    Raw(std::string_view(b, static_cast<size_t>(r.ptr - b)));
}

void JsonOut::Bool(bool v) {
    Sep();
    Raw(v ? "true" : "false");
}

void JsonOut::Str(std::u16string_view s) {
    Sep();
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto escape = [this](uint32_t c) {
        const char e[6] = {'\\', 'u', kHex[c >> 12], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
        buf_.append(e, 6);
    };
    buf_ += '"';
    for (size_t i = 0; i < s.size();) {
        const char32_t c = platform::NextCodePoint(s, i);
        if (c < 0x80) {
            switch (c) {
            case '"': buf_ += "\\\""; break;
            case '\\': buf_ += "\\\\"; break;
            case '\n': buf_ += "\\n"; break;
            case '\r': buf_ += "\\r"; break;
            case '\t': buf_ += "\\t"; break;
            case '\b': buf_ += "\\b"; break;
            case '\f': buf_ += "\\f"; break;
            default:
                if (c < 0x20)
                    escape(c);
                else
                    buf_ += static_cast<char>(c);
            }
        } else if (platform::IsSurrogate(c)) {
            escape(c);  // UTF-8 cannot carry a lone surrogate
        } else {
            platform::AppendCodePoint(c, buf_);
        }
    }
    buf_ += '"';
    if (buf_.size() >= kChunk) Flush();
}

void JsonOut::Null() {
    Sep();
    Raw("null");
}

void JsonOut::Str(std::string_view s) {
    Sep();
    buf_ += '"';
    buf_ += s;
    buf_ += '"';
    if (buf_.size() >= kChunk) Flush();
}

// A failure sticks, yet the buffer is emptied regardless, so it cannot grow without bound after
// one.
bool JsonOut::Flush() {
    if (replacement_) {
        if (!buf_.empty() && !replacement_->Write(buf_.data(), buf_.size())) failed_ = true;
        buf_.clear();
        return !failed_;
    }
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) failed_ = true;
    buf_.clear();
    if (std::fflush(f_) != 0) failed_ = true;
    return !failed_;
}
