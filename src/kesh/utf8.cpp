/*
 * Tells how long the UTF-8 character at a byte is, and from that where a text can be cut without
 * splitting one.
 */
#include "kesh/utf8.h"

namespace kesh {

// `at` must be less than the size: the lead byte is read before any length is checked.
std::size_t utf8_char_at(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3F);
  }
  // Catches what the lead byte alone does not show: E0 80 80 has a valid shape but decodes to 0,
  // below 0x800.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  return length;
}

std::size_t whole_characters(std::string_view text, std::size_t most) {
  if (most >= text.size()) return text.size();
  std::size_t cut = most;
  // A character that starts up to three bytes before the cut and reaches past it is left out.
  for (std::size_t back = 1; back <= 3 && back <= cut; ++back)
    if (utf8_char_at(text, cut - back) > back) {
      // With the three bytes E2 82 AC and `most` 2, the character found two bytes back has length
      // 3, so the cut moves to 0.
      cut -= back;
      break;
    }
  if (cut > 0 && text[cut - 1] == '\r' && text[cut] == '\n') --cut;
  return cut;
}

}  // namespace kesh
