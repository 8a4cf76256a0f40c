// DBEDIT: the fields of a data source as the generated code names them, shared by the unit's
// source files (the wizard and the code generation) and by no other unit.
//
// A column's name comes from outside (an Xbase header, a heading line, an XML element, a server's
// catalogue) and may be anything; in the generated class, dialogs and code every field needs an
// identifier that the language, the record syntax and the resource scripts take, and no two
// fields of a record may share one (names compare without regard to case). The identifier is
// made as SYSTEM.TYPEINFOFIXIDENTIFIERS makes it, then a word of the language or of the record
// syntax, or a name an earlier field took, gets a number after it.
//
// The wizard keeps each field as a declaration line: the identifier, " : " and the type; when the
// column's own name differs from the identifier, or an Xbase number has decimals, a note follows
// as a comment: "  // " and the column's name, then ", " and "n decimals" (the note alone when
// the name is the identifier). The note travels into the class's record as a comment, and the
// dialogs' labels show the column's own name from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DBEDIT::detail {

// The fewest characters a text field of a delimited or XML file is declared with, however short
// its values are now: what the programmer types later must fit.
inline constexpr int32_t TEXT_FIELD_WIDTH = 255;

// Whether a word is one the language or its record syntax keeps for itself (case ignored).
bool reserved_word(std::string_view word);

struct Field {
  std::string indent;  // the line's leading TABs and blanks
  std::string name;    // the identifier
  std::string type;    // the type word with its bounds ("Tchars[1:20]")
  std::string column;  // the column's own name when it differs from the identifier
  int32_t decimals = 0;
};

// A declaration line without its line feed, and back.
std::string declaration_line(const Field& field);
Field parse_declaration(std::string_view line);
// Every line of a text (each ended by a line feed) as a field, and the fields as such a text.
std::vector<Field> parse_declarations(std::string_view text);
std::string declarations_text(const std::vector<Field>& fields);

// The fields of the structure lines of a data source ("name : type" each, a name as plain word or
// in double quotes or square brackets): identifiers of at most `max_length` characters, distinct
// and none a reserved word; `column` is the name as the source has it, when that differs.
std::vector<Field> fields_of_structure(std::string_view lines, int32_t max_length);
// Gives every field an identifier no field before it has (case ignored) and that is no reserved
// word: a clash gets the first number from 2 (from 1 for a reserved word) that makes it free,
// the identifier cut so that it keeps `max_length` characters.
void make_distinct(std::vector<Field>& fields, int32_t max_length);

// The lines of a tab-separated file around its rows, as found in it: one heading line (the
// columns' names), or two when the second is the line of dashes a query tool writes under them;
// after the rows none, or the row-count line "(n rows affected)", alone or after an empty line.
// `columns` is the number of names in the first line.
struct TabLayout {
  int32_t heading_lines = 1;
  int32_t trailer_lines = 0;
  int32_t columns = 0;
};
TabLayout tab_layout(std::string_view file);

// The text a field's label shows: the column's own name, or the identifier.
std::string label_of(const Field& field);
// The characters a text field holds ("string[n]", and the fixed-width Xbase arrays "Tchars",
// "Tnumeric" and "Tdate" from 1 to n); 0 for any other type.
int32_t text_width(const Field& field);
// The width in dialog units of a text in a dialog's font (a sans-serif font of 8 points, whose
// characters are whole pixels wide at 96 dots per inch), four units to the average letter; a
// character outside ASCII counts as wide.
int32_t text_units(std::string_view text);

}  // namespace DBEDIT::detail
