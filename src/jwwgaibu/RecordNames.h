// The names of the records and commands: the selection file and the command file share one
// vocabulary, so the reader, the command writer, the bulk output and the program all spell each
// name from here. Internal to the library and the program.
#pragma once

#include <string_view>

namespace names {

// ---- Header ----
inline constexpr std::u16string_view kFile = u"file=";  // found anywhere in field 0
inline constexpr std::u16string_view kAxisAngle = u"hk";
inline constexpr std::u16string_view kGroupScales = u"hs";
inline constexpr std::u16string_view kSheetSize = u"hzs";
inline constexpr std::u16string_view kKindWidths = u"hcw";  // text kinds 1-10
inline constexpr std::u16string_view kKindHeights = u"hch";
inline constexpr std::u16string_view kKindSpacings = u"hcd";
inline constexpr std::u16string_view kKindColours = u"hcc";
inline constexpr std::u16string_view kZusun = u"bz";  // read into Zusun, written back when set
inline constexpr std::u16string_view kArea = u"hn";
inline constexpr std::u16string_view kColourTable = u"hrgb";
inline constexpr std::u16string_view kComment = u"h#";
inline constexpr std::u16string_view kOpening = u"hd";  // first command of a conversion run
inline constexpr std::u16string_view kNothing = u"hq";  // the whole command file when nothing is queued

// ---- Attributes ----
inline constexpr std::u16string_view kGroupName = u"lgn";
inline constexpr std::u16string_view kLayerName = u"lyn";
inline constexpr std::u16string_view kLayerGroup = u"lg";
inline constexpr std::u16string_view kLayer = u"ly";
inline constexpr std::u16string_view kColour = u"lc";
inline constexpr std::u16string_view kSolidColour = u"lc10";  // colour 10, then the RGB value
inline constexpr std::u16string_view kLineType = u"lt";
inline constexpr std::u16string_view kWidth = u"lw";
inline constexpr std::u16string_view kFont = u"cn$";
// The font command as written: the quotation mark after "cn" keeps a name with blanks in one field,
// and the reader, dropping the mark, sees kFont again.
inline constexpr std::u16string_view kFontCommand = u"cn\"$";
inline constexpr std::u16string_view kTextKind = u"cn";
inline constexpr std::u16string_view kBasePoint = u"cc";
inline constexpr std::u16string_view kPointColour = u"pn";
inline constexpr std::u16string_view kFlag[5] = {u"z1", u"z2", u"z3", u"z4", u"z5"};  // Attr bits 1-16

// ---- Groupings and indexed points ----
inline constexpr std::u16string_view kCurveStart = u"pl";
inline constexpr std::u16string_view kCurveEnd = u"#";
inline constexpr std::u16string_view kDimension = u"msg";  // its line and "cs" text follow
inline constexpr std::u16string_view kIndexedPoint = u"hp";
inline constexpr std::u16string_view kIndexedPointRef = u"hhp";
// Suffixes of an indexed point's number, TJwwIndPoint::sta 1-4; "hhp" takes all but "-".
inline constexpr std::u16string_view kPointSuffix[4] = {u"-", u"ln", u"ci", u"ch"};

// ---- Entities ----
inline constexpr std::u16string_view kLine = u"";      // a line has no name: four numbers
inline constexpr std::u16string_view kCircle = u"ci";  // circles and arcs
inline constexpr std::u16string_view kPoint = u"pt";   // points and marks
inline constexpr std::u16string_view kBlock = u"BL";
inline constexpr std::u16string_view kSolid = u"sl";  // 2, 3 or 4 points
inline constexpr std::u16string_view kSolidC = u"sc";
inline constexpr std::u16string_view kSolidE = u"se";
inline constexpr std::u16string_view kSolidO = u"so";
inline constexpr std::u16string_view kSolidG = u"sg";
// Texts by record number 0-9; number 2 is also a dimension's text.
inline constexpr std::u16string_view kText[10] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                  u"cp", u"ct", u"ck", u"cz", u"c2"};
inline constexpr std::u16string_view kDimensionText = kText[2];

}  // namespace names
