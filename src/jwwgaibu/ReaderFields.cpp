// Line splitting and record selection of the selection-file reader.
#include "ReaderFields.h"

#include <cstdint>
#include <cstring>

#include "ByteScan.h"
#include "MyFunc.h"
#include "PlainDecimal.h"
#include "RecordNames.h"

namespace {

// The four characters that steer splitting; all lie below 64, so one shift tests for them.
constexpr uint64_t kSpecial = 1ull << u' ' | 1ull << u'\t' | 1ull << u'"' | 1ull << u'=';
bool IsSpecial(char16_t c) { return c < 64 && (kSpecial >> c & 1); }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Where the field that starts at i ends: at the first special character, or at n. Bytes go sixteen
// at a time, each compared with the four at once.
size_t FieldEnd(std::string_view s, size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (; i + 16 <= n; i += 16) {
        const uint32_t hit = text::bytescan::Equal16(p + i, ' ') | text::bytescan::Equal16(p + i, '\t') |
                             text::bytescan::Equal16(p + i, '"') | text::bytescan::Equal16(p + i, '=');
        if (hit) return i + text::bytescan::Lowest(hit);
    }
    while (i < n && !IsSpecial(Unit(s[i]))) ++i;
    return i;
}

size_t FieldEnd(std::u16string_view s, size_t i) {
    while (i < s.size() && !IsSpecial(s[i])) ++i;
    return i;
}

// A field that is a plain decimal ends where the number does; it is read on the way. Any other field
// is found by FieldEnd.
template <class Ch>
bool PlainNumberField(std::basic_string_view<Ch> s, size_t start, size_t& end, double& v) {
    const char16_t c = start < s.size() ? Unit(s[start]) : u' ';
    if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'+')) return false;
    const size_t len = PlainDecimalPrefix(s.substr(start), v);
    end = start + len;
    return len > 0 && (end == s.size() || IsBlank(Unit(s[end])));
}

}  // namespace

template <class Ch>
double BasicLineFields<Ch>::Number(int32_t k) const {
    return k >= 0 && k < n_ && k < kMax && read_[k] ? value_[k] : FloatOf((*this)[k]);
}

// A saved split: the field count, then for each field its offset in the line and its length (4
// bytes each), 1 when its number was read and then the number (8 bytes), or 0.
template <class Ch>
size_t BasicLineFields<Ch>::Save(View line, char* out, size_t room) const {
    if (n_ > kSavedMax || line.size() > UINT32_MAX) return 0;
    size_t used = 1;
    for (int32_t k = 0; k < n_; ++k) used += 9 + (read_[k] ? sizeof(double) : 0);
    if (used > room) return 0;
    char* o = out;
    *o++ = static_cast<char>(n_);
    for (int32_t k = 0; k < n_; ++k) {
        // A joined field lives in this object, not in the line.
        if (p_[k] < line.data() || p_[k] + len_[k] > line.data() + line.size()) return 0;
        const auto at = static_cast<uint32_t>(p_[k] - line.data()), size = static_cast<uint32_t>(len_[k]);
        std::memcpy(o, &at, 4);
        std::memcpy(o + 4, &size, 4);
        o[8] = read_[k] ? 1 : 0;
        o += 9;
        if (read_[k]) {
            std::memcpy(o, &value_[k], sizeof(double));
            o += sizeof(double);
        }
    }
    return used;
}

template <class Ch>
void BasicLineFields<Ch>::Restore(View line, std::string_view saved) {
    const char* p = saved.data();
    n_ = static_cast<unsigned char>(*p++);
    for (int32_t k = 0; k < n_; ++k) {
        uint32_t at, size;
        std::memcpy(&at, p, 4);
        std::memcpy(&size, p + 4, 4);
        p_[k] = line.data() + at;
        len_[k] = size;
        read_[k] = p[8] != 0;
        p += 9;
        if (read_[k]) {
            std::memcpy(&value_[k], p, sizeof(double));
            p += sizeof(double);
        }
    }
}

