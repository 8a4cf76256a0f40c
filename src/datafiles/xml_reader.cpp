// The XML reader over the data lexer.
//
// The lexer scans markup as symbols of the table below; character data, CDATA sections, the
// insides of processing instructions and markup declarations are read character by character
// (LEXCHAR, LEXSKIPCHAR) between symbols.
//
// An "expect" checks that the current symbol is one of a set and records 672 when it is not;
// the step that needed the symbol (taking its text, stepping past it) is then left out and
// parsing goes on from where the lexer stands. Every loop steps over at least one character or
// symbol per turn, so malformed input always reaches the end of the file.
//
// Elements are read with an explicit stack instead of recursion:
//
//   start tag --"/>" or no ">"--> finished at once (end tag checked unless "/>")
//   start tag --">"--> content: characters, references, CDATA, comments, instructions
//       content --"<" name--> child: pushed (at most XML_DEPTH_MAX levels; deeper ones are
//                             stepped over with a count, error 674), then its start tag
//       content --"</" or end of file--> close the content, end tag, pop; the parent merges
//                             (describe) or stores (load) the child and reads on
//
// Each level keeps its own character data (8192 characters) and structure text; the levels are
// kept and reused, so reading allocates little once the deepest level has been reached.
#include "datafiles/xml_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "datafiles/lexer.h"
#include "datafiles/list_access.h"
#include "datafiles/text_chars.h"
#include "datafiles/xml_describe.h"
#include "os/invariant.h"
#include "os/text.h"

namespace rt {

namespace {

// Codes of the reader's symbol table.
enum Code : int32_t {
  XML_DECL = 1,
  PI_END = 2,
  PI_START = 3,
  PERCENT = 4,
  VERSION = 5,
  ENCODING = 6,
  STANDALONE = 7,
  DOCTYPE = 8,
  SYSTEM_ID = 9,
  PUBLIC_ID = 10,
  NDATA = 11,
  ELEMENT_DECL = 12,
  ATTLIST_DECL = 13,
  ENTITY_DECL = 14,
  NOTATION_DECL = 15,
  CDATA = 16,
  LT = 17,
  NAME = 18,
  EMPTY_END = 19,
  GT = 20,
  END_START = 21,
  EQUALS = 22,
  OPEN_BRACKET = 23,
  CLOSE_BRACKET = 24,
  SQ_STRING = 25,
  DQ_STRING = 26,
  COMMENT = 27,
};

struct Symbol {
  int32_t code;
  const char* name;
  const char* terminator;
};

constexpr Symbol SYMBOLS[] = {
    {XML_DECL, "<?xml", ""},         {PI_END, "?>", ""},           {PI_START, "<?", ""},
    {PERCENT, "%", ""},              {VERSION, "version", ""},     {ENCODING, "encoding", ""},
    {STANDALONE, "standalone", ""},  {DOCTYPE, "<!DOCTYPE", ""},   {SYSTEM_ID, "SYSTEM", ""},
    {PUBLIC_ID, "PUBLIC", ""},       {NDATA, "NDATA", ""},         {ELEMENT_DECL, "<!ELEMENT", ""},
    {ATTLIST_DECL, "<!ATTLIST", ""}, {ENTITY_DECL, "<!ENTITY", ""}, {NOTATION_DECL, "<!NOTATION", ""},
    {CDATA, "<![CDATA[", ""},        {LT, "<", ""},                {NAME, "##XMLID", ""},
    {EMPTY_END, "/>", ""},           {GT, ">", ""},                {END_START, "</", ""},
    {EQUALS, "=", ""},               {OPEN_BRACKET, "[", ""},      {CLOSE_BRACKET, "]", ""},
    {SQ_STRING, "##MLSQSTR", ""},    {DQ_STRING, "##MLDQSTR", ""}, {COMMENT, "<!--", "-->"},
    {0, "##EOL", ""},                {0, "##WHITESPACE", ""},
};

// Keywords of the prolog that are ordinary names in the document body.
constexpr const char* PROLOG_ONLY[] = {"version", "encoding", "standalone", "SYSTEM", "PUBLIC", "NDATA"};

constexpr std::pair<std::string_view, char> PREDEFINED[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'},
};

constexpr char END_MARK = 0x1A;  // the lexer's line buffer at the end of the file

constexpr std::string_view TOO_DEEP = "XML file structure is too large or too deeply nested";

bool is_conversion_error(int32_t number) {
  return (number >= 981 && number <= 986) || number == 989;
}

void cut(std::string& text, int32_t size) {
  const std::size_t room = size < 1 ? 0 : static_cast<std::size_t>(size - 1);
  if (text.size() > room) text.resize(room);
}

// The empty element value that the children of an Array, List or Table are read into.
Value element_for_children(Value& container) {
  if (container.is(Kind::Array)) return container.as_array().element.empty_like();
  if (std::optional<ListParts> parts = list_parts(container)) return parts->element->empty_like();
  return {};
}

// The symbol table of the prolog, and of the document body, where the keywords of the prolog are
// ordinary names. Both are built once; they never change afterwards.
const LEXTABLE& prolog_table() {
  static const LEXTABLE table = [] {
    LEXTABLE t;
    for (const Symbol& s : SYMBOLS) LEXADDSYMBOL(&t, s.code, s.name, s.terminator);
    return t;
  }();
  return table;
}
const LEXTABLE& body_table() {
  static const LEXTABLE table = [] {
    LEXTABLE t = prolog_table();
    for (const char* word : PROLOG_ONLY) LEXREMOVESYMBOL(&t, word);
    return t;
  }();
  return table;
}

enum class TagEnd { Empty, Content, Neither };  // "/>", ">", or neither of them

// One level of element nesting.
struct Level {
  std::string name;          // at most XML_NAME_MAX characters
  Value* part = nullptr;     // load mode: the part this element fills; nullptr: dropped
  Value prepared;            // load mode: the element value of an Array, List or Table
  bool has_prepared = false;
  bool describe = false;     // describe mode: this element builds a structure text
  int32_t structure_size = XML_STRUCT_BUFFER;
  std::string attributes;    // the start tag's structure text
  std::string structure;     // the structure text built from the content
  XmlFieldNames fields;      // the names of its record fields, for the check of each child
  std::string data;          // character data, at most XML_TEXT_MAX characters
  std::string index;         // the "index" attribute, at most 40 characters
  int32_t children = 0;
  int32_t child_line = 0;    // the line on which the child being read started
  int32_t error_before = 0;  // the error number when the element began

