#include "runtime/binding.h"

#include <cstring>

#include "kesh/kesh.h"
#include "runtime/errors.h"

namespace rt {

std::string kesh_name(std::string_view name) {
  if (name.size() > KESH_NAME_MAX) {
    raise(ERR_FIXED_STRING);
    name = name.substr(0, KESH_NAME_MAX);
  }
  return std::string(name);
}

std::string kesh_title(std::string_view text) { return std::string(text.substr(0, KESH_TITLE_MAX)); }

KeshBuffer::KeshBuffer(std::size_t size) : buf_(size == 0 ? 1 : size, '\0') {}

KeshBuffer::KeshBuffer(std::size_t size, std::string_view initial) : KeshBuffer(size) {
  std::size_t n = std::min(initial.size(), buf_.size() - 1);
  std::memcpy(buf_.data(), initial.data(), n);
}

std::string KeshBuffer::text() const {
  std::size_t n = ::strnlen(buf_.data(), buf_.size());
  return std::string(buf_.data(), n);
}

int32_t kesh_result(int32_t result) {
  if (result != 0) raise(result);
  return result;
}

bool check_gui_version() {
  KeshBuffer buf(256);
  kesh::GetProductInformation(kesh::PRODUCT_VERSION_CODE, buf.data(), buf.size());
  if (buf.text() == kesh::VERSION) return true;
  raise(ERR_WRONG_VERSION);
  return false;
}

}  // namespace rt
