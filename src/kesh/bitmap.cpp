/*
 * Recognises bitmaps and icons from their header bytes and builds bitmap bytes from pixels.
 * picture_info looks at the first bytes and hands them to one of three readers; the bitmap file
 * reader steps over the file header and relies on the same header reader as a bare bitmap. The
 * readers report the size that the headers claim, which may exceed the bytes given;
 * whole_picture_info adds that comparison. A size of 0 is the shared sign for no picture, so a
 * reader sets the size only after its checks pass. The encoders write every number byte by byte,
 * low byte first, whatever the machine's own order.
 */
#include "kesh/bitmap.h"

#include <cstdlib>

#include "os/bytes.h"

namespace kesh {

namespace {

using os::bytes::le16;
using os::bytes::le32;

// The largest count that PictureInfo::size, a signed 32-bit field, can hold. Sizes are summed in
// 64 bits and compared with this before they are narrowed.
constexpr int64_t MAX_PICTURE = 0x7FFFFFFF;

bool valid_bits(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A device-independent bitmap header at `at`: its sizes, or size 0. `headers` (when given) gets
// the byte count of the header, colour masks and palette, which the pixels follow.
PictureInfo dib(std::string_view b, std::size_t at, int64_t* headers = nullptr) {
  PictureInfo info;
  if (b.size() < at + 12) return info;
  uint32_t header = le32(b, at);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = 0, image = 0, used = 0;
  if (header == 12) {  // the old core header
    // The core header has 16-bit sizes and no compression or palette count, so those stay 0 and
    // the palette length follows from the bits alone.
    width = le16(b, at + 4);
    height = le16(b, at + 6);
    bits = le16(b, at + 10);
  } else if (header == 40 || header == 52 || header == 56 || header == 108 || header == 124) {
    if (b.size() < at + 40) return info;
    width = static_cast<int32_t>(le32(b, at + 4));
    // The height is signed: a negative one means that the rows are stored top row first. Only its
    // absolute value is reported.
    height = static_cast<int32_t>(le32(b, at + 8));
    if (le16(b, at + 12) != 1) return info;
    bits = le16(b, at + 14);
    compression = le32(b, at + 16);
    image = le32(b, at + 20);
    used = le32(b, at + 32);
  } else {
    return info;
  }
  if (width <= 0 || height == 0 || width > 65535 || std::llabs(height) > 65535 ||
      !valid_bits(bits) || compression > 3)
    return info;
  // Up to 8 bits a count of 0 means a full palette, so 4 bits give 16 entries. Above 8 bits a
  // palette is optional and only a stated count adds entries.
  int64_t palette = bits <= 8 ? (used != 0 ? used : (1u << bits)) : used;
  if (palette > 256 && bits <= 8) return info;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes.
  int64_t row = (width * bits + 31) / 32 * 4;
  // The header's image size counts only for compressed pixels, whose length can't be computed from
  // the dimensions.
  int64_t pixels = image != 0 && compression != 0 ? image : row * std::llabs(height);
  // With compression 3 a 40-byte header is followed by three 4-byte colour masks; the longer
  // headers have room for them inside. Core palette entries take 3 bytes, the others 4.
  int64_t masks = header == 40 && compression == 3 ? 12 : 0;
  const int64_t before_pixels = static_cast<int64_t>(header) + masks + palette * (header == 12 ? 3 : 4);
  const int64_t size = before_pixels + pixels;
  if (size > MAX_PICTURE) return info;
  if (headers != nullptr) *headers = before_pixels;
  info.width = static_cast<int32_t>(width);
  info.height = static_cast<int32_t>(std::llabs(height));
  info.bits = static_cast<int32_t>(bits);
  info.colours = static_cast<int32_t>(palette);
  info.size = static_cast<int32_t>(size);
  return info;
}

PictureInfo bmp_file(std::string_view b) {
  PictureInfo info = dib(b, 14);
  if (info.size == 0) return info;
  int64_t declared = le32(b, 2);
  int64_t offset = le32(b, 10);
  // Pixels can't start before the 14-byte file header and the smallest bitmap header, 12 bytes,
  // have ended.
  if (offset < 14 + 12) return PictureInfo{};
  // The file header's count holds; a writer that left it 0 gets the headers' sizes.
  int64_t size = declared != 0 ? declared : 14 + static_cast<int64_t>(info.size);
  if (size < offset || size > MAX_PICTURE) return PictureInfo{};
  info.size = static_cast<int32_t>(size);
  return info;
}

PictureInfo icon(std::string_view b) {
  PictureInfo info;
  uint16_t count = le16(b, 4);
  // The directory is 6 bytes plus 16 for each image, and must be there in full before its entries
  // are read.
  if (count == 0 || b.size() < 6 + static_cast<std::size_t>(count) * 16) return info;
  int64_t end = 0;
  for (uint16_t i = 0; i < count; ++i) {
    std::size_t e = 6 + static_cast<std::size_t>(i) * 16;
    int64_t size = le32(b, e + 8), offset = le32(b, e + 12);
    if (size == 0 || offset < 6 + count * 16) return info;
    // The size reaches to the end of the furthest image, as the entries need not be in the order
    // of their data.
    end = std::max(end, size + offset);
  }
  if (end > MAX_PICTURE) return info;
  // The first entry alone describes the picture. A side is stored in one byte, where 0 stands for
  // 256.
  unsigned char w = static_cast<unsigned char>(b[6]), h = static_cast<unsigned char>(b[7]);
  info.width = w == 0 ? 256 : w;
  info.height = h == 0 ? 256 : h;
  info.bits = le16(b, 6 + 6);
  info.colours = static_cast<unsigned char>(b[8]);
  info.size = static_cast<int32_t>(end);
  return info;
}

}  // namespace

PictureInfo whole_picture_info(std::string_view bytes) {
  const PictureInfo info = picture_info(bytes);
  return info.size != 0 && static_cast<std::size_t>(info.size) <= bytes.size() ? info : PictureInfo{};
}

bool whole_picture(std::string_view bytes) { return whole_picture_info(bytes).size != 0; }

PictureInfo picture_info(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    if (bytes.size() < 14) return {};
    return bmp_file(bytes);
  }
  // A bare bitmap can't be mistaken for an icon here: it starts with its header length, such as
  // 40, so its first two bytes are not both 0.
  if (bytes.size() >= 6 && le16(bytes, 0) == 0 && (le16(bytes, 2) == 1 || le16(bytes, 2) == 2))
    return icon(bytes);
  return dib(bytes, 0);
}

std::string bmp_file_of_dib(std::string_view bytes) {
  int64_t headers = 0;
  const PictureInfo info = dib(bytes, 0, &headers);
  if (info.size == 0) return {};
  // substr stops at the end of the bytes, so a cut bitmap is passed on cut, and the file size
  // written below counts what is really there.
  const std::string_view body = bytes.substr(0, static_cast<std::size_t>(info.size));
  std::string out(14, '\0');
  auto put32 = [&](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(14 + body.size()));
  // The pixel offset: a 40-byte header with 16 palette entries gives 14 + 40 + 64 = 118.
  put32(10, static_cast<uint32_t>(14 + headers));
  out += body;
  return out;
}

std::string encode_bmp(int32_t width, int32_t height, const std::vector<int32_t>& pixels) {
  const uint32_t row = static_cast<uint32_t>((width * 24 + 31) / 32 * 4);
  const uint32_t image = row * static_cast<uint32_t>(height);
  const uint32_t size = 14 + 40 + image;
  // Zero filling already supplies the fields not written below, among them no compression and no
  // palette, and the padding at the end of each row.
  std::string out(size, '\0');
  auto put32 = [&](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](std::size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, image);
  put32(38, 3780);  // 96 dots per inch
  put32(42, 3780);
  for (int32_t y = 0; y < height; ++y) {
    // The bottom row is stored first: with height 3, row 0 goes to the third place. `pixels` is
    // indexed unchecked, so it must hold width x height entries.
    std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * row;
    for (int32_t x = 0; x < width; ++x) {
      int32_t c = pixels[static_cast<std::size_t>(y) * width + x];
      out[at++] = static_cast<char>((c >> 16) & 0xFF);  // blue
      out[at++] = static_cast<char>((c >> 8) & 0xFF);   // green
      out[at++] = static_cast<char>(c & 0xFF);          // red
    }
  }
  return out;
}

std::string encode_dib4(int32_t width, int32_t height, const std::array<int32_t, 16>& palette,
                        std::string_view rows, int32_t x_resolution, int32_t y_resolution) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t row = (w * 4 + 31) / 32 * 4;
  const std::size_t image = row * h;
  // 40 bytes of header and 16 palette entries of 4 bytes put the pixels at 104. The zeros also
  // serve as each palette entry's fourth byte.
  std::string out(40 + 64 + image, '\0');
  auto put32 = [&](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height));
  out[12] = 1;  // planes
  out[14] = 4;  // bits per pixel
  put32(20, static_cast<uint32_t>(image));
  put32(24, static_cast<uint32_t>(x_resolution));
  put32(28, static_cast<uint32_t>(y_resolution));
  for (std::size_t e = 0; e < 16; ++e) {
    const int32_t c = palette[e];
    out[40 + 4 * e] = static_cast<char>((c >> 16) & 0xFF);     // blue
    out[40 + 4 * e + 1] = static_cast<char>((c >> 8) & 0xFF);  // green
    out[40 + 4 * e + 2] = static_cast<char>(c & 0xFF);         // red
  }
  auto entry = [&](std::size_t i) -> unsigned {
    // Digits missing from the end of `rows` count as entry 0, so short input still gives a full
    // picture.
    if (i >= rows.size()) return 0;
    const char c = rows[i];
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return 0;
  };
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t at = 104 + (h - 1 - y) * row;
    for (std::size_t x = 0; x < w; ++x) {
      const unsigned e = entry(y * w + x);
      char& b = out[at + x / 2];
      // Two pixels share a byte, the left one in the high half: digits A and 3 give 0xA3.
      // Combining with "or" relies on the byte having started as 0.
      b = static_cast<char>(static_cast<unsigned char>(b) | (x % 2 == 0 ? e << 4 : e));
    }
  }
  return out;
}

}  // namespace kesh
