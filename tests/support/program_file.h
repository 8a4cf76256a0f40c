// Tiny Windows program files (PE32) made in the tests: one resource section holding one version
// resource, and the offsets at which tests damage them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test::pe {

inline void put16(std::string& b, std::size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
inline void put32(std::string& b, std::size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
inline void pad4(std::string& b) { b.resize((b.size() + 3) & ~std::size_t{3}, '\0'); }
inline std::string utf16(std::string_view s) {
  std::string out;
  for (char c : s) out += {c, '\0'};
  return out + std::string(2, '\0');
}

// A version node: length, value length, type, key, value, children.
inline std::string node(std::string_view key, bool text, std::string_view value,
                        const std::vector<std::string>& children = {}) {
  std::string b(6, '\0');
  b += utf16(key);
  pad4(b);
  std::string v = text ? utf16(value) : std::string(value);
  b += v;
  for (const std::string& c : children) {
    pad4(b);
    b += c;
  }
  put16(b, 0, static_cast<uint32_t>(b.size()));
  put16(b, 2, static_cast<uint32_t>(text ? v.size() / 2 : v.size()));
  put16(b, 4, text ? 1 : 0);
  return b;
}

// A version block whose English string table holds a description and the product version.
inline std::string version_block(std::string_view product_version = "4.0.5") {
  std::string fixed(52, '\0');
  put32(fixed, 0, 0xFEEF04BD);
  put32(fixed, 8, 0x00040000);  // file version 4.0
  return node("VS_VERSION_INFO", false, fixed,
              {node("StringFileInfo", true, "",
                    {node("040904B0", true, "",
                          {node("FileDescription", true, "Back end \xe9"), node("ProductVersion", true, product_version)})}),
               node("VarFileInfo", true, "", {node("Translation", false, std::string("\x09\x04\xb0\x04", 4))})});
}

// Where the parts of program_file() lie, from the file's first byte.
inline constexpr std::size_t PE_HEADER = 0x40;              // "PE\0\0"; its offset is at 0x3C
inline constexpr std::size_t SECTION = PE_HEADER + 24 + 224;  // the one section header
inline constexpr std::size_t RSRC = 0x200;                  // the resource section
inline constexpr std::size_t TYPE_ENTRY = RSRC + 16;        // root entry: RT_VERSION, its directory
inline constexpr std::size_t NAME_ENTRY = RSRC + 0x18 + 16; // name entry: id 1, its directory
inline constexpr std::size_t LANGUAGE_ENTRY = RSRC + 0x30 + 16;
inline constexpr std::size_t DATA_ENTRY = RSRC + 0x48;      // the block's address and size
inline constexpr std::size_t BLOCK = RSRC + 0x58;

// A PE32 file of one resource section holding the block.
inline std::string program_file(const std::string& block) {
  std::string f(RSRC, '\0');
  f[0] = 'M';
  f[1] = 'Z';
  put32(f, 0x3C, PE_HEADER);
  f.replace(PE_HEADER, 4, std::string("PE\0\0", 4));
  put16(f, PE_HEADER + 4, 0x14C);
  put16(f, PE_HEADER + 6, 1);    // sections
  put16(f, PE_HEADER + 20, 224); // optional header
  const std::size_t opt = PE_HEADER + 24;
  put16(f, opt, 0x10B);
  put32(f, opt + 92, 16);
  std::string rsrc(BLOCK - RSRC, '\0');
  put16(rsrc, 14, 1);                      // root: one id entry
  put32(rsrc, 16, 16);                     // RT_VERSION
  put32(rsrc, 20, 0x80000000u | 0x18);
  put16(rsrc, 0x18 + 14, 1);
  put32(rsrc, 0x18 + 16, 1);
  put32(rsrc, 0x18 + 20, 0x80000000u | 0x30);
  put16(rsrc, 0x30 + 14, 1);
  put32(rsrc, 0x30 + 16, 0x409);
  put32(rsrc, 0x30 + 20, 0x48);
  put32(rsrc, 0x48, 0x1000 + 0x58);        // data address
  put32(rsrc, 0x48 + 4, static_cast<uint32_t>(block.size()));
  rsrc += block;
  put32(f, opt + 96 + 2 * 8, 0x1000);
  put32(f, opt + 96 + 2 * 8 + 4, static_cast<uint32_t>(rsrc.size()));
  f.replace(SECTION, 5, ".rsrc");
  put32(f, SECTION + 8, static_cast<uint32_t>(rsrc.size()));
  put32(f, SECTION + 12, 0x1000);
  put32(f, SECTION + 16, static_cast<uint32_t>(rsrc.size()));
  put32(f, SECTION + 20, RSRC);
  return f + rsrc;
}

}  // namespace test::pe
