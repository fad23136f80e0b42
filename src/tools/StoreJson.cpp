#include "StoreJson.h"

#include <vector>

#include "Growth.h"

namespace {

// Each record is written as an object on a line of its own, its members in declaration order.
class Writer {
public:
    explicit Writer(JsonOut& o) : o_(o) {}

    void Field(const char* k, double v) {
        o_.Key(k);
        o_.Num(v);
    }
    void Field(const char* k, int32_t v) {
        o_.Key(k);
        o_.Int(v);
    }
    void Field(const char* k, bool v) {
        o_.Key(k);
        o_.Bool(v);
    }
    void Field(const char* k, const std::u16string& v) {
        o_.Key(k);
        o_.Str(v);
    }

    void Record(const TJwwEntAttr& a) {
        o_.BeginObject();
        Field("IPNo", a.IPNo);
        Field("LGrp", a.LGrp);
        Field("Lay", a.Lay);
        Field("Col", a.Col);
        Field("Ltp", a.Ltp);
        Field("Wid", a.Wid);
        Field("Attr", a.Attr);
        o_.EndObject();
    }
    void Att(const TJwwEntAttr& a) {
        o_.Key("att");
        Record(a);
    }
    void Record(const TJwwEntLine& e) {
        o_.BeginObject();
        Att(e.att);
        Field("CrvNo", e.CrvNo);
        Field("x1", e.x1);
        Field("y1", e.y1);
        Field("x2", e.x2);
        Field("y2", e.y2);
        o_.EndObject();
    }
    void Record(const TJwwEntCircle& e) {
        o_.BeginObject();
        Att(e.att);
        Field("cx", e.cx);
        Field("cy", e.cy);
        Field("cr", e.cr);
        o_.EndObject();
    }
    void Record(const TJwwEntArc& e) {
        o_.BeginObject();
        Att(e.att);
        Field("cx", e.cx);
        Field("cy", e.cy);
        Field("cr", e.cr);
        Field("sa", e.sa);
        Field("ea", e.ea);
        Field("he", e.he);
        Field("ka", e.ka);
        o_.EndObject();
    }
    void Record(const TJwwEntText& e) {
        o_.BeginObject();
        Att(e.att);
        Field("no", e.no);
        Field("cc", e.cc);
        Field("cn", e.cn);
        Field("mw", e.mw);
        Field("mh", e.mh);
        Field("md", e.md);
        Field("x1", e.x1);
        Field("y1", e.y1);
        Field("x2", e.x2);
        Field("y2", e.y2);
        Field("fo", e.fo);
        Field("st", e.st);
        o_.EndObject();
    }
    void Record(const TJwwEntPnt& e) {
        o_.BeginObject();
        Att(e.att);
        Field("px", e.px);
        Field("py", e.py);
        o_.EndObject();
    }
    void Record(const TJwwEntMark& e) {
        o_.BeginObject();
        Att(e.att);
        Field("px", e.px);
        Field("py", e.py);
        Field("bai", e.bai);
        Field("ang", e.ang);
        Field("cod", e.cod);
        o_.EndObject();
    }
    void Record(const TJwwEntDim& e) {
        o_.BeginObject();
        Att(e.att);
        o_.Key("lin");
        Record(e.lin);
        o_.Key("txt");
        Record(e.txt);
        o_.EndObject();
    }
    void Record(const TJwwEntBlk& e) {
        o_.BeginObject();
        Att(e.att);
        Field("px", e.px);
        Field("py", e.py);
        Field("nam", e.nam);
        o_.EndObject();
    }
    void Record(const TJwwEntSld2& e) {
        o_.BeginObject();
        Att(e.att);
        Field("Color", e.Color);
        Field("x1", e.x1);
        Field("y1", e.y1);
        Field("x2", e.x2);
        Field("y2", e.y2);
        o_.EndObject();
    }
    void Record(const TJwwEntSld3& e) {
        o_.BeginObject();
        Att(e.att);
        Field("Color", e.Color);
        Field("x1", e.x1);
        Field("y1", e.y1);
        Field("x2", e.x2);
        Field("y2", e.y2);
        Field("x3", e.x3);
        Field("y3", e.y3);
        o_.EndObject();
    }
    void Record(const TJwwEntSld4& e) {
        o_.BeginObject();
        Att(e.att);
        Field("Color", e.Color);
        Field("x1", e.x1);
        Field("y1", e.y1);
        Field("x2", e.x2);
        Field("y2", e.y2);
        Field("x3", e.x3);
        Field("y3", e.y3);
        Field("x4", e.x4);
        Field("y4", e.y4);
        o_.EndObject();
    }
    void Curved(const TJwwEntAttr& att, int32_t color, const double (&v)[7]) {
        Att(att);
        Field("Color", color);
        Field("cx", v[0]);
        Field("cy", v[1]);
        Field("cr", v[2]);
        Field("he", v[3]);
        Field("ka", v[4]);
        Field("sa", v[5]);
        Field("da", v[6]);
    }
    void Record(const TJwwEntSldC& e) {
        o_.BeginObject();
        Curved(e.att, e.Color, {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da});
        Field("fl", e.fl);
        o_.EndObject();
    }
    void Record(const TJwwEntSldD& e) {
        o_.BeginObject();
        Curved(e.att, e.Color, {e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da});
        Field("ri", e.ri);
        o_.EndObject();
    }

