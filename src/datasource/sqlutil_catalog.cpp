// SQLUTIL: the catalogue of a server: its databases, the tables, views, procedures and functions
// of one database, and the columns of one table or view as type-description lines.
//
// Every query goes the way of every statement (run_statement): a server message in the output
// is reported, never read as data. A LIKE pattern is a value of the statement: its single quotes
// are doubled so that it cannot end the text it stands in.
#include <string>

#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "datasource/sqlutil.h"
#include "dialogs/propedit.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace SQLUTIL {

namespace {

// Copies the text and writes each single quote twice: "O'Brien" becomes "O''Brien". The
// surrounding quotes are the caller's part. Other characters pass unchanged, so "%" and "_" in the
// pattern of SQLDATABASES keep their LIKE meaning.
std::string sql_text_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// The kind letters' conditions, in this order.
struct Kind {
  char letter;
  // Every condition must end in "or " because object_statement joins them as they stand and cuts
  // the last three characters. A new entry without that ending would lose part of its own text.
  const char* condition;
};
constexpr Kind KINDS[] = {{'T', "[Type] = 'TABLE' or "},
                          {'V', "[Type] = 'VIEW' or "},
                          {'P', "[Type] = 'PROCEDURE' or "},
                          {'F', "[Type] = 'FUNCTION' or "},
                          {'*', "1 = 1 or "}};

// The SQL type names that have a type word of their own (compared without regard to case).
struct Renamed {
  const char* sql;
  // A string and not a plain pointer, since the date words are put together at run time from
  // TIMESTR_LEN.
  std::string word;
};
// Must equal the number of rows in the table below. With fewer rows the rest would hold a null
// `sql`, which column_type_word hands to equal_fold.
constexpr std::size_t RENAMED_COUNT = 8;
const Renamed& renamed(std::size_t n) {
  // Built once, on the first call, and shared afterwards. The index is not checked, so callers
  // stay below RENAMED_COUNT.
  static const Renamed table[RENAMED_COUNT] = {
      {"tinyint", "int"},
      {"smallint", "int"},
      {"bigint", "bigint[20]"},
      {"smallmoney", "money"},
      {"smalldatetime", "Tdatetime[" + std::to_string(SYSTEM::TIMESTR_LEN) + "]"},
      {"datetime2", "Tdatetime[" + std::to_string(SYSTEM::TIMESTR_LEN) + "]"},
      {"datetime", "Tdatetime[" + std::to_string(SYSTEM::TIMESTR_LEN) + "]"},
      {"uniqueidentifier", "uniqueidentifier[36]"},
  };
  return table[n];
}

// Builds the query of SQLOBJECTS. The union of tables and routines sits in an inner select so that
// one Where can test the alias [Type] for both halves. Replace turns 'BASE TABLE' into 'TABLE',
// the word that the condition for "T" compares with. The four columns must stay in the order of
// OBJECTS_TYPE_TEXT, which describes the output when it is read.
std::string object_statement(std::string_view kinds) {
  const std::string nl(SYSTEM::NEWLINE);
  std::string statement;
  for (const char* line :
       {"select * from (", "  select ", "    TABLE_CATALOG as [Database], ",
        "    Replace(TABLE_TYPE,'BASE ','') as [Type], ", "    TABLE_SCHEMA as [Schema], ", "    TABLE_NAME as [Name] ",
        "  from INFORMATION_SCHEMA.TABLES ", "  union all ",
        "  select ROUTINE_CATALOG, ROUTINE_TYPE, ROUTINE_SCHEMA, ROUTINE_NAME ",
        "  from INFORMATION_SCHEMA.ROUTINES) as T"})
    statement += std::string(line) + nl;
  std::string conditions;
  // Letters match in upper case only, and their order in `kinds` does not matter because the loop
  // follows KINDS.
  for (const Kind& k : KINDS)
    if (kinds.find(k.letter) != std::string_view::npos) conditions += k.condition;
  // Cuts the "or " after the last condition: "TV" gives "Where [Type] = 'TABLE' or [Type] = 'VIEW'
  // ". With no known letter there is no Where line, so all objects are returned.
  if (!conditions.empty()) statement += "Where " + conditions.substr(0, conditions.size() - 3) + nl;
  return statement;
}

// Turns a server type into a type word: the name before "(" is looked up, the size keeps its
// digits and gets square brackets. "varchar(50)" becomes "varchar[50]", "numeric(10,2)" becomes
// "numeric[10,2]" and "bigint" becomes "bigint[20]". A name not in the table is kept as it is.
std::string column_type_word(std::string_view type) {
  const std::size_t open = type.find('(');
  const std::string name(type.substr(0, open));
  std::string word = name;
  for (std::size_t n = 0; n < RENAMED_COUNT; ++n)
    if (os::equal_fold(name, renamed(n).sql)) word = renamed(n).word;
  if (open != std::string_view::npos) {
    std::string size(type.substr(open));
    for (char& c : size) {
      if (c == '(') c = '[';
      else if (c == ')') c = ']';
    }
    word += size;
  }
  return word;
}

// Makes one type-description line from the text that the query of SQLTYPEINFOSTRUCTURE builds for
// a column. The row "Price" : numeric(10,2), with its name in double quotes, becomes Price :
// numeric[10,2] when ISSYMBOLSTR accepts the name; otherwise the quotes stay. The quoted name must
// be measured first, because it may itself hold blanks or " : ".
std::string column_line(std::string_view row) {
  // The name as the server quoted it: to the closing quote, a doubled quote being part of it.
  std::size_t end = 0;
  if (!row.empty() && row.front() == '"') {
    end = 1;
    while (end < row.size()) {
      if (row[end] == '"') {
        // A doubled quote belongs to the name, so both characters are passed over. In "a""b" the
        // scan goes on to the quote after b and leaves `end` just behind it.
        if (end + 1 < row.size() && row[end + 1] == '"') {
          end += 2;
          continue;
        }
        ++end;
        break;
      }
      ++end;
    }
  } else {
    // An unquoted name ends at the first blank, or takes the whole row when there is none.
    end = row.find(' ');
    if (end == std::string_view::npos) end = row.size();
  }
  std::string name(row.substr(0, end));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"' &&
      PROPEDIT::ISSYMBOLSTR(std::string_view(name).substr(1, name.size() - 2)))
    name = name.substr(1, name.size() - 2);
  std::string_view rest = row.substr(end);
  const std::string_view colon = " : ";
  // Text that does not go on with " : " is written back unconverted, so an unexpected row still
  // shows up in the result.
  if (rest.substr(0, colon.size()) != colon) return name + std::string(rest) + std::string(SYSTEM::NEWLINE);
  return name + std::string(colon) + column_type_word(rest.substr(colon.size())) + std::string(SYSTEM::NEWLINE);
}

}  // namespace

