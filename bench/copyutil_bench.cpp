// COPYUTIL.STRSORT (the Shell sort of the language's string arrays, with the backup clean-up's
// unique-prefix pass) beside std::sort and std::stable_sort with the same case-folding comparison
// on the same lines. Sizes: 800 and 8,000 lines (the most a file listing gives), so the ratio
// shows how the sort grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build/copyutil.h"
#include "runtime/strings.h"

namespace {

// Backup-like names: a shared folder, a varying stem and a number, in no order.
std::vector<std::string> names(std::size_t n) {
  std::vector<std::string> out;
  uint32_t seed = 7;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back("/home/user/backups/Class" + std::to_string(seed % 97) + "_" + std::to_string(seed >> 8) + ".bak");
  }
  return out;
}

std::string text_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

void BM_StrSort(benchmark::State& state) {
  const std::string text = text_of(names(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    std::string t = text;
    COPYUTIL::STRSORT(true, false, 0, "A", t);
    benchmark::DoNotOptimize(t);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StrSort)->Arg(800)->Arg(8000);

bool folded_less(const std::string& a, const std::string& b) { return rt::STRCOMPARE(a, b, rt::STR_IGNORECASE) < 0; }

void BM_StdSort_Peer(benchmark::State& state) {
  const std::vector<std::string> lines = names(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> v = lines;
    std::sort(v.begin(), v.end(), folded_less);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdSort_Peer)->Arg(800)->Arg(8000);

void BM_StdStableSort_Peer(benchmark::State& state) {
  const std::vector<std::string> lines = names(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> v = lines;
    std::stable_sort(v.begin(), v.end(), folded_less);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdStableSort_Peer)->Arg(800)->Arg(8000);

}  // namespace
