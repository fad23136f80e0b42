// Line splitting and record selection of the selection-file reader.
#include "ReaderFields.h"

namespace {

// The four characters that steer splitting; all lie below 64, so one shift tests for them.
constexpr uint64_t kSpecial = 1ull << u' ' | 1ull << u'\t' | 1ull << u'"' | 1ull << u'=';
bool IsSpecial(char16_t c) { return c < 64 && (kSpecial >> c & 1); }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool Is(std::u16string_view f0, std::u16string_view name) { return f0 == name; }
bool Begins(std::u16string_view f0, std::u16string_view name) { return f0.substr(0, name.size()) == name; }

}  // namespace

void LineFields::Split(std::u16string_view s) {
    const size_t n = s.size();
    size_t i = 0;
    for (int32_t cur = 0;; ++cur) {
        while (i < n && IsBlank(s[i])) ++i;  // leading blanks and runs of blanks separate once
        const size_t start = i;
        while (i < n && !IsSpecial(s[i])) ++i;
        const std::u16string_view field = s.substr(start, i - start);
        if (i == n || IsBlank(s[i])) {
            Set(cur, field);
            // At the end of the line, or the 400th field closed: the rest of the line is dropped.
            if (i == n || cur == kMax - 1) {
                n_ = cur + 1;
                return;
            }
            continue;
        }
        if (s[i] == u'=') {
            Set(cur, s.substr(start));
        } else if (field.empty()) {
            Set(cur, s.substr(i + 1));
        } else {
            joined_.assign(field);
            joined_.append(s.substr(i + 1));
            Set(cur, joined_);
        }
        n_ = cur + 1;
        return;
    }
}

int32_t TextRecordNo(std::u16string_view f0) {
    if (f0.size() != 2 || f0[0] != u'c') return -1;
    static constexpr char16_t kSecond[] = u"hvsroptkz2";
    for (int32_t k = 0; k < 10; ++k)
        if (f0[1] == kSecond[k]) return k;
    return -1;
}

// The rows are tried in their fixed order. Grouping them by the first character of field 0 keeps
// that order, since no two rows of different first characters can take the same field 0; a row
// whose field count does not fit falls through to the four-field line at the end.
Row ClassifyRecord(std::u16string_view f0, int32_t n) {
    if (f0.find(u"file=") != std::u16string_view::npos) return Row::File;
    if (f0.empty()) return n == 4 ? Row::Line : Row::None;
    switch (f0[0]) {
    case u'h':
        if (Is(f0, u"hk") && n >= 2) return Row::Hk;
        if (Is(f0, u"hs") && n >= 17) return Row::Hs;
        if (Is(f0, u"hzs") && n >= 3) return Row::Hzs;
        if (Is(f0, u"hcw") && n >= 11) return Row::Hcw;
        if (Is(f0, u"hch") && n >= 11) return Row::Hch;
        if (Is(f0, u"hcd") && n >= 11) return Row::Hcd;
        if (Is(f0, u"hcc") && n >= 11) return Row::Hcc;
        if (Is(f0, u"hn") && n >= 5) return Row::Hn;
        if (Is(f0, u"hrgb") && n >= 9) return Row::Hrgb;
        if (Begins(f0, u"hp") && n >= 3) return Row::Hp;
        if (Begins(f0, u"hhp")) return Row::Hhp;
        break;
    case u'b':
        if (Is(f0, u"bz")) return Row::Bz;
        break;
    case u'l':
        if (Begins(f0, u"lgn")) return Row::Lgn;
        if (Begins(f0, u"lyn")) return Row::Lyn;
        if (Begins(f0, u"lg")) return Row::Lg;
        if (Begins(f0, u"ly")) return Row::Ly;
        if (Begins(f0, u"lc")) return Row::Lc;
        if (Begins(f0, u"lt")) return Row::Lt;
        if (Begins(f0, u"lw")) return Row::Lw;
        break;
    case u'c':
        if (Begins(f0, u"cn$")) return Row::Font;
        if (Begins(f0, u"cn")) return Row::Cn;
        if (Begins(f0, u"cc")) return Row::Cc;
        if (Is(f0, u"ci") && n == 4) return Row::Circle;
        if (Is(f0, u"ci") && n >= 8) return Row::Arc;
        if (n >= 6 && TextRecordNo(f0) >= 0) return Row::Text;
        break;
    case u'z':
        if (f0.size() == 2 && f0[1] >= u'1' && f0[1] <= u'5') return Row::Z;
        break;
    case u'p':
        if (Begins(f0, u"pn")) return Row::Pn;
        if (Is(f0, u"pl")) return Row::Pl;
        if (Is(f0, u"pt") && n == 3) return Row::Point;
        if (Is(f0, u"pt") && n >= 6) return Row::Mark;
        break;
    case u'm':
        if (Is(f0, u"msg")) return Row::Msg;
        break;
    case u'#':
        if (Is(f0, u"#")) return Row::Hash;
        break;
    case u'B':
        if (Is(f0, u"BL") && n >= 4) return Row::Block;
        break;
    case u's':
        if (Is(f0, u"sl") && n == 5) return Row::Sl2;
        if (Is(f0, u"sl") && n == 7) return Row::Sl3;
        if (Is(f0, u"sl") && n >= 9) return Row::Sl4;
        if (Is(f0, u"sc") && n >= 9) return Row::SolidC;
        if (Is(f0, u"se") && n >= 9) return Row::SolidE;
        if (Is(f0, u"so") && n >= 9) return Row::SolidO;
        if (Is(f0, u"sg") && n >= 9) return Row::SolidG;
        break;
    default: break;
    }
    return n == 4 ? Row::Line : Row::None;
}