void SQLDATABASES(const Tsqlconnection& record, std::string_view pattern, rt::Value& list) {
  rt::Call call("SQLUTIL", "SQLDATABASES", 0, ERRORHANDLER);
  // Set before anything can fail, so a closed connection or a server message leaves an empty list
  // of strings.
  list = rt::Value::list(rt::Value::string());
  std::string message;
  if (record.driver.empty()) {
    message = SQL_NOTOPEN;
  } else {
    std::string output;
    int32_t number = 0, level = 0;
    run_statement(record, "Select [Name] from sys.databases where Name like '" + sql_text_value(pattern) + "'",
                  output, message, number, level);
    if (rt::check()) return;
    if (message.empty()) {
      // The rows are read from the output file and not from `output`. This has to happen before
      // another statement runs, since each run replaces that file.
      rt::LOADFILE_LIST(record.outfile, rt::FILE_QUERYOUTPUT, query_options(), list);
      if (rt::check()) return;
    }
  }
  show_failure(message);
}

void SQLOBJECTS(const Tsqlconnection& record, std::string_view database, std::string_view kinds, rt::Value& table) {
  rt::Call call("SQLUTIL", "SQLOBJECTS", 0, ERRORHANDLER);
  table = rt::Value::table(rt::Value());
  std::string message;
  if (record.driver.empty()) {
    message = SQL_NOTOPEN;
  } else {
    // The database is changed on a copy, so the caller's connection keeps its own. The copy has
    // the same statement and output files as the original.
    Tsqlconnection copy = record;
    SQLSETDB(database, copy);
    int32_t number = 0, level = 0;
    std::string output;
    run_statement(copy, object_statement(kinds), output, message, number, level);
    if (rt::check()) return;
    if (message.empty()) load_output_table(copy.outfile, std::string(OBJECTS_TYPE_TEXT), table);
    if (rt::check()) return;
  }
  if (!message.empty()) table = rt::Value::table(rt::Value());
  show_failure(message);
}

