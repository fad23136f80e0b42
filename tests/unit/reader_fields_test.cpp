// Line splitting and record selection of the selection-file reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "ReaderFields.h"
#include "SameStore.h"
#include "TJGdataAccess.h"
#include "TextFile.h"

namespace {

// Checks how a line of a selection file is cut into fields, which record kind its first field and
// field count select, and what the line then does to a TJGdata store. The splitting tables go
// through SplitAll, which cuts a line as UTF-16 and, if it is ASCII, again as bytes, so that one
// table row tests both splitters, their numbers and the saved form of a split. The dispatch tests
// put similar rows through ClassifyRecord and then through ReadTempLine. A store carries state
// from line to line, so tests of single lines take a fresh one per row, while the last test keeps
// two stores and feeds both in the same order.
bool IsAscii(std::u16string_view line) {
    for (const char16_t c : line)
        if (c >= 0x80) return false;
    return true;
}

// The bytes the loader hands the reader for an ASCII line.
std::string Bytes(std::u16string_view line) { return std::string(line.begin(), line.end()); }

// The fields of a line; an ASCII line split as its bytes must give the same ones.
std::vector<std::u16string> SplitAll(std::u16string_view line) {
    LineFields f;
    f.Split(line);
    std::vector<std::u16string> out;
    for (int32_t k = 0; k < f.Count(); ++k) {
        out.emplace_back(f[k]);
        const double got = f.Number(k), want = FloatOf(f[k]);
        // The bytes are compared because == would take -0 for 0 and would fail on two equal NaNs.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "field " << k << " of a UTF-16 line";
    }
    // Bytes narrows each unit to a char, which keeps the text only below 0x80; other lines end
    // with the UTF-16 half of the check.
    if (IsAscii(line)) {
        const std::string bytes = Bytes(line);
        AsciiLineFields b;
        b.Split(bytes);
        std::vector<std::u16string> widened;
        for (int32_t k = 0; k < b.Count(); ++k) {
            // Widened unit by unit so that the fields can be compared with those of the UTF-16
            // split.
            widened.emplace_back(b[k].begin(), b[k].end());
            // A number read while splitting is the one FloatOf reads, to the bit and the sign.
            const double got = b.Number(k), want = FloatOf(b[k]);
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "field " << k << " of " << bytes;
        }
        EXPECT_EQ(widened, out) << "as bytes: " << bytes;

        // Split on the line walk's thread and read on the reader's: the same fields and numbers,
        // or, for a joined field or too many fields, nothing saved.
        char saved[2048];
        // Save gets the line again beside the buffer and returns the number of bytes it used, 0
        // when it saved nothing.
        const size_t size = b.Save(bytes, saved, sizeof saved);
        // A plain field is a view into the line itself. A joined one cannot be: in "0 1 0\"text"
        // the last field is "0text", whose characters do not stand side by side in the line, so
        // its data lies outside the line's bytes.
        bool joined = false;
        for (int32_t k = 0; k < b.Count(); ++k)
            joined = joined || b[k].data() < bytes.data() ||
                     b[k].data() + b[k].size() > bytes.data() + bytes.size();
        // This holds in both directions: a split without a joined field and within the limit has
        // to be saved. The buffer above must therefore stay large enough for kSavedMax fields, or
        // Save returns 0 for want of room and this fails.
        EXPECT_EQ(size == 0, joined || b.Count() > AsciiLineFields::kSavedMax) << bytes;
        if (size > 0) {
            // The splitter is filled with a long row of nines first, so a count, field or number
            // that Restore left standing would show up as a 9 below.
            AsciiLineFields r;
            r.Split(
                "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9");  // stale
            // Restore needs the same line as Save did, together with exactly the bytes that Save
            // reported.
            r.Restore(bytes, std::string_view(saved, size));
            EXPECT_EQ(r.Count(), b.Count()) << bytes;
            // The loop goes one past the last field on purpose: there too the restored split must
            // answer like the first one, though r held more fields before.
            for (int32_t k = 0; k <= b.Count(); ++k) {
                EXPECT_EQ(r[k], b[k]) << "field " << k << " of " << bytes;
                const double got = r.Number(k), want = b.Number(k);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "field " << k << " of " << bytes;
            }
            // One byte less than needed must give 0, not a shortened split. The call is handed the
            // buffer r was restored from, so it comes after the last look at r.
            EXPECT_EQ(b.Save(bytes, saved, size - 1), 0u) << "short of room: " << bytes;
        }
    }
    return out;
}

// One line and the fields it must give. The line is only a view, which suits the string literals
// of the tables; a line built at run time needs a struct that owns its text.
struct SplitCase {
    std::u16string_view line;
    std::vector<std::u16string> fields;
};

// Of the quotation mark and "=", the one that comes first decides. In a "b= c the mark opens the
// last field and "=" is plain text in it; in a b= "c the "=" has already ended the splitting, so
// the mark stays. A line without any field still gives one empty field, so field 0 exists even for
// an empty line.
TEST(ReaderSplit, FieldsOfALine) {
    const SplitCase cases[] = {
        {u"ci 1 2 3", {u"ci", u"1", u"2", u"3"}},
        {u"   ci  1\t2 \t 3", {u"ci", u"1", u"2", u"3"}},
        // A separator after the last field opens one more, empty field.
        {u"ci 1 2 3 ", {u"ci", u"1", u"2", u"3", u""}},
        {u"ci 1 2 3\t", {u"ci", u"1", u"2", u"3", u""}},
        // The quotation mark is dropped and the rest of the line is one field, whatever it holds.
        {u"ch 0 0 1 0 \"", {u"ch", u"0", u"0", u"1", u"0", u""}},
        {u"ch 0 0 1 0 \"a  \"b\"\t= c ", {u"ch", u"0", u"0", u"1", u"0", u"a  \"b\"\t= c "}},
        // Glued to a number, the text joins that field.
        {u"ch 0 0 1 0\"text here", {u"ch", u"0", u"0", u"1", u"0text here"}},
        {u"cn\"$ＭＳ 明朝", {u"cn$ＭＳ 明朝"}},
        {u"\"abc def", {u"abc def"}},
        {u"a \"", {u"a", u""}},
        // "=" stays in its field and ends the splitting.
        {u"file=C:\\My Drawings\\a b.drawing", {u"file=C:\\My Drawings\\a b.drawing"}},
        {u"x=1 2\t3", {u"x=1 2\t3"}},
        {u"hk 1 = 2 3", {u"hk", u"1", u"= 2 3"}},
        {u"a b= \"c", {u"a", u"b= \"c"}},
        {u"a \"b= c", {u"a", u"b= c"}},
        // Nothing else separates: a full-width space, control characters, lone surrogates.
        {u"a\u3000b c", {u"a\u3000b", u"c"}},
        {u"a\x01\x0b\x0c"
         u"b c\rd",
         {u"a\x01\x0b\x0c"
          u"b",
          u"c\rd"}},
        {u"\xD83D \xDE00x", {u"\xD83D", u"\xDE00x"}},
        {u"", {u""}},
        {u" \t  \t", {u""}},
        {u"\"", {u""}},
    };
    // The narrowed copy serves the failure message alone; it keeps just the low byte of each unit,
    // so Japanese text is unreadable there.
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitAll(c.line), c.fields) << std::string(c.line.begin(), c.line.end());
}

