// DBEDIT: generated dialogs, classes and table declarations, and the kind of a data source.
//
// The routines hold no template text and do no layout: a template is a section of the settings
// file, loaded by the template engine, whose placeholders these routines fill by name. A name
// the template does not declare changes nothing, so a template that declares 32 labels gets 32
// whatever the field count.
#include <string>
#include <vector>

#include <algorithm>
#include <cstdio>

#include "datafiles/layout.h"
#include "datafiles/table.h"
#include "datafiles/typetext.h"
#include "datafiles/typetext_values.h"
#include "datasource/dbedit.h"
#include "datasource/dbedit_detail.h"
#include "datasource/sqlutil.h"
#include "dialogs/proputil.h"
#include "editor/codewiz.h"
#include "editor/symbols.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/lines.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/strings.h"
#include "shell/idecore.h"

namespace DBEDIT {

namespace {

std::string joined_keys(const std::vector<std::string>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) out += (i == 0 ? "" : ",") + keys[i];
  return out;
}

std::string escaped(std::string_view text) {
  rt::Str out;
  rt::STRESCAPE(text, out);
  return out.str();
}

// The declaration of each key field, in key order: the declaration line whose name is the key's
// (names compared without regard to case, as the language compares them), without its
// indentation; empty for a key no line declares. A template declares the key's record with them.
std::vector<std::string> key_declarations(const std::vector<std::string>& keys,
                                          const std::vector<std::string>& declarations) {
  std::vector<std::string> out;
  for (const std::string& key : keys) {
    std::string found;
    for (const std::string& line : declarations)
      if (found.empty() && os::equal_fold(PROFSTR::STRWORD(line, 1), key)) found = SYSTEM::STRTRIM(line);
    out.push_back(found);
  }
  return out;
}

// A loaded template's properties, filled by name.
struct Properties {
  std::string names, types, values;
  void set(std::string_view name, std::string_view value) { PROPUTIL::SETPROPVALUE(name, value, names, values); }
  void set_numbered(std::string_view base, const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) set(std::string(base) + std::to_string(i + 1), lines[i]);
  }
};

std::string template_section(std::string_view name) { return std::string(name) + std::string(PRODUCT::SOURCE_EXT); }

