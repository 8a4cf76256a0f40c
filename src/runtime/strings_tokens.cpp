// The tokenizer under every parser of the class library, escaped text, and the words of short
// texts.
//
// STRNEXTTOKEN reads the byte at the position and decides the token class by it:
//   "  string       up to the next single quote; "" inside stays doubled
//   # $           name         the character and the identifier characters after it
//   + - 0-9       number       0x hex digits [L]  |  digits [. digits] [E [sign] digits]
//   < =           <> => =
//   ( ) , . { | } punctuation  the character alone
//   A-Z a-z       identifier
//   [             bounds       [ b [: b | .. b] {, b [: b | .. b]} ]   (blanks between)
// Anything else (the end of the text reads as code 0) gives the empty token and leaves the
// position on that character. A token that breaks off in the middle is empty too, with the
// position where the scan stopped.
#include <string>

#include "os/text.h"
#include "runtime/strings.h"
#include "runtime/strings_detail.h"

namespace rt {

using namespace strings;

namespace {

// A scanner over the text at a 1-based position.
struct Scan {
  std::string_view text;
  int64_t pos;
  unsigned char c(int64_t ahead = 0) const { return at(text, pos + ahead); }
  void skip_while(bool (*pred)(unsigned char)) {
    while (pred(c())) ++pos;
  }
  void skip_blanks() {
    while (c() == ' ') ++pos;
  }
  bool sign() const { return c() == '+' || c() == '-'; }
};

// Number rule; the scanner stands on a sign or a digit. False when the token breaks off.
bool scan_number(Scan& s) {
  if (s.c() == '0' && (s.c(1) == 'x' || s.c(1) == 'X')) {
    s.pos += 2;
    s.skip_while(is_hex);
    if (s.c() == 'L') ++s.pos;
    return true;
  }
  ++s.pos;
  s.skip_while(is_digit);
  if (s.c() == '.' && is_digit(s.c(1))) {
    ++s.pos;
    s.skip_while(is_digit);
  }
  if ((s.c() == 'E' || s.c() == 'e') && (s.c(1) == '+' || s.c(1) == '-' || is_digit(s.c(1)))) {
    ++s.pos;
    if (s.sign()) ++s.pos;
    if (!is_digit(s.c())) return false;
    s.skip_while(is_digit);
  }
  return true;
}

// One bound of a bounds token (an optional sign and digits, possibly none), the blanks after it,
// and an optional second bound after ':' or '..'.
void scan_bound_pair(Scan& s) {
  auto bound = [&s] {
    if (s.sign()) ++s.pos;
    s.skip_while(is_digit);
    s.skip_blanks();
  };
  bound();
  if (s.c() == ':' || (s.c() == '.' && s.c(1) == '.')) {
    s.pos += s.c() == ':' ? 1 : 2;
    s.skip_blanks();
    bound();
  }
}

// Bounds rule; the scanner stands on '['. False when no ']' closes it.
bool scan_bounds(Scan& s) {
  ++s.pos;
  s.skip_blanks();
  if (s.sign() || is_digit(s.c())) {
    scan_bound_pair(s);
    while (s.c() == ',') {
      ++s.pos;
      s.skip_blanks();
      scan_bound_pair(s);
    }
  }
  if (s.c() != ']') return false;
  ++s.pos;
  return true;
}

// String rule; the scanner stands on the opening quote. False when a code below 32 (the end
// included) comes before the closing quote; the scanner then stands on it.
bool scan_string(Scan& s) {
  ++s.pos;
  for (;;) {
    unsigned char c = s.c();
    if (c < 32) return false;
    ++s.pos;
    if (c == '"') {
      if (s.c() != '"') return true;
      ++s.pos;
    }
  }
}

// Scans one token from s.pos; false when there is none (s.pos then says where it stopped).
bool scan_token(Scan& s) {
  unsigned char c = s.c();
  switch (c) {
    case '"': return scan_string(s);
    case '#':
    case '$':
      ++s.pos;
      s.skip_while(is_ident);
      return true;
    case '<':
      if (s.c(1) != '>') return false;
      s.pos += 2;
      return true;
    case '=': s.pos += s.c(1) == '>' ? 2 : 1; return true;
    case '(':
    case ')':
    case ',':
    case '.':
    case '{':
    case '|':
    case '}': ++s.pos; return true;
    case '[': return scan_bounds(s);
    default: break;
  }
  if (c == '+' || c == '-' || is_digit(c)) return scan_number(s);
  if (is_letter(c)) {
    s.skip_while(is_ident);
    return true;
  }
  return false;
}

void put_hex(std::string& out, unsigned char c) {
  static const char digits[] = "0123456789ABCDEF";
  out += '\\';
  out += 'x';
  out += digits[c >> 4];
  out += digits[c & 15];
}

bool is_word(unsigned char c) { return c >= 33 && c <= 126; }

}  // namespace

std::string_view next_token(std::string_view text, int32_t& position) {
  Scan s{text, position};
  s.skip_while(is_space);
  int64_t first = s.pos;
  bool found = scan_token(s);
  // Without a token the position stays on the character that stopped the scan.
  position = static_cast<int32_t>(s.pos);
  if (!found) return {};
  return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(s.pos - first));
}

