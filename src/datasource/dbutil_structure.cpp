// DBUTIL's structure text and column lines: the field lines of a data file's description, the
// words of a structure line, record lines turned into column lines, a list control filled with
// a table's rows, and the file behind a DBFILE entry of the program's resource file.
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/data_describe.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "datafiles/typetext_values.h"
#include "datasource/dbutil.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"

namespace DBUTIL {

namespace {

const char* const CLASS = "dbutil";
constexpr int32_t ERR_PRECONDITION = 684;
constexpr int32_t RESOURCE_NAME_MAX = 255;

// Bytes 128-255 are the bytes of UTF-8 characters: letters of names like any other.
bool is_word_char(unsigned char c) { return c >= 33 && c != 127; }

// A text field of a record line as its text: the value text's escapes undone, so that a name
// shows and is looked up as it is. A control character stays escaped: it would break the
// column line into other fields or lines.
std::string field_text(std::string_view quoted) {
  rt::Str text(rt::UNBOUNDED);
  rt::STRUNESCAPE(quoted, text);
  std::string out;
  for (char c : text.str()) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code != 127) {
      out += c;
      continue;
    }
    rt::Str escaped(rt::UNBOUNDED);
    rt::STRESCAPE(std::string_view(&c, 1), escaped);
    out += escaped.str();
  }
  return out;
}

// The words of one line, upper-cased, as the block checks compare them.
struct Words {
  std::string a, b, c;
};

Words upper_words(std::string_view line) {
  Words w;
  GETLINETOKENS(line, w.a, w.b, w.c);
  return {os::fold(w.a), os::fold(w.b), os::fold(w.c)};
}

bool opens_block(const Words& w) { return w.c == "RECORD" || w.c == "LIST" || w.c == "TABLE"; }

}  // namespace

std::string PARSESTRUCTEXP(std::string_view record_line, int32_t first, std::string_view separator) {
  std::string_view text = record_line;
  if (text.size() >= 2 && text.front() == OPEN_BRACE && text.back() == CLOSE_BRACE)
    text = text.substr(1, text.size() - 2);
  std::string result;
  int32_t position = 1;
  int32_t field = 1;
  rt::Str token;
  for (;;) {
    rt::STRNEXTTOKEN(text, position, token);
    if (token.empty()) break;
    std::string_view item = token;
    std::string unescaped;
    const bool comma = item == ",";
    if (comma) {
      item = separator;
    } else if (item.size() >= 2 && item.front() == DOUBLE_QUOTE && item.back() == DOUBLE_QUOTE) {
      unescaped = field_text(item.substr(1, item.size() - 2));
      item = unescaped;
    }
    if (field >= first) result += item;
    if (comma) ++field;
  }
  if (!std::string_view(result).ends_with(separator)) result += separator;
  return result;
}

void GETLINETOKENS(std::string_view line, std::string& word1, std::string& word2, std::string& word3) {
  std::size_t i = 0;
  // Past the end reads as code 0, which ends every run.
  auto at = [&](std::size_t k) -> unsigned char { return k < line.size() ? static_cast<unsigned char>(line[k]) : 0; };
  for (std::string* word : {&word1, &word2, &word3}) {
    word->clear();
    while (at(i) == TAB || at(i) == BLANK) ++i;
    const std::size_t start = i;
    // A name in double quotes (a doubled one inside it) is one word, blanks and all.
    if (at(i) == DOUBLE_QUOTE) {
      for (++i; at(i) != 0 && at(i) != '\n';) {
        if (at(i) != DOUBLE_QUOTE) ++i;
        else if (at(i + 1) == DOUBLE_QUOTE) i += 2;
        else break;
      }
      if (at(i) == DOUBLE_QUOTE) ++i;
    }
    while (is_word_char(at(i))) ++i;
    word->assign(line.substr(std::min(start, line.size()), i - start));
  }
}

