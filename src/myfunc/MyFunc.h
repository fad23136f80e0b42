// MyFunc: text and number helpers.
//
// These functions fix the number syntax of both exchange files: every number of a selection file
// is read with IntOf/FloatOf, every number of a command file is written with IntText/FloatText.
// Text positions count UTF-16 code units from 0. Nothing here throws; text that does not read as a
// number gives 0. The number conversions use no locale, so both targets write the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The whole text as a 32-bit integer: decimal, or hexadecimal after "$", "x" or "0x"; leading
// blanks and a sign allowed, nothing after the number; 0 otherwise.
int32_t IntOf(std::u16string_view s);
std::u16string IntText(int32_t n);  // decimal, "-" when negative
// The whole text as a double, "." the decimal separator, an exponent allowed; 0 otherwise.
double FloatOf(std::u16string_view s);
// 15 significant digits, trailing zeros dropped, "." always: 0.5, 100, 1E-5, 1.5E20.
std::u16string FloatText(double x);

// Byte forms for lines that are all ASCII: each byte reads as the code unit of its value.
int32_t IntOf(std::string_view s);
double FloatOf(std::string_view s);
// For readers that split and read a line in one pass: the length of the plain decimal (a sign, at
// most 15 digits with an optional point, no exponent) that begins s, with the value FloatOf gives
// those bytes alone; 0 when s begins with none.
size_t PlainDecimalPrefix(std::string_view s, double& v);

// Append forms of IntText/FloatText for the writer's hot path: no temporary text.
void AppendIntText(std::u16string& out, int32_t n);
void AppendFloatText(std::u16string& out, double x);
// The same characters, one byte each (all ASCII), for lines kept as bytes.
void AppendIntText(std::string& out, int32_t n);
void AppendFloatText(std::string& out, double x);
// The same bytes written at out, for lines built in place; out needs room for kNumberTextRoom bytes,
// which the writing may use in full whatever the text's length. Returns the end of the text.
inline constexpr size_t kNumberTextRoom = 48;
char* PutIntText(char* out, int32_t n);
char* PutFloatText(char* out, double x);

double PointDist(double x1, double y1, double x2, double y2);  // the distance of two points

// Texts by UTF-16 code units, positions from 0.
int32_t LenOf(std::u16string_view s);
std::u16string CharAt(std::u16string_view s, int32_t i);              // the unit at i, 0 <= i < LenOf(s)
int32_t TextPos(std::u16string_view sub, std::u16string_view s);      // first place of sub in s, or -1
std::u16string TextFrom(std::u16string_view s, int32_t i);            // from i to the end
std::u16string TextMid(std::u16string_view s, int32_t i, int32_t n);  // at most n units from i
// The units StripSpaces drops: blanks, full-width ones too, and control characters.
inline bool IsSpaceUnit(char16_t c) { return c <= u' ' || c == u'\u3000'; }
std::u16string StripSpaces(std::u16string_view s);
bool IsHalfWidth(std::u16string_view c);       // c is " " to "~" or half-width katakana
int32_t SurrogateKind(std::u16string_view c);  // c's first unit: 1 high surrogate, 2 low, 0 neither

bool FileExistsQuiet(const std::u16string& name);  // a file (not a folder) of that name exists
bool DeleteFileQuiet(const std::u16string& name);  // deletes it; false on any failure, nothing thrown
bool EscapePressed();                              // the Esc key is held down now

int32_t RGBValue(int32_t r, int32_t g, int32_t b);  // r + g*256 + b*65536
