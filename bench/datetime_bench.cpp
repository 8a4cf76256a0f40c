// Time values to date-time texts, beside gmtime_r + strftime on the same instants, and the texts
// back to time values beside strptime + timegm: 100,000 and 1,000,000 of each.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/datetime.h"

namespace {

// Must be no less than the largest Arg below, since the loops index the vectors without a bounds
// check.
constexpr int kCount = 1000000;  // instants made; a run takes the first state.range(0)

// Instants spread over 1970 .. 2100, as time values and as seconds since 1970.
struct Instants {
  // The two vectors run in parallel: the same index is the same instant in both.
  std::vector<int64_t> values;
  std::vector<time_t> unix_seconds;
  Instants() {
    const int64_t epoch = rt::PARSEDATETIME("1970-01-01 00:00:00.0000");
    const int64_t span = rt::PARSEDATETIME("2100-01-01 00:00:00.0000") - epoch;
    // State of a 64-bit xorshift generator. It must not start at zero, because the shifts and XORs
    // would then yield zero for ever.
    uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < kCount; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // The remainder is below span, so v lies from the start of 1970 up to, but not including,
      // the start of 2100.
      int64_t v = epoch + static_cast<int64_t>(x % static_cast<uint64_t>(span));
      values.push_back(v);
      // Time values count ten-thousandths of a second; the division drops the fraction, so 15,000
      // past the epoch becomes second 1.
      unix_seconds.push_back(static_cast<time_t>((v - epoch) / 10000));
    }
  }
};

const Instants& instants() {
  // Built on the first call and shared by the benchmarks, which reach it before their timed loops.
  static const Instants all;
  return all;
}

// The texts of the first `count` instants.
std::vector<std::string> sample_texts(int64_t count) {
  std::vector<std::string> texts;
  for (int64_t i = 0; i < count; ++i) texts.push_back(rt::DATETIMETOTEXT(instants().values[i]));
  return texts;
}

void BM_DateTimeToText(benchmark::State& state) {
  const Instants& in = instants();
  // Room for the 24 characters of a text like "1970-01-01 00:00:00.0000" and a closing null.
  char buf[25];
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) {
      const int64_t v = in.values[i];
      rt::DATETIMETOTEXT(v, buf, sizeof buf);
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DateTimeToText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GmtimeStrftime_Peer(benchmark::State& state) {
  const Instants& in = instants();
  char buf[32];
  for (auto _ : state) {
    for (int64_t i = 0; i < state.range(0); ++i) {
      // A time_t holds whole seconds, so the format below writes ".0000" as fixed text to reach
      // the same length.
      const time_t t = in.unix_seconds[i];
      struct tm parts {};
      ::gmtime_r(&t, &parts);
      ::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S.0000", &parts);
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GmtimeStrftime_Peer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ParseDateTime(benchmark::State& state) {
  // The texts are made before timing starts, so only the parsing is measured.
  const std::vector<std::string> texts = sample_texts(state.range(0));
  for (auto _ : state) {
    for (const std::string& t : texts) benchmark::DoNotOptimize(rt::PARSEDATETIME(t));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseDateTime)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Strptime_Peer(benchmark::State& state) {
  const std::vector<std::string> texts = sample_texts(state.range(0));
  for (auto _ : state) {
    for (const std::string& t : texts) {
      // strptime sets just the fields its format names, so the rest are zeroed first. The format
      // ends at the seconds and leaves the ".0000" unread.
      struct tm parts {};
      ::strptime(t.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
      // timegm reads the fields as UTC, so the local time zone plays no part.
      benchmark::DoNotOptimize(::timegm(&parts));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_Strptime_Peer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
