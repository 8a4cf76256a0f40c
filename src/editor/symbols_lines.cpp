// SYMBOLS: class source as a line list, the declaration keywords, the class header, the Uses
// clause and deleting lines.
#include <algorithm>
#include <utility>

#include "dialogs/propedit.h"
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
  if (class_names_) {
    // The blanks STRNEXTTOKEN passes over, then a class name read whole.
    auto at = [this](int32_t p) { return static_cast<unsigned char>(text_[static_cast<std::size_t>(p - 1)]); };
    int32_t p = position_;
    while (p <= length && (at(p) == ' ' || at(p) == '\t' || at(p) == '\r' || at(p) == '\n')) ++p;
    if (p <= length && is_class_name_start(at(p))) {
      start = p;
      while (p <= length && is_class_name_byte(at(p))) ++p;
      token.assign(text_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(p - start)));
      position_ = p;
      return true;
    }
  }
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

std::vector<TextLine> text_lines(std::string_view text) {
  std::vector<TextLine> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t stop = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::size_t length = content_length(text.substr(start, stop - start));
    lines.push_back({start, length, stop - start - length});
    start = stop;
  }
  return lines;
}

bool any_too_long(const std::vector<TextLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const TextLine& l) { return l.length > LINE_SIZE; });
}

std::string_view lines_refusal(const std::vector<TextLine>& lines) {
  if (lines.size() > static_cast<std::size_t>(MAX_LINES)) return TOO_MANY_LINES;
  if (any_too_long(lines)) return LINE_TOO_LONG;
  return {};
}

void write_source(int32_t kind, std::string& source, std::string text) {
  if (kind != rt::FILE_TEXT) source = std::move(text);
  else static_cast<void>(SYSTEM::SAVEFILE(source, rt::FILE_TEXT, rt::Value::string(text)));
}

std::string_view line_end_of(std::string_view text, const std::vector<TextLine>& lines) {
  for (const TextLine& l : lines)
    if (l.end_length > 0)
      return text.substr(l.start + l.length, l.end_length).find('\r') != std::string_view::npos ? "\r\n" : "\n";
  return CRLF;
}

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

using detail::TextLine;
using detail::TokenScan;
using detail::any_too_long;
using detail::line_end_of;
using detail::lines_refusal;
using detail::text_lines;
using detail::write_source;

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
  write_source(kind, target, std::move(joined));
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

bool is_class_name(std::string_view name) {
  if (name.empty() || !is_class_name_start(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return is_class_name_byte(static_cast<unsigned char>(c)); });
}

std::string class_name_case(std::string_view name) { return PROPEDIT::name_case(name, is_class_name_byte); }

