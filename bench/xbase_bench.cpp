// Loading an Xbase file with the load and save engine (file kind 5), beside shapelib's reader of
// the same files: 500,000 and 5,000,000 records of five fields (a number, a name, an amount with
// four decimals, a logical and a date), every hundredth record marked deleted. The engine loads
// them into a table keyed on the number and into a list; the peer reads the same fields of every
// live record into a vector.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/table.h"
#include "datafiles/xbase_files.h"
#include "sized_files.h"

namespace {

struct Field {
  const char* name;
  char type;
  int width;
  int decimals;
};
constexpr Field FIELDS[] = {{"ID", 'N', 10, 0}, {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 16, 4}, {"PAID", 'L', 1, 0},
                            {"DUE", 'D', 8, 0}};
constexpr int RECORD_LENGTH = 1 + 10 + 20 + 16 + 1 + 8;
// The two files' numbers of records: enough that the quickest load of the smaller one takes well
// over 100 ms.
constexpr int64_t SIZES[] = {500000, 5000000};

// The live records of a file of `records` records: all but every hundredth.
int64_t live_records(int64_t records) { return records - records / 100; }

// The benchmark files, written byte by byte once and removed at exit.
struct Files {
  bench::BenchFolder dir;
  Files() {
    for (int64_t records : SIZES) write(name(records), records);
  }
  std::string name(int64_t records) const { return dir / ("rows" + std::to_string(records) + ".dbf"); }

  static void write(const std::string& name, int64_t records) {
    const int fields = static_cast<int>(std::size(FIELDS));
    const int header_length = 32 + 32 * fields + 1;
    std::string h(32, '\0');
    h[0] = 3;
    h[1] = 124;
    h[2] = 5;
    h[3] = 7;
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
    h[8] = static_cast<char>(header_length & 0xFF);
    h[9] = static_cast<char>(header_length >> 8);
    h[10] = static_cast<char>(RECORD_LENGTH);
    for (const Field& f : FIELDS) {
      std::string d(32, '\0');
      d.replace(0, std::string(f.name).size(), f.name);
      d[11] = f.type;
      d[16] = static_cast<char>(f.width);
      d[17] = static_cast<char>(f.decimals);
      h += d;
    }
    h += '\r';
    std::ofstream out(name, std::ios::binary);
    out << h;
    char record[128];  // room beyond the record for snprintf's worst case; the fields fill RECORD_LENGTH exactly
    for (int64_t n = 0; n < records; ++n) {
      std::snprintf(record, sizeof record, "%c%10lld%-20s%16.4f%c%04d%02d%02d", n % 100 == 99 ? '*' : ' ',
                    static_cast<long long>(n), ("name " + std::to_string(n % 977)).c_str(),
                    static_cast<double>(n % 100000) / 8.0,
                    n % 3 == 0 ? 'T' : 'F', 2000 + static_cast<int>(n % 25), 1 + static_cast<int>(n % 12),
                    1 + static_cast<int>(n % 28));
      out.write(record, RECORD_LENGTH);
    }
  }
};

const Files& files() {
  static const Files f;
  return f;
}

rt::Value row_type() {
  return rt::Value::record({rt::Value::integer(0), rt::Value::string({}, 20), rt::Value::real(0),
                            rt::Value::boolean(false), rt::Value::string({}, 8)});
}

void BM_LoadXbaseTable(benchmark::State& state) {
  rt::start_xbase_files();
  const std::string name = files().name(state.range(0));
  for (auto _ : state) {
    rt::Value table;
    rt::TABLECREATE(table, rt::UNBOUNDED, row_type(), rt::TABLE_RECORD, false, {0x01000000, 0, 0, 0, 0},
                    rt::Value::string("id : integer\nname : string[20]\namount : real\npaid : boolean\ndue : string[8]\n"));
    rt::LOADFILE_TABLE(name, rt::FILE_XBASE, rt::Value(), table);
    if (rt::list_count(table) != live_records(state.range(0))) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(table);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadXbaseList(benchmark::State& state) {
  rt::start_xbase_files();
  const std::string name = files().name(state.range(0));
  for (auto _ : state) {
    rt::Value list = rt::Value::list(row_type());
    rt::LOADFILE_LIST(name, rt::FILE_XBASE, rt::Value(), list);
    if (rt::list_count(list) != live_records(state.range(0))) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Row {
  int id;
  std::string name;
  double amount;
  bool paid;
  std::string due;
};

void BM_ShapelibRead_Peer(benchmark::State& state) {
  const std::string name = files().name(state.range(0));
  for (auto _ : state) {
    DBFHandle dbf = DBFOpen(name.c_str(), "rb");
    if (dbf == nullptr) {
      state.SkipWithError("cannot open");
      break;
    }
    std::vector<Row> rows;
    const int records = DBFGetRecordCount(dbf);
    rows.reserve(static_cast<std::size_t>(records));
    for (int i = 0; i < records; ++i) {
      if (DBFIsRecordDeleted(dbf, i)) continue;
      Row r;
      r.id = DBFReadIntegerAttribute(dbf, i, 0);
      r.name = DBFReadStringAttribute(dbf, i, 1);
      r.amount = DBFReadDoubleAttribute(dbf, i, 2);
      const char* paid = DBFReadLogicalAttribute(dbf, i, 3);
      r.paid = paid != nullptr && (*paid == 'T' || *paid == 'Y' || *paid == 't' || *paid == 'y');
      r.due = DBFReadStringAttribute(dbf, i, 4);
      rows.push_back(std::move(r));
    }
    DBFClose(dbf);
    if (static_cast<int64_t>(rows.size()) != live_records(state.range(0))) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every benchmark of the smaller file runs before those of the larger one: a load that follows
// one of millions of records finds the heap that load grew and would measure less than a program
// pays that loads the file once.
const bool registered = [] {
  for (int64_t records : SIZES) {
    using Run = void (*)(benchmark::State&);
    const std::pair<const char*, Run> runs[] = {
        {"BM_LoadXbaseTable", BM_LoadXbaseTable},
        {"BM_LoadXbaseList", BM_LoadXbaseList},
        {"BM_ShapelibRead_Peer", BM_ShapelibRead_Peer},
    };
    for (auto [name, run] : runs) benchmark::RegisterBenchmark(name, run)->Arg(records)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
