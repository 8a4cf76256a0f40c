/*
 * Codes and decodes texts by key shift, Base64 and hexadecimal, and computes CRC-32 values.
 * STRINGCODEC is the dispatcher: it picks the step from the mode, fetches the machine key where
 * the mode needs it, and delivers the result into the caller's text. Each decoder takes loose
 * input without reporting an error, skipping or zeroing what it cannot read. The CRC works on
 * tables that are built once, at the first call, and shared from then on.
 */
#include "runtime/codec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "os/atomic_file.h"
#include "os/settings_store.h"
#include "os/text.h"
#include "runtime/random.h"
#include "runtime/registry.h"

namespace rt {

namespace {

constexpr std::size_t MACHINE_KEY_MAX = 255;
constexpr int PADDING_MAX = 40;
constexpr std::size_t BASE64_GROUPS_PER_LINE = 19;

constexpr char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char HEX[] = "0123456789ABCDEF";

// The key must not be empty, as its size is the divisor that makes it repeat. The cast back to a
// byte wraps modulo 256, which makes the two directions undo each other: 250 + 10 = 260 is stored
// as 4, and 4 - 10 = -6 as 250.
std::string shifted(std::string_view key, int direction, std::string_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto t = static_cast<unsigned char>(text[i]);
    const auto k = static_cast<unsigned char>(key[i % key.size()]);
    out[i] = static_cast<char>(direction > 0 ? t + k : t - k);
  }
  return out;
}

// 0 to 40 random control characters (codes 0-31).
std::string padding() {
  // The + 1 lets the maximum itself come up: a random value of 0.98 gives 40.18, cut to 40.
  const int count = static_cast<int>(random_real() * (PADDING_MAX + 1));
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(static_cast<int>(random_real() * 32));
  return out;
}

bool is_control(char c) { return static_cast<unsigned char>(c) < 32; }

// Control characters that belonged to the text's own ends go too, since they cannot be told from
// padding; a text of nothing else becomes empty.
std::string without_control_ends(std::string text) {
  std::size_t start = 0, end = text.size();
  while (start < end && is_control(text[start])) ++start;
  while (end > start && is_control(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The -1 also covers "=", which base64_decode therefore has to admit separately.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Tables for eight bytes at a time: table[0] is the byte-wise table, table[k][n] the CRC of n
// followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
const CrcTables& crc_tables() {
  static const CrcTables tables = [] {
    CrcTables t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][n] = c;
    }
    // Each table is derived from the one before it by running one more zero byte through the
    // byte-wise table, so k has to rise and table 0 has to be complete first.
    for (uint32_t n = 0; n < 256; ++n)
      for (std::size_t k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
    return t;
  }();
  return tables;
}

// The registry's product id under one of the system's version keys, cut to 255 characters.
std::string product_id(const char* key) {
  // The buffer starts as NULs, so a call that writes nothing gives the empty text on which
  // MACHINEKEY moves to its next source.
  char buf[MACHINE_KEY_MAX + 1] = {};
  int32_t type = 0, size = 0;
  REGREADVALUE(static_cast<int32_t>(os::HKEY_LOCAL_MACHINE), key, "ProductId", buf, sizeof buf, &type, &size);
  return std::string(buf, ::strnlen(buf, MACHINE_KEY_MAX));
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  const std::size_t groups = bytes.size() / 3;
  // The size must be exact, as the characters are stored through a bare pointer. 58 bytes are 19
  // groups and one byte over: 76 characters, 1 line feed and 4 for the rest, 81 in all. The line
  // feed comes after a full line even when nothing follows it.
  std::string out(groups * 4 + groups / BASE64_GROUPS_PER_LINE + (bytes.size() % 3 != 0 ? 4 : 0), '\0');
  char* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t g = 1; g <= groups; ++g, p += 3) {
    const uint32_t v = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    *o++ = BASE64[v >> 18];
    *o++ = BASE64[v >> 12 & 63];
    *o++ = BASE64[v >> 6 & 63];
    *o++ = BASE64[v & 63];
    if (g % BASE64_GROUPS_PER_LINE == 0) *o++ = '\n';
  }
  const std::size_t rest = bytes.size() % 3;
  // One byte left over gives two digits and "==", two bytes give three digits and "=". The single
  // byte 77 becomes "TQ==": 77 >> 2 is 19 (T), and its low two bits moved up give 16 (Q).
  if (rest != 0) {
    const uint32_t b1 = rest == 2 ? p[1] : 0;
    *o++ = BASE64[p[0] >> 2];
    *o++ = BASE64[(p[0] & 3) << 4 | b1 >> 4];
    *o++ = rest == 2 ? BASE64[(b1 & 15) << 2] : '=';
    *o++ = '=';
  }
  return out;
}

std::string base64_decode(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (base64_value(c) >= 0 || c == '=') kept += c;
  std::string out;
  // One to three characters left after the last full group are dropped. An "=" counts as 0 in the
  // sums and suppresses its byte: "TQ==" gives 19 << 2 | 16 >> 4 = 77 and nothing more.
  for (std::size_t i = 0; i + 4 <= kept.size(); i += 4) {
    int v[4];
    for (int k = 0; k < 4; ++k) v[k] = kept[i + k] == '=' ? 0 : base64_value(kept[i + k]);
    out += static_cast<char>(v[0] << 2 | v[1] >> 4);
    if (kept[i + 2] != '=') out += static_cast<char>((v[1] & 15) << 4 | v[2] >> 2);
    if (kept[i + 3] != '=') out += static_cast<char>((v[2] & 3) << 6 | v[3]);
  }
  return out;
}

std::string hex_encode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += HEX[b >> 4];
    out += HEX[b & 15];
    out += ' ';
  }
  return out;
}

