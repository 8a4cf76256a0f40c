/*
 * Splits property lines at their first "=", strips enclosing quotes, and turns names into single
 * tokens of limited length for listing lines.
 */
#include "kesh/rc/text.h"

namespace kesh::rc {

std::string_view line_key(std::string_view line, bool& has_key) {
  std::size_t eq = line.find('=');
  has_key = eq != std::string_view::npos;
  return has_key ? line.substr(0, eq) : line;
}

// An empty name is not plain and comes out as two double quotes. A long name starting with a digit
// keeps its first 38 characters, which with the quotes makes 40.
std::string listing_name(std::string_view name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto word_char = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; };
  bool plain = !name.empty() && name.size() <= LISTING_NAME_MAX && letter(name[0]);
  for (char c : name) plain = plain && word_char(c);
  if (plain) return std::string(name);
  std::string out = "\"";
  for (char c : name) {
    // A doubled quote is counted as two characters, so the cut cannot fall between them.
    const std::size_t room = c == '"' ? 2 : 1;
    if (out.size() + room + 1 > LISTING_NAME_MAX) break;  // the closing quote must fit
    const auto u = static_cast<unsigned char>(c);
    if (c == '"') out += "\"\"";
    else out += u < 32 || u == 127 ? '?' : c;
  }
  return out + "\"";
}

std::string_view unquote(std::string_view value) {
  // A lone double quote is both the first and the last character: it reads as empty.
  if (value.empty() || value.front() != '"' || value.back() != '"') return value;
  return value.size() < 2 ? std::string_view{} : value.substr(1, value.size() - 2);
}

}  // namespace kesh::rc
