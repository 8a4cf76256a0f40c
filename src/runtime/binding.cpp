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

namespace {

// Component n of a record value, when it is of the kind wanted.
const Value* field(const Value& ref, int n, Kind kind) {
  const Value* c = ref.component(n);
  return c != nullptr && c->is(kind) ? c : nullptr;
}

int32_t integer_field(const Value& ref, int n) {
  const Value* c = field(ref, n, Kind::Integer);
  if (c == nullptr) {
    raise(ERR_INTEGER_TYPE);
    return 0;
  }
  return c->as_int();
}

const std::string& string_field(const Value& ref, int n) {
  static const std::string none;
  const Value* c = field(ref, n, Kind::String);
  if (c == nullptr) {
    raise(ERR_STRING_TYPE);
    return none;
  }
  return c->as_str().str();
}

}  // namespace

std::string kesh_ref_name(const Value& ref) { return kesh_name(string_field(ref, 1)); }
std::string kesh_ref_data(const Value& ref) { return string_field(ref, 5); }

int32_t kesh_ref_id(const Value& ref) { return integer_field(ref, 2); }
int32_t kesh_ref_extra(const Value& ref) { return integer_field(ref, 4); }

KeshRef kesh_ref(const Value& ref) {
  KeshRef r;
  r.name = kesh_ref_name(ref);
  r.id = kesh_ref_id(ref);
  return r;
}

std::optional<int32_t> device_handle(const Value& ref, Form form, bool report_unloaded) {
  const int32_t handle = kesh_ref_extra(ref);
  if (form == Form::Window && handle == 0) {
    if (report_unloaded) raise(ERR_WINDOW_NOT_LOADED);
    return std::nullopt;
  }
  return handle;
}

// KESH serves one program per process and does not tell instances apart.
int32_t instance_handle() { return 1; }

bool check_gui_version() {
  KeshBuffer buf(256);
  kesh::GetProductInformation(kesh::PRODUCT_VERSION_CODE, buf.data(), buf.size());
  if (buf.text() == kesh::VERSION) return true;
  raise(ERR_WRONG_VERSION);
  return false;
}

}  // namespace rt
