// Answers of KESH routines written into caller buffers (the calling convention of routines.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesh {

// Copies `text` into a buffer of `size` bytes, cut to size - 1 bytes and NUL-terminated within
// the size. Returns false when it was cut (or there is no buffer).
bool put_text(char* buf, int32_t size, std::string_view text);

// Copies bytes (no terminator) into a buffer of `size` bytes. Returns false when they were cut.
bool put_bytes(char* buf, int32_t size, std::string_view bytes);

// Writes each line followed by a line feed into a buffer of `size` bytes, as many whole lines as
// fit before a final NUL. Returns the number of lines written.
int32_t put_lines(char* buf, int32_t size, const std::vector<std::string>& lines);

}  // namespace kesh
