// A small streaming XML writer for the SVG pictures of jgdata: buffered into few large writes, numbers
// as short fixed-point texts, UTF-16 texts as escaped UTF-8 that any XML 1.0 parser accepts.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

class SvgWriter {
public:
    explicit SvgWriter(std::ostream& out) : out_(out) { buf_.reserve(kChunk + 4096); }
    ~SvgWriter() { Flush(); }
    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    SvgWriter& Raw(std::string_view s) {
        buf_ += s;
        if (buf_.size() >= kChunk) Flush();
        return *this;
    }
    // At most two decimals, hundredths of a pixel being finer than any screen; "0" for -0 and for
    // NaN or infinities.
    SvgWriter& Num(double x) { return Num(x, 2); }
    // The same with at most that many decimals, 1 to 17.
    SvgWriter& Num(double x, int decimals);
    SvgWriter& Int(long long v);
    SvgWriter& Text(std::u16string_view s);  // escaped for both character data and attribute values
    SvgWriter& Colour(int rgb);              // "#rrggbb" of red + green*256 + blue*65536

    // Writes what is buffered; false once any write has failed.
    bool Flush();

private:
    static constexpr size_t kChunk = 1 << 20;

    std::ostream& out_;
    std::string buf_;
    bool failed_ = false;
};
