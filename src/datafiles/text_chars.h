// Character classes of the data-file texts (type-description texts, sample values): ASCII only,
// whatever the locale.
#pragma once

namespace rt::chars {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Letters, digits and "_".
inline bool is_ident(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
// TAB and blank.
inline bool is_blank(char c) { return c == '\t' || c == ' '; }
// TAB, line feed, carriage return and blank.
inline bool is_space(char c) { return is_blank(c) || c == '\n' || c == '\r'; }
inline char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace rt::chars
