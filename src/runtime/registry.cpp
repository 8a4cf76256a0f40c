/*
 * Carries registry requests to KESH and turns its replies into Strs and string arrays. Names and
 * paths arrive as views and are copied into NUL-terminated strings for each call. The two listing
 * routines take one long text, split it with listing_lines and store the pieces through
 * put_element, while REGREADVALUE goes past KESH and reads the settings store itself. Nothing is
 * kept here between calls.
 */
#include "runtime/registry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kesh/kesh.h"
#include "os/settings_store.h"
#include "os/text.h"
#include "runtime/binding.h"
#include "runtime/reference.h"

namespace rt {

namespace {

constexpr int32_t SETTING_BUFFER = 1024;
constexpr int32_t LIST_BUFFER = 65535;

// The lines of a KESH listing, each up to its line feed; a last piece without one is no line.
std::vector<std::string_view> listing_lines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. "a\nb\nc" gives "a" and "b";
  // an empty line gives an empty view.
  std::vector<std::string_view> lines;
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos; text.remove_prefix(lf + 1))
    lines.push_back(text.substr(0, lf));
  return lines;
}

// An element's text, cut to the element's limit without an error.
void put_element(Value* element, std::string_view text) {
  // The cut matches the maximum that the string array constructors give their elements.
  if (element != nullptr) element->as_str().assign(text.substr(0, STRING_ELEMENT_MAX));
}

// The bytes two hexadecimal digits each give (a character that is no digit counts as 0; an odd
// last digit is dropped).
std::string bytes_of_hex_pairs(std::string_view hex) {
  std::string out;
  // Stops when fewer than two digits are left: "4A6F7" gives 4*16+10 = 74 and 6*16+15 = 111, the
  // text "Jo", and the 7 is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::max(os::hex_digit(hex[i]), 0) * 16 + std::max(os::hex_digit(hex[i + 1]), 0));
  return out;
}

// Nine digits are at most 999,999,999, which fits an int32_t, so stoi cannot go out of range. A
// sign, a space or a tenth digit makes the result 0.
int32_t decimal_or_zero(std::string_view text) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(std::string(text));
}

}  // namespace

void REGDELETESETTING(int32_t root, std::string_view key) {
  // A null name asks for the whole key, and REGDELETESETTING_VALUE passes a real name instead. The
  // temporary strings live until the call returns, so their c_str pointers stay valid during it.
  kesh::RegDeleteSetting(root, std::string(key).c_str(), nullptr);
}

void REGDELETESETTING_VALUE(int32_t root, std::string_view key, std::string_view name) {
  kesh::RegDeleteSetting(root, std::string(key).c_str(), std::string(name).c_str());
}

void REGKEYEXISTS(int32_t root, std::string_view key, std::string_view name, bool& exists) {
  // Starts at 0, so the answer is false if the call leaves the flag alone.
  uint8_t flag = 0;
  kesh::RegKeyExists(root, std::string(key).c_str(), std::string(name).c_str(), &flag);
  exists = flag != 0;
}

void REGGETSETTING(int32_t root, std::string_view key, std::string_view name, Str& out) {
  KeshBuffer buf(SETTING_BUFFER);
  // The null stands for no default text; REGGETSETTING_DEFAULT passes one in its place.
  kesh::RegGetSetting(root, std::string(key).c_str(), std::string(name).c_str(), nullptr, buf.data(), buf.size());
  out.assign(buf.text());
}

void REGGETSETTING_DEFAULT(int32_t root, std::string_view key, std::string_view name, std::string_view default_text,
                           Str& out) {
  KeshBuffer buf(SETTING_BUFFER);
  kesh::RegGetSetting(root, std::string(key).c_str(), std::string(name).c_str(), std::string(default_text).c_str(),
                      buf.data(), buf.size());
  out.assign(buf.text());
}

void REGGETSETTINGINFO_RT(int32_t root, std::string_view key, std::string_view name, Str& data, int32_t& type,
                          int32_t& size) {
  // The buffer holds the target's whole length and the zero byte after it.
  const int32_t length = data.bounded() ? data.max() : SETTING_BUFFER;
  // A target limited to 80 characters gets 81 bytes, and KESH is told 81.
  std::string buf(static_cast<std::size_t>(length) + 1, '\0');
  type = 0;
  size = 0;
  kesh::RegGetSettingInfo(root, std::string(key).c_str(), std::string(name).c_str(), buf.data(), length + 1, &type,
                          &size);
  // Binary data may contain zero bytes, so its length comes from size and not from a NUL. With a
  // length of 80, a size of 80 is taken whole, while 81 or a negative size gives the empty text.
  if (type == REG_BINARY_DATA) {
    data.assign(size >= 0 && size <= length ? std::string_view(buf).substr(0, static_cast<std::size_t>(size))
                                            : std::string_view());
  } else {
    data.assign(std::string_view(buf.c_str()));
  }
}

void REGGETALLSECTIONS(int32_t root, std::string_view key, Value& out) {
  KeshBuffer buf(LIST_BUFFER);
  kesh::RegGetAllSections(root, std::string(key).c_str(), buf.data(), buf.size());
  // Kept in a local because lines holds views into it.
  std::string text = buf.text();
  std::vector<std::string_view> lines = listing_lines(text);
  // The upper bound is at least 1: three subkeys give 1..3, none gives 1..1 with its element left
  // empty.
  NEWSTRINGARRAY1D(out, 1, std::max<int32_t>(static_cast<int32_t>(lines.size()), 1));
  for (std::size_t i = 0; i < lines.size(); ++i) put_element(out.as_array().at(static_cast<int32_t>(i + 1)), lines[i]);
}

