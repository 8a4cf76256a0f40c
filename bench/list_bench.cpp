// Appending n Integers to a list in memory with LISTAPPEND, beside std::vector<int32_t>
// push_back of the same numbers, and beside std::vector<rt::Value> push_back (the list's own
// storage without the element routine's checks). Both sizes should give about the same items per
// second: the list's storage grows geometrically, so appending is linear in the count.
#include <benchmark/benchmark.h>

#include <vector>

#include "datafiles/list_access.h"

namespace {

void BM_ListAppend(benchmark::State& state) {
  for (auto _ : state) {
    rt::Value list = rt::Value::list(rt::Value::integer(0));
    for (int64_t i = 0; i < state.range(0); ++i) rt::LISTAPPEND(rt::Value::integer(static_cast<int32_t>(i)), list);
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAppend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_VectorPushBack_Peer(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int32_t> v;
    for (int64_t i = 0; i < state.range(0); ++i) v.push_back(static_cast<int32_t>(i));
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorPushBack_Peer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ValueVectorPushBack_Peer(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<rt::Value> v;
    for (int64_t i = 0; i < state.range(0); ++i) v.push_back(rt::Value::integer(static_cast<int32_t>(i)));
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValueVectorPushBack_Peer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
