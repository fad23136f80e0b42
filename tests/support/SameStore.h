// Two stores compared field by field, for checks that two ways of filling a store agree. The fields
// are those of the description in RecordFields.h, so a field the description has is compared.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "JwwGaibu.h"
#include "RecordFields.h"
#include "Visit.h"

namespace same_store {

template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = true;

// Where a and b first differ, as the path below them (".x1", "[3].att.Col", or "" for a and b
// themselves); nothing when they agree.
template <class T>
std::optional<std::string> Difference(const T& a, const T& b);

template <class T>
std::optional<std::string> ElementDifference(const T* a, const T* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (auto d = Difference(a[i], b[i])) return "[" + std::to_string(i) + "]" + *d;
    return std::nullopt;
}

template <class Described, class Whole>
std::optional<std::string> FieldDifference(const Described& described, const Whole& a, const Whole& b) {
    std::optional<std::string> found;
    fields::ForEachField(described, [&](const auto& f) {
        if (found) return;
        if (auto d = Difference(a.*f.member, b.*f.member)) found = "." + std::string(f.name) + *d;
    });
    return found;
}

template <class T>
std::optional<std::string> Difference(const T& a, const T& b) {
    if constexpr (fields::Record<T>) {
        return FieldDifference(fields::kFieldsOf<T>, a, b);
    } else if constexpr (std::is_array_v<T>) {
        return ElementDifference(a, b, std::extent_v<T>);
    } else if constexpr (kIsVector<T>) {
        if (a.size() != b.size()) return "";
        return ElementDifference(a.data(), b.data(), a.size());
    } else if constexpr (std::is_same_v<T, TJwwLines>) {
        if (a.size() != b.size()) return "";
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i])) return "[" + std::to_string(i) + "]";
        return std::nullopt;
    } else {
        if (a == b) return std::nullopt;
        return "";
    }
}

}  // namespace same_store

// The path of the first public field in which the stores differ ("CurLay", "EntLine[0].att.Col",
// "EntTextN"); empty when they agree. Arrays are compared whole, past their counts too.
inline std::string StoreDifference(const TJGdata& a, const TJGdata& b) {
    using same_store::Difference;
    auto found = same_store::FieldDifference(fields::kDrawing, a, b);
    ForEachEntityKind([&](auto k) {
        constexpr const auto& e = kEntityArrayOf<k>;
        if (found) return;
        if (Difference(a.*e.count, b.*e.count)) {
            found = "." + std::string(e.name) + "N";  // each count is named after its array
        } else if (auto d = Difference(a.*e.records, b.*e.records)) {
            found = "." + std::string(e.name) + *d;
        }
    });
    if (!found) found = same_store::FieldDifference(fields::kWriting, a, b);
    return found ? found->substr(1) : std::string();
}
