// JwwGaibu: the exchange-file library of external commands.
//
// Entity records, the drawing data store TJGdata, the selection-file reader, the command writer,
// the bulk output and the entity builders. Text is UTF-16 (std::u16string) throughout; the file
// edges convert. No operation reports an error or lets an exception out: bad input is absorbed
// and degenerate geometry is dropped, as each operation documents.
//
// Include it as <jwwgaibu/JwwGaibu.h>; docs/library.md is the guide, with a table per group of calls.
//
// Units: coordinates, radii, lengths and sizes are in file units, the numbers exactly as the
// exchange files carry them; angles are in degrees, as the files carry them. Nothing converts,
// scales or brings an angle into a range. A colour or line-type number is written as the command
// file numbers it (colours 1-9 and 101-116, 10 the solid's own RGB value) unless a call takes a
// `mode` and gets 1: the number is then in the caller numbering, colours 1-25 (10-25 become
// 101-116), line types 1-9, 10-18 (become 11-19) and 19 up (become 31 up), and 0 or below means
// the drawing's current colour or line type (CurCol, CurLtp).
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
//   Builders.cpp         A_ setters and builders
//   Visit.h              the one switch from an entity's kind to its record
//   RecordFields.h       the fields of each record, by their dump and stream names, for jgdata and the tests
// The fast paths (helper threads, sizes) are described in docs/performance.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Every record below compares member by member with == (doubles exactly). Coordinates and sizes
// are in file units, angles in degrees.

// Attributes that lead every entity record. Aggregate order: IPNo, LGrp, Lay, Col, Ltp, Wid, Attr.
struct TJwwEntAttr {
    int32_t IPNo = 0;  // indexed-point number announced before the entity; never written back
    int32_t LGrp = 0;  // layer group 0-15
    int32_t Lay = 0;   // layer 0-15 within the group
    int32_t Col = 0;   // colour number as the command file writes it (1-9, 101-116); 10 on a solid
                       // means its own RGB value (Color); a text's colour, a point's point colour
    int32_t Ltp = 0;   // line-type number as the command file writes it
    int32_t Wid = 0;   // line width 0-30000 (written only when the selection carried widths: WidF)
    int32_t Attr = 0;  // attribute flags: 1 "z1", 2 "z2", 4 "z3", 8 "z4", 16 "z5"
    bool operator==(const TJwwEntAttr&) const = default;
};

// Line (kind 1) from (x1, y1) to (x2, y2).
struct TJwwEntLine {
    TJwwEntAttr att;
    int32_t CrvNo = 0;  // curve run ("pl" ... "#") the line belongs to, from 1 in file order; 0 for none
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwEntLine&) const = default;
};

// Circle (kind 2): centre (cx, cy), radius cr.
struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
    bool operator==(const TJwwEntCircle&) const = default;
};

// Circular or elliptic arc (kind 3): centre (cx, cy), radius cr. The arc command writes the fields
// in this order too: cx cy cr sa ea he ka.
struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
    double sa = 0, ea = 0;  // start and end angle, degrees
    double he = 0;          // flatness ratio; 1 is circular
    double ka = 0;          // tilt angle, degrees
    bool operator==(const TJwwEntArc&) const = default;
};

// Text (kind 4). Its colour is att.Col, taken from its text kind (Mojisyu[cn].mc) or its own size.
struct TJwwEntText {
    TJwwEntAttr att;
    int32_t no = 0;                 // record kind 0-9: "ch" "cv" "cs" "cr" "co" "cp" "ct" "ck" "cz" "c2"
    int32_t cc = 0;                 // base-point code 0-8
    int32_t cn = 0;                 // text kind: 1-10 names a Mojisyu entry, anything else an explicit size
    double mw = 0, mh = 0, md = 0;  // character width, height, spacing, file units
    // Position (x1, y1) and direction vector (x2, y2): (1, 0) runs along x, (0, 0) is not written.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::u16string fo;  // font name, angle brackets included, as "<ＭＳ ゴシック>"
    std::u16string st;  // the string
    bool operator==(const TJwwEntText&) const = default;
};

// Point (kind 5) at (px, py); att.Col is its point colour.
struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0, py = 0;
    bool operator==(const TJwwEntPnt&) const = default;
};

// Mark (kind 6), a point drawn with a marker, at (px, py); att.Col is its point colour.
struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0, py = 0;
    double bai = 0;   // scale factor; a zero one is written as 1
    double ang = 0;   // angle, degrees
    int32_t cod = 0;  // marker code -7 to 11; any other is written as -3
    bool operator==(const TJwwEntMark&) const = default;
};

