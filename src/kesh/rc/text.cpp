#include "kesh/rc/text.h"

namespace kesh::rc {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equal_fold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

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

std::string_view arg(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view{}; }

}  // namespace kesh::rc
