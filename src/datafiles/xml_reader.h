// The XML reader: parses one XML file with the data lexer, checks it for well-formedness as it
// goes, and either fills a value from it (load mode), describes its element structure as
// type-description text (describe mode, xml_describe.h), or only checks it.
//
// Layer: above the data lexer (lexer.h) and the type-description texts. The XML data files fill
// values through the binding below; the data-file describer asks for the structure text.
//
// What it reads: the XML declaration (version, encoding, standalone: read and not used),
// comments, processing instructions, a document type declaration whose internal subset defines
// internal general entities (markup declarations are stepped over unchecked), one root element
// with attributes, character data, CDATA sections, the five predefined entities, declared
// entities and character references. Text is single-byte: bytes of 128 and above are ordinary
// characters and never name characters. Names, keywords and entity names match exactly.
//
// Errors: the reader never stops early. The first problem goes into the error record (XMLERROR)
// with the lexer's line and position; later ones are dropped; the reader reads on to the end of
// the file. The run-time's pending error is not touched.
//   671 limits: a line of 8192 characters or more, more than 100 entities, an entity longer
//       than 500 characters with its reference, character data of 8192 characters or more;
//   672 well-formedness: symbols not allowed where they stand, blanks after "<", "</" or "%",
//       missing ";", unknown entities, unterminated strings and comments, mismatched tags,
//       symbols after the root element;
//   673 structure conflicts in describe mode;
//   674 a structure text that fills its buffer, and elements nested deeper than XML_DEPTH_MAX;
//   and, in load mode, the errors of the value binding.
//
// Limits: a line, the character data of one element, an attribute value and the structure text
// of one element hold 8192 characters; element and attribute names are compared and reported
// with their first 40 characters; a reference holds at most 500 characters; at most 100
// entities. No input can exhaust the stack: elements are read with an explicit stack of at most
// XML_DEPTH_MAX levels, and deeper elements are stepped over (error 674).
//
// The lexer has one scanning state per process, so one XML file is read at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t XML_ERR_LIMIT = 671;      // "XML file caused buffer overflow"
inline constexpr int32_t XML_ERR_FORM = 672;       // "XML file is not well formed"
inline constexpr int32_t XML_ERR_STRUCTURE = 673;  // "XML file data cannot be loaded"
inline constexpr int32_t XML_ERR_COMPLEX = 674;    // "XML file structure is too complex"

inline constexpr int32_t XML_MESSAGE_MAX = 1024;       // characters of an error message
inline constexpr int32_t XML_MESSAGE_BUFFER = XML_MESSAGE_MAX + 1;
inline constexpr int32_t XML_NAME_MAX = 40;            // characters of a name as compared
inline constexpr int32_t XML_TEXT_MAX = 8192;          // character data, attribute values
inline constexpr int32_t XML_TEXT_BUFFER = XML_TEXT_MAX + 1;
inline constexpr int32_t XML_STRUCT_BUFFER = 8193;     // the structure text of one element
inline constexpr int32_t XML_REFERENCE_MAX = 500;      // an entity or character reference
inline constexpr int32_t XML_ENTITY_MAX = 100;         // entities of one file
inline constexpr int32_t XML_DEPTH_MAX = 256;          // levels of nested elements

// ---- The error record --------------------------------------------------------------------------

struct XMLERROR {
  int32_t number = 0;
  int32_t line = 0;      // the lexer's line number when the error was recorded
  int32_t position = 0;  // the lexer's position in that line, from 0
  std::string message;   // at most XML_MESSAGE_MAX characters
};

// Records an error when the record holds none yet, the number is not 0 and the message is not
// empty (the first error wins). The message is cut to XML_MESSAGE_MAX characters.
void XMLSETERROR(XMLERROR& error, int32_t number, int32_t line, int32_t position, std::string_view message);
// XMLSETERROR at the lexer's current line and position.
void xml_record_error(XMLERROR& error, int32_t number, std::string_view message);

// ---- Entities ----------------------------------------------------------------------------------

// The entities of one file, sorted by reference text ("&" name ";"); at most XML_ENTITY_MAX.
struct XMLENTITIES {
  std::vector<std::pair<std::string, std::string>> entries;  // reference text, replacement
};