bool is_sql(std::string_view data_source) {
  bool sql = false;
  SQLUTIL::ISSQLCONNECTIONSTRING(data_source, sql);
  return sql;
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The kind of data file a generated class works on, by the extension: "xbase", "tab", "xml", or
// empty for any other data source.
std::string file_kind(std::string_view data_source) {
  const std::string ext = lower(SYSTEM::FILEGETEXT(data_source));
  if (ext == ".dbf" || ext == ".xbf") return "xbase";
  if (ext == ".tab" || ext == ".xml") return ext.substr(1);
  return {};
}

// A label's text as a resource script's caption holds it: a backslash and a double quote
// escaped, an ampersand doubled (a single one would mark an access key).
std::string caption_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

// The text cut, with "..." after it, so that it and a colon take at most `units` dialog units.
std::string fitted(std::string text, int32_t units) {
  if (detail::text_units(text + ":") <= units) return text;
  while (!text.empty() && detail::text_units(text + "...:") > units) {
    text.pop_back();
    // A UTF-8 character goes whole.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  }
  return text + "...";
}

// A column's type as the type text can build it: a type word it knows stays as it is; an SQL
// number with decimals (numeric[p,s]) becomes a Fixed number when its digits fit one exactly (at
// most 4 decimals and 14 before the point), else a Real, as does a decimal whose size the catalogue
// does not give; any other type (date, time, text, binary ...) a string of 1024 characters, as the
// description of a data file makes of a column of any values.
std::string declarable(const std::string& type) {
  const std::string word = type.substr(0, type.find('['));
  if (rt::TYPEWORDKIND(word) != 0 || word.empty()) return type;
  if (os::equal_fold(word, "numeric") || os::equal_fold(word, "decimal")) {
    int32_t precision = 0, scale = 0;
    const bool sized = std::sscanf(type.c_str() + word.size(), "[%d,%d]", &precision, &scale) == 2;
    return sized && scale >= 0 && scale <= 4 && precision - scale <= 14 ? "fixed" : "real";
  }
  return "string[" + std::to_string(MAX_STRING_LENGTH) + "]";
}

// The most characters of a column's name that the generated code writes into its texts (the
// Browse list's headings and the messages of the Record View): its lines stay short.
constexpr std::size_t LABEL_IN_CODE = 100;

// How a generated dialog places its fields: at most `rows` fields down each column, labels
// `label_width` dialog units wide, columns `column_width` apart (the label, the 76 units of the
// field and the gaps). Labels are as wide as the widest column name needs; when the columns
// would not fit a screen of 640 units, a column takes 24 fields, and a label gets no more than the
// screen leaves it.
struct Placing {
  int32_t rows = 16;
  int32_t label_width = 52;
  int32_t column_width = 136;
};
constexpr int32_t FIELD_AND_GAPS = 84, BUTTONS = 68, SCREEN = 640, PLACED_MAX = 48;

Placing placing(const std::vector<std::string>& labels) {
  Placing p;
  for (const std::string& l : labels) p.label_width = std::max(p.label_width, detail::text_units(l + ":") + 2);
  const auto fields = static_cast<int32_t>(std::min<std::size_t>(labels.size(), PLACED_MAX));
  auto columns = [&] { return std::max(1, (fields + p.rows - 1) / p.rows); };
  if (columns() * (p.label_width + FIELD_AND_GAPS) + BUTTONS > SCREEN) p.rows = 24;
  p.label_width = std::min(p.label_width, (SCREEN - BUTTONS) / columns() - FIELD_AND_GAPS);
  p.column_width = p.label_width + FIELD_AND_GAPS;
  return p;
}

// The label of the field named `name`: its column's name from the declarations, else the name.
std::string label_for(std::string_view name, const std::vector<detail::Field>& fields) {
  for (const detail::Field& f : fields)
    if (os::equal_fold(f.name, name)) return detail::label_of(f);
  return std::string(name);
}

}  // namespace

void CREATERCTEMPLATE(std::string_view caption, std::string_view class_name, std::string_view dialog_name,
                      std::string_view fields, std::string_view data_source, std::string_view keys, int32_t offset,
                      int32_t browse_buttons, std::string& result, std::string& error, std::string_view declarations) {
  rt::Call call("DBEDIT", "CREATERCTEMPLATE", 0, DBEDIT_ERRORHANDLER);
  std::string text;
  CODEWIZ::LOADTEMPLATE(IDECORE::GETIDEINIFILE(), template_section("Template.DataViewDialog"), text, error);
  Properties p;
  CODEWIZ::TEMPLATETOPROPLIST(text, p.names, p.types, p.values);
  p.set("Caption", caption);
  p.set("ClassName", class_name);
  p.set("DlgName", dialog_name);
  p.set("Offset", SYSTEM::STR(offset));
  p.set("BrowseButtons", SYSTEM::STR(browse_buttons));
  const std::vector<std::string> field_lines = os::ended_lines_trimmed(fields);
  const std::vector<detail::Field> declared = detail::parse_declarations(declarations);
  std::vector<std::string> labels;
  for (const std::string& line : field_lines) labels.push_back(label_for(PROFSTR::STRWORD(line, 1), declared));
  const Placing place = placing(labels);
  p.set("Rows", SYSTEM::STR(place.rows));
  p.set("LabelWidth", SYSTEM::STR(place.label_width));
  p.set("ColumnWidth", SYSTEM::STR(place.column_width));
  for (std::size_t i = 0; i < field_lines.size(); ++i) {
    const std::string word = PROFSTR::STRWORD(field_lines[i], 1);
    const std::string n = std::to_string(i + 1);
    p.set("Label" + n, word);
    p.set("Edit" + n, word);
    p.set("LabelText" + n, caption_text(fitted(labels[i], place.label_width - 2)));
  }
  p.set("DbFile", escaped(data_source));
  const std::vector<std::string> key_lines = os::ended_lines_trimmed(keys);
  p.set("PrimaryKey", joined_keys(key_lines));
  p.set_numbered("Keys", key_lines);
  CODEWIZ::UPDATETEMPLATE(p.names, p.types, p.values, text, true, result);
  rt::check();
}

void CREATECLASSTEMPLATE(std::string_view template_name, std::string_view class_name, std::string_view dataview_name,
                         std::string_view dataview_fields, std::string_view recordview_name,
                         std::string_view data_source, std::string_view keys, std::string_view field_names,
                         std::string_view field_types, std::string_view declarations, std::string& result,
                         std::string& error) {
  rt::Call call("DBEDIT", "CREATECLASSTEMPLATE", 0, DBEDIT_ERRORHANDLER);
  std::string text;
  CODEWIZ::LOADTEMPLATE(IDECORE::GETIDEINIFILE(), template_name, text, error);
  Properties p;
  CODEWIZ::TEMPLATETOPROPLIST(text, p.names, p.types, p.values);
  p.set("Name", class_name);
  p.set("DlgName", dataview_name);
  p.set("Product_Name", PRODUCT::PRODUCT_NAME);
  p.set_numbered("DlgFields", os::ended_lines_trimmed(dataview_fields));
  p.set("DlgRecName", recordview_name);
  p.set("DbFile", escaped(data_source));
  const std::vector<std::string> key_lines = os::ended_lines_trimmed(keys);
  p.set("PrimaryKey", joined_keys(key_lines));
  p.set_numbered("Keys", key_lines);
  p.set_numbered("DbFields", os::ended_lines_trimmed(field_names));
  p.set_numbered("DbTypes", os::ended_lines_trimmed(field_types));
  const std::vector<std::string> declaration_lines = os::ended_lines_trimmed(declarations);
  p.set_numbered("DbDeclares", declaration_lines);
  p.set_numbered("KeyDeclares", key_declarations(key_lines, declaration_lines));
  // What the generated code needs to know of each field besides its declaration: the column's
  // own name for its texts, the characters a text field holds and an Xbase number's decimals.
  const std::vector<detail::Field> declared = detail::parse_declarations(declarations);
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const detail::Field& f = declared[i];
    const std::string n = std::to_string(i + 1);
    std::string label = detail::label_of(f);
    if (label.size() > LABEL_IN_CODE) {
      // Cut where a character starts: a UTF-8 character goes whole.
      std::size_t end = LABEL_IN_CODE;
      while (end > 0 && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80) --end;
      label = label.substr(0, end) + "...";
    }
    p.set("DbLabels" + n, escaped(label));
    const int32_t width = detail::text_width(f);
    p.set("DbWidths" + n, width > 0 ? SYSTEM::STR(width) : std::string());
    p.set("DbDecimals" + n, SYSTEM::STR(f.decimals));
  }
  const std::string kind = file_kind(data_source);
  p.set("FileKind", kind);
  if (kind == "tab") {
    const detail::TabLayout layout = detail::tab_layout(data_source);
    p.set("HeadingLines", SYSTEM::STR(layout.heading_lines));
    p.set("TrailerLines", SYSTEM::STR(layout.trailer_lines));
  }
  CODEWIZ::UPDATETEMPLATE(p.names, p.types, p.values, text, true, result);
  if (rt::check()) return;
  for (std::string_view routine : {dataview_name, recordview_name}) {
    if (!error.empty() || routine.empty()) continue;
    SYMBOLS::SYMINDENTFUNCHEADER(routine, 0, result, error);
    rt::check();
  }
}

