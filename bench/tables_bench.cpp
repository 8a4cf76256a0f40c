// Table keys: n insertions, then n lookups by key, on an Integer key and on an (Integer,
// String[30]) key, each in memory and in a file, at n = 20,000 and 200,000 so that growth shows
// while the whole run stays short (index_stress.cpp beside it checks index files of up to
// 1,000,000 keys). Beside them the same work on SQLite tables with a unique index (in memory and
// in a file) and on std::map in memory. Keys arrive in a shuffled order and are looked up in
// another.
//
// What each side does per key, and what survives a crash:
// - Index engine, file: every insertion is two complete index operations (the duplicate search,
//   then the insertion), each taking the index file's lock, checking that the file is unchanged
//   since the nodes kept from earlier operations were read (else reading them again), and writing
//   what changed before giving the lock back; a lookup is one operation. Every insertion has
//   reached the operating system when it returns (no fsync: a power loss can still lose it, a
//   crash of the program cannot).
// - SQLite, file: journal_mode OFF, synchronous OFF, all insertions in one transaction: nothing is
//   in the file before the commit at the end, and a crash during the transaction can leave the
//   database corrupt (no journal).
// - SQLite, file, a transaction per insertion (SqliteEachIndex): journal_mode OFF, synchronous OFF,
//   each statement its own transaction, taking the file's lock, checking the file for changes by
//   other connections and writing its pages before it returns: the work that makes every change
//   visible to other processes at once, as the index engine's file operations do.
// - Index engine and SQLite in memory, std::map: nothing survives the process.
// The benchmarks report items per second; the ratios between the sides, and between the two sizes
// of one side, are what to read. The whole run takes a few minutes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "key_index.h"
#include "runtime/errors.h"
#include "sized_files.h"

namespace {

constexpr int64_t SMALL = 20000;
constexpr int64_t LARGE = 200000;

// ---- The keys -------------------------------------------------------------------------------

struct Keys {
  std::vector<int32_t> insert_order;  // the keys' numbers, shuffled
  std::vector<int32_t> lookup_order;  // the same numbers, shuffled otherwise
};

const Keys& keys(int64_t n) {
  static std::map<int64_t, Keys> made;
  auto it = made.find(n);
  if (it != made.end()) return it->second;
  Keys k;
  k.insert_order.resize(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) k.insert_order[static_cast<std::size_t>(i)] = i;
  std::mt19937 random(12345);
  std::shuffle(k.insert_order.begin(), k.insert_order.end(), random);
  k.lookup_order = k.insert_order;
  std::shuffle(k.lookup_order.begin(), k.lookup_order.end(), random);
  return made.emplace(n, std::move(k)).first->second;
}

// Key number i as a pair: (i mod 1000, a text of up to 30 characters made from i).
int32_t pair_number(int32_t i) { return i % 1000; }
std::string pair_text(int32_t i) { return "part-" + std::to_string(i) + "-standard"; }

// ---- Index engine ---------------------------------------------------------------------------

// One key of a table, its tree in memory or in an index file.
class EngineIndex {
 public:
  EngineIndex(bool pair, bool in_file) : keys_(pair, in_file) {}

  // As a table inserts: a duplicate search first, then the insertion.
  void insert(int32_t i, int32_t record) {
    rt::KEYNODE probe = make_probe(i);
    int32_t found = 0;
    rt::raise(rt::index_search(rt::SearchOp::Equal, keys_.root(), keys_.handle(), probe, found));
    if (found == 0) rt::raise(rt::index_insert(keys_.root(), keys_.handle(), probe, record));
  }
  int32_t find(int32_t i) {
    rt::KEYNODE probe = make_probe(i);
    int32_t record = 0;
    rt::raise(rt::index_search(rt::SearchOp::Equal, keys_.root(), keys_.handle(), probe, record));
    return record;
  }

 private:
  rt::KEYNODE make_probe(int32_t i) {
    rt::KEYNODE probe;
    if (keys_.pair()) keys_.make_probe(pair_number(i), pair_text(i), probe);
    else keys_.make_probe(i, {}, probe);
    return probe;
  }

