// XML data files: a whole value of the kinds String to Table saved as an XML file and loaded back
// (file kind 6 of the load and save engine), the element writer behind the save, and the value
// binding with which the XML reader fills a value in load mode.
//
// Layer: a reader and writer of the load and save engine (load_save.h), above the XML reader
// (xml_reader.h), the tables (table.h) and the list element access (list_access.h).
//
// File written by SAVEXMLFILE, every line ended by CR LF:
//   <?xml version="1.0"?>
//   <!-- "Quendrel XML file" "YYYY-MM-DD hh:mm:ss.ffff" -->      (the local time)
//   (an empty line)
//   the value as one element named "data", nested elements indented by 2 blanks per level.
// Elements:
//   start tag   n blanks, "<", the name, [ type="<type text>"], [ index="i[,j[,k]]"]
//   scalars, String, Set    start tag ">" text "</" name ">"
//   Record, Union           start tag ">", one element per field (one level deeper), end tag ">";
//                           with FILE_XMLATTRIBUTES and only fields of the kinds Boolean to String:
//                           start tag, ' name="text"' per field, "/>"
//   Array                   the elements in row-major order as "component" elements with their
//                           indexes; List the elements as "component"; Table the records in the
//                           order of key 1 as "component".
// Texts: True/False; an Enum's number; Integer in decimal; Fixed with four decimals; Real in the
// value text's scientific form (value_text.h); a String with & < > " ' written as entities (and
// the bytes 0 and 26, which the reader cannot take as they stand, as character references); a Set
// as "[" members, runs as first:last, "]".
// Type texts: boolean enum integer fixed real string string[max] record union set[lo:hi]
// array[lo:hi,...] list list[max] table table[max]. The "data" element of an Array, List or Table
// has one only with FILE_XMLTYPES; every other element always has one.
// Field names: a table's records use the table's field names (a name that is no XML name, such as
// one starting with a digit, becomes "Field" and its number); other records "Field1", "Field2"...
// The attribute form needs distinct field names other than "type" and "index" (which the reader
// keeps for itself); a record without them is written in the element form.
//
// Limits: the reader reads lines of at most 8191 characters and at most 8191 characters of text
// per element or attribute. A save whose file would break either limit fails with 671 and leaves
// the file it would have replaced as it was; nothing else limits the size of an element.
//
// Loading fills the target by position: the root element is the whole value, child n of a record
// element its field n (an ordinary attribute n too), the children of an array, list or table
// element its elements; element names are not compared. Errors are the reader's first error
// (xml_reader.h) with its line and position; the target keeps what was read around it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/xml_reader.h"
#include "runtime/value.h"

namespace rt {

// Option bits added to FILE_XML in the file-kind argument.
inline constexpr int32_t FILE_XMLTYPES = 0x1000000;       // a type on the "data" element of containers
inline constexpr int32_t FILE_XMLATTRIBUTES = 0x2000000;  // scalar records as attributes

// The one, two or three indexes of an array element; none when count is 0.
struct XmlIndexes {
  int32_t count = 0;
  std::array<int32_t, 3> at{};
};

// The text with "&", "<", ">", the double quote and "'" written as entities and the bytes 0 and
// 26 as character references; every other byte as it stands.
std::string xml_escape(std::string_view text);
// The same on String values: 756 when either is no String; the target gets the text by copy
// delivery.
void XMLESCAPE(const Value& source, Value& target);

// The type text of a value ("integer", "string[10]", "array[1:10,0:4]" ...); empty for Kind::None.
std::string xml_type_text(const Value& v);

// Appends a start tag (without its closing ">"), or with `start` false an end tag (without its
// ">"), indented by `indent` blanks; nothing for an empty name or a value of Kind::None.
void XMLWRITETAG(std::string_view name, const Value& v, bool type_attribute, bool start, int32_t indent,
                 const XmlIndexes& indexes, std::string& out);
// Appends the element of a value, with every element nested in it, to `out`. `options` are the
// option bits (FILE_XMLATTRIBUTES is looked at; the element always has a type), `field_names`
// the names of a record's fields (nullptr: "Field1", "Field2" ...). A value of Kind::None (764),
// an element of a bound list that cannot be read (the list's conversion error) or a text of 8192
// characters or more (671) leaves its error pending and ends the writing.
void XMLWRITEVALUE(const Value& v, int32_t options, int32_t indent, std::string_view name,
                   const std::vector<std::string>* field_names, const XmlIndexes& indexes, std::string& out);

// Writes the file anew (through a save: a failure leaves the old file as it was). `file_kind` is
// the argument with its option bits. The error: the save's, 671 for a file the reader could not
// read back, the conversion error of the value's kind at the element of a bound list that could
// not be read, 764 for a part of Kind::None; the position is 0 or the element number.
void SAVEXMLFILE(std::string_view name, int32_t file_kind, const Value& source, int32_t& position, int32_t& error);
// Reads the file into the target (emptied first): 657 for an empty name, 764 for a target of
// Kind::None; an empty or unreadable file leaves it empty without an error; otherwise the
// reader's first error, its line and position (0 when there is none).
void LOADXMLFILE(std::string_view name, Value& target, int32_t& error, int32_t& line, int32_t& position);

// The value binding of load mode (see xml_reader.h for when the reader calls each routine).
class XmlValueBinding final : public XmlBinding {
 public:
  void make_empty(Value& part) override;
  // Field n of a record or union (nullptr beyond its fields); the prepared element, made empty,
  // for an array, list or table; nullptr and the error of the kind (981 ... 989 "... expected
  // here, instead of element tags") for the other kinds.
  Value* XMLCHILDTARGET(std::string_view parent_name, Value& parent, Value* prepared, int32_t n,
                        XMLERROR& error) override;
  // The prepared element into an array (at its index attribute, else the n-th place; a dynamic
  // array grows to it; 602 outside the array), appended to a list (618 when it is full) or
  // inserted into a table (619 full, 635 a key value present).
  void XMLSTORECHILD(std::string_view parent_name, Value& parent, Value* prepared, int32_t n,
                     std::string_view index, XMLERROR& error) override;
  // Converts the text into a scalar, String or Set part. Text that is empty (or blank, but for a
  // String) leaves the part as it is. Errors: 981 .. 985 for a text that is no value of the
  // kind (an Integer or Enum beyond the 32-bit range included), 986 for a String too long for
  // its maximum (it keeps its first characters), 989 for a set literal that does not fit.
  void XMLTEXTTOVALUE(std::string_view text, XMLERROR& error, Value& part) override;
};

}  // namespace rt