// Works in a fixed order: check the string, take the object name from it, open a connection of its
// own, query the columns, close. Failures come back in `message`, and `type_text` stays empty when
// no column line was made.
void SQLTYPEINFOSTRUCTURE(std::string_view data_source, std::string& type_text, std::string& message) {
  rt::Call call("SQLUTIL", "SQLTYPEINFOSTRUCTURE", 0, ERRORHANDLER);
  type_text.clear();
  message.clear();
  bool valid = false;
  // Has to come before the keyword is read: SQLGETCONNECTIONKEYWORD passes over a part that is too
  // long without a message, while this check refuses the whole string.
  ISSQLCONNECTIONSTRING(data_source, valid);
  if (!valid) {
    message = "The Data Source is not a valid connection string";
    return;
  }
  std::string object;
  SQLGETCONNECTIONKEYWORD(data_source, "DATASCHEMA", object);
  if (object.empty()) {
    message = "The Data Source requires the 'Dataschema' keyword to define the table or view";
    return;
  }
  Tsqlconnection record;
  SQLOPEN(data_source, record, message);
  if (message.empty()) {
    // Splits at the first dot, so "dbo.Orders" gives schema "dbo" and name "Orders", and any later
    // dot stays in the name.
    const std::size_t dot = object.find('.');
    const std::string schema = dot == std::string::npos ? std::string() : object.substr(0, dot);
    const std::string name = dot == std::string::npos ? object : object.substr(dot + 1);
    // The names are values of the statement, whole: a quote in them is doubled, not dropped
    // (a name without it is another table).
    const std::string clean_schema = sql_text_value(schema), clean_name = sql_text_value(name);
    const std::string nl(SYSTEM::NEWLINE);
    // Yields two columns: the column number, and one text made of the quoted name, " : ", the type
    // and, for character, binary and numeric types, the size in parentheses. column_line relies on
    // exactly this form. The order by Colid asks for the rows in the sequence of the table's
    // columns.
    std::string statement;
    for (const std::string& line :
         {std::string("select "), std::string("  C.Colid, "), std::string("  Quotename(C.Name,'\"') + ' : ' + T.Name + "),
          std::string("  (Case "),
          std::string("     when T.Name in ('char','nchar','varchar','nvarchar','binary','varbinary') then "),
          std::string("       '(' + LTRIM(Str(C.prec)) + ')' "), std::string("     when T.Name = 'numeric' then "),
          std::string("       '(' + CONVERT(varchar,C.Prec) + ',' + CONVERT(varchar,C.Scale) + ')' "),
          std::string("  else '' end) as 'Table' "), std::string("from Sysobjects as O "),
          std::string("inner join Syscolumns as C on O.id = C.id "),
          std::string("inner join Systypes as T on T.xusertype = C.xusertype "),
          std::string("inner join INFORMATION_SCHEMA.TABLES as IT on O.name = IT.TABLE_NAME "),
          "where IT.TABLE_SCHEMA = '" + clean_schema + "' and ", "O.name = '" + clean_name + "' ",
          std::string("order by C.colid ")})
      statement += line + nl;
    rt::Value table = rt::Value::table(rt::Value());
    int32_t number = 0, level = 0;
    SQLRUNTABLE(record, statement, table, message, number, level);
    if (!rt::check()) {
      if (!message.empty()) {
        message = "The data source '" + name + "' was not found." + nl + message;
      } else if (table.is(rt::Kind::Table) && table.as_table().typed()) {
        rt::Value row = table.as_table().record;
        int32_t found = 0;
        for (rt::TABLEFINDKEYTEXT("FIRST", table, 1, false, row, found); found != 0 && rt::pending() == 0;
             rt::TABLEFINDKEYTEXT("NEXT", table, 1, false, row, found)) {
          // Component 2 is the text built by the query; component 1 is the column number.
          const rt::Value* field = row.component(2);
          if (field != nullptr && field->is(rt::Kind::String)) type_text += column_line(field->as_str().str());
        }
        rt::check();
      }
      // An unknown table is no error to the server, it just gives no rows. This turns the empty
      // result into a message.
      if (type_text.empty() && message.empty()) message = "Database information cannot be obtained";
    }
  }
  // Reached after a failed open or query as well. An early return added after SQLOPEN would skip
  // it.
  SQLCLOSE(record);
}

}  // namespace SQLUTIL
