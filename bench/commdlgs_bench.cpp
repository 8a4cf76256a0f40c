// Replace All without confirmation over an editor text of 4,000,000 characters (one pass over
// the text, whole-word test on) beside a plain std::string builder doing the same replacements
// with std::string::find. Sizes: 400,000 and 4,000,000 characters (x and 10x), so the ratio
// shows the growth is linear; one occurrence in about 40 characters.
#include <benchmark/benchmark.h>

#include <string>

#include "dialogs/commdlgs.h"

namespace {

// Lines of words; "item" stands as a whole word once a line, besides "items" that a whole-word
// search must skip.
std::string text_of(std::size_t n) {
  std::string t;
  t.reserve(n + 64);
  uint32_t seed = 42;
  while (t.size() < n) {
    seed = seed * 1103515245u + 12345u;
    t += (seed >> 16) % 2 == 0 ? "  item = items(k) + 1;\n" : "  other = value * 2;\n";
  }
  t.resize(n);
  return t;
}

void BM_ReplaceAll(benchmark::State& state) {
  const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
  std::string out;
  int32_t count = 0;
  for (auto _ : state) {
    count = COMMDLGS::replace_occurrences(text, "item", "entry", 1, true, true, 2147483647, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["replaced"] = count;
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceAll)->Arg(400000)->Arg(4000000);

bool word_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The peer: find, whole-word test on the neighbours, append.
void BM_StringBuilder_Peer(benchmark::State& state) {
  const std::string text = text_of(static_cast<std::size_t>(state.range(0)));
  const std::string from = "item", to = "entry";
  std::string out;
  int32_t count = 0;
  for (auto _ : state) {
    out.clear();
    count = 0;
    std::size_t copied = 0;
    for (std::size_t q = text.find(from); q != std::string::npos;) {
      const char before = q > copied ? text[q - 1] : (out.empty() ? '\0' : out.back());
      const char after = q + from.size() < text.size() ? text[q + from.size()] : '\0';
      if (word_char(before) || word_char(after)) {
        q = text.find(from, q + 1);
        continue;
      }
      out.append(text, copied, q - copied);
      out += to;
      copied = q + from.size();
      ++count;
      q = text.find(from, copied);
    }
    out.append(text, copied);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["replaced"] = count;
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringBuilder_Peer)->Arg(400000)->Arg(4000000);

}  // namespace
