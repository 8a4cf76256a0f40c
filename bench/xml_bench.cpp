// Reading a generated XML file of records, about 1 MB and 10 MB, with the XML reader in its
// plain parse mode (every element, attribute, reference and CDATA section read and checked,
// nothing filled), beside libexpat parsing the same file from 64 KB blocks with handlers for
// elements and character data.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "datafiles/xml_reader.h"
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

void BM_Expat_Peer(benchmark::State& state) {
  const std::string& name = files().of(state.range(0));
  std::string block(64 * 1024, '\0');
  for (auto _ : state) {
    Counts counts;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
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
    if (!ok) state.SkipWithError("expat refused the file");
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_Expat_Peer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
