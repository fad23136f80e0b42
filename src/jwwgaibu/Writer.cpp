// The command buffer and the attribute commands with their write state: an attribute line is
// queued only when its value differs from the one last written, or nothing of its kind has been
// written since S_Init.
#include "JwwGaibu.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "Growth.h"
#include "LineBlocks.h"
#include "MyFunc.h"
#include "Platform.h"
#include "RecordNames.h"
#include "Rules.h"
#include "Sizes.h"
#include "StoreInternals.h"

namespace {

// Upper-case hexadecimal without leading zeros; a negative value shows its 32-bit two's complement.
void AppendHex(std::u16string& out, int32_t v) {
    char16_t digits[8];
    int n = 0;
    auto u = static_cast<uint32_t>(v);
    do {
        digits[n++] = u"0123456789ABCDEF"[u & 15u];
        u >>= 4;
    } while (u != 0);
    while (n > 0) out += digits[--n];
}

std::u16string CodeHex(std::u16string_view code, int32_t v) {
    std::u16string s(code);
    AppendHex(s, v);
    return s;
}

std::u16string CodeInt(std::u16string_view code, int32_t v) {
    std::u16string s(code);
    AppendIntText(s, v);
    return s;
}

}  // namespace

void TJwwLineBlocks::Block::Release::operator()(char16_t* p) const { platform::FreeLargeBuffer(p, bytes); }

const TJwwLineBlocks& TJwwLineBlocks::Of(const TJwwLines& lines) {
    static const TJwwLineBlocks none;
    return lines.blocks_ ? *lines.blocks_ : none;
}

size_t TJwwLineBlocks::BlockOf(size_t line) const {
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), line,
                                        [](size_t l, const Block& b) { return l < b.first; });
    return static_cast<size_t>(after - blocks.begin()) - 1;
}

void TJwwLineBlocks::Truncate(size_t lines) {
    intact = std::min(intact, lines);
    ends.resize(lines);
    while (!blocks.empty() && blocks.back().first > lines) blocks.pop_back();
    if (!blocks.empty()) blocks.back().used = lines > blocks.back().first ? EndOf(ends[lines - 1]) : 0;
}

// Room for a line of this many bytes at the end of the last block, starting a new block when it
// lacks the room; the caller then records where the line ends.
char* TJwwLineBlocks::Room(size_t need) {
    // The one step that can throw once the text is in; doubling, as room for one more line each
    // time would copy the index once per line.
    if (ends.size() == ends.capacity()) ends.reserve(std::max<size_t>(1024, 2 * ends.capacity()));
    if (blocks.empty() || blocks.back().capacity - blocks.back().used < need) {
        // Blocks start small for the many stores that queue a few lines, and grow to a size the
        // system can back with large pages.
        const platform::Sizes& sizes = platform::CurrentSizes();
        const size_t grown =
            blocks.empty() ? sizes.firstBlock : std::min(2 * blocks.back().capacity, sizes.largestBlock);
        Block b;
        size_t bytes = std::max(grown, need + 1);
        // Left uninitialised: every byte is written before it is read.
        void* memory = platform::AllocateLargeBuffer(bytes);
        if (!memory) throw std::bad_alloc();
        b.units = std::unique_ptr<char16_t[], Block::Release>(static_cast<char16_t*>(memory), {bytes});
        b.capacity = bytes & ~size_t{1};
        b.first = ends.size();
        blocks.push_back(std::move(b));
    }
    Block& b = blocks.back();
    return reinterpret_cast<char*>(b.units.get()) + b.used;
}

void TJwwLineBlocks::Append(std::u16string_view text) {
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
    // Room for the alignment of a UTF-16 line too; the offsets must stay below kWide.
    const size_t need = wide ? 2 * text.size() + 1 : text.size();
    if (text.size() >= kWide / 4) throw std::bad_alloc();
    char* d = Room(need);
    Block& b = blocks.back();
    if (wide) {
        const size_t start = StartOf(b.used, true);
        std::copy(text.begin(), text.end(), b.units.get() + start / 2);
        b.used = start + 2 * text.size();
        ends.push_back(static_cast<uint32_t>(b.used) | kWide);
    } else {
        for (const char16_t c : text) *d++ = static_cast<char>(c);
        b.used += text.size();
        ends.push_back(static_cast<uint32_t>(b.used));
    }
}

