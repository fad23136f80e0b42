// The store as the library's tests use it: selection lines fed one by one, the queued commands,
// records appended the way the reader appends them, and records printed readably in failures.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Growth.h"
#include "JwwGaibu.h"
#include "Platform.h"
#include "TJGdataAccess.h"

// Lines of a selection file, read in order as OpenTempFile reads them.
inline void Feed(TJGdata& d, std::initializer_list<std::u16string_view> lines) {
    for (std::u16string_view l : lines) TJGdataAccess::ReadTempLine(d, l);
}

// The command lines queued so far, as UTF-8.
inline std::vector<std::string> Queued(const TJGdata& d) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < d.t_MemN; ++i)
        out.push_back(platform::ToUtf8(d.t_Mem[static_cast<size_t>(i)].str()));
    return out;
}

// Appends a whole record: order entry first, then the slot by the growth rule.
template <class T>
void Add(TJGdata& d, int32_t yn, std::vector<T>& arr, int32_t& n, const T& rec) {
    AddEntity(d, yn, arr, n) = rec;
}

inline void AddLine(TJGdata& d, const TJwwEntAttr& at, double x1, double y1, double x2, double y2,
                    int32_t crvNo = 0) {
    Add(d, ykLine, d.EntLine, d.EntLineN, TJwwEntLine{at, crvNo, x1, y1, x2, y2});
}

inline void AddCircle(TJGdata& d, const TJwwEntAttr& at, double cx, double cy, double cr) {
    Add(d, ykCircle, d.EntCirc, d.EntCircN, TJwwEntCircle{at, cx, cy, cr});
}

inline void AddPoint(TJGdata& d, const TJwwEntAttr& at, double x, double y) {
    Add(d, ykPoint, d.EntPnt, d.EntPntN, TJwwEntPnt{at, x, y});
}

// GoogleTest prints these in a failed EXPECT_EQ instead of their bytes.
inline void PrintTo(const TJwwEntAttr& a, std::ostream* os) {
    *os << "{IPNo " << a.IPNo << ", LGrp " << a.LGrp << ", Lay " << a.Lay << ", Col " << a.Col << ", Ltp "
        << a.Ltp << ", Wid " << a.Wid << ", Attr " << a.Attr << "}";
}

inline void PrintTo(const TJwwEntLine& l, std::ostream* os) {
    PrintTo(l.att, os);
    *os << " CrvNo " << l.CrvNo << " (" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2 << ")";
}
