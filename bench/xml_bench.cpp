// Reading a generated XML file of records, about 1 MB and 10 MB, with the XML reader in its
// plain parse mode (every element, attribute, reference and CDATA section read and checked,
// nothing filled), beside libexpat parsing the same file from 64 KB blocks with handlers for
// elements and character data.
// Loading an XML data file of 60,000 and 600,000 records into a list of records through the load
// and save engine, beside libexpat parsing the same file and converting each field into a vector
// of structs.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/xml_reader.h"
#include "runtime/errors.h"
#include "sized_files.h"

namespace {

// About `size` bytes of records, the same for every run.
std::string generated_xml(std::size_t size) {
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- generated records -->\n<data>\n";
  text.reserve(size + 512);
  for (int i = 1; text.size() < size; ++i) {
    const std::string n = std::to_string(i);
    text += "  <record id=\"" + n + "\" kind='" + (i % 3 == 0 ? "b" : "a") + "'>\n";
    text += "    <name>Customer " + n + " &amp; Sons</name>\n";
    text += "    <amount>" + std::to_string(i % 9973) + "." + std::to_string(i % 100) + "</amount>\n";
    text += "    <note><![CDATA[a < b for " + n + "]]></note>\n";
    text += "    <flag/>\n  </record>\n";
  }
  text += "</data>\n";
  return text;
}

const bench::SizedFiles& files() {
  static const bench::SizedFiles f("records", ".xml", generated_xml);
  return f;
}

void BM_XmlReader(benchmark::State& state) {
  const std::string& name = files().of(state.range(0));
  for (auto _ : state) {
    int32_t number = 0, line = 0, position = 0;
    std::string message;
    rt::XMLREAD(name, number, line, position, message, rt::XML_MESSAGE_BUFFER, nullptr, 0, nullptr, nullptr, 0);
    if (number != 0) state.SkipWithError(message.c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_XmlReader)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

struct Counts {
  int64_t elements = 0;
  int64_t text = 0;
};

void XMLCALL on_start(void* data, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(data)->elements; }
void XMLCALL on_end(void*, const XML_Char*) {}
void XMLCALL on_text(void* data, const XML_Char*, int length) { static_cast<Counts*>(data)->text += length; }

// Parses a file with libexpat, read in blocks of the buffer's size, with the handlers given and
// `data` as their user data; false when expat refuses it.
bool expat_parse(const std::string& name, void* data, XML_StartElementHandler start, XML_EndElementHandler end,
                 XML_CharacterDataHandler text, std::string& block) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, data);
  XML_SetElementHandler(parser, start, end);
  XML_SetCharacterDataHandler(parser, text);
  std::FILE* f = std::fopen(name.c_str(), "rb");
  bool ok = true;
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), f);
    const bool last = got < block.size();
    if (XML_Parse(parser, block.data(), static_cast<int>(got), last) == XML_STATUS_ERROR) ok = false;
    if (last || !ok) break;
  }
  std::fclose(f);
  XML_ParserFree(parser);
  return ok;
}

void BM_Expat_Peer(benchmark::State& state) {
  const std::string& name = files().of(state.range(0));
  std::string block(64 * 1024, '\0');
  for (auto _ : state) {
    Counts counts;
    if (!expat_parse(name, &counts, on_start, on_end, on_text, block)) state.SkipWithError("expat refused the file");
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_Expat_Peer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// ---- XML data files ------------------------------------------------------------------------

rt::Value row_type() {
  return rt::Value::record({rt::Value::integer(0), rt::Value::string({}, 30), rt::Value::fixed(0),
                            rt::Value::boolean(false)});
}

// Lists of records saved as XML data files by the engine, written once and removed at exit.
struct DataFiles {
  bench::BenchFolder folder;
  DataFiles() {
    for (int64_t rows : {60000, 600000}) {
      rt::Value list = rt::Value::list(row_type());
      for (int32_t n = 0; n < rows; ++n) {
        const std::string customer = "Customer " + std::to_string(n % 977) + " & Sons";
        rt::LISTAPPEND(rt::Value::record({rt::Value::integer(n), rt::Value::string(customer, 30),
                                          rt::Value::fixed(int64_t{n} * 37), rt::Value::boolean(n % 2 == 0)}),
                       list);
      }
      rt::SAVEFILE_LIST(of(rows), rt::FILE_XML, rt::Value(), list);
    }
  }
  std::string of(int64_t rows) const { return folder / ("rows" + std::to_string(rows) + ".xml"); }
};

const DataFiles& data_files() {
  static const DataFiles f;
  return f;
}

void BM_LoadXmlDataFile(benchmark::State& state) {
  const std::string name = data_files().of(state.range(0));
  for (auto _ : state) {
    rt::Value list = rt::Value::list(row_type());
    rt::LOADFILE_LIST(name, rt::FILE_XML, rt::Value(), list);
    if (rt::pending() != 0 || rt::list_count(list) != state.range(0)) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_LoadXmlDataFile)->Arg(60000)->Arg(600000)->Unit(benchmark::kMillisecond);

struct Row {
  int32_t id = 0;
  std::string name;
  double amount = 0;
  bool flag = false;
};

// Records at depth 2, their fields at depth 3 in order; each field's text converted at its end.
struct Rows {
  std::vector<Row> rows;
  std::string text;
  int depth = 0;
  int field = 0;
};

void XMLCALL on_row_start(void* data, const XML_Char*, const XML_Char**) {
  Rows& r = *static_cast<Rows*>(data);
  if (++r.depth == 2) {
    r.rows.emplace_back();
    r.field = 0;
  }
  r.text.clear();
}
void XMLCALL on_row_end(void* data, const XML_Char*) {
  Rows& r = *static_cast<Rows*>(data);
  if (r.depth-- != 3) return;
  Row& row = r.rows.back();
  const char* begin = r.text.data();
  const char* end = begin + r.text.size();
  switch (++r.field) {
    case 1: std::from_chars(begin, end, row.id); break;
    case 2: row.name = r.text; break;
    case 3: std::from_chars(begin, end, row.amount); break;
    default: row.flag = r.text == "True"; break;
  }
}
void XMLCALL on_row_text(void* data, const XML_Char* s, int length) {
  static_cast<Rows*>(data)->text.append(s, static_cast<std::size_t>(length));
}

void BM_ExpatDataFile_Peer(benchmark::State& state) {
  const std::string name = data_files().of(state.range(0));
  std::string block(64 * 1024, '\0');
  for (auto _ : state) {
    Rows rows;
    const bool ok = expat_parse(name, &rows, on_row_start, on_row_end, on_row_text, block);
    if (!ok || static_cast<int64_t>(rows.rows.size()) != state.range(0)) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_ExpatDataFile_Peer)->Arg(60000)->Arg(600000)->Unit(benchmark::kMillisecond);

}  // namespace
