// Outputs of outside tools: any bytes read as a compiler's or make tool's output (error lines,
// error locations and the error file's verdict) and as a SQL query tool's output file (the server
// message, the table of rows). Every line read moves the reader on, and reading ends; no reader
// goes deeper into the stack as its input grows.
#include <string>

#include "build/runmenu.h"
#include "datasource/sqlutil.h"
#include "fuzz_target.h"
#include "library/dbutil.h"
#include "runtime/errors.h"
#include "runtime/value.h"

FUZZ_TARGET(tool_output) {
  int32_t pos = 1;
  for (int lines = 0; pos <= static_cast<int32_t>(input.size()); ++lines) {
    const int32_t before = pos;
    std::string file;
    int32_t line = 0, number = 0;
    DBUTIL::FILEGETERRORLINE(input, pos, file, line, number);
    fuzz::require(pos > before, "every line moves the reader on");
    fuzz::require(lines <= static_cast<int32_t>(input.size()), "reading ends");
  }
  const int32_t size = static_cast<int32_t>(input.size());
  for (int32_t caret : {0, 1, size / 2, size, size + 1}) DBUTIL::FILEGETERROR(input, caret, "");
  rt::clear();
  RUNMENU::reports_success(input);

  const std::string path = fuzz::put_file("output.txt", input);
  std::string message;
  int32_t number = 0, level = 0;
  SQLUTIL::FILECHECKERROR(path, message, number, level);
  rt::Value table;
  message.clear();
  SQLUTIL::load_output_table(path, table, message);
  rt::clear();
  // As the catalogue reads it: four text columns, whatever the rows hold.
  SQLUTIL::load_output_table(path, std::string(SQLUTIL::OBJECTS_TYPE_TEXT), table);
  rt::clear();

  SQLUTIL::Tsqlconnection connection;
  message.clear();
  SQLUTIL::PARSESQLCONNECTION(input, connection, message);
  std::string cleaned;
  SQLUTIL::REMOVEBADCHARACTERS(input, cleaned);
  rt::clear();
}
