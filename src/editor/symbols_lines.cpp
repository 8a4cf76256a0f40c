// SYMBOLS: class source as a line list, the declaration keywords, the class header, the Uses
// clause and deleting lines.
#include <algorithm>
#include <utility>

#include "editor/symbols.h"
#include "editor/symbols_scan.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace SYMBOLS {

namespace {

const char* const CLASS = "SYMBOLS";

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// The length of the line without its trailing CR and LF characters.
std::size_t content_length(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && is_line_end(line[n - 1])) --n;
  return n;
}

// A line of the list, cut to LINE_SIZE; true when it lost more than its line end.
bool put_line(LineList& lines, std::string_view line) {
  lines.emplace_back(line.substr(0, static_cast<std::size_t>(LINE_SIZE)));
  return content_length(line) > static_cast<std::size_t>(LINE_SIZE);
}

}  // namespace

namespace detail {

bool TokenScan::next(std::string& token, int32_t& start, char& skipped) {
  token.clear();
  skipped = 0;
  const auto length = static_cast<int32_t>(text_.size());
  if (position_ > length) return false;
  rt::STRNEXTTOKEN(text_, position_, scratch_);
  if (!scratch_.empty()) {
    token = scratch_.str();
    start = position_ - static_cast<int32_t>(token.size());
    return true;
  }
  // No token starts here: the position stands on the character that stopped the scan.
  start = position_;
  if (position_ > length) return true;
  skipped = text_[static_cast<std::size_t>(position_ - 1)];
  if (skipped == '/' && position_ < length && text_[static_cast<std::size_t>(position_)] == '/') {
    const std::size_t lf = text_.find('\n', static_cast<std::size_t>(position_));
    position_ = lf == std::string_view::npos ? length + 1 : static_cast<int32_t>(lf) + 2;
  } else {
    ++position_;
  }
  return true;
}

bool source_ok(int32_t kind, std::string_view source) {
  if (kind == rt::FILE_TEXT) return rt::FILESIZE(source) > 0;
  return kind == 0 && !source.empty();
}

bool source_text(int32_t kind, std::string_view source, std::string& text) {
  if (kind != rt::FILE_TEXT) {
    text.assign(source);
    return true;
  }
  rt::Value value = rt::Value::string();
  const bool ok = SYSTEM::LOADFILE(source, rt::FILE_TEXT, value);
  text = ok ? value.as_str().take() : std::string();
  return ok;
}

int32_t outline_kind(int32_t kind) { return kind != 0 ? rt::FILE_TEXT : 0; }

// Splits the text into the list (see LOADSTRINGLIST); true when a line lost characters.
bool split_lines(std::string& text, bool from_file, LineList& lines) {
  bool toolong = false;
  if (!from_file && !text.empty() && text.back() != '\n') text += '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string::npos ? text.size() : lf;
    std::string_view line = std::string_view(text).substr(start, end - start + (from_file ? 0 : 1));
    if (from_file && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    toolong = put_line(lines, line) || toolong;
    start = end + 1;
  }
  return toolong;
}

// The source as a line list (see LOADSTRINGLIST); false when a file could not be read.
bool load_lines(int32_t kind, std::string_view source, LineList& lines, bool& toomany, bool& toolong) {
  lines.clear();
  toomany = false;
  toolong = false;
  std::string text;
  if (!source_text(kind, source, text)) return false;
  toolong = split_lines(text, kind == rt::FILE_TEXT, lines);
  if (lines.size() > static_cast<std::size_t>(MAX_LINES)) {
    toomany = true;
    lines.clear();
  }
  return true;
}

}  // namespace detail

using detail::TokenScan;

void LOADSTRINGLIST(int32_t kind, std::string_view source, LineList& lines, bool& toomany, bool& toolong) {
  rt::Call call(CLASS, "LOADSTRINGLIST");
  rt::HandsUp errors_to_caller;
  detail::load_lines(kind, source, lines, toomany, toolong);
}

