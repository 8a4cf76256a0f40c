#include "kesh/rc/text.h"

namespace kesh::rc {

std::string_view line_key(std::string_view line, bool& has_key) {
  std::size_t eq = line.find('=');
  has_key = eq != std::string_view::npos;
  return has_key ? line.substr(0, eq) : line;
}

std::string_view unquote(std::string_view value) {
  // A lone double quote is both the first and the last character: it reads as empty.
  if (value.empty() || value.front() != '"' || value.back() != '"') return value;
  return value.size() < 2 ? std::string_view{} : value.substr(1, value.size() - 2);
}

}  // namespace kesh::rc