  void reset(Value* p, bool d, int32_t size) {
    name.clear();
    part = p != nullptr && !p->is_none() ? p : nullptr;
    prepared = Value();
    has_prepared = false;
    describe = d;
    structure_size = size;
    attributes.clear();
    structure.clear();
    fields.reset();
    data.clear();
    index.clear();
    children = 0;
    child_line = 0;
    error_before = 0;
  }
  // The element's structure text once it is read.
  const std::string& final_structure(TagEnd how) const {
    return how == TagEnd::Content && !structure.empty() ? structure : attributes;
  }
};

class Reader {
 public:
  Reader(Value* target, XmlBinding* binding, std::string* structure, int32_t structure_size)
      : target_(target), binding_(binding), structure_(structure), structure_size_(structure_size) {
    levels_.reserve(XML_DEPTH_MAX);
  }

  XMLERROR error;

  void read(std::string_view file_name) {
    int32_t status = LEX_OK;
    LEXOPEN(file_name, table_, false, status);
    check_status(status);
    for (const auto& [reference, ch] : PREDEFINED) XMLADDENTITY(entities_, reference, std::string_view(&ch, 1), error);
    prolog();
    expect({LT});
    table_ = &body_table();
    root_element();
    IDE_INVARIANT(depth_ == 0 && opened_ == closed_);  // every element opened was closed
    if (expect({EMPTY_END, GT})) next();
    skip_misc();
    if (LEXSYMBOL() != LEX_EOF) fail(XML_ERR_FORM, "There was an unexpected symbol following the final end tag");
    LEXCLOSE();
  }

 private:
  // ---- The lexer -------------------------------------------------------------------------------

  void check_status(int32_t status) {
    switch (status) {
      case LEX_LINE_TOO_LONG:
        fail(XML_ERR_LIMIT, "Line too long, max length is " + std::to_string(LEX_LINE_MAX));
        break;
      case LEX_OPEN_STRING: fail(XML_ERR_FORM, "String was not terminated"); break;
      case LEX_OPEN_COMMENT:
        fail(XML_ERR_FORM, "Comment which started on line " + std::to_string(LEXSYMBOLLINE()) + " was not terminated");
        break;
      default: break;
    }
  }
  // Only the statuses after LEX_NEWLINE are problems; the test stays inline.
  void next() {
    int32_t status = LEX_OK;
    LEXNEXT(table_, status);
    if (status > LEX_NEWLINE) check_status(status);
  }
  void skip_char() {
    int32_t status = LEX_OK;
    LEXSKIPCHAR(table_, status);
    if (status > LEX_NEWLINE) check_status(status);
  }
  // Steps over the characters of the line before the first that `stops` accepts (or its end)
  // and hands them to `take`: a run of character data at once instead of one by one.
  template <class Stops, class Take>
  void take_run(Stops stops, Take take) {
    const std::string_view rest = LEXLINEREST();
    std::size_t run = 0;
    while (run < rest.size() && !stops(rest[run])) ++run;
    if (run == 0) return;
    take(rest.substr(0, run));
    LEXSKIPCHARS(static_cast<int32_t>(run));
  }
  // The current symbol's whole text, until the next scan.
  static std::string_view text() { return LEXSYMBOLVIEW(); }
  void fail(int32_t number, std::string_view message) { xml_record_error(error, number, message); }

