// Character classes of the data-file texts (type-description texts, sample values, XML names):
// ASCII only, whatever the locale.
#pragma once

#include <string_view>

namespace rt::chars {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Letters, digits and "_".
constexpr bool is_ident(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
// TAB and blank.
constexpr bool is_blank(char c) { return c == '\t' || c == ' '; }
// TAB, line feed, carriage return and blank.
constexpr bool is_space(char c) { return is_blank(c) || c == '\n' || c == '\r'; }
// The first character of an XML name: a letter, "_" or ":" (bytes of 128 and above never are).
constexpr bool is_xml_name_start(char c) { return is_letter(c) || c == '_' || c == ':'; }
// A further character of an XML name: letters, digits, "_", ":", "-" and ".".
constexpr bool is_xml_name_char(char c) { return is_ident(c) || c == ':' || c == '-' || c == '.'; }
// A whole XML name: a start character, then name characters.
constexpr bool is_xml_name(std::string_view name) {
  if (name.empty() || !is_xml_name_start(name[0])) return false;
  for (char c : name.substr(1))
    if (!is_xml_name_char(c)) return false;
  return true;
}

}  // namespace rt::chars
