// The string codec: shifting a text's bytes by a key, Base64 and hexadecimal, each with its
// decoding twin; a CRC-32 of a text; a character array as a text.
//
// Texts are bytes (any byte, NUL included). The codec is an encoding, not protection: every
// mode is undone by anyone who has the coded text (the machine key is no secret and the padding
// of "PICX" comes from the run-time's fixed random sequence).
//
// Modes: 1 and -1 add or subtract the caller's key; the others are four letters packed into the
// integer, the first letter in the lowest byte (codec_mode("B64X")):
//   PIDX / PIDD  add / subtract the machine key
//   PICX / PICD  pad with 0 to 40 random control characters on each side, then add the machine
//                key / subtract it, then drop every control character at both ends
//   B64X / B64D  Base64 (RFC 4648 alphabet, "=" padding; a line feed after every 76 characters)
//   HEXX / HEXD  two upper-case hexadecimal digits and a blank per byte
// Any other mode gives the empty text.
//
// The machine key is the "ProductId" of the system's version key in the registry, which only a
// Windows machine has; here it is the text of /etc/machine-id, and on a machine without one the
// fixed text FALLBACK_MACHINE_KEY, so that it is always stable on one machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

constexpr int32_t codec_mode(const char (&letters)[5]) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(letters[0])) |
                              static_cast<uint32_t>(static_cast<unsigned char>(letters[1])) << 8 |
                              static_cast<uint32_t>(static_cast<unsigned char>(letters[2])) << 16 |
                              static_cast<uint32_t>(static_cast<unsigned char>(letters[3])) << 24);
}

inline constexpr const char* FALLBACK_MACHINE_KEY = "quendrel-ide machine key";

// The coded text; empty for an empty text or an unknown mode. Copy delivery into `out`.
void STRINGCODEC(std::string_view key, int32_t mode, std::string_view text, Str& out);
// The text shifted by the key (the key repeating along it), each byte plus (direction 1) or minus
// (-1) the key's byte, modulo 256. Nothing is written for an empty key or text or another
// direction.
void KEYSHIFT(std::string_view key, int32_t direction, std::string_view text, Str& out);
// The machine key, at most 255 characters.
std::string MACHINEKEY();
void MACHINEKEY(Str& out);
// The standard CRC-32 of the bytes, first to last when the direction is not 0, last to first
// when it is 0; 0 for the empty text. Also stored in `out`.
int32_t STRCRC32(std::string_view text, int32_t direction, int32_t& out);
// When the value is a one-dimensional array of characters (one-byte Enum elements) from 1, the
// text of its elements' bytes; otherwise the empty text.
void CHARARRAYTOTEXT(const Value& array, Str& out);

// Whether the value is a character array: one dimension from index 1, one-byte Enum elements.
bool is_char_array(const Value& v);
// The bytes of a character array's elements, in order.
std::string char_array_bytes(const Value& v);

// The pieces, for callers that hold the bytes already.
std::string base64_encode(std::string_view bytes);
std::string base64_decode(std::string_view text);
std::string hex_encode(std::string_view bytes);
std::string hex_decode(std::string_view text);
// The CRC-32 of the bytes; given the CRC-32 of the bytes before them, that of the whole run (so a
// file can be taken piece by piece).
uint32_t crc32_of(std::string_view bytes, uint32_t before = 0);

}  // namespace rt
