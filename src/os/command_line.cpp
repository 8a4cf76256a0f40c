/*
 * Splits command lines into words and joins words into a line, with different quoting rules for
 * the program name and the arguments. The readers share an index passed by reference: each leaves
 * it past what it consumed, so the name is read first and read_words continues from there.
 * process_command_line rebuilds a line from the process's own arguments through the same joining
 * code.
 */
#include "os/command_line.h"

#include "os/atomic_file.h"

namespace os {

namespace {

bool is_blank(char c) { return COMMAND_LINE_BLANKS.find(c) != std::string_view::npos; }

// Reads the program name from `line` at `i`, moving `i` past it.
std::string read_program_name(std::string_view line, std::size_t& i) {
  if (i < line.size() && line[i] == '"') return read_quoted(line, i);
  std::string name;
  while (i < line.size() && !is_blank(line[i])) name += line[i++];
  return name;
}

// Reads one word from `line` at `i` (not at a blank), moving `i` past it.
std::string read_word(std::string_view line, std::size_t& i) {
  std::string word;
  bool closed = false;
  while (i < line.size() && !is_blank(line[i])) {
    // A quoted stretch does not end the word: ab"c d"e gives the single word abc de.
    if (line[i] == '"') word += read_quoted_stretch(line, i, closed);
    else word += line[i++];
  }
  return word;
}

// Appends the words of `line` from `i` on (the arguments) to `words`.
void read_words(std::string_view line, std::size_t i, std::vector<std::string>& words) {
  for (;;) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) break;
    // The index stands on a non-blank here, so read_word consumes at least one character and the
    // loop ends.
    words.push_back(read_word(line, i));
  }
}

}  // namespace

std::string read_quoted(std::string_view line, std::size_t& i) {
  // Expects `i` on the opening quote. The first quote after it closes the text, with no doubling;
  // without one, the rest of the line is taken.
  const std::size_t close = line.find('"', i + 1);
  const std::size_t end = close == std::string_view::npos ? line.size() : close;
  std::string text(line.substr(i + 1, end - i - 1));
  i = close == std::string_view::npos ? line.size() : close + 1;
  return text;
}

std::string read_quoted_stretch(std::string_view line, std::size_t& i, bool& closed) {
  std::string text;
  closed = false;
  for (++i; i < line.size(); ++i) {
    if (line[i] != '"') {
      text += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      // A doubled quote inside the stretch stands for one: "a""b" reads as a"b. The extra step
      // skips the second of the pair.
      text += '"';
      ++i;
    } else {
      ++i;
      closed = true;
      break;
    }
  }
  return text;
}

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i >= line.size()) return words;
  words.push_back(read_program_name(line, i));
  read_words(line, i, words);
  return words;
}

std::vector<std::string> split_arguments(std::string_view arguments) {
  std::vector<std::string> words;
  read_words(arguments, 0, words);
  return words;
}

std::string quote_argument(std::string_view word) {
  // An empty word must be quoted, or it would vanish between the blanks when the line is split
  // again.
  if (!word.empty() && word.front() != '\'' && word.find_first_of(" \t\n\v\"") == std::string_view::npos)
    return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string quote_program_name(std::string_view name) {
  if (name.find_first_of(COMMAND_LINE_BLANKS) == std::string_view::npos && !name.empty()) return std::string(name);
  // Inner quotes are not doubled as in quote_argument, since read_quoted does not undo doubling.
  return "\"" + std::string(name) + "\"";
}

std::string join_command_line(const std::vector<std::string>& words) {
  std::string line;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) line += ' ';
    line += k == 0 ? quote_program_name(words[k]) : quote_argument(words[k]);
  }
  return line;
}

std::string process_command_line() {
  std::string raw;
  if (read_whole_file("/proc/self/cmdline", 1 << 22, raw) != 0 || raw.empty()) return "";
  std::vector<std::string> words;
  for (std::size_t start = 0; start < raw.size();) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    words.emplace_back(raw, start, end - start);
    // Stepping over one NUL at a time keeps empty arguments: "a", NUL, NUL gives the words "a" and
    // "".
    start = end + 1;
  }
  return join_command_line(words);
}

}  // namespace os