// The expected fields stand in the table, but the numbers are checked inside SplitAll against
// FloatOf. The values are ones where a second way of reading could drift: 0.00000000000001 has no
// exact double, -0 differs from 0 in its sign alone, and the number of the joined field "23 4"
// must come from the whole field, not from the 2 before the mark. A mark glued to the end, as in
// 8", adds nothing and opens no empty field.
TEST(ReaderSplit, NumberFieldsReadAsFloatOfReadsThem) {
    const SplitCase cases[] = {
        {u"1 -2 +3 .5 5. -0 007", {u"1", u"-2", u"+3", u".5", u"5.", u"-0", u"007"}},
        {u"123456789012345 1234567890123456 0.00000000000001",
         {u"123456789012345", u"1234567890123456", u"0.00000000000001"}},
        {u"- + . -. 1.2.3 --1 1-", {u"-", u"+", u".", u"-.", u"1.2.3", u"--1", u"1-"}},
        {u"1e5 1E-3 0x10 $FF 12ab", {u"1e5", u"1E-3", u"0x10", u"$FF", u"12ab"}},
        {u"\t2.5\t-7 ", {u"2.5", u"-7", u""}},
        {u"5=3 4", {u"5=3 4"}},
        {u"1 2\"3 4", {u"1", u"23 4"}},
        {u"9 8\"", {u"9", u"8"}},
        // A line that is not all ASCII reads its number fields while it splits too.
        {u"ch -12.5 7 \"平面図 1", {u"ch", u"-12.5", u"7", u"平面図 1"}},
        {u"lyn 1\u00B2 3\u30004 -0 .5e1 5", {u"lyn", u"1\u00B2", u"3\u30004", u"-0", u".5e1", u"5"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitAll(c.line), c.fields) << std::string(c.line.begin(), c.line.end());
}

// Numbers 1..count separated by blanks, and the fields they should give.
std::u16string Numbers(int count) {
    std::u16string s;
    for (int k = 1; k <= count; ++k) {
        // The blank goes between the numbers only. One after the last would open another, empty
        // field and make the count one too high.
        if (k > 1) s += u' ';
        for (char c : std::to_string(k)) s += static_cast<char16_t>(c);
    }
    return s;
}

// A split saved for another thread holds at most kSavedMax fields; SplitAll checks both sides.
TEST(ReaderSplit, SavedSplitsUpToTheirLimit) {
    // The two counts lie on either side of the limit. With kSavedMax fields SplitAll expects a
    // saved split and restores it; with one more it expects size 0, since none of these fields is
    // joined.
    for (const int count : {AsciiLineFields::kSavedMax, AsciiLineFields::kSavedMax + 1}) {
        std::vector<std::u16string> fields;
        for (int k = 1; k <= count; ++k) fields.push_back(platform::FromUtf8(std::to_string(k)));
        EXPECT_EQ(SplitAll(Numbers(count)), fields) << count;
    }
}

// The tail of each line shows what happens at the limit. After 399 numbers a final blank opens
// field 400, which is empty; after 400 numbers the same blank would open a 401st, which is
// dropped. Text behind a mark or "=" can still fill the last place whole.
TEST(ReaderSplit, AtMost400Fields) {
    // The line is owned here because the rows are built by adding strings; a view would outlive
    // the temporary it points to.
    struct Case {
        std::u16string line;
        int32_t count;
        std::u16string last;  // field 399 when the count is 400
    };
    const Case cases[] = {
        {Numbers(400), 400, u"400"},
        {Numbers(401), 400, u"400"},
        {Numbers(1000) + u" \"tail", 400, u"400"},
        {Numbers(400) + u" ", 400, u"400"},
        {Numbers(399) + u" ", 400, u""},
        {Numbers(399) + u" \"a b  c", 400, u"a b  c"},
        {Numbers(399) + u" x\"a b", 400, u"xa b"},
        {Numbers(399) + u" x=a b", 400, u"x=a b"},
        {Numbers(398) + u" \"a b", 399, u""},
    };
    for (const Case& c : cases) {
        // The splitter is used directly, since SplitAll returns just the fields below the count
        // and the checks below read outside it.
        LineFields f;
        f.Split(c.line);
        EXPECT_EQ(f.Count(), c.count) << c.line.size();
        // The row with 399 fields has no field 399, so its last text is not looked at.
        if (c.count == 400) {
            EXPECT_EQ(f[399], c.last);
        }
        EXPECT_EQ(f[400], u"");  // beyond the count: empty, never out of bounds
        // The index is signed, so the lower end needs its own check: -1 must give an empty field
        // as well.
        EXPECT_EQ(f[-1], u"");
    }
}

TEST(ReaderSplit, FieldsBeyondTheCountAreEmptyAfterALongerLine) {
    LineFields f;
    f.Split(u"a b c d e f");
    // The second line fills two places. Without a check against the count, f[2] and f[5] would
    // still read "c" and "f" of the first line.
    f.Split(u"x y");
    EXPECT_EQ(f.Count(), 2);
    EXPECT_EQ(f[2], u"");
    EXPECT_EQ(f[5], u"");
}

// A mark glued to a field makes the splitter put the field together from two parts. The second
// line is shorter than the first, so a join that was not started afresh would show either as text
// in front of cn$B or as a rest of "Font A" behind it.
TEST(ReaderSplit, JoinedFieldOfAPreviousLineDoesNotLeak) {
    LineFields f;
    f.Split(u"cn\"$Font A");
    EXPECT_EQ(f[0], u"cn$Font A");
    f.Split(u"cn\"$B");
    EXPECT_EQ(f[0], u"cn$B");
    // The mark takes the rest of the line, blanks included, so a single field is left.
    EXPECT_EQ(f.Count(), 1);
}

struct KindCase {
    std::u16string_view line;
    RecordKind kind;
};

// The count includes the name, so "hs" with 16 values has 17 fields. Four fields are a line
// whatever the name, unless a record above took them: "hs 1 2 3" becomes a Line, while "ci 1 2 3"
// is a Circle and "lc 1 2 3" stays Lc. A name with a count that fits no form and is not four gives
// None.
TEST(ReaderDispatch, RecordKindSelectedByNameAndFieldCount) {
    const KindCase cases[] = {
        // "file=" anywhere in field 0 wins over every other record.
        {u"file=C:\\a.drawing", RecordKind::File},
        {u"xyfile=abc", RecordKind::File},
        {u"lgfile=a", RecordKind::File},
        {u"hk 1 2 3", RecordKind::Hk},  // four fields, but "hk" comes first
        {u"hk file=", RecordKind::Hk},
        {u"hk", RecordKind::None},
        {u"hk 1", RecordKind::Hk},
        {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", RecordKind::Hs},
        {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", RecordKind::None},
        {u"hs 1 2 3", RecordKind::Line},
        {u"hzs 1 2", RecordKind::Hzs},
        {u"hzs 1", RecordKind::None},
        {u"hcw 1 2 3 4 5 6 7 8 9 10", RecordKind::Hcw},
        {u"hch 1 2 3 4 5 6 7 8 9 10", RecordKind::Hch},
        {u"hcd 1 2 3 4 5 6 7 8 9 10", RecordKind::Hcd},
        {u"hcc 1 2 3 4 5 6 7 8 9 10", RecordKind::Hcc},
        {u"hcc 1 2 3 4 5 6 7 8 9", RecordKind::None},
        {u"bz", RecordKind::Bz},
        {u"bz 1 2 3", RecordKind::Bz},
        {u"hn 1 2 3 4", RecordKind::Hn},
        {u"hn 1 2 3", RecordKind::Line},
        {u"hrgb 1 2 3 4 5 6 7 8", RecordKind::Hrgb},
        {u"hrgb 1 2 3 4 5 6 7", RecordKind::None},
        // Longer names are tried first.
        {u"lgn", RecordKind::Lgn},
        {u"lgnA b", RecordKind::Lgn},
        {u"lg1", RecordKind::Lg},
        {u"lg", RecordKind::Lg},
        {u"lyn x", RecordKind::Lyn},
        {u"lyF 3", RecordKind::Ly},
        {u"lc3", RecordKind::Lc},
        {u"lt2", RecordKind::Lt},
        {u"lw1", RecordKind::Lw},
        {u"lx", RecordKind::None},
        {u"lc 1 2 3", RecordKind::Lc},  // any count
        {u"cn$ＭＳ 明朝", RecordKind::Font},
        {u"cn\"$ＭＳ 明朝", RecordKind::Font},
        {u"cn3", RecordKind::Cn},
        {u"cn", RecordKind::Cn},
        {u"cn0 1 2 3", RecordKind::Cn},
        {u"cc1", RecordKind::Cc},
        {u"z1", RecordKind::Z},
        {u"z5 1 2 3", RecordKind::Z},
        {u"z6", RecordKind::None},
        {u"z10", RecordKind::None},
        {u"pn2", RecordKind::Pn},
        {u"pl", RecordKind::Pl},
        {u"pl 1 2 3", RecordKind::Pl},
        {u"msg", RecordKind::Msg},
        {u"#", RecordKind::Hash},
        {u"#x", RecordKind::None},
        // An "hp" line of fewer than three fields goes on down the list.
        {u"hp1 1 2", RecordKind::Hp},
        {u"hp1 1 2 3", RecordKind::Hp},
        {u"hp1 1", RecordKind::None},
        {u"hp1", RecordKind::None},
        {u"hhp5", RecordKind::Hhp},
        {u"hhp5 1 2", RecordKind::Hhp},
        {u"ci 1 2 3", RecordKind::Circle},
        {u"ci 1 2", RecordKind::None},
        {u"ci 1 2 3 4", RecordKind::None},
        {u"ci 1 2 3 4 5 6", RecordKind::None},
        {u"ci 1 2 3 4 5 6 7", RecordKind::Arc},
        {u"ci 1 2 3 4 5 6 7 8", RecordKind::Arc},
        {u"ch 1 2 3 4 t", RecordKind::Text},
        {u"cs 1 2 3 4 \"", RecordKind::Text},
        {u"c2 1 2 3 4 a b", RecordKind::Text},
        {u"cs 1 2 3", RecordKind::Line},
        {u"cs 1 2 3 4", RecordKind::None},
        {u"cx 1 2 3 4 5", RecordKind::None},
        {u"pt 1 2", RecordKind::Point},
        {u"pt 1 2 3", RecordKind::Line},
        {u"pt 1 2 3 4", RecordKind::None},
        {u"pt 1 2 3 4 5", RecordKind::Mark},
        {u"BL 1 2 n", RecordKind::Block},
        {u"BL 1 2", RecordKind::None},
        {u"sl 1 2 3 4", RecordKind::Sl2},
        {u"sl 1 2 3 4 5", RecordKind::None},
        {u"sl 1 2 3 4 5 6", RecordKind::Sl3},
        {u"sl 1 2 3 4 5 6 7", RecordKind::None},
        {u"sl 1 2 3 4 5 6 7 8", RecordKind::Sl4},
        {u"sl 1 2 3 4 5 6 7 8 9", RecordKind::Sl4},
        {u"sl 1 2 3", RecordKind::Line},
        {u"sc 1 2 3 4 5 6 7 8", RecordKind::SolidC},
        {u"se 1 2 3 4 5 6 7 8", RecordKind::SolidE},
        {u"so 1 2 3 4 5 6 7 8", RecordKind::SolidO},
        {u"sg 1 2 3 4 5 6 7 8", RecordKind::SolidG},
        {u"sg 1 2 3 4 5 6 7", RecordKind::None},
        {u"1 2 3 4", RecordKind::Line},
        {u"a b c d", RecordKind::Line},
        {u"1 2 3", RecordKind::None},
        {u"1 2 3 4 5", RecordKind::None},
        {u"", RecordKind::None},
    };
    for (const KindCase& c : cases) {
        LineFields f;
        f.Split(c.line);
        EXPECT_EQ(ClassifyRecord(f[0], f.Count()), c.kind) << std::string(c.line.begin(), c.line.end());
        // Rows with a Japanese font name have no byte form, so only the UTF-16 classification
        // applies to them.
        if (!IsAscii(c.line)) continue;
        const std::string bytes = Bytes(c.line);
        AsciiLineFields b;
        b.Split(bytes);
        EXPECT_EQ(ClassifyRecord<char>(b[0], b.Count()), c.kind) << "as bytes: " << bytes;
    }
}

TEST(ReaderDispatch, TextRecordNumbers) {
    // The place in this array is the expected number, so the order matters: ch is 0 and c2 is 9.
    const std::u16string_view names[] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                         u"cp", u"ct", u"ck", u"cz", u"c2"};
    for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(TextRecordNo(names[k]), k);
    // The whole field has to match, in lower case: "chx" and "Ch" are no text records, and neither
    // are "ci" and "cn", which belong to other kinds.
    for (std::u16string_view other : {u"c", u"ci", u"cn", u"chx", u"Ch", u""})
        EXPECT_EQ(TextRecordNo(other), -1);
}

// Through the store: which kind each line appends to the entity order.
TEST(ReaderDispatch, KindAppendedByEachLine) {
    struct Case {
        std::u16string_view line;
        int32_t kind;  // -1: nothing appended
    };
    // The last rows differ from valid ones by little. The blank after "ci 1 2 3 " opens a fifth
    // field, which fits neither circle nor arc. In ch 1 2 3 4"x the text joins the 4, leaving five
    // fields where a text needs six.
    const Case cases[] = {
        {u"1 2 3 4", ykLine},
        {u"pt 1 2 3", ykLine},  // a known name with a count that fits none of its forms
        {u"hn 1 2 3", ykLine},
        {u"ci 1 2 3", ykCircle},
        {u"ci 1 2 3 4 5 6 7", ykArc},
        {u"ch 1 2 3 4 \"x", ykText},
        {u"pt 1 2", ykPoint},
        {u"pt 1 2 3 4 5", ykMark},
        {u"BL 1 2 name", ykBlock},
        {u"sl 0 0 1 1", ykSolid2},
        {u"sl 0 0 1 0 1 1", ykSolid3},
        {u"sl 0 0 1 0 1 1 0 1", ykSolid4},
        {u"sc 1 2 3 4 5 6 7 8", ykSolidC},
        {u"se 1 2 3 4 5 6 7 8", ykSolidE},
        {u"so 1 2 3 4 5 6 7 8", ykSolidO},
        {u"sg 1 2 3 4 5 6 7 8", ykSolidG},
        {u"ci 1 2 3 ", -1},
        {u"ch 1 2 3 4\"x", -1},
        {u"hk", -1},
        {u"hp1 1", -1},
        {u"sl 1 2 3 4 5", -1},
    };
    for (const Case& c : cases) {
        // A fresh store per row, so that an appended entity is the first in the order and the
        // first of its kind.
        TJGdata d;
        TJGdataAccess::ReadTempLine(d, c.line);
        const std::string what(c.line.begin(), c.line.end());
        if (c.kind < 0) {
            EXPECT_EQ(d.EntN, 0) << what;
        } else {
            // Stops here on a wrong count, because the next checks read EntNo[0].
            ASSERT_EQ(d.EntN, 1) << what;
            EXPECT_EQ(d.EntNo[0].yn, c.kind) << what;
            // The number is the index within the kind's own array, which starts at 0 for each
            // kind.
            EXPECT_EQ(d.EntNo[0].no, 0) << what;
        }
    }
}

// Looks at one value from each area a line could touch: the entity order, a header setting, the
// group flag and the attribute bits.
TEST(ReaderDispatch, LinesThatChangeNothing) {
    for (std::u16string_view line : {u"", u"  \t ", u"\"", u" \" ", u"hk", u"unknown", u"ci 1 2 3 "}) {
        TJGdata d;
        TJGdataAccess::ReadTempLine(d, line);
        EXPECT_EQ(d.EntN, 0);
        EXPECT_EQ(d.Jikukaku, 0.0);
        EXPECT_TRUE(TJGdataAccess::w_FlgLGrp(d));
        EXPECT_EQ(TJGdataAccess::w_Attr(d), 0);
    }
}

// The loader hands ASCII lines to the reader as bytes: every record, read either way in the same
// order, must leave the same store, working state included (it shows in the records after it).
TEST(ReaderDispatch, AsciiLinesReadAsBytesFillTheSameStore) {
    // The order is part of the test. Attributes come before the entities that use them, "pl" and
    // "#" enclose two lines, and "msg" stands before a line and a text. The last two rows have
    // four fields each and so are read as lines; they carry hexadecimal, signed, overflowing and
    // underflowing numbers.
    std::vector<std::u16string> lines = {u"file=C:\\drawings\\plan 1.drawing",
                                         u"hk 90",
                                         u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
                                         u"hzs 841 594",
                                         u"hcw 1 2 3 4 5 6 7 8 9 10",
                                         u"hch 1 2 3 4 5 6 7 8 9 10",
                                         u"hcd 0 0 0 0 0 0 0 0 0 0.5",
                                         u"hcc 1 2 3 4 5 6 7 8 9 10",
                                         u"bz",
                                         u"hn -1.5 -2 3e2 4",
                                         u"hrgb 1 2 3 4 5 6 7 8 $FF",
                                         u"lg3 2",
                                         u"lgn group  name\tx",
                                         u"lyB 1",
                                         u"lyn layer name",
                                         u"lc10 16711680",
                                         u"lt3",
                                         u"lw2",
                                         u"cn\"$Font Name",
                                         u"cn0 3 4 0.5 2",
                                         u"cc2",
                                         u"z1",
                                         u"z3",
                                         u"pn4",
                                         u"hp1-1 10 20",
                                         u"hp2 1 2",
                                         u"hhp1-2",
                                         u"pl",
                                         u"1 2 3 4",
                                         u"5 6 7 8",
                                         u"#",
                                         u"ci 1 2 3",
                                         u"ci 1 2 3 0 90 1 0",
                                         u"ch 1 2 3 4 \"text = with  blanks",
                                         u"c2 1 2 3 4 \"",
                                         u"msg",
                                         u"1 1 5 1",
                                         u"cz 1 2 3 4 \"100",
                                         u"pt 1 2",
                                         u"pt 1 2 3 45 2",
                                         u"BL 1 2 block",
                                         u"sl 0 0 1 1",
                                         u"sl 0 0 1 0 1 1",
                                         u"sl 0 0 1 0 1 1 0 1",
                                         u"sl 0 0 0 0 1 1 1 1",
                                         u"sc 1 2 3 4 5 6 7 1",
                                         u"se 1 2 3 4 5 6 7 0",
                                         u"so 1 2 3 4 5 6 7 8",
                                         u"sg 1 2 3 4 5 6 7 8",
                                         u"x=1 2",
                                         u"unknown",
                                         u"ci 1 2 3 ",
                                         u"",
                                         u"  \t",
                                         u"0x10 -$1F +.5 5.",
                                         u"1e400 -1e-400 0001.2500 -0"};
    std::u16string fixture;
    text::Encoding enc;
    ASSERT_TRUE(
        text::LoadText(platform::FromUtf8(M264_TEST_DATA_DIR "/writer/roundtrip.txt"), fixture, enc));
    text::LineSplitter split(fixture);
    // The views are copied into strings, so the fixture's lines join the list above and are read
    // after it by the same two stores.
    for (std::u16string_view line; split.Next(line);) lines.emplace_back(line);

    // Both stores live through the whole list, so a slip in the working state after one line can
    // also surface in a later record.
    TJGdata decoded, bytes;
    int ascii = 0;
    for (const std::u16string& line : lines) {
        TJGdataAccess::ReadTempLine(decoded, line);
        if (IsAscii(line)) {
            TJGdataAccess::ReadTempLine(bytes, Bytes(line));
            ++ascii;
        } else {
            // A line that is not ASCII goes to both stores as UTF-16. Skipping it here would leave
            // the second store behind and make the comparison fail.
            TJGdataAccess::ReadTempLine(bytes, line);
        }
        // Stops at the first difference, since the state carries over and the lines after it would
        // mostly repeat the same failure.
        ASSERT_EQ(StoreDifference(decoded, bytes), "") << "after " << platform::ToUtf8(line);
    }
    // Guards against a run that compares too little: the list above has 56 lines, all ASCII, so
    // more than 60 are reached only if the fixture adds ASCII lines of its own.
    EXPECT_GT(ascii, 60);
    EXPECT_GT(decoded.EntN, 20);
}

}  // namespace
