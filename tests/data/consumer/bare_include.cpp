// Programs that include the headers by their bare names, as this tree's own sources do, keep
// building against the package; both names reach the same header, so one file can hold both.
#include "JwwGaibu.h"
#include "MyFunc.h"
#include <jwwgaibu/JwwGaibu.h>
#include <jwwgaibu/MyFunc.h>
#include <jwwgaibu/Visit.h>

int32_t CountLines(const TJGdata& jg) {
    int32_t n = 0;
    for (int32_t i = 0; i < jg.EntN; ++i)
        VisitEntity(jg, jg.EntNo[static_cast<size_t>(i)], [&](auto kind, const auto&) {
            if constexpr (kind == ykLine) ++n;
        });
    return n;
}
