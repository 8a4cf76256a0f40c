// Small text helpers of the resource-script code: property-list lines. (Case folding of names:
// os/text.h.)
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "os/text.h"

namespace kesh::rc {

// Whether a word is the keyword (written in capitals) in any letter case; the sizes are
// compared first, so that most words are told apart at once.
inline bool is_keyword(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != keyword[i]) return false;
  }
  return true;
}

// A hash of a name that ignores the case of its letters: names alike under os::equal_fold hash
// alike.
inline std::size_t fold_hash(std::string_view name) {
  std::size_t h = 14695981039346656037ull;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(os::upper_ascii(c))) * 1099511628211ull;
  return h;
}

// The key of a property line: the text before its first "="; `has_key` is false for a line
// without "=".
std::string_view line_key(std::string_view line, bool& has_key);

// The longest name token of a listing line (a control list, a dialog's controls).
inline constexpr std::size_t LISTING_NAME_MAX = 40;
// A name as one token of a listing line, which no name can split or make too long: as it is when
// it is a letter followed by letters, digits and "_", at most LISTING_NAME_MAX in all; else in
// double quotes (a quote inside doubled), each control character written as "?", cut so that
// the token keeps to LISTING_NAME_MAX characters.
std::string listing_name(std::string_view name);

// A value without one pair of enclosing double quotes, as property-list readers take it.
std::string_view unquote(std::string_view value);