  bench::KeyIndex keys_;
};

// ---- SQLite ---------------------------------------------------------------------------------

class SqliteIndex {
 public:
  SqliteIndex(bool pair, bool in_file, bool one_transaction = true) : pair_(pair), one_transaction_(one_transaction) {
    const std::string name = in_file ? folder_ / "bench.db" : ":memory:";
    sqlite3_open(name.c_str(), &db_);
    exec("PRAGMA journal_mode=OFF");
    exec("PRAGMA synchronous=OFF");
    exec("CREATE TABLE t(a INTEGER NOT NULL, b TEXT NOT NULL, r INTEGER NOT NULL)");
    exec(pair ? "CREATE UNIQUE INDEX k ON t(a, b)" : "CREATE UNIQUE INDEX k ON t(a)");
    sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO t(a, b, r) VALUES (?1, ?2, ?3)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, pair ? "SELECT r FROM t WHERE a = ?1 AND b = ?2" : "SELECT r FROM t WHERE a = ?1", -1,
                       &select_, nullptr);
    if (one_transaction_) exec("BEGIN");
  }
  ~SqliteIndex() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  void insert(int32_t i, int32_t record) {
    bind(insert_, i);
    sqlite3_bind_int(insert_, 3, record);
    sqlite3_step(insert_);
    sqlite3_reset(insert_);
  }
  int32_t find(int32_t i) {
    bind(select_, i);
    int32_t record = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 0) : 0;
    sqlite3_reset(select_);
    return record;
  }
  void commit() {
    if (one_transaction_) exec("COMMIT");
  }

 private:
  void exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  void bind(sqlite3_stmt* statement, int32_t i) {
    if (pair_) {
      text_ = pair_text(i);
      sqlite3_bind_int(statement, 1, pair_number(i));
      sqlite3_bind_text(statement, 2, text_.c_str(), static_cast<int>(text_.size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_int(statement, 1, i);
      sqlite3_bind_text(statement, 2, "", 0, SQLITE_STATIC);
    }
  }

  bench::BenchFolder folder_;
  bool pair_;
  bool one_transaction_;
  std::string text_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

// SQLite with each insertion committed on its own (autocommit), in a file only.
class SqliteEachIndex : public SqliteIndex {
 public:
  SqliteEachIndex(bool pair, bool in_file) : SqliteIndex(pair, in_file, false) {}
};

// ---- std::map -------------------------------------------------------------------------------

class MapIndex {
 public:
  MapIndex(bool pair, bool) : pair_(pair) {}
  void insert(int32_t i, int32_t record) {
    if (pair_) pairs_.emplace(std::make_pair(pair_number(i), pair_text(i)), record);
    else ints_.emplace(i, record);
  }
  int32_t find(int32_t i) {
    if (pair_) {
      auto it = pairs_.find(std::make_pair(pair_number(i), pair_text(i)));
      return it != pairs_.end() ? it->second : 0;
    }
    auto it = ints_.find(i);
    return it != ints_.end() ? it->second : 0;
  }

 private:
  bool pair_;
  std::map<int32_t, int32_t> ints_;
  std::map<std::pair<int32_t, std::string>, int32_t> pairs_;
};

// ---- The benchmarks ---------------------------------------------------------------------------

template <class Index>
void fill(Index& index, const Keys& k) {
  int32_t record = 0;
  for (int32_t i : k.insert_order) index.insert(i, ++record);
  if constexpr (std::is_base_of_v<SqliteIndex, Index>) index.commit();
}

// Arguments: n, pair key (0/1), in a file (0/1).
template <class Index>
void BM_Insert(benchmark::State& state) {
  const Keys& k = keys(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      Index index(state.range(1) != 0, state.range(2) != 0);
      state.ResumeTiming();
      fill(index, k);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Index>
void BM_Lookup(benchmark::State& state) {
  const Keys& k = keys(state.range(0));
  rt::clear();  // the error a miss reports is one of this benchmark's
  Index index(state.range(1) != 0, state.range(2) != 0);
  fill(index, k);
  int64_t found = 0;
  int32_t first_missed = -1;
  for (auto _ : state)
    for (int32_t i : k.lookup_order) {
      if (index.find(i) != 0) ++found;
      else if (first_missed < 0) first_missed = i;
    }
  if (found != state.iterations() * state.range(0)) {
    // A key found on a second look was missed by a lookup that failed; one still missing was lost
    // when it was inserted.
    const bool found_again = index.find(first_missed) != 0;
    const std::string why = std::to_string(state.iterations() * state.range(0) - found) + " keys not found, error " +
                            std::to_string(rt::pending()) + "; the first, key " + std::to_string(first_missed) +
                            (found_again ? ", is found on a second look" : ", is still missing");
    state.SkipWithError(why.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b, bool files, bool memory = true) {
  // One pass over the keys where that takes at least 100 ms (every file-bound engine run), as
  // many as make 100 ms elsewhere, so that no measurement is a few milliseconds of noise.
  b->ArgNames({"n", "pair", "file"})->Unit(benchmark::kMillisecond)->MinTime(0.1);
  for (int64_t n : {SMALL, LARGE})
    for (int64_t pair : {0, 1})
      for (int64_t file : {0, 1})
        if (file == 0 ? memory : files) b->Args({n, pair, file});
}
void files_only(benchmark::internal::Benchmark* b) { sizes(b, true, false); }
void memory_and_files(benchmark::internal::Benchmark* b) { sizes(b, true); }
void memory_only(benchmark::internal::Benchmark* b) { sizes(b, false); }

BENCHMARK(BM_Insert<EngineIndex>)->Apply(memory_and_files);
BENCHMARK(BM_Insert<SqliteIndex>)->Apply(memory_and_files);
BENCHMARK(BM_Insert<SqliteEachIndex>)->Apply(files_only);
BENCHMARK(BM_Insert<MapIndex>)->Apply(memory_only);
BENCHMARK(BM_Lookup<EngineIndex>)->Apply(memory_and_files);
BENCHMARK(BM_Lookup<SqliteIndex>)->Apply(memory_and_files);
BENCHMARK(BM_Lookup<MapIndex>)->Apply(memory_only);

}  // namespace
