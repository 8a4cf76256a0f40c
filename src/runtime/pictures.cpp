#include "runtime/pictures.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "kesh/kesh.h"
#include "kesh/model.h"
#include "runtime/binding.h"
#include "runtime/datafile.h"
#include "runtime/device.h"
#include "runtime/errors.h"

namespace rt {

namespace {

constexpr std::size_t MIN_PICTURE = 13;  // 12 bytes or fewer are never a picture
constexpr int32_t PICTURE_BUFFER = MAX_TEXT;
constexpr int32_t TYPE_BUFFER = 41;
constexpr const char* TBITMAP_TYPE = "Tbitmap";

// The size GetBitmapInfo reports for the bytes (its other results are not used).
int32_t reported_size(const char* bytes, int32_t length) {
  int32_t width = 0, height = 0, bits = 0, size = 0, colours = 0;
  kesh::GetBitmapInfo(bytes, length, &width, &height, &bits, &size, &colours);
  return size;
}

// The handle and type name KESH loads a control's or window's picture by.
struct Holder {
  int32_t handle = 0;
  std::string type;
};
Holder holder_of(const Value& ref) {
  const KeshTarget r(ref);
  Holder h;
  h.handle = kesh::GetHandle(r.name.c_str(), r.id, 0);
  KeshBuffer type(TYPE_BUFFER);
  kesh::GetTypeof(r.name.c_str(), r.id, type.data(), type.size());
  h.type = type.text();
  return h;
}

using SizeQuery = int32_t (*)(int32_t, const char*, int32_t, int32_t, int32_t*);

// A size query on a window (702 when it is not loaded) or the printer; KESH's result dropped.
int32_t picture_extent(const Value& ref, Form form, PictureArg picture, int32_t flags, SizeQuery query) {
  int32_t out = 0;
  const std::optional<int32_t> handle = device_handle(ref, form);
  if (handle) query(*handle, picture.bytes, picture.length, flags, &out);
  return out;
}

int32_t by_name(const Value& ref, Form form, std::string_view name, int32_t flags, SizeQuery query) {
  const std::string file(name);
  return picture_extent(ref, form, PictureArg{file.c_str(), -1}, flags, query);
}

int32_t by_bytes(const Value& ref, Form form, std::string_view picture, int32_t flags, SizeQuery query) {
  return picture_extent(ref, form, raw_picture(picture), flags, query);
}

// What KESH copies a picture into: room for the largest picture, left unfilled (filling that
// much for every picture would cost far more than the picture), so that only a call that
// reports success is read from. Only the room of a header is cleared: a call that succeeds with
// no picture at all (a control that holds none) copies nothing, and what the memory held before
// must not read as a picture.
class PictureBuffer {
 public:
  PictureBuffer() { std::fill_n(bytes_.get(), HEADER_ROOM, '\0'); }
  char* data() { return bytes_.get(); }
  int32_t size() const { return PICTURE_BUFFER; }
  // The picture the call put into the buffer, or none when it failed (its error left pending).
  std::string result(int32_t kesh_call) { return kesh_result(kesh_call) == 0 ? picture_in(data(), size()) : std::string(); }

