// gen_selection N OUT [--utf8]
//
// Writes a selection file of N entities with the mix a host writes for a busy drawing: the header
// records, attribute records between entities, many lines and line solids, other solids, arcs,
// circles, Japanese texts, curves, dimensions, points, marks, blocks and indexed points. The file
// is in the ANSI code page (CP932 on Linux unless M264_ANSI_CODEPAGE says otherwise) or, with
// --utf8, UTF-8 with its byte-order mark. The same N always gives the same file.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "MyFunc.h"
#include "Platform.h"
#include "TextFile.h"

namespace {

// splitmix64: the same sequence on every platform and library.
class Random {
public:
    // The state merely steps by an odd constant and wraps modulo 2^64, so it visits every 64-bit
    // value before repeating; the shifts and multiplications scramble a copy and leave the state
    // alone.
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, since 0 would divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // The top 53 bits fit a double exactly, and scaling by 2^-53 gives a value from 0 up to, but
    // never reaching, 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    uint64_t s_ = 264;
};

// Appends records to a vector owned by the caller, which must outlive the generator. All choices
// come from the one random sequence, so adding or removing a single draw changes the records after
// it.
class Generator {
public:
    explicit Generator(std::vector<std::u16string>& out) : out_(out) {}

    void Header() {
        Line(u"file=C:\\drawings\\図面\\平面図 第1工区.drawing");
        Line(u"hk 0");
        // Eight ones, then 4, 4.5 and so on up to 7.5.
        Numbers(u"hs", 16, [](int k) { return k < 8 ? 1.0 : 0.5 * k; });
        Line(u"hzs 841 594");
        Numbers(u"hcw", 10, [](int k) { return 2.0 + 0.5 * k; });
        Numbers(u"hch", 10, [](int k) { return 2.0 + 0.5 * k; });
        Numbers(u"hcd", 10, [](int) { return 0.0; });
        Numbers(u"hcc", 10, [](int k) { return 1.0 + k % 9; });
        Line(u"bz");
        Line(u"hn -420.5 -297.25 420.5 297.25");
        // The product is unsigned and wraps modulo 2^32; the mask keeps 24 bits. k = 0 gives 0 and
        // k = 1 gives 3635633.
        Numbers(u"hrgb", 256, [](int k) { return static_cast<double>((k * 2654435761u) & 0xFFFFFF); });
        for (int g = 0; g < 16; ++g) {
            Line(u"lg" + Hex(g) + u" 2");
            Line(u"lgn " + Word() + u" " + IntText(g));
            for (int l = 0; l < 4; ++l) {
                Line(u"ly" + Hex(l) + u" 2");
                Line(u"lyn " + Word());
            }
        }
    }

    // One entity, or a curve of at most room lines; returns how many entities the store gets.
    int Entity(long long room) {
        if (r_.Below(5) == 0) Attributes();
        // The limits below are cumulative thousandths: under 300 is a plain line (30%), 300 to 549
        // a two-point "sl" (25%), and so on. Moving one limit also changes the share of the next
        // kind.
        const int pick = r_.Below(1000);
        if (pick < 300) return Add(Pts(2));
        if (pick < 550) return Add(u"sl " + Pts(2));
        if (pick < 565) return Add(u"sl " + Pts(3));
        if (pick < 580) return Add(u"sl " + Pts(4));
        if (pick < 600) {
            static constexpr std::u16string_view kKind[] = {u"sc ", u"se ", u"so ", u"sg "};
            const int k = r_.Below(4);
            std::u16string s =
                std::u16string(kKind[k]) + Pts(1) + u" " + Len() + u" 1 0 " + Angle() + u" " + Angle() + u" ";
            // The first two kinds end in a fixed integer, 5 for "sc" and 100 for "se"; the other
            // two end in a random length.
            return Add(s + (k < 2 ? IntText(k == 0 ? 5 : 100) : Len()));
        }
        if (pick < 680)
            return Add(u"ci " + Pts(1) + u" " + Len() + u" " + Angle() + u" " + Angle() + u" 1 0");
        if (pick < 730) return Add(u"ci " + Pts(1) + u" " + Len());
        if (pick < 830) {
            static constexpr std::u16string_view kText[] = {u"ch ", u"cs ", u"cr ", u"cz "};
            if (r_.Below(10) == 0) Line(r_.Below(2) ? u"cn\"$ＭＳ 明朝" : u"cn$ＭＳゴシック");
            return Add(std::u16string(kText[r_.Below(4)]) + Pts(2) + u" \"" + Text());
        }
        if (pick < 880) {
            // Draws 3 to 8 lines but never more than room, so the total cannot pass N: with 2
            // left, a draw of 7 becomes 2. The caller's loop guarantees a room of at least 1.
            const int n = static_cast<int>(std::min<long long>(3 + r_.Below(6), room));
            Line(u"pl");
            for (int i = 0; i < n; ++i) Line(Pts(2));
            Line(u"#");
            return n;
        }
        if (pick < 920) {
            Line(u"msg");
            Line(Pts(2));
            // Three records, yet one entity, so only this last one goes through Add.
            return Add(u"cs " + Pts(2) + u" \"" + FloatText(static_cast<double>(r_.Below(100000)) / 10));
        }
        if (pick < 960) return Add(u"pt " + Pts(1));
        if (pick < 980) return Add(u"pt " + Pts(1) + u" 1.5 " + Angle() + u" " + IntText(1 + r_.Below(8)));
        if (pick < 990) return Add(u"BL " + Pts(1) + u" \"部品 " + IntText(r_.Below(50)));
        // The remaining 1% writes an indexed point and a record that refers to the same number.
        // Neither counts as an entity, hence the 0, and the loop in main simply asks again.
        const int no = 1 + r_.Below(99);
        static constexpr std::u16string_view kSuffix[] = {u"", u"-", u"ln", u"ci", u"ch"};
        Line(u"hp" + IntText(no) + std::u16string(kSuffix[r_.Below(5)]) + u" " + Pts(1));
        Line(u"hhp" + IntText(no));
        return 0;
    }

private:
    void Line(std::u16string s) { out_.push_back(std::move(s)); }
    // Returning 1 lets Entity write a record and report its count in one statement.
    int Add(std::u16string s) {
        Line(std::move(s));
        return 1;
    }

