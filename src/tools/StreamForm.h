// The form of the entity stream that `jgdata entities` writes and `jgdata build` reads: JSON Lines,
// a drawing line first, then one object per entity in the order list's order. The field names are
// the stream names of RecordFields.h and Visit.h; this header holds what the writer and the reader
// share beyond them: the values that name an encoding and a solid's form, the range of each integer
// field, which fields an entity line must carry, and what a missing one takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "JwwGaibu.h"
#include "RecordFields.h"
#include "RecordNames.h"
#include "Rules.h"
#include "TextFile.h"
#include "Visit.h"

namespace stream {

inline constexpr std::string_view kDrawingKind = "drawing";

// The closing line, the stream's last: a producer that stops early never writes it, so a stream
// without it is one broken off, even where a pipe hides the producer's failure. It carries nothing
// else: a count would have to be redone by every script that drops or adds a line.
inline constexpr std::string_view kEndKind = "end";
inline constexpr std::string_view kClosingLine = "{\"kind\":\"end\"}";

// The selection file's encoding, by text::Encoding.
inline constexpr std::string_view kEncodingNames[] = {"ansi", "utf-8", "utf-16le", "utf-16be"};
static_assert(static_cast<size_t>(text::Encoding::Utf16BE) + 1 == std::size(kEncodingNames));

// The solids share the kind "solid": kinds 9 to 11 carry their number of corners, kinds 12 to 15 the
// name of their record.
inline constexpr int32_t kFewestCorners = 2;
constexpr bool HasCorners(int32_t kind) { return kind >= ykSolid2 && kind <= ykSolid4; }
constexpr bool IsCurvedSolid(int32_t kind) { return kind >= ykSolidC && kind <= ykSolidG; }
constexpr int32_t CornersOf(int32_t kind) { return kind - ykSolid2 + kFewestCorners; }
constexpr int32_t KindOfCorners(int32_t corners) { return corners - kFewestCorners + ykSolid2; }

namespace detail {
constexpr bool SameName(std::string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (static_cast<char16_t>(a[i]) != b[i]) return false;
    return true;
}
}  // namespace detail

inline constexpr std::string_view kSolidForms[] = {"sc", "se", "so", "sg"};
static_assert(detail::SameName(kSolidForms[0], names::kSolidC) &&
              detail::SameName(kSolidForms[1], names::kSolidE) &&
              detail::SameName(kSolidForms[2], names::kSolidO) &&
              detail::SameName(kSolidForms[3], names::kSolidG));
constexpr std::string_view FormOf(int32_t kind) { return kSolidForms[kind - ykSolidC]; }

// The values an integer field may take: every value a loaded store can hold there, so that any
// selection file goes through the stream unchanged. Layer groups and layers are one hexadecimal
// digit, flags the five bits of "z1" to "z5", base points are kept within 0-8 and text records
// within 0-9 by the reader, an indexed point's suffix is one of four; curve numbers and the count of
// indexed-point records only grow from 0. Every other integer is any 32-bit value, as read.
struct IntRange {
    int64_t lo = std::numeric_limits<int32_t>::min();
    int64_t hi = std::numeric_limits<int32_t>::max();
};

template <class T>
constexpr IntRange RangeOf(int32_t T::*m) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if constexpr (std::is_same_v<T, TJwwEntAttr>) {
        if (m == &T::LGrp || m == &T::Lay) return {0, 15};
        if (m == &T::Attr) return {0, 31};
    } else if constexpr (std::is_same_v<T, TJwwEntText>) {
        if (m == &T::no) return {0, 9};
        if (m == &T::cc) return {0, 8};
    } else if constexpr (std::is_same_v<T, TJwwEntLine>) {
        if (m == &T::CrvNo) return {0, kMax};
    } else if constexpr (std::is_same_v<T, TJwwIndPoint>) {
        if (m == &T::sta) return {0, 4};
    } else if constexpr (std::is_same_v<T, TJGdata>) {
        if (m == &T::CurLGrp || m == &T::CurLay) return {0, 15};
        if (m == &T::IPointN) return {0, kMax};
    }
    return {};
}

// A dimension's text is always of record kind 2, "cs".
inline constexpr int32_t kDimensionTextKind = 2;

