// The entity stream: a store written by WriteEntityStream and read back by BuildFromText is the store
// it was written from, to the last bit of every number and unit of every text; what a line leaves
// out is what a freshly built entity gets; and the two routes of JsonLine read a line alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "EntityStream.h"
#include "JsonLine.h"
#include "JsonOut.h"
#include "JwwGaibu.h"
#include "Platform.h"
#include "Rules.h"
#include "PythonSpacing.h"
#include "SameStore.h"
#include "Seams.h"
#include "StreamBuild.h"
#include "TestFiles.h"
#include "TestStore.h"
#include "TextFile.h"
#include "Visit.h"

namespace {

namespace fs = std::filesystem;

// The stream of d, as entities writes it for a file of d's encoding.
std::string StreamOf(const TJGdata& d) {
    const text::Encoding encoding = d.MojiCode ? text::Encoding::Utf8 : text::Encoding::Ansi;
    TempDir dir("m264-stream-");
    const fs::path path = dir.path() / "stream.jsonl";
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return {};
    {
        JsonOut out(f);
        WriteEntityStream(d, encoding, out);
    }
    std::fclose(f);
    return ReadBytes(path).value_or("");
}

// The store built from a stream; the fault when it is refused.
struct Built {
    bool ok = false;
    StreamFault fault;
    StreamNotes notes;
};
Built Build(std::string_view stream, TJGdata& d, std::optional<bool> utf8 = std::nullopt,
            size_t splitFrom = kStreamSplitFrom) {
    Built b;
    b.ok = BuildFromText(stream, d, utf8, b.fault, &b.notes, splitFrom);
    return b;
}

// A stream's lines followed by the closing line, as a whole stream ends.
std::string Closed(const std::string& lines) { return lines + "{\"kind\":\"end\"}\n"; }

// Where the built store differs from the one written; the pending dimension line is the reader's
// own, and the indexed point announced before an entity reaches no command: neither is carried.
std::string Difference(const TJGdata& written, TJGdata& built) {
    built.EntSunLine = written.EntSunLine;
    ForEachEntityKind([&](auto kind) {
        constexpr const auto& a = kEntityArrayOf<decltype(kind)::value>;
        const auto& from = written.*a.records;
        auto& to = built.*a.records;
        for (size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
            to[i].att.IPNo = from[i].att.IPNo;
            if constexpr (decltype(kind)::value == ykDim) {
                to[i].lin.att.IPNo = from[i].lin.att.IPNo;
                to[i].txt.att.IPNo = from[i].txt.att.IPNo;
            }
        }
    });
    return StoreDifference(written, built);
}

std::u16string Fixture(const char* name) {
    return platform::FromUtf8(std::string(M264_TEST_DATA_DIR "/") + name);
}

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

TEST(EntityStream, EveryFixtureBuildsTheStoreItWasLoadedAs) {
    struct Case {
        const char* name;
        const char* note;  // the first text noted, empty for none
    } const kCases[] = {
        {"jgdata/dump_utf8.txt", ""},
        {"writer/roundtrip.txt", ""},
        {"e2e/cp932/JWC_TEMP.TXT", ""},
        {"e2e/utf8/JWC_TEMP.TXT", ""},
        {"reader/utf16be_bom.txt", ""},
        {"reader/cp932.txt", ""},
        {"reader/utf8_bad_bytes.txt", ""},
        // A text of a lone surrogate, which no command file can carry.
        {"jgdata/dump_utf16.txt",
         "2:164: \"text\" holds the lone surrogate U+D800 and 1 more character that UTF-8 cannot carry: "
         "written as U+FFFD, as rewrite writes them"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TJGdata loaded;
        ASSERT_TRUE(loaded.OpenTempFile(Fixture(c.name)));
        const std::string stream = StreamOf(loaded);
        // Built for a UTF-8 command file, which carries every other text of the fixtures; the choice
        // of encoding has a test of its own.
        TJGdata built;
        const Built b = Build(stream, built, true);
        ASSERT_TRUE(b.ok) << b.fault.line << ":" << b.fault.column << ": " << b.fault.what;
        const std::string note = b.notes.texts.empty() ? ""
                                                       : std::to_string(b.notes.texts[0].line) + ":" +
                                                             std::to_string(b.notes.texts[0].column) + ": " +
                                                             b.notes.texts[0].what;
        EXPECT_EQ(note, c.note);
        EXPECT_TRUE(b.notes.drawingLine);
        built.MojiCode = loaded.MojiCode;
        EXPECT_EQ(Difference(loaded, built), "");
    }
}

// The stream read in two halves, the second on a helper or after the first where none may run,
// builds the store that one reading builds; a fault of either half names its own line.
TEST(EntityStream, TwoHalvesBuildWhatOneReadingBuilds) {
    TJGdata loaded;
    ASSERT_TRUE(loaded.OpenTempFile(Fixture("writer/roundtrip.txt")));
    const std::string stream = StreamOf(loaded);
    TJGdata whole;
    ASSERT_TRUE(Build(stream, whole, std::nullopt, SIZE_MAX).ok);
    for (const auto helpers :
         {platform::HelperThreads::On, platform::HelperThreads::Off, platform::HelperThreads::FailToStart}) {
        const HelpersFor mode(helpers);
        for (size_t splitFrom : {size_t{1}, stream.size() / 2}) {
            TJGdata halves;
            ASSERT_TRUE(Build(stream, halves, std::nullopt, splitFrom).ok);
            halves.EntSunLine = whole.EntSunLine;
            EXPECT_EQ(StoreDifference(whole, halves), "") << "split from " << splitFrom;
        }
        std::vector<std::string> lines;
        for (size_t at = 0; at < stream.size();) {
            const size_t end = stream.find('\n', at);
            lines.push_back(stream.substr(at, end - at));
            at = end + 1;
        }
        for (const size_t bad : {size_t{2}, lines.size() / 2 + 1, lines.size()}) {
            std::string broken;
            for (size_t i = 1; i <= lines.size(); ++i)
                broken += (i == bad ? "{\"kind\":\"lines\"}" : lines[i - 1]) + "\n";
            TJGdata d;
            const Built b = Build(broken, d, std::nullopt, 1);
            ASSERT_FALSE(b.ok);
            EXPECT_EQ(b.fault.line, static_cast<int64_t>(bad));
            EXPECT_EQ(b.fault.column, 9u);
            EXPECT_EQ(b.fault.what, "unknown kind \"lines\"");
        }
    }
}

// Every double bit for bit, negative zero and the smallest subnormal among them, and integers to
// the ends of their ranges.
TEST(EntityStream, NumbersComeBackBitForBit) {
    constexpr double kValues[] = {-0.0,
                                  0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  0.1,
                                  0.1 + 0.2,
                                  1.0 / 3.0,
                                  1e21,
                                  1e22,
                                  123456789012345678.0,
                                  9007199254740993.0,
                                  -1500.25,
                                  2.2250738585072009e-308};
    constexpr int32_t kInts[] = {std::numeric_limits<int32_t>::min(), -1, 0,
                                 std::numeric_limits<int32_t>::max()};
    TJGdata d;
    for (const double v : kValues) {
        AddLine(d, {}, v, -v, v / 7, 1);
        Add(d, ykArc, d.EntArc, d.EntArcN, TJwwEntArc{{}, v, 0, 1, v, -v, v, v});
    }
    for (const int32_t v : kInts) {
        Add(d, ykMark, d.EntMark, d.EntMarkN, TJwwEntMark{{0, 0, 0, v, v, v, 0}, 0, 0, 1, 0, v});
        Add(d, ykSolidC, d.EntSldC, d.EntSldCN, TJwwEntSldC{{}, v, 1, 2, 3, 1, 0, 0, 90, v});
    }
    d.Jikukaku = -0.0;
    d.RGB[355] = std::numeric_limits<int32_t>::min();
    TJGdata built;
    const Built b = Build(StreamOf(d), built);
    ASSERT_TRUE(b.ok) << b.fault.what;
    EXPECT_EQ(Difference(d, built), "");
    for (int32_t i = 0; i < d.EntLineN; ++i) {
        const TJwwEntLine &w = d.EntLine[static_cast<size_t>(i)], &g = built.EntLine[static_cast<size_t>(i)];
        EXPECT_EQ(Bits(g.x1), Bits(w.x1)) << w.x1;
        EXPECT_EQ(Bits(g.y1), Bits(w.y1)) << w.y1;
        EXPECT_EQ(Bits(g.x2), Bits(w.x2)) << w.x2;
    }
    EXPECT_EQ(Bits(built.Jikukaku), Bits(-0.0));
}

// Texts with every kind of character JSON escapes, characters beyond the basic plane and a U+FFFD
// of their own; and in texts that no command carries (block names, layer names, the file name),
// lone surrogates of either half, alone or beside the others.
TEST(EntityStream, TextsComeBackUnitForUnit) {
    const std::u16string kWritable[] = {u"", u"plain", u"\"quoted\" \\ back/slash\ttab\x01\x1F\x7F",
                                        u"図面 テキスト ｶﾀｶﾅ", u"\U0001F600 beyond the basic plane \xFFFD"};
    const std::u16string kLone[] = {
        std::u16string(u"lone \xD800 high"), std::u16string(u"\xDC00 lone low at the start"),
        std::u16string(u"ends in a lone high \xDBFF"),
        std::u16string(u"\xFFFD own, lone \xD834, own again \xFFFD, pair \xD834\xDD1E"),
        std::u16string(u"reversed pair \xDC00\xD800")};
    TJGdata d;
    d.MojiCode = true;
    for (const std::u16string& t : kWritable) {
        TJwwEntText text;
        text.cn = 0;  // a free size: the text's own style travels with it
        text.x2 = 1;
        text.st = t;
        text.fo = t;
        Add(d, ykText, d.EntText, d.EntTextN, text);
    }
    for (const std::u16string& t : kLone) Add(d, ykBlock, d.EntBlk, d.EntBlkN, TJwwEntBlk{{}, 0, 0, t});
    d.ZumenFile = kLone[3];
    d.LayName[255] = kLone[0];
    d.LGrpName[0] = kLone[4];
    TJGdata built;
    const Built b = Build(StreamOf(d), built, true);
    ASSERT_TRUE(b.ok) << b.fault.line << ":" << b.fault.column << ": " << b.fault.what;
    EXPECT_EQ(Difference(d, built), "");
}

// A text the command file's encoding cannot carry is built as it stands, for the writer to write as
// rewrite writes it, and noted where it stands with what became of it; the same text is fine in
// UTF-8, and an ANSI one that fits passes without a note. Past the first texts noted, only their
// number grows.
TEST(EntityStream, TextsTheCommandFileCannotCarryAreNoted) {
    const std::string kLine = "{\"kind\":\"text\",\"type\":0,\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0,\"text\":\"";
    const std::string kUtf8Hint = "; --utf8 writes a UTF-8 command file, which carries ";
    struct Case {
        const char* text;
        bool utf8;
        std::u16string built;
        std::string note;  // empty: none
    } const kCases[] = {
        {"caf\xC3\xA9", false, u"caf\u00e9",
         "\"text\" holds U+00E9, which the ANSI code page cannot carry: written as \"?\", as rewrite writes "
         "it" +
             kUtf8Hint + "it"},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", false, u"\u00e9t\u00e9 \U0001F600",
         "\"text\" holds U+00E9 and 2 more characters that the ANSI code page cannot carry: written as "
         "\"?\", as "
         "rewrite writes them" +
             kUtf8Hint + "them"},
        {"caf\xC3\xA9", true, u"caf\u00e9", ""},
        {"\xE5\x9B\xB3\xE9\x9D\xA2", false, u"\u56f3\u9762", ""},
        {"a\\uD800", true, std::u16string(u"a\xD800"),
         "\"text\" holds the lone surrogate U+D800, which UTF-8 cannot carry: written as U+FFFD, as rewrite "
         "writes it"},
        {"a\\uD800", false, std::u16string(u"a\xD800"),
         "\"text\" holds the lone surrogate U+D800, which the ANSI code page cannot carry: written as \"?\", "
         "as "
         "rewrite writes it"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        TJGdata d;
        const Built b = Build(Closed(kLine + c.text + "\"}\n"), d, c.utf8);
        ASSERT_TRUE(b.ok) << b.fault.what;
        EXPECT_EQ(d.EntText[0].st, c.built);
        EXPECT_EQ(b.notes.uncarried, c.note.empty() ? 0 : 1);
        ASSERT_EQ(b.notes.texts.size(), c.note.empty() ? 0u : 1u);
        if (!c.note.empty()) {
            EXPECT_EQ(b.notes.texts[0].what, c.note);
            EXPECT_EQ(b.notes.texts[0].line, 1);
            EXPECT_EQ(b.notes.texts[0].column, kLine.size());
        }
    }
    std::string many;
    for (size_t i = 0; i < StreamNotes::kMostTexts + 5; ++i) many += kLine + "caf\xC3\xA9\"}\n";
    for (const size_t splitFrom : {SIZE_MAX, size_t{1}}) {
        TJGdata d;
        const Built b = Build(Closed(many), d, false, splitFrom);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(b.notes.uncarried, static_cast<int64_t>(StreamNotes::kMostTexts + 5));
        ASSERT_EQ(b.notes.texts.size(), StreamNotes::kMostTexts);
        for (size_t i = 0; i < b.notes.texts.size(); ++i)
            EXPECT_EQ(b.notes.texts[i].line, static_cast<int64_t>(i + 1));
    }
}

// A field that could not reach the command file is not offered: entities leaves out the size,
// spacing and colour of a text of a kind of 1-10, which the kind gives, and the layer group and layer
// of a dimension's line and label, which are the dimension's; build refuses them, saying what to set.
TEST(EntityStream, FieldsThatWouldDoNothingAreLeftOutAndRefused) {
    TJGdata d;
    d.Mojisyu[5] = {4, 5, 0.5, 3};
    d.A_Text(0, 0, 0, 1, 0, u"named");
    d.EntText[0].cn = 5;
    rules::SizeFromKind(d.EntText[0], d, {});
    d.A_Text(0, 0, 0, 1, 0, u"free");
    d.EntText[1].cn = 0;
    d.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"1");
    for (TJwwEntAttr* at : {&d.EntText[0].att, &d.EntDim[0].att, &d.EntDim[0].lin.att, &d.EntDim[0].txt.att})
        at->IPNo = 3;
    const std::string stream = StreamOf(d);
    std::vector<std::string> lines;
    for (size_t at = 0; at < stream.size();) {
        const size_t end = stream.find('\n', at);
        lines.push_back(stream.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u);
    for (const char* style : {"\"char_width\"", "\"char_height\"", "\"spacing\"", "\"color\""}) {
        EXPECT_EQ(lines[1].find(style), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find(style), std::string::npos) << lines[2];
    }
    const size_t line = lines[3].find("\"line\":");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(lines[3].find("\"group\"", line), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].find("\"layer\"", line), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].find("\"flags\"", line), std::string::npos) << lines[3];
    const size_t labelAt = lines[3].find("\"label\":");
    ASSERT_NE(labelAt, std::string::npos);
    EXPECT_LT(lines[3].find("\"ltype\"", line), labelAt) << lines[3];
    EXPECT_EQ(lines[3].find("\"ltype\"", labelAt), std::string::npos) << lines[3];
    EXPECT_EQ(lines[3].find("\"width\"", labelAt), std::string::npos) << lines[3];
    EXPECT_EQ(stream.find("\"ipoint\":"), std::string::npos) << stream;
    TJGdata back;
    ASSERT_TRUE(Build(stream, back).ok);
    for (TJwwEntAttr* at : {&d.EntText[0].att, &d.EntDim[0].att, &d.EntDim[0].lin.att, &d.EntDim[0].txt.att})
        at->IPNo = 0;
    EXPECT_EQ(Difference(d, back), "");

