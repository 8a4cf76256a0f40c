// The source outline scanner. One pass over the lines, four tokens per line, one outline line
// per routine or event branch; see outline.h for the rules.
#include "editor/outline.h"

#include <algorithm>
#include <array>

#include "datafiles/load_save.h"
#include "library/system_constants.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr std::size_t LINE_SIZE = 1024;   // characters of a line that are scanned
constexpr std::size_t TOKEN_SIZE = 255;   // characters of a token that are kept
constexpr int32_t KIND_MASK = 0xF;

// The first four tokens of a line as written, read only as far as a rule asks for them; after an
// empty token every later one is empty. Most lines are decided by their first token alone.
class LineTokens {
 public:
  explicit LineTokens(std::string_view line) : line_(line) {}
  std::string_view operator[](std::size_t k) {
    while (read_ <= k) {
      std::string_view token;
      if (!ended_) {
        token = next_token(line_, position_);
        ended_ = token.empty();
      }
      tokens_[read_++] = token.substr(0, TOKEN_SIZE);
    }
    return tokens_[k];
  }

 private:
  std::string_view line_;
  int32_t position_ = 1;
  std::size_t read_ = 0;
  bool ended_ = false;
  std::array<std::string_view, 4> tokens_{};
};

// Whether a token is the keyword (written in capitals), in any letter case.
bool is_word(std::string_view token, std::string_view keyword) {
  if (token.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i)
    if (os::upper_ascii(token[i]) != keyword[i]) return false;
  return true;
}

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (is_word(word, w)) return true;
  return false;
}

bool ends_with_event(std::string_view token) {
  return token.size() > 6 && is_word(token.substr(token.size() - 6), "_EVENT");
}

// Whether a line can match a rule: each rule's first keyword starts with one of these letters
// (FUNCTION, PUBLIC, PRIVATE, CALLBACK, CONST, CASE, TYPE, END). The other lines need no tokens.
bool may_match(std::string_view line) {
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    switch (os::upper_ascii(c)) {
      case 'F': case 'P': case 'C': case 'T': case 'E': return true;
      default: return false;
    }
  }
  return false;
}

// The text of a source file (empty when it cannot be read).
std::string file_text(std::string_view source) {
  const int32_t before = pending();
  Value text = Value::string();
  LOADFILE_STRING(source, FILE_TEXT, Value(), text);
  const int32_t now = pending();
  if (before == 0 && (now == ERR_BLOCK_TOO_LARGE || now == 618)) clear();
  return text.is(Kind::String) ? text.as_str().str() : std::string();
}

}  // namespace

void ADDFUNCTIONLINE(int32_t flags, bool closed, std::string_view name, int32_t first, int32_t last,
                     std::string& outline) {
  const bool dotted = name.find('.') != std::string_view::npos;
  if (dotted ? (flags & SYSTEM::FUNCLIST_DOTTED) == 0 : !closed && (flags & SYSTEM::FUNCLIST_PLAIN) == 0) return;
  if (flags & SYSTEM::FUNCLIST_INDENT) outline += "   ";
  outline += name;
  if (flags & SYSTEM::FUNCLIST_PARENS) outline += "()";
  if (flags & SYSTEM::FUNCLIST_LINES) {
    outline += ' ';
    outline += std::to_string(first);
    outline += ' ';
    outline += std::to_string(last);
  }
  outline += '\n';
}

