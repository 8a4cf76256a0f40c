// SYMBOLS: finding, adding, deleting, renaming and re-indenting routines of a class source. Every
// routine is located through the source outline and edited in the line list.
#include <algorithm>

#include "editor/outline.h"
#include "editor/symbols.h"
#include "editor/symbols_scan.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace SYMBOLS {

namespace {

const char* const CLASS = "SYMBOLS";

using detail::TokenScan;

// The first and last line of outline line n ("   NAME() first last").
void span_of(const std::string& outline, int32_t n, int32_t& first, int32_t& last) {
  rt::Str line;
  rt::STRLINE(outline, n, line);
  const std::string trimmed = SYSTEM::STRTRIM(SYSTEM::STRRTRIMCRLF(line.str()));
  first = rt::int_of_text(PROFSTR::STRWORD(trimmed, 2));
  last = rt::int_of_text(PROFSTR::STRWORD(trimmed, 3));
}

bool blank_line(std::string_view line) {
  for (char c : SYSTEM::STRRTRIMCRLF(line))
    if (c != ' ') return false;
  return true;
}

// The line without its leading blanks (code 32 only), behind the indent.
std::string reindented(std::string_view indent, std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return std::string(indent) + std::string(first == std::string_view::npos ? std::string_view() : line.substr(first));
}

// Reads the line list for a rewrite; the message when it cannot be rewritten.
bool lines_for_rewrite(int32_t kind, std::string_view source, LineList& lines, std::string& message) {
  bool toomany = false;
  bool toolong = false;
  if (!detail::load_lines(kind, source, lines, toomany, toolong)) return false;
  if (toomany) message = TOO_MANY_LINES;
  else if (toolong) message = LINE_TOO_LONG;
  return message.empty();
}

}  // namespace

void SYMFINDFUNCTION(std::string_view name, int32_t kind, std::string_view source, int32_t& first1, int32_t& last1,
                     int32_t& first2, int32_t& last2) {
  rt::Call call(CLASS, "SYMFINDFUNCTION");
  rt::HandsUp errors_to_caller;
  first1 = last1 = first2 = last2 = 0;
  if (name.empty() || !detail::source_ok(kind, source)) return;
  const std::string outline =
      rt::GETFUNCTIONLIST(source, SYSTEM::FUNCLIST_PARENS + SYSTEM::FUNCLIST_LINES + SYSTEM::FUNCLIST_PLAIN +
                                      SYSTEM::FUNCLIST_INDENT + detail::outline_kind(kind));
  // A blank before the name and "()" after it: Foo matches neither Foo2 nor MyFoo.
  const std::string pattern = " " + std::string(name) + "()";
  int32_t position1 = 0, line1 = 0, position2 = 0, line2 = 0;
  rt::STRSEARCHLINE(outline, pattern, 1, rt::STR_IGNORECASE, position1, line1);
  if (position1 == 0) return;
  rt::STRSEARCHLINE(outline, pattern, position1 + 1, rt::STR_IGNORECASE, position2, line2);
  if (position2 == 0) {
    span_of(outline, line1, first2, last2);
  } else {
    span_of(outline, line1, first1, last1);
    span_of(outline, line2, first2, last2);
  }
}

void SYMFINDFUNCTION(std::string_view name, int32_t kind, std::string_view source, bool& found, std::string& prefix) {
  rt::Call call(CLASS, "SYMFINDFUNCTION");
  rt::HandsUp errors_to_caller;
  found = false;
  prefix.clear();
  int32_t first1 = 0, last1 = 0, first2 = 0, last2 = 0;
  SYMFINDFUNCTION(name, kind, source, first1, last1, first2, last2);
  LineList lines;
  bool toomany = false;
  bool toolong = false;
  detail::load_lines(kind, source, lines, toomany, toolong);
  const int32_t header = first1 > 0 ? first1 : first2;
  if (toomany || header <= 0 || header > static_cast<int32_t>(lines.size())) return;
  found = true;
  TokenScan scan(lines[static_cast<std::size_t>(header - 1)]);
  std::string token;
  while (scan.next(token)) {
    const std::string word = os::fold(token);
    if (word != "PUBLIC" && word != "PRIVATE" && word != "CALLBACK") break;
    prefix += token + " ";
  }
  prefix = SYSTEM::STRTRIM(prefix);
}