  // XMLEXPECT: true when the current symbol is one of the codes; otherwise records 672.
  bool expect(std::initializer_list<int32_t> codes) {
    const int32_t code = LEXSYMBOL();
    for (const int32_t c : codes)
      if (c == code) return true;
    unexpected(code);
    return false;
  }
  // The 672 of a symbol that was not expected.
  void unexpected(int32_t code) {
    if (error.number != 0) return;
    std::string description;
    if (code > 0) {
      char buffer[LEX_NAME_MAX + 1];
      LEXCODETEXT(table_, code, buffer, sizeof buffer);
      description = buffer;
    } else {
      description = std::string(text().substr(0, XML_NAME_MAX));
    }
    fail(XML_ERR_FORM, "Symbol \"" + description + "\" is not allowed here");
  }

  // Steps over characters up to the text `stop` (one or two characters) and over it; at the end
  // of the file nothing more.
  void skip_past(std::string_view stop) {
    for (;;) {
      const char c = LEXCHAR();
      if (c == END_MARK) return;
      if (c == stop[0] && (stop.size() == 1 || LEXNEXTCHAR() == stop[1])) break;
      skip_char();
    }
    for (std::size_t i = 0; i < stop.size(); ++i) skip_char();
  }

  // True when the name just scanned does not follow the mark scanned before it directly (blanks
  // or a line end between them); `line` and `position` are where the mark ended.
  static bool spaced(int32_t line, int32_t position, std::size_t name_length) {
    return LEXLINENUMBER() != line || LEXPOS() - position > static_cast<int32_t>(name_length);
  }

  // ---- Prolog and document type ---------------------------------------------------------------

  void prolog() {
    if (LEXSYMBOL() == XML_DECL) declaration();
    skip_misc();
    if (LEXSYMBOL() == DOCTYPE) {
      doctype();
      skip_misc();
    }
  }

  // "name = 'value'" of the XML declaration; the value is not used.
  void declaration_item(int32_t keyword) {
    if (expect({keyword})) next();
    if (expect({EQUALS})) next();
    if (expect({SQ_STRING, DQ_STRING})) next();
  }

  void declaration() {
    next();
    declaration_item(VERSION);
    if (LEXSYMBOL() == ENCODING) declaration_item(ENCODING);
    if (LEXSYMBOL() == STANDALONE) declaration_item(STANDALONE);
    if (expect({PI_END})) next();
  }

  // A processing instruction whose "<?" is the current symbol.
  void instruction() {
    skip_past("?>");
    next();
  }

  // Processing instructions and comments.
  void skip_misc() {
    for (;;) {
      if (LEXSYMBOL() == PI_START) instruction();
      else if (LEXSYMBOL() == COMMENT) next();
      else return;
    }
  }

  void doctype() {
    next();
    if (expect({NAME})) next();
    if (LEXSYMBOL() == SYSTEM_ID || LEXSYMBOL() == PUBLIC_ID) external_id();
    if (LEXSYMBOL() == OPEN_BRACKET) {
      next();
      for (;;) {
        const int32_t code = LEXSYMBOL();
        if (code == PERCENT) pe_reference();
        else if (code == PI_START || code == ELEMENT_DECL || code == ATTLIST_DECL || code == ENTITY_DECL ||
                 code == NOTATION_DECL || code == COMMENT)
          markup_declaration();
        else break;
      }
      if (expect({CLOSE_BRACKET})) next();
    }
    if (expect({GT})) next();
  }

  // SYSTEM "literal" or PUBLIC "literal" "literal"; the literals are not used.
  void external_id() {
    if (!expect({SYSTEM_ID, PUBLIC_ID})) return;
    const bool is_public = LEXSYMBOL() == PUBLIC_ID;
    next();
    if (is_public && expect({SQ_STRING, DQ_STRING})) next();
    if (expect({SQ_STRING, DQ_STRING})) next();
  }

