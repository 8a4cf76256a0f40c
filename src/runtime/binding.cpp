/*
 * Carries arguments over to the KESH calls and brings answers and error numbers back. A call on a
 * reference first builds a KeshTarget from the record's components, gives up if the name could not
 * be read, then calls the routine with name and id and passes its result to kesh_result, which
 * leaves a non-zero number pending. Text answers come back through buffers that are read up to the
 * first NUL, so each buffer has one in place before the call.
 */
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

// A size of 0 becomes 1, so that data() has a byte to point at and the size - 1 of the in/out
// constructor cannot wrap.
KeshBuffer::KeshBuffer(std::size_t size) : buf_(size == 0 ? 1 : size, '\0') {}

KeshBuffer::KeshBuffer(std::size_t size, std::string_view initial) : KeshBuffer(size) {
  // The last byte stays NUL: with a size of 8, a text of 10 characters is cut to 7.
  std::size_t n = std::min(initial.size(), buf_.size() - 1);
  if (n > 0) std::memcpy(buf_.data(), initial.data(), n);  // an empty view may have no data at all
}

std::string KeshBuffer::text() const {
  // The bound stops the search at the buffer's end when the routine filled it without a NUL.
  std::size_t n = ::strnlen(buf_.data(), buf_.size());
  return std::string(buf_.data(), n);
}

// size_ is declared before buf_ and so set first; the allocation relies on that order to see the
// corrected size.
KeshTextBuffer::KeshTextBuffer(std::size_t size) : size_(size == 0 ? 1 : size), buf_(new char[size_]) { buf_[0] = '\0'; }

std::string KeshTextBuffer::text() const { return std::string(buf_.get(), ::strnlen(buf_.get(), size_)); }

int32_t kesh_result(int32_t result) {
  if (result != 0) raise(result);
  return result;
}

bool kesh_text_fits(std::string_view text) {
  // Strictly less, because the closing NUL takes one more character of the block.
  if (text.size() < static_cast<std::size_t>(MAX_TEXT)) return true;
  raise(ERR_BLOCK_TOO_LARGE);
  return false;
}

bool check_gui_version() {
  KeshBuffer buf(256);
  kesh::GetProductInformation(kesh::PRODUCT_VERSION_CODE, buf.data(), buf.size());
  if (buf.text() == kesh::VERSION) return true;
  raise(ERR_WRONG_VERSION);
  return false;
}

// ---- Calls on a reference --------------------------------------------------------------------

namespace {

constexpr int CALLBACK_FIELD = 3;
constexpr int EXTRA_FIELD = 4;

// Component n of a record when it is of the kind, else nullptr.
const Value* field_of(const Value& ref, int n, Kind kind) {
  const Value* c = ref.is_record_like() ? ref.component(n) : nullptr;
  return c != nullptr && c->is(kind) ? c : nullptr;
}

int32_t int_field(const Value& ref, int n) {
  const Value* c = field_of(ref, n, Kind::Integer);
  if (c != nullptr) return c->as_int();
  raise(ERR_INTEGER_TYPE);
  return 0;
}

}  // namespace

KeshTarget::KeshTarget(const Value& ref, bool with_id) {
  const Value* n = field_of(ref, 1, Kind::String);
  if (n == nullptr) {
    raise(ERR_STRING_TYPE);
    return;
  }
  name = kesh_name(n->as_str());
  // An unreadable id does not clear `ok`: the call still goes out, with id 0 and the error
  // pending.
  if (with_id) id = int_field(ref, 2);
  ok = true;
}

int32_t ref_callback_of(const Value& ref) { return int_field(ref, CALLBACK_FIELD); }
int32_t ref_extra_of(const Value& ref) { return int_field(ref, EXTRA_FIELD); }

int32_t* ref_extra_cell(Value& ref, int32_t& scratch) {
  // field_of serves only as the test here; the cell itself is fetched again because KESH needs it
  // writable.
  if (field_of(ref, EXTRA_FIELD, Kind::Integer) != nullptr) return &ref.component(EXTRA_FIELD)->as_int();
  raise(ERR_INTEGER_TYPE);
  scratch = 0;
  return &scratch;
}

bool window_handle(const Value& ref, int32_t& handle) {
  handle = ref_extra_of(ref);
  if (handle != 0) return true;
  raise(ERR_WINDOW_NOT_LOADED);
  return false;
}

std::string get_text_property(const Value& ref, KeshTextGetter routine, int32_t size) {
  KeshTarget t(ref);
  if (!t.ok) return {};
  KeshBuffer buf(static_cast<std::size_t>(size));
  kesh_result(routine(t.c_name(), t.id, buf.data(), buf.size()));
  return buf.text();
}

void set_text_property(const Value& ref, KeshTextSetter routine, std::string_view text) {
  KeshTarget t(ref);
  if (!t.ok || !kesh_text_fits(text)) return;
  // The view need not end in NUL, so a copy is made; the temporary lives until the call has
  // returned.
  kesh_result(routine(t.c_name(), t.id, std::string(text).c_str()));
}

void get_logical_property(const Value& ref, KeshLogicalGetter routine, bool& out) {
  out = false;
  KeshTarget t(ref);
  if (!t.ok) return;
  uint8_t logical = 0;
  kesh_result(routine(t.c_name(), t.id, &logical));
  out = logical != 0;
}

void set_logical_property(const Value& ref, KeshIntSetter routine, bool value) {
  set_int_property(ref, routine, value ? 1 : 0);
}

void get_int_property(const Value& ref, KeshIntGetter routine, int32_t& out) {
  KeshTarget t(ref);
  if (t.ok) kesh_result(routine(t.c_name(), t.id, &out));
}

void set_int_property(const Value& ref, KeshIntSetter routine, int32_t value) {
  KeshTarget t(ref);
  if (t.ok) kesh_result(routine(t.c_name(), t.id, value));
}

}  // namespace rt
