// Picture bytes: recognising Windows bitmaps (with or without their 14-byte file header) and
// icons, and writing a 24-bit Windows bitmap. Only the bytes given are read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh {

// The most bytes of a picture file that are read; a longer file is taken as cut there.
inline constexpr std::size_t MAX_PICTURE_FILE = 4096000;

// At most `limit` bytes of the file `name` (read through the file layer, which takes the name's
// bytes as they are); nothing when it cannot be opened or read.
std::optional<std::string> read_file(std::string_view name, std::size_t limit = MAX_PICTURE_FILE);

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
// What the header says of the picture the bytes hold whole: its header read and every byte the
// header counts there; for anything else every field 0 (size 0: no picture). A picture shorter
// than its header says is no picture (its missing bytes are never made up).
PictureInfo whole_picture_info(std::string_view bytes);
// Whether the bytes hold a whole picture (whole_picture_info gives a size).
bool whole_picture(std::string_view bytes);

// A bitmap without its file header (as picture_info reads one) with the 14-byte file header put
// in front, so that a reader of bitmap files takes it; empty when the bytes are no such bitmap.
// Bytes past the size the header claims are left out.
std::string bmp_file_of_dib(std::string_view bytes);

// A bottom-up 24-bit Windows bitmap file of width x height pixels given top row first, each
// pixel a colour 0xBBGGRR.
std::string encode_bmp(int32_t width, int32_t height, const std::vector<int32_t>& pixels);

// The standard 16-colour palette by entry, as colours 0xBBGGRR: black, dark red, dark green, dark
// yellow, dark blue, dark magenta, dark cyan, light grey, dark grey, red, green, yellow, blue,
// magenta, cyan, white.
inline constexpr std::array<int32_t, 16> STANDARD_PALETTE = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// A 16-colour picture without file header (a packed device-independent bitmap): the 40-byte
// information header with the resolution given (pixels per metre), the palette (16 colours
// 0xBBGGRR, stored blue, green, red, 0) and the pixel rows bottom row first, each padded to 4
// bytes. `rows` gives the pixels top row first, one hexadecimal digit (the palette entry) per
// pixel, width digits per row; a character that is no hexadecimal digit counts as entry 0.
std::string encode_dib4(int32_t width, int32_t height, const std::array<int32_t, 16>& palette,
                        std::string_view rows, int32_t x_resolution = 3780, int32_t y_resolution = 3780);

}  // namespace kesh