  void markup_declaration() {
    switch (LEXSYMBOL()) {
      case PI_START: instruction(); break;
      case ELEMENT_DECL:
      case ATTLIST_DECL:
      case NOTATION_DECL:
        skip_past(">");
        next();
        break;
      case ENTITY_DECL: {
        std::string reference;
        const std::string value = entity_declaration(reference);
        if (!reference.empty()) XMLADDENTITY(entities_, reference, value, error);
        break;
      }
      case COMMENT: next(); break;
      default: break;
    }
  }

  // The value of an entity declaration (SYSTEM, PUBLIC or a literal); the literal without its
  // quotes when it is one.
  std::string entity_value(bool general) {
    std::string value;
    if (!expect({SYSTEM_ID, PUBLIC_ID, SQ_STRING, DQ_STRING})) return value;
    if (LEXSYMBOL() == SYSTEM_ID || LEXSYMBOL() == PUBLIC_ID) {
      external_id();
      if (general && LEXSYMBOL() == NDATA) {
        next();
        if (expect({NAME})) next();
      }
      return value;
    }
    const std::string_view literal = text();
    value = std::string(literal.substr(1, std::max<std::size_t>(literal.size(), 2) - 2));
    value.resize(std::min<std::size_t>(value.size(), XML_REFERENCE_MAX));
    next();
    return value;
  }

  // An entity declaration; a general entity's value, its reference text ("&" name ";") going
  // to `reference` (left empty for a parameter entity).
  std::string entity_declaration(std::string& reference) {
    std::string value;
    expect({ENTITY_DECL});
    next();
    if (expect({PERCENT, NAME})) {
      if (LEXSYMBOL() == NAME) {
        reference = "&" + std::string(text()) + ";";
        next();
        value = entity_value(true);
      } else {
        next();
        if (LEXSYMBOL() == NAME) {
          next();
          entity_value(false);  // parameter entities are not entered
        }
      }
    }
    expect({GT});
    next();
    return value;
  }

  // A parameter-entity reference "%name;" in the internal subset; it is not expanded.
  void pe_reference() {
    expect({PERCENT});
    const int32_t line = LEXLINENUMBER();
    const int32_t position = LEXPOS();
    next();
    if (!expect({NAME})) return;
    if (spaced(line, position, text().size())) fail(XML_ERR_FORM, "No spaces allowed between \"%\" and \"Name\"");
    if (LEXCHAR() != ';') fail(XML_ERR_FORM, "%Name must be followed by \";\"");
    skip_char();
    next();
  }

  // ---- Elements --------------------------------------------------------------------------------

  bool loading(const Level& l) const { return l.part != nullptr; }

  Level& push(Value* part, bool describe, int32_t size) {
    if constexpr (os::invariants_on) check_progress();
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& l = levels_[depth_++];
    l.reset(binding_ != nullptr ? part : nullptr, describe, size);
    ++opened_;
    if constexpr (os::invariants_on) check_levels();
    return l;
  }
  void pop() {
    --depth_;
    ++closed_;
    if constexpr (os::invariants_on) check_levels();
  }

  // ---- Invariants (checked with the invariants on, at each push and pop) -----------------------

  // The whole stack of levels: within XML_DEPTH_MAX levels that never move (references to them
  // stay valid), each element opened closed once (balance), and each open level within its
  // limits and filling a part only in load mode.
  void check_levels() const {
    IDE_INVARIANT(depth_ <= static_cast<std::size_t>(XML_DEPTH_MAX) && depth_ <= levels_.size());
    IDE_INVARIANT(levels_.capacity() >= static_cast<std::size_t>(XML_DEPTH_MAX));
    IDE_INVARIANT(opened_ >= closed_ && opened_ - closed_ == depth_);
    for (std::size_t i = 0; i < depth_; ++i) {
      const Level& l = levels_[i];
      IDE_INVARIANT(l.name.size() <= static_cast<std::size_t>(XML_NAME_MAX));
      IDE_INVARIANT(l.index.size() <= static_cast<std::size_t>(XML_NAME_MAX));
      IDE_INVARIANT(l.data.size() <= static_cast<std::size_t>(XML_TEXT_MAX));
      IDE_INVARIANT(l.children >= 0);
      IDE_INVARIANT(binding_ != nullptr || l.part == nullptr);
      IDE_INVARIANT(!l.has_prepared || l.part != nullptr);
      IDE_INVARIANT(!l.describe || structure_ != nullptr);
    }
  }
  // Each element opened stands after the one opened before it in the file: the reader moves on
  // between any two elements it opens, so no input makes it open elements for ever.
  void check_progress() {
    const std::pair<int32_t, int32_t> here{LEXLINENUMBER(), LEXPOS()};
    IDE_INVARIANT(opened_ == 0 || last_opened_ < here);
    last_opened_ = here;
  }