void SYMADDFUNCTION(std::string_view routine, int32_t kind, std::string& source, std::string& message) {
  rt::Call call(CLASS, "SYMADDFUNCTION");
  rt::HandsUp errors_to_caller;
  message.clear();
  if (routine.empty() || !detail::source_ok(kind, source)) {
    message = "The text being modified does not contain a class.";
    return;
  }
  LineList lines;
  if (!lines_for_rewrite(kind, source, lines, message)) return;

  // The first line holding "class" opens the class; the last later one closes it.
  int32_t class_line = 0;
  int32_t end_line = 0;
  std::string token;
  for (int32_t i = 1; i <= static_cast<int32_t>(lines.size()); ++i) {
    TokenScan scan(lines[static_cast<std::size_t>(i - 1)]);
    bool holds_class = false;
    while (!holds_class && scan.next(token)) holds_class = os::fold(token) == "CLASS";
    if (!holds_class) continue;
    if (class_line == 0) class_line = i;
    else end_line = i;
  }
  if (class_line == 0 || end_line == 0) {
    message = "Class syntax is wrong, cannot find 'Class' or 'End class'.";
    return;
  }

  std::string body = SYSTEM::STRRTRIMCRLF(routine);
  if (body.empty()) return;
  body += "\n\n";
  // One blank line between the routine and what stands before it.
  if (!blank_line(lines[static_cast<std::size_t>(end_line - 2)])) body.insert(0, "\n");
  LineList inserted;
  if (detail::split_lines(body, false, inserted)) {
    message = LINE_TOO_LONG;
    return;
  }
  lines.insert(lines.begin() + (end_line - 1), inserted.begin(), inserted.end());
  SAVESTRINGLIST(kind, source, lines);
}

void SYMDELETEFUNCTION(std::string_view name, int32_t kind, std::string& source, bool& deleted) {
  rt::Call call(CLASS, "SYMDELETEFUNCTION");
  rt::HandsUp errors_to_caller;
  deleted = false;
  if (name.empty() || !detail::source_ok(kind, source)) return;
  int32_t first1 = 0, last1 = 0, first2 = 0, last2 = 0;
  SYMFINDFUNCTION(name, kind, source, first1, last1, first2, last2);
  // The later span first, so that the earlier one's line numbers still hold.
  if (first2 > 0) deleted = detail::delete_lines(first2, last2, kind, source) || deleted;
  if (first1 > 0) deleted = detail::delete_lines(first1, last1, kind, source) || deleted;
}

void SYMRENAMEFUNCTION(std::string_view oldname, std::string_view newname, int32_t kind, std::string& source,
                       std::string& message) {
  rt::Call call(CLASS, "SYMRENAMEFUNCTION");
  rt::HandsUp errors_to_caller;
  message.clear();
  if (oldname.empty() || newname.empty() || !detail::source_ok(kind, source)) {
    message = "The function names are missing, or there are no functions to rename.";
    return;
  }
  int32_t first1 = 0, last1 = 0, first2 = 0, last2 = 0;
  int32_t new_first1 = 0, new_last1 = 0, new_first2 = 0, new_last2 = 0;
  SYMFINDFUNCTION(oldname, kind, source, first1, last1, first2, last2);
  SYMFINDFUNCTION(newname, kind, source, new_first1, new_last1, new_first2, new_last2);
  if (first2 == 0) {
    message = "Cannot rename, the text being modified does not contain '" + std::string(oldname) + "'";
    return;
  }
  if (new_first2 > 0) {
    message = "Cannot rename, the text being modified already contains '" + std::string(newname) + "'";
    return;
  }
  LineList lines;
  if (!lines_for_rewrite(kind, source, lines, message)) return;
  if (first1 > 0) SYMCHANGENAME(first1, last1, oldname, newname, lines);
  SYMCHANGENAME(first2, last2, oldname, newname, lines);
  SAVESTRINGLIST(kind, source, lines);
}

