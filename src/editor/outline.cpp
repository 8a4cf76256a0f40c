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

// The first four tokens of a line as written; after an empty token every later one is empty.
std::array<std::string, 4> first_tokens(std::string_view line, Str& scratch) {
  std::array<std::string, 4> tokens;
  int32_t position = 1;
  for (auto& token : tokens) {
    STRNEXTTOKEN(line, position, scratch);
    if (scratch.empty()) break;
    token = scratch.str().substr(0, TOKEN_SIZE);
  }
  return tokens;
}

bool is_one_of(const std::string& word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (word == w) return true;
  return false;
}

bool ends_with_event(const std::string& token) {
  return token.size() > 6 && os::fold(std::string_view(token).substr(token.size() - 6)) == "_EVENT";
}

// The text of the source: the text itself or the file's bytes (empty when it cannot be read).
std::string source_text(std::string_view source, int32_t kind) {
  if (kind == 0) return std::string(source);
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

void GETFUNCTIONLIST(std::string_view source, int32_t flags, std::string& outline) {
  outline.clear();
  const int32_t kind = flags & KIND_MASK;
  if (kind != 0 && kind != FILE_TEXT) return;
  const std::string text = source_text(source, kind);
  if (text.empty()) return;

  // Line i runs to its line feed; a last line without one is a line too.
  std::size_t line_count = 0;
  for (char c : text) line_count += c == '\n';
  if (text.back() != '\n') ++line_count;

  // Scanner state: the current routine, whether a header was seen and no end line since, whether
  // an end line closed it, and what the line just read asks to be emitted.
  int32_t first = 0;
  std::string name;
  bool inside = false;
  bool closed = false;
  Str scratch;

  std::size_t start = 0;
  for (int32_t i = 1; static_cast<std::size_t>(i) <= line_count; ++i) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string::npos ? text.size() : lf;
    const std::string_view line = std::string_view(text).substr(start, std::min(end - start, LINE_SIZE));
    start = end + 1;

    const auto tokens = first_tokens(line, scratch);
    std::array<std::string, 4> t;
    for (std::size_t k = 0; k < 4; ++k) t[k] = os::fold(tokens[k]);

    const int32_t previous_first = first;
    const std::string previous_name = name;
    const bool previous_closed = closed;
    int32_t pending_end = 0;
    std::string pending_event;

    auto header = [&](const std::string& routine) {
      first = i;
      name = routine;
      pending_end = i - 1;
      inside = true;
      closed = false;
    };
    auto declaration = [&] {
      first = 0;
      name.clear();
      pending_end = i - 1;
      inside = false;
      closed = false;
    };

    if (t[0] == "FUNCTION") {
      header(tokens[1]);
    } else if (is_one_of(t[0], {"PUBLIC", "PRIVATE", "CALLBACK"}) && t[1] == "FUNCTION") {
      header(tokens[2]);
    } else if (is_one_of(t[0], {"PUBLIC", "PRIVATE"}) && t[1] == "CALLBACK" && t[2] == "FUNCTION") {
      header(tokens[3]);
    } else if (is_one_of(t[0], {"PUBLIC", "PRIVATE"}) && is_one_of(t[1], {"CONST", "TYPE"})) {
      declaration();
    } else if (!inside && is_one_of(t[0], {"TYPE", "CONST"})) {
      declaration();
    } else if (t[0] == "END" && t[1] == "CLASS") {
      declaration();
    } else if (inside && t[0] == "CASE" && ends_with_event(tokens[1]) && t[2] == "=>") {
      pending_event = tokens[1];
    } else if (t[0] == "END" && t[1] == "FUNCTION") {
      inside = false;
      closed = true;
    }

    if (!pending_event.empty()) {
      ADDFUNCTIONLINE(flags, true, name + "." + pending_event, i, 0, outline);
    } else if (!previous_name.empty() && pending_end > 0) {
      ADDFUNCTIONLINE(flags, previous_closed, previous_name, previous_first, i - 1, outline);
    } else if (static_cast<std::size_t>(i) == line_count && !previous_name.empty()) {
      // The routine still open at the last line. Without one (a source that ends after its
      // class's end, or has no routine) nothing is listed: an entry without a name names nothing.
      ADDFUNCTIONLINE(flags, previous_closed || closed, previous_name, previous_first, i, outline);
    }
  }
}

std::string GETFUNCTIONLIST(std::string_view source, int32_t flags) {
  std::string outline;
  GETFUNCTIONLIST(source, flags, outline);
  return outline;
}

void ISMAINCLASS(std::string_view source, int32_t kind, bool& result) {
  const std::string outline = "\n" + GETFUNCTIONLIST(source, kind + SYSTEM::FUNCLIST_PARENS + SYSTEM::FUNCLIST_PLAIN);
  result = STRSEARCH(outline, "\nmain()\n", 1, STR_IGNORECASE) > 0;
}

bool ISMAINCLASS(std::string_view source, int32_t kind) {
  bool result = false;
  ISMAINCLASS(source, kind, result);
  return result;
}

}  // namespace rt