  // The start tag up to its ">" or "/>".
  TagEnd start_element(Level& l) {
    l.error_before = error.number;
    if (expect({LT})) {
      const int32_t line = LEXLINENUMBER();
      const int32_t position = LEXPOS();
      next();
      if (expect({NAME})) {
        l.name.assign(text().substr(0, XML_NAME_MAX));
        if (spaced(line, position, l.name.size())) fail(XML_ERR_FORM, "No spaces allowed between \"<\" and \"Name\"");
        next();
      }
    } else if (expect({NAME})) {
      l.name.assign(text().substr(0, XML_NAME_MAX));
      next();
    }
    XmlStartTag tag;
    int32_t ordinary = 0;
    while (LEXSYMBOL() == NAME) {
      const std::string name(text().substr(0, XML_NAME_MAX));
      next();
      if (expect({EQUALS})) next();
      if (!expect({SQ_STRING, DQ_STRING})) continue;
      XMLDECODETEXT(&entities_, error, text().substr(1), value_, XML_TEXT_BUFFER);
      if (!value_.empty()) value_.pop_back();  // the closing quote
      next();
      if (os::equal_fold(name, "type")) continue;  // handed back by the format, not used here
      if (os::equal_fold(name, "index")) {
        l.index = value_.substr(0, XML_NAME_MAX);
        continue;
      }
      ++ordinary;
      if (l.describe) XMLATTRIBUTESTRUCT(tag, name, value_);
      if (loading(l) && l.part->is_record_like()) {
        if (Value* field = binding_->XMLCHILDTARGET(l.name, *l.part, nullptr, ordinary, error))
          if (!field->is_none()) binding_->XMLTEXTTOVALUE(value_, error, *field);
      }
    }
    if (l.describe) XMLOPENSTRUCT(l.attributes, l.structure_size, l.name, tag);
    if (!expect({EMPTY_END, GT})) return TagEnd::Neither;
    if (LEXSYMBOL() == EMPTY_END) return TagEnd::Empty;
    if (loading(l) && l.part->is_record_like()) {
      // The content fills the record instead of the attributes.
      binding_->make_empty(*l.part);
      if (l.error_before == 0 && is_conversion_error(error.number)) error = XMLERROR{};
    }
    if (loading(l) && (l.part->is(Kind::Array) || l.part->is(Kind::List) || l.part->is(Kind::Table))) {
      l.prepared = element_for_children(*l.part);
      l.has_prepared = true;
    }
    return TagEnd::Content;
  }

  // The end tag (unless the element ended with "/>") and the check of the structure text.
  void finish_element(Level& l, TagEnd how) {
    if (how != TagEnd::Empty && expect({END_START})) {
      const int32_t line = LEXLINENUMBER();
      const int32_t position = LEXPOS();
      next();
      if (expect({NAME})) {
        const std::string end_name(text().substr(0, XML_NAME_MAX));
        if (spaced(line, position, end_name.size())) fail(XML_ERR_FORM, "No spaces allowed between \"</\" and \"Name\"");
        next();
        if (end_name != l.name)
          fail(XML_ERR_FORM, "Start tag \"" + l.name + "\" and end tag \"" + end_name + "\" are different");
      }
      expect({GT});
    }
    check_structure(l.final_structure(how), l.structure_size, l.describe);
  }

  void check_structure(const std::string& structure, int32_t size, bool describe) {
    if (describe && static_cast<int64_t>(structure.size()) >= size - 1) fail(XML_ERR_COMPLEX, TOO_DEEP);
  }

  void add_data(Level& l, char c) {
    // Blanks and line ends between child elements are no text of the element.
    if (l.children > 0 && chars::is_space(c)) return;
    if (l.data.size() < static_cast<std::size_t>(XML_TEXT_MAX)) l.data.push_back(c);
  }
  void add_data(Level& l, std::string_view s) {
    if (l.children > 0) {
      for (char c : s) add_data(l, c);
      return;
    }
    const std::size_t size = l.data.size();
    const std::size_t room = size < static_cast<std::size_t>(XML_TEXT_MAX) ? XML_TEXT_MAX - size : 0;
    l.data.append(s.substr(0, room));
  }