void LOADSTRINGLIST(int32_t kind, std::string_view source, LineList& lines, bool& toomany) {
  bool toolong = false;
  LOADSTRINGLIST(kind, source, lines, toomany, toolong);
}

void SAVESTRINGLIST(int32_t kind, std::string& target, LineList& lines) {
  rt::Call call(CLASS, "SAVESTRINGLIST");
  rt::HandsUp errors_to_caller;
  std::string joined;
  for (std::string& line : lines) {
    line.resize(content_length(line));
    line += CRLF;
    joined += line;
  }
  // A failed save stays pending for the caller's checkpoint, as every error of this routine does.
  if (kind == rt::FILE_TEXT) static_cast<void>(SYSTEM::SAVEFILE(target, rt::FILE_TEXT, rt::Value::string(joined)));
  else target = std::move(joined);
}

void ISDECLARATIONSYMBOL(std::string_view word, bool& result) {
  result = word == "PUBLIC" || word == "PRIVATE" || word == "CONST" || word == "TYPE" || word == "CALLBACK" ||
           word == "FUNCTION" || word == "END";
}

bool ISDECLARATIONSYMBOL(std::string_view word) {
  bool result = false;
  ISDECLARATIONSYMBOL(word, result);
  return result;
}

std::string SYMGETUSES(int32_t kind, std::string_view source) {
  rt::Call call(CLASS, "SYMGETUSES");
  rt::HandsUp errors_to_caller;
  std::string text;
  if (!detail::source_text(kind, source, text)) return {};
  std::string names;
  bool in_clause = false;
  TokenScan scan(text);
  std::string token;
  while (scan.next(token)) {
    if (!token.empty()) {
      const std::string word = os::fold(token);
      if (word == "USES") {
        in_clause = true;
      } else if (in_clause) {
        if (ISDECLARATIONSYMBOL(word)) in_clause = false;
        else names += ' ' + token;
      }
    }
    // A clause that ended without names lets a later "Uses" supply them.
    if (!in_clause && !names.empty()) break;
  }
  return SYSTEM::STRTRIM(names);
}

