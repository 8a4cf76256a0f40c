// SQLUTIL: the statement routines, which build or take a statement, run it and read the output
// back as one value, a record, a table, an array or a list.
#include "datafiles/data_describe.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "datafiles/typetext_values.h"
#include "datasource/sqlutil.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "os/text.h"
#include "runtime/strings.h"

namespace SQLUTIL {

namespace {

// Line 3 of the output, framing separators removed.
std::string value_line(const std::string& output) {
  rt::Str line;
  rt::STRLINE(output, 3, line);
  std::string text = SYSTEM::STRRTRIMCRLF(line.str());
  // The framing comes off only when both ends carry it: separator, 42, separator gives 42. A line
  // that is one lone separator is its own front and back, so the size test turns it into an empty
  // text.
  if (!text.empty() && text.front() == SQL_SEPARATOR && text.back() == SQL_SEPARATOR)
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  return text;
}

// Runs a built statement; false when nothing ran or a message came.
bool run_built(const Tsqlconnection& record, const std::string& statement, bool have_arguments, std::string& output,
               std::string& message) {
  int32_t number = 0, level = 0;
  output.clear();
  message.clear();
  // Tested before the arguments, so a closed connection is reported even when the caller also left
  // out the table or the expression.
  if (record.driver.empty()) {
    message = SQL_NOTOPEN;
    return false;
  }
  // Missing arguments give false with an empty message. The callers then show nothing and keep the
  // 0 or empty result they set at the start.
  if (!have_arguments) return false;
  run_statement(record, statement, output, message, number, level);
  return message.empty();
}

// Shared by the number form of SQLLOOKUP and by SQLCOUNT. Each failure ends as result 0, which a
// caller cannot tell from a real 0; the difference shows only in the message box.
void lookup_number(const Tsqlconnection& record, const std::string& statement, bool have_arguments, int32_t& result) {
  result = 0;
  std::string output, message;
  if (run_built(record, statement, have_arguments, output, message)) {
    bool success = false;
    rt::STRTOINT(value_line(output), result, success);
    if (!success) {
      // Whatever the conversion left in result is dropped, so text such as "abc" on the value line
      // gives 0 together with the message.
      result = 0;
      message = SQL_NOTNUMBER;
    }
  }
  show_failure(message);
}

// The described output: the type text, or the message of the describer.
bool describe(const std::string& outfile, std::string& text, std::string& message) {
  // The types come from the output file itself, so the tool must have finished writing it. The
  // describer reports failure as text in said, and an empty said means the description can be
  // used.
  rt::Value description = rt::Value::string();
  rt::Value said = rt::Value::string();
  rt::DESCRIBEDATAFILE(rt::Value::string(outfile), rt::Value(), description, said);
  text = description.as_str().str();
  message = said.as_str().str();
  return message.empty();
}

// Loads the output into a table keyed as the description derives. When that key repeats (a
// result of repeating leading columns, such as one column of cities), the rows are loaded as a
// list and the table gets one more field, "sql_row", the row's number, as the key's last field,
// so that every row is kept.
void load_table(const std::string& outfile, const std::string& text, rt::Value& result) {
  rt::TABLEFROMTYPETEXT(rt::Value::string(text), result);
  if (rt::pending() != 0) return;
  // Read now because the fallback below builds result anew, and the new key starts from these
  // derived fields.
  const int32_t derived = result.as_table().packed_keys[0];
  rt::LOADFILE_TABLE(outfile, rt::FILE_QUERYOUTPUT, query_options(), result);
  // These two errors alone lead to the second load. Success and other errors leave here, and an
  // error stays pending for the caller.
  if (rt::pending() != 635 && rt::pending() != 992) return;
  // Without this the old key error would still be pending, and the next pending test would stop
  // the fallback although its own steps succeeded.
  rt::clear();
  rt::Value rows = rt::Value::list(rt::Value());
  // The record description stays the same and only the container changes, "out : table" becoming
  // "out : list". A list has no key, so repeated rows all load.
  rt::LISTFROMTYPETEXT(rt::Value::string(SYSTEM::STRCHG(text, "table\n", "list\n")), rows);
  rt::LOADFILE_LIST(outfile, rt::FILE_QUERYOUTPUT, query_options(), rows);
  if (rt::pending() != 0) return;
  std::string extended = text;
  // Searched from the end, so that sql_row goes in after the last existing field and the numbers
  // of the fields before it, which the derived key refers to, do not move.
  const auto end = extended.rfind("\tend record");
  if (end == std::string::npos) return;
  extended.insert(end, "\t\tsql_row : integer\n");
  rt::Value shaped = rt::Value::table(rt::Value());
  rt::TABLEFROMTYPETEXT(rt::Value::string(extended), shaped);
  if (rt::pending() != 0) return;
  const rt::Table& t = shaped.as_table();
  // sql_row was added last, so the field count is also its field number: a record of one field
  // city becomes city, sql_row, and row_field is 2.
  const int32_t row_field = t.record.component_count();
  int32_t packed = 0;
  // At most three derived fields stay, which leaves sql_row fourth at the latest. A key on fields
  // 1 and 2 becomes 1, 2, row_field; a key of four fields loses its fourth. Dropping one cannot
  // make keys collide, as sql_row alone differs in every row.
  const int32_t kept = std::min(rt::KEYFIELDCOUNT(derived), 3);
  for (int32_t n = 1; n <= kept; ++n) rt::SETKEYFIELDNUMBER(packed, n, rt::KEYFIELDNUMBER(derived, n));
  rt::SETKEYFIELDNUMBER(packed, kept + 1, row_field);
  const rt::Value prototype = t.record;
  const std::string type_text = t.type_text;
  // Replaces the table whose load failed, so rows that went in before the repeated key are not
  // counted twice. Only the first of the five key slots is used.
  rt::TABLECREATE(result, rt::UNBOUNDED, prototype, rt::TABLE_RECORD, false, {packed, 0, 0, 0, 0},
                  rt::Value::string(type_text));
  if (rt::pending() != 0) return;
  int32_t number = 0;
  for (const rt::Value& item : rows.as_list().items) {
    rt::Value row = prototype;
    // The list's rows have no sql_row, so the copy stops one field short and the next line fills
    // the last. For the one-column case, component 1 takes the city and component 2 takes 1, 2, 3
    // and so on in file order.
    for (int32_t c = 1; c < row_field; ++c) *row.component(c) = *item.component(c);
    *row.component(row_field) = rt::Value::integer(++number);
    rt::TABLEINSERT(row, result);
    if (rt::pending() != 0) return;
  }
}

// Selects how the described type text is rewritten and which loader then reads the output file.
enum class Shape { Record, Table, Array, List };

// Reads the output as the value wanted; the describer's message when it cannot.
void load_described(const std::string& outfile, Shape shape, rt::Value& result, std::string& message) {
  std::string text;
  // With a message from the describer nothing is loaded and result stays as the caller cleared it.
  // Errors of the loaders do not come through message; they are raised.
  if (!describe(outfile, text, message)) return;
  switch (shape) {
    case Shape::Record: {
      // Turns the table's type text into that of its record: the two wrapper lines go and what is
      // left moves one tab to the left, so a field at two tabs ends at one.
      text = SYSTEM::STRCHG(text, "out : table\n", "");
      text = SYSTEM::STRCHG(text, "end table\n", "");
      text = SYSTEM::STRCHG(text, "\tTout", "Tout");
      text = SYSTEM::STRCHG(text, "\tend record", "end record");
      text = SYSTEM::STRCHG(text, "\t\t", "\t");
      rt::RECORDFROMTYPETEXT(rt::Value::string(text), result);
      rt::LOADFILE_RECORD(outfile, rt::FILE_QUERYOUTPUT, query_options(), result);
      break;
    }
    case Shape::Table:
      load_table(outfile, text, result);
      break;
    case Shape::Array:
      // Arrays start from the same "list" wording as lists; the routine called decides which of
      // the two is built.
      rt::ARRAYFROMTYPETEXT(rt::Value::string(SYSTEM::STRCHG(text, "table\n", "list\n")), result);
      rt::LOADFILE_ARRAY(outfile, rt::FILE_QUERYOUTPUT, query_options(), result);
      break;
    case Shape::List:
      rt::LISTFROMTYPETEXT(rt::Value::string(SYSTEM::STRCHG(text, "table\n", "list\n")), result);
      rt::LOADFILE_LIST(outfile, rt::FILE_QUERYOUTPUT, query_options(), result);
      break;
  }
}

// For routines that build their own statement and show the failure themselves. Clearing result
// first means a closed connection, missing arguments or a server message leaves it empty. The
// values are loaded from record.outfile; output serves only the run.
void build_described(const Tsqlconnection& record, const std::string& statement, bool have_arguments, Shape shape,
                     rt::Value& result) {
  result.clear();
  std::string output, message;
  if (run_built(record, statement, have_arguments, output, message))
    load_described(record.outfile, shape, result, message);
  show_failure(message);
}

// For statements given whole by the caller. Nothing is shown here: message, number and level go
// back, and the caller decides what to do with them.
void run_described(const Tsqlconnection& record, std::string_view statement, Shape shape, rt::Value& result,
                   std::string& message, int32_t& number, int32_t& level) {
  result.clear();
  std::string output;
  run_statement(record, SYSTEM::STRTRIM(statement), output, message, number, level);
  // A blank statement returns from run_statement without a message and before the old output file
  // is removed. Without the last test, the result of an earlier statement could be loaded as if it
  // belonged to this one.
  if (message.empty() && !record.driver.empty() && !SYSTEM::STRTRIM(statement).empty())
    load_described(record.outfile, shape, result, message);
}

}  // namespace

// One set of options for all the loads in this unit, so each splits columns at the same
// SQL_SEPARATOR that value_line strips.
rt::Value query_options() {
  return rt::Value::record({rt::Value::integer(2), rt::Value::integer(2), rt::Value::integer(SQL_SEPARATOR),
                            rt::Value::integer(-1)});
}

void show_failure(const std::string& message) {
  // Callers pass their message on without testing it, so an empty one must stay silent.
  if (message.empty()) return;
  int32_t answer = 0;
  SYSTEM::MSGBOX(message, SYSTEM::MB_OK + SYSTEM::MB_ICONSTOP, answer);
}

// This form works out the types from the file, and so can fail with a describer's message. The
// form below is given the type text and has no message to return; its errors are only raised.
void load_output_table(const std::string& outfile, rt::Value& table, std::string& message) {
  table.clear();
  message.clear();
  load_described(outfile, Shape::Table, table, message);
}

void load_output_table(const std::string& outfile, const std::string& type_text, rt::Value& table) {
  table.clear();
  load_table(outfile, type_text, table);
}

// The caller may write the condition with or without the keyword, in either case: "Id = 3" and
// "where Id = 3" both give a valid clause. An empty condition leaves just the head, the table and
// a blank.
std::string with_where(std::string head, std::string_view table, std::string_view where) {
  head += std::string(table) + " ";
  if (os::fold(where.substr(0, 5)) == "WHERE")
    head += where;
  else if (!where.empty())
    head += "Where " + std::string(where);
  return head;
}

// Max(Id), Orders and "Id < 10" make "Select Top 1 Max(Id) From Orders Where Id < 10". Top 1 fits
// the reading side, which looks at the first row only.
void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table,
               std::string_view where, int32_t& result) {
  rt::Call call("SQLUTIL", "SQLLOOKUP", 0, ERRORHANDLER);
  lookup_number(record, with_where("Select Top 1 " + std::string(expression) + " From ", table, where),
                !expression.empty() && !table.empty(), result);
}

