/*
 * Splits a command into its program part and its redirection files, and recognises the processor's
 * name and its "/c" option. The parser makes one pass with a single index: ordinary characters are
 * copied to the command, while a redirection hands the index to read_target, which moves it past
 * the file word. Quotes switch the special meaning of characters off.
 */
#include "runtime/command_processor.h"

#include <cstdlib>

#include "os/command_line.h"
#include "os/text.h"
#include "runtime/path.h"

namespace rt {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads the file word of a redirection at `i` (blanks before it skipped): a quoted stretch
// without its quotes, or the characters up to a blank or another redirection.
std::string read_target(std::string_view text, std::size_t& i) {
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i < text.size() && text[i] == '"') return os::read_quoted(text, i);
  std::string word;
  while (i < text.size() && !is_blank(text[i]) && text[i] != '<' && text[i] != '>' && text[i] != '|' &&
         text[i] != '&')
    word += text[i++];
  return word;
}

}  // namespace

bool parse_processor_command(std::string_view text, ProcessorCommand& out) {
  // Starts from an empty record; after a false return it may hold the parts taken so far.
  out = ProcessorCommand{};
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // The quotes stay in the command. One that is never closed makes the rest of the text plain
    // characters.
    if (c == '"') {
      quoted = !quoted;
      out.command += c;
      ++i;
      continue;
    }
    if (quoted) {
      out.command += c;
      ++i;
      continue;
    }
    if (c == '|' || c == '&' || c == '^') return false;
    // Only a "2" that starts a word means errors: "prog 2>f" redirects them, while "echo a2>f"
    // runs "echo a2" with its output in f.
    const bool word_start = i == 0 || is_blank(text[i - 1]);
    const bool errors = c == '2' && word_start && i + 1 < text.size() && text[i + 1] == '>';
    if (c == '<' || c == '>' || errors) {
      if (errors) ++i;
      if (text[i] == '<') {
        ++i;
        out.input = read_target(text, i);
        if (out.input.empty()) return false;
        continue;
      }
      ++i;  // past ">"
      const bool append = i < text.size() && text[i] == '>';
      if (append) ++i;
      // Has to come before read_target, which stops at "&" and would give an empty name.
      if (errors && !append && text.substr(i, 2) == "&1") {
        out.error_to_output = true;
        i += 2;
        continue;
      }
      std::string target = read_target(text, i);
      // A later redirection of the same stream replaces the earlier one: "prog >a >b" keeps only
      // b.
      if (target.empty()) return false;
      (errors ? out.error : out.output) = target;
      (errors ? out.append_error : out.append_output) = append;
      continue;
    }
    out.command += c;
    ++i;
  }
  return out.command.find_first_not_of(" \t") != std::string::npos;
}

bool is_command_processor(std::string_view name) {
  if (const char* comspec = std::getenv("COMSPEC"); comspec != nullptr && *comspec != '\0' && name == comspec)
    return true;
  PathParts parts = split_path(name);
  return os::equal_fold(parts.base, "cmd") && (parts.ext.empty() || os::equal_fold(parts.ext, ".exe"));
}

bool processor_command_text(std::string_view arguments, std::string_view& command) {
  std::size_t i = 0;
  while (i < arguments.size() && is_blank(arguments[i])) ++i;
  if (arguments.size() < i + 2 || arguments[i] != '/' || (arguments[i + 1] != 'c' && arguments[i + 1] != 'C'))
    return false;
  // Taken straight after the letter, so "/cdir" gives "dir" and "/c dir" keeps its blank. The
  // result is a view into the arguments and lives no longer than they do.
  command = arguments.substr(i + 2);
  return true;
}

}  // namespace rt
