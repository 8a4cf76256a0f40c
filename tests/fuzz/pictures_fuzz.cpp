// Pictures: any bytes are read as a picture's header (GetBitmapInfo, and a file header put in
// front of a bitmap without one) and loaded from a file as a Tbitmap. Nothing is read past the
// bytes given; bytes that hold no whole picture report none; a picture that loads keeps exactly
// the bytes its header claims, and what is accepted is a picture whose size equals its length.
#include <algorithm>
#include <string>

#include "fuzz_target.h"
#include "kesh/bitmap.h"
#include "kesh/kesh.h"
#include "runtime/errors.h"
#include "runtime/pictures.h"

FUZZ_TARGET(pictures) {
  // A copy of exactly the input's size, so that a read past it is seen.
  const std::string bytes(input);
  const kesh::PictureInfo info = kesh::picture_info(bytes);
  int32_t width = 0, height = 0, bits = 0, size = 0, colours = 0;
  const int32_t result = kesh::GetBitmapInfo(bytes.data(), static_cast<int32_t>(bytes.size()), &width, &height, &bits,
                                             &size, &colours);
  fuzz::require((result == 0) == (size != 0), "no picture exactly when the size is 0");
  // A picture the bytes hold whole reports what its header says; anything else (a picture cut
  // short among it) nothing at all.
  const bool held_whole = info.size != 0 && static_cast<std::size_t>(info.size) <= bytes.size();
  fuzz::require(held_whole ? size == info.size && width == info.width && height == info.height
                      : size == 0 && width == 0 && height == 0,
                "one reading of the header");
  fuzz::require(size >= 0, "a size of 0 or more");
  // The size queries read the picture as the header query does.
  int32_t across = -1, down = -1;
  const int32_t across_result = kesh::PictureWidth(0, bytes.data(), static_cast<int32_t>(bytes.size()), 0, &across);
  const int32_t down_result = kesh::PictureHeight(0, bytes.data(), static_cast<int32_t>(bytes.size()), 0, &down);
  fuzz::require(across_result == result && down_result == result && across == width && down == height,
                "the size queries agree with the header query");

  const std::string file = kesh::bmp_file_of_dib(bytes);
  if (!file.empty() && bytes.size() >= static_cast<std::size_t>(info.size)) {
    const kesh::PictureInfo whole = kesh::picture_info(file);
    fuzz::require(whole.size > 0 && whole.width == info.width && whole.height == info.height,
                  "a bitmap with its file header put in front reads as the same picture");
  }

  const rt::PictureArg accepted = rt::accepted_picture(bytes);
  fuzz::require(accepted.bytes == nullptr || accepted.length == static_cast<int32_t>(bytes.size()),
                "an accepted picture is the whole text");

  const std::string path = fuzz::put_file("input.bmp", bytes);
  rt::Str loaded;
  rt::LOADPICTURE(path, loaded);
  const bool read = rt::pending() == 0;
  rt::clear();
  if (read && info.size > 0)
    fuzz::require(loaded.str() == bytes.substr(0, std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(info.size))) ||
                      static_cast<std::size_t>(info.size) > bytes.size(),
                  "a loaded picture holds the bytes its header claims");
}
