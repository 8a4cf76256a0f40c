// The data-source wizard's field list for an XML data file of 30 and of 300 fields: what the Add
// Data Source wizard does when a file is chosen (the file's structure as field lines, its names
// made identifiers) and then for the field chooser (the first word of every field line). Beside
// it, the file described by the data-file describer alone: the least any field list must do.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <string_view>

#include "datafiles/data_describe.h"
#include "datasource/dbutil.h"
#include "library/profstr.h"
#include "library/system_strings.h"
#include "runtime/errors.h"
#include "sized_files.h"

namespace {

// The wizard's longest field name.
constexpr int32_t FIELD_NAME_MAX = 40;

// A data file of ten records of `fields` fields each, alternately texts and numbers.
struct DataFile {
  explicit DataFile(int64_t fields) {
    std::string text = "<?xml version=\"1.0\"?>\n<customers>\n";
    for (int r = 0; r < 10; ++r) {
      text += "  <customer>\n";
      for (int64_t f = 1; f <= fields; ++f) {
        const std::string name = (f % 2 == 0 ? "amount" : "name") + std::to_string(f);
        text += "    <" + name + ">" + (f % 2 == 0 ? std::to_string(r * 7 + f) : "Customer " + std::to_string(r)) +
                "</" + name + ">\n";
      }
      text += "  </customer>\n";
    }
    text += "</customers>\n";
    std::ofstream(path, std::ios::binary) << text;
  }
  bench::BenchFolder folder;
  std::string path = folder / "customers.xml";
};

void BM_WizardFieldList(benchmark::State& state) {
  DataFile file(state.range(0));
  for (auto _ : state) {
    std::string declarations, error;
    DBUTIL::FILETYPEINFOSTRUCTURE(file.path, rt::Value(), declarations, error);
    declarations = SYSTEM::TYPEINFOFIXIDENTIFIERS(declarations, FIELD_NAME_MAX);
    if (!error.empty() || rt::pending() != 0) state.SkipWithError(error.empty() ? "an error is pending" : error.c_str());
    // The chooser's list: the first word of every field line.
    std::string fields;
    std::string_view rest = declarations;
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      fields += PROFSTR::STRWORD(rest.substr(0, lf), 1) + "\n";
      rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
    benchmark::DoNotOptimize(fields);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WizardFieldList)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The peer: the describer of data files alone on the same file.
void BM_DescribeFile_Peer(benchmark::State& state) {
  DataFile file(state.range(0));
  for (auto _ : state) {
    std::string description, message;
    rt::describe_data_file(file.path, rt::Value(), description, message);
    if (!message.empty()) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(description);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DescribeFile_Peer)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
