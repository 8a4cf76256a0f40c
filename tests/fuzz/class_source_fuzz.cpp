// Class sources: any bytes read as a class's text the way the Program window, the Go to Function
// list and the Code window's commands read one: its outline of routines with their lines, its
// lines as a list, its Uses clause (read, then set) and its class name. Every outline line names
// a routine by its first line and a last one not before it, the line list keeps to its limits,
// the class name read is a class name or none, the Uses clause read keeps to one line, and a
// Uses clause set reads back as the names given, or is refused and the class left as it was.
#include <string>

#include "editor/outline.h"
#include "editor/symbols.h"
#include "fuzz_target.h"
#include "library/product.h"
#include "library/system_constants.h"
#include "runtime/errors.h"

namespace {

bool is_number(const std::string& text) {
  return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

FUZZ_TARGET(class_source) {
  const std::string text(input);
  const std::string outline = rt::GETFUNCTIONLIST(text, SYSTEM::FUNCLIST_LINES | SYSTEM::FUNCLIST_DOTTED |
                                                           SYSTEM::FUNCLIST_PLAIN | SYSTEM::FUNCLIST_INDENT);
  fuzz::require(outline.empty() || outline.back() == '\n', "every outline line ends");
  for (std::size_t at = 0; at < outline.size();) {
    const std::size_t end = outline.find('\n', at);
    const std::string line = outline.substr(at, end - at);
    at = end + 1;
    const std::size_t blank2 = line.rfind(' ');
    const std::size_t blank1 = blank2 == std::string::npos || blank2 == 0 ? std::string::npos : line.rfind(' ', blank2 - 1);
    fuzz::require(line.compare(0, 3, "   ") == 0 && blank1 != std::string::npos && blank1 > 3,
                  "an outline line: indent, name, first and last line");
    const std::string first = line.substr(blank1 + 1, blank2 - blank1 - 1);
    const std::string last = line.substr(blank2 + 1);
    fuzz::require(is_number(first) && is_number(last), "the lines of a routine in decimal");
    fuzz::require(std::stol(first) >= 1 && (std::stol(last) == 0 || std::stol(last) >= std::stol(first)),
                  "a routine's last line is not before its first");
  }

  SYMBOLS::LineList lines;
  bool toomany = false;
  bool toolong = false;
  SYMBOLS::LOADSTRINGLIST(0, text, lines, toomany, toolong);
  fuzz::require(!toomany || lines.empty(), "too many lines give none");
  fuzz::require(lines.size() <= static_cast<std::size_t>(SYMBOLS::MAX_LINES), "at most the lines a class holds");
  for (const std::string& line : lines)
    fuzz::require(line.size() <= static_cast<std::size_t>(SYMBOLS::LINE_SIZE) + 1, "a line within its size");

  const std::string class_name = SYMBOLS::SYMGETCLASSNAME(0, text, PRODUCT::PRODUCT_NAME);
  fuzz::require(class_name.empty() || SYMBOLS::is_class_name(class_name), "a class name is a class name or none");
  const std::string uses = SYMBOLS::SYMGETUSES(0, text);
  fuzz::require(uses.find_first_of("\r\n") == std::string::npos, "the Uses clause's names on one line");
  std::string changed = text;
  std::string message;
  SYMBOLS::SYMSETUSES("System Extra", 0, changed, message);
  const auto starts = [&message](std::string_view head) { return message.compare(0, head.size(), head) == 0; };
  fuzz::require(message.empty() || message == SYMBOLS::TOO_MANY_LINES || message == SYMBOLS::LINE_TOO_LONG ||
                    starts(SYMBOLS::NOT_A_CLASS_NAME) || starts(SYMBOLS::CLAUSE_NOT_WRITTEN),
                "a Uses clause is set, or the class is too large for it, or its clause holds more than names");
  fuzz::require(message.empty() || changed == text, "a refused clause leaves the class as it was");
  fuzz::require(changed == text || SYMBOLS::SYMGETUSES(0, changed) == "System Extra",
                "a clause set reads back as the names given");
  rt::clear();
}
