#include "datafiles/xml_files.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "datafiles/file_binding.h"
#include "datafiles/file_io.h"
#include "datafiles/index_file.h"
#include "datafiles/layout.h"
#include "datafiles/lexer.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "datafiles/text_chars.h"
#include "datafiles/typetext.h"
#include "datafiles/value_text.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/path.h"
#include "runtime/strings.h"

namespace rt {

namespace {

// A dynamic array grows within the run-time's largest block of elements; an index attribute that
// would take it further is a bounds error (a file cannot make the program allocate without end).
constexpr int64_t ARRAY_GROWTH_MAX = MAX_TEXT;

constexpr std::string_view CRLF = "\r\n";

// ---- Writing -------------------------------------------------------------------------------

// The number of characters the reader gets back from a value's text (before escaping: each
// entity reads back as the one character it stands for): a CR before an LF is dropped with the
// line end.
std::size_t read_back_length(std::string_view text) {
  std::size_t n = text.size();
  for (std::size_t p = text.find("\r\n"); p != std::string_view::npos; p = text.find("\r\n", p + 2)) --n;
  return n;
}

// Whether every line of the text fits the reader's line (its CR LF or LF not counted).
bool lines_fit(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::size_t length = end - start - (end > start && text[end - 1] == '\r' ? 1 : 0);
    if (length >= static_cast<std::size_t>(LEX_LINE_MAX)) return false;
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return true;
}

// The element names of a table's fields: line n of its field-name text, or "Field" and n when
// that line gives no XML name.
std::vector<std::string> table_field_names(const Value& table) {
  Str text;
  TABLEFIELDNAMETEXT(table, text);
  std::vector<std::string> names;
  TextLines lines(text.str());
  const int32_t count = table.as_table().record.component_count();
  std::string_view line;
  for (int32_t n = 1; n <= count; ++n) {
    if (!lines.next(line)) line = {};
    names.push_back(chars::is_xml_name(line) ? std::string(line) : "Field" + std::to_string(n));
  }
  return names;
}

std::string field_name(const std::vector<std::string>* names, int32_t n) {
  if (names != nullptr && n >= 1 && static_cast<std::size_t>(n) <= names->size())
    return (*names)[static_cast<std::size_t>(n - 1)];
  return "Field" + std::to_string(n);
}

// The indexes of element k (from 0, row-major) of an array.
XmlIndexes indexes_of(const Array& a, std::size_t k) {
  XmlIndexes x;
  x.count = a.dims;
  for (int d = a.dims - 1; d >= 0; --d) {
    const std::size_t extent = static_cast<std::size_t>(std::max(a.extent(d), 1));
    x.at[static_cast<std::size_t>(d)] = a.lo[static_cast<std::size_t>(d)] + static_cast<int32_t>(k % extent);
    k /= extent;
  }
  return x;
}

// Writes elements into one output text; the first error stops the writing.
class Writer {
 public:
  Writer(int32_t options, std::string& out) : options_(options), out_(out) {}

  int32_t error() const { return error_; }
  int32_t error_at() const { return at_; }

  void element(const Value& v, int32_t indent, std::string_view name, const std::vector<std::string>* names,
               const XmlIndexes& indexes) {
    if (error_ != 0) return;
    if (v.is_none()) return fail(ERR_UNIDENTIFIABLE, 1);
    switch (v.kind()) {
      case Kind::Record:
      case Kind::Union: return record(v, indent, name, names, indexes);
      case Kind::Array:
      case Kind::List:
      case Kind::Table: return container(v, indent, name, indexes, true, nullptr);
      default: break;
    }
    const std::string text = leaf_text(v);
    const std::string_view unescaped = v.is(Kind::String) ? std::string_view(v.as_str().str()) : text;
    if (read_back_length(unescaped) >= static_cast<std::size_t>(XML_TEXT_MAX)) return fail(XML_ERR_LIMIT, 1);
    XMLWRITETAG(name, v, true, true, indent, indexes, out_);
    out_ += '>';
    out_ += text;
    out_ += "</";
    out_ += name;
    out_ += '>';
    out_ += CRLF;
  }