    // The first n records of an array; the count never reads past the array.
    template <class T>
    void List(const char* k, const std::vector<T>& v, int32_t n) {
        Top(k);
        o_.BeginArray();
        const size_t count = UsableCount(v, n);
        for (size_t i = 0; i < count; ++i) {
            o_.Break();
            Record(v[i]);
        }
        o_.EndArray();
    }
    template <class T>
    void Values(const char* k, const T* v, size_t n) {
        Top(k);
        o_.BeginArray();
        for (size_t i = 0; i < n; ++i) Value(v[i]);
        o_.EndArray();
    }
    void Top(const char* k) {
        o_.Break();
        o_.Key(k);
    }
    template <class T>
    void TopField(const char* k, const T& v) {
        o_.Break();
        Field(k, v);
    }

    JsonOut& o_;

private:
    void Value(double v) { o_.Num(v); }
    void Value(int32_t v) { o_.Int(v); }
    void Value(const std::u16string& v) { o_.Str(v); }
};

}  // namespace

void WriteStoreJson(const TJGdata& d, JsonOut& out) {
    Writer w(out);
    out.BeginObject();
    w.TopField("MojiCode", d.MojiCode);
    w.TopField("Jikukaku", d.Jikukaku);
    w.TopField("ZumenFile", d.ZumenFile);
    w.Values("LGrpScale", d.LGrpScale, 16);
    w.TopField("ZumenXsize", d.ZumenXsize);
    w.TopField("ZumenYsize", d.ZumenYsize);
    w.Top("Mojisyu");
    out.BeginArray();
    for (int k = 1; k <= 10; ++k) {
        out.Break();
        out.BeginObject();
        const TJwwMojisyu& m = d.Mojisyu[k];
        w.Field("mw", m.mw);
        w.Field("mh", m.mh);
        w.Field("md", m.md);
        w.Field("mc", m.mc);
        out.EndObject();
    }
    out.EndArray();
    w.Values("RGB", d.RGB, 356);
    w.TopField("Zusun", d.Zusun);
    w.TopField("AreaX1", d.AreaX1);
    w.TopField("AreaY1", d.AreaY1);
    w.TopField("AreaX2", d.AreaX2);
    w.TopField("AreaY2", d.AreaY2);
    w.TopField("CurLGrp", d.CurLGrp);
    w.TopField("CurLay", d.CurLay);
    w.TopField("CurCol", d.CurCol);
    w.TopField("CurLtp", d.CurLtp);
    w.TopField("CurWid", d.CurWid);
    w.TopField("CurMjs", d.CurMjs);
    w.TopField("CurMjsW", d.CurMjsW);
    w.TopField("CurMjsH", d.CurMjsH);
    w.TopField("CurMjsD", d.CurMjsD);
    w.TopField("CurMjsC", d.CurMjsC);
    w.TopField("CurFont", d.CurFont);
    w.Top("IPoints");
    out.BeginArray();
    for (const TJwwIndPoint& p : d.IPoints) {
        out.Break();
        out.BeginObject();
        w.Field("flg", p.flg);
        w.Field("x", p.x);
        w.Field("y", p.y);
        w.Field("sta", p.sta);
        out.EndObject();
    }
    out.EndArray();
    w.TopField("IPointN", d.IPointN);
    w.TopField("WidF", d.WidF);
    w.Values("LGrpStat", d.LGrpStat.data(), d.LGrpStat.size());
    w.Values("LGrpName", d.LGrpName.data(), d.LGrpName.size());
    w.Values("LayStat", d.LayStat.data(), d.LayStat.size());
    w.Values("LayName", d.LayName.data(), d.LayName.size());
    w.TopField("EntN", d.EntN);
    w.Top("EntNo");
    out.BeginArray();
    const size_t n = UsableCount(d.EntNo, d.EntN);
    for (size_t i = 0; i < n; ++i) {
        if (i % 16 == 0) out.Break();
        out.BeginArray();
        out.Int(d.EntNo[i].yn);
        out.Int(d.EntNo[i].no);
        out.EndArray();
    }
    out.EndArray();
    w.Top("EntSunLine");
    w.Record(d.EntSunLine);
    w.List("EntLine", d.EntLine, d.EntLineN);
    w.List("EntCirc", d.EntCirc, d.EntCircN);
    w.List("EntArc", d.EntArc, d.EntArcN);
    w.List("EntText", d.EntText, d.EntTextN);
    w.List("EntPnt", d.EntPnt, d.EntPntN);
    w.List("EntMark", d.EntMark, d.EntMarkN);
    w.List("EntDim", d.EntDim, d.EntDimN);
    w.List("EntBlk", d.EntBlk, d.EntBlkN);
    w.List("EntSld2", d.EntSld2, d.EntSld2N);
    w.List("EntSld3", d.EntSld3, d.EntSld3N);
    w.List("EntSld4", d.EntSld4, d.EntSld4N);
    w.List("EntSldC", d.EntSldC, d.EntSldCN);
    w.List("EntSldE", d.EntSldE, d.EntSldEN);
    w.List("EntSldO", d.EntSldO, d.EntSldON);
    w.List("EntSldG", d.EntSldG, d.EntSldGN);
    out.Break();
    out.EndObject();
}
