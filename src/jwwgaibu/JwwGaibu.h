// JwwGaibu: the exchange-file library of external commands.
//
// Entity records, the drawing data store TJGdata, the selection-file reader, the command writer,
// the bulk output and the entity builders. Text is UTF-16 (std::u16string) throughout; the file
// edges convert. No operation reports an error or lets an exception out: bad input is absorbed
// and degenerate geometry is dropped, as each operation documents.
//
// Where to find each rule:
//   RecordNames.h        every record and command name, as read and as written
//   Rules.h              value rules that more than one part applies: both coincidence tolerances,
//                        degenerate geometry, blank texts, dimension length, mark, solid and text
//                        codes, size from text kind, flags, layer numbers, default font, attribute
//                        fallbacks and ranges
//   Store.cpp, Growth.h  life cycle, growth, the count guard, order list, colour and line-type numbers
//   ReaderFields.cpp     line splitting into fields, the order in which records are tried
//   Reader.cpp           header/attribute/entity records, the reader's solid reduction, OpenTempFile
//   Writer.cpp           command buffer (its storage: LineBlocks.h), write state, attribute commands
//   EntityCommands.cpp   entity commands, polyline buffer
//   ResultFile.cpp       WriteCommandFile, SaveTempFile, BeginTempFile
//   BulkOutput.cpp       S_EntAll, S_EntAllp, the emitter of each kind and the table of its steps
//   CommandNumbers.h     the numbers each kind's entity command writes, in order
//   NumberTexts.cpp      the bulk output's number texts, made ahead on a helper thread
//   Visit.h              the one switch from an entity's kind to its record
//   RecordFields.h       the fields of each record, by name, for the JSON dump and the tests
// The fast paths (helper threads, sizes) are described in docs/performance.md.
//   Builders.cpp         A_ setters and builders
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Every record below compares member by member with == (doubles exactly).

// Attributes that lead every entity record.
struct TJwwEntAttr {
    int32_t IPNo = 0;  // indexed-point number announced before the entity; never written back
    int32_t LGrp = 0;  // layer group 0-15
    int32_t Lay = 0;   // layer 0-15 within the group
    int32_t Col = 0;   // colour number; 10 on a solid means its own RGB value (Color)
    int32_t Ltp = 0;   // line-type number
    int32_t Wid = 0;   // line width
    int32_t Attr = 0;  // attribute flags: 1 "z1", 2 "z2", 4 "z3", 8 "z4", 16 "z5"
    bool operator==(const TJwwEntAttr&) const = default;
};

struct TJwwEntLine {
    TJwwEntAttr att;
    int32_t CrvNo = 0;  // curve run ("pl" ... "#") the line belongs to; 0 for none
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwEntLine&) const = default;
};

struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
    bool operator==(const TJwwEntCircle&) const = default;
};

struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
    double sa = 0, ea = 0;  // the two angle values, start first
    double he = 0;          // flatness ratio
    double ka = 0;          // tilt angle
    bool operator==(const TJwwEntArc&) const = default;
};

struct TJwwEntText {
    TJwwEntAttr att;
    int32_t no = 0;                 // record kind 0-9: "ch" "cv" "cs" "cr" "co" "cp" "ct" "ck" "cz" "c2"
    int32_t cc = 0;                 // base-point code 0-8
    int32_t cn = 0;                 // text kind: 1-10 names a Mojisyu entry, anything else an explicit size
    double mw = 0, mh = 0, md = 0;  // character width, height, spacing
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::u16string fo;  // font name
    std::u16string st;  // the string
    bool operator==(const TJwwEntText&) const = default;
};

struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0, py = 0;
    bool operator==(const TJwwEntPnt&) const = default;
};

struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0, py = 0;
    double bai = 0;  // scale factor
    double ang = 0;
    int32_t cod = 0;  // marker code
    bool operator==(const TJwwEntMark&) const = default;
};