template <class Ch>
void BasicLineFields<Ch>::Split(View s) {
    const size_t n = s.size();
    size_t i = 0;
    for (int32_t cur = 0;; ++cur) {
        while (i < n && IsBlank(Unit(s[i]))) ++i;  // leading blanks and runs of blanks separate once
        const size_t start = i;
        double v;
        const bool number = PlainNumberField(s, start, i, v);
        if (!number) i = FieldEnd(s, start);
        const View field = s.substr(start, i - start);
        if (i == n || IsBlank(Unit(s[i]))) {
            Set(cur, field);
            if (number) {
                value_[cur] = v;
                read_[cur] = true;
            }
            // At the end of the line, or the 400th field closed: the rest of the line is dropped.
            if (i == n || cur == kMax - 1) {
                n_ = cur + 1;
                return;
            }
            continue;
        }
        if (Unit(s[i]) == u'=') {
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

template <class Ch>
int32_t TextRecordNo(std::basic_string_view<Ch> f0) {
    if (f0.size() != 2 || Unit(f0[0]) != u'c') return -1;
    for (int32_t k = 0; k < 10; ++k)
        if (Is(f0, names::kText[k])) return k;
    return -1;
}

template <class Ch>
int32_t FlagNo(std::basic_string_view<Ch> f0) {
    for (int32_t k = 0; k < 5; ++k)
        if (Is(f0, names::kFlag[k])) return k;
    return -1;
}

// The records are tried in their fixed order. Grouping them by the first character of their names
// keeps that order, since no two records of different first characters can take the same field 0;
// a record whose field count does not fit falls through to the four-field line at the end.
template <class Ch>
RecordKind ClassifyRecord(std::basic_string_view<Ch> f0, int32_t n) {
    if (Find(f0, names::kFile) != f0.npos) return RecordKind::File;
    if (f0.empty()) return n == 4 ? RecordKind::Line : RecordKind::None;
    switch (Unit(f0[0])) {
    case u'h':
        if (Is(f0, names::kAxisAngle) && n >= 2) return RecordKind::Hk;
        if (Is(f0, names::kGroupScales) && n >= 17) return RecordKind::Hs;
        if (Is(f0, names::kSheetSize) && n >= 3) return RecordKind::Hzs;
        if (Is(f0, names::kKindWidths) && n >= 11) return RecordKind::Hcw;
        if (Is(f0, names::kKindHeights) && n >= 11) return RecordKind::Hch;
        if (Is(f0, names::kKindSpacings) && n >= 11) return RecordKind::Hcd;
        if (Is(f0, names::kKindColours) && n >= 11) return RecordKind::Hcc;
        if (Is(f0, names::kArea) && n >= 5) return RecordKind::Hn;
        if (Is(f0, names::kColourTable) && n >= 9) return RecordKind::Hrgb;
        if (Begins(f0, names::kIndexedPoint) && n >= 3) return RecordKind::Hp;
        if (Begins(f0, names::kIndexedPointRef)) return RecordKind::Hhp;
        break;
    case u'b':
        if (Is(f0, names::kZusun)) return RecordKind::Bz;
        break;
    case u'l':
        if (Begins(f0, names::kGroupName)) return RecordKind::Lgn;
        if (Begins(f0, names::kLayerName)) return RecordKind::Lyn;
        if (Begins(f0, names::kLayerGroup)) return RecordKind::Lg;
        if (Begins(f0, names::kLayer)) return RecordKind::Ly;
        if (Begins(f0, names::kColour)) return RecordKind::Lc;
        if (Begins(f0, names::kLineType)) return RecordKind::Lt;
        if (Begins(f0, names::kWidth)) return RecordKind::Lw;
        break;
    case u'c':
        if (Begins(f0, names::kFont)) return RecordKind::Font;
        if (Begins(f0, names::kTextKind)) return RecordKind::Cn;
        if (Begins(f0, names::kBasePoint)) return RecordKind::Cc;
        if (Is(f0, names::kCircle) && n == 4) return RecordKind::Circle;
        if (Is(f0, names::kCircle) && n >= 8) return RecordKind::Arc;
        if (n >= 6 && TextRecordNo(f0) >= 0) return RecordKind::Text;
        break;
    case u'z':
        if (FlagNo(f0) >= 0) return RecordKind::Z;
        break;
    case u'p':
        if (Begins(f0, names::kPointColour)) return RecordKind::Pn;
        if (Is(f0, names::kCurveStart)) return RecordKind::Pl;
        if (Is(f0, names::kPoint) && n == 3) return RecordKind::Point;
        if (Is(f0, names::kPoint) && n >= 6) return RecordKind::Mark;
        break;
    case u'm':
        if (Is(f0, names::kDimension)) return RecordKind::Msg;
        break;
    case u'#':
        if (Is(f0, names::kCurveEnd)) return RecordKind::Hash;
        break;
    case u'B':
        if (Is(f0, names::kBlock) && n >= 4) return RecordKind::Block;
        break;
    case u's':
        if (Is(f0, names::kSolid) && n == 5) return RecordKind::Sl2;
        if (Is(f0, names::kSolid) && n == 7) return RecordKind::Sl3;
        if (Is(f0, names::kSolid) && n >= 9) return RecordKind::Sl4;
        if (Is(f0, names::kSolidC) && n >= 9) return RecordKind::SolidC;
        if (Is(f0, names::kSolidE) && n >= 9) return RecordKind::SolidE;
        if (Is(f0, names::kSolidO) && n >= 9) return RecordKind::SolidO;
        if (Is(f0, names::kSolidG) && n >= 9) return RecordKind::SolidG;
        break;
    default: break;
    }
    return n == 4 ? RecordKind::Line : RecordKind::None;
}

template class BasicLineFields<char16_t>;
template class BasicLineFields<char>;
template RecordKind ClassifyRecord(std::u16string_view, int32_t);
template RecordKind ClassifyRecord(std::string_view, int32_t);
template int32_t TextRecordNo(std::u16string_view);
template int32_t TextRecordNo(std::string_view);
template int32_t FlagNo(std::u16string_view);
template int32_t FlagNo(std::string_view);