  // An Array, List or Table: its start tag, each element as "component" two blanks deeper, its
  // end tag. `after_each` runs after each element (the saver writes the output out there); false
  // from it stops the writing with 671.
  void container(const Value& v, int32_t indent, std::string_view name, const XmlIndexes& indexes,
                 bool type_attribute, const std::function<bool()>& after_each) {
    if (error_ != 0) return;
    XMLWRITETAG(name, v, type_attribute, true, indent, indexes, out_);
    out_ += '>';
    out_ += CRLF;
    const int32_t inner = indent + 2;
    int32_t n = 0;
    auto each = [&](const Value& e, const XmlIndexes& x, const std::vector<std::string>* names) {
      ++n;
      element(e, inner, "component", names, x);
      if (error_ == 0 && after_each && !after_each()) fail(XML_ERR_LIMIT, n);
      return error_ == 0;
    };
    int32_t err = 0;
    if (v.is(Kind::Array)) {
      const Array& a = v.as_array();
      for (std::size_t k = 0; k < a.elements.size() && error_ == 0; ++k) each(a.elements[k], indexes_of(a, k), nullptr);
    } else if (v.is(Kind::Table)) {
      const std::vector<std::string> names = v.as_table().typed() ? table_field_names(v) : std::vector<std::string>();
      err = for_each_in_key_order(v, [&](const Value& e) { return each(e, {}, &names); });
      form_names_ = nullptr;  // the names end here; another table's may take their place
      if (err != 0) ++n;
    } else {
      int32_t failed_at = 0;
      err = for_each_element(v, [&](const Value& e) { return each(e, {}, nullptr); }, failed_at);
      if (err != 0) n = failed_at;
    }
    if (err != 0) return fail(conversion_error(v.kind()), n);
    if (error_ != 0) return;
    XMLWRITETAG(name, v, type_attribute, false, indent, indexes, out_);
    out_ += '>';
    out_ += CRLF;
  }

 private:
  void fail(int32_t number, int32_t at) {
    if (error_ != 0) return;
    error_ = number;
    at_ = at;
  }

  static std::string leaf_text(const Value& v) {
    if (v.is(Kind::String)) return xml_escape(v.as_str().str());
    std::string text;
    value_text(v, 0, text);
    return text;
  }

  // The attribute form: options asking for it, fields of the kinds Boolean to String only, and
  // field names the reader can tell apart from each other and from its own "type" and "index".
  bool attribute_form(const Value& v, const std::vector<std::string>& names) const {
    if ((options_ & FILE_XMLATTRIBUTES) == 0) return false;
    for (const Value& c : v.as_record().components)
      if (c.kind() < Kind::Boolean || c.kind() > Kind::String) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (STRCOMPARE(names[i], "type", 1) == 0 || STRCOMPARE(names[i], "index", 1) == 0) return false;
      for (std::size_t j = 0; j < i; ++j)
        if (names[j] == names[i]) return false;
    }
    return true;
  }

  void record(const Value& v, int32_t indent, std::string_view name, const std::vector<std::string>* field_names,
              const XmlIndexes& indexes) {
    const int32_t count = v.component_count();
    // A table's rows share its field names; other records name theirs here.
    std::vector<std::string> made;
    const bool shared = field_names != nullptr && field_names->size() == static_cast<std::size_t>(count);
    if (!shared) {
      for (int32_t n = 1; n <= count; ++n) made.push_back(field_name(field_names, n));
      field_names = &made;
    }
    const std::vector<std::string>& names = *field_names;
    XMLWRITETAG(name, v, true, true, indent, indexes, out_);
    // The rows of a table share its type and names, so their form is decided once.
    bool as_attributes = false;
    if (shared) {
      if (form_names_ != &names) form_ = attribute_form(v, names);
      form_names_ = &names;
      as_attributes = form_;
    } else {
      as_attributes = attribute_form(v, names);
    }
    if (as_attributes) {
      for (int32_t n = 1; n <= count; ++n) {
        const std::string text = leaf_text(*v.component(n));
        // The reader takes an attribute value as one symbol of at most LEX_TEXT_MAX characters,
        // its quotes included.
        if (text.size() + 2 > static_cast<std::size_t>(LEX_TEXT_MAX)) return fail(XML_ERR_LIMIT, 1);
        out_ += ' ';
        out_ += names[static_cast<std::size_t>(n - 1)];
        out_ += "=\"";
        out_ += text;
        out_ += '"';
      }
      out_ += "/>";
      out_ += CRLF;
      return;
    }
    out_ += '>';
    out_ += CRLF;
    for (int32_t n = 1; n <= count && error_ == 0; ++n)
      element(*v.component(n), indent + 2, names[static_cast<std::size_t>(n - 1)], nullptr, {});
    if (error_ != 0) return;
    XMLWRITETAG(name, v, true, false, indent, indexes, out_);
    out_ += '>';
    out_ += CRLF;
  }