namespace {

// The names of the Uses clause of a text (see SYMGETUSES).
std::string uses_names(std::string_view text) {
  std::string names;
  bool in_clause = false;
  TokenScan scan(text, true);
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

constexpr std::size_t npos = std::string_view::npos;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A word of the Uses clause: "Uses", which opens a statement, or a name.
struct ClauseWord {
  std::size_t line = 0;   // index in the text's lines
  std::size_t start = 0;  // offsets in the text
  std::size_t end = 0;
  bool uses = false;
};

// The clause from the first statement that names a class on, up to the first declaration.
struct Clause {
  std::vector<ClauseWord> words;
  std::size_t end = npos;         // where the declaration that ends it starts (the text's size: none)
  std::size_t class_line = npos;  // the line holding "class" before it
};

Clause scan_clause(std::string_view text, const std::vector<TextLine>& lines) {
  Clause c;
  ClauseWord pending;  // a "Uses" not yet followed by a name
  bool in_clause = false;
  bool stop = false;
  std::string token;
  int32_t start = 0;
  char skipped = 0;
  for (std::size_t i = 0; i < lines.size() && !stop; ++i) {
    const TextLine& l = lines[i];
    TokenScan scan(text.substr(l.start, l.length), true);
    while (scan.next(token, start, skipped)) {
      if (token.empty()) continue;
      const std::string word = os::fold(token);
      const bool declaration = ISDECLARATIONSYMBOL(word);
      const std::size_t from = l.start + static_cast<std::size_t>(start - 1);
      const ClauseWord here{i, from, from + token.size(), word == "USES"};
      if (word == "CLASS") {
        c.class_line = i;
      } else if (here.uses) {
        in_clause = true;
        if (c.words.empty()) pending = here;
        else c.words.push_back(here);
      } else if (in_clause && !declaration) {
        if (c.words.empty()) c.words.push_back(pending);
        c.words.push_back(here);
      } else if (in_clause) {
        in_clause = false;
        if (!c.words.empty()) {
          c.end = from;
          break;
        }
      } else if (declaration) {
        stop = true;
      }
    }
    if (!in_clause && !c.words.empty()) break;
  }
  if (c.end == npos) c.end = text.size();
  return c;
}

// The blank-separated word of the text around a position.
std::string word_at(std::string_view text, std::size_t at) {
  auto separates = [](char c) { return is_blank(c) || is_line_end(c); };
  std::size_t from = at, to = at;
  while (from > 0 && !separates(text[from - 1])) --from;
  while (to < text.size() && !separates(text[to])) ++to;
  return std::string(text.substr(from, to - from));
}

// The first text of the clause that is neither a class name, nor "Uses", nor what separates
// them (blanks, TABs, line ends, comments); empty when there is none. Such a clause cannot be
// read back whole, and is not rewritten.
std::string not_a_name(std::string_view text, const Clause& c) {
  auto stray = [text](std::size_t from, std::size_t to) {
    for (std::size_t p = from; p < to;) {
      if (is_blank(text[p]) || is_line_end(text[p])) {
        ++p;
      } else if (text.substr(p, 2) == "//") {
        p = std::min(text.find('\n', p), to);
      } else {
        return p;
      }
    }
    return npos;
  };
  for (std::size_t k = 0; k < c.words.size(); ++k) {
    const ClauseWord& w = c.words[k];
    if (!w.uses && !is_class_name(text.substr(w.start, w.end - w.start))) return word_at(text, w.start);
    const std::size_t p = stray(w.end, k + 1 < c.words.size() ? c.words[k + 1].start : c.end);
    if (p != npos) return word_at(text, p);
  }
  return {};
}

// The clause's edit: which words go, and which names go right after which word.
struct ClauseEdit {
  std::vector<bool> removed;
  std::vector<std::vector<std::string>> added;
};

// Aligns the clause's names with the wanted ones (their longest common run, names compared byte
// for byte): a name of the clause outside it goes (of two equal names, the first), a wanted name
// outside it is added after the clause word before it (the first statement's "Uses" when none).
// A statement left without names loses its "Uses". The names both end with and then those both
// start with are kept first, so that the run is looked for only where they differ (a name added
// or removed); where that is too large to look through, its names all go and the wanted ones are
// added in their place.
ClauseEdit plan_edit(std::string_view text, const Clause& c, const std::vector<std::string>& wanted) {
  ClauseEdit e{std::vector<bool>(c.words.size()), std::vector<std::vector<std::string>>(c.words.size())};
  std::vector<std::size_t> names;  // the clause's names, as indexes of its words
  for (std::size_t k = 0; k < c.words.size(); ++k)
    if (!c.words[k].uses) names.push_back(k);
  auto name = [&](std::size_t i) {
    const ClauseWord& w = c.words[names[i]];
    return text.substr(w.start, w.end - w.start);
  };
  std::size_t n = names.size(), m = wanted.size();
  while (n > 0 && m > 0 && name(n - 1) == wanted[m - 1]) --n, --m;
  std::size_t first = 0;
  while (first < n && first < m && name(first) == wanted[first]) ++first;
  std::size_t anchor = first > 0 ? names[first - 1] : 0;
  constexpr std::size_t MOST_COMPARED = 1 << 20;
  const std::size_t rows = n - first, columns = m - first;
  if (rows > 0 && columns > 0 && rows * columns <= MOST_COMPARED) {
    // common[i][j]: the longest common run of the names from first + i on and the wanted ones
    // from first + j on, within the part that differs.
    std::vector<std::vector<std::size_t>> common(rows + 1, std::vector<std::size_t>(columns + 1, 0));
    for (std::size_t i = rows; i-- > 0;)
      for (std::size_t j = columns; j-- > 0;)
        common[i][j] = name(first + i) == wanted[first + j] ? common[i + 1][j + 1] + 1
                                                            : std::max(common[i + 1][j], common[i][j + 1]);
    for (std::size_t i = 0, j = 0; i < rows || j < columns;) {
      if (i < rows && common[i + 1][j] == common[i][j]) {
        e.removed[names[first + i++]] = true;
      } else if (i < rows && j < columns && name(first + i) == wanted[first + j] &&
                 common[i][j] == common[i + 1][j + 1] + 1) {
        anchor = names[first + i++];
        ++j;
      } else {
        e.added[anchor].push_back(wanted[first + j++]);
      }
    }
  } else {
    for (std::size_t i = first; i < n; ++i) e.removed[names[i]] = true;
    for (std::size_t j = first; j < m; ++j) e.added[anchor].push_back(wanted[j]);
  }
  // A statement's names left: those kept and those added after its words.
  std::vector<std::size_t> left(c.words.size(), 0);
  std::vector<bool> lost(c.words.size(), false);
  std::size_t opening = 0;  // the statement's "Uses"
  for (std::size_t k = 0; k < c.words.size(); ++k) {
    if (c.words[k].uses) opening = k;
    left[opening] += e.added[k].size() + (!c.words[k].uses && !e.removed[k] ? 1 : 0);
    lost[opening] = lost[opening] || e.removed[k];
  }
  for (std::size_t k = 0; k < c.words.size(); ++k)
    if (c.words[k].uses && lost[k] && left[k] == 0) e.removed[k] = true;
  return e;
}

// The line's content after the edit of its clause words `from` to `to`; `blank` tells that a
// word went and nothing but blanks is left, so the line goes.
std::string edit_line(std::string_view text, const TextLine& l, const Clause& c, const ClauseEdit& e,
                      std::size_t from, std::size_t to, bool& blank) {
  std::string out;
  std::size_t pos = l.start;
  const std::size_t line_end = l.start + l.length;
  bool kept = false;  // text kept before pos on this line
  bool removed = false;
  for (std::size_t k = from; k < to; ++k) {
    const ClauseWord& w = c.words[k];
    std::string_view gap = text.substr(pos, w.start - pos);
    kept = kept || gap.find_first_not_of(" \t") != npos;
    if (e.removed[k]) {
      removed = true;
      if (kept) {
        // The blanks before the word go with it.
        while (!gap.empty() && is_blank(gap.back())) gap.remove_suffix(1);
        out += gap;
        pos = w.end;
      } else {
        // First on its line: the indentation stays, the blanks after the word go.
        out += gap;
        pos = w.end;
        while (pos < line_end && is_blank(text[pos])) ++pos;
      }
    } else {
      out += text.substr(pos, w.end - pos);
      pos = w.end;
      kept = true;
    }
    for (const std::string& name : e.added[k]) out += ' ' + name;
  }
  out += text.substr(pos, line_end - pos);
  blank = removed && out.find_first_not_of(" \t") == npos;
  return out;
}

}  // namespace

std::string SYMGETUSES(int32_t kind, std::string_view source) {
  rt::Call call(CLASS, "SYMGETUSES");
  rt::HandsUp errors_to_caller;
  std::string text;
  if (!detail::source_text(kind, source, text)) return {};
  return uses_names(text);
}

void SYMSETUSES(std::string_view names, int32_t kind, std::string& source, std::string& message) {
  rt::Call call(CLASS, "SYMSETUSES");
  rt::HandsUp errors_to_caller;
  message.clear();
  std::string text;
  if (!detail::source_text(kind, source, text)) return;
  const std::vector<TextLine> lines = text_lines(text);
  message = lines_refusal(lines);
  if (!message.empty()) return;
  std::vector<std::string> wanted;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t blank = std::min(names.find(' ', at), names.size());
    if (blank > at) wanted.emplace_back(names.substr(at, blank - at));
    at = blank + 1;
  }

