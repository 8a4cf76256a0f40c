// Filling the table view's list with the rows of a table of 100,000 records (DBUTIL.FILLLISTBOX:
// the key walk, each record's value text turned into a TAB-separated column line, one item added
// at a time) on the headless back-end, beside the floor of the same work: the same walk building
// the same TAB-joined strings directly from the records' fields, into a vector.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/table.h"
#include "datasource/dbutil.h"
#include "dialogs/unit_windows.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "library/system.h"
#include "runtime/reference.h"
#include "runtime/windows.h"

namespace {

using rt::Value;

Value row(int32_t id, std::string_view name, std::string_view city) {
  return Value::record({Value::integer(id), Value::string(name, 20), Value::string(city, 20)});
}

Value make_table(int64_t rows) {
  Value table;
  rt::TABLECREATE(table, rt::UNBOUNDED, row(0, "", ""), rt::TABLE_RECORD, false, {0x01000000, 0, 0, 0, 0},
                  Value::string("id : integer\nname : string[20]\ncity : string[20]\n"));
  for (int32_t i = 1; i <= rows; ++i)
    rt::TABLEINSERT(row(i, "name" + std::to_string(i * 7919 % 100000), "city" + std::to_string(i % 97)), table);
  return table;
}

void BM_FillListBox(benchmark::State& state) {
  kesh::Driver driver;
  kesh::model().set_reader([](const std::string&, const std::string&, kesh::rc::WindowDefinition& out) {
    out.objects = {"NAME=benchdlg\nTYPEOF=Dialog\nPOSITION=0 0 300 180\n",
                   "NAME=iconlist1\nTYPEOF=Iconlist\nPOSITION=7 7 286 144\n"};
    return std::string();
  });
  SYSTEM::SYSTEM_UNITINIT();
  Value window;
  dialogs::bind_window(window, "benchdlg", [](int32_t, int32_t, int32_t) { return 0; });
  rt::LOAD(window);
  const Value list = rt::make_reference("benchdlg", driver.control("benchdlg", "iconlist1")->id);
  Value table = make_table(state.range(0));
  for (auto _ : state) {
    DBUTIL::FILLLISTBOX(list, 1, "Id\tName\tCity", table);
    benchmark::DoNotOptimize(driver.control("benchdlg", "iconlist1")->items.size());
  }
  if (rt::pending() != 0 || driver.control("benchdlg", "iconlist1")->items.size() != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("the list was not filled");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  rt::UNLOAD(window);
  dialogs::release_window(window);
}

void BM_JoinFieldsDirectly(benchmark::State& state) {
  Value table = make_table(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> lines;
    rt::for_each_in_key_order(table, [&lines](const Value& r) {
      std::string line = std::to_string(r.component(1)->as_int());
      line += '\t';
      line += r.component(2)->as_str().str();
      line += '\t';
      line += r.component(3)->as_str().str();
      line += '\t';
      lines.push_back(std::move(line));
      return true;
    });
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FillListBox)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinFieldsDirectly)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
