// Structure inference from sample values: the type-description text of data whose structure is
// not written down (delimited text, XML data), found from sample field texts.
//
// Layer: above the type-description text (typetext.h). Each sample field is classified and
// turned into one line; the lines of a sample row form a text; the texts of successive rows are
// merged into one, widening types and bounds so that every sampled row fits. A merge that meets
// two rows it cannot reconcile stops with a message, which the describer shows as the reason why
// the structure could not be found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/typetext.h"

namespace rt {

inline constexpr int32_t MERGE_MESSAGE_MAX = 1024;

// The class of a sample field text, one character:
//   ' ' empty or null, 'B' Boolean, 'I' integer, 'F' fixed, 'R' real, 'D' date-time,
//   ':' set range, 'S' string;
// with two numbers: the length (date-time 24, string the length of the whole text) or the lowest
// and highest member of a set range.
struct SampleClass {
  char cls = ' ';
  int32_t first = 0;
  int32_t second = 0;
};

// Classifies a field text; a null word (the describer passes "NULL", empty for none) at the
// start of the text, compared without regard to case over its own length, counts as empty.
SampleClass SAMPLEVALUECLASS(std::string_view text, std::string_view null_word);
// The column's type-description line for this sample: the column name, " : " and the type of
// its class, and a line feed; the default line unchanged for an empty or null field; empty when
// the column name is empty. At most size - 1 characters.
std::string TYPELINEFROMSAMPLE(std::string_view text, std::string_view column, std::string_view null_word,
                               std::string_view default_line, int32_t size = TYPE_TEXT_BUFFER);
// The widened line, after the indentation text, for one element whose type word differs between
// line A and line B; empty when no widening applies (integer and real, fixed and real, Boolean
// and a number, date-time and string are never widened). At most size - 1 characters.
std::string TYPETEXTMERGELINE(std::string_view indent, std::string_view line_a, std::string_view line_b,
                              int32_t size = TYPE_TEXT_BUFFER);
// How many lines of each text, both read from their current line, come before the line that
// matches the other text's current line at the same depth; 0 when none does.
void TYPETEXTFINDSHIFT(std::string_view x, int32_t& count_x, std::string_view y, int32_t& count_y);
// Merges text A (the structure so far) with text B (the structure of a new row) into `merged`
// (at most 8192 characters). When the two cannot be reconciled, `message` (at most 1024
// characters) says why and `merged` is incomplete. Lines left in the longer text once the
// shorter one ends are not copied.
void TYPETEXTMERGE(std::string_view a, std::string_view b, std::string& merged, std::string& message);

}  // namespace rt