namespace {

// Appends the outline of the source to `outline`, which must not hold the source.
void scan_outline(std::string_view source, int32_t flags, std::string& outline) {
  const int32_t kind = flags & KIND_MASK;
  if (kind != 0 && kind != FILE_TEXT) return;
  // A file's text is held here; a text source is read where it stands.
  std::string file;
  if (kind == FILE_TEXT) file = file_text(source);
  const std::string_view text = kind == FILE_TEXT ? std::string_view(file) : source;
  if (text.empty()) return;

  // Line i runs to its line feed; a last line without one is a line too.

  // Scanner state: the current routine (a view into the text), whether a header was seen and no
  // end line since, whether an end line closed it, and what the line just read asks to be
  // emitted.
  int32_t first = 0;
  std::string_view name;
  bool inside = false;
  bool closed = false;
  std::string event_entry;

  std::size_t start = 0;
  for (int32_t i = 1; start < text.size(); ++i) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::string_view line = text.substr(start, std::min(end - start, LINE_SIZE));
    LineTokens t(line);
    start = end + 1;
    const bool last = start >= text.size();

    const int32_t previous_first = first;
    const std::string_view previous_name = name;
    const bool previous_closed = closed;
    int32_t pending_end = 0;
    std::string_view pending_event;

    auto header = [&](std::string_view routine) {
      first = i;
      name = routine;
      pending_end = i - 1;
      inside = true;
      closed = false;
    };
    auto declaration = [&] {
      first = 0;
      name = {};
      pending_end = i - 1;
      inside = false;
      closed = false;
    };
    auto is = [&](std::size_t k, std::string_view word) { return is_word(t[k], word); };

    if (!may_match(line)) {
      // No rule applies.
    } else if (is(0, "FUNCTION")) {
      header(t[1]);
    } else if (is_one_of(t[0], {"PUBLIC", "PRIVATE", "CALLBACK"}) && is(1, "FUNCTION")) {
      header(t[2]);
    } else if (is_one_of(t[0], {"PUBLIC", "PRIVATE"}) && is(1, "CALLBACK") && is(2, "FUNCTION")) {
      header(t[3]);
    } else if (is_one_of(t[0], {"PUBLIC", "PRIVATE"}) && is_one_of(t[1], {"CONST", "TYPE"})) {
      declaration();
    } else if (!inside && is_one_of(t[0], {"TYPE", "CONST"})) {
      declaration();
    } else if (is(0, "END") && is(1, "CLASS")) {
      declaration();
    } else if (inside && is(0, "CASE") && ends_with_event(t[1]) && is(2, "=>")) {
      pending_event = t[1];
    } else if (is(0, "END") && is(1, "FUNCTION")) {
      inside = false;
      closed = true;
    }

    if (!pending_event.empty()) {
      event_entry.assign(name);
      event_entry += '.';
      event_entry += pending_event;
      ADDFUNCTIONLINE(flags, true, event_entry, i, 0, outline);
    } else if (!previous_name.empty() && pending_end > 0) {
      ADDFUNCTIONLINE(flags, previous_closed, previous_name, previous_first, i - 1, outline);
    } else if (last && !previous_name.empty()) {
      // The routine still open at the last line. Without one (a source that ends after its
      // class's end, or has no routine) nothing is listed: an entry without a name names nothing.
      ADDFUNCTIONLINE(flags, previous_closed || closed, previous_name, previous_first, i, outline);
    }
  }
}

}  // namespace

void GETFUNCTIONLIST(std::string_view source, int32_t flags, std::string& outline) {
  // Built apart: the source may be a view of the outline's old text.
  std::string result;
  scan_outline(source, flags, result);
  outline.swap(result);
}

std::string GETFUNCTIONLIST(std::string_view source, int32_t flags) {
  std::string outline;
  scan_outline(source, flags, outline);
  return outline;
}

void ISMAINCLASS(std::string_view source, int32_t kind, bool& result) {
  std::string outline = "\n";
  scan_outline(source, kind + SYSTEM::FUNCLIST_PARENS + SYSTEM::FUNCLIST_PLAIN, outline);
  result = STRSEARCH(outline, "\nmain()\n", 1, STR_IGNORECASE) > 0;
}

bool ISMAINCLASS(std::string_view source, int32_t kind) {
  bool result = false;
  ISMAINCLASS(source, kind, result);
  return result;
}

}  // namespace rt
