// SYMBOLS: finding, adding, deleting, renaming and re-indenting routines of a class source. Every
// routine is located through the source outline and edited line by line, the lines keeping their
// own line ends.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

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

// A class source edited line by line, every byte it does not change kept: each line's content
// (without its line end) may change and lines may be inserted; written back, every line ends as
// it did (LF, CR LF, none for a last line without one), and an inserted line ends as the line
// before it.
class LineEdit {
 public:
  // Reads the source; false with the message when it holds too many lines or one too long for a
  // line list, or with the read error pending for the caller.
  bool read(int32_t kind, std::string_view source, std::string& message) {
    if (!detail::source_text(kind, source, text_)) return false;
    const std::vector<detail::TextLine> lines = detail::text_lines(text_);
    message = detail::lines_refusal(lines);
    if (!message.empty()) return false;
    new_line_end_ = detail::line_end_of(text_, lines);
    for (const detail::TextLine& l : lines) {
      contents_.push_back(text_.substr(l.start, l.length));
      ends_.push_back(text_.substr(l.start + l.length, l.end_length));
    }
    return true;
  }
  // Each line's content, to be edited in place.
  LineList& lines() { return contents_; }
  // Puts the lines of a text before line `at` of the source (from 1); false when one is too long
  // for a line list.
  bool insert(std::size_t at, std::string_view text) {
    const std::vector<detail::TextLine> lines = detail::text_lines(text);
    if (detail::any_too_long(lines)) return false;
    const std::string end = at >= 2 && !ends_[at - 2].empty() ? ends_[at - 2] : new_line_end_;
    const auto before = static_cast<std::ptrdiff_t>(at - 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto to = before + static_cast<std::ptrdiff_t>(i);
      contents_.insert(contents_.begin() + to, std::string(text.substr(lines[i].start, lines[i].length)));
      ends_.insert(ends_.begin() + to, end);
    }
    return true;
  }
  // Writes the lines back: to the file (kind FILE_TEXT) or into the source; nothing when no byte
  // changed. A failed save stays pending for the caller's checkpoint.
  void write(int32_t kind, std::string& source) {
    std::string out;
    out.reserve(text_.size());
    for (std::size_t i = 0; i < contents_.size(); ++i) out.append(contents_[i]).append(ends_[i]);
    if (out != text_) detail::write_source(kind, source, std::move(out));
  }

 private:
  std::string text_;
  LineList contents_;
  std::vector<std::string> ends_;
  std::string new_line_end_;
};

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
  LineEdit edit;
  if (!edit.read(kind, source, message)) return;
  const LineList& lines = edit.lines();

  // The first line holding "class" opens the class; the last later one closes it.
  int32_t class_line = 0;
  int32_t end_line = 0;
  std::string token;
  for (int32_t i = 1; i <= static_cast<int32_t>(lines.size()); ++i) {
    TokenScan scan(lines[static_cast<std::size_t>(i - 1)], true);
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
  if (!edit.insert(static_cast<std::size_t>(end_line), body)) {
    message = LINE_TOO_LONG;
    return;
  }
  edit.write(kind, source);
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
  LineEdit edit;
  if (!edit.read(kind, source, message)) return;
  if (first1 > 0) SYMCHANGENAME(first1, last1, oldname, newname, edit.lines());
  SYMCHANGENAME(first2, last2, oldname, newname, edit.lines());
  edit.write(kind, source);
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
  LineEdit edit;
  if (!edit.read(kind, source, message)) return;
  LineList& lines = edit.lines();

  const auto count = static_cast<int32_t>(lines.size());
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
    for (int32_t k = 1; k <= 3 && s + k <= count; ++k) {
      std::string& line = lines[static_cast<std::size_t>(s + k - 1)];
      line = reindented(indents[k - 1], line);
    }
  }
  edit.write(kind, source);
}

}  // namespace SYMBOLS