struct TJwwEntDim {
    TJwwEntAttr att;  // the dimension's layer group, layer and flags
    TJwwEntLine lin;  // the dimension line, with its own colour, line type and width
    TJwwEntText txt;  // the dimension text (no is always 2)
    bool operator==(const TJwwEntDim&) const = default;
};

struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0, py = 0;
    std::u16string nam;
    bool operator==(const TJwwEntBlk&) const = default;
};

struct TJwwEntSld2 {
    TJwwEntAttr att;
    int32_t Color = 0;  // RGB of the arbitrary colour 10: red + green*256 + blue*65536
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwEntSld2&) const = default;
};

struct TJwwEntSld3 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    bool operator==(const TJwwEntSld3&) const = default;
};

struct TJwwEntSld4 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    bool operator==(const TJwwEntSld4&) const = default;
};

// Curved solid with an integer code ("sc", "se").
struct TJwwEntSldC {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
    int32_t fl = 0;
    bool operator==(const TJwwEntSldC&) const = default;
};

// Curved solid with a second radius ("so", "sg").
struct TJwwEntSldD {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
    double ri = 0;
    bool operator==(const TJwwEntSldD&) const = default;
};

// One entry of the entity order list.
struct TJwwEntNo {
    int32_t yn = 0;  // kind code, see the constants below
    int32_t no = 0;  // index in the kind's array
    bool operator==(const TJwwEntNo&) const = default;
};

struct TJwwIndPoint {
    bool flg = false;
    double x = 0, y = 0;
    int32_t sta = 0;  // suffix of the record: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
    bool operator==(const TJwwIndPoint&) const = default;
};

struct TJwwPLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwPLine&) const = default;
};

// Defaults of one text kind.
struct TJwwMojisyu {
    double mw = 0, mh = 0, md = 0;
    int32_t mc = 0;
    bool operator==(const TJwwMojisyu&) const = default;
};

// Kind codes of TJwwEntNo::yn; VisitEntity (Visit.h) reaches an entry's record by them.
enum : int32_t {
    ykNone = 0,
    ykLine = 1,
    ykCircle = 2,
    ykArc = 3,
    ykText = 4,
    ykPoint = 5,
    ykMark = 6,
    ykDim = 7,
    ykBlock = 8,
    ykSolid2 = 9,
    ykSolid3 = 10,
    ykSolid4 = 11,
    ykSolidC = 12,
    ykSolidE = 13,
    ykSolidO = 14,
    ykSolidG = 15
};

// What OpenTempFile read: every line counts, blank ones included; a line that no record takes is
// ignored (a blank line is not counted as one).
struct TJwwLoadReport {
    int64_t lines = 0;
    int64_t ignored = 0;
    int64_t firstIgnored = 0;  // line number of the first ignored line, from 1; 0 when none
};

// One line read back from the command buffer: a copy of its text, so it stays valid when the buffer
// changes. It converts to std::u16string, and to std::u16string_view only while the line itself
// lives: a view of a temporary line does not compile.
class TJwwLine {
public:
    TJwwLine() = default;
    explicit TJwwLine(std::u16string text) : text_(std::move(text)) {}

    operator std::u16string() const& { return text_; }
    operator std::u16string() && { return std::move(text_); }
    operator std::u16string_view() const& { return text_; }
    operator std::u16string_view() const&& = delete;

    const std::u16string& str() const& { return text_; }
    std::u16string str() && { return std::move(text_); }
    size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    friend bool operator==(const TJwwLine& a, std::u16string_view b) { return a.text_ == b; }
    friend bool operator==(const TJwwLine& a, const TJwwLine& b) { return a.text_ == b.text_; }

private:
    std::u16string text_;
};

struct TJwwLineBlocks;    // the command buffer's storage, internal to the library
struct TJGdataInternals;  // the store's own state and machinery, internal to the library

// The command buffer: lines of text stored end to end in large blocks, so that queuing a line
// allocates nothing of its own. A line whose units are all below U+0080 (nearly every command line) is
// kept as one byte per unit, any other as UTF-16. It reads like an array of texts: lines[i] is a
// copy of slot i. The slots follow the store's growth rule (1000, 2000 ...), and a slot past the
// last line queued reads as an empty text.
class TJwwLines {
public:
    TJwwLines() noexcept;
    ~TJwwLines();
    TJwwLines(TJwwLines&&) noexcept;
    TJwwLines& operator=(TJwwLines&&) noexcept;