  int32_t options_;
  std::string& out_;
  const std::vector<std::string>* form_names_ = nullptr;  // the table names whose form is known
  bool form_ = false;
  int32_t error_ = 0;
  int32_t at_ = 0;
};

// ---- Loading -------------------------------------------------------------------------------

bool blank_text(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Runs an operation that may leave a pending error and takes that error back: its number, 0 when
// it left none. An error pending before is left alone.
template <class Operation>
int32_t taken_back(Operation operation) {
  if (pending() != 0) {
    operation();
    return 0;
  }
  operation();
  const int32_t number = pending();
  clear();
  return number;
}

// Grows the upper bounds of a dynamic array to `hi`, keeping every element at its indexes; new
// elements are copies of the prototype.
void grow_array(Array& a, const std::array<int32_t, 3>& hi) {
  if (a.dims == 1) return a.resize(a.lo[0], hi[0]);
  Array grown;
  grown.dims = a.dims;
  grown.lo = a.lo;
  grown.hi = hi;
  std::size_t count = 1;
  for (int d = 0; d < a.dims; ++d) count *= static_cast<std::size_t>(grown.extent(d));
  grown.elements.assign(count, a.element);
  for (std::size_t k = 0; k < a.elements.size(); ++k) {
    const XmlIndexes x = indexes_of(a, k);
    Value* to = a.dims == 2 ? grown.at(x.at[0], x.at[1]) : grown.at(x.at[0], x.at[1], x.at[2]);
    if (to != nullptr) *to = std::move(a.elements[k]);
  }
  a.elements = std::move(grown.elements);
  a.hi = hi;
}

// The element of the array that child n goes to, the array grown to it when it is dynamic;
// nullptr when it lies outside the array.
Value* array_place(Array& a, int32_t n, std::string_view index) {
  std::array<int64_t, 3> at{a.lo[0], a.lo[1], a.lo[2]};
  if (!index.empty()) {
    std::size_t start = 0;
    for (std::size_t d = 0; d < 3; ++d) {
      const std::size_t comma = index.find(',', start);
      int32_t i = 0;
      if (!whole_number(index.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start), i))
        return nullptr;
      at[d] = i;
      if (comma == std::string_view::npos) {
        for (std::size_t rest = d + 1; rest < 3; ++rest) at[rest] = 0;
        break;
      }
      start = comma + 1;
    }
  } else if (a.growable) {
    at[0] = int64_t{a.lo[0]} + n - 1;
  } else {
    if (n < 1 || static_cast<std::size_t>(n) > a.elements.size()) return nullptr;
    XmlIndexes x = indexes_of(a, static_cast<std::size_t>(n - 1));
    for (std::size_t d = 0; d < 3; ++d) at[d] = x.at[d];
  }
  if (a.growable) {
    std::array<int32_t, 3> hi = a.hi;
    int64_t count = 1;
    for (int d = 0; d < a.dims; ++d) {
      const std::size_t s = static_cast<std::size_t>(d);
      if (at[s] < a.lo[s]) return nullptr;
      const int64_t upper = std::max<int64_t>(hi[s], at[s]);
      count *= upper - a.lo[s] + 1;
      if (count > ARRAY_GROWTH_MAX) return nullptr;
      hi[s] = static_cast<int32_t>(upper);
    }
    if (hi != a.hi) grow_array(a, hi);
  }
  auto in = [](int64_t i) { return static_cast<int32_t>(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX)); };
  switch (a.dims) {
    case 1: return a.at(in(at[0]));
    case 2: return a.at(in(at[0]), in(at[1]));
    default: return a.at(in(at[0]), in(at[1]), in(at[2]));
  }
}

// The message of a child element inside a value that takes text only.
std::string_view no_children_message(Kind kind) {
  switch (kind) {
    case Kind::Boolean: return "True/False expected here, instead of element tags";
    case Kind::Enum: return "Enum value expected here, instead of element tags";
    case Kind::Integer: return "Integer value expected here, instead of element tags";
    case Kind::Fixed: return "Fixed point value expected here, instead of element tags";
    case Kind::Real: return "Real number expected here, instead of element tags";
    case Kind::String: return "String text expected here, instead of element tags";
    case Kind::Set: return "Set literal expected here, instead of element tags";
    default: return {};
  }
}

}  // namespace

// ---- Escaping and tags ---------------------------------------------------------------------

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // The reader takes a NUL as the end of its line and the byte 26 as the end of the file.
      case '\0': out += "&#0;"; break;
      case '\x1A': out += "&#26;"; break;
      default: out += c;
    }
  }
  return out;
}

void XMLESCAPE(const Value& source, Value& target) {
  if (!source.is(Kind::String) || !target.is(Kind::String)) return raise(ERR_STRING_TYPE);
  target.as_str().assign(xml_escape(source.as_str().str()));
}

