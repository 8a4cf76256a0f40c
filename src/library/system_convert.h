// SYSTEM's conversions: values written as text (STR), texts and numbers read as logicals, Fixed
// numbers, integers and Reals (CVTB, CVTF, CVTI, CVTR), zero-terminated texts copied out of a
// run-time buffer (CVTS), hexadecimal numbers (HEXSTR, HEXVAL), character codes (CHR, ORD), and
// the fixed-width field values of Xbase records (TCHARS, TDATE, TLOGICAL, TNUMERIC and the
// decoders among STR, CVTB, CVTF, CVTI and CVTR).
//
// Layer: class library, on the string built-ins. Every text result is a new unbounded text.
// A failing conversion gives the empty or zero result and leaves a run-time error pending (the
// first error wins); nothing stops the program.
//
// Widths: a text shorter than |width| gets blanks on the left for a positive width and on the
// right for a negative one; a longer text is never cut. STR counts widths beyond +-100 as +-100;
// a Real's width is at least 10 in size.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/fixed.h"
#include "runtime/value.h"

namespace SYSTEM {

// ---- Xbase field values ------------------------------------------------------------------
// A field of an Xbase record as the record stores it: a one-dimensional array of Tchar (Enum
// values 0 .. 255) indexed from 1. The letter is the Xbase field type: C characters (left-aligned,
// blank-filled), D date (8 elements), L logical (1 element, "T" or "F"), N numeric
// (right-aligned, blank-filled).
template <char Letter>
struct XbaseField {
  rt::Value array;
};
using Tchars = XbaseField<'C'>;
using Tdate = XbaseField<'D'>;
using Tlogical = XbaseField<'L'>;
using Tnumeric = XbaseField<'N'>;

// Encoders. Each makes the field's bounds 1..n afresh: a length below 1 or above 32,767 leaves
// 602 and an empty field; a field made with fixed bounds leaves 612 and stays as it was.
// Characters 1..n of the text, blanks beyond its end.
void TCHARS(std::string_view text, int32_t n, Tchars& field);
// The first eight characters of the text, code 0 beyond its end.
void TDATE(std::string_view text, Tdate& field);
// "T" or "F".
void TLOGICAL(bool flag, Tlogical& field);
// The integer in decimal, "." and `decimals` zeros when decimals > 0, blanks in front up to the
// width; a longer text keeps its first `width` characters.
void TNUMERIC(int32_t value, int32_t width, int32_t decimals, Tnumeric& field);

// ---- STR -----------------------------------------------------------------------------------
// Logical: "True" or "False".
std::string STR(bool value);
std::string STR(bool value, int32_t width);
// Enum: its number.
std::string STR(rt::EnumValue value);
std::string STR(rt::EnumValue value, int32_t width);
// Integer: decimal, "-" before a negative number.
std::string STR(int32_t value);
std::string STR(int32_t value, int32_t width);
// Fixed: four decimals with the trailing zeros removed but one: 2 -> "2.0", -0.25 -> "-0.25".
std::string STR(rt::Fixed value);
std::string STR(rt::Fixed value, int32_t width);
// Real: scientific, one digit before the point, the exponent in at least four digits, "+"
// before a number that does not start with "-"; width at least 10 (also without a width).
std::string STR(double value);
std::string STR(double value, int32_t width);
// String: escaped (TAB \t, LF \n, CR \r, '"' doubled, '\' doubled, other codes below 32 or above
// 126 as \xHH), no quotes added; without a width no padding.
std::string STR(std::string_view text);
std::string STR(std::string_view text, int32_t width);
std::string STR(const char* text);  // a literal is a text, not a logical
std::string STR(const char* text, int32_t width);
// A value of any kind: a String as above; a record, union, set, array, list or table in the
// data-file text form (rt::VALUETOSTRING, at most 65,535 characters; the width is ignored) with
// the writer flags 0xC0000 for a record whose components are all Enums, 0x100 (a line feed after
// each element) for an array or list whose elements are not Boolean to Real and for a table, 0
// otherwise; any other kind gives the empty text and 764.
std::string STR(const rt::Value& value);
std::string STR(const rt::Value& value, int32_t width);
// An Xbase field: one character per element, nothing trimmed.
template <char Letter>
std::string STR(const XbaseField<Letter>& field);

// ---- CVTB, CVTF, CVTI, CVTR --------------------------------------------------------------
bool CVTB(int32_t value);      // not 0
bool CVTB(rt::Fixed value);    // not 0
bool CVTB(double value);       // below or above 0 (0, -0 and NaN: false)
// "Y", "YES", "T", "TRUE", "1" true; "N", "NO", "F", "FALSE", "0" false (a-z upper-cased first,
// nothing trimmed); any other text false and 981.
bool CVTB(std::string_view text);
// One element "Y", "T", "y" or "t" true; one element "N", "F", "n" or "f" false; else false, 981.
bool CVTB(const Tlogical& field);

rt::Fixed CVTF(int32_t value);
rt::Fixed CVTF(rt::Fixed value);
rt::Fixed CVTF(std::string_view text);  // STRTOFIXED; 0 and 984 on failure
rt::Fixed CVTF(const Tnumeric& field);  // the field's text as above

int32_t CVTI(int32_t value);
// "0x" or "0X" first: HEXVAL's value, no error even when it fails; otherwise STRTOINT, 0 and 983
// on failure.
int32_t CVTI(std::string_view text);
int32_t CVTI(const Tnumeric& field);  // STRTOINT of the field's text; 0 and 983 on failure

double CVTR(int32_t value);
double CVTR(rt::Fixed value);  // divided by 10000 in extended precision
double CVTR(double value);
double CVTR(std::string_view text);  // STRTOREAL; 0 and 985 on failure
double CVTR(const Tnumeric& field);

// ---- CVTS ----------------------------------------------------------------------------------
// The zero-terminated text at the start of a buffer the run-time owns (never an address taken
// from a language value). "ASCII": bytes up to a zero byte, at most 1024; "WCHAR": 16-bit
// little-endian characters up to a zero character, at most 512, each giving its low 8 bits. An
// empty buffer or another encoding name (compared exactly) gives the empty text. Reading stops at
// the end of the buffer.
std::string CVTS(std::span<const char> buffer, std::string_view encoding);

// ---- Hexadecimal ---------------------------------------------------------------------------
// Upper-case digits of the 32-bit two's complement (-1 gives FFFFFFFF), leading zeros removed
// but one, padded with the fill text's first character (a blank when it is empty) to |width|:
// on the left for a positive width, on the right for a negative one.
std::string HEXSTR(int32_t value);
std::string HEXSTR(int32_t value, int32_t width);
std::string HEXSTR(int32_t value, int32_t width, std::string_view fill);
// Fixed and Real values are rounded down to an integer first (beyond the integer range: the
// nearest end of it).
std::string HEXSTR(rt::Fixed value);
std::string HEXSTR(rt::Fixed value, int32_t width);
std::string HEXSTR(rt::Fixed value, int32_t width, std::string_view fill);
std::string HEXSTR(double value);
std::string HEXSTR(double value, int32_t width);
std::string HEXSTR(double value, int32_t width, std::string_view fill);
// Blanks, an optional "0x"/"0X", hexadecimal digits, blanks. No digit: 0 and not ok. More than
// eight digits after the leading zeros: the low 32 bits and not ok. Anything else after the
// trailing blanks: 0 and not ok. No sign is accepted.
void HEXVAL(std::string_view text, int32_t& value, bool& ok);
int32_t HEXVAL(std::string_view text);

// ---- Characters ----------------------------------------------------------------------------
// The one-character text of the low 8 bits of the code (callers check 0 .. 255 first).
std::string CHR(int32_t code);
// The code 0 .. 255 of the first character; 0 for the empty text.
int32_t ORD(std::string_view text);

}  // namespace SYSTEM
