// Fixed-width integers in byte buffers, in both byte orders: most significant byte first (stored
// values, list headers, index files) and least significant byte first (Xbase headers, stored
// Reals, bitmaps, program files). Every routine works on the bytes alone, so the files are the
// same on every machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace os::bytes {

inline uint64_t get_be(const unsigned char* p, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

inline void put_be(unsigned char* p, int width, uint64_t v) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v & 0xFF);
    v >>= 8;
  }
}

inline uint64_t get_le(const unsigned char* p, int width) {
  uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

inline void put_le(unsigned char* p, int width, uint64_t v) {
  for (int i = 0; i < width; ++i) {
    p[i] = static_cast<unsigned char>(v & 0xFF);
    v >>= 8;
  }
}

inline int32_t get_be32(const unsigned char* p) { return static_cast<int32_t>(static_cast<uint32_t>(get_be(p, 4))); }
inline void put_be32(unsigned char* p, int32_t v) { put_be(p, 4, static_cast<uint32_t>(v)); }
inline int64_t get_be64(const unsigned char* p) { return static_cast<int64_t>(get_be(p, 8)); }
inline void put_be64(unsigned char* p, int64_t v) { put_be(p, 8, static_cast<uint64_t>(v)); }
inline int32_t get_le32(const unsigned char* p) { return static_cast<int32_t>(static_cast<uint32_t>(get_le(p, 4))); }
inline void put_le32(unsigned char* p, int32_t v) { put_le(p, 4, static_cast<uint32_t>(v)); }

// Least significant byte first, at an offset of a text of bytes (the caller checks the length).
inline uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<uint16_t>(get_le(reinterpret_cast<const unsigned char*>(b.data() + at), 2));
}
inline uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<uint32_t>(get_le(reinterpret_cast<const unsigned char*>(b.data() + at), 4));
}

}  // namespace os::bytes
