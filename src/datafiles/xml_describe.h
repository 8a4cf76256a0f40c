// The structure of an XML file as type-description text: what the XML reader builds in describe
// mode, element by element, so that the data-file describer can offer an XML file as a record,
// list or table type.
//
// Layer: used by the XML reader (xml_reader.h); stands on the type-description texts
// (typetext.h) and the structure inference (inference.h).
//
// Every element has a structure text of its own (at most size - 1 characters; a child's buffer
// holds XML_STRUCT_BUFFER): its first line names the element and gives its type, the lines of a
// record's fields or of a list's element follow one TAB deeper, and a block ends with
// "end record" or "end list". The reader calls, for each element:
//   XMLATTRIBUTESTRUCT for each ordinary attribute, then XMLOPENSTRUCT (the start tag's text);
//   when the element has content, into a fresh text: XMLMERGESTRUCT after each child element and
//   XMLCLOSESTRUCT at the end; that text replaces the start tag's when it is not empty.
// So a leaf is a typed line (TYPELINEFROMSAMPLE of its text), an element with one child a
// record of one field, an element whose first two children share their name a list of the
// merged child description (TYPETEXTMERGE), and any other element with children a record with
// one field per child in document order. An element or attribute named "end" (any case) is
// written between double quotes, so that a file's names never close a block of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "datafiles/xml_reader.h"

namespace rt {

// Empties a structure text.
void XMLCLEARTEXT(std::string& text, int32_t size);
// Appends within the size: what does not fit in size - 1 characters is cut.
void XMLAPPENDTEXT(std::string& text, int32_t size, std::string_view addition);

// The ordinary attributes of one start tag.
struct XmlStartTag {
  int32_t count = 0;  // ordinary attributes seen
  std::string lines;  // their lines, one TAB deep (an attribute with a blank value gives none)
};
// Adds an ordinary attribute: its line is TYPELINEFROMSAMPLE of its decoded value and its name
// (no null word, empty default line), indented by one TAB.
void XMLATTRIBUTESTRUCT(XmlStartTag& tag, std::string_view name, std::string_view value);
// The start tag's structure text: empty without ordinary attributes; with exactly one, the
// element's name, " : " and that attribute's type (empty when its value was blank); with more,
// a record of the attribute lines.
void XMLOPENSTRUCT(std::string& text, int32_t size, std::string_view element, const XmlStartTag& tag);
// The field names of a record's structure text while its fields are added (the lines one TAB
// deep), so that each new child is checked without reading the whole text again: holds(text,
// name) answers TYPETEXTFINDNAME(text, name, 1) > 0 and reads only the lines added since the
// last question. The text may only grow at its end between two questions; reset() it when the
// text is made afresh.
class XmlFieldNames {
 public:
  bool holds(std::string_view text, std::string_view name);
  void reset();

 private:
  std::size_t read_ = 0;                   // the length of the whole lines read so far
  std::unordered_set<std::string> names_;  // their names, upper-cased
};
// Merges child number n (from 1), named `child_name`, whose structure text is `child_text` (an
// empty one counts as the child's name and " : Any"), into the element's text. Child 1 becomes
// the text; child 2 turns it into a list (same name as child 1) or a record; a list's element
// is merged with TYPETEXTMERGE (673 with the merge's message, and ", between line a and b" when
// the child spans lines, `child_line` being the line it started on); a record refuses a field
// name it already has (673 "Element 'x' occurred multiple times in the record 'r'"). `fields`
// keeps the record's field names between the calls for one text (made afresh at child 2).
void XMLMERGESTRUCT(std::string& text, int32_t size, XMLERROR& error, std::string_view element, int32_t child_line,
                    std::string_view child_name, std::string_view child_text, int32_t child_number,
                    XmlFieldNames& fields);
// Closes the element's text at the end of its content: without children the line of its
// character data (empty for blank text); with one child a record around it; with more the
// "end" line of the list or record.
void XMLCLOSESTRUCT(std::string& text, int32_t size, std::string_view element, std::string_view data,
                    int32_t child_count);

}  // namespace rt