void FILETYPEINFOSTRUCTURE(std::string_view file, const rt::Value& options, std::string& fields,
                           std::string& message) {
  rt::Call call(CLASS, "FILETYPEINFOSTRUCTURE");
  fields.clear();
  message.clear();
  if (rt::FILESIZE(file) < 1) {
    message = MSG_MISSING;
    return;
  }
  const int32_t option_count = options.is_record_like() ? options.component_count() : 0;
  if (option_count != 0 && option_count != 4) {
    message = MSG_OPTIONS;
    return;
  }
  std::string text;
  rt::describe_data_file(file, options, text, message);

  // The lines of the structure text, each with its LF (a last line without one is none), found
  // in one pass.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0, lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(std::string_view(text).substr(start, lf - start + 1));
  const auto count = static_cast<int32_t>(lines.size());
  auto line = [&lines](int32_t n) { return lines[static_cast<std::size_t>(n - 1)]; };
  int32_t first = 1;
  int32_t last = count;
  // At most one outer list or table block, then the outer record block.
  if (first < last) {
    const Words a = upper_words(line(first));
    const Words b = upper_words(line(last));
    if ((a.c == "LIST" && b.a == "END" && b.b == "LIST") || (a.c == "TABLE" && b.a == "END" && b.b == "TABLE")) {
      ++first;
      --last;
    }
  }
  if (first < last) {
    const Words a = upper_words(line(first));
    const Words b = upper_words(line(last));
    if (a.c == "RECORD" && b.a == "END" && b.b == "RECORD") {
      ++first;
      --last;
    }
  }
  for (int32_t n = first; n <= last; ++n) {
    std::string name, colon, keyword;
    GETLINETOKENS(line(n), name, colon, keyword);
    if (!opens_block({{}, {}, os::fold(keyword)})) continue;
    if (message.empty()) {
      message = "Field number " + std::to_string(n - first + 1) + " '" + name + "' contains a nested record - " +
                "database records cannot be nested";
    }
    break;
  }
  for (int32_t n = first; n <= last; ++n) fields += line(n);
  if (fields.empty() && message.empty()) message = MSG_NO_INFORMATION;
}

std::string GETDBFILENAME(std::string_view name) {
  rt::Call call(CLASS, "GETDBFILENAME");
  if (name.empty()) return {};
  const std::string resource_file = SYSTEM::APPRESOURCEFILE();
  // A cut name would be another file: a name that does not fit is refused (the run-time gives
  // no resource file name for a program path too long to hold).
  if (resource_file.empty() || resource_file.size() > static_cast<std::size_t>(RESOURCE_NAME_MAX)) {
    rt::raise(rt::ERR_FIXED_STRING);
    return {};
  }
  const std::string file = SYSTEM::RESOURCEGETFILENAME(resource_file, "DBFILE", name);
  return rt::COMBINEPATH(file, SYSTEM::FILEGETDRIVE(resource_file) + SYSTEM::FILEGETDIR(resource_file));
}

void FILLLISTBOX(const rt::Value& control, int32_t first, std::string_view headings, rt::Value& table) {
  rt::Call call(CLASS, "FILLLISTBOX");
  const std::string type = rt::GETTYPEOF(control);
  if (type != "Iconlist" && type != "Listbox") rt::raise(ERR_PRECONDITION);
  rt::Value type_text = rt::Value::string();
  rt::TABLETYPETEXT(table, type_text);
  if (type_text.as_str().empty()) return;
  rt::CLEAR(control);
  if (rt::TABLEKEYCOUNT(table) < 1) {
    // Walking the rows needs the first key; a table without one is reported, not fatal.
    SYSTEM::MSGBOX(rt::ERRORTEXT(rt::ERR_INDEX_VALUE));
  } else {
    rt::Value record = rt::Value::record({});
    rt::RECORDFROMTYPETEXT(rt::Value::string("rec : record\n" + type_text.as_str().str() + "end record\n"), record);
    int32_t number = 0;
    // A failed search finds no record, which ends the walk.
    for (rt::TABLEFINDKEYTEXT("FIRST", table, 1, false, record, number); number != 0;
         rt::TABLEFINDKEYTEXT("NEXT", table, 1, false, record, number)) {
      rt::ADDITEM(control, PARSESTRUCTEXP(SYSTEM::STR(record), first, std::string_view(&TAB, 1)));
    }
  }
  if (type == "Iconlist" && !headings.empty()) rt::SETCAPTION(control, headings);
  rt::ALIGNITEMS(control);
}

}  // namespace DBUTIL