    template <class F>
    void Numbers(std::u16string_view name, int n, F value) {
        std::u16string s(name);
        for (int k = 0; k < n; ++k) s += u" " + FloatText(value(k));
        Line(std::move(s));
    }

    // The mask keeps the index inside the sixteen digits: 10 gives "A", and 16 would wrap to "0".
    static std::u16string Hex(int v) { return std::u16string(1, u"0123456789ABCDEF"[v & 15]); }

    void Attributes() {
        switch (r_.Below(8)) {
        case 0: Line(u"lg" + Hex(r_.Below(16))); break;
        case 1: Line(u"ly" + Hex(r_.Below(16))); break;
        case 2:
            // One colour record in three is "lc10" with a value from 0 to 16777215; the others are
            // "lc1" to "lc9".
            if (r_.Below(3) == 0)
                Line(u"lc10 " + IntText(r_.Below(0x1000000)));
            else
                Line(u"lc" + IntText(1 + r_.Below(9)));
            break;
        case 3: Line(u"lt" + IntText(1 + r_.Below(9))); break;
        case 4: Line(u"lw" + IntText(r_.Below(3))); break;
        case 5: Line(u"cn" + IntText(r_.Below(11)) + (r_.Below(2) ? u" 2.5 2.5 0.5 2" : u"")); break;
        case 6: Line(u"cc" + IntText(r_.Below(9))); break;
        default: Line(u"z" + IntText(1 + r_.Below(5))); break;
        }
    }

    // A coordinate as the host writes it: often a few decimals, sometimes all fifteen digits.
    std::u16string Coord() {
        const double v = (r_.Unit() - 0.5) * 20000;
        // The cast cuts towards zero after three decimals, so 1234.56789 becomes 1234.567. One
        // coordinate in three skips this and keeps its full fraction.
        return FloatText(r_.Below(3) == 0 ? v : static_cast<double>(static_cast<int64_t>(v * 1000)) / 1000);
    }
    // Adding 1 before dividing gives 0.01 to 5000, so a radius is never zero.
    std::u16string Len() { return FloatText(static_cast<double>(1 + r_.Below(500000)) / 100); }
    std::u16string Angle() { return FloatText(r_.Unit() * 360); }
    std::u16string Pts(int n) {
        std::u16string s = Coord() + u" " + Coord();
        // About one later point in twenty is written as "0 0"; the first point always comes from
        // Coord.
        for (int i = 1; i < n; ++i) s += u" " + (r_.Below(20) == 0 ? u"0 0" : Coord() + u" " + Coord());
        return s;
    }

    std::u16string Word() {
        static constexpr std::u16string_view kWords[] = {
            u"図面", u"寸法", u"平面図", u"立面図", u"断面図", u"設計",   u"株式会社", u"テキスト", u"通り芯",
            u"基礎", u"柱",   u"梁",     u"壁",     u"開口部", u"ＡＢＣ", u"第１工区", u"ｶﾀｶﾅ",     u"注記"};
        return std::u16string(kWords[r_.Below(static_cast<int>(std::size(kWords)))]);
    }
    std::u16string Text() {
        std::u16string s = Word();
        for (int i = r_.Below(3); i > 0; --i) s += (r_.Below(2) ? u" " : u"") + Word();
        if (r_.Below(2)) s += u" " + IntText(r_.Below(1000));
        return s;
    }

    std::vector<std::u16string>& out_;
    Random r_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool utf8 = argc == 4 && std::string_view(argv[3]) == "--utf8";
    char* end = nullptr;
    const long long n = argc >= 3 ? std::strtoll(argv[1], &end, 10) : -1;
    // The order of the tests matters: with too few arguments end is still null, and the first test
    // stops the evaluation before *end is read. *end also rejects trailing characters, as in
    // "12x". N = 0 is accepted and gives the header alone.
    if ((argc != 3 && !utf8) || n < 0 || *end != '\0') {
        std::fputs("usage: gen_selection N OUT [--utf8]\n", stderr);
        return 2;
    }
    std::vector<std::u16string> lines;
    // An estimate that avoids repeated reallocation: N = 1000 reserves 2500 lines. The vector
    // still grows if the mix needs more.
    lines.reserve(static_cast<size_t>(n) * 3 / 2 + 1000);
    Generator g(lines);
    g.Header();
    // Counts entities, not records: a curve may add up to eight at once and an indexed point adds
    // none. Passing the remainder as room makes the loop end at exactly n.
    for (long long made = 0; made < n;) made += g.Entity(n - made);
    if (!text::SaveLines(platform::FromUtf8(argv[2]), lines.data(), lines.size(), utf8)) {
        std::fprintf(stderr, "gen_selection: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
