// The class-source and browse-information readers of the editor beside plain peers doing the
// same work: the outline of a class of 5,000 and 50,000 lines beside a string_view line splitter
// that looks for routine headers, and the .sym files of 10 and 100 classes of 3,000 symbols each
// beside a plain CSV reader that splits the same lines into the same records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/outline.h"
#include "editor/symbols.h"
#include "library/system_constants.h"
#include "runtime/errors.h"
#include "sized_files.h"

namespace {

// ---- The outline of a class ----------------------------------------------------------------

// A class of about `lines` lines: routines of 25 lines, each with a header, a body, an event
// branch, a local declaration, comments and its end line.
std::string class_text(int64_t lines) {
  std::string s = "Quendrel class Big\r\nUses System Profstr\r\n\r\n";
  // Lines counted as they are added, so that building the text stays linear in its size.
  constexpr int64_t header_lines = 3, routine_lines = 25;
  for (int64_t n = 0, count = header_lines; count < lines; ++n, count += routine_lines) {
    s += "public callback function Routine" + std::to_string(n) + "(in a : integer,\r\n";
    s += "                                  out b : integer)\r\n";
    s += "  const LIMIT = 10\r\n  // a comment line\r\n";
    s += "  case LOAD_EVENT =>\r\n";
    for (int k = 0; k < 18; ++k) s += "    b = a + " + std::to_string(k) + " // step\r\n";
    s += "end function\r\n\r\n";
  }
  return s + "end class\r\n";
}

const std::string& class_of(int64_t lines) {
  static const std::string small = class_text(5000);
  static const std::string large = class_text(50000);
  return lines == 5000 ? small : large;
}

void BM_Outline(benchmark::State& state) {
  const std::string& text = class_of(state.range(0));
  const int32_t flags = SYSTEM::FUNCLIST_PARENS + SYSTEM::FUNCLIST_LINES + SYSTEM::FUNCLIST_PLAIN;
  for (auto _ : state) benchmark::DoNotOptimize(rt::GETFUNCTIONLIST(text, flags));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Outline)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Lines split with string_view; a line whose first word (after blanks) is "function", or
// "public"/"private"/"callback" followed by it, gives its name and line number.
void BM_SplitHeaders_Peer(benchmark::State& state) {
  const std::string& text = class_of(state.range(0));
  for (auto _ : state) {
    std::string outline;
    std::string_view rest = text;
    int64_t line_number = 0;
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      std::string_view line = rest.substr(0, lf);
      rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
      ++line_number;
      std::size_t p = line.find_first_not_of(" \t");
      for (int word = 0; word < 4 && p != std::string_view::npos; ++word) {
        const std::size_t end = line.find_first_of(" \t(\r", p);
        const std::string_view w = line.substr(p, end - p);
        if (w == "function") {
          const std::size_t name = line.find_first_not_of(' ', end);
          outline += line.substr(name, line.find('(', name) - name);
          outline += "() " + std::to_string(line_number) + "\n";
          break;
        }
        if (w != "public" && w != "private" && w != "callback") break;
        p = line.find_first_not_of(" \t", end);
      }
    }
    benchmark::DoNotOptimize(outline);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitHeaders_Peer)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// ---- Browse-information files --------------------------------------------------------------

constexpr int SYMBOLS_PER_CLASS = 3000;

struct SymFiles {
  bench::BenchFolder dir;
  SymFiles() {
    for (int c = 0; c < 100; ++c) {
      std::ofstream out(name(c), std::ios::binary);
      out << "\"program\",1,\"\",\"program\",0,0,0,\"C" << c << "\",0,0,0,0,0,0,\"\",\"\",0,0,\"-w -d2\"\r\n";
      for (int s = 1; s < SYMBOLS_PER_CLASS; ++s)
        out << "\"Symbol" << s << "\"," << s % 3 + 1 << ",\"Symbol" << s
            << "(in a : integer, out \"\"b\"\" : string)\",\"function\"," << s << ",0,0,\"C" << c
            << "\",0,0,0,0,0,0,\"\",\"integer\"," << s % 2 << ",0,\"line\\tcomment " << s << "\"\r\n";
    }
  }
  std::string name(int c) const { return dir / ("class" + std::to_string(c) + ".sym"); }
};

const SymFiles& sym_files() {
  static const SymFiles f;
  return f;
}

void BM_SymLoad(benchmark::State& state) {
  const SymFiles& files = sym_files();
  for (auto _ : state) {
    int64_t count = 0;
    for (int c = 0; c < state.range(0); ++c) {
      SYMBOLS::SymbolList symbols;
      SYMBOLS::SYMLOAD(files.name(c), symbols);
      count += static_cast<int64_t>(symbols.size());
    }
    if (count != state.range(0) * SYMBOLS_PER_CLASS || rt::pending() != 0) state.SkipWithError("symbols missing");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * SYMBOLS_PER_CLASS);
}
BENCHMARK(BM_SymLoad)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// getline, then the fields split at commas outside double quotes; a text field loses its quotes
// and gets its doubled quotes and \t undone, an integer field goes through from_chars.
void BM_PlainCsv_Peer(benchmark::State& state) {
  const SymFiles& files = sym_files();
  for (auto _ : state) {
    int64_t count = 0;
    for (int c = 0; c < state.range(0); ++c) {
      std::ifstream in(files.name(c), std::ios::binary);
      std::vector<SYMBOLS::Tsymbol> symbols;
      std::vector<std::string> fields;
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        fields.clear();
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
          const char ch = line[i];
          if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') field += line[++i];
            else if (ch == '"') quoted = false;
            else if (ch == '\\' && i + 1 < line.size()) field += line[++i] == 't' ? '\t' : line[i];
            else field += ch;
          } else if (ch == '"') {
            quoted = true;
          } else if (ch == ',') {
            fields.push_back(std::move(field));
            field.clear();
          } else {
            field += ch;
          }
        }
        fields.push_back(std::move(field));
        auto num = [&](std::size_t k) {
          int32_t v = 0;
          std::from_chars(fields[k].data(), fields[k].data() + fields[k].size(), v);
          return v;
        };
        SYMBOLS::Tsymbol s;
        s.name = fields[0];
        s.scope = num(1);
        s.signature = fields[2];
        s.sort = fields[3];
        s.decline = num(4);
        s.classname = fields[7];
        s.typename_ = fields[15];
        s.compno = num(16);
        s.comment = fields[18];
        symbols.push_back(std::move(s));
      }
      count += static_cast<int64_t>(symbols.size());
    }
    if (count != state.range(0) * SYMBOLS_PER_CLASS) state.SkipWithError("symbols missing");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * SYMBOLS_PER_CLASS);
}
BENCHMARK(BM_PlainCsv_Peer)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