  // "&name;": the entity's replacement.
  void entity_reference(Level& l) {
    skip_char();
    next();
    std::string reference = "&" + std::string(text()) + ";";
    cut(reference, XML_REFERENCE_MAX + 1);
    XMLFINDENTITY(&entities_, error, reference, value_, XML_TEXT_BUFFER);
    add_data(l, value_);
    if (LEXCHAR() != ';') fail(XML_ERR_FORM, "Symbol \";\" must occur at end of an entity reference");
    skip_char();
  }

  // "&#...;": the character it codes.
  void character_reference(Level& l) {
    std::string reference;
    auto take = [&](char c) {
      if (reference.size() < static_cast<std::size_t>(XML_REFERENCE_MAX)) reference.push_back(c);
      skip_char();
    };
    take('&');
    take('#');
    for (char c = LEXCHAR(); chars::is_digit(c) || os::hex_digit(c) >= 0 || c == 'x'; c = LEXCHAR()) take(c);
    const char end = LEXCHAR();
    if (end != ';') {
      fail(XML_ERR_FORM, "Symbol \";\" must occur at end of a character reference");
      skip_char();
      return;
    }
    take(end);
    XMLDECODETEXT(&entities_, error, reference, value_, XML_TEXT_BUFFER);
    add_data(l, value_);
  }

  void cdata(Level& l) {
    for (;;) {
      take_run([](char c) { return c == ']' || c == END_MARK; }, [&](std::string_view s) { add_data(l, s); });
      const char c = LEXCHAR();
      if (c == END_MARK) break;
      if (c == ']' && LEXNEXTCHAR() == ']' && LEXTHIRDCHAR() == '>') break;
      add_data(l, c);
      skip_char();
    }
    for (int i = 0; i < 3; ++i) skip_char();
  }

  enum class Stop { Child, End };

  // Reads the element's content up to the start of a child element (the lexer then stands on
  // its "<") or the end of the content (the current symbol is then "</" or the end of the file).
  Stop content(Level& l) {
    for (;;) {
      take_run([](char c) { return c == '<' || c == '&' || c == END_MARK; },
               [&](std::string_view s) { add_data(l, s); });
      const char c = LEXCHAR();
      const char d = LEXNEXTCHAR();
      if (c == '<') {
        if (chars::is_xml_name_start(d)) return Stop::Child;
        if (d == '/') {
          next();
          return Stop::End;
        }
        if (d == '!') {
          next();
          if (expect({CDATA, COMMENT}) && LEXSYMBOL() == CDATA) cdata(l);
          continue;
        }
        if (d == '?') {
          skip_past("?>");
          continue;
        }
      } else if (c == '&') {
        if (chars::is_xml_name_start(d)) {
          entity_reference(l);
          continue;
        }
        if (d == '#') {
          character_reference(l);
          continue;
        }
      } else if (c == END_MARK) {
        next();
        return Stop::End;
      }
      add_data(l, c);
      skip_char();
    }
  }

  // The end of an element's content: the structure text closed, the text converted.
  void end_content(Level& l) {
    const bool full = l.data.size() >= static_cast<std::size_t>(XML_TEXT_MAX);
    if (full) l.data.resize(XML_TEXT_MAX - 1);
    if (l.describe) XMLCLOSESTRUCT(l.structure, l.structure_size, l.name, l.data, l.children);
    if (loading(l)) binding_->XMLTEXTTOVALUE(l.data, error, *l.part);
    l.prepared = Value();
    l.has_prepared = false;
    check_structure(l.structure, l.structure_size, l.describe);
    if (full)
      fail(XML_ERR_LIMIT,
           "Character data at this nesting level is too long, max length is " + std::to_string(XML_TEXT_MAX));
  }

  // After child `c` of `p` was read: merged into p's structure, stored into p's part.
  void after_child(Level& p, const Level& c, TagEnd how) {
    ++p.children;
    if (p.describe) {
      XMLMERGESTRUCT(p.structure, p.structure_size, error, p.name, p.child_line, c.name, c.final_structure(how),
                     p.children, p.fields);
      check_structure(p.structure, p.structure_size, true);
    }
    if (loading(p))
      binding_->XMLSTORECHILD(p.name, *p.part, p.has_prepared ? &p.prepared : nullptr, p.children, c.index, error);
  }