void SYMSETUSES(std::string_view names, int32_t kind, std::string& source, std::string& message) {
  rt::Call call(CLASS, "SYMSETUSES");
  rt::HandsUp errors_to_caller;
  message.clear();
  LineList lines;
  bool toomany = false;
  bool toolong = false;
  if (!detail::load_lines(kind, source, lines, toomany, toolong)) return;
  if (toomany) {
    message = TOO_MANY_LINES;
    return;
  }
  if (toolong) {
    message = LINE_TOO_LONG;
    return;
  }

  // The clause may be written as several "Uses" statements, each over one line or more: all of
  // them are read, up to the first declaration keyword, and together become the one line.
  // Clause tokens: every name, and every "Uses" from the first statement that names a class on.
  struct ClauseLine {
    int32_t line = 0;   // its number in the list
    int32_t first = 0;  // where its first clause token starts
    int32_t end = 0;    // where the character after its last clause token stands
  };
  std::vector<ClauseLine> clause;
  auto take = [&clause](int32_t line, int32_t start, int32_t end) {
    if (clause.empty() || clause.back().line != line) clause.push_back({line, start, end});
    else clause.back().end = end;
  };
  int32_t class_line = 0;
  int32_t pending_line = 0;   // a "Uses" not yet followed by a name
  int32_t pending_start = 0;
  bool in_clause = false;
  bool stop = false;
  std::string token;
  int32_t start = 0;
  char skipped = 0;
  for (int32_t i = 1; i <= static_cast<int32_t>(lines.size()); ++i) {
    TokenScan scan(lines[static_cast<std::size_t>(i - 1)]);
    while (scan.next(token, start, skipped)) {
      if (token.empty()) continue;
      const std::string word = os::fold(token);
      const bool declaration = ISDECLARATIONSYMBOL(word);
      const int32_t end = start + static_cast<int32_t>(token.size());
      if (word == "CLASS") {
        class_line = i;
      } else if (word == "USES") {
        in_clause = true;
        if (clause.empty()) {
          pending_line = i;
          pending_start = start;
        } else {
          take(i, start, end);
        }
      } else if (in_clause && !declaration) {
        if (clause.empty()) take(pending_line, pending_start, pending_start + 4);
        take(i, start, end);
      } else if (in_clause) {
        in_clause = false;
      } else if (declaration) {
        stop = true;
      }
    }
    if (stop || (!in_clause && !clause.empty())) break;
  }

  bool changed = false;
  if (!clause.empty()) {
    // The first line of the clause becomes the text before it, the new clause and the text after
    // the clause's last name (a declaration, a comment). Every other line of the clause goes,
    // but for what follows its last clause token (a comment), which stays as a line of its own.
    // Lines between without clause tokens (comments, blank lines) stay as they are.
    const ClauseLine& top = clause.front();
    const ClauseLine& bottom = clause.back();
    auto after = [&lines](const ClauseLine& c) {
      const std::string& line = lines[static_cast<std::size_t>(c.line - 1)];
      const std::size_t from = std::min(static_cast<std::size_t>(c.end - 1), content_length(line));
      return SYSTEM::STRTRIM(line.substr(from, content_length(line) - from));
    };
    const std::string& first = lines[static_cast<std::size_t>(top.line - 1)];
    std::string rewritten = SYSTEM::STRTRIM(first.substr(0, static_cast<std::size_t>(top.first - 1)));
    for (const std::string& part : {names.empty() ? std::string() : "Uses " + std::string(names), after(bottom)}) {
      if (part.empty()) continue;
      if (!rewritten.empty()) rewritten += ' ';
      rewritten += part;
    }
    std::vector<std::pair<int32_t, std::string>> kept;  // line number, its new text
    kept.emplace_back(top.line, rewritten);
    for (std::size_t k = 0; k + 1 < clause.size(); ++k) {
      std::string rest = after(clause[k]);
      if (k == 0) {
        if (!rest.empty()) kept.emplace_back(top.line, std::move(rest));
      } else {
        kept.emplace_back(clause[k].line, std::move(rest));
      }
    }
    LineList rebuilt;
    rebuilt.reserve(lines.size());
    std::size_t next = 0;  // the next clause line
    for (int32_t i = 1; i <= static_cast<int32_t>(lines.size()); ++i) {
      if (next < clause.size() && clause[next].line == i) {
        for (auto& [line, text] : kept)
          if (line == i && !text.empty()) rebuilt.push_back(std::move(text));
        ++next;
      } else {
        rebuilt.push_back(std::move(lines[static_cast<std::size_t>(i - 1)]));
      }
    }
    lines = std::move(rebuilt);
    changed = true;
  } else if (class_line > 0 && !names.empty()) {
    lines.insert(lines.begin() + class_line, "Uses " + std::string(names));
    changed = true;
  }
  if (!lines.empty() && changed) SAVESTRINGLIST(kind, source, lines);
}

bool SYMISCLASS(int32_t kind, std::string_view source, std::string_view word1, std::string_view word2) {
  rt::Call call(CLASS, "SYMISCLASS");
  rt::HandsUp errors_to_caller;
  if (!detail::source_ok(kind, source)) return false;
  std::string text;
  if (!detail::source_text(kind, source, text)) return false;
  const std::string w1 = os::fold(word1);
  const std::string w2 = os::fold(word2);
  bool found1 = false;
  bool found2 = false;
  TokenScan scan(text);
  std::string token;
  while (!(found1 && found2) && scan.next(token)) {
    if (token.empty()) continue;
    const std::string word = os::fold(token);
    if (word == w1) found1 = true;
    else if (word == w2) found2 = true;
    else if (ISDECLARATIONSYMBOL(word)) break;
  }
  return found1 && found2;
}