// Slot i becomes the next to write: the lines from i on are dropped, and slots skipped before it
// stay empty.
void TJwwLineBlocks::MoveTo(size_t i) {
    if (i < ends.size()) Truncate(i);
    while (ends.size() < i) Append({});
}

char* TJwwLineBlocks::BeginAscii(size_t i, size_t most) {
    MoveTo(i);
    if (most >= kWide / 4) throw std::bad_alloc();
    return Room(most);
}

void TJwwLineBlocks::EndAscii(const char* end) {
    Block& b = blocks.back();
    b.used = static_cast<size_t>(end - b.Bytes());
    ends.push_back(static_cast<uint32_t>(b.used));
}

TJwwLines::TJwwLines() noexcept = default;
TJwwLines::~TJwwLines() = default;
TJwwLines::TJwwLines(TJwwLines&&) noexcept = default;
TJwwLines& TJwwLines::operator=(TJwwLines&&) noexcept = default;

TJwwLine TJwwLines::operator[](size_t i) const {
    const TJwwLineBlocks& s = TJwwLineBlocks::Of(*this);
    if (i >= s.ends.size()) return {};
    const TJwwLineBlocks::Block& b = s.blocks[s.BlockOf(i)];
    const size_t previous = i == b.first ? 0 : s.EndOf(s.ends[i - 1]);
    const size_t stop = s.EndOf(s.ends[i]);
    if (s.ends[i] & s.kWide) {
        const size_t start = s.StartOf(previous, true);
        return TJwwLine(std::u16string(b.units.get() + start / 2, (stop - start) / 2));
    }
    const char* p = b.Bytes();
    return TJwwLine(std::u16string(p + previous, p + stop));
}

TJwwLine TJwwLines::at(size_t i) const {
    if (i >= size()) throw std::out_of_range("TJwwLines::at");
    return (*this)[i];
}

size_t TJwwLines::size() const { return TJwwLineBlocks::Rounded(lines()); }

bool TJwwLines::empty() const { return lines() == 0; }

size_t TJwwLines::lines() const { return TJwwLineBlocks::Of(*this).ends.size(); }

void TJwwLines::Set(size_t i, std::u16string_view text) {
    TJwwLineBlocks& s = TJwwLineBlocks::Made(*this);
    s.MoveTo(i);
    s.Append(text);
}

void TJwwLines::reserve(size_t lines) {
    std::vector<uint32_t>& ends = TJwwLineBlocks::Made(*this).ends;
    if (lines <= ends.capacity()) return;
    ends.reserve(platform::LargeBufferSize(lines * sizeof(uint32_t)) / sizeof(uint32_t));
    platform::AllowLargePages(ends.data(), ends.capacity() * sizeof(uint32_t));
}

void TJwwLines::clear() { blocks_.reset(); }

void TJwwLines::Walk(size_t n, const Visit& visit) const {
    TJwwLineBlocks::Of(*this).ForEach(0, n, [&visit](auto line) {
        if constexpr (std::is_same_v<decltype(line), std::string_view>)
            visit.bytes(visit.callback, line);
        else
            visit.units(visit.callback, line);
    });
}

void TJGdata::SendMem(std::u16string s) {
    // A count that a caller set below zero would otherwise aim the new line outside the buffer.
    if (t_MemN < 0) t_MemN = 0;
    t_Mem.Set(static_cast<size_t>(t_MemN), s);
    ++t_MemN;
    if (TJwwLineBlocks::Made(t_Mem).blocks.size() > internals_->earlyFileBlocks)
        TJGdataInternals::WriteSealedBlocks(*this);
}

char* TJGdataInternals::BeginLine(TJGdata& d, size_t most) {
    if (d.t_MemN < 0) d.t_MemN = 0;
    return TJwwLineBlocks::Made(d.t_Mem).BeginAscii(static_cast<size_t>(d.t_MemN), most);
}

void TJGdataInternals::EndLine(TJGdata& d, const char* end) {
    TJwwLineBlocks& s = TJwwLineBlocks::Made(d.t_Mem);
    s.EndAscii(end);
    ++d.t_MemN;
    if (s.blocks.size() > d.internals_->earlyFileBlocks) WriteSealedBlocks(d);
}