void COLUMNSTOTYPEINFO(std::string_view data_source, const std::vector<std::string>& columns,
                       std::string& declarations) {
  rt::Call call("DBEDIT", "COLUMNSTOTYPEINFO", 0, DBEDIT_ERRORHANDLER);
  std::string text;
  if (file_kind(data_source) == "xbase") text = "delete_flag : Tchar\n";
  for (const std::string& column : columns)
    text += PROFSTR::STRTOKEN(column, 1) + " : " + declarable(PROFSTR::STRTOKEN(column, 2)) + "\n";
  // The names made identifiers as TYPEINFOFIXIDENTIFIERS makes them, then distinct; the lines
  // stay "name : type".
  std::vector<detail::Field> fields = detail::fields_of_structure(text, MAX_NAME_LENGTH);
  for (detail::Field& f : fields) f.column.clear();
  declarations = detail::declarations_text(fields);
}

void COLUMNSTOCODE(std::string_view data_source, const std::vector<std::string>& columns, std::string& code) {
  rt::Call call("DBEDIT", "COLUMNSTOCODE", 0, DBEDIT_ERRORHANDLER);
  code.clear();
  std::string error;
  std::string name;
  if (is_sql(data_source)) SQLUTIL::SQLGETCONNECTIONKEYWORD(data_source, "DATASCHEMA", name);
  else name = SYSTEM::FILEGETFNAME(data_source);
  name = SYSTEM::STRTOIDENTIFIER(name, MAX_NAME_LENGTH, "_");
  std::string declarations;
  COLUMNSTOTYPEINFO(data_source, columns, declarations);
  const std::string type_text = "T" + name + " : record\n" + declarations + "end record\n";
  const rt::Value text = rt::Value::string(type_text);
  // The record first: a record of no data has no table. Then its key: a record without a field
  // that can be a key has no index, whatever the table layer makes of it. Then the table.
  rt::Value record = rt::Value::record({});
  rt::RECORDFROMTYPETEXT(text, record);
  int32_t size = 0;
  if (rt::pending() == 0) rt::STOREDSIZEOF(record, size);
  rt::clear();
  if (size == 0) error = TABLE_STRUCTURE_ERROR;
  std::string key_list;
  if (error.empty()) {
    rt::Value key_names = rt::Value::string();
    int32_t count = 0, packed = 0;
    rt::CHECKTYPETEXT(text, key_names, count, packed);
    rt::clear();
    const std::string joined = key_names.is(rt::Kind::String) ? key_names.as_str().str() : std::string();
    if (joined.empty()) error = INDEX_STRUCTURE_ERROR;
    else key_list = SYSTEM::STRCHG(joined, ",", "\n") + "\n";
  }
  if (error.empty()) {
    rt::Value table = rt::Value::table(rt::Value());
    rt::Value field_names = rt::Value::list(rt::Value::string());
    rt::TABLEFROMTYPETEXT(text, table);
    rt::TABLEFIELDNAMES(table, field_names);
    rt::clear();
    if (!field_names.is(rt::Kind::List) || field_names.as_list().items.empty()) error = TABLE_STRUCTURE_ERROR;
  }
  if (error.empty()) {
    // The field names as the declarations have them, the deletion flag's line passed over.
    const std::vector<detail::Field> declared = detail::parse_declarations(declarations);
    const std::size_t first = declared.size() > columns.size() ? declared.size() - columns.size() : 0;
    std::string names, types;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      names += (first + i < declared.size() ? declared[first + i].name : std::string()) + "\n";
      std::string type = PROFSTR::STRTOKEN(columns[i], 2);
      if (const auto bracket = type.find('['); bracket != std::string::npos) type.resize(bracket);
      types += type + "\n";
    }
    CREATECLASSTEMPLATE(template_section("Template.TableDeclaration"), name, "", "", "", data_source, key_list, names,
                        types, declarations, code, error);
  }
  if (!error.empty()) {
    code.clear();
    int32_t answer = 0;
    SYSTEM::MSGBOX("Could not create the table declaration statement.\n\n" + error + "\n", SYSTEM::MB_OK, "",
                   answer);
  }
}

void DATASOURCETODESCRIPTION(std::string_view data_source, std::string& description) {
  // A connection string is recognised first: its text after the last dot (a table named "i2")
  // is no file extension.
  const std::string ext = lower(SYSTEM::FILEGETEXT(data_source));
  if (is_sql(data_source)) description = "SQL Server Table or View";
  else if (ext == ".dbf" || ext == ".xbf") description = "DBF file or Xbase file";
  else if (ext >= ".i1" && ext <= ".i5") description = "Index file";
  else if (ext == ".xml") description = "XML data file";
  else if (ext == ".tab" || ext == ".tsv" || ext == ".csv") description = "Tab separated file or CSV file";
  else if (ext == ".sql") description = "SQL Server Table or View";
  else description.clear();
}

}  // namespace DBEDIT
