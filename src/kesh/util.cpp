#include "kesh/util.h"

#include <charconv>

namespace kesh {

std::optional<int32_t> parse_int(std::string_view text) {
  // Most values are a few plain digits: those are read at once (nine digits cannot overflow).
  if (!text.empty() && text.size() <= 9) {
    int32_t v = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    if (i == text.size()) return v;
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (base == 10 && v > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
  int64_t r = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return static_cast<int32_t>(static_cast<uint32_t>(r));
}

std::optional<bool> parse_bool(std::string_view text) {
  text = unquote(text);
  static constexpr std::string_view TRUE_WORDS[] = {"1", "true", "yes", "on"};
  static constexpr std::string_view FALSE_WORDS[] = {"0", "false", "no", "off"};
  for (std::string_view t : TRUE_WORDS)
    if (equal_fold(text, t)) return true;
  for (std::string_view f : FALSE_WORDS)
    if (equal_fold(text, f)) return false;
  return std::nullopt;
}

Ints parse_ints(std::string_view text) {
  Ints out;
  std::size_t i = 0;
  while (i < text.size() && out.count < out.values.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
    if (j == i) break;
    auto v = parse_int(text.substr(i, j - i));
    if (!v) break;
    out.values[out.count++] = *v;
    i = j;
  }
  return out;
}

std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool standard_reference_name(std::string_view name) {
  return equal_fold(name, "screen") || equal_fold(name, "clipboard") || equal_fold(name, "printer");
}

std::string strip_access_keys(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

char access_key(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == '&') {
      if (caption[i + 1] != '&') return caption[i + 1];
      ++i;
    }
  return 0;
}

std::string unescape_caption(std::string_view stored) {
  // Most captions hold neither; a plain loop finds that sooner than a search for either of two
  // characters, which looks each character up in the set.
  bool plain = true;
  for (const char c : stored) plain = plain && c != '\\' && c != '"';
  if (plain) return std::string(stored);
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const char c = stored[i];
    const char next = i + 1 < stored.size() ? stored[i + 1] : '\0';
    if (c == '"' && next == '"') {
      out += '"';
      ++i;
      continue;
    }
    if (c != '\\' || (next != 'n' && next != 't' && next != '\\' && next != '"')) {
      out += c;
      continue;
    }
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    ++i;
  }
  return out;
}

std::pair<std::string_view, std::string_view> menu_text_and_shortcut(std::string_view caption) {
  const std::size_t tab = caption.find('\t');
  if (tab == std::string_view::npos) return {caption, {}};
  return {caption.substr(0, tab), caption.substr(tab + 1)};
}

}  // namespace kesh
