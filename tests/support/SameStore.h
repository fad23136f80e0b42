// Two stores compared field by field, for checks that two ways of filling a store agree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "JwwGaibu.h"

namespace same_store {

template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}
template <class T, size_t N>
bool Same(const T (&a)[N], const T (&b)[N]) {
    return std::equal(a, a + N, b);
}

}  // namespace same_store

// The name of the first public field in which the stores differ; empty when they agree.
inline std::string StoreDifference(const TJGdata& a, const TJGdata& b) {
#define M264_COMPARE(field) \
    if (!same_store::Same(a.field, b.field)) return #field;
    M264_COMPARE(MojiCode)
    M264_COMPARE(Jikukaku)
    M264_COMPARE(ZumenFile)
    M264_COMPARE(LGrpScale)
    M264_COMPARE(ZumenXsize)
    M264_COMPARE(ZumenYsize)
    M264_COMPARE(Mojisyu)
    M264_COMPARE(RGB)
    M264_COMPARE(Zusun)
    M264_COMPARE(AreaX1)
    M264_COMPARE(AreaY1)
    M264_COMPARE(AreaX2)
    M264_COMPARE(AreaY2)
    M264_COMPARE(CurLGrp)
    M264_COMPARE(CurLay)
    M264_COMPARE(CurCol)
    M264_COMPARE(CurLtp)
    M264_COMPARE(CurWid)
    M264_COMPARE(CurMjs)
    M264_COMPARE(CurMjsW)
    M264_COMPARE(CurMjsH)
    M264_COMPARE(CurMjsD)
    M264_COMPARE(CurMjsC)
    M264_COMPARE(CurFont)
    M264_COMPARE(IPoints)
    M264_COMPARE(IPointN)
    M264_COMPARE(WidF)
    M264_COMPARE(LGrpStat)
    M264_COMPARE(LGrpName)
    M264_COMPARE(LayStat)
    M264_COMPARE(LayName)
    M264_COMPARE(EntN)
    M264_COMPARE(EntNo)
    M264_COMPARE(EntLineN)
    M264_COMPARE(EntLine)
    M264_COMPARE(EntSunLine)
    M264_COMPARE(EntCircN)
    M264_COMPARE(EntCirc)
    M264_COMPARE(EntArcN)
    M264_COMPARE(EntArc)
    M264_COMPARE(EntTextN)
    M264_COMPARE(EntText)
    M264_COMPARE(EntPntN)
    M264_COMPARE(EntPnt)
    M264_COMPARE(EntMarkN)
    M264_COMPARE(EntMark)
    M264_COMPARE(EntDimN)
    M264_COMPARE(EntDim)
    M264_COMPARE(EntBlkN)
    M264_COMPARE(EntBlk)
    M264_COMPARE(EntSld2N)
    M264_COMPARE(EntSld2)
    M264_COMPARE(EntSld3N)
    M264_COMPARE(EntSld3)
    M264_COMPARE(EntSld4N)
    M264_COMPARE(EntSld4)
    M264_COMPARE(EntSldCN)
    M264_COMPARE(EntSldC)
    M264_COMPARE(EntSldEN)
    M264_COMPARE(EntSldE)
    M264_COMPARE(EntSldON)
    M264_COMPARE(EntSldO)
    M264_COMPARE(EntSldGN)
    M264_COMPARE(EntSldG)
    M264_COMPARE(t_MemN)
    M264_COMPARE(t_PLineN)
    M264_COMPARE(t_PLine)
    M264_COMPARE(aCol)
    M264_COMPARE(aSCol)
#undef M264_COMPARE
    if (a.t_Mem.size() != b.t_Mem.size()) return "t_Mem";
    for (size_t i = 0; i < a.t_Mem.size(); ++i)
        if (!(a.t_Mem[i] == b.t_Mem[i])) return "t_Mem";
    return {};
}
