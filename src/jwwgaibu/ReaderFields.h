// Splitting a selection-file line into fields, and choosing the record that the fields select.
// Internal to the reader; the unit tests use it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The fields of one line, as slices of the line. Splitting costs no allocation, except for a
// field that a quotation mark cuts in two ("cn" glued to "$font"), which is joined in a buffer of
// its own. The fields stay valid while the line and this object live.
class LineFields {
public:
    static constexpr int32_t kMax = 400;

    // Blanks and tabs separate fields; the first quotation mark (dropped) or "=" (kept) ends the
    // splitting, so the rest of the line belongs to the field in hand. A blank or tab that would
    // close a non-empty 400th field drops the rest of the line.
    void Split(std::u16string_view line);

    int32_t Count() const { return n_; }
    // Field k; a field beyond the count is empty.
    std::u16string_view operator[](int32_t k) const {
        return k >= 0 && k < n_ && k < kMax ? std::u16string_view(p_[k], len_[k]) : std::u16string_view();
    }

private:
    void Set(int32_t k, std::u16string_view v) {
        p_[k] = v.data();
        len_[k] = v.size();
    }

    // Left uninitialised on purpose: only the first n_ entries are ever read.
    const char16_t* p_[kMax];
    size_t len_[kMax];
    int32_t n_ = 0;
    std::u16string joined_;
};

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
RecordKind ClassifyRecord(std::u16string_view f0, int32_t n);

// 0-9 for the text record names (names::kText); -1 otherwise.
int32_t TextRecordNo(std::u16string_view f0);

// 0-4 for the flag records "z1" to "z5" (names::kFlag); -1 otherwise.
int32_t FlagNo(std::u16string_view f0);
