// Loading text files with the load and save engine, beside a plain std::getline reader on the same
// files: a text file as one String and as a list of lines (4 MB and 40 MB), and a delimited file
// of records (100,000 and 1,000,000 rows) parsed field by field.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "sized_files.h"

namespace {

// The text benchmarks take their size argument in these units, for the file written and for the
// bytes reported.
constexpr int64_t MB = 1 << 20;

// The benchmark files, written once and removed at exit.
struct Files {
  // Initialised before the constructor body runs, which already needs it to build the paths of the
  // files it writes.
  bench::BenchFolder dir;
  Files() {
    for (int64_t mb : {4, 40}) {
      std::ofstream out(text(mb), std::ios::binary);
      std::string line;
      // Stops after the first line that reaches the wanted size, so a file exceeds mb * MB by less
      // than one line; the byte rates below count the round figure.
      for (int64_t size = 0, n = 0; size < mb * MB; size += static_cast<int64_t>(line.size()), ++n) {
        line = "    line " + std::to_string(n) + " of a class source, with some words after it;\r\n";
        out << line;
      }
    }
    for (int64_t rows : {100000, 1000000}) {
      std::ofstream out(delimited(rows), std::ios::binary);
      // Row 5 is 5,"name 5",+6.5E+0002,True: 5 % 9 + 1 gives the 6, 5 % 1000 the decimals, and the
      // value reads as 650.
      for (int64_t n = 0; n < rows; ++n)
        out << n << ",\"name " << n % 977 << "\"," << "+" << (n % 9 + 1) << "." << n % 1000 << "E+0002,True\n";
    }
  }
  std::string text(int64_t mb) const { return dir / ("text" + std::to_string(mb) + ".txt"); }
  std::string delimited(int64_t rows) const { return dir / ("rows" + std::to_string(rows) + ".csv"); }
};

// The first call writes all four files. Each benchmark calls this before its timed loop, so the
// writing is never measured.
const Files& files() {
  static const Files f;
  return f;
}

// The element type of the record list; its four components follow the column order of the
// delimited rows.
rt::Value row_type() {
  return rt::Value::record({rt::Value::integer(0), rt::Value::string({}, 20), rt::Value::real(0), rt::Value::boolean(false)});
}

// ---- A text file as one String -------------------------------------------------------------

void BM_LoadString(benchmark::State& state) {
  const std::string name = files().text(state.range(0));
  for (auto _ : state) {
    rt::Value text = rt::Value::string();
    rt::LOADFILE_STRING(name, rt::FILE_TEXT, rt::Value(), text);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * MB);
}
// The arguments must be sizes that the Files constructor writes, since the file name is built from
// them.
BENCHMARK(BM_LoadString)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_ReadString_Peer(benchmark::State& state) {
  const std::string name = files().text(state.range(0));
  for (auto _ : state) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // str() copies the buffer, so this peer's time includes one copy of the whole text besides the
    // reading.
    benchmark::DoNotOptimize(text.str());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * MB);
}
BENCHMARK(BM_ReadString_Peer)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

// ---- A text file as a list of lines --------------------------------------------------------

void BM_LoadLines(benchmark::State& state) {
  const std::string name = files().text(state.range(0));
  int64_t lines = 0;
  for (auto _ : state) {
    // Built anew in every pass, so that each load starts from an empty list; making and destroying
    // it is part of the time.
    rt::Value list = rt::Value::list(rt::Value::string({}, 1024));
    rt::LOADFILE_LIST(name, rt::FILE_TEXT, rt::Value(), list);
    lines = rt::list_count(list);
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_LoadLines)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_GetlineLines_Peer(benchmark::State& state) {
  const std::string name = files().text(state.range(0));
  int64_t lines = 0;
  for (auto _ : state) {
    std::ifstream in(name, std::ios::binary);
    std::vector<std::string> list;
    for (std::string line; std::getline(in, line);) {
      // The stream is binary and getline removes only the line feed, so the carriage return of
      // each CRLF is still there. The empty check comes first because back() needs a character.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      list.push_back(std::move(line));
    }
    lines = static_cast<int64_t>(list.size());
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_GetlineLines_Peer)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

// ---- A delimited file of records -----------------------------------------------------------

void BM_LoadDelimited(benchmark::State& state) {
  const std::string name = files().delimited(state.range(0));
  for (auto _ : state) {
    rt::Value list = rt::Value::list(row_type());
    rt::LOADFILE_LIST(name, rt::FILE_DELIMITED, rt::Value(), list);
    if (rt::list_count(list) != state.range(0)) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadDelimited)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

struct Row {
  int32_t id;
  std::string name;
  double value;
  bool flag;
};

// The same rows read with getline and split at the commas, each field converted.
void BM_GetlineDelimited_Peer(benchmark::State& state) {
  const std::string name = files().delimited(state.range(0));
  for (auto _ : state) {
    std::ifstream in(name, std::ios::binary);
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
      Row r{};
      // The split relies on the generated shape: only the second field is quoted, and it holds no
      // comma. In row 5 the comma is at a = 1, the closing quote at b = 9 and the last comma at c
      // = 21, so the name is the 6 characters from position 3.
      std::size_t a = line.find(',');
      std::size_t b = line.find("\",", a + 2);
      std::size_t c = line.find(',', b + 2);
      std::from_chars(line.data(), line.data() + a, r.id);
      r.name = line.substr(a + 2, b - a - 2);
      const char* v = line.data() + b + 2;
      // from_chars accepts no leading plus sign and would leave the value at 0; the plus inside
      // the exponent is fine.
      if (*v == '+') ++v;
      std::from_chars(v, line.data() + c, r.value);
      r.flag = line.compare(c + 1, 4, "True") == 0;
      rows.push_back(std::move(r));
    }
    if (static_cast<int64_t>(rows.size()) != state.range(0)) state.SkipWithError("rows missing");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Both delimited benchmarks use the row count as file name, expected count and item count, so it
// must be one that Files writes.
BENCHMARK(BM_GetlineDelimited_Peer)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
