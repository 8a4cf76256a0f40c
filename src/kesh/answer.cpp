/*
 * Copies answers into caller-supplied buffers without writing past the given size, and tells the
 * caller whether everything fitted. Text and line lists reserve one byte for the closing NUL,
 * while raw bytes may use the whole buffer.
 */
#include "kesh/answer.h"

#include <algorithm>
#include <cstring>

namespace kesh {

bool put_text(char* buf, int32_t size, std::string_view text) {
  if (buf == nullptr || size <= 0) return false;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  if (n > 0) std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return n == text.size();
}

bool put_bytes(char* buf, int32_t size, std::string_view bytes) {
  if (buf == nullptr || size <= 0) return bytes.empty();
  std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(size));
  if (n > 0) std::memcpy(buf, bytes.data(), n);
  return n == bytes.size();
}

// Stops at the first line that does not fit, even if a later one would. With size 8 and the lines
// "abc" and "defg", the first takes 4 of 7 bytes, the second needs 5, and the result is 1.
int32_t put_lines(char* buf, int32_t size, const std::vector<std::string>& lines) {
  if (buf == nullptr || size <= 0) return 0;
  std::size_t room = static_cast<std::size_t>(size - 1);
  std::size_t used = 0;
  int32_t count = 0;
  for (const std::string& line : lines) {
    if (line.size() + 1 > room - used) break;
    std::memcpy(buf + used, line.data(), line.size());
    used += line.size();
    buf[used++] = '\n';
    ++count;
  }
  buf[used] = '\0';
  return count;
}

}  // namespace kesh
