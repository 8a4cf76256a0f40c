// Type-description text: the layout of a value in the language's declaration syntax, one element
// per line, read and written line by line.
//
// Layer: above the stored value layout. The describers of data files write such texts, the table
// layer checks records against them and chooses default keys with them, index files keep their
// key in one, and the data-source wizard and generated code read and write the same texts: the
// grammar is an outside interface.
//
// Grammar (a text holds at most 8192 characters; lines end with one line feed, writers never put
// a carriage return):
//   line    = indent name sep type [bounds] LF
//   indent  = TABs and blanks (one level each; writers put one TAB per level)
//   name    = run of A-Z a-z 0-9 _ - . :   |   '"' run of blank ! # .. ~ 128 .. 255 '""' ['"']   (40 kept)
//   sep     = TABs and blanks, at most one ":", TABs and blanks      (writers put " : ")
//   type    = run of A-Z a-z 0-9 _                                     (40 kept)
//   bounds  = "[" b1 [":" b2] ["," b3 [":" b4] ["," b5 [":" b6]]] "]", TABs and blanks before
//             each number and separator; a number is a run of + - and digits (34 kept) read as
//             a signed decimal integer, 0 when it is none; a bound not given is BOUND_ABSENT.
//             Writers leave out each absent bound with the separator before it, and the
//             brackets when b1 is absent.
// Blocks: a line typed "record", "union", "list" or "table" opens a block whose lines are one
// level deeper, closed by a line named "end" that repeats the word. Names and type words compare
// without regard to case (a-z folded). None of these routines sets the pending error: missing or
// empty arguments and lines outside the text give empty results.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t TYPE_TEXT_MAX = 8192;      // characters of a whole text
inline constexpr int32_t TYPE_TEXT_BUFFER = TYPE_TEXT_MAX + 1;
inline constexpr int32_t TYPE_WORD_MAX = 40;        // characters of a name or type word as read
inline constexpr int32_t BOUND_ABSENT = -999999;
// TYPEWORDKIND of "adt": a component of any kind from String to Table.
inline constexpr int32_t TYPE_KIND_ADT = 13;

using TypeBounds = std::array<int32_t, 6>;
inline constexpr TypeBounds NO_BOUNDS{BOUND_ABSENT, BOUND_ABSENT, BOUND_ABSENT,
                                      BOUND_ABSENT, BOUND_ABSENT, BOUND_ABSENT};

// The parts of one line.
struct TypeLine {
  int32_t indent = 0;
  std::string name;  // at most 40 characters; quotes kept
  std::string type;  // at most 40 characters
  TypeBounds bounds = NO_BOUNDS;
};

// ---- Reading lines -------------------------------------------------------------------------
// The name token at the 0-based position (moved past the whole token), at most size - 1
// characters kept.
std::string TYPETEXTNAMETOKEN(std::string_view text, std::size_t& position, int32_t size = TYPE_WORD_MAX + 1);
// The parts of line n (from 1); empty parts when the line does not exist or starts at the end.
TypeLine TYPETEXTPARSELINE(std::string_view text, int32_t n);
// The name of line n, at most size - 1 characters.
std::string TYPETEXTLINENAME(std::string_view text, int32_t n, int32_t size = TYPE_WORD_MAX + 1);
// The type word of line n, followed by its bounds as written when "[" follows the word directly;
// at most size - 1 characters.
std::string TYPETEXTLINETYPE(std::string_view text, int32_t n, int32_t size = TYPE_WORD_MAX + 1);
// The TABs and blanks that start line n; 0 when there is no such line.
int32_t TYPETEXTLINEINDENT(std::string_view text, int32_t n);
// The lines of exactly that indentation whose name is not "end".
int32_t TYPETEXTCOUNTELEMENTS(std::string_view text, int32_t indent);
// The number of the last line of exactly that indentation with that name; -1 when none.
int32_t TYPETEXTFINDNAME(std::string_view text, std::string_view name, int32_t indent);
// The 0-based position moved past the next line feed, or to the end.
void TYPETEXTSKIPLINE(std::string_view text, std::size_t& position);
// The kind code of a type word: 1 to 6, 9, 10, TYPE_KIND_ADT for "adt", 0 for any other word.
int32_t TYPEWORDKIND(std::string_view word);
// Whether a line of that name closes a block: the name "end", without regard to case. Writers
// put such a name taken from a file between double quotes.
bool is_end_name(std::string_view name);