// Dimension (kind 7): a line and its text, which are no entities of their own.
struct TJwwEntDim {
    TJwwEntAttr att;  // the dimension's layer group, layer and flags
    TJwwEntLine lin;  // the dimension line, with its own colour, line type and width
    TJwwEntText txt;  // the dimension text (no is always 2)
    bool operator==(const TJwwEntDim&) const = default;
};

// Block reference (kind 8): read and kept, never written back.
struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0, py = 0;  // insertion point
    std::u16string nam;     // the block's name
    bool operator==(const TJwwEntBlk&) const = default;
};

// Solids (kinds 9-11) by their corners. Color is the RGB value used when att.Col is 10.
// 2-point solid, the line solid (kind 9).
struct TJwwEntSld2 {
    TJwwEntAttr att;
    int32_t Color = 0;  // RGB of the arbitrary colour 10: red + green*256 + blue*65536
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwEntSld2&) const = default;
};

// 3-point solid (kind 10).
struct TJwwEntSld3 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    bool operator==(const TJwwEntSld3&) const = default;
};

// 4-point solid (kind 11).
struct TJwwEntSld4 {
    TJwwEntAttr att;
    int32_t Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    bool operator==(const TJwwEntSld4&) const = default;
};

// Curved solid with an integer code: "sc" (kind 12) and "se" (kind 13). Centre (cx, cy), radius
// cr, flatness ratio he, tilt ka, start angle sa, span da (degrees): the order of the record, of
// the command and of the builders' arguments.
struct TJwwEntSldC {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
    int32_t fl = 0;  // code: 0, 5, 100 or -1 for "sc"; 0 or 100 for "se"; others are not written
    bool operator==(const TJwwEntSldC&) const = default;
};

// Curved solid with a second radius: "so" (kind 14) and "sg" (kind 15); the fields of TJwwEntSldC.
struct TJwwEntSldD {
    TJwwEntAttr att;
    int32_t Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
    double ri = 0;  // second radius, 0 < ri < cr
    bool operator==(const TJwwEntSldD&) const = default;
};

// One entry of the entity order list.
struct TJwwEntNo {
    int32_t yn = 0;  // kind code, see the constants below; 0 drops the entity from the output
    int32_t no = 0;  // index in the kind's array
    bool operator==(const TJwwEntNo&) const = default;
};

// Indexed point of the selection file ("hp" records), IPoints[1-99].
struct TJwwIndPoint {
    bool flg = false;  // the entry was filled
    double x = 0, y = 0;
    int32_t sta = 0;  // suffix of the record: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
    bool operator==(const TJwwIndPoint&) const = default;
};

// One segment of the polyline buffer (S_PLineSet).
struct TJwwPLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const TJwwPLine&) const = default;
};

// Defaults of one text kind (Mojisyu[1-10]).
struct TJwwMojisyu {
    double mw = 0, mh = 0, md = 0;  // character width, height, spacing, file units
    int32_t mc = 0;                 // colour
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

// How OpenTempFile ended: the file loaded; no file of that name (nothing read); the file could not
// be opened or read; memory ran out part-way.
enum class TJwwLoadResult : int32_t { Loaded, NoFile, CannotRead, OutOfMemory };

// What OpenTempFile read: every line counts, blank ones included; a line that no record takes is
// ignored (a blank line is not counted as one). After a failed load, the lines read before it failed.
struct TJwwLoadReport {
    int64_t lines = 0;
    int64_t ignored = 0;
    int64_t firstIgnored = 0;  // line number of the first ignored line, from 1; 0 when none
    TJwwLoadResult result = TJwwLoadResult::Loaded;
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
    // Empties the store and brings every field back to its default (the RGB table stays).
    void DataInit();
    // Gives back the memory of every table, array and buffer; DataInit before the store is used again.
    void DataFree();
    void StopJwwGaibu();  // empties the command buffer; the write state stays as it was
    // Appends (kind a_yn, index a_no) to the order list, as every added entity does.
    void SetEntNo(int32_t a_yn, int32_t a_no);
    // Fills at from the builder attributes in force: IPNo, LGrp, Lay, Col, Ltp, Wid, Attr.
    void SetEntAttr(TJwwEntAttr& at) const;
    void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) const;  // a1 = a2
    // The display RGB (red + green*256 + blue*65536) of colour number col as the command file
    // writes it; 0, black's value too, for 10 and every number outside 1-9 and 101-116.
    int32_t GetColorDisp(int32_t col) const;

