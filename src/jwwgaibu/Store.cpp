// Life cycle of the store, the order list, and the colour and line-type numbers.
#include "JwwGaibu.h"

#include <memory>
#include <type_traits>

#include "Growth.h"
#include "MyFunc.h"
#include "StoreInternals.h"

TJGdata::TJGdata() : internals_(std::make_unique<TJGdataInternals>()) { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
    DataFree();
    MojiCode = false;
    Zusun = false;
    WidF = false;
    Jikukaku = 0.0;
    ZumenFile.clear();
    CurFont.clear();
    for (double& s : LGrpScale) s = 1.0;
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    Mojisyu[0] = TJwwMojisyu{};
    for (int k = 1; k <= 10; ++k) Mojisyu[k] = TJwwMojisyu{3.0, 3.0, 0.0, 2};
    // RGB is left as it is: a store that is initialised again keeps its colour table.
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
    CurLGrp = CurLay = CurWid = 0;
    CurCol = CurLtp = CurMjs = CurMjsC = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    LGrpStat.assign(16, 0);
    LGrpName.assign(16, std::u16string());
    LayStat.assign(256, 0);
    LayName.assign(256, std::u16string());
    IPoints.assign(100, TJwwIndPoint{});
    IPointN = 0;

    // The working state starts as the write state after S_Init, with no groupings pending.
    S_Init();
    w_IPNo = w_Attr = w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

    EntSunLine = TJwwEntLine{};
    EntSunLine.att.Col = 1;
    EntSunLine.att.Ltp = 1;
    EntSunLine.x2 = 1.0;

    EntN = 0;
    EntLineN = EntCircN = EntArcN = EntTextN = EntPntN = EntMarkN = EntDimN = EntBlkN = 0;
    EntSld2N = EntSld3N = EntSld4N = EntSldCN = EntSldEN = EntSldON = EntSldGN = 0;
    t_MemN = 0;
    t_PLineN = 0;
    aCol = 0;
    aSCol = 0;
}

void TJGdata::DataFree() {
    // Swapping with an empty vector really gives the memory back; clear() would keep it.
    auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
    release(LGrpStat);
    release(LGrpName);
    release(LayStat);
    release(LayName);
    release(IPoints);
    release(EntNo);
    release(EntLine);
    release(EntCirc);
    release(EntArc);
    release(EntText);
    release(EntPnt);
    release(EntMark);
    release(EntDim);
    release(EntBlk);
    release(EntSld2);
    release(EntSld3);
    release(EntSld4);
    release(EntSldC);
    release(EntSldE);
    release(EntSldO);
    release(EntSldG);
    t_Mem.clear();
    release(t_PLine);
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    t_Mem.clear();
}

void TJGdata::SetEntNo(int32_t a_yn, int32_t a_no) {
    TJwwEntNo& e = GrowSlot(EntNo, EntN);
    e.yn = a_yn;
    e.no = a_no;
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
    at.IPNo = w_IPNo;
    at.LGrp = w_LGrp;
    at.Lay = w_Lay;
    at.Col = w_Col;
    at.Ltp = w_Ltp;
    at.Wid = w_Wid;
    at.Attr = w_Attr;
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const { a1 = a2; }

// Colours 10 and up map to 101 and up with no upper bound; a number within 91 of the integer
// maximum comes out negative rather than being refused.
int32_t TJGdata::ToJwwCol(int32_t col) const {
    if (col <= 0) return CurCol;
    if (col <= 9) return col;
    return static_cast<int32_t>(static_cast<uint32_t>(col) + 91u);
}

// Likewise line types 19 and up map to 31 and up, wrapping near the integer maximum.
int32_t TJGdata::ToJwwLtp(int32_t ltp) const {
    if (ltp <= 0) return CurLtp;
    if (ltp <= 9) return ltp;
    if (ltp <= 18) return ltp + 1;
    return static_cast<int32_t>(static_cast<uint32_t>(ltp) + 12u);
}

int32_t TJGdata::GetColorDisp(int32_t col) const {
    struct Rgb {
        int32_t r, g, b;
    };
    static constexpr Rgb kBasic[10] = {{0, 0, 0},     {0, 192, 192},  {0, 0, 0},   {0, 192, 0},
                                       {192, 192, 0}, {192, 0, 192},  {0, 0, 255}, {0, 128, 128},
                                       {255, 0, 128}, {255, 128, 255}};
    static constexpr Rgb kExtended[16] = {{0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},
                                          {255, 255, 0}, {255, 0, 255},  {0, 255, 255},   {0, 0, 0},
                                          {192, 0, 128}, {192, 128, 64}, {255, 128, 0},   {128, 192, 128},
                                          {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128}};
    if (col >= 1 && col <= 9) return RGBValue(kBasic[col].r, kBasic[col].g, kBasic[col].b);
    if (col >= 101 && col <= 116) {
        const Rgb& c = kExtended[col - 101];
        return RGBValue(c.r, c.g, c.b);
    }
    return 0;
}
