// STRSEARCH over a text of up to 4,096,000 characters beside glibc's memmem on the same input,
// and MEMREPLACE replacing every occurrence beside a memmem-driven std::string builder.
// Sizes: 409,600 and 4,096,000 characters (x and 10x), so the ratio shows the growth is linear.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/strings.h"

namespace {

const char PATTERN[] = "qzxwvutsrp";

// Lower-case letters and line feeds; the pattern stands only at the very end, so every search
// reads the whole text.
std::string text_of(std::size_t n) {
  std::string t(n, ' ');
  uint32_t seed = 42;
  for (char& c : t) {
    seed = seed * 1103515245u + 12345u;
    uint32_t r = (seed >> 16) % 64;
    c = r < 2 ? '\n' : static_cast<char>('a' + r % 26);
  }
  t.replace(n - sizeof PATTERN + 1, sizeof PATTERN - 1, PATTERN);
  return t;
}

void BM_StrSearch(benchmark::State& state) {
  const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rt::STRSEARCH(text, PATTERN, 1, rt::STR_MATCHCASE));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrSearch)->Arg(409600)->Arg(4096000);

void BM_StrSearchIgnoreCase(benchmark::State& state) {
  const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rt::STRSEARCH(text, "QZXWVUTSRP", 1, rt::STR_IGNORECASE));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrSearchIgnoreCase)->Arg(409600)->Arg(4096000);

void BM_Memmem_Peer(benchmark::State& state) {
  const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(memmem(text.data(), text.size(), PATTERN, sizeof PATTERN - 1));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Memmem_Peer)->Arg(409600)->Arg(4096000);

// Replace every line feed by CR LF: about one hit in 32 characters.
void BM_MemReplaceAll(benchmark::State& state) {
  const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
  std::vector<char> out(text.size() * 2 + 1);
  int32_t count = 0;
  for (auto _ : state) {
    int32_t length = 0;
    rt::MEMREPLACE(text.data(), static_cast<int32_t>(text.size()), "\n", 1, "\r\n", 2, 0, INT32_MAX, 0, 0, out.data(),
                   static_cast<int32_t>(out.size()), &length, &count);
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemReplaceAll)->Arg(409600)->Arg(4096000);

void BM_MemmemReplaceAll_Peer(benchmark::State& state) {
  const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
  int64_t count = 0;
  for (auto _ : state) {
    std::string out;
    out.reserve(text.size() * 2);
    count = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (const char* hit = static_cast<const char*>(memmem(p, static_cast<std::size_t>(end - p), "\n", 1))) {
      out.append(p, hit).append("\r\n");
      p = hit + 1;
      ++count;
    }
    out.append(p, end);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemmemReplaceAll_Peer)->Arg(409600)->Arg(4096000);

}  // namespace
