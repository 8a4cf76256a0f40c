// Bitmap text beside a plain peer doing comparable work: a picture of 7,500 bytes (half
// printable, half not) turned into bitmap text and read back, beside the C-array form a hex
// dumper writes for the same bytes ("0x41, 0x00, ..." in lines of twelve) and its reading back
// with std::from_chars. Both are linear; the ratio shows the cost of the runs, the line rule and
// the language's tokenizer.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

#include "tools/bmptotxt.h"

namespace {

const std::string& picture_bytes() {
  static const std::string bytes = [] {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255), printable(32, 126);
    std::string b(7500, '\0');
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i / 40) % 2 == 0 ? printable(random) : byte(random));
    return b;
  }();
  return bytes;
}

std::string hex_array(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 6 + bytes.size() / 12 + 1);
  char piece[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(piece, sizeof piece, "0x%02x,", static_cast<unsigned char>(bytes[i]));
    out += piece;
    out += (i % 12 == 11) ? '\n' : ' ';
  }
  return out;
}

std::string hex_array_back(const std::string& text) {
  std::string out;
  for (std::size_t i = text.find("0x"); i != std::string::npos; i = text.find("0x", i)) {
    unsigned value = 0;
    auto r = std::from_chars(text.data() + i + 2, text.data() + text.size(), value, 16);
    out += static_cast<char>(value);
    i = static_cast<std::size_t>(r.ptr - text.data());
  }
  return out;
}

void BM_BitmapTextRoundTrip(benchmark::State& state) {
  const std::string& bytes = picture_bytes();
  for (auto _ : state) {
    const std::string text = BMPTOTXT::bytes_to_text(bytes);
    benchmark::DoNotOptimize(BMPTOTXT::LITERALTOBYTESTRING(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BitmapTextRoundTrip);

void BM_PeerHexArrayRoundTrip(benchmark::State& state) {
  const std::string& bytes = picture_bytes();
  for (auto _ : state) {
    const std::string text = hex_array(bytes);
    benchmark::DoNotOptimize(hex_array_back(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PeerHexArrayRoundTrip);

}  // namespace