void STRNEXTTOKEN(std::string_view text, int32_t& position, Str& target) {
  deliver_exact(target, next_token(text, position));
}

void STRESCAPE(std::string_view text, Str& target) {
  std::size_t length = text.size();
  for (char ch : text) {
    unsigned char c = byte(ch);
    if (c == 9 || c == 10 || c == 13 || c == '"' || c == '\\') length += 1;
    else if (c < 32 || c > 126) length += 3;
  }
  std::string out;
  out.reserve(length);
  for (char ch : text) {
    unsigned char c = byte(ch);
    switch (c) {
      case 9: out += "\\t"; break;
      case 10: out += "\\n"; break;
      case 13: out += "\\r"; break;
      case '"': out += "\"\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 32 || c > 126) put_hex(out, c);
        else out += ch;
    }
  }
  target.assign(out);
}

void STRUNESCAPE(std::string_view text, Str& target) {
  std::string out;
  out.reserve(text.size());
  const int64_t n = static_cast<int64_t>(text.size());
  for (int64_t i = 1; i <= n;) {
    // A run of characters that are neither quotes nor backslashes stands for itself.
    std::size_t run = static_cast<std::size_t>(i - 1);
    while (run < text.size() && text[run] != '"' && text[run] != '\\') ++run;
    if (run > static_cast<std::size_t>(i - 1)) {
      out.append(text, static_cast<std::size_t>(i - 1), run - static_cast<std::size_t>(i - 1));
      i = static_cast<int64_t>(run) + 1;
      continue;
    }
    unsigned char c = at(text, i);
    if (c == '"') {
      out += '"';
      i += at(text, i + 1) == '"' ? 2 : 1;
      continue;
    }
    if (c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    unsigned char e = at(text, i + 1);
    i += 2;
    if (e >= '0' && e <= '7') {
      unsigned value = e - '0';
      while (at(text, i) >= '0' && at(text, i) <= '7') value = (value * 8 + (at(text, i++) - '0')) & 0xFF;
      out += static_cast<char>(value);
    } else if (e == 'N' || e == 'n') {
      out += '\n';
    } else if (e == 'R' || e == 'r') {
      out += '\r';
    } else if (e == 'T' || e == 't') {
      out += '\t';
    } else if (e == '\\') {
      out += '\\';
    } else if (e == 'x') {
      // Two characters are always consumed; those that are not hexadecimal digits add nothing.
      unsigned value = 0;
      for (int k = 0; k < 2; ++k, ++i)
        if (int d = os::hex_digit(static_cast<char>(at(text, i))); d >= 0) value = value * 16 + static_cast<unsigned>(d);
      out += static_cast<char>(value & 0xFF);
    }
    // Any other escape is dropped together with its backslash.
  }
  // An unbounded String takes the text over rather than a copy.
  if (!target.bounded()) target = Str(std::move(out));
  else deliver_exact(target, out);
}

ShortText PSTRWORD(const ShortText& s, int32_t n) {
  std::string_view v = short_view(s);
  std::size_t i = 0;
  for (int32_t k = 1; n >= 1; ++k) {
    while (i < v.size() && !is_word(byte(v[i]))) ++i;
    if (i == v.size()) break;
    std::size_t first = i;
    while (i < v.size() && is_word(byte(v[i]))) ++i;
    if (k == n) return short_text(v.substr(first, i - first));
  }
  return short_text({});
}

int32_t PSTRWORDCOUNT(const ShortText& s) {
  std::string_view v = short_view(s);
  int32_t count = 0;
  for (std::size_t i = 0; i < v.size();) {
    while (i < v.size() && !is_word(byte(v[i]))) ++i;
    if (i == v.size()) break;
    ++count;
    while (i < v.size() && is_word(byte(v[i]))) ++i;
  }
  return count;
}

}  // namespace rt
