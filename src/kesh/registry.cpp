// The registry routines on the per-user settings store. Every call reads the store's file anew,
// so values saved by another program, or before a restart, are seen at once.
#include <cstring>

#include "kesh/answer.h"
#include "kesh/kesh.h"
#include "os/settings_store.h"
#include "os/system_errors.h"
#include "os/text.h"

namespace kesh {

namespace {

// Roots arrive as signed integers but the store takes them unsigned; the cast keeps the bit
// pattern, so a root with its top bit set, negative here, reaches the store as the same 32 bits.
uint32_t root_of(int32_t root) { return static_cast<uint32_t>(root); }

// The first `width` bytes of `data` as an unsigned number, low byte first (missing bytes are 0).
uint64_t little_endian(std::string_view data, std::size_t width) {
  uint64_t n = 0;
  // The loop runs from the highest byte used down to byte 0, so each shift makes room for a lower
  // one: bytes 01 02 with width 4 give 2 * 256 + 1 = 513. The unsigned cast stops a byte above 7F
  // from being sign-extended into the higher bits.
  for (std::size_t i = std::min(width, data.size()); i-- > 0;) n = n << 8 | static_cast<unsigned char>(data[i]);
  return n;
}

// A value's data as a text: numbers in unsigned decimal, anything else up to its first NUL.
std::string value_text(const os::RegistryValue& v) {
  if (v.type == os::REG_DWORD) return std::to_string(little_endian(v.data, 4));
  if (v.type == os::REG_QWORD) return std::to_string(little_endian(v.data, 8));
  // Without a NUL, find gives npos and substr keeps the whole data. Binary data would be cut at
  // its first zero byte, which is why the callers treat REG_BINARY separately.
  return std::string(v.data.substr(0, v.data.find('\0')));
}

std::string hex_pairs(std::string_view data) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2);
  for (char c : data) {
    // Plain char may be signed; without this cast a byte such as FF could give a negative index
    // into HEX.
    auto b = static_cast<unsigned char>(c);
    out += HEX[b >> 4];
    out += HEX[b & 15];
  }
  return out;
}

// A name or data in a line of RegGetAllSettings: tabs and line feeds would split the line.
std::string listing_field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n') c = ' ';
  return text;
}

// A decimal number, optionally negative, of at most `bits` bits, as the bytes of that number.
bool number_bytes(std::string_view text, int bits, std::string& out) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Twenty digits are enough for the largest 64-bit number, 18446744073709551615, and keep n far
  // below the limit of its 128 bits, so the range can be tested once after the loop.
  if (text.empty() || text.size() > 20) return false;
  unsigned __int128 n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  const unsigned __int128 max_unsigned = (static_cast<unsigned __int128>(1) << bits) - 1;
  // A negative number may reach one further than the largest positive signed one: with 32 bits,
  // -2147483648 passes and -2147483649 fails. Without a sign the full unsigned range up to
  // 4294967295 is accepted.
  if (negative ? n > (max_unsigned >> 1) + 1 : n > max_unsigned) return false;
  // Two's complement: -1 with 32 bits becomes 4294967296 - 1, stored as FF FF FF FF. The mask
  // turns "-0", which would give 4294967296, back into 0.
  if (negative) n = (max_unsigned + 1 - n) & max_unsigned;
  out.clear();
  for (int i = 0; i < bits / 8; ++i) out += static_cast<char>(static_cast<unsigned>(n >> (8 * i)) & 0xFF);
  return true;
}

}  // namespace

int32_t Api::RegDeleteSetting(int32_t root, const char* key, const char* name) {
  os::SettingsStore store = os::SettingsStore::user();
  // Only a null name removes the key itself; an empty name still goes to remove_value.
  if (name == nullptr) return store.remove_key(root_of(root), os::text_of(key));
  return store.remove_value(root_of(root), os::text_of(key), name);
}

int32_t Api::RegGetAllSections(int32_t root, const char* key, char* buf, int32_t size) {
  std::vector<std::string> names = os::SettingsStore::user().subkeys(root_of(root), os::text_of(key));
  int32_t written = put_lines(buf, size, names);
  // put_lines answers how many lines it wrote, so a count below the number of names means that the
  // buffer was too small.
  return written == static_cast<int32_t>(names.size()) ? os::ERROR_SUCCESS : os::ERROR_MORE_DATA;
}

int32_t Api::RegGetAllSettings(int32_t root, const char* key, char* buf, int32_t size) {
  std::vector<std::string> lines;
  for (const os::NamedValue& v : os::SettingsStore::user().values(root_of(root), os::text_of(key))) {
    // Binary data is listed as hex pairs, so zero bytes neither end the text nor get lost: 0A 00
    // FF becomes "0A00FF".
    std::string data = v.value.type == os::REG_BINARY ? hex_pairs(v.value.data) : value_text(v.value);
    lines.push_back(listing_field(v.name) + '\t' + listing_field(std::move(data)) + '\t' +
                    std::to_string(v.value.type));
  }
  int32_t written = put_lines(buf, size, lines);
  return written == static_cast<int32_t>(lines.size()) ? os::ERROR_SUCCESS : os::ERROR_MORE_DATA;
}