  // An element nested deeper than XML_DEPTH_MAX, with everything inside it: read with a count
  // of open elements on one scratch level, and dropped.
  void skip_deep_element() {
    fail(XML_ERR_COMPLEX, TOO_DEEP);
    scratch_.reset(nullptr, false, XML_STRUCT_BUFFER);
    int64_t open = 0;
    do {
      if (open > 0) {
        if (content(scratch_) == Stop::End) {
          finish_element(scratch_, TagEnd::Content);
          --open;
          continue;
        }
        next();
      }
      const TagEnd how = start_element(scratch_);
      if (how == TagEnd::Content) ++open;
      else finish_element(scratch_, how);
    } while (open > 0);
  }

  void root_element() {
    const bool describe = structure_ != nullptr;
    Level& root = push(target_, describe, describe ? structure_size_ : XML_STRUCT_BUFFER);
    TagEnd how = start_element(root);
    if (how != TagEnd::Content) {
      finish_element(root, how);
      pop();
      result(root, how);
      return;
    }
    while (depth_ > 0) {
      Level& l = levels_[depth_ - 1];
      if (content(l) == Stop::Child) {
        next();  // the "<"
        l.child_line = LEXLINENUMBER();
        if (depth_ == static_cast<std::size_t>(XML_DEPTH_MAX)) {
          skip_deep_element();
          ++l.children;
          continue;
        }
        Value* part = loading(l) ? binding_->XMLCHILDTARGET(l.name, *l.part, l.has_prepared ? &l.prepared : nullptr,
                                                            l.children + 1, error)
                                 : nullptr;
        Level& child = push(part, l.describe, XML_STRUCT_BUFFER);
        how = start_element(child);
        if (how == TagEnd::Content) continue;
        finish_element(child, how);
        pop();
        after_child(l, child, how);
      } else {
        end_content(l);
        finish_element(l, TagEnd::Content);
        pop();
        if (depth_ > 0) after_child(levels_[depth_ - 1], l, TagEnd::Content);
        else result(l, TagEnd::Content);
      }
    }
  }

  void result(const Level& root, TagEnd how) {
    if (structure_ == nullptr) return;
    *structure_ = root.final_structure(how);
    cut(*structure_, structure_size_);
  }