// Eight bytes of a text read as one number, the first byte in the lowest bits, and the bytes
// that stand out in such a number: the property-list scanner below looks at eight bytes a step.
namespace words {

inline constexpr uint64_t ONES = 0x0101010101010101ull;
inline constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;

// The eight bytes of `text` from `at`; bytes past its end read as `pad`.
inline uint64_t load8(std::string_view text, std::size_t at, char pad) {
  uint64_t v = 0;
  if (at + 8 <= text.size()) {
    std::memcpy(&v, text.data() + at, 8);
  } else {
    unsigned char b[8];
    std::memset(b, static_cast<unsigned char>(pad), 8);
    if (at < text.size()) std::memcpy(b, text.data() + at, text.size() - at);
    std::memcpy(&v, b, 8);
  }
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The top bit of each byte of `v` that is zero, and no other bit.
inline uint64_t zero_bytes(uint64_t v) { return ~(((v & LOW7) + LOW7) | v | LOW7); }

// The top bit of each byte of `v` equal to `c`.
inline uint64_t bytes_equal(uint64_t v, char c) { return zero_bytes(v ^ (ONES * static_cast<unsigned char>(c))); }

// `v` with each byte from "a" to "z" made "A" to "Z" (as os::upper_ascii does to one byte).
inline uint64_t upper(uint64_t v) {
  const uint64_t seven = v & LOW7;
  const uint64_t from_a = seven + ONES * (0x80 - 'a');    // top bit set from "a" up
  const uint64_t past_z = seven + ONES * (0x80 - 'z' - 1);  // top bit set past "z"
  const uint64_t lower = from_a & ~past_z & ~v & (ONES * 0x80);
  return v - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The first `count` (at most 8) bytes of `v`, the others zero.
inline uint64_t first_bytes(uint64_t v, std::size_t count) {
  return count >= 8 ? v : v & ((uint64_t{1} << (8 * count)) - 1);
}

inline constexpr uint64_t HIGH = ONES * 0x80;

// The top bit of each byte of `v` that is a blank or a TAB.
inline uint64_t blank_bytes(uint64_t v) { return bytes_equal(v, ' ') | bytes_equal(v, '\t'); }

// The top bit of each byte of `v` that is a letter, "A" to "Z" or "a" to "z".
inline uint64_t letter_bytes(uint64_t v) {
  const uint64_t u = upper(v);
  const uint64_t seven = u & LOW7;
  const uint64_t from_a = seven + ONES * (0x80 - 'A');
  const uint64_t past_z = seven + ONES * (0x80 - 'Z' - 1);
  return from_a & ~past_z & ~u & HIGH;
}

// The offset of the byte a nonzero mask of top bits marks first.
inline std::size_t first_byte(uint64_t mask) { return static_cast<std::size_t>(std::countr_zero(mask)) / 8; }

// Every bit below the first marked byte's top bit (all bits when none is marked).
inline uint64_t below_first(uint64_t mask) { return mask != 0 ? (mask & (0 - mask)) - 1 : ~uint64_t{0}; }

// How many bytes of `text` from `at` on, up to `end`, `kind` marks in a row (blank_bytes,
// letter_bytes).
template <typename Kind>
std::size_t run_of(std::string_view text, std::size_t at, std::size_t end, Kind kind) {
  for (std::size_t n = 0;; n += 8) {
    const uint64_t others = ~kind(load8(text, at + n, '\0')) & HIGH;  // NUL is of neither kind
    if (others != 0) return std::min(n + first_byte(others), end - at);
    if (at + n + 8 >= end) return end - at;
  }
}

// Up to 16 bytes of a text, letters made upper case, with their count: two such are equal when
// the texts are alike without regard to the case of letters (is_keyword). Longer texts do not fit.
struct Folded {
  uint64_t low = 0, high = 0;
  std::size_t size = 0;
  bool fits = false;
  bool operator==(const Folded&) const = default;
};

// The `size` bytes of `text` from `at` folded.
inline Folded fold16(std::string_view text, std::size_t at, std::size_t size) {
  Folded f;
  f.size = size;
  f.fits = size <= 16;
  if (!f.fits) return f;
  f.low = upper(first_bytes(load8(text, at, '\0'), size));
  if (size > 8) f.high = upper(first_bytes(load8(text, at + 8, '\0'), size - 8));
  return f;
}

}  // namespace words

// Calls f(key, value) for each "KEY=value" line of a property list (lines end at line feeds;
// lines without "=" are skipped), the value as readers take it: up to a NUL, unquoted. Stops
// when f returns false.
template <typename F>
void for_each_property(std::string_view list, F f) {
  // Eight bytes a step, each line is read in two parts: its key, up to the first "=" (or the line
  // feed of a line without one), then its value, up to the line feed, noting the first NUL.
  // Past the end of the list the bytes read as line feeds, which ends the last line there.
  const std::size_t n = list.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    std::size_t at = start;
    uint64_t eq = 0, lf = 0;
    for (;; at += 8) {
      const uint64_t w = words::load8(list, at, '\n');
      eq = words::bytes_equal(w, '=');
      lf = words::bytes_equal(w, '\n');
      if ((eq | lf) != 0) break;
    }
    if ((eq & words::below_first(lf)) == 0) {  // no "=" before the line feed: no property
      i = at + words::first_byte(lf) + 1;
      continue;
    }
    const std::size_t key_end = at + words::first_byte(eq);
    std::size_t end = 0, next = 0;
    for (at = key_end + 1;; at += 8) {
      const uint64_t w = words::load8(list, at, '\n');
      const uint64_t lfs = words::bytes_equal(w, '\n');
      const uint64_t nul = words::zero_bytes(w) & words::below_first(lfs);
      if (nul != 0) {
        end = at + words::first_byte(nul);
        next = end;  // the line feed lies further on
        break;
      }
      if (lfs != 0) {
        end = at + words::first_byte(lfs);
        next = end + 1;
        break;
      }
    }
    if (!f(list.substr(start, key_end - start), unquote(list.substr(key_end + 1, end - key_end - 1)))) return;
    if (next == end) {  // after a NUL: on to the line feed
      const std::size_t lf_at = list.find('\n', end);
      next = lf_at == std::string_view::npos ? n : lf_at + 1;
    }
    i = next;
  }
}

}  // namespace kesh::rc