std::string xml_type_text(const Value& v) {
  switch (v.kind()) {
    case Kind::Boolean: return "boolean";
    case Kind::Enum: return "enum";
    case Kind::Integer: return "integer";
    case Kind::Fixed: return "fixed";
    case Kind::Real: return "real";
    case Kind::String:
      return v.as_str().bounded() ? "string[" + std::to_string(v.as_str().max()) + "]" : "string";
    case Kind::Record: return "record";
    case Kind::Union: return "union";
    case Kind::Set:
    case Kind::Array: return std::string(v.is(Kind::Set) ? "set" : "array") + bounds_text(value_bounds(v));
    case Kind::List:
      return v.as_list().bounded() ? "list[" + std::to_string(v.as_list().max) + "]" : "list";
    case Kind::Table:
      return v.as_table().bounded() ? "table[" + std::to_string(v.as_table().max) + "]" : "table";
    default: return {};
  }
}

void XMLWRITETAG(std::string_view name, const Value& v, bool type_attribute, bool start, int32_t indent,
                 const XmlIndexes& indexes, std::string& out) {
  if (name.empty() || v.is_none()) return;
  out.append(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  out += start ? "<" : "</";
  out += name;
  if (!start) return;
  if (type_attribute) {
    out += " type=\"";
    out += xml_type_text(v);
    out += '"';
  }
  if (indexes.count > 0) {
    out += " index=\"";
    for (int32_t i = 0; i < std::min(indexes.count, 3); ++i) {
      if (i > 0) out += ',';
      out += std::to_string(indexes.at[static_cast<std::size_t>(i)]);
    }
    out += '"';
  }
}

void XMLWRITEVALUE(const Value& v, int32_t options, int32_t indent, std::string_view name,
                   const std::vector<std::string>* field_names, const XmlIndexes& indexes, std::string& out) {
  Writer writer(options, out);
  writer.element(v, indent, name, field_names, indexes);
  raise(writer.error());
}

// ---- Saving and loading --------------------------------------------------------------------

void SAVEXMLFILE(std::string_view name, int32_t file_kind, const Value& source, int32_t& position, int32_t& error) {
  position = 0;
  error = 0;
  FileOutput file(name_in_limit(name));
  file.put(XMLHEADER());
  file.put(CRLF);
  const int32_t options = file_kind | FILE_XMLTYPES;
  std::string line;
  Writer writer(options, line);
  // Each top-level element is written out once it is complete and known to read back.
  auto put_line = [&] {
    if (!lines_fit(line)) return false;
    file.put(line);
    line.clear();
    return true;
  };
  switch (source.kind()) {
    case Kind::Array:
    case Kind::List:
    case Kind::Table: writer.container(source, 0, "data", {}, (file_kind & FILE_XMLTYPES) != 0, put_line); break;
    default: writer.element(source, 0, "data", nullptr, {}); break;
  }
  record_error(writer.error(), writer.error_at(), position, error);
  if (error == 0 && !put_line()) record_error(XML_ERR_LIMIT, 1, position, error);
  if (error != 0) return file.abandon();
  record_error(file.commit(), 0, position, error);
}

void LOADXMLFILE(std::string_view name, Value& target, int32_t& error, int32_t& line, int32_t& position) {
  error = 0;
  line = 0;
  position = 0;
  name = name_in_limit(name);
  if (name.empty()) {
    error = ERR_FILE_NAME;
    return;
  }
  if (target.is_none()) {
    error = ERR_UNIDENTIFIABLE;
    return;
  }
  if (FILESIZE(name) <= 0) {
    clear_value(target);
    return;
  }
  // A file that cannot be opened is the file layer's failure (651: another user's file, one held
  // by another program), not a form error of the text the reader never saw.
  {
    DATAFILE file;
    if (const int32_t err = FILEOPEN(name, 'R', file); err != 0) {
      error = err;
      return;
    }
  }
  XmlValueBinding binding;
  std::string message;
  XMLREAD(name, error, line, position, message, XML_MESSAGE_BUFFER, &target, kind_code(target.kind()), &binding,
          nullptr, 0);
}

// ---- The value binding ---------------------------------------------------------------------

void XmlValueBinding::make_empty(Value& part) { clear_value(part); }

Value* XmlValueBinding::XMLCHILDTARGET(std::string_view, Value& parent, Value* prepared, int32_t n,
                                       XMLERROR& error) {
  if (parent.is_record_like()) return parent.component(n);
  if (parent.is(Kind::Array) || parent.is(Kind::List) || parent.is(Kind::Table)) {
    if (prepared == nullptr) return nullptr;
    const Value* type = element_type_of(parent);
    *prepared = type != nullptr ? type->empty_like() : Value();
    return prepared;
  }
  const std::string_view message = no_children_message(parent.kind());
  if (!message.empty()) xml_record_error(error, conversion_error(parent.kind()), message);
  return nullptr;
}

void XmlValueBinding::XMLSTORECHILD(std::string_view parent_name, Value& parent, Value* prepared, int32_t n,
                                    std::string_view index, XMLERROR& error) {
  if (prepared == nullptr) return;
  if (prepared->is_none()) {
    // A list or table without an element type has nothing to read its elements into.
    const int32_t number = conversion_error(parent.kind());
    xml_record_error(error, number, ERRORTEXT(number));
    return;
  }
  if (parent.is(Kind::Array)) {
    Value* place = array_place(parent.as_array(), n, index);
    if (place == nullptr) {
      xml_record_error(error, ERR_ARRAY_BOUNDS,
                       "XML element (number " + std::to_string(n) + ") " +
                           "caused a bounds error in the following array: " + std::string(parent_name) +
                           bounds_text(value_bounds(parent)));
      return;
    }
    *place = std::move(*prepared);
    return;
  }
  if (!parent.is(Kind::List) && !parent.is(Kind::Table)) return;
  const bool list = parent.is(Kind::List);
  const int32_t before = list_count(parent);
  int32_t number = taken_back([&] {
    if (list) list_append_taking(*prepared, parent);  // the next child gets a fresh element
    else TABLEINSERT(*prepared, parent);
  });
  if (number == 0 && list_count(parent) == before) number = conversion_error(parent.kind());
  if (number == 0) return;
  const std::optional<ListParts> parts = list_parts(parent);
  const std::string max = std::to_string(parts ? parts->max : 0);
  if (number == ERR_FIXED_LIST) xml_record_error(error, number, "List filled up after " + max + " element(s)");
  else if (number == ERR_FIXED_TABLE) xml_record_error(error, number, "Table filled up after " + max + " element(s)");
  else if (number == ERR_DUPLICATE) xml_record_error(error, number, "Cannot add record, field(s) are not unique.");
  else xml_record_error(error, number, ERRORTEXT(number));
}

void XmlValueBinding::XMLTEXTTOVALUE(std::string_view text, XMLERROR& error, Value& part) {
  if (part.is(Kind::String)) {
    Str& s = part.as_str();
    if (s.fits(text.size())) {
      s.assign(text);
      return;
    }
    s.assign(text.substr(0, static_cast<std::size_t>(s.max())));
    xml_record_error(error, ERR_STRING_CONVERSION,
                     "String text is too long, maximum length is " + std::to_string(s.max()) + " character(s)");
    return;
  }
  if (blank_text(text)) return;
  bool ok = true;
  switch (part.kind()) {
    case Kind::Boolean:
      STRTOBOOL(text, part.as_bool(), ok);
      if (!ok) xml_record_error(error, ERR_BOOLEAN_CONVERSION, "True/False expected here");
      return;
    case Kind::Enum:
    case Kind::Integer: {
      int32_t v = 0;
      ok = whole_number(text, v);
      if (part.is(Kind::Enum)) part.as_enum() = v & 0xFF;
      else part.as_int() = v;
      if (!ok && part.is(Kind::Enum)) xml_record_error(error, ERR_ENUM_CONVERSION, "Enum value expected here");
      if (!ok && part.is(Kind::Integer)) xml_record_error(error, ERR_INTEGER_CONVERSION, "Integer value expected here");
      return;
    }
    case Kind::Fixed:
      STRTOFIXED(text, part.as_fixed(), ok);
      if (!ok) xml_record_error(error, ERR_FIXED_CONVERSION, "Fixed point number expected here");
      return;
    case Kind::Real:
      STRTOREAL(text, part.as_real(), ok);
      if (!ok) xml_record_error(error, ERR_REAL_CONVERSION, "Real number expected here");
      return;
    case Kind::Set: {
      int32_t position = 1;
      int32_t failed_at = 0;
      int32_t number = 0;
      TEXTTOVALUE(text, position, true, failed_at, number, part);
      if (number == 0 && !blank_text(text.substr(static_cast<std::size_t>(std::min<int64_t>(position - 1, text.size())))))
        number = conversion_error(Kind::Set);
      if (number != 0) {
        part.clear();
        xml_record_error(error, conversion_error(Kind::Set),
                         "Set literal expected here, with values between " + std::to_string(part.as_set().lo()) +
                             " and " + std::to_string(part.as_set().hi()));
      }
      return;
    }
    default: return;
  }
}

}  // namespace rt
