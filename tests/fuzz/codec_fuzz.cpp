// The string codec's decoders: any bytes decoded by every mode; every encoding decodes back to
// the bytes it was made from (Base64, hexadecimal, the key shifts), and decoded text that is
// encoded again decodes the same.
#include <string>
#include <utility>

#include "fuzz_target.h"
#include "runtime/codec.h"

namespace {

std::string coded(std::string_view key, int32_t mode, std::string_view text) {
  rt::Str out;
  rt::STRINGCODEC(key, mode, text, out);
  return out.str();
}

}  // namespace

FUZZ_TARGET(codec) {
  const std::string text(input);
  const std::string b64 = rt::base64_decode(text);
  const std::string hex = rt::hex_decode(text);
  fuzz::require(rt::base64_decode(rt::base64_encode(b64)) == b64, "Base64 of decoded bytes decodes back");
  fuzz::require(rt::hex_decode(rt::hex_encode(hex)) == hex, "hexadecimal of decoded bytes decodes back");
  fuzz::require(rt::base64_decode(rt::base64_encode(text)) == text, "Base64 decodes back");
  fuzz::require(rt::hex_decode(rt::hex_encode(text)) == text, "hexadecimal decodes back");

  const std::string_view key = std::string_view(text).substr(0, text.size() / 3);
  const std::string_view body = std::string_view(text).substr(key.size());
  const std::pair<int32_t, int32_t> modes[] = {{rt::codec_mode("B64X"), rt::codec_mode("B64D")},
                                               {rt::codec_mode("HEXX"), rt::codec_mode("HEXD")},
                                               {rt::codec_mode("PIDX"), rt::codec_mode("PIDD")}};
  for (const auto& [x, d] : modes) {
    coded(key, d, body);
    if (!body.empty()) fuzz::require(coded(key, d, coded(key, x, body)) == body, "each mode decodes what it encodes");
  }
  coded(key, rt::codec_mode("PICD"), body);
  if (!key.empty() && !body.empty())
    fuzz::require(coded(key, -1, coded(key, 1, body)) == body, "a key shift is undone by the opposite shift");
  int32_t crc = 0;
  rt::STRCRC32(text, 1, crc);
}