void TJGdata::S_Init() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = w_Lay = w_Wid = w_Mbs = w_SlCol = 0;
    w_Col = w_Ltp = w_Mjs = w_MjsC = w_PtCol = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_Font = rules::kDefaultFont;
}

void TJGdata::S_Comment(std::u16string_view s) {
    std::u16string line(names::kComment);
    line += s;
    SendMem(std::move(line));
}

void TJGdata::S_Area() {
    std::u16string line(names::kArea);
    for (double v : {AreaX1, AreaY1, AreaX2, AreaY2}) {
        line += u' ';
        AppendFloatText(line, v);
    }
    SendMem(std::move(line));
}

void TJGdata::S_LGrp(int32_t lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    SendMem(CodeHex(names::kLayerGroup, lgrp));
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    // Layers are numbered within their group: after a group change the host's layer is unknown.
    w_FlgLay = true;
}

void TJGdata::S_Lay(int32_t lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    SendMem(CodeHex(names::kLayer, lay));
    w_Lay = lay;
    w_FlgLay = false;
}

void TJGdata::S_Col(int32_t col, int32_t mode) {
    if (mode == 1) col = ToJwwCol(col);
    if (!w_FlgCol && col == w_Col) return;
    SendMem(CodeInt(names::kColour, col));
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(int32_t ltp, int32_t mode) {
    if (mode == 1) ltp = ToJwwLtp(ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    SendMem(CodeInt(names::kLineType, ltp));
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(int32_t wid) {
    if (!WidF) return;
    wid = rules::Width(*this, wid);
    if (!w_FlgWid && wid == w_Wid) return;
    SendMem(CodeInt(names::kWidth, wid));
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_Mjs(int32_t mjs, double mw, double mh, double md, int32_t col, int32_t mode) {
    if (mode == 1) col = ToJwwCol(col);
    rules::TextKind(*this, mjs, mw, mh, md, col);
    const bool sizeChanged = mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC;
    if (!w_FlgMjs && mjs == w_Mjs && (mjs != 0 || !sizeChanged)) return;
    if (mjs != 0) {
        SendMem(CodeInt(names::kTextKind, mjs));
    } else {
        std::u16string line(names::kTextKind);
        line += u'0';  // text kind 0: the free size follows
        for (double v : {mw, mh, md, static_cast<double>(col)}) {
            line += u' ';
            AppendFloatText(line, v);
        }
        SendMem(std::move(line));
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    }
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(int32_t mbs) {
    mbs = rules::BasePoint(mbs);
    if (!w_FlgMbs && mbs == w_Mbs) return;
    SendMem(CodeInt(names::kBasePoint, mbs));
    w_Mbs = mbs;
    w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
    const std::u16string_view font = rules::Font(*this, fnt);
    if (!w_FlgFont && font == w_Font) return;
    std::u16string line(names::kFontCommand);
    line += font;
    SendMem(std::move(line));
    w_Font = font;
    w_FlgFont = false;
}

void TJGdata::S_PCol(int32_t col, int32_t mode) {
    if (mode == 1) col = ToJwwCol(col);
    if (!w_FlgPCol && col == w_PtCol) return;
    SendMem(CodeInt(names::kPointColour, col));
    w_PtCol = col;
    w_FlgPCol = false;
}

void TJGdata::S_SCol(int32_t col) {
    col = rules::SolidColour(col);
    if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
    std::u16string line(names::kSolidColour);
    line += u' ';
    AppendIntText(line, col);
    SendMem(std::move(line));
    w_SlCol = col;
    w_FlgSCol = false;
    w_Col = 10;
    w_FlgCol = false;
}

void TJGdata::S_SColRGB(int32_t r, int32_t g, int32_t b) { S_SCol(rules::SolidColour(r, g, b)); }

void TJGdata::S_Attr(int32_t att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
    const int32_t flags =
        rules::Flags((at1 ? 1 : 0) | (at2 ? 2 : 0) | (at3 ? 4 : 0) | (at4 ? 8 : 0) | (at5 ? 16 : 0));
    for (int32_t k = 0; k < 5; ++k)
        if (flags >> k & 1) SendMem(std::u16string(names::kFlag[k]));
}

void TJGdata::S_Attr(int32_t at1, int32_t at2, int32_t at3, int32_t at4, int32_t at5) {
    S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}