// ---- Writing lines -------------------------------------------------------------------------
// Bounds as written: "[b1:b2,b3:b4,b5:b6]" without the absent ones; empty when b1 is absent.
std::string bounds_text(const TypeBounds& bounds);
// The bounds a value's type gives: a Set its range, an Array the lower and upper index of each
// dimension, a String its maximum length (UNBOUNDED for none); all absent for other kinds.
TypeBounds value_bounds(const Value& v);
// Replaces line n by its old indentation, the name, " : ", the type word, the bounds and a line
// feed, keeping the rest of the text; nothing when the name or type word is empty, n is below 1
// or the line does not exist. The text is cut to size - 1 characters.
void TYPETEXTSETLINE(std::string& text, int32_t size, int32_t n, std::string_view name, std::string_view type,
                     const TypeBounds& bounds);
// Appends such a line without indentation (cut to size - 1 characters).
void TYPETEXTAPPENDLINE(std::string& text, int32_t size, std::string_view name, std::string_view type,
                        const TypeBounds& bounds);
// The same on a String value (nothing for another kind; a bounded String keeps what fits).
void TYPETEXTAPPENDLINE_STRING(Value& text, std::string_view name, std::string_view type, const TypeBounds& bounds);
// Every line ended by a line feed gets `shift` TABs in front (shift > 0) or loses up to -shift
// leading TABs (blanks stay); what follows the last line feed is dropped; cut to size - 1.
void TYPETEXTINDENT(int32_t shift, std::string& text, int32_t size = TYPE_TEXT_BUFFER);

// ---- Values and texts ----------------------------------------------------------------------
// The empty value the element at the 0-based position describes (a line, or a record, union or
// list block), the position moved past the element; Kind::None when it builds no value.
Value VALUEFROMTYPETEXT(std::string_view text, std::size_t& position);
// 0 when the String describes the Record exactly (one line per component, in order), else the
// number of the first line that does not match; 1 for other kinds or a text of 0 or more than
// 8192 characters.
int32_t TYPETEXTMATCHESRECORD(const Value& text, const Value& record);
// Column n's name: line n of the names text (line end dropped, at most 40 characters), or
// "FIELD" and n when the text has no such line; at most size - 1 characters.
std::string FIELDNAMEOF(std::optional<std::string_view> names, int32_t n, int32_t size = TYPE_WORD_MAX + 1);
// The default key of a record: its first four key-eligible components (Enum, Integer, Fixed,
// Real, a String of maximum length 2 to 1024, a character array), component 1 skipped when
// `skip_first`. Outputs: the component count, the packed key and, when asked, the names
// joined by "," (at most size - 1 characters). Nothing but zeros for a value that is no Record.
void DEFAULTKEYFIELDS(const Value& record, std::optional<std::string_view> names, bool skip_first, int32_t& count,
                      int32_t& packed, std::string* key_names = nullptr, int32_t size = TYPE_TEXT_BUFFER);
// The key text of key n (1 to 5) of a typed table: "Index" n " : record", one line per key field,
// "end record"; at most size - 1 characters; empty for anything else.
std::string INDEXKEYTEXT(const Value& table, int32_t n, int32_t size = TYPE_TEXT_BUFFER);
// Lines without indentation named FIELD1, FIELD2 ... describing the value's layout (at most
// size - 1 characters); empty for a Set, List, Table or Kind::None.
std::string TYPELINESOFVALUE(const Value& v, int32_t size = TYPE_TEXT_BUFFER);

}  // namespace rt
