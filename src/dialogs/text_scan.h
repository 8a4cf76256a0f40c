// Small readers of texts that the dialog toolkit's units share: a character by 1-based position,
// the run-time tokenizer's next token, hexadecimal-or-decimal numbers read without an error, and
// the lines of a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/system_convert.h"
#include "os/text.h"
#include "runtime/strings.h"

namespace dialogs {

// The code (0 .. 255) of the character at the 1-based position, 0 outside the text.
inline int32_t char_at(std::string_view text, int64_t pos) {
  return pos >= 1 && pos <= static_cast<int64_t>(text.size()) ? static_cast<unsigned char>(text[pos - 1]) : 0;
}

// The token at the position (STRNEXTTOKEN), the position moved past it.
inline std::string next_token(std::string_view text, int32_t& pos) {
  rt::Str token;
  rt::STRNEXTTOKEN(text, pos, token);
  return token.take();
}

inline std::string first_token(std::string_view text) {
  int32_t pos = 1;
  return next_token(text, pos);
}

// Whether the text begins with "0x" or "0X".
inline bool hex_prefixed(std::string_view text) { return os::fold(text.substr(0, 2)) == "0X"; }

// SYSTEM.CVTI's value without its conversion error: hexadecimal after "0x", else decimal; 0 when
// the text cannot be read.
inline int32_t number_value(std::string_view text) {
  return hex_prefixed(text) ? SYSTEM::HEXVAL(text) : rt::int_of_text(text);
}

// Calls `visit` with every line that ends with a line feed, without it; a last line without one
// is no line. `visit` returns false to stop.
template <typename Visit>
void each_line(std::string_view text, Visit visit) {
  std::size_t start = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
    if (!visit(text.substr(start, lf - start))) return;
    start = lf + 1;
  }
}

}  // namespace dialogs
