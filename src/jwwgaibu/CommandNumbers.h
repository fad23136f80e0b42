// The numbers each kind's entity command writes, in the order it writes them. The bulk output hands
// them to the command, and the helper that makes their texts ahead (NumberTexts.h) takes them from
// here too, so that each text made ahead meets the very number it was made from. Internal to the
// library.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "JwwGaibu.h"
#include "Rules.h"
#include "Visit.h"

inline std::array<double, 4> CommandNumbers(const TJwwEntLine& e) { return {e.x1, e.y1, e.x2, e.y2}; }

inline std::array<double, 3> CommandNumbers(const TJwwEntCircle& e) { return {e.cx, e.cy, e.cr}; }

inline std::array<double, 7> CommandNumbers(const TJwwEntArc& e) {
    return {e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka};
}

// The record kind and the string go around them.
inline std::array<double, 4> CommandNumbers(const TJwwEntText& e) { return {e.x1, e.y1, e.x2, e.y2}; }

inline std::array<double, 2> CommandNumbers(const TJwwEntPnt& e) { return {e.px, e.py}; }

// The factor as written: none (zero) is written as 1, and a factor given again stays as it is. The
// marker code follows as an integer.
inline std::array<double, 4> CommandNumbers(const TJwwEntMark& e) {
    return {e.px, e.py, rules::MarkFactor(e.bai), e.ang};
}

// The line's two points on one command line, the text's two on the next.
inline std::array<double, 8> CommandNumbers(const TJwwEntDim& e) {
    return {e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2};
}

// A block is not written as a command.
inline std::array<double, 0> CommandNumbers(const TJwwEntBlk&) { return {}; }

inline std::array<double, 4> CommandNumbers(const TJwwEntSld2& e) { return {e.x1, e.y1, e.x2, e.y2}; }

inline std::array<double, 6> CommandNumbers(const TJwwEntSld3& e) {
    return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3};
}

// All four corners; a solid that reduces to three when written writes three of them.
inline std::array<double, 8> CommandNumbers(const TJwwEntSld4& e) {
    return {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4};
}

// "sc" and "se": the code follows as an integer.
inline std::array<double, 7> CommandNumbers(const TJwwEntSldC& e) {
    return {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da};
}

// "so" and "sg": the inner radius last.
inline std::array<double, 8> CommandNumbers(const TJwwEntSldD& e) {
    return {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri};
}

// The count of numbers the command of kind K writes.
template <int32_t K>
inline constexpr size_t kCommandNumbersOf =
    std::tuple_size_v<decltype(CommandNumbers(std::declval<const EntityRecord<K>&>()))>;

// The most numbers any one entity command writes.
inline constexpr size_t kMostCommandNumbers = [] {
    size_t most = 0;
    ForEachEntityKind([&](auto k) { most = std::max(most, kCommandNumbersOf<decltype(k)::value>); });
    return most;
}();