    // Slot i; a slot outside the buffer reads as an empty text (at() then throws std::out_of_range).
    TJwwLine operator[](size_t i) const;
    TJwwLine at(size_t i) const;
    size_t size() const;
    bool empty() const;
    size_t lines() const;  // slots written, the last one included

    // Writes slot i: the lines from i on are dropped first, and slots skipped before i stay empty.
    void Set(size_t i, std::u16string_view text);
    // Room for this many lines in the index, so that it never moves while it fills.
    void reserve(size_t lines);
    void clear();  // empties the buffer and gives its memory back

    // Calls f for slots 0 to n-1 in order, without copying: f(std::string_view) for a line stored
    // as bytes (each byte one unit below U+0080), f(std::u16string_view) for any other. The views are
    // valid until the buffer next changes.
    template <class F>
    void ForEach(size_t n, F&& f) const {
        using Callback = std::remove_reference_t<F>;
        Walk(n, {const_cast<void*>(static_cast<const void*>(std::addressof(f))),
                 [](void* c, std::string_view line) { (*static_cast<Callback*>(c))(line); },
                 [](void* c, std::u16string_view line) { (*static_cast<Callback*>(c))(line); }});
    }

private:
    // ForEach's callback and its two kinds of line: one of the two calls per slot.
    struct Visit {
        void* callback;
        void (*bytes)(void* callback, std::string_view line);
        void (*units)(void* callback, std::u16string_view line);
    };
    void Walk(size_t n, const Visit& visit) const;

    friend struct TJwwLineBlocks;
    std::unique_ptr<TJwwLineBlocks> blocks_;  // none until the first line
};

class TJGdata {
public:
    TJGdata();           // an empty store with the defaults of DataInit, ready to load or build
    virtual ~TJGdata();  // gives back everything the store holds
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;

    // ---- Life cycle (Store.cpp) ----
    void DataInit();
    void DataFree();
    void StopJwwGaibu();  // empties the command buffer
    void SetEntNo(int32_t a_yn, int32_t a_no);
    void SetEntAttr(TJwwEntAttr& at) const;
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const;
    int32_t GetColorDisp(int32_t col) const;

    // ---- Reader (Reader.cpp) ----
    // True when the file was found and loaded. The report, when given, says what was read; when
    // memory ran out part-way, it counts the lines read up to there.
    bool OpenTempFile(const std::u16string& fn);
    bool OpenTempFile(const std::u16string& fn, TJwwLoadReport* report);