void FINDCLASSNAMEPOS(std::string_view text, std::string_view product, std::string& name, int32_t& position) {
  name.clear();
  position = 0;
  const std::string product_word = os::fold(product);
  bool product_found = false;
  bool class_found = false;
  TokenScan scan(text);
  std::string token;
  int32_t start = 0;
  char skipped = 0;
  while (!(product_found && class_found) && scan.next(token, start, skipped)) {
    if (token.empty()) {
      if (skipped == '\'') break;
      continue;
    }
    const std::string word = os::fold(token);
    if (word == product_word) {
      product_found = true;
    } else if (word == "CLASS") {
      class_found = true;
      scan.next(name, position, skipped);
      if (name.empty()) position = 0;
      if (ISDECLARATIONSYMBOL(os::fold(name))) {
        name.clear();
        position = 0;
        break;
      }
    } else if (ISDECLARATIONSYMBOL(word)) {
      break;
    }
  }
}

std::string SYMGETCLASSNAME(int32_t kind, std::string_view source, std::string_view product) {
  rt::Call call(CLASS, "SYMGETCLASSNAME");
  rt::HandsUp errors_to_caller;
  std::string name;
  std::string text;
  if (!detail::source_ok(kind, source) || !detail::source_text(kind, source, text)) return name;
  int32_t position = 0;
  FINDCLASSNAMEPOS(text, product, name, position);
  return name;
}

void SYMSETCLASSNAME(std::string_view newname, int32_t kind, std::string_view product, std::string& source,
                     std::string& message) {
  rt::Call call(CLASS, "SYMSETCLASSNAME");
  rt::HandsUp errors_to_caller;
  message.clear();
  std::string text;
  if (newname.empty() || !detail::source_ok(kind, source)) {
    message = "The class name is missing, or the source text does not contain a class.";
    return;
  }
  if (!detail::source_text(kind, source, text)) return;
  std::string old_name;
  int32_t position = 0;
  FINDCLASSNAMEPOS(text, product, old_name, position);
  if (old_name.empty()) {
    message = "The class name could not be found.";
    return;
  }
  text.replace(static_cast<std::size_t>(position - 1), old_name.size(), newname);
  // A failed save stays pending for the caller's checkpoint, as every error of this routine does.
  if (kind == rt::FILE_TEXT) static_cast<void>(SYSTEM::SAVEFILE(source, rt::FILE_TEXT, rt::Value::string(text)));
  else source = std::move(text);
}

namespace detail {

// DELETELINES; true when lines were deleted.
bool delete_lines(int32_t first, int32_t last, int32_t isfile, std::string& source) {
  if (first <= 0 || last <= 0) return false;
  if (isfile != 0) {
    if (rt::FILESIZE(source) <= 0 || last < first) return false;
    // The file's lines, as many as it has: only the span goes.
    std::string text;
    if (!source_text(rt::FILE_TEXT, source, text)) return false;
    LineList lines;
    const bool toolong = split_lines(text, true, lines);
    if (toolong || static_cast<std::size_t>(first) > lines.size()) return false;
    const auto to = std::min(static_cast<std::size_t>(last), lines.size());
    lines.erase(lines.begin() + (first - 1), lines.begin() + static_cast<std::ptrdiff_t>(to));
    SAVESTRINGLIST(rt::FILE_TEXT, source, lines);
    return true;
  }
  int32_t start = 0;
  int32_t length = 0;
  int32_t last_start = 0;
  int32_t last_length = 0;
  rt::STRLINEPOS(source, first, start, length);
  rt::STRLINEPOS(source, last, last_start, last_length);
  const int32_t end = last_start + last_length - 1;
  if (start <= 0 || end < start) return false;
  source.erase(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
  return true;
}

}  // namespace detail

void DELETELINES(int32_t first, int32_t last, int32_t isfile, std::string& source) {
  rt::Call call(CLASS, "DELETELINES");
  rt::HandsUp errors_to_caller;
  detail::delete_lines(first, last, isfile, source);
}

}  // namespace SYMBOLS
