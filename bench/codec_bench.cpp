// The string codec beside well-known peers: CRC-32 of 4 MB beside zlib's crc32 (when zlib is
// installed), Base64 of 4 MB beside a plain table encoder without line breaks.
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

const std::string& data() {
  static const std::string bytes = [] {
    std::mt19937 g(1127);
    std::string s(4 << 20, '\0');
    for (char& c : s) c = static_cast<char>(g() & 0xFF);
    return s;
  }();
  return bytes;
}

void BM_Crc32_Strcrc32(benchmark::State& state) {
  int32_t out = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rt::STRCRC32(data(), 1, out));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().size()));
}
BENCHMARK(BM_Crc32_Strcrc32);

#ifdef IDE_HAVE_ZLIB
void BM_Crc32_Zlib(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(data().data()), static_cast<uInt>(data().size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().size()));
}
BENCHMARK(BM_Crc32_Zlib);
#endif

void BM_Base64_StringCodec(benchmark::State& state) {
  rt::Str out;
  for (auto _ : state) {
    rt::STRINGCODEC("", rt::codec_mode("B64X"), data(), out);
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().size()));
}
BENCHMARK(BM_Base64_StringCodec);

// The peer: the textbook table encoder, output reserved once, no line breaks.
std::string plain_base64(const std::string& in) {
  static constexpr char T[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  for (; i + 3 <= in.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(p[i]) << 16 | static_cast<uint32_t>(p[i + 1]) << 8 | p[i + 2];
    out += T[v >> 18];
    out += T[v >> 12 & 63];
    out += T[v >> 6 & 63];
    out += T[v & 63];
  }
  if (in.size() - i == 1) {
    out += T[p[i] >> 2];
    out += T[(p[i] & 3) << 4];
    out += "==";
  } else if (in.size() - i == 2) {
    out += T[p[i] >> 2];
    out += T[(p[i] & 3) << 4 | p[i + 1] >> 4];
    out += T[(p[i + 1] & 15) << 2];
    out += '=';
  }
  return out;
}

void BM_Base64_PlainTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plain_base64(data()).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data().size()));
}
BENCHMARK(BM_Base64_PlainTable);

}  // namespace
