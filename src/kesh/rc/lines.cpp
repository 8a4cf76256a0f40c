/*
 * Cuts a script into numbered lines, cuts a statement line into words and quoted texts, and tells
 * what role a body line plays. Lines and Tokens each hold a position that next() moves forward,
 * and the contents they hand out are views into the caller's text, which must outlive them.
 * string_end decides where a quoted text stops for both Tokens::next and unquote_line, so the two
 * agree on escapes. script_line is the writing side: it asks classify whether a bare line would
 * come back as a property, and otherwise quotes it in the form unquote_line decodes.
 */
#include "kesh/rc/lines.h"

#include "kesh/rc/text.h"
#include "os/text.h"

namespace kesh::rc {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// The end of a quoted text starting at `from` (the opening quote): the offset after the closing
// quote, or npos when the line ends first. A backslash takes the next character with it; two
// double quotes in a row stand for one.
std::size_t string_end(std::string_view text, std::size_t from) {
  std::size_t i = from + 1;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\') {
      // A backslash as the last byte pushes i past the size, so the loop ends and the text counts
      // as not closed.
      i += 2;
    } else if (c == '"') {
      // In "a""b" the pair at offsets 2 and 3 is stepped over and the quote at 5 closes the text,
      // giving 6.
      if (i + 1 < text.size() && text[i + 1] == '"') i += 2;
      else return i + 1;
    } else {
      ++i;
    }
  }
  return std::string_view::npos;
}

bool rest_is_blank_or_comment(std::string_view rest) {
  rest = trim_left(rest);
  return rest.empty() || rest.starts_with("//");
}

}  // namespace

bool Lines::next(Line& line) {
  // A line feed at the very end starts no further line: "a\nb\n" gives two lines, and an empty
  // text gives none.
  if (pos_ >= text_.size()) return false;
  std::size_t lf = text_.find('\n', pos_);
  std::size_t stop = lf == std::string_view::npos ? text_.size() : lf;
  line.begin = pos_;
  line.end = lf == std::string_view::npos ? text_.size() : lf + 1;
  // A CR is dropped just before a line feed; a last line without one keeps its CR as content.
  // line.end is already set and still covers both bytes.
  if (stop > pos_ && lf != std::string_view::npos && text_[stop - 1] == '\r') --stop;
  line.content = text_.substr(pos_, stop - pos_);
  line.number = ++number_;
  pos_ = line.end;
  return true;
}

void Tokens::skip_blanks() {
  while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
}

std::string_view Tokens::rest() {
  skip_blanks();
  return text_.substr(pos_);
}

namespace {

bool control_byte(unsigned char b) { return b < 32 || b == 127; }

// A byte written as "\x" and two upper-case hexadecimal digits.
void append_byte_code(std::string& out, unsigned char b) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  out += "\\x";
  out += HEX[b >> 4];
  out += HEX[b & 15];
}

}  // namespace

std::string visible_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (control_byte(static_cast<unsigned char>(c))) append_byte_code(out, static_cast<unsigned char>(c));
    else out += c;
  }
  return out;
}

std::string found_text(std::string_view text) {
  text = trim_left(text);
  while (!text.empty() && (blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  constexpr std::size_t SHOWN = 40;
  if (text.size() <= SHOWN) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, SHOWN)) + "...'";
}

bool Tokens::at_end() {
  skip_blanks();
  return rest_is_blank_or_comment(text_.substr(pos_));
}

Token Tokens::next() {
  Token t;
  skip_blanks();
  // The comment test is made at the start of a token, so a//b is one word.
  if (pos_ >= text_.size() || text_.substr(pos_).starts_with("//")) {
    // pos_ stays in front of the comment, so further calls give End again and rest() still returns
    // it.
    t.begin = t.end = pos_;
    return t;
  }
  t.begin = pos_;
  if (text_[pos_] == '"') {
    std::size_t end = string_end(text_, pos_);
    if (end == std::string_view::npos) {
      t.kind = Token::Bad;
      t.problem = "a text in double quotes is not closed";
      // The remainder of the line is given up, so the call after Bad gives End.
      pos_ = text_.size();
      t.end = pos_;
      return t;
    }
    t.kind = Token::String;
    pos_ = end;
  } else {
    // A quote ends a word even without a blank between them: ID"x" gives the word ID, then a
    // string.
    t.kind = Token::Word;
    while (pos_ < text_.size() && !blank(text_[pos_]) && text_[pos_] != '"') ++pos_;
  }
  t.end = pos_;
  t.text = text_.substr(t.begin, t.end - t.begin);
  return t;
}

