/*
 * Cuts a text at each LF in one loop, split(), which the public splitters call with the options of
 * their variant. Appending uses the same loop: it picks one line end, then puts it after each
 * added line. No state is kept between calls, and the lines returned are copies that may outlive
 * the text.
 */
#include "os/lines.h"

namespace os {

namespace {

enum class Ends { Lf, LfOrCrLf, LastCr, Trimmed };

struct Split {
  bool unended_last;  // a last stretch without LF is a line
  Ends ends;          // what is taken off each line's end
  bool skip_empty;    // lines empty after that are left out
};

std::vector<std::string> split(std::string_view text, Split how) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos && !how.unended_last) break;
    const std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, stop - start);
    // Needs a real LF: a final "a\r" stays "a\r" here, while LastCr makes it "a".
    if (how.ends == Ends::LfOrCrLf && lf != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (how.ends == Ends::LastCr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (how.ends == Ends::Trimmed)
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (!how.skip_empty || !line.empty()) out.emplace_back(line);
    // After an unended last stretch this is size() + 1, which still ends the loop.
    start = stop + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> lines_as_is(std::string_view text) { return split(text, {true, Ends::Lf, false}); }

std::vector<std::string> lines_without_ends(std::string_view text) {
  return split(text, {true, Ends::LfOrCrLf, false});
}

std::vector<std::string> lines_without_last_cr(std::string_view text) {
  return split(text, {true, Ends::LastCr, false});
}

std::vector<std::string> lines_trimmed(std::string_view text) { return split(text, {true, Ends::Trimmed, false}); }

std::vector<std::string> nonempty_lines_trimmed(std::string_view text) {
  return split(text, {true, Ends::Trimmed, true});
}

std::vector<std::string> ended_lines_trimmed(std::string_view text) {
  return split(text, {false, Ends::Trimmed, false});
}

std::string_view line_end_of(std::string_view text) {
  // The lf > 0 test keeps text[lf - 1] in range when the text begins with LF.
  const std::size_t lf = text.find('\n');
  return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// For example, "x\r\ny" with "a\nb" added gives "x\r\ny\r\na\r\nb\r\n"; an empty text gets no line
// end in front.
std::string with_lines_appended(std::string_view text, std::string_view added) {
  const std::string_view eol = line_end_of(text.empty() ? added : text);
  std::string out(text);
  if (!out.empty() && out.back() != '\n') out += eol;
  for (const std::string& line : lines_without_ends(added)) {
    out += line;
    out += eol;
  }
  return out;
}

}  // namespace os
