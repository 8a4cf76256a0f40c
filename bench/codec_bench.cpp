// The string codec beside well-known peers: CRC-32 of 4 MB and 40 MB beside zlib's crc32 (when
// zlib is installed), Base64 of the same beside a plain table encoder without line breaks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "runtime/codec.h"
#include "runtime/value.h"

#ifdef IDE_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

constexpr int64_t MB = 1 << 20;

// `mb` megabytes of random bytes (4 or 40), the same for every run.
const std::string& data(int64_t mb) {
  // The seed is fixed, so the bytes repeat from one process to the next; each is the low eight
  // bits of one 32-bit draw.
  static const auto make = [](int64_t n) {
    std::mt19937 g(1127);
    std::string s(static_cast<std::size_t>(n * MB), '\0');
    for (char& c : s) c = static_cast<char>(g() & 0xFF);
    return s;
  };
  // Both strings are built on the first call, whichever size it asks for. The benchmarks call this
  // before their timed loops, so the building isn't measured.
  static const std::string small = make(4);
  static const std::string large = make(40);
  return mb == 4 ? small : large;
}

void BM_Crc32_Strcrc32(benchmark::State& state) {
  int32_t out = 0;
  const std::string& bytes = data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(rt::STRCRC32(bytes, 1, out));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Crc32_Strcrc32)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

#ifdef IDE_HAVE_ZLIB
void BM_Crc32_Zlib(benchmark::State& state) {
  const std::string& bytes = data(state.range(0));
  // zlib takes the length as a 32-bit uInt; 40 MB is 41,943,040 bytes, so the cast loses nothing.
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Crc32_Zlib)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);
#endif

void BM_Base64_StringCodec(benchmark::State& state) {
  rt::Str out;
  const std::string& bytes = data(state.range(0));
  for (auto _ : state) {
    // The mode look-up is inside the loop and so part of the measured time, while out is kept from
    // pass to pass.
    rt::STRINGCODEC("", rt::codec_mode("B64X"), bytes, out);
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Base64_StringCodec)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

// The peer: the textbook table encoder, output reserved once, no line breaks.
std::string plain_base64(const std::string& in) {
  static constexpr char T[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  // The sum is on the left because size() - 3 would wrap round for inputs under three bytes.
  for (; i + 3 <= in.size(); i += 3) {
    // Three bytes make 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, which gives 19,
    // 22, 5 and 46, or "TWFu". The first index needs no mask, as v stays below 2^24.
    const uint32_t v = static_cast<uint32_t>(p[i]) << 16 | static_cast<uint32_t>(p[i + 1]) << 8 | p[i + 2];
    out += T[v >> 18];
    out += T[v >> 12 & 63];
    out += T[v >> 6 & 63];
    out += T[v & 63];
  }
  // One byte is left over, as with both benchmark sizes: "M" (0x4D) gives 19 and 1 << 4 = 16, so
  // "TQ==".
  if (in.size() - i == 1) {
    out += T[p[i] >> 2];
    out += T[(p[i] & 3) << 4];
    out += "==";
  } else if (in.size() - i == 2) {
    // Two bytes left over: "Ma" gives 19, 22 and 4, so "TWE=".
    out += T[p[i] >> 2];
    out += T[(p[i] & 3) << 4 | p[i + 1] >> 4];
    out += T[(p[i + 1] & 15) << 2];
    out += '=';
  }
  return out;
}

void BM_Base64_PlainTable(benchmark::State& state) {
  const std::string& bytes = data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(plain_base64(bytes).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Base64_PlainTable)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
