// Scanning a generated source text of about 1 MB and 10 MB with the data lexer (keywords,
// punctuation, identifiers, numbers, strings and comments from its symbol table), beside a plain
// hand-written scanner that reads the same file and splits it into identifiers, numbers and
// punctuation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/lexer.h"
#include "sized_files.h"

namespace {

// A text of about `size` bytes of C-like statements, the same for every run.
std::string generated_text(std::size_t size) {
  static const char* const lines[] = {
      "while (count_12 <= 0x1F) { total = total + 3.25 * value_7; }\n",
      "  if (name == \"first name\") return result; // note on the line\n",
      "/* a comment that spans\n   two lines */ int index = 42;\n",
      "\tfor (i = 0; i < limit; i = i + 1) { sum = sum + table[i] * 1.5e-3; }\n",
      "else { flag = flag - 1; call(alpha, beta, gamma_delta); }\n",
  };
  std::string text;
  text.reserve(size + 128);
  for (std::size_t i = 0; text.size() < size; ++i) text += lines[(i * 7 + i / 5) % 5];
  return text;
}

const bench::SizedFiles& files() {
  static const bench::SizedFiles f("x", ".txt", generated_text);
  return f;
}

const rt::LEXTABLE& c_table() {
  static const rt::LEXTABLE table = [] {
    rt::LEXTABLE t;
    int32_t code = 1;
    for (const char* keyword : {"while", "if", "else", "for", "return", "int"}) rt::LEXADDSYMBOL(&t, code++, keyword, "");
    for (const char* mark : {"(", ")", "{", "}", "[", "]", ";", ",", "=", "==", "<", "<=", ">", ">=", "+", "-", "*", "/"})
      rt::LEXADDSYMBOL(&t, code++, mark, "");
    rt::LEXADDSYMBOL(&t, code++, "/*", "*/");
    rt::LEXADDSYMBOL(&t, code++, "//", "##EOL");
    for (const char* cls : {"##ID", "##UINT", "##UFIXED", "##UREAL", "##HEXCONST", "##DQSTR"}) rt::LEXADDSYMBOL(&t, code++, cls, "");
    rt::LEXADDSYMBOL(&t, 0, "##WHITESPACE", "");
    rt::LEXADDSYMBOL(&t, 0, "##EOL", "");
    return t;
  }();
  return table;
}

void BM_Lexer(benchmark::State& state) {
  const std::string& name = files().of(state.range(0));
  const rt::LEXTABLE& table = c_table();
  int64_t symbols = 0;
  for (auto _ : state) {
    int32_t status = 0;
    rt::LEXOPEN(name, &table, false, status);
    int64_t n = 0;
    int64_t sum = 0;
    while (rt::LEXSYMBOL() != rt::LEX_EOF) {
      sum += rt::LEXSYMBOL();
      ++n;
      rt::LEXNEXT(&table, status);
    }
    rt::LEXCLOSE();
    benchmark::DoNotOptimize(sum);
    symbols = n;
  }
  state.counters["symbols"] = static_cast<double>(symbols);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_Lexer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The peer: reads the file in blocks into one buffer and splits it into identifiers, numbers
// (digits with an optional fraction) and single punctuation characters, skipping white space.
void BM_HandWrittenScanner_Peer(benchmark::State& state) {
  const std::string& name = files().of(state.range(0));
  std::vector<char> buffer(std::filesystem::file_size(name) + 1);
  int64_t tokens = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    std::size_t length = 0;
    const std::size_t room = buffer.size() - 1;
    for (std::size_t got; length < room && (got = std::fread(buffer.data() + length, 1, std::min<std::size_t>(65536, room - length), f)) > 0;)
      length += got;
    std::fclose(f);
    buffer[length] = 0;
    const char* p = buffer.data();
    const char* end = p + length;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int64_t n = 0;
    int64_t sum = 0;
    while (p < end) {
      const char* start = p;
      if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
        ++p;
        continue;
      }
      if (letter(*p)) {
        while (letter(*p) || digit(*p)) ++p;
        sum += 1;
      } else if (digit(*p)) {
        while (digit(*p)) ++p;
        if (*p == '.' && digit(p[1]))
          for (++p; digit(*p); ++p) {
          }
        sum += 2;
      } else {
        ++p;
        sum += 3;
      }
      sum += p - start;
      ++n;
    }
    benchmark::DoNotOptimize(sum);
    tokens = n;
  }
  state.counters["symbols"] = static_cast<double>(tokens);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_HandWrittenScanner_Peer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