    // ---- Reader (Reader.cpp) ----
    // Reads the selection file fn into the store, after what it holds already: settings, current
    // attributes and every entity, in file order. MojiCode tells whether it was UTF-8. True when
    // the file was found and loaded. False when there is no such file, or it cannot be read, or
    // memory runs out part-way: the store is then exactly as it was before the call but for
    // MojiCode, which is false, and a fresh store stays empty. The report, when given, says how it ended and what was read, up
    // to the failure for a load that failed.
    bool OpenTempFile(const std::u16string& fn);
    bool OpenTempFile(const std::u16string& fn, TJwwLoadReport* report);

    // ---- Command buffer and attribute commands (Writer.cpp) ----
    // Queues s as one command line, without its line end, unchanged.
    void SendMem(std::u16string s);
    // Forgets what the writer wrote: the next command of every attribute is written whatever its
    // value. Once after reading and building, before the first command.
    void S_Init();
    // S_Comment, S_Area and S_Attr queue their lines every time; every other attribute command only
    // when its value differs from the last one written or the writer does not know it (after S_Init).
    void S_Comment(std::u16string_view s);  // "h#" and s
    void S_Area();                          // "hn" and AreaX1, AreaY1, AreaX2, AreaY2
    // Layer group "lg" in hexadecimal; the layer command after it is always written.
    void S_LGrp(int32_t lgrp);
    void S_Lay(int32_t lay);                // layer "ly" in hexadecimal
    void S_Col(int32_t col, int32_t mode);  // line colour "lc"; mode 1: caller numbering
    void S_Ltp(int32_t ltp, int32_t mode);  // line type "lt"; mode 1: caller numbering
    // Line width "lw", only when WidF (the selection carried widths); -1 is CurWid, a value outside
    // 0-30000 is 0.
    void S_Wid(int32_t wid);
    // Text kind "cn": mjs 1-10, or 0 for "cn0 " with its own character width mw, height mh, spacing
    // md (file units) and colour col; mode 1: col in caller numbering. Outside 0-10 is CurMjs.
    void S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void S_Mbs(int32_t mbs);                 // text base point "cc" 0-8; others are 0
    void S_Font(std::u16string_view fnt);    // font: cn"$ and the name; empty or "<>" is CurFont
    void S_PCol(int32_t col, int32_t mode);  // point colour "pn"; mode 1: caller numbering
    // Colour 10 with the RGB value col (red + green*256 + blue*65536, 0-FFFFFF, others 0): "lc10 col".
    void S_SCol(int32_t col);
    void S_SColRGB(int32_t r, int32_t g, int32_t b);  // S_SCol of r, g, b, each 0-255 (others 0)
    // Attribute flags "z1" ... "z5" for the entity command that follows: bits 1, 2, 4, 8, 16 of
    // att, or five flags; "z4" only without "z5".
    void S_Attr(int32_t att);
    void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
    void S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5);

    // ---- Entity commands (EntityCommands.cpp) ----
    // Each queues the line(s) of one entity, drawn with the attributes written last; degenerate
    // geometry (tolerance 1e-10) queues nothing. Coordinates in file units, angles in degrees.
    void S_Line(double x1, double y1, double x2, double y2);  // the four numbers alone
    void S_PLineStart();                                      // "pl": the lines that follow are one polyline
    void S_PLineEnd();                                        // "#": ends it
    void S_PLineReset();                                      // empties the polyline buffer
    void S_PLineSet(double px1, double py1, double px2, double py2);  // adds a segment to it
    // Queues the buffer's segments as lines, between "pl" and "#" when there are two or more; the
    // buffer stays.
    void S_PLine();
    void S_Ten(double x, double y);  // point "pt"
    // Mark "pt": position, scale factor (0 is 1), angle, marker code -7 to 11 (others -3).
    void S_Mark(double x, double y, double bai, double ang, int32_t cod);
    void S_Circle(double x, double y, double r);  // "ci": centre, radius
    // Arc "ci": centre, radius, start angle, end angle, flatness ratio (1 circular), tilt angle.
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    // Text: record kind no (0-9, see TJwwEntText; others "ch"), position, direction vector, the text.
    void S_Text(int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
    // Dimension: line from (lx1, ly1) to (lx2, ly2), text at (tx1, ty1) with direction (tx2, ty2);
    // a blank m writes the line's length.
    void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
               std::u16string_view m);
    void S_Solid2(double x1, double y1, double x2, double y2);  // "sl" by its corners
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    // A repeated corner writes a 3-point solid or nothing.
    void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    // Curved solids: centre, radius, flatness ratio, tilt, start angle, span, then the code ("sc":
    // 0, 5, 100, -1; "se": 0, 100) or the second radius ri ("so", "sg": 0 < ri < r).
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
    // needs: "bz" first when Zusun is set (the selection carried it, and it goes back as it came),
    // the drawing's current layer group and layer (CurLGrp, CurLay) last, so that the host is left
    // on the layer the selection named as current. A caller queues "hd" before; "bz" is not its job.
    // Blocks and entries of kind 0 write nothing. S_EntAllp holds back the lines of curve runs
    // (CrvNo above 0) and writes them afterwards, one "pl" ... "#" block per curve.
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
    // The attributes that the entities built from here on take. They share the writer's fields,
    // so build first and S_Init after; no setter changes what the writer knows it wrote.
    void A_LGrp(int32_t lgrp);              // layer group 0-15
    void A_Lay(int32_t lay);                // layer 0-15
    void A_Col(int32_t col, int32_t mode);  // colour; mode 1: caller numbering; sets aCol
    void A_Ltp(int32_t ltp, int32_t mode);  // line type; mode 1: caller numbering
    void A_Wid(int32_t wid);                // width 0-30000; -1 is CurWid, others 0
    // Text kind 1-10 (size and colour from Mojisyu), or 0 with its own character width mw, height
    // mh, spacing md (file units) and colour col; mode 1: col in caller numbering; sets aCol.
    void A_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode);
    void A_Mbs(int32_t mbs);               // text base point 0-8; others 0
    void A_Font(std::u16string_view fnt);  // font name, as "<ＭＳ ゴシック>"; empty or "<>" is CurFont
    void A_PCol(int32_t col, int32_t mode);           // point colour of points and marks; mode 1 as A_Col
    void A_SCol(int32_t col);                         // RGB of solids in colour 10, 0-FFFFFF; sets aSCol
    void A_SColRGB(int32_t r, int32_t g, int32_t b);  // the same from r, g, b 0-255
    void A_Attr(int32_t att);                         // flags 1 "z1", 2 "z2", 4 "z3", 8 "z4", 16 "z5"

    // ---- Builders (Builders.cpp): the builder state's attributes, or explicit ones ----
    // Each adds one entity to its kind's array and the order list, or nothing for degenerate input
    // (compare the count to know). The overload with a TJwwEntAttr first gives the entity those
    // attributes instead. Arguments in order; coordinates in file units, angles in degrees:
    //   A_Line    start, end
    //   A_Ten     point (its colour: A_PCol)
    //   A_Mark    position, scale factor, angle, marker code -7 to 11
    //   A_Circle  centre, radius
    //   A_Arc     centre, radius, start angle, end angle, flatness ratio (1 circular), tilt angle
    //   A_Text    record kind 0-9 (see TJwwEntText), position, direction vector, text
    //   A_Dim     line start, line end, text position, text direction, text (blank: the length)
    //   A_Solid2, A_Solid3, A_Solid4   the corners (colour 10: the RGB of A_SCol)
    //   A_SolidC, A_SolidD   centre, radius, flatness ratio, tilt, start angle, span, code
    //   A_SolidO, A_SolidG   centre, radius, flatness ratio, tilt, start angle, span, second radius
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
    bool MojiCode = false;                  // the selection file was UTF-8; the command file will be too
    double Jikukaku = 0;                    // the drawing's axis angle
    std::u16string ZumenFile;               // the drawing's file name
    double LGrpScale[16] = {};              // scale of each layer group
    double ZumenXsize = 0, ZumenYsize = 0;  // sheet width and height
    TJwwMojisyu Mojisyu[11] = {};           // entries 1-10 are used
    int32_t RGB[356] = {};                  // the colour-table header record's values
    bool Zusun = false;                     // the selection carried "bz"; the bulk output writes it back
    double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;  // the area header record; S_Area

    // ---- The drawing's current attributes: the first of each kind in the selection file ----
    // The writer falls back to them (mode 1 numbers 0 or below, width -1, a text kind outside 0-10,
    // an empty font); the bulk output ends on CurLGrp and CurLay.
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
    int32_t t_MemN = 0;    // command lines queued, and saved; set back, the lines after it are dropped
    TJwwLines t_Mem;       // command lines, without line ends; t_Mem[i] reads line i
    int32_t t_PLineN = 0;  // segments in the polyline buffer
    std::vector<TJwwPLine> t_PLine;  // the polyline buffer (S_PLineSet, S_PLine)

    // ---- Display colours (RGB) of the latest builder colours: A_Col, A_Mjs, A_PCol; A_SCol ----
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
