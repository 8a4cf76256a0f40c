// KESH routines of the picture family.

#include <algorithm>

#include "kesh/bitmap.h"
#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"
#include "os/atomic_file.h"
#include "os/files.h"

namespace kesh {

namespace {

std::string_view bytes_of(const char* bytes, int32_t length) {
  return bytes != nullptr && length > 0 ? std::string_view(bytes, static_cast<std::size_t>(length))
                                        : std::string_view();
}

// The picture a size query names: a file when `length` is -1, else the bytes. As for a load, a
// picture cut short of what its header claims is none: its size is what a load would show.
PictureInfo info_of(const char* picture, int32_t length) {
  if (length < 0) {
    auto bytes = read_file(arg(picture), MAX_PICTURE_FILE);
    return bytes ? whole_picture_info(*bytes) : PictureInfo{};
  }
  return whole_picture_info(bytes_of(picture, length));
}

int32_t picture_size(int32_t handle, const char* picture, int32_t length, int32_t* out,
                     bool height) {
  if (out != nullptr) *out = 0;
  if (handle != 0 && model().window(handle) == nullptr) return err::WINDOW_NOT_LOADED;
  PictureInfo info = info_of(picture, length);
  if (info.size == 0) return err::BITMAP_INVALID;
  if (out != nullptr) *out = height ? info.height : info.width;
  return 0;
}

}  // namespace

std::optional<std::string> read_file(std::string_view name, std::size_t limit) {
  os::File f;
  if (f.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing) != 0)
    return std::nullopt;
  // Room for what the file holds now, not the whole limit: a picture is mostly far smaller than
  // the limit (one byte more shows the end without a second round). It grows if the file grew since.
  const int64_t known = f.size();
  std::string bytes(std::min<std::size_t>(limit, known > 0 ? static_cast<std::size_t>(known) + 1 : 4096), '\0');
  std::size_t total = 0;
  while (total < limit) {
    if (total == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
    const int64_t n = f.read(bytes.data() + total, static_cast<int64_t>(bytes.size() - total));
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  bytes.resize(total);
  return bytes;
}


int32_t Api::GetBitmapInfo(const char* bytes, int32_t length, int32_t* width, int32_t* height,
                           int32_t* bits, int32_t* size, int32_t* colours) {
  // One reading for every result: bytes that hold no whole picture (a picture cut short among
  // them) report size 0 with the error, never the size their header claims.
  const PictureInfo info = whole_picture_info(bytes_of(bytes, length));
  if (width != nullptr) *width = info.width;
  if (height != nullptr) *height = info.height;
  if (bits != nullptr) *bits = info.bits;
  if (size != nullptr) *size = info.size;
  if (colours != nullptr) *colours = info.colours;
  return info.size != 0 ? 0 : err::BITMAP_INVALID;
}

int32_t Api::LoadPicture(int32_t, const char* file, int32_t handle, char* buf, int32_t size,
                         const char* type) {
  const bool to_buffer = equal_fold(arg(type), "Tbitmap");
  std::size_t limit = to_buffer ? static_cast<std::size_t>(std::max(size, 0)) : MAX_PICTURE_FILE;
  auto bytes = read_file(arg(file), limit);
  if (!bytes) return err::READ_FILE;
  if (!whole_picture(*bytes)) return err::BITMAP_INVALID;
  if (to_buffer) {
    put_bytes(buf, size, *bytes);
    return 0;
  }
  HandleTarget t = by_handle(handle);
  if (t.object == nullptr) return err::WINDOW_NOT_LOADED;
  t.object->picture = std::move(*bytes);
  model().changed(*t.window, *t.object, CHANGE_LOOK);
  return 0;
}

int32_t Api::SavePicture(int32_t handle, const char* bytes, int32_t length, const char* type,
                         const char* file) {
  std::string picture;
  if (equal_fold(arg(type), "Tbitmap")) {
    picture = bytes_of(bytes, length);
  } else {
    HandleTarget t = by_handle(handle);
    if (t.object == nullptr) return err::WINDOW_NOT_LOADED;
    picture = t.object->role == Role::Window ? backend().picture_of(*t.window) : t.object->picture;
  }
  if (picture.empty()) return err::BITMAP_INVALID;
  return os::replace_file(os::native_path(arg(file)), picture) == 0 ? 0 : err::WRITE_FILE;
}

int32_t Api::GetPicture(const char* name, int32_t id, char* buf, int32_t size) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  std::string picture =
      t.object->role == Role::Window ? backend().picture_of(*t.window) : t.object->picture;
  return put_bytes(buf, size, picture) ? 0 : err::BUFFER_TOO_SMALL;
}

int32_t Api::SetPicture(const char* name, int32_t id, const char* bytes, int32_t length) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  t.object->picture = bytes_of(bytes, length);
  model().changed(*t.window, *t.object, CHANGE_LOOK);
  return 0;
}

int32_t Api::PictureHeight(int32_t handle, const char* picture, int32_t length, int32_t,
                           int32_t* height) {
  return picture_size(handle, picture, length, height, true);
}

int32_t Api::PictureWidth(int32_t handle, const char* picture, int32_t length, int32_t,
                          int32_t* width) {
  return picture_size(handle, picture, length, width, false);
}

}  // namespace kesh
