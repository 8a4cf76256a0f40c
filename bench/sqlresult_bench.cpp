// Loading a query tool's output into a table: a file of n result rows (an Integer ID, a City and
// a Country, TAB-separated, with the tool's headings, underline, empty line and row count) read
// as a described table keyed by its leading columns, at n = 100,000 and 1,000,000. Beside it
// SQLite importing the same rows: the same file read line by line and inserted with a prepared
// statement in one transaction into an in-memory table with a unique index on the same column.
// Both sides read the whole file and keep every row in memory; items per second are reported.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "datasource/sqlutil.h"
#include "runtime/errors.h"

namespace {

const std::string& output_file(int64_t n) {
  static std::string made;
  static int64_t rows = 0;
  if (rows == n) return made;
  made = "/tmp/sqlresult_bench_" + std::to_string(n) + ".tab";
  std::ofstream out(made, std::ios::binary);
  out << "ID\tCity\tCountry\n--\t----\t-------\n";
  for (int64_t i = 1; i <= n; ++i) out << i << "\tCity" << (i % 5000) << "\tCountry" << (i % 200) << "\n";
  out << "\n(" << n << " rows affected)\n";
  rows = n;
  return made;
}

void LoadOutputTable(benchmark::State& state) {
  SQLUTIL::SQLUTIL_UNITINIT();  // registers the query-output file kind
  const std::string& file = output_file(state.range(0));
  for (auto _ : state) {
    rt::Value table = rt::Value::table(rt::Value());
    std::string message;
    SQLUTIL::load_output_table(file, table, message);
    if (!message.empty() || rt::pending() != 0 || table.as_table().rows.size() != static_cast<size_t>(state.range(0)))
      state.SkipWithError(("load failed: " + message + " error " + std::to_string(rt::pending()) + " rows " + std::to_string(table.as_table().rows.size())).c_str());
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SqliteImport(benchmark::State& state) {
  const std::string& file = output_file(state.range(0));
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "create table t(ID integer, City text, Country text); create unique index k on t(ID);", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into t values(?, ?, ?)", -1, &insert, nullptr);
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line) && !line.empty()) {
      const auto a = line.find('\t');
      const auto b = line.find('\t', a + 1);
      sqlite3_bind_int(insert, 1, std::stoi(line.substr(0, a)));
      sqlite3_bind_text(insert, 2, line.data() + a + 1, static_cast<int>(b - a - 1), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, line.data() + b + 1, static_cast<int>(line.size() - b - 1), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(LoadOutputTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SqliteImport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