// Each line is read as name, tab, data, tab, type number. "Color\t4A6F\t3" becomes a row of
// "Color" and "Jo", because type 3 has its hexadecimal digits turned back into bytes.
void REGGETALLSETTINGS(int32_t root, std::string_view key, Value& out) {
  KeshBuffer buf(LIST_BUFFER);
  kesh::RegGetAllSettings(root, std::string(key).c_str(), buf.data(), buf.size());
  std::string text = buf.text();
  std::vector<std::string_view> lines = listing_lines(text);
  NEWSTRINGARRAY2D(out, 1, std::max<int32_t>(static_cast<int32_t>(lines.size()), 1), 1, 2);
  Array& a = out.as_array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::size_t tab1 = line.find('\t');
    // Without a tab, tab1 is npos and the whole line becomes the name, with empty data.
    std::string_view name = line.substr(0, tab1);
    std::string_view data, type_text;
    if (tab1 != std::string_view::npos) {
      std::string_view rest = line.substr(tab1 + 1);
      std::size_t tab2 = rest.find('\t');
      data = rest.substr(0, tab2);
      if (tab2 != std::string_view::npos) type_text = rest.substr(tab2 + 1);
    }
    const auto row = static_cast<int32_t>(i + 1);
    put_element(a.at(row, 1), name);
    // A missing or unreadable type counts as 0, so the data is then stored as it stands.
    if (decimal_or_zero(type_text) == REG_BINARY_DATA) {
      put_element(a.at(row, 2), bytes_of_hex_pairs(data));
    } else {
      put_element(a.at(row, 2), data);
    }
  }
}

void REGSAVESETTING(int32_t root, std::string_view key, std::string_view name, std::string_view text) {
  // KESH reports through this pointer argument; the value is not passed on.
  int32_t result = 0;
  kesh::RegSaveSetting(root, std::string(key).c_str(), std::string(name).c_str(), std::string(text).c_str(), REG_TEXT,
                       0, &result);
}

void REGSAVESETTING_TYPED(int32_t root, std::string_view key, std::string_view name, std::string_view data,
                          int32_t type, int32_t& result) {
  const std::string bytes(data);
  // Only binary data needs its size, since it may hold zero bytes; for other types the size is 0
  // and the text ends at its first NUL.
  const int32_t size = type == REG_BINARY_DATA ? static_cast<int32_t>(bytes.size()) : 0;
  result = 0;
  kesh::RegSaveSetting(root, std::string(key).c_str(), std::string(name).c_str(), bytes.c_str(), type, size, &result);
}

void REGREADVALUE(int32_t root, const char* key, const char* name, char* buffer, int32_t buffer_size, int32_t* type,
                  int32_t* size) {
  // The outputs are cleared before the arguments are checked, so a refused call also leaves them
  // defined.
  if (buffer != nullptr && buffer_size > 0) std::memset(buffer, 0, static_cast<std::size_t>(buffer_size));
  if (type != nullptr) *type = 0;
  if (size != nullptr) *size = 0;
  const std::string_view path = os::text_of(key);
  // Buffer and size must be given together or not at all. A null buffer with size 0 is accepted
  // and asks for type and size only.
  if (root == 0 || key == nullptr || path.empty() || path.front() == '\\' || path.back() == '\\' || name == nullptr ||
      (buffer != nullptr) != (buffer_size > 0) || type == nullptr || size == nullptr)
    return;
  const os::SettingsStore store = os::SettingsStore::user();
  // Root handles such as 0x80000002 are negative as int32_t; the cast restores their unsigned
  // value.
  const auto root_key = static_cast<uint32_t>(root);
  if (!store.key_exists(root_key, path)) return;
  std::optional<os::RegistryValue> v = store.value(root_key, path, name);
  if (!v) return;
  *type = static_cast<int32_t>(v->type);
  *size = static_cast<int32_t>(std::min<std::size_t>(v->data.size(), INT32_MAX));
  if (buffer == nullptr) return;
  const auto room = static_cast<std::size_t>(buffer_size);
  switch (v->type) {
    case os::REG_SZ:
    case os::REG_EXPAND_SZ:
    case os::REG_BINARY:
      // An exact fit is copied. Data of 6 bytes for a buffer of 5 leaves the buffer zero, but size
      // still says 6, so the caller can see how much room is needed.
      if (v->data.size() <= room) std::memcpy(buffer, v->data.data(), v->data.size());
      break;
    case os::REG_DWORD: {
      uint32_t n = 0;
      // The lowest byte is stored first, so the loop runs from the last byte down: 2C 01 00 00
      // builds 0, 0, 1 and then 1*256+44 = 300. The unsigned cast keeps bytes above 127 from
      // spreading their sign bit.
      for (std::size_t i = std::min<std::size_t>(v->data.size(), 4); i-- > 0;)
        n = n << 8 | static_cast<unsigned char>(v->data[i]);
      // room is at least 1 here, because a buffer without a size was refused above. One byte is
      // left as the closing NUL, so 300 in a buffer of 3 gives "30".
      std::string digits = std::to_string(n).substr(0, room - 1);
      std::memcpy(buffer, digits.data(), digits.size());
      *size = 4;
      break;
    }
    default:
      break;
  }
}

}  // namespace rt
