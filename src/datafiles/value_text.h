// Value text: the text form of every value of the language, written and read. Text-line and
// delimited data files hold values in this form, and the run-time's general conversions of values
// to and from strings use it.
//
// Layer: above the list and table access and the file binding (a bound list is written and read
// through its data file).
//
// Text form:
//   Boolean  True | False                   Enum     the ordinal in decimal
//   Integer  decimal; with VT_HEX "0x" and the upper-case hexadecimal digits of the 32-bit two's
//            complement, no leading zeros (read back as well)
//   Fixed    decimal with exactly four decimals: 0.5000, -12.3400
//   Real     sign, one digit, ".", the further digits, "E", the exponent's sign and four digits:
//            +3.14159E+0000, -2.0E-0003; the digits are the fewest that read back as the same
//            double (at least one after the point)
//   String   a double quote, the text escaped as STRESCAPE does (a double quote doubled, TAB, LF,
//            CR, a backslash and other codes outside 32..126 as escapes), a double quote
//   Record, Union  "{" the components separated by the separator "}"
//   Set      "[" members ascending; a run of two or more as first..last (VT_RANGES) or
//            first:last "]"; the empty set "[]"
//   Array    "{" the elements in storage order "}"; each row of a two-dimensional array in its own
//            braces, each group of a three-dimensional one too
//   Array of characters (one dimension, Enum elements, indexes 1 to at most 255): with
//            VT_CHARS_AS_STRINGS its characters as one String text form
//   List     "{" the elements "}"        Table    "{" the records in the order of key 1 "}"
// The separator is "," (a blank with VT_BLANK_SEPARATOR, for the outermost value only).
// Nested values are written with the flags less VT_LINE_PER_ELEMENT, VT_BLANK_SEPARATOR and
// VT_INDENT; VT_NO_BRACES reaches them only together with VT_NO_INNER_BRACES.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// Flags of the writer.
inline constexpr int32_t VT_LINE_PER_ELEMENT = 0x100;  // a line feed after each row, element or record
inline constexpr int32_t VT_NO_BRACES = 0x200;         // the outermost value without its braces
inline constexpr int32_t VT_BLANK_SEPARATOR = 0x400;   // the outermost value's parts separated by blanks
inline constexpr int32_t VT_NO_INNER_BRACES = 0x800;   // nested values without their braces
inline constexpr int32_t VT_INDENT = 0x1000;           // three blanks before, and after each line feed
inline constexpr int32_t VT_RANGES = 0x10000;          // set runs with ".." instead of ":"
inline constexpr int32_t VT_CHARS_AS_STRINGS = 0x40000;
inline constexpr int32_t VT_TRIM = 0x80000;            // with VT_CHARS_AS_STRINGS: trailing blanks dropped
inline constexpr int32_t VT_HEX = 0x100000;            // Integers in hexadecimal

// Errors of reading a text form.
inline constexpr int32_t ERR_BOOLEAN_CONVERSION = 981;
inline constexpr int32_t ERR_ENUM_CONVERSION = 982;
inline constexpr int32_t ERR_INTEGER_CONVERSION = 983;
inline constexpr int32_t ERR_FIXED_CONVERSION = 984;
inline constexpr int32_t ERR_REAL_CONVERSION = 985;
inline constexpr int32_t ERR_STRING_CONVERSION = 986;
// The conversion error of a kind: 981 Boolean .. 992 Table; 764 for Kind::None.
int32_t conversion_error(Kind kind);

// A 32-bit whole number as the data files write one: blanks, an optional sign, decimal digits,
// blanks. STRTOINT, which also reads the most negative Integer, -2147483648.
bool whole_number(std::string_view text, int32_t& value);

// The most characters VALUETOSTRING gives an unbounded String.
inline constexpr std::size_t VALUE_STRING_MAX = 65535;

// The text forms of numbers.
std::string real_value_text(double value);
std::string fixed_value_text(int64_t raw);

// ---- Writing -------------------------------------------------------------------------------
// Appends the value's text form; the writing stops after the element, component or record at
// which `out` reaches `limit` characters, and `out` is then cut to `limit`. Nothing for Kind::None.
void value_text(const Value& v, int32_t flags, std::string& out, std::size_t limit = std::string::npos);
// Appends the text form to a bounded String, cut silently at its maximum; nothing for Kind::None
// or an unbounded String.
void VALUETOTEXT(const Value& v, int32_t flags, Str& out);
// `out` (a String value, else 756) emptied and given the text form, at most its maximum or, when
// unbounded, VALUE_STRING_MAX characters; 764 for Kind::None.
void VALUETOSTRING(const Value& v, int32_t flags, Value& out);
// The same as a new text (764 and the empty text for Kind::None).
std::string VALUETOSTRING(const Value& v, int32_t flags);

// ---- Reading -------------------------------------------------------------------------------
// Reads one value's text form from the 1-based position into the target, whose type says what to
// read, and moves the position past it; the rest of the text is not looked at. At the outermost
// call the error and its position start at 0, and a recorded error empties the target. Errors:
// 764 (no target); 981 to 985 for a scalar token that does not convert; 986 a String that is not
// quoted; 987 to 992 for wrong braces or a text whose size cannot be told; 616 for a set member
// outside the set's range; 991 also for more elements than a list's maximum, 992 for a record a
// table refuses. A table's records go into a new table in memory (TABLEINSERT, whose errors such
// as 635 for a duplicate key are raised) that then replaces the target's records and keys; a
// bound list or table gets its elements written to its files at once.
void TEXTTOVALUE(std::string_view text, int32_t& position, bool outermost, int32_t& error_position, int32_t& error,
                 Value& target);

// The language's clear operation: a list through LISTCLEAR, a table through TABLECLEAR (bound
// ones through their files), any other value made the empty value of its type.
void clear_value(Value& v);

}  // namespace rt