LineKind classify(std::string_view text, std::string_view& keyword) {
  std::string_view t = trim_left(text);
  if (t.empty()) return LineKind::Blank;
  if (t.starts_with("//")) return LineKind::Comment;
  std::size_t n = 0;
  while (n < t.size() && ((t[n] >= 'a' && t[n] <= 'z') || (t[n] >= 'A' && t[n] <= 'Z'))) ++n;
  std::string_view word = t.substr(0, n);
  // The letters are taken as one run, so ENDING=1 is not mistaken for END. END=1 fails the test of
  // what follows the word and goes on to be a property.
  if ((is_keyword(word, "BEGIN") || is_keyword(word, "END") || is_keyword(word, "CONTROL") ||
       is_keyword(word, "MENUITEM")) &&
      rest_is_blank_or_comment(t.substr(n))) {
    keyword = word;
    return LineKind::Keyword;
  }
  // Tested before the search for '=', because a quoted property line normally holds one too.
  if (t[0] == '"') return LineKind::Quoted;
  if (t.find('=') != std::string_view::npos) return LineKind::Property;
  return LineKind::Bad;
}

bool unquote_line(std::string_view text, std::string& line, std::string& problem) {
  // The text must begin with its opening quote: offset 0 is passed over unchecked.
  std::size_t end = string_end(text, 0);
  if (end == std::string_view::npos) {
    problem = "a text in double quotes is not closed";
    return false;
  }
  if (!rest_is_blank_or_comment(text.substr(end))) {
    problem = "unexpected text " + found_text(text.substr(end)) + " after a quoted property line";
    return false;
  }
  line.clear();
  for (std::size_t i = 1; i + 1 < end; ++i) {
    char c = text[i];
    // Remembered here because c is overwritten with the decoded byte before the NUL test below.
    const bool escaped = c == '\\';
    if (c == '"') {
      ++i;  // a doubled quote
    } else if (c == '\\') {
      char e = text[++i];
      switch (e) {
        case '\\': c = '\\'; break;
        case '"': c = '"'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        case 'x': {
          int hi = i + 1 < end ? os::hex_digit(text[i + 1]) : -1;
          int lo = i + 2 < end ? os::hex_digit(text[i + 2]) : -1;
          if (hi < 0 || lo < 0) {
            problem = "\\x needs two hexadecimal digits";
            return false;
          }
          c = static_cast<char>(hi * 16 + lo);
          // Leaves i on the second digit, and the loop's own step moves past it. For \x1B the byte
          // is 1 * 16 + 11 = 27.
          i += 2;
          break;
        }
        default:
          problem = std::string("unknown escape \\") + e;
          return false;
      }
    }
    // A NUL stands in a line only escaped (as the writer writes it); a line feed never does.
    if (c == '\n' || (c == '\0' && !escaped)) {
      problem = "a property line cannot hold a line feed or a NUL";
      return false;
    }
    line += c;
  }
  return true;
}

std::string script_line(std::string_view line) {
  // A leading blank would be taken for indentation and an empty line would read as Blank, so both
  // need quotes.
  bool plain = !line.empty() && !blank(line[0]);
  for (char c : line)
    if (control_byte(static_cast<unsigned char>(c)) && c != '\t') plain = false;
  std::string_view keyword;
  // classify catches lines that would read as something else, such as //A=1, which is a comment.
  if (plain && classify(line, keyword) == LineKind::Property) return std::string(line);

  std::string out = "\"";
  for (char c : line) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (control_byte(u)) append_byte_code(out, u);
    else out += c;
  }
  out += '"';
  return out;
}

}  // namespace kesh::rc
