// Splitting a selection-file line into fields, and choosing the record that the fields select.
// Internal to the reader; the unit tests use it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A code unit of either width as its UTF-16 value: the reader takes a line that is all ASCII as
// its bytes, one per unit, and any other line as UTF-16.
constexpr char16_t Unit(char c) { return static_cast<unsigned char>(c); }
constexpr char16_t Unit(char16_t c) { return c; }

// The fields of one line, as slices of the line. Splitting costs no allocation, except for a
// field that a quotation mark cuts in two ("cn" glued to "$font"), which is joined in a buffer of
// its own. The fields stay valid while the line and this object live.
template <class Ch>
class BasicLineFields {
public:
    using View = std::basic_string_view<Ch>;
    static constexpr int32_t kMax = 400;

    // Blanks and tabs separate fields; the first quotation mark (dropped) or "=" (kept) ends the
    // splitting, so the rest of the line belongs to the field in hand. A blank or tab that would
    // close a non-empty 400th field drops the rest of the line.
    void Split(View line);

    int32_t Count() const { return n_; }
    // Field k; a field beyond the count is empty.
    View operator[](int32_t k) const { return k >= 0 && k < n_ && k < kMax ? View(p_[k], len_[k]) : View(); }
    // FloatOf of field k. A plain decimal field was read while it was split.
    double Number(int32_t k) const;

    // The split of `line` as bytes that Restore takes back, so that a line can be split on one
    // thread and read on another: written at out, at most room bytes, and their count; 0 for a line
    // of more fields than kSavedMax, one whose split joined a field, or one that does not fit.
    static constexpr int32_t kSavedMax = 32;
    size_t Save(View line, char* out, size_t room) const;
    // The split that Save wrote for this same line.
    void Restore(View line, std::string_view saved);

private:
    void Set(int32_t k, View v) {
        p_[k] = v.data();
        len_[k] = v.size();
        read_[k] = false;
    }

    // Left uninitialised on purpose: only the first n_ entries are ever read.
    const Ch* p_[kMax];
    size_t len_[kMax];
    double value_[kMax];
    bool read_[kMax];  // value_ holds the field's number
    int32_t n_ = 0;
    std::basic_string<Ch> joined_;
};

using LineFields = BasicLineFields<char16_t>;
using AsciiLineFields = BasicLineFields<char>;

// The kinds of record a line can select, in the order they are tried.
enum class RecordKind : uint8_t {
    None,  // ignored
    File,
    Hk,
    Hs,
    Hzs,
    Hcw,
    Hch,
    Hcd,
    Hcc,
    Bz,
    Hn,
    Hrgb,
    Lgn,
    Lyn,
    Lg,
    Ly,
    Lc,
    Lt,
    Lw,
    Font,
    Cn,
    Cc,
    Z,
    Pn,
    Pl,
    Msg,
    Hash,
    Hp,
    Hhp,
    Circle,
    Arc,
    Text,
    Point,
    Mark,
    Block,
    Sl2,
    Sl3,
    Sl4,  // "sl" with two, three or four points, before any reduction
    SolidC,
    SolidE,
    SolidO,
    SolidG,
    Line  // any other line of exactly four fields
};

// The first record kind whose name test and field-count test hold for field 0 and the field count n.
template <class Ch>
RecordKind ClassifyRecord(std::basic_string_view<Ch> f0, int32_t n);
inline RecordKind ClassifyRecord(std::u16string_view f0, int32_t n) {
    return ClassifyRecord<char16_t>(f0, n);
}

// 0-9 for the text record names (names::kText); -1 otherwise.
template <class Ch>
int32_t TextRecordNo(std::basic_string_view<Ch> f0);
inline int32_t TextRecordNo(std::u16string_view f0) { return TextRecordNo<char16_t>(f0); }

// 0-4 for the flag records "z1" to "z5" (names::kFlag); -1 otherwise.
template <class Ch>
int32_t FlagNo(std::basic_string_view<Ch> f0);

// Field 0 against a name, and where a name stands in it.
template <class Ch>
bool Is(std::basic_string_view<Ch> f0, std::u16string_view name) {
    if (f0.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (Unit(f0[i]) != name[i]) return false;
    return true;
}
template <class Ch>
bool Begins(std::basic_string_view<Ch> f0, std::u16string_view name) {
    return f0.size() >= name.size() && Is(f0.substr(0, name.size()), name);
}
template <class Ch>
size_t Find(std::basic_string_view<Ch> f0, std::u16string_view name) {
    for (size_t i = 0; i + name.size() <= f0.size(); ++i)
        if (Is(f0.substr(i, name.size()), name)) return i;
    return std::basic_string_view<Ch>::npos;
}
