#include "os/command_line.h"

#include "os/atomic_file.h"

namespace os {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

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
  bool quoted = false;
  while (i < line.size()) {
    char c = line[i];
    if (c == '\\') {
      std::size_t n = 0;
      while (i < line.size() && line[i] == '\\') ++n, ++i;
      if (i < line.size() && line[i] == '"') {
        word.append(n / 2, '\\');
        if (n % 2 == 1) {
          word += '"';
          ++i;
        }
        // An even count leaves the quote to act below.
      } else {
        word.append(n, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        word += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    if (!quoted && is_blank(c)) break;
    word += c;
    ++i;
  }
  return word;
}

}  // namespace

std::string read_quoted(std::string_view line, std::size_t& i) {
  const std::size_t close = line.find('"', i + 1);
  const std::size_t end = close == std::string_view::npos ? line.size() : close;
  std::string text(line.substr(i + 1, end - i - 1));
  i = close == std::string_view::npos ? line.size() : close + 1;
  return text;
}

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i >= line.size()) return words;
  words.push_back(read_program_name(line, i));
  for (;;) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) break;
    words.push_back(read_word(line, i));
  }
  return words;
}

std::string quote_argument(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(word);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a double quote are doubled, and the quote escaped.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled so that they stay backslashes.
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

std::string quote_program_name(std::string_view name) {
  if (name.find_first_of(" \t") == std::string_view::npos && !name.empty()) return std::string(name);
  return "\"" + std::string(name) + "\"";
}

std::string process_command_line() {
  std::string raw;
  if (read_whole_file("/proc/self/cmdline", 1 << 22, raw) != 0 || raw.empty()) return "";
  std::string line;
  std::size_t start = 0;
  bool first = true;
  while (start < raw.size()) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    std::string_view word(raw.data() + start, end - start);
    if (!first) line += ' ';
    line += first ? quote_program_name(word) : quote_argument(word);
    first = false;
    start = end + 1;
  }
  return line;
}

}  // namespace os