int32_t Api::RegGetSetting(int32_t root, const char* key, const char* name, const char* default_text, char* buf,
                           int32_t size) {
  std::optional<os::RegistryValue> v = os::SettingsStore::user().value(root_of(root), os::text_of(key), os::text_of(name));
  if (!v) {
    // The default goes into the buffer, but the result still tells the caller that the value was
    // missing. Whether the default fitted is not reported.
    put_text(buf, size, os::text_of(default_text));
    return os::ERROR_FILE_NOT_FOUND;
  }
  return put_text(buf, size, value_text(*v)) ? os::ERROR_SUCCESS : os::ERROR_MORE_DATA;
}

int32_t Api::RegGetSettingInfo(int32_t root, const char* key, const char* name, char* buf, int32_t size,
                               int32_t* type, int32_t* data_size) {
  // The answers are cleared before the lookup, so a missing value leaves type 0, size 0 and an
  // empty text.
  if (type != nullptr) *type = 0;
  if (data_size != nullptr) *data_size = 0;
  put_text(buf, size, "");
  std::optional<os::RegistryValue> v = os::SettingsStore::user().value(root_of(root), os::text_of(key), os::text_of(name));
  if (!v) return os::ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = static_cast<int32_t>(v->type);
  // This is the size of the stored data, not of the text returned: a DWORD of 1000 reports 4
  // bytes. It is set before the buffer is filled, so it also holds when the result is
  // ERROR_MORE_DATA.
  if (data_size != nullptr) *data_size = static_cast<int32_t>(std::min<std::size_t>(v->data.size(), INT32_MAX));
  if (v->type != os::REG_BINARY) return put_text(buf, size, value_text(*v)) ? os::ERROR_SUCCESS : os::ERROR_MORE_DATA;
  // Binary data is copied whole or not at all. The test for a negative size must precede the cast,
  // which would turn it into a huge unsigned number.
  if (buf == nullptr || size < 0 || v->data.size() > static_cast<std::size_t>(size)) return os::ERROR_MORE_DATA;
  std::memcpy(buf, v->data.data(), v->data.size());
  // The closing NUL is written only when a byte is left over; data that exactly fills the buffer
  // is known by its data_size.
  if (v->data.size() < static_cast<std::size_t>(size)) buf[v->data.size()] = '\0';
  return os::ERROR_SUCCESS;
}

int32_t Api::RegKeyExists(int32_t root, const char* key, const char* name, uint8_t* exists) {
  os::SettingsStore store = os::SettingsStore::user();
  // A null or empty name asks about the key, any other name about that value within it.
  bool found = os::text_of(name).empty() ? store.key_exists(root_of(root), os::text_of(key))
                                     : store.value(root_of(root), os::text_of(key), name).has_value();
  if (exists != nullptr) *exists = found ? 1 : 0;
  return found ? os::ERROR_SUCCESS : os::ERROR_FILE_NOT_FOUND;
}

int32_t Api::RegSaveSetting(int32_t root, const char* key, const char* name, const char* data, int32_t type,
                            int32_t size, int32_t* result) {
  os::RegistryValue value{static_cast<uint32_t>(type), {}};
  int32_t r = os::ERROR_SUCCESS;
  // A positive size means raw bytes, taken as they are, zero bytes included. Size 0 means that
  // data is a text, to be converted according to the type.
  if (size < 0 || (size > 0 && data == nullptr)) {
    r = os::ERROR_INVALID_PARAMETER;
  } else if (size > 0) {
    value.data.assign(data, static_cast<std::size_t>(size));
  } else if (value.type == os::REG_DWORD || value.type == os::REG_QWORD) {
    if (!number_bytes(os::text_of(data), value.type == os::REG_DWORD ? 32 : 64, value.data)) r = os::ERROR_INVALID_PARAMETER;
  } else {
    value.data = os::text_of(data);
    // String types are stored with their closing NUL, so "abc" takes 4 bytes; other types get the
    // bytes of the text alone.
    if (value.type == os::REG_SZ || value.type == os::REG_EXPAND_SZ) value.data += '\0';
  }
  // The store is touched only when the data was accepted, so a malformed number leaves an existing
  // value unchanged.
  if (r == os::ERROR_SUCCESS) r = os::SettingsStore::user().save(root_of(root), os::text_of(key), os::text_of(name), std::move(value));
  if (result != nullptr) *result = r;
  return r;
}

}  // namespace kesh
