// DBEDIT: generated dialogs, classes and table declarations, and the kind of a data source.
//
// The routines hold no template text and do no layout: a template is a section of the settings
// file, loaded by the template engine, whose placeholders these routines fill by name. A name
// the template does not declare changes nothing, so a template that declares 32 labels gets 32
// whatever the field count.
#include <string>
#include <vector>

#include "datafiles/layout.h"
#include "datafiles/table.h"
#include "datafiles/typetext_values.h"
#include "datasource/dbedit.h"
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

}  // namespace

void CREATERCTEMPLATE(std::string_view caption, std::string_view class_name, std::string_view dialog_name,
                      std::string_view fields, std::string_view data_source, std::string_view keys, int32_t offset,
                      int32_t browse_buttons, std::string& result, std::string& error) {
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
  for (std::size_t i = 0; i < field_lines.size(); ++i) {
    const std::string word = PROFSTR::STRWORD(field_lines[i], 1);
    p.set("Label" + std::to_string(i + 1), word);
    p.set("Edit" + std::to_string(i + 1), word);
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
  const std::string ext = lower(SYSTEM::FILEGETEXT(data_source));
  if (ext == ".dbf" || ext == ".xbf") text = "delete_flag : Tchar\n";
  for (const std::string& column : columns)
    text += PROFSTR::STRTOKEN(column, 1) + " : " + PROFSTR::STRTOKEN(column, 2) + "\n";
  declarations = SYSTEM::TYPEINFOFIXIDENTIFIERS(text, MAX_NAME_LENGTH);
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
    std::string names, types;
    for (const std::string& column : columns) {
      // The name as its declaration has it: without the quotes or brackets around it.
      std::string column_name = PROFSTR::STRTOKEN(column, 1);
      if (column_name.size() >= 2 && ((column_name.front() == '"' && column_name.back() == '"') ||
                                      (column_name.front() == '[' && column_name.back() == ']')))
        column_name = column_name.substr(1, column_name.size() - 2);
      names += SYSTEM::STRTOIDENTIFIER(column_name, MAX_NAME_LENGTH, "_") + "\n";
      std::string type = PROFSTR::STRTOKEN(column, 2);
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
