// Picture bytes: recognising Windows bitmaps (with or without their 14-byte file header) and
// icons, and writing a 24-bit Windows bitmap. Only the bytes given are read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesh {

struct PictureInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;     // bits per pixel
  int32_t size = 0;     // the byte count the header claims; 0: no picture
  int32_t colours = 0;  // palette entries
};

// What the header at the start of `bytes` says; size 0 when the bytes are no picture (also
// when the header itself does not fit in them).
PictureInfo picture_info(std::string_view bytes);

// A bitmap without its file header (as picture_info reads one) with the 14-byte file header put
// in front, so that a reader of bitmap files takes it; empty when the bytes are no such bitmap.
// Bytes past the size the header claims are left out.
std::string bmp_file_of_dib(std::string_view bytes);

// A bottom-up 24-bit Windows bitmap file of width x height pixels given top row first, each
// pixel a colour 0xBBGGRR.
std::string encode_bmp(int32_t width, int32_t height, const std::vector<int32_t>& pixels);

}  // namespace kesh