// Whether an entity line must carry field m of record T: what its command writes (geometry, a
// text's record kind and string, a mark's code, a curved solid's code or second radius), a block's
// place and name, and a dimension's line and label. Attributes and a text's style may be left out.
// Within a dimension the label's record kind is fixed and may be left out too.
template <class T, class M>
constexpr bool Required(M T::*m, bool inDimension) {
    if constexpr (std::is_same_v<T, TJwwEntText>) {
        if constexpr (std::is_same_v<M, double>) return m != &T::mw && m != &T::mh && m != &T::md;
        if constexpr (std::is_same_v<M, int32_t>) return m == &T::no && !inDimension;
        if constexpr (std::is_same_v<M, std::u16string>) return m == &T::st;
        return false;
    } else if constexpr (std::is_same_v<T, TJwwEntMark>) {
        if constexpr (std::is_same_v<M, int32_t>) return m == &T::cod;
        return std::is_same_v<M, double>;
    } else if constexpr (std::is_same_v<T, TJwwEntSldC>) {
        if constexpr (std::is_same_v<M, int32_t>) return m == &T::fl;
        return std::is_same_v<M, double>;
    } else if constexpr (std::is_same_v<T, TJwwEntDim>) {
        return !std::is_same_v<M, TJwwEntAttr>;
    } else {
        return std::is_same_v<M, double> || std::is_same_v<M, std::u16string>;
    }
}

// ---- What a field left out takes: what a freshly built entity gets from a new store ----

// Layer group 0, layer 0, colour 1, line type 1, width 0, no flags, no indexed point.
inline TJwwEntAttr FreshAttributes() {
    TJwwEntAttr at;
    at.Col = 1;
    at.Ltp = 1;
    return at;
}

// A text: base point 0, text kind 1, the default font. Its size and colour follow its text kind once
// that is known: the drawing's entry for kinds 1-10, else the free size kFreshFreeSize (2 by 2,
// spacing 0, colour 1; a dimension's label takes the dimension's colour instead).
inline constexpr int32_t kFreshTextKind = 1;
inline constexpr TJwwMojisyu kFreshFreeSize{2.0, 2.0, 0.0, 1};
inline TJwwEntText FreshText() {
    TJwwEntText t;
    t.att = FreshAttributes();
    t.cn = kFreshTextKind;
    t.fo = rules::kDefaultFont;
    return t;
}

// ---- Walking a description's stream fields ----

// Calls f(std::integral_constant<size_t, I>{}) for each field I of a description (a tuple of
// fields::Field, such as fields::kFieldsOf<T> or fields::kDrawing), in order, until f returns true;
// true when one did. The caller takes the field as a constant: std::get<I>(Described).
template <const auto& Described, class F>
constexpr bool AnyField(F&& f) {
    constexpr size_t n = std::tuple_size_v<std::remove_cvref_t<decltype(Described)>>;
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return (f(std::integral_constant<size_t, I>{}) || ...);
    }
    (std::make_index_sequence<n>{});
}

// The member type of a field.
template <class Field>
using TypeOf = typename std::remove_cvref_t<Field>::Type;

// The description of record T.
template <class T>
inline constexpr const auto& FieldsOf = fields::kFieldsOf<T>;

// Whether a field describes member m.
template <class Field, class T, class M>
constexpr bool Describes(const Field& f, M T::*m) {
    using F = std::remove_cvref_t<Field>;
    if constexpr (std::is_same_v<typename F::Record, T> && std::is_same_v<typename F::Type, M>)
        return f.member == m;
    else
        return false;
}

// A field stands in the enclosing object: a record without a stream name of its own.
template <class Field>
constexpr bool Flattened(const Field& f) {
    return f.stream.empty() && fields::Record<TypeOf<Field>>;
}

// A field has no place in a line of record Owner (the record it belongs to or is flattened into):
// no stream name and not flattened, or a value the command file never carries. No command announces
// an indexed point, so no line carries one. A dimension's line and label leave out the curve number,
// always 0, and what the dimension's own attributes give: the layer group, layer and flags; the
// label also leaves out the line type and width, as the dimension is drawn with its line's pen.
template <class Owner, class Field>
constexpr bool Hidden(const Field& f, bool inDimension) {
    if (Describes(f, &TJwwEntAttr::IPNo)) return true;
    if (inDimension && (Describes(f, &TJwwEntLine::CrvNo) || Describes(f, &TJwwEntAttr::LGrp) ||
                        Describes(f, &TJwwEntAttr::Lay) || Describes(f, &TJwwEntAttr::Attr)))
        return true;
    if (inDimension && std::is_same_v<Owner, TJwwEntText> &&
        (Describes(f, &TJwwEntAttr::Ltp) || Describes(f, &TJwwEntAttr::Wid)))
        return true;
    return f.stream.empty() && !fields::Record<TypeOf<Field>>;
}

// A text's style that its text kind gives: under a kind of 1-10, the size, spacing and colour are
// those of the drawing's entry, whatever the text holds, so a line carries none of them.
template <class Field>
constexpr bool KindStyle(const Field& f) {
    return Describes(f, &TJwwEntText::mw) || Describes(f, &TJwwEntText::mh) ||
           Describes(f, &TJwwEntText::md) || Describes(f, &TJwwEntAttr::Col);
}

}  // namespace stream