  Value* target_;
  XmlBinding* binding_;
  std::string* structure_;
  int32_t structure_size_;
  const LEXTABLE* table_ = &prolog_table();
  XMLENTITIES entities_;
  std::vector<Level> levels_;  // reserved once: references to levels stay valid
  std::size_t depth_ = 0;
  std::size_t opened_ = 0;  // elements opened and closed on the stack of levels
  std::size_t closed_ = 0;
  std::pair<int32_t, int32_t> last_opened_;  // the lexer's line and position at the last one opened
  Level scratch_;
  std::string value_;  // an attribute value or a replacement
};

}  // namespace

// ---- The error record ------------------------------------------------------------------------

void XMLSETERROR(XMLERROR& error, int32_t number, int32_t line, int32_t position, std::string_view message) {
  if (error.number != 0 || number == 0 || message.empty()) return;
  error.number = number;
  error.line = line;
  error.position = position;
  error.message = std::string(message.substr(0, XML_MESSAGE_MAX));
}

void xml_record_error(XMLERROR& error, int32_t number, std::string_view message) {
  XMLSETERROR(error, number, LEXLINENUMBER(), LEXPOS(), message);
}

// ---- Entities ----------------------------------------------------------------------------------

namespace {

using EntityList = std::vector<std::pair<std::string, std::string>>;

EntityList::const_iterator find_place(const EntityList& entries, std::string_view reference) {
  return std::lower_bound(entries.begin(), entries.end(), reference,
                          [](const auto& entry, std::string_view r) { return entry.first < r; });
}

}  // namespace

void XMLADDENTITY(XMLENTITIES& table, std::string_view reference, std::string_view replacement, XMLERROR& error) {
  if (reference.empty() || replacement.empty()) return;
  if (table.entries.size() >= static_cast<std::size_t>(XML_ENTITY_MAX)) {
    xml_record_error(error, XML_ERR_LIMIT, "Too many entities, the maximum number is " + std::to_string(XML_ENTITY_MAX));
    return;
  }
  if (reference.size() + 1 + replacement.size() >= static_cast<std::size_t>(XML_REFERENCE_MAX)) {
    xml_record_error(error, XML_ERR_LIMIT,
                     "Entity and replacement text is too long, max combined length is " +
                         std::to_string(XML_REFERENCE_MAX));
    return;
  }
  auto place = find_place(table.entries, reference);
  if (place != table.entries.end() && place->first == reference) return;
  table.entries.emplace(place, std::string(reference), std::string(replacement));
}

void XMLFINDENTITY(const XMLENTITIES* table, XMLERROR& error, std::string_view reference, std::string& buffer,
                   int32_t size) {
  buffer.clear();
  if (table != nullptr) {
    auto place = find_place(table->entries, reference);
    if (place != table->entries.end() && place->first == reference) {
      buffer = place->second;
      cut(buffer, size);
      return;
    }
  }
  xml_record_error(error, XML_ERR_FORM, "The entity reference " + std::string(reference) + " is not allowed");
}

void XMLDECODETEXT(const XMLENTITIES* entities, XMLERROR& error, std::string_view text, std::string& buffer,
                   int32_t size) {
  buffer.clear();
  const std::size_t room = size < 1 ? 0 : static_cast<std::size_t>(size - 1);
  const std::size_t n = text.size();
  std::string replacement;
  std::size_t i = 0;
  // The character coded by the digits from `from`, in the base; the position moves past the
  // character after the digits.
  auto coded = [&](std::size_t from, int base) {
    unsigned value = 0;
    std::size_t j = from;
    for (; j < n; ++j) {
      const int digit = base == 10 ? (chars::is_digit(text[j]) ? text[j] - '0' : -1) : os::hex_digit(text[j]);
      if (digit < 0) break;
      value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(digit)) % 256;
    }
    buffer.push_back(static_cast<char>(value));
    i = std::min(n, j + 1);
  };
  while (i < n && buffer.size() < room) {
    if (text[i] != '&') {
      // The characters up to the next reference, at once.
      const std::size_t amp = std::min(text.find('&', i), n);
      const std::size_t take = std::min(amp - i, room - buffer.size());
      buffer.append(text.substr(i, take));
      i += take;
      continue;
    }
    const std::string_view rest = text.substr(i);
    auto predefined = std::find_if(std::begin(PREDEFINED), std::end(PREDEFINED),
                                   [&](const auto& p) { return rest.starts_with(p.first); });
    if (predefined != std::end(PREDEFINED)) {
      buffer.push_back(predefined->second);
      i += predefined->first.size();
    } else if (rest.size() > 2 && rest[1] == '#' && chars::is_digit(rest[2])) {
      coded(i + 2, 10);
    } else if (rest.size() > 3 && rest[1] == '#' && rest[2] == 'x' && os::hex_digit(rest[3]) >= 0) {
      coded(i + 3, 16);
    } else if (rest.size() > 1 && chars::is_xml_name_start(rest[1])) {
      std::size_t j = 2;
      while (j < rest.size() && chars::is_xml_name_char(rest[j])) ++j;
      std::string reference = "&" + std::string(rest.substr(1, j - 1)) + ";";
      cut(reference, XML_REFERENCE_MAX + 1);
      XMLFINDENTITY(entities, error, reference, replacement, XML_TEXT_BUFFER);
      buffer.append(replacement);
      i = std::min(n, i + j + 1);
    } else {
      ++i;  // an "&" that starts no reference is dropped
    }
  }
  cut(buffer, size);
}

void XMLATTRVALUE(std::string_view text, std::string_view name, bool case_flag, std::string& buffer, int32_t size) {
  buffer.clear();
  if (name.empty()) return;
  const std::size_t at = case_flag ? os::fold(text).find(os::fold(name)) : text.find(name);
  if (at == std::string_view::npos) return;
  std::size_t p = at + name.size();
  if (p < text.size() && text[p] == '=') ++p;
  if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) return;
  const std::size_t close = text.find(text[p], p + 1);
  buffer = std::string(text.substr(p + 1, close == std::string_view::npos ? close : close - p - 1));
  cut(buffer, size);
}

// ---- Reading a file ------------------------------------------------------------------------

void XMLREAD(std::string_view file_name, int32_t& error_number, int32_t& line, int32_t& position,
             std::string& message, int32_t message_size, Value* target, int32_t target_kind, XmlBinding* binding,
             std::string* structure, int32_t structure_size) {
  error_number = 0;
  line = 0;
  position = 0;
  message.clear();
  if (structure != nullptr) structure->clear();
  if (target != nullptr) {
    if (target_kind < 1 || target_kind > 12 || target_kind != kind_code(target->kind()) || binding == nullptr) return;
    binding->make_empty(*target);
  }
  Reader reader(target, binding, structure, structure_size);
  reader.read(file_name.substr(0, 255));
  const XMLERROR& e = reader.error;
  error_number = e.number;
  line = e.line;
  position = e.position;
  message = e.message;
  cut(message, message_size);
  if (structure != nullptr && !message.empty()) structure->clear();
}

}  // namespace rt