void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table, int32_t& result) {
  SQLLOOKUP(record, expression, table, "", result);
}

void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table,
               std::string_view where, std::string& result) {
  rt::Call call("SQLUTIL", "SQLLOOKUP", 0, ERRORHANDLER);
  result.clear();
  std::string output, message;
  if (run_built(record, with_where("Select Top 1 " + std::string(expression) + " From ", table, where),
                !expression.empty() && !table.empty(), output, message))
    result = SYSTEM::STRRTRIM(value_line(output));
  show_failure(message);
}

void SQLLOOKUP(const Tsqlconnection& record, std::string_view expression, std::string_view table,
               std::string& result) {
  SQLLOOKUP(record, expression, table, "", result);
}

// The expression goes inside Count( ), so "*" counts rows and "Distinct City" counts different
// cities.
void SQLCOUNT(const Tsqlconnection& record, std::string_view expression, std::string_view table,
              std::string_view where, int32_t& result) {
  rt::Call call("SQLUTIL", "SQLCOUNT", 0, ERRORHANDLER);
  lookup_number(record, with_where("Select Count(" + std::string(expression) + ") From ", table, where),
                !expression.empty() && !table.empty(), result);
}

void SQLCOUNT(const Tsqlconnection& record, std::string_view expression, std::string_view table, int32_t& result) {
  SQLCOUNT(record, expression, table, "", result);
}

