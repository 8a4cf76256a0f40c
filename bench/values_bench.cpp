// Copying a list of n Integer values, beside std::vector<int32_t> copying the same numbers and
// beside a std::vector of the same language values (the list's own elements, without the list).
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/value.h"

namespace {

void BM_ListCopy(benchmark::State& state) {
  rt::Value list = rt::Value::list(rt::Value::integer(0));
  for (int64_t i = 0; i < state.range(0); ++i) list.as_list().items.push_back(rt::Value::integer(static_cast<int32_t>(i)));
  for (auto _ : state) {
    rt::Value copy = list;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListCopy)->Arg(100000)->Arg(1000000);

void BM_VectorCopy_Peer(benchmark::State& state) {
  std::vector<int32_t> v;
  for (int64_t i = 0; i < state.range(0); ++i) v.push_back(static_cast<int32_t>(i));
  for (auto _ : state) {
    std::vector<int32_t> copy = v;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorCopy_Peer)->Arg(100000)->Arg(1000000);

void BM_ValueVectorCopy_Peer(benchmark::State& state) {
  std::vector<rt::Value> v;
  for (int64_t i = 0; i < state.range(0); ++i) v.push_back(rt::Value::integer(static_cast<int32_t>(i)));
  for (auto _ : state) {
    std::vector<rt::Value> copy = v;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValueVectorCopy_Peer)->Arg(100000)->Arg(1000000);

}  // namespace