void SYMCHANGENAME(int32_t first, int32_t last, std::string_view oldname, std::string_view newname, LineList& lines) {
  const auto count = static_cast<int32_t>(lines.size());
  if (first <= 0 || last < first || first > count || oldname.empty() || newname.empty()) return;
  last = std::min(last, count);
  const auto d = static_cast<int32_t>(newname.size()) - static_cast<int32_t>(oldname.size());

  // The routine's name is the token after "function"; a name whose letters also stand inside a
  // keyword before it (Pub in "public") must not change the keyword.
  std::string& header = lines[static_cast<std::size_t>(first - 1)];
  TokenScan scan(header);
  std::string token;
  int32_t start = 0;
  char skipped = 0;
  int32_t name_start = 0;
  bool after_function = false;
  while (name_start == 0 && scan.next(token, start, skipped)) {
    if (token.empty()) continue;
    if (after_function && rt::STRCOMPARE(token, oldname, rt::STR_IGNORECASE) == 0) name_start = start;
    after_function = os::fold(token) == "FUNCTION";
  }
  if (name_start > 0) header.replace(static_cast<std::size_t>(name_start - 1), oldname.size(), newname);
  else header = SYSTEM::STRCHG(header, oldname, newname, 1, 1, true);

  // The parameters on the continuation lines, up to the line holding ")", move with the name.
  int32_t header_end = last;
  for (int32_t i = first; i <= last; ++i) {
    if (lines[static_cast<std::size_t>(i - 1)].find(')') != std::string::npos) {
      header_end = i;
      break;
    }
  }
  if (d == 0) return;
  for (int32_t i = first + 1; i <= header_end; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i - 1)];
    if (d > 0) {
      line.insert(0, static_cast<std::size_t>(d), ' ');
    } else if (line.size() >= static_cast<std::size_t>(-d) &&
               line.find_first_not_of(' ') >= static_cast<std::size_t>(-d)) {
      line.erase(0, static_cast<std::size_t>(-d));
    }
  }
}

void SETUPINDENTS(std::string_view name, std::string_view header, std::string& indent1, std::string& indent2,
                  std::string& indent3) {
  indent1.clear();
  indent2.clear();
  indent3.clear();
  if (rt::STRSEARCH(header, name, 1, rt::STR_IGNORECASE) == 0) return;
  TokenScan scan(header);
  std::string token;
  scan.next(token);
  const std::string first = os::fold(token);
  // The callback form of the header, whether or not it holds "callback".
  const std::size_t prefix = first == "PUBLIC" ? 25 : first == "PRIVATE" ? 26 : 18;
  indent1.assign(prefix + name.size() + 5, ' ');  // the prefix, the name, "(" and "out "
  indent2 = indent1;
  indent3.assign(prefix + name.size() + 1, ' ');  // the prefix, the name and "("
}

void SYMINDENTFUNCHEADER(std::string_view name, int32_t kind, std::string& source, std::string& message) {
  rt::Call call(CLASS, "SYMINDENTFUNCHEADER");
  rt::HandsUp errors_to_caller;
  message.clear();
  if (name.empty() || !detail::source_ok(kind, source)) {
    message = "The function name is missing, or the source text does not contain a class.";
    return;
  }
  const std::string outline =
      rt::GETFUNCTIONLIST(source, SYSTEM::FUNCLIST_LINES + SYSTEM::FUNCLIST_PLAIN + detail::outline_kind(kind));
  LineList lines;
  if (!lines_for_rewrite(kind, source, lines, message)) return;

  const auto count = static_cast<int32_t>(lines.size());
  bool changed = false;
  std::size_t start = 0;
  while (start < outline.size()) {
    const std::size_t lf = outline.find('\n', start);
    const std::string_view entry = std::string_view(outline).substr(start, lf - start);
    start = lf + 1;
    const std::string routine = PROFSTR::STRWORD(entry, 1);
    const int32_t s = rt::int_of_text(PROFSTR::STRWORD(entry, 2));
    if (s <= 0 || s > count) continue;
    if (name != "*" && rt::STRCOMPARE(routine, name, rt::STR_IGNORECASE) != 0) continue;
    std::string indents[3];
    SETUPINDENTS(routine, lines[static_cast<std::size_t>(s - 1)], indents[0], indents[1], indents[2]);
    changed = true;
    for (int32_t k = 1; k <= 3 && s + k <= count; ++k) {
      std::string& line = lines[static_cast<std::size_t>(s + k - 1)];
      line = reindented(indents[k - 1], line);
    }
  }
  if (changed) SAVESTRINGLIST(kind, source, lines);
}

}  // namespace SYMBOLS
