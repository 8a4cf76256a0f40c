// The lexical level of resource scripts: lines, the words and quoted texts of statement lines,
// and the two forms of a property line inside a DIALOG or MENU (verbatim or quoted).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kesh::rc {

struct Line {
  std::string_view content;  // without its line end (LF, or CR LF)
  std::size_t begin = 0;     // offset of the line's first byte
  std::size_t end = 0;       // offset just after its line end
  std::size_t number = 0;    // from 1
};

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(Line& line);
  bool at_end() const { return pos_ >= text_.size(); }
  std::size_t line_count() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

// The text without its leading blanks and TABs.
inline std::string_view trim_left(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.substr(i);
}

// Text a message quotes as found: in single quotes, its blanks at the end dropped and cut to 40
// characters ("..." marks the cut).
std::string found_text(std::string_view text);

// The text with each control byte (below 32, and 127) written as "\x" and two hexadecimal
// digits, so that a message quoting a binary file stays whole and readable.
std::string visible_bytes(std::string_view text);

// Words and quoted texts of a statement line; "//" at the start of a token ends the line.
struct Token {
  enum Kind { Word, String, End, Bad } kind = End;
  std::string_view text;  // a string keeps its quotes
  std::size_t begin = 0;  // offsets within the text given to Tokens
  std::size_t end = 0;
  std::string problem;  // for Bad
};

class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}
  Token next();
  bool at_end();  // only blanks or a comment remain
  std::string_view rest();  // what remains, from its first non-blank

 private:
  void skip_blanks();
  std::string_view text_;
  std::size_t pos_ = 0;
};

// What one line of a DIALOG or MENU body is (`text` without its indentation).
enum class LineKind { Blank, Comment, Keyword, Quoted, Property, Bad };
// Keywords are BEGIN, END, CONTROL and MENUITEM alone on their line (a comment may follow).
LineKind classify(std::string_view text, std::string_view& keyword);

// A quoted property line back to the line it stands for; false with a problem when the quoted
// text is malformed or would not be one line (a line feed, or a NUL not written as "\x00").
bool unquote_line(std::string_view text, std::string& line, std::string& problem);

// A property line as a body line: verbatim when the reader reads it back unchanged, else quoted.
std::string script_line(std::string_view line);

}  // namespace kesh::rc
