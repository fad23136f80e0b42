// White-box access to the store's private state, for tests and fuzz targets only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "BulkOutput.h"
#include "JwwGaibu.h"
#include "StoreInternals.h"

// Forwards calls and hands out references, holding no state of its own: whatever changes is in the
// TJGdata passed as the first argument. Line reading goes through TJGdataInternals and the S_
// calls through bulk, while the two conversions and the w_ accessors touch the store's own members
// directly, so renaming one of those members breaks the build here.
struct TJGdataAccess {
    static void ReadTempLine(TJGdata& d, std::u16string_view s) { TJGdataInternals::ReadTempLine(d, s); }
    // The argument's character type picks the overload: u"..." takes the UTF-16 one above, a plain
    // "..." this one.
    static void ReadTempLine(TJGdata& d, std::string_view s) { TJGdataInternals::ReadTempLine(d, s); }
    static int32_t ToJwwCol(const TJGdata& d, int32_t col) { return d.ToJwwCol(col); }
    static int32_t ToJwwLtp(const TJGdata& d, int32_t ltp) { return d.ToJwwLtp(ltp); }
    // The eight values travel as one braced group, so their order here must stay that of the group
    // bulk::S_EntOne takes.
    static void S_EntOne(TJGdata& d, TJwwEntNo e, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                         int32_t a6, int32_t a7, int32_t a8) {
        bulk::S_EntOne(d, e, {a1, a2, a3, a4, a5, a6, a7, a8});
    }
    // Only five values are the caller's; the last three are fixed, so 1, 2, 3, 4, 5 goes on as {1,
    // 2, 3, 4, 5, -1, -1, 0}. openCurve is the caller's own variable, passed by reference, so a
    // test can carry it from one call to the next.
    static void S_EntLineP(TJGdata& d, int32_t i, int32_t next, int32_t& openCurve, int32_t a1, int32_t a2,
                           int32_t a3, int32_t a4, int32_t a5) {
        bulk::S_EntLineP(d, i, next, openCurve, {a1, a2, a3, a4, a5, -1, -1, 0});
    }

    // A reference, so assigning to the result changes the store itself; it must not outlive d.
    static bool& w_FlgLGrp(TJGdata& d) { return d.w_FlgLGrp; }
    static bool& w_FlgLay(TJGdata& d) { return d.w_FlgLay; }
    static bool& w_FlgCol(TJGdata& d) { return d.w_FlgCol; }
    static bool& w_FlgLtp(TJGdata& d) { return d.w_FlgLtp; }
    static bool& w_FlgWid(TJGdata& d) { return d.w_FlgWid; }
    static bool& w_FlgMjs(TJGdata& d) { return d.w_FlgMjs; }
    static bool& w_FlgMbs(TJGdata& d) { return d.w_FlgMbs; }
    static bool& w_FlgFont(TJGdata& d) { return d.w_FlgFont; }
    static bool& w_FlgPCol(TJGdata& d) { return d.w_FlgPCol; }
    static bool& w_FlgSCol(TJGdata& d) { return d.w_FlgSCol; }
    // Setting a value through these leaves its w_Flg member as it was; a test that needs both sets
    // both.
    static int32_t& w_IPNo(TJGdata& d) { return d.w_IPNo; }
    static int32_t& w_LGrp(TJGdata& d) { return d.w_LGrp; }
    static int32_t& w_Lay(TJGdata& d) { return d.w_Lay; }
    static int32_t& w_Col(TJGdata& d) { return d.w_Col; }
    static int32_t& w_Ltp(TJGdata& d) { return d.w_Ltp; }
    static int32_t& w_Wid(TJGdata& d) { return d.w_Wid; }
    static int32_t& w_Mjs(TJGdata& d) { return d.w_Mjs; }
    static double& w_MjsW(TJGdata& d) { return d.w_MjsW; }
    static double& w_MjsH(TJGdata& d) { return d.w_MjsH; }
    static double& w_MjsD(TJGdata& d) { return d.w_MjsD; }
    static int32_t& w_MjsC(TJGdata& d) { return d.w_MjsC; }
    static int32_t& w_Mbs(TJGdata& d) { return d.w_Mbs; }
    static std::u16string& w_Font(TJGdata& d) { return d.w_Font; }
    static int32_t& w_Attr(TJGdata& d) { return d.w_Attr; }
    static int32_t& w_CrvNo(TJGdata& d) { return d.w_CrvNo; }
    static bool& w_CrvFl(TJGdata& d) { return d.w_CrvFl; }
    static bool& w_DimFl(TJGdata& d) { return d.w_DimFl; }
    static int32_t& w_PtCol(TJGdata& d) { return d.w_PtCol; }
    static int32_t& w_SlCol(TJGdata& d) { return d.w_SlCol; }
};