 private:
  static constexpr int32_t HEADER_ROOM = 64;  // more than any picture header the reader knows
  std::unique_ptr<char[]> bytes_{new char[PICTURE_BUFFER]};
};

}  // namespace

PictureArg raw_picture(std::string_view picture) {
  if (picture.empty() || picture.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return {};
  return PictureArg{picture.data(), static_cast<int32_t>(picture.size())};
}

PictureArg accepted_picture(std::string_view picture) {
  if (picture.size() < MIN_PICTURE) return {};
  const PictureArg bytes = raw_picture(picture);
  if (bytes.bytes == nullptr) return {};
  const int32_t size = reported_size(bytes.bytes, bytes.length);
  return size > 0 && size == bytes.length ? bytes : PictureArg{};
}

std::string picture_in(const char* buffer, int32_t size) {
  const int32_t reported = reported_size(buffer, size);
  // A picture the buffer does not hold whole is none: its missing bytes are never made up.
  if (reported <= 0 || reported > size) return {};
  return std::string(buffer, static_cast<std::size_t>(reported));
}

std::string NEWTBITMAP() { return {}; }
std::string TBITMAP(std::string_view text) { return std::string(text); }

namespace {

// KESH's result of a picture file's load; a file it could not read (651), or one that holds no
// whole picture (710), is named in that error's box.
int32_t load_result(std::string_view file, int32_t result) {
  if (result == ERR_FILE_READ) note_unreadable(file);
  else if (result == kesh::err::BITMAP_INVALID) note_bad_contents(result, file);
  return result;
}

}  // namespace

void LOADPICTURE(std::string_view file, Str& picture) {
  const std::string name(file);
  PictureBuffer buf;
  picture.assign_exact(buf.result(
      load_result(file, kesh::LoadPicture(INSTANCE_HANDLE, name.c_str(), 0, buf.data(), buf.size(), TBITMAP_TYPE))));
}

void LOADPICTURE_CONTROL(std::string_view file, const Value& control) {
  const std::string name(file);
  const Holder h = holder_of(control);
  kesh_result(load_result(file, kesh::LoadPicture(INSTANCE_HANDLE, name.c_str(), h.handle, nullptr, 0, h.type.c_str())));
}

void LOADPICTURE_WINDOW(std::string_view file, const Value& window) { LOADPICTURE_CONTROL(file, window); }

void SAVEPICTURE(std::string_view picture, std::string_view file) {
  const std::string name(file);
  const PictureArg bytes = raw_picture(picture);
  kesh_result(kesh::SavePicture(0, bytes.bytes, bytes.length, TBITMAP_TYPE, name.c_str()));
}

void SAVEPICTURE_CONTROL(const Value& control, std::string_view file) {
  const std::string name(file);
  const Holder h = holder_of(control);
  kesh_result(kesh::SavePicture(h.handle, nullptr, 0, h.type.c_str(), name.c_str()));
}

void SAVEPICTURE_WINDOW(const Value& window, std::string_view file) { SAVEPICTURE_CONTROL(window, file); }

std::string GETPICTURE(const Value& control) {
  const KeshTarget r(control);
  PictureBuffer buf;
  return buf.result(kesh::GetPicture(r.name.c_str(), r.id, buf.data(), buf.size()));
}

std::string GETPICTURE_WINDOW(const Value& window) { return GETPICTURE(window); }

void SETPICTURE(const Value& control, std::string_view picture) {
  const PictureArg bytes = accepted_picture(picture);
  const KeshTarget r(control);
  kesh_result(kesh::SetPicture(r.name.c_str(), r.id, bytes.bytes, bytes.length));
}

void SETPICTURE_WINDOW(const Value& window, std::string_view picture) { SETPICTURE(window, picture); }

int32_t PICTUREHEIGHT(const Value& window, std::string_view name, int32_t flags) {
  return by_name(window, Form::Window, name, flags, kesh::PictureHeight);
}
int32_t PICTUREHEIGHT_BITMAP(const Value& window, std::string_view picture, int32_t flags) {
  return by_bytes(window, Form::Window, picture, flags, kesh::PictureHeight);
}
int32_t PICTUREHEIGHT_PRINTER(const Value& printer, std::string_view name, int32_t flags) {
  return by_name(printer, Form::Printer, name, flags, kesh::PictureHeight);
}
int32_t PICTUREHEIGHT_BITMAP_PRINTER(const Value& printer, std::string_view picture, int32_t flags) {
  return by_bytes(printer, Form::Printer, picture, flags, kesh::PictureHeight);
}
int32_t PICTUREWIDTH(const Value& window, std::string_view name, int32_t flags) {
  return by_name(window, Form::Window, name, flags, kesh::PictureWidth);
}
int32_t PICTUREWIDTH_BITMAP(const Value& window, std::string_view picture, int32_t flags) {
  return by_bytes(window, Form::Window, picture, flags, kesh::PictureWidth);
}
int32_t PICTUREWIDTH_PRINTER(const Value& printer, std::string_view name, int32_t flags) {
  return by_name(printer, Form::Printer, name, flags, kesh::PictureWidth);
}
int32_t PICTUREWIDTH_BITMAP_PRINTER(const Value& printer, std::string_view picture, int32_t flags) {
  return by_bytes(printer, Form::Printer, picture, flags, kesh::PictureWidth);
}

}  // namespace rt