    const std::string text =
        "{\"kind\":\"text\",\"type\":0,\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0,\"text\":\"a\"";
    const std::string dimLine = "\"line\":{\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0";
    const std::string label = "\"label\":{\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0,\"text\":\"1\"";
    const std::string kindGives =
        ", whose size, spacing and colour are the drawing line's \"text_kinds\" entry ";
    const std::string freeSize = ": leave it out, or set \"size_kind\": 0 for a free size";
    struct Case {
        std::string line;
        std::string fault;
    } const kCases[] = {
        {text + ",\"size_kind\":5,\"char_width\":3}",
         "1:91: \"char_width\" does nothing under \"size_kind\" 5" + kindGives + "5" + freeSize},
        {text + ",\"color\":4}",
         "1:72: \"color\" does nothing under \"size_kind\" 1" + kindGives + "1" + freeSize},
        {text + ",\"size_kind\":0,\"char_width\":3,\"color\":4}", ""},
        {text + ",\"size_kind\":11,\"spacing\":3}", ""},
        {"{\"kind\":\"dim\"," + dimLine + ",\"group\":2}," + label + "}}",
         "1:59: \"group\" of a dim line does nothing: a dimension lies on its own layer group and layer; set "
         "the dim's \"group\""},
        {"{\"kind\":\"dim\"," + dimLine + "}," + label + ",\"layer\":2}}",
         "1:108: \"layer\" of a dim label does nothing: a dimension lies on its own layer group and layer; "
         "set the dim's \"layer\""},
        {"{\"kind\":\"dim\"," + dimLine + "}," + label + ",\"size_kind\":2,\"spacing\":1}}",
         "1:124: \"spacing\" does nothing under \"size_kind\" 2" + kindGives + "2" + freeSize},
        {"{\"kind\":\"line\",\"ipoint\":3,\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0}",
         "1:25: \"ipoint\" does nothing: the command file announces no indexed point; leave it out"},
        {"{\"kind\":\"dim\"," + dimLine + ",\"ipoint\":1}," + label + "}}",
         "1:60: \"ipoint\" of a dim line does nothing: the command file announces no indexed point; leave it "
         "out"},
        {"{\"kind\":\"dim\"," + dimLine + ",\"flags\":1}," + label + "}}",
         "1:59: \"flags\" of a dim line does nothing: a dimension's flags are its own; set the dim's \"flags\""},
        {"{\"kind\":\"dim\"," + dimLine + "}," + label + ",\"flags\":1}}",
         "1:108: \"flags\" of a dim label does nothing: a dimension's flags are its own; set the dim's \"flags\""},
        {"{\"kind\":\"dim\"," + dimLine + "}," + label + ",\"ltype\":3}}",
         "1:108: \"ltype\" of a dim label does nothing: a dimension is drawn with its line's pen; set the dim "
         "line's \"ltype\""},
        {"{\"kind\":\"dim\"," + dimLine + "}," + label + ",\"width\":3}}",
         "1:108: \"width\" of a dim label does nothing: a dimension is drawn with its line's pen; set the dim "
         "line's \"width\""},
        {"{\"kind\":\"dim\"," + dimLine + ",\"ltype\":3,\"width\":3}," + label + ",\"size_kind\":0,\"color\":3}}",
         ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        TJGdata built;
        const Built b = Build(Closed(c.line + "\n"), built);
        EXPECT_EQ(
            b.ok ? ""
                 : std::to_string(b.fault.line) + ":" + std::to_string(b.fault.column) + ": " + b.fault.what,
            c.fault);
    }
}

// What a line leaves out: what the builders of a new store give the same entity.
TEST(EntityStream, FieldsLeftOutAreThoseOfAFreshlyBuiltEntity) {
    const std::string drawing =
        "{\"kind\":\"drawing\",\"text_kinds\":[{\"width\":5,\"height\":6,\"spacing\":0.5,\"color\":7}]}\n";
    TJGdata built;
    const Built b = Build(
        Closed(drawing +
               "{\"kind\":\"line\",\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4}\n"
               "{\"kind\":\"circle\",\"cx\":1,\"cy\":2,\"r\":3}\n"
               "{\"kind\":\"arc\",\"cx\":1,\"cy\":2,\"r\":3,\"start\":4,\"end\":5,\"ratio\":6,\"tilt\":7}\n"
               "{\"kind\":\"text\",\"type\":3,\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4,\"text\":\"t\"}\n"
               "{\"kind\":\"point\",\"x\":1,\"y\":2}\n"
               "{\"kind\":\"mark\",\"x\":1,\"y\":2,\"scale\":3,\"angle\":4,\"code\":5}\n"
               "{\"kind\":\"dim\",\"line\":{\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4},"
               "\"label\":{\"x1\":5,\"y1\":6,\"x2\":1,\"y2\":0,\"text\":\"5\"}}\n"
               "{\"kind\":\"solid\",\"points\":2,\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4}\n"
               "{\"kind\":\"solid\",\"points\":3,\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4,\"x3\":5,\"y3\":7}\n"
               "{\"kind\":\"solid\",\"points\":4,\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0,\"x3\":1,\"y3\":1,"
               "\"x4\":0,\"y4\":1}\n"
               "{\"kind\":\"solid\",\"form\":\"sc\",\"cx\":1,\"cy\":2,\"r\":3,\"ratio\":1,\"tilt\":0,"
               "\"start\":4,\"span\":5,\"code\":5}\n"
               "{\"kind\":\"solid\",\"form\":\"se\",\"cx\":1,\"cy\":2,\"r\":3,\"ratio\":1,\"tilt\":0,"
               "\"start\":4,\"span\":5,\"code\":100}\n"
               "{\"kind\":\"solid\",\"form\":\"so\",\"cx\":1,\"cy\":2,\"r\":3,\"ratio\":1,\"tilt\":0,"
               "\"start\":4,\"span\":5,\"r2\":1}\n"
               "{\"kind\":\"solid\",\"form\":\"sg\",\"cx\":1,\"cy\":2,\"r\":3,\"ratio\":1,\"tilt\":0,"
               "\"start\":4,\"span\":5,\"r2\":2}\n"),
        built);
    ASSERT_TRUE(b.ok) << b.fault.line << ": " << b.fault.what;
    TJGdata fresh;
    fresh.Mojisyu[1] = {5, 6, 0.5, 7};
    fresh.A_Line(1, 2, 3, 4);
    fresh.A_Circle(1, 2, 3);
    fresh.A_Arc(1, 2, 3, 4, 5, 6, 7);
    fresh.A_Text(3, 1, 2, 3, 4, u"t");
    fresh.A_Ten(1, 2);
    fresh.A_Mark(1, 2, 3, 4, 5);
    fresh.A_Dim(1, 2, 3, 4, 5, 6, 1, 0, u"5");
    fresh.A_Solid2(1, 2, 3, 4);
    fresh.A_Solid3(1, 2, 3, 4, 5, 7);
    fresh.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    fresh.A_SolidC(1, 2, 3, 1, 0, 4, 5, 5);
    fresh.A_SolidD(1, 2, 3, 1, 0, 4, 5, 100);
    fresh.A_SolidO(1, 2, 3, 1, 0, 4, 5, 1);
    fresh.A_SolidG(1, 2, 3, 1, 0, 4, 5, 2);
    ASSERT_EQ(fresh.EntN, 14);
    EXPECT_EQ(Difference(fresh, built), "");

    // A free text size left out: 2 by 2, spacing 0, colour 1; for a dimension's label, the colour
    // is the dimension's.
    TJGdata free;
    ASSERT_TRUE(
        Build(Closed("{\"kind\":\"text\",\"type\":0,\"size_kind\":0,\"x1\":0,\"y1\":0,\"x2\":1,"
                     "\"y2\":0,\"text\":\"t\"}\n"
                     "{\"kind\":\"dim\",\"color\":6,\"line\":{\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0},"
                     "\"label\":{\"size_kind\":0,\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":0,\"text\":\"1\"}}\n"),
              free)
            .ok);
    const TJwwEntText& t = free.EntText[0];
    EXPECT_EQ(t.mw, 2.0);
    EXPECT_EQ(t.mh, 2.0);
    EXPECT_EQ(t.md, 0.0);
    EXPECT_EQ(t.att.Col, 1);
    EXPECT_EQ(free.EntDim[0].txt.att.Col, 6);
    EXPECT_EQ(free.EntDim[0].lin.att.Col, 6);
    EXPECT_EQ(free.EntBlkN, 0);
}

// Without a drawing line the command file is ANSI unless the caller says otherwise; with one, its
// encoding decides, and the caller's choice still wins.
TEST(EntityStream, TheEncodingComesFromTheCallerThenTheDrawingLine) {
    struct Case {
        const char* stream;
        std::optional<bool> utf8;
        bool mojiCode;
    } const kCases[] = {
        {"{\"kind\":\"point\",\"x\":0,\"y\":0}\n", std::nullopt, false},
        {"\n{\"kind\":\"point\",\"x\":0,\"y\":0}\n", true, true},
        {"{\"kind\":\"drawing\",\"encoding\":\"utf-8\"}\n", std::nullopt, true},
        {"{\"kind\":\"drawing\",\"encoding\":\"utf-16le\"}\n", std::nullopt, false},
        {"{\"kind\":\"drawing\",\"encoding\":\"utf-8\"}\n", false, false},
        {"{\"kind\":\"point\",\"x\":0,\"y\":0}\n", true, true},
        {"", std::nullopt, false},
        {"", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stream);
        TJGdata d;
        ASSERT_TRUE(Build(Closed(c.stream), d, c.utf8).ok);
        EXPECT_EQ(d.MojiCode, c.mojiCode);
    }
}

// A stream is whole only when its last line that is not blank is the closing line, and no other
// line is: read whole from text, in two halves, or as it comes from a file, a stream whose producer
// stopped early (before its first line, between lines, within a line) is refused at the place where
// it stops, and one with a line after its closing line at that line.
TEST(EntityStream, OnlyAStreamThatEndsInItsClosingLineIsBuilt) {
    const std::string drawing = "{\"kind\":\"drawing\",\"encoding\":\"utf-8\"}\n";
    const std::string point = "{\"kind\":\"point\",\"x\":0,\"y\":0}\n";
    const std::string end = "{\"kind\":\"end\"}\n";
    const std::string stopped =
        ": the stream stops before its closing line {\"kind\":\"end\"}: the program that wrote it "
        "stopped early";
    struct Case {
        std::string stream;
        std::string fault;  // empty: built
    } const kCases[] = {
        {drawing + point + end, ""},
        {drawing + point + point + end + "\n \n", ""},
        {end, ""},
        {"", "1:1: the stream is empty: the program that wrote it stopped before its first line"},
        {"\n\n", "2:1: the stream is empty: the program that wrote it stopped before its first line"},
        {drawing, "2:1" + stopped},
        {drawing + point + point, "4:1" + stopped},
        {drawing + point + "\n", "4:1" + stopped},
        {drawing + point + point.substr(0, 20),
         "3:21: not JSON: unexpected end of input; expected '[', '{', or a literal; the stream breaks off "
         "within this line: the program that wrote it stopped early"},
        {drawing + point + end.substr(0, end.size() - 1), ""},
        {drawing + end + point,
         "3:1: a line after the closing line {\"kind\":\"end\"} of line 2, which must be the stream's "
         "last"},
        {end + "\n" + end,
         "3:1: a line after the closing line {\"kind\":\"end\"} of line 1, which must be the stream's "
         "last"},
        {drawing + "{\"kind\":\"end\",\"entities\":0}\n", "2:26: the closing line has no field \"entities\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stream);
        const auto text = [](const Built& b) {
            return b.ok ? std::string()
                        : std::to_string(b.fault.line) + ":" + std::to_string(b.fault.column) + ": " +
                              b.fault.what;
        };
        for (const size_t splitFrom : {SIZE_MAX, size_t{1}}) {
            TJGdata d;
            EXPECT_EQ(text(Build(c.stream, d, std::nullopt, splitFrom)), c.fault)
                << "split from " << splitFrom;
        }
        TempDir dir("m264-stream-");
        const fs::path path = dir.path() / "stream.jsonl";
        ASSERT_TRUE(WriteBytes(path, c.stream));
        std::FILE* f = std::fopen(path.string().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        TJGdata d;
        Built b;
        b.ok = BuildFromStream(f, d, std::nullopt, b.fault);
        std::fclose(f);
        EXPECT_EQ(text(b), c.fault) << "as it comes";
    }
}

// The plain route reads exactly what the parser reads, and takes the lines entities writes, compact
// or spaced as Python's json.dumps spaces them.
TEST(JsonLine, ThePlainRouteReadsWhatTheParserReads) {
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(Fixture("writer/roundtrip.txt")));
    std::vector<std::string> lines;
    const std::string stream = StreamOf(d);
    for (size_t at = 0; at < stream.size();) {
        const size_t end = stream.find('\n', at);
        lines.push_back(stream.substr(at, end - at));
        at = end + 1;
    }
    const size_t written = lines.size();
    // The same lines as Python's json.dumps spaces them.
    for (size_t i = 0; i < written; ++i) lines.push_back(PythonSpaced(lines[i]));
    for (const char* more : {
             " { \"a\" : -0 , \"b\":{ } ,\"c\":{\"d\":1e5,\"e\":-1.5E-3}\t}\r",
             "{\"n\":123456789012345678,\"m\":-123456789012345678,\"f\":0.1,\"g\":-0.0,\"h\":5e-324}",
             "{\"big\":1234567890123456789,\"huge\":18446744073709551616,\"tiny\":1e-400}",
             "{\"s\":\"\xE5\x9B\xB3\",\"t\":\"\xF0\x9F\x98\x80\",\"u\":\"\xEF\xBF\xBD\",\"v\":\"\\u00e9\"}",
             "{\"a\":[1,2],\"b\":true,\"c\":null}",
             "{\"a\":{\"b\":{\"c\":1}}}",
             "{\"a\":1,\"a\":2}",
             "{\"s\":\"\xED\xA0\x80\"}",
             "{\"n\":01}",
             "{\"n\":1.}",
             "\xEF\xBB\xBF{\"bom\":1}",
         })
        lines.emplace_back(more);
    JsonLine plain, parser;
    size_t plainLines = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const bool a = plain.Parse(lines[i]);
        const bool b = parser.Parse(lines[i], JsonLine::Route::ParserOnly);
        EXPECT_FALSE(parser.TookPlainRoute());
        ASSERT_EQ(a, b);
        if (!a) {
            EXPECT_EQ(plain.Fault(), parser.Fault());
            EXPECT_EQ(plain.FaultColumn(), parser.FaultColumn());
            continue;
        }
        plainLines += plain.TookPlainRoute() ? 1 : 0;
        if (i < 2 * written) {
            // The drawing line holds arrays; a text with a character JSON escapes needs the parser.
            EXPECT_EQ(plain.TookPlainRoute(), i % written > 0 && lines[i].find('\\') == std::string::npos);
        }
        ASSERT_EQ(plain.Values(), parser.Values());
        for (uint32_t v = 0; v < plain.Values(); ++v) {
            const JsonLine::Value &x = plain.At(v), &y = parser.At(v);
            EXPECT_EQ(x.type, y.type) << v;
            EXPECT_EQ(x.boolean, y.boolean) << v;
            EXPECT_EQ(x.integer, y.integer) << v;
            EXPECT_EQ(Bits(x.number), Bits(y.number)) << v;
            EXPECT_EQ(x.count, y.count) << v;
            if (x.type == JsonLine::Type::String) {
                EXPECT_EQ(x.text, y.text) << v;
            }
            for (uint32_t m = 0; m < x.count && x.type == y.type && x.type >= JsonLine::Type::Object; ++m) {
                const JsonLine::Member &p = plain.MemberAt(x.first + m), &q = parser.MemberAt(y.first + m);
                EXPECT_EQ(p.value, q.value);
                if (x.type == JsonLine::Type::Object) {
                    EXPECT_EQ(p.key, q.key);
                }
            }
        }
    }
    EXPECT_GE(plainLines, 2 * (written - 1));
}

}  // namespace
