// How the command buffer keeps its lines: ASCII ones as bytes, the others as UTF-16, each read
// back unchanged.
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "JwwGaibu.h"

namespace {

// Byte lines and UTF-16 lines interleaved, of odd and even lengths, so that UTF-16 lines start
// after byte lines at either offset and cross block ends; one UTF-16 line longer than any block.
TEST(CommandBufferStorage, MixedLinesReadBackUnchanged) {
    TJwwLines lines;
    std::vector<std::u16string> model;
    for (size_t i = 0; i < 30000; ++i) {
        std::u16string s(i % 53, static_cast<char16_t>(u'a' + i % 26));
        if (i % 5 == 2) s.append(1 + i % 2, i % 3 ? u'\u00e9' : u'線');
        if (i == 20000) s.assign(size_t{5} << 20, u'線');
        lines.Set(i, s);
        model.push_back(std::move(s));
    }
    ASSERT_EQ(lines.lines(), model.size());
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(lines[i], model[i]) << "slot " << i;

    size_t at = 0;
    struct Check {
        const std::vector<std::u16string>& model;
        size_t& at;
        void operator()(std::string_view b) const {
            EXPECT_EQ(std::u16string(b.begin(), b.end()), model[at]) << "slot " << at;
            ++at;
        }
        void operator()(std::u16string_view w) const {
            EXPECT_EQ(w, model[at]) << "slot " << at;
            ++at;
        }
    };
    lines.ForEach(model.size(), Check{model, at});
    EXPECT_EQ(at, model.size());

    // Dropping lines back into a block and writing again: the offsets start where the kept line ends.
    lines.Set(20001, u"線x");
    lines.Set(20002, u"ab");
    EXPECT_EQ(lines[20000], model[20000]);
    EXPECT_EQ(lines[20001], u"線x");
    EXPECT_EQ(lines[20002], u"ab");
    lines.Set(3, u"é");
    EXPECT_EQ(lines.lines(), 4u);
    EXPECT_EQ(lines[2], model[2]);
    EXPECT_EQ(lines[3], u"é");
}

// ForEach hands out an ASCII line as its bytes, any other line as UTF-16, and empty slots after
// the lines written.
TEST(CommandBufferStorage, ForEachHandsOutAsciiLinesAsBytes) {
    TJwwLines lines;
    const std::u16string texts[] = {u"hd", u"ch 0 0 1 0 \"\u007f", u"\u0080", u"", u"a線b", u"lg0"};
    for (size_t i = 0; i < std::size(texts); ++i) lines.Set(i, texts[i]);
    std::vector<bool> bytes;
    struct Collect {
        std::vector<bool>& bytes;
        void operator()(std::string_view) const { bytes.push_back(true); }
        void operator()(std::u16string_view) const { bytes.push_back(false); }
    };
    lines.ForEach(std::size(texts) + 2, Collect{bytes});
    EXPECT_EQ(bytes, (std::vector<bool>{true, true, false, true, false, true, true, true}));
}

// A buffer with no storage, new or emptied by clear(), reads as empty everywhere, ForEach included,
// and takes lines again.
TEST(CommandBufferStorage, EmptyBufferReadsAsEmptyAndFillsAgain) {
    TJwwLines fresh, cleared;
    cleared.Set(0, u"線");
    cleared.clear();
    for (TJwwLines* lines : {&fresh, &cleared}) {
        EXPECT_TRUE(lines->empty());
        EXPECT_EQ(lines->lines(), 0u);
        EXPECT_EQ(lines->size(), 0u);
        EXPECT_TRUE((*lines)[3].empty());
        EXPECT_THROW(lines->at(0), std::out_of_range);
        size_t emptyBytes = 0;
        lines->ForEach(3, [&](auto line) {
            if (std::is_same_v<decltype(line), std::string_view> && line.empty()) ++emptyBytes;
        });
        EXPECT_EQ(emptyBytes, 3u);
        lines->Set(1, u"a線");
        EXPECT_EQ(lines->lines(), 2u);
        EXPECT_EQ(lines->size(), 1000u);
        EXPECT_EQ((*lines)[1], u"a線");
    }
}

// Moving a buffer, into a new one or over one that holds lines, hands over its lines unchanged.
TEST(CommandBufferStorage, MovedBufferKeepsItsLines) {
    TJwwLines from;
    from.Set(0, u"hd");
    from.Set(1, u"ch 0 0 1 0 \"線");
    TJwwLines built(std::move(from));
    TJwwLines over;
    over.Set(0, u"lg1");
    over.Set(5, u"ly2");
    over = std::move(built);
    ASSERT_EQ(over.lines(), 2u);
    EXPECT_EQ(over[0], u"hd");
    EXPECT_EQ(over[1], u"ch 0 0 1 0 \"線");
    EXPECT_TRUE(over[2].empty());
}

// A line read back is a copy: it outlives the buffer's changes, and a view of a temporary line
// does not compile.
static_assert(std::is_convertible_v<const TJwwLine&, std::u16string_view>);
static_assert(!std::is_convertible_v<TJwwLine, std::u16string_view>);
static_assert(std::is_convertible_v<TJwwLine, std::u16string>);

TEST(CommandBufferStorage, LineReadBackOutlivesTheBuffer) {
    TJGdata d;
    d.SendMem(u"ch 0 0 1 0 \"線");
    const TJwwLine line = d.t_Mem[0];
    d.t_MemN = 0;
    d.SendMem(u"hd");
    d.t_Mem.clear();
    const std::u16string_view v = line;
    EXPECT_EQ(v, u"ch 0 0 1 0 \"線");
    EXPECT_EQ(line.size(), 13u);
    EXPECT_FALSE(line.empty());
    const std::u16string copy = d.t_Mem[0];
    EXPECT_TRUE(copy.empty());
}

}  // namespace