// Enters an entity: nothing for an empty reference or replacement; 671 when the table is full
// or the reference, one separator and the replacement take XML_REFERENCE_MAX characters or more;
// an entity already present stays as it is (the first declaration wins).
void XMLADDENTITY(XMLENTITIES& table, std::string_view reference, std::string_view replacement, XMLERROR& error);
// The replacement of a reference text, at most size - 1 characters; empty and error 672 "The
// entity reference ... is not allowed" when the table (or no table) lacks it.
void XMLFINDENTITY(const XMLENTITIES* table, XMLERROR& error, std::string_view reference, std::string& buffer,
                   int32_t size);
// The text with its references replaced, at most size - 1 characters: the five predefined
// entities; "&#" and decimal digits, or "&#x" and hexadecimal digits, by the character of that
// code modulo 256, the character after the digits being dropped; "&" and a name by the entity's
// replacement (XMLFINDENTITY), the character after the name being dropped; any other "&" is
// dropped. Replacements are not expanded again.
void XMLDECODETEXT(const XMLENTITIES* entities, XMLERROR& error, std::string_view text, std::string& buffer,
                   int32_t size);

// The value of the first occurrence of `name` in a text (exactly, or a-z folded with the case
// flag): after the name and one "=" right after it, the characters between a quote and the next
// quote of the same kind; empty when no quote follows or the name does not occur. No blanks are
// skipped. At most size - 1 characters.
void XMLATTRVALUE(std::string_view text, std::string_view name, bool case_flag, std::string& buffer, int32_t size);

// ---- Load mode: the value binding ----------------------------------------------------------
//
// The reader never writes into the target itself: at fixed points of the parse it asks the
// binding, which the XML data files implement. A part is a Value inside the target; a part of
// Kind::None, or nullptr, means the element is read and dropped, and the binding is not asked
// about it or its children again.
//
//   before the file:          make_empty(target)
//   each ordinary attribute n of a Record or Union element:
//                             XMLCHILDTARGET(name, part, nullptr, n) -> field, XMLTEXTTOVALUE(value, field)
//   start tag ends with ">":  make_empty(part) for a Record or Union part
//   each child element n:     XMLCHILDTARGET(name, part, prepared, n) -> child part;
//                             the child is read; XMLSTORECHILD(name, part, prepared, n, index)
//   end of the content:       XMLTEXTTOVALUE(character data, part)
//
// For the children of an Array, List or Table part the reader prepares one empty element value
// (of the element type; a record for a table), `prepared`, used for every child and released at
// the end of the content; for other parts `prepared` is nullptr. Errors go into the error record
// (xml_record_error); a pending run-time error the binding causes is its own to move there.
class XmlBinding {
 public:
  virtual ~XmlBinding() = default;
  // Makes the part the empty value of its kind.
  virtual void make_empty(Value& part) = 0;
  // The part that receives child element n (or, for a Record or Union, ordinary attribute n)
  // of `parent`, an element named `parent_name`; nullptr when the child is read and dropped.
  virtual Value* XMLCHILDTARGET(std::string_view parent_name, Value& parent, Value* prepared, int32_t n,
                                XMLERROR& error) = 0;
  // Stores child n, which has been read, into `parent`; `index` is the child's "index"
  // attribute (its first 40 characters; empty when it has none).
  virtual void XMLSTORECHILD(std::string_view parent_name, Value& parent, Value* prepared, int32_t n,
                             std::string_view index, XMLERROR& error) = 0;
  // Converts a text (the character data of an element that has content, or an ordinary
  // attribute's value) into the part.
  virtual void XMLTEXTTOVALUE(std::string_view text, XMLERROR& error, Value& part) = 0;
};

// ---- Reading a file ------------------------------------------------------------------------

// Reads one XML file (its name's first 255 characters).
// - load mode: a target, its kind (1 to 12, the target's own) and the binding that fills it; a
//   kind outside 1..12, another kind than the target's or no binding ends the call with nothing
//   read and no error;
// - describe mode: a structure buffer of `structure_size` characters (the data-file describer
//   gives XML_STRUCT_BUFFER) receives the structure text (xml_describe.h), emptied when the
//   file gave an error;
// - with neither, the file is only checked.
// On return the error number is 0 and the message empty when the file was read without a
// problem; otherwise they, the line and the position are the first error's (the message cut to
// message_size - 1 characters). A file that cannot be opened gives 672 "Symbol \"\" is not
// allowed here".
void XMLREAD(std::string_view file_name, int32_t& error_number, int32_t& line, int32_t& position,
             std::string& message, int32_t message_size, Value* target, int32_t target_kind, XmlBinding* binding,
             std::string* structure, int32_t structure_size);

}  // namespace rt