// Top 1 keeps the output to a single row, which is what the record loader is meant to read.
void SQLLOOKUPROW(const Tsqlconnection& record, std::string_view columns, std::string_view table,
                  std::string_view where, rt::Value& result) {
  rt::Call call("SQLUTIL", "SQLLOOKUPROW", 0, ERRORHANDLER);
  build_described(record, with_where("Select Top 1 " + std::string(columns) + " From ", table, where),
                  !columns.empty() && !table.empty(), Shape::Record, result);
}

void SQLLOOKUPROW(const Tsqlconnection& record, std::string_view columns, std::string_view table,
                  rt::Value& result) {
  SQLLOOKUPROW(record, columns, table, "", result);
}

// The result may have one field more than the columns asked for: load_table adds sql_row when the
// derived key repeats.
void SQLSELECT(const Tsqlconnection& record, std::string_view columns, std::string_view table,
               std::string_view where, rt::Value& result) {
  rt::Call call("SQLUTIL", "SQLSELECT", 0, ERRORHANDLER);
  build_described(record, with_where("Select " + std::string(columns) + " From ", table, where),
                  !columns.empty() && !table.empty(), Shape::Table, result);
}

void SQLSELECT(const Tsqlconnection& record, std::string_view columns, std::string_view table, rt::Value& result) {
  SQLSELECT(record, columns, table, "", result);
}

void SQLRUNARRAY(const Tsqlconnection& record, std::string_view statement, rt::Value& result, std::string& message,
                 int32_t& number, int32_t& level) {
  rt::Call call("SQLUTIL", "SQLRUNARRAY", 0, ERRORHANDLER);
  run_described(record, statement, Shape::Array, result, message, number, level);
}

void SQLRUNLIST(const Tsqlconnection& record, std::string_view statement, rt::Value& result, std::string& message,
                int32_t& number, int32_t& level) {
  rt::Call call("SQLUTIL", "SQLRUNLIST", 0, ERRORHANDLER);
  run_described(record, statement, Shape::List, result, message, number, level);
}

void SQLRUNTABLE(const Tsqlconnection& record, std::string_view statement, rt::Value& result, std::string& message,
                 int32_t& number, int32_t& level) {
  rt::Call call("SQLUTIL", "SQLRUNTABLE", 0, ERRORHANDLER);
  run_described(record, statement, Shape::Table, result, message, number, level);
}

}  // namespace SQLUTIL
