// A small JSON writer for the tools: buffered into few large writes, numbers in shortest
// round-trip form, UTF-16 texts as UTF-8 strings. Commas are placed by the writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {
class Replacement;
}

class JsonOut {
public:
    explicit JsonOut(std::FILE* f) : f_(f) { buf_.reserve(kChunk + 4096); }
    // Into the temporary file of a replacement, which the caller commits once Flush succeeded.
    explicit JsonOut(platform::detail::Replacement& r) : replacement_(&r) { buf_.reserve(kChunk + 4096); }
    ~JsonOut() { Flush(); }
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view name);
    void Num(double x);  // shortest text that reads back to x; null for NaN and infinities
    // As Num, but a negative zero as -0.0: a reader that takes -0 for the integer 0 keeps its sign.
    void Float(double x);
    void Int(int64_t v);
    void Bool(bool b);
    void Null();
    void Str(std::u16string_view s);  // a lone surrogate becomes a \u escape
    void Str(std::string_view s);     // a name of printable ASCII, written as it is
    void Break() { break_ = true; }   // the next element starts a new line

    // Writes what is buffered; false once any write has failed.
    bool Flush();

private:
    static constexpr size_t kChunk = 1 << 20;

    void Raw(std::string_view s) {
        buf_ += s;
        if (buf_.size() >= kChunk) Flush();
    }
    void Sep();
    void Open(char c);
    void Close(char c);

    std::FILE* f_ = nullptr;
    platform::detail::Replacement* replacement_ = nullptr;
    std::string buf_;
    std::vector<bool> first_;  // per open container: no element written yet
    bool afterKey_ = false;
    bool break_ = false;
    bool failed_ = false;
};