    // ---- Command buffer and attribute commands (Writer.cpp) ----
    void SendMem(std::u16string s);
    void S_Init();
    void S_Comment(std::u16string_view s);
    void S_Area();
    void S_LGrp(int32_t lgrp);
    void S_Lay(int32_t lay);
    void S_Col(int32_t col, int32_t mode);
    void S_Ltp(int32_t ltp, int32_t mode);
    void S_Wid(int32_t wid);
    void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void S_Mbs(int32_t mbs);
    void S_Font(std::u16string_view fnt);
    void S_PCol(int32_t col, int32_t mode);
    void S_SCol(int32_t col);
    void S_SColRGB(int32_t r, int32_t g, int32_t b);
    void S_Attr(int32_t att);
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);

    // ---- Entity commands (EntityCommands.cpp) ----
    void S_Line(double x1, double y1, double x2, double y2);
    void S_PLineStart();
    void S_PLineEnd();
    void S_PLineReset();
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_PLine();
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int32_t cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
               std::u16string_view m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int32_t cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

    // ---- Result file (ResultFile.cpp) ----
    // Writes the queued lines (or "hq" when none are queued) as the command file fn. True when the
    // file was written; on false, a file fn that existed is unchanged.
    bool WriteCommandFile(const std::u16string& fn);
    // WriteCommandFile, returning false whether or not the file was written: its result tells a
    // caller nothing.
    bool SaveTempFile(const std::u16string& fn);
    // Starts the command file fn before the lines are all queued, for a caller about to queue many
    // and then save them to fn: from here on, each full block of the buffer goes to a temporary
    // file beside fn as the next block starts, so that the disk writes while the commands are
    // made, and WriteCommandFile or SaveTempFile to fn only adds the rest. The file is the same as
    // without this call. When a line already written changes, or the save names another file or
    // encoding, the early part is dropped and the file is written whole; fn itself is untouched
    // until the save, and left as it was when none comes.
    void BeginTempFile(const std::u16string& fn);

    // ---- Bulk output (BulkOutput.cpp) ----
    // Queue the whole store as commands in list order, each entity after the attribute commands it
    // needs: "bz" first when Zusun is set, the current layer group and layer (CurLGrp, CurLay)
    // last. Blocks and entries of kind 0 write nothing. S_EntAllp holds back the lines of curve
    // runs (CrvNo above 0) and writes them afterwards, one "pl" ... "#" block per curve.
    // Each argument replaces one attribute of every entity written; -1 keeps the entity's own:
    //   a1  layer group; any value outside 0-15, not only -1, keeps the entity's own
    //   a2  layer within the group; likewise any value outside 0-15
    //   a3  colour: the line colour of lines, circles, arcs, dimension lines and solids, the point
    //       colour of points and marks; 10 gives solids the RGB value a8
    //   a4  line type of lines, circles, arcs and dimension lines
    //   a5  width of lines, circles, arcs, points, marks, dimension lines, 2-point solids and "se"
    //   a6  text colour of texts and dimension texts, which are then written as text kind 0 with
    //       their own size
    //   a7  base-point code of texts and dimension texts
    //   a8  RGB value (red + green*256 + blue*65536) for solids, used only when a3 is 10
    // Any other value is written as given, within the command's own limits (width 0-30000, base
    // point 0-8, RGB 0-FFFFFF); colours and line types are written as numbers, never converted.
    void S_EntAll(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                  int32_t a8);
    void S_EntAllp(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                   int32_t a8);

    // ---- Builder setters (Builders.cpp) ----
    void A_LGrp(int32_t lgrp);
    void A_Lay(int32_t lay);
    void A_Col(int32_t col, int32_t mode);
    void A_Ltp(int32_t ltp, int32_t mode);
    void A_Wid(int32_t wid);
    void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void A_Mbs(int32_t mbs);
    void A_Font(std::u16string_view fnt);
    void A_PCol(int32_t col, int32_t mode);
    void A_SCol(int32_t col);
    void A_SColRGB(int32_t r, int32_t g, int32_t b);
    void A_Attr(int32_t att);

    // ---- Builders (Builders.cpp): the builder state's attributes, or explicit ones ----
    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Ten(TJwwEntAttr at, double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int32_t acod);
    void A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int32_t acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Circle(TJwwEntAttr at, double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah,
               double aka);
    void A_Text(int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
    void A_Text(TJwwEntAttr at, int32_t ano, double ax1, double ay1, double ax2, double ay2,
                std::u16string_view am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
               std::u16string_view m);
    void A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
               double tx2, double ty2, std::u16string_view m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                  double ay4);
    void A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                  double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int32_t acod);
    void A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                  int32_t acod);
    void A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, int32_t acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    void A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    void A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa,
                  double ada, double ari);

    // ---- Drawing settings from the header records ----
    bool MojiCode = false;  // the selection file was UTF-8; the command file will be too
    double Jikukaku = 0;
    std::u16string ZumenFile;
    double LGrpScale[16] = {};
    double ZumenXsize = 0, ZumenYsize = 0;
    TJwwMojisyu Mojisyu[11] = {};  // entries 1-10 are used
    int32_t RGB[356] = {};
    bool Zusun = false;
    double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;

    // ---- Current attributes: the first of each kind in the selection file ----
    int32_t CurLGrp = 0, CurLay = 0, CurCol = 0, CurLtp = 0, CurWid = 0, CurMjs = 0;
    double CurMjsW = 0, CurMjsH = 0, CurMjsD = 0;
    int32_t CurMjsC = 0;
    std::u16string CurFont;

    // ---- Indexed points, width flag, layer tables ----
    std::vector<TJwwIndPoint> IPoints;  // 100 entries, 1-99 used
    int32_t IPointN = 0;
    bool WidF = false;
    std::vector<int32_t> LGrpStat;         // 16
    std::vector<std::u16string> LGrpName;  // 16
    std::vector<int32_t> LayStat;          // 256, group*16 + layer
    std::vector<std::u16string> LayName;   // 256

    // ---- Entities: the order list, then one array per kind ----
    int32_t EntN = 0;
    std::vector<TJwwEntNo> EntNo;
    int32_t EntLineN = 0;
    std::vector<TJwwEntLine> EntLine;
    TJwwEntLine EntSunLine;  // the pending dimension line
    int32_t EntCircN = 0;
    std::vector<TJwwEntCircle> EntCirc;
    int32_t EntArcN = 0;
    std::vector<TJwwEntArc> EntArc;
    int32_t EntTextN = 0;
    std::vector<TJwwEntText> EntText;
    int32_t EntPntN = 0;
    std::vector<TJwwEntPnt> EntPnt;
    int32_t EntMarkN = 0;
    std::vector<TJwwEntMark> EntMark;
    int32_t EntDimN = 0;
    std::vector<TJwwEntDim> EntDim;
    int32_t EntBlkN = 0;
    std::vector<TJwwEntBlk> EntBlk;
    int32_t EntSld2N = 0;
    std::vector<TJwwEntSld2> EntSld2;
    int32_t EntSld3N = 0;
    std::vector<TJwwEntSld3> EntSld3;
    int32_t EntSld4N = 0;
    std::vector<TJwwEntSld4> EntSld4;
    int32_t EntSldCN = 0;
    std::vector<TJwwEntSldC> EntSldC;
    int32_t EntSldEN = 0;
    std::vector<TJwwEntSldC> EntSldE;
    int32_t EntSldON = 0;
    std::vector<TJwwEntSldD> EntSldO;
    int32_t EntSldGN = 0;
    std::vector<TJwwEntSldD> EntSldG;

    // ---- Output buffers ----
    int32_t t_MemN = 0;
    TJwwLines t_Mem;  // command lines, without line ends; t_Mem[i] reads line i
    int32_t t_PLineN = 0;
    std::vector<TJwwPLine> t_PLine;

    // ---- Display colours of the latest builder colours ----
    int32_t aCol = 0;
    int32_t aSCol = 0;

private:
    // Working attribute state: the reader's attributes in force, then the writer's last values
    // written (after S_Init), then the builders' current attributes.
    bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true;
    bool w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
    int32_t w_IPNo = 0, w_LGrp = 0, w_Lay = 0, w_Col = 1, w_Ltp = 1, w_Wid = 0, w_Mjs = 1;
    double w_MjsW = 2, w_MjsH = 2, w_MjsD = 0;
    int32_t w_MjsC = 1;
    int32_t w_Mbs = 0;
    std::u16string w_Font;
    int32_t w_Attr = 0;
    int32_t w_CrvNo = 0;
    bool w_CrvFl = false;
    bool w_DimFl = false;
    int32_t w_PtCol = 1;
    int32_t w_SlCol = 0;

    // Store.cpp
    int32_t ToJwwCol(int32_t col) const;
    int32_t ToJwwLtp(int32_t ltp) const;

    // What the library keeps beside the members above, and its way to them (StoreInternals.h).
    friend struct TJGdataInternals;
    std::unique_ptr<TJGdataInternals> internals_;

    // ---- Test access ----
    // White-box tests and fuzz targets reach the private members through TJGdataAccess, a struct
    // of the test tree; no program defines or uses it.
    friend struct TJGdataAccess;
};