  std::string joined;
  for (const std::string& name : wanted) joined += (joined.empty() ? "" : " ") + name;

  const Clause c = scan_clause(text, lines);
  if (c.words.empty() && (wanted.empty() || c.class_line == npos)) return;
  if (const std::string stray = not_a_name(text, c); !stray.empty()) {
    message = std::string(NOT_A_CLASS_NAME) + "'" + stray + "'.";
    return;
  }
  const ClauseEdit e = c.words.empty() ? ClauseEdit{} : plan_edit(text, c, wanted);
  std::string out;
  out.reserve(text.size() + names.size() + 8);
  std::size_t next = 0;        // the next clause word
  std::size_t last_end = 0;    // the length of the line end the text written so far ends with
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& l = lines[i];
    const std::string_view line_end = std::string_view(text).substr(l.start + l.length, l.end_length);
    std::size_t to = next;
    while (to < c.words.size() && c.words[to].line == i) ++to;
    if (to > next) {
      bool blank = false;
      std::string edited = edit_line(text, l, c, e, next, to, blank);
      next = to;
      if (blank) continue;
      out += edited;
    } else {
      out += std::string_view(text).substr(l.start, l.length);
    }
    out += line_end;
    last_end = line_end.size();
    if (c.words.empty() && i == c.class_line) {
      // No clause: a new one on the line after the class header, ended as that line is (a last
      // line without a line end gets the text's, and the new line then ends the text without one).
      if (line_end.empty()) out += line_end_of(text, lines);
      out += "Uses " + joined;
      out += line_end;
    }
  }
  // A text that ended without a line end still does when its last line went.
  if (!lines.empty() && lines.back().end_length == 0) out.resize(out.size() - last_end);
  if (out == text) return;
  if (any_too_long(text_lines(out))) {
    message = LINE_TOO_LONG;
    return;
  }
  if (uses_names(out) != joined) {
    message = std::string(CLAUSE_NOT_WRITTEN) + "'" + joined + "'.";
    return;
  }
  write_source(kind, source, std::move(out));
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
  TokenScan scan(text, true);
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
  TokenScan scan(text, true);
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
      if (ISDECLARATIONSYMBOL(os::fold(name))) {
        name.clear();
        position = 0;
        break;
      }
      // A header names its class with a class name: a quoted text, a number or punctuation
      // after "class" is no name, as where no token starts.
      if (!is_class_name(name)) {
        name.clear();
        position = 0;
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
  write_source(kind, source, std::move(text));
}

namespace detail {

// DELETELINES; true when lines were deleted.
bool delete_lines(int32_t first, int32_t last, int32_t isfile, std::string& source) {
  if (first <= 0 || last <= 0) return false;
  if (isfile != 0) {
    if (rt::FILESIZE(source) <= 0 || last < first) return false;
    // The file's lines, as many as it has: only the span goes, with its line ends; every other
    // byte stays (line ends, a missing final line end).
    std::string text;
    if (!source_text(rt::FILE_TEXT, source, text)) return false;
    const std::vector<TextLine> lines = text_lines(text);
    if (static_cast<std::size_t>(first) > lines.size()) return false;
    const TextLine& from = lines[static_cast<std::size_t>(first - 1)];
    const TextLine& to = lines[std::min(static_cast<std::size_t>(last), lines.size()) - 1];
    std::size_t start = from.start;
    const std::size_t end = to.start + to.length + to.end_length;
    // The text ended without a line end, and still does when its last line goes.
    if (end == text.size() && to.end_length == 0 && first > 1) start -= lines[static_cast<std::size_t>(first - 2)].end_length;
    text.erase(start, end - start);
    write_source(rt::FILE_TEXT, source, std::move(text));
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
