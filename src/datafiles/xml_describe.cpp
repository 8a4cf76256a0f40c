// Structure texts of XML elements: the start tag's, the merge of each child and the close.
#include "datafiles/xml_describe.h"

#include <algorithm>

#include "datafiles/inference.h"
#include "datafiles/typetext.h"
#include "datafiles/lexer.h"
#include "os/text.h"

namespace rt {

namespace {

// The type word on a text's first line, without its bounds.
std::string first_type_word(std::string_view text) {
  std::string type = TYPETEXTLINETYPE(text, 1);
  type.resize(std::min(type.size(), type.find('[')));
  return type;
}

// An element's or attribute's name as a line holds it: "end", which would close a block, between
// double quotes (XML names hold no quotes or blanks).
std::string line_name(std::string_view name) {
  return is_end_name(name) ? "\"" + std::string(name) + "\"" : std::string(name);
}

// The text with one more TAB in front of each line, within the size.
std::string indented(std::string_view text, int32_t size) {
  std::string out(text);
  TYPETEXTINDENT(1, out, size);
  return out;
}

}  // namespace

bool XmlFieldNames::holds(std::string_view text, std::string_view name) {
  // As TYPETEXTFINDNAME reads a text: its first 8192 characters.
  text = text.substr(0, TYPE_TEXT_MAX);
  for (std::size_t end; read_ < text.size() && (end = text.find('\n', read_)) != std::string_view::npos;
       read_ = end + 1) {
    const TypeLine l = TYPETEXTPARSELINE(text.substr(read_), 1);
    if (l.indent == 1) names_.insert(os::fold(l.name));
  }
  if (names_.contains(os::fold(name))) return true;
  // A last line without its line feed may still grow: it is read again each time.
  if (read_ >= text.size()) return false;
  const TypeLine last = TYPETEXTPARSELINE(text.substr(read_), 1);
  return last.indent == 1 && os::equal_fold(last.name, name);
}

void XmlFieldNames::reset() {
  read_ = 0;
  names_.clear();
}

void XMLCLEARTEXT(std::string& text, int32_t) { text.clear(); }

void XMLAPPENDTEXT(std::string& text, int32_t size, std::string_view addition) {
  const std::size_t room = size < 1 ? 0 : static_cast<std::size_t>(size - 1);
  if (text.size() >= room) return;
  text.append(addition.substr(0, room - text.size()));
}

void XMLATTRIBUTESTRUCT(XmlStartTag& tag, std::string_view name, std::string_view value) {
  ++tag.count;
  const std::string line = TYPELINEFROMSAMPLE(value, line_name(name), "", "");
  if (line.empty()) return;
  XMLAPPENDTEXT(tag.lines, XML_STRUCT_BUFFER, "\t");
  XMLAPPENDTEXT(tag.lines, XML_STRUCT_BUFFER, line);
}

void XMLOPENSTRUCT(std::string& text, int32_t size, std::string_view element, const XmlStartTag& tag) {
  XMLCLEARTEXT(text, size);
  const std::string name = line_name(element);
  if (tag.count == 1) {
    // The element is described by its attribute's type; a blank value gives no type.
    if (tag.lines.empty()) return;
    XMLAPPENDTEXT(text, size, name);
    XMLAPPENDTEXT(text, size, " : ");
    XMLAPPENDTEXT(text, size, TYPETEXTLINETYPE(tag.lines, 1));
    XMLAPPENDTEXT(text, size, "\n");
  } else if (tag.count > 1) {
    XMLAPPENDTEXT(text, size, name);
    XMLAPPENDTEXT(text, size, " : record\n");
    XMLAPPENDTEXT(text, size, tag.lines);
    XMLAPPENDTEXT(text, size, "end record\n");
  }
}

void XMLMERGESTRUCT(std::string& text, int32_t size, XMLERROR& error, std::string_view element, int32_t child_line,
                    std::string_view child_name, std::string_view child_text, int32_t child_number,
                    XmlFieldNames& fields) {
  const std::string child = line_name(child_name);
  std::string any;
  if (child_text.empty()) {
    any = child + " : Any\n";
    child_text = any;
  }
  if (child_number == 1) {
    XMLCLEARTEXT(text, size);
    XMLAPPENDTEXT(text, size, child_text);
    return;
  }
  if (child_number == 2) {
    fields.reset();
    const bool same = TYPETEXTLINENAME(child_text, 1) == TYPETEXTLINENAME(text, 1);
    const std::string body = indented(text, size);
    XMLCLEARTEXT(text, size);
    XMLAPPENDTEXT(text, size, line_name(element));
    XMLAPPENDTEXT(text, size, same ? " : list\n" : " : record\n");
    XMLAPPENDTEXT(text, size, body);
  }
  if (os::equal_fold(first_type_word(text), "list")) {
    // The children so far and this one must have one description.
    const std::size_t first_end = std::min(text.size(), text.find('\n') + 1);
    std::string merged;
    std::string message;
    TYPETEXTMERGE(std::string_view(text).substr(first_end), child_text, merged, message);
    if (!message.empty()) {
      const int32_t now = LEXLINENUMBER();
      if (child_line != now)
        message += ", between line " + std::to_string(child_line) + " and " + std::to_string(now);
      xml_record_error(error, XML_ERR_STRUCTURE, message);
      return;
    }
    text.resize(first_end);
    XMLAPPENDTEXT(text, size, merged);
    return;
  }
  if (fields.holds(text, child)) {
    xml_record_error(error, XML_ERR_STRUCTURE,
                     "Element '" + std::string(child_name) + "' occurred multiple times in the record '" +
                         std::string(element) + "'");
    return;
  }
  XMLAPPENDTEXT(text, size, indented(child_text, size));
}

void XMLCLOSESTRUCT(std::string& text, int32_t size, std::string_view element, std::string_view data,
                    int32_t child_count) {
  if (child_count == 0) {
    XMLCLEARTEXT(text, size);
    XMLAPPENDTEXT(text, size, TYPELINEFROMSAMPLE(data, line_name(element), "", ""));
  } else if (child_count == 1) {
    const std::string body = indented(text, size);
    XMLCLEARTEXT(text, size);
    XMLAPPENDTEXT(text, size, line_name(element));
    XMLAPPENDTEXT(text, size, " : record\n");
    XMLAPPENDTEXT(text, size, body);
    XMLAPPENDTEXT(text, size, "end record\n");
  } else {
    XMLAPPENDTEXT(text, size, "end " + first_type_word(text) + "\n");
  }
}

}  // namespace rt
