// The record an order entry names, reached through its kind code: one switch for every walk over
// the store's entities.
//
//     for (int32_t i = 0; i < jg.EntN; ++i)
//         VisitEntity(jg, jg.EntNo[i], [&](const auto& r) { Use(r); });  // r: TJwwEntLine, ...
//
// f is called with the record, or with the kind and the record when it takes two arguments: the
// kind is std::integral_constant<int32_t, K>, a constant to branch on at compile time ("sc" and
// "se" share TJwwEntSldC, "so" and "sg" TJwwEntSldD). On a store that is not const the record can
// be changed in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "JwwGaibu.h"

// Kind code K as a type, as VisitEntity and ForEachEntityKind hand it over.
template <int32_t K>
using EntityKind = std::integral_constant<int32_t, K>;

// Where the store keeps the records of one kind: the array, the count of its records in use, the
// array's name as in TJGdata, which the text forms of a store use too, and the kind's name in the
// entity stream (one JSON object per entity), where the solids share one name.
template <class T>
struct EntityArray {
    using Record = T;
    std::vector<T> TJGdata::*records;
    int32_t TJGdata::*count;
    std::string_view name;
    std::string_view stream;
};

// The arrays by kind, from ykLine (1) to ykSolidG (15).
inline constexpr std::tuple kEntityArrays{
    EntityArray<TJwwEntLine>{&TJGdata::EntLine, &TJGdata::EntLineN, "EntLine", "line"},
    EntityArray<TJwwEntCircle>{&TJGdata::EntCirc, &TJGdata::EntCircN, "EntCirc", "circle"},
    EntityArray<TJwwEntArc>{&TJGdata::EntArc, &TJGdata::EntArcN, "EntArc", "arc"},
    EntityArray<TJwwEntText>{&TJGdata::EntText, &TJGdata::EntTextN, "EntText", "text"},
    EntityArray<TJwwEntPnt>{&TJGdata::EntPnt, &TJGdata::EntPntN, "EntPnt", "point"},
    EntityArray<TJwwEntMark>{&TJGdata::EntMark, &TJGdata::EntMarkN, "EntMark", "mark"},
    EntityArray<TJwwEntDim>{&TJGdata::EntDim, &TJGdata::EntDimN, "EntDim", "dim"},
    EntityArray<TJwwEntBlk>{&TJGdata::EntBlk, &TJGdata::EntBlkN, "EntBlk", "block"},
    EntityArray<TJwwEntSld2>{&TJGdata::EntSld2, &TJGdata::EntSld2N, "EntSld2", "solid"},
    EntityArray<TJwwEntSld3>{&TJGdata::EntSld3, &TJGdata::EntSld3N, "EntSld3", "solid"},
    EntityArray<TJwwEntSld4>{&TJGdata::EntSld4, &TJGdata::EntSld4N, "EntSld4", "solid"},
    EntityArray<TJwwEntSldC>{&TJGdata::EntSldC, &TJGdata::EntSldCN, "EntSldC", "solid"},
    EntityArray<TJwwEntSldC>{&TJGdata::EntSldE, &TJGdata::EntSldEN, "EntSldE", "solid"},
    EntityArray<TJwwEntSldD>{&TJGdata::EntSldO, &TJGdata::EntSldON, "EntSldO", "solid"},
    EntityArray<TJwwEntSldD>{&TJGdata::EntSldG, &TJGdata::EntSldGN, "EntSldG", "solid"},
};
static_assert(std::tuple_size_v<decltype(kEntityArrays)> == ykSolidG);

// The array of kind K.
template <int32_t K>
    requires(K >= ykLine && K <= ykSolidG)
inline constexpr const auto& kEntityArrayOf = std::get<K - 1>(kEntityArrays);

// The record type of kind K.
template <int32_t K>
using EntityRecord = typename std::remove_cvref_t<decltype(kEntityArrayOf<K>)>::Record;

// Calls f(EntityKind<K>{}) for every kind K from ykLine to ykSolidG, in that order.
template <class F>
constexpr void ForEachEntityKind(F&& f) {
    const auto each = [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
        (f(EntityKind<ykLine + I>{}), ...);
    };
    each(std::make_integer_sequence<int32_t, ykSolidG>{});
}

namespace visit_detail {

template <class D>
concept Store = std::is_same_v<std::remove_const_t<D>, TJGdata>;

// The record at index i of kind K's array, when the count lets a reader use it: a count below zero
// gives none, and neither count nor index ever reaches past the array's end, since callers may set
// counts and arrays directly.
template <int32_t K, class D, class F>
bool At(D& d, int32_t i, F& f) {
    constexpr const auto& a = kEntityArrayOf<K>;
    auto& records = d.*a.records;
    if (i < 0 || i >= d.*a.count || static_cast<size_t>(i) >= records.size()) return false;
    auto& r = records[static_cast<size_t>(i)];
    if constexpr (std::is_invocable_v<F&, EntityKind<K>, decltype(r)>)
        f(EntityKind<K>{}, r);
    else
        f(r);
    return true;
}

}  // namespace visit_detail

// Calls f with the record of kind `kind` at `index`, blocks (kind 8) included, and returns true; for
// kind 0 (a dropped entry), a code outside 1-15, or an index outside the records in use, calls
// nothing and returns false.
template <visit_detail::Store D, class F>
bool VisitEntity(D& d, int32_t kind, int32_t index, F&& f) {
    using visit_detail::At;
    switch (kind) {
    case ykLine: return At<ykLine>(d, index, f);
    case ykCircle: return At<ykCircle>(d, index, f);
    case ykArc: return At<ykArc>(d, index, f);
    case ykText: return At<ykText>(d, index, f);
    case ykPoint: return At<ykPoint>(d, index, f);
    case ykMark: return At<ykMark>(d, index, f);
    case ykDim: return At<ykDim>(d, index, f);
    case ykBlock: return At<ykBlock>(d, index, f);
    case ykSolid2: return At<ykSolid2>(d, index, f);
    case ykSolid3: return At<ykSolid3>(d, index, f);
    case ykSolid4: return At<ykSolid4>(d, index, f);
    case ykSolidC: return At<ykSolidC>(d, index, f);
    case ykSolidE: return At<ykSolidE>(d, index, f);
    case ykSolidO: return At<ykSolidO>(d, index, f);
    case ykSolidG: return At<ykSolidG>(d, index, f);
    default: return false;
    }
}

// The record an order entry names.
template <visit_detail::Store D, class F>
bool VisitEntity(D& d, TJwwEntNo e, F&& f) {
    return VisitEntity(d, e.yn, e.no, f);
}
