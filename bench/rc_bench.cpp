// Reading a resource script of 200 and of 2,000 dialogs of 50 controls each: the reader (parse, order every
// property list by its type, assign ids), beside splitting the same text into lines with the
// standard library; and listing the dialogs of that script on disk again and again, which the
// parse cache answers without parsing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kesh/kesh.h"
#include "kesh/rc/script.h"
#include "sized_files.h"

namespace {

std::string big_script(int64_t dialogs) {
  std::string s = "// generated\n";
  for (int64_t d = 0; d < dialogs; ++d) {
    std::string name = "Dialog" + std::to_string(d);
    s += name + " DIALOG\nBEGIN\n    NAME=" + name + "\n    TYPEOF=Dialog\n    POSITION=10 10 300 200\n    CAPTION=\"" +
         name + "\"\n";
    for (int c = 0; c < 50; ++c) {
      std::string ctl = (c % 2 ? "label" : "button") + std::to_string(c);
      s += "    CONTROL\n    BEGIN\n        NAME=" + ctl + "\n        TYPEOF=" + (c % 2 ? "Label" : "Pushbutton") +
           "\n        POSITION=" + std::to_string(c) + " 10 50 14\n        CAPTION=\"" + ctl + "\"\n    END\n";
    }
    s += "END\n\n";
  }
  return s;
}

const std::string& script_text(int64_t dialogs) {
  static const std::string small = big_script(200);
  static const std::string large = big_script(2000);
  return dialogs == 200 ? small : large;
}

void BM_ParseScript(benchmark::State& state) {
  const std::string& text = script_text(state.range(0));
  for (auto _ : state) {
    kesh::rc::Script s;
    auto failure = kesh::rc::parse_script(text, "big.rc", s);
    if (failure) state.SkipWithError(failure.message.c_str());
    benchmark::DoNotOptimize(s.entries.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseScript)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SplitLines_Peer(benchmark::State& state) {
  const std::string& text = script_text(state.range(0));
  for (auto _ : state) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitLines_Peer)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ListDialogsOfAnUnchangedScript(benchmark::State& state) {
  const bench::BenchFolder folder;
  const std::string file = folder / "big.rc";
  std::ofstream(file, std::ios::binary) << script_text(200);
  std::vector<char> list(65535);
  char message[1024];
  for (auto _ : state) {
    kesh::ResourceInfo(file.c_str(), "DIALOG", "*", 0, list.data(), 65535, message, 1024);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_ListDialogsOfAnUnchangedScript)->Unit(benchmark::kMillisecond);

}  // namespace