std::string hex_decode(std::string_view text) {
  // The result never exceeds half the text's length. In "ABC" the lone C would pair with a 0, but
  // the room of 1 is already taken by AB. Blanks are skipped only after a pair; elsewhere a
  // character that is no digit counts as 0.
  const std::size_t room = text.size() / 2;
  std::string out;
  auto digit = [&text](std::size_t k) { return k < text.size() ? std::max(os::hex_digit(text[k]), 0) : 0; };
  for (std::size_t i = 0; i < text.size();) {
    const char byte = static_cast<char>(digit(i) * 16 + digit(i + 1));
    if (out.size() < room) out += byte;
    i += 2;
    while (i < text.size() && (text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == ' ')) ++i;
  }
  return out;
}

uint32_t crc32_of(std::string_view bytes, uint32_t before) {
  const CrcTables& t = crc_tables();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  // This inversion undoes the one at the return, so the result for one piece can be passed as
  // `before` for the next, and 0 starts afresh.
  uint32_t c = before ^ 0xFFFFFFFFu;
  for (; n >= 8; p += 8, n -= 8) {
    // The first four bytes are put together lowest first, whatever the machine's byte order. The
    // earlier a byte stands in the block, the more bytes follow it and the higher its table: p[0]
    // has seven after it and uses table 7.
    const uint32_t lo = c ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    c = t[7][lo & 0xFF] ^ t[6][lo >> 8 & 0xFF] ^ t[5][lo >> 16 & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^
        t[1][p[6]] ^ t[0][p[7]];
  }
  // At most seven bytes are left: 11 bytes take one round of eight above and three here.
  for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void KEYSHIFT(std::string_view key, int32_t direction, std::string_view text, Str& out) {
  // Leaves `out` as it was, where STRINGCODEC empties it.
  if (key.empty() || text.empty() || (direction != 1 && direction != -1)) return;
  out.assign(shifted(key, direction, text));
}

// The first source that gives a text wins. The order matters: a text coded under one key decodes
// only under the same key, so a change here makes texts coded earlier unreadable.
std::string MACHINEKEY() {
  std::string key = product_id("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
  if (key.empty()) key = product_id("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  if (key.empty()) {
    std::string id;
    if (os::read_whole_file("/etc/machine-id", 4096, id) == 0) {
      while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
      key = id.substr(0, MACHINE_KEY_MAX);
    }
  }
  return key.empty() ? std::string(FALLBACK_MACHINE_KEY) : key;
}

void MACHINEKEY(Str& out) { out.assign(MACHINEKEY()); }

void STRINGCODEC(std::string_view key, int32_t mode, std::string_view text, Str& out) {
  // `out` is emptied before the text is read, so the text must not be a view of its characters.
  out.clear();
  if (text.empty()) return;
  std::string result;
  if (mode == 1 || mode == -1) {
    // An empty key is replaced by one of length 1, because shifted divides by the key's size.
    result = shifted(key.empty() ? std::string_view("\0", 1) : key, mode, text);
  } else if (mode == codec_mode("PIDX") || mode == codec_mode("PIDD")) {
    std::string machine = MACHINEKEY();
    result = shifted(machine, mode == codec_mode("PIDX") ? 1 : -1, text);
  } else if (mode == codec_mode("PICX")) {
    std::string machine = MACHINEKEY();
    // The padding is joined on before the shift, so the key starts at the first padding character.
    // PICD therefore has to shift back over the whole text first and strip the ends afterwards.
    std::string padded = padding();
    padded += text;
    padded += padding();
    result = shifted(machine, 1, padded);
  } else if (mode == codec_mode("PICD")) {
    result = without_control_ends(shifted(MACHINEKEY(), -1, text));
  } else if (mode == codec_mode("B64X")) {
    result = base64_encode(text);
  } else if (mode == codec_mode("B64D")) {
    result = base64_decode(text);
  } else if (mode == codec_mode("HEXX")) {
    result = hex_encode(text);
  } else if (mode == codec_mode("HEXD")) {
    result = hex_decode(text);
  }
  if (out.bounded()) {
    out.assign(result);
  } else {
    out = Str(std::move(result));  // nothing to cut: the coded text moves in whole
  }
}

int32_t STRCRC32(std::string_view text, int32_t direction, int32_t& out) {
  if (text.empty()) return out = 0;
  if (direction != 0) return out = static_cast<int32_t>(crc32_of(text));
  const std::string reversed(text.rbegin(), text.rend());
  return out = static_cast<int32_t>(crc32_of(reversed));
}

bool is_char_array(const Value& v) {
  if (!v.is(Kind::Array)) return false;
  const Array& a = v.as_array();
  // The element type is the prototype's, or the first element's for an array made without one.
  const Value* type = !a.element.is_none() ? &a.element : a.elements.empty() ? nullptr : &a.elements.front();
  return a.dims == 1 && a.lo[0] == 1 && type != nullptr && type->is(Kind::Enum);
}

// Expects a value that is_char_array has accepted, as it takes the array without asking.
std::string char_array_bytes(const Value& v) {
  std::string bytes;
  bytes.reserve(v.as_array().count());
  for (const Value& e : v.as_array().elements) bytes += static_cast<char>(e.as_enum() & 0xFF);
  return bytes;
}

void CHARARRAYTOTEXT(const Value& array, Str& out) {
  out.clear();
  if (is_char_array(array) && array.as_array().lo[0] == 1) out.assign(char_array_bytes(array));
}

}  // namespace rt
