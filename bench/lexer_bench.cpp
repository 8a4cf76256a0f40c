// Scanning a generated source text of about 1 MB and 10 MB with the data lexer (keywords,
// punctuation, identifiers, numbers, strings and comments from its symbol table), beside a plain
// hand-written scanner that reads the same file and splits it into identifiers, numbers and
// punctuation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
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

// Reads the file into the buffer (left with a NUL after it); its length.
std::size_t read_whole(const std::string& name, std::vector<char>& buffer) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  std::size_t length = 0;
  const std::size_t room = buffer.size() - 1;
  for (std::size_t got; length < room && (got = std::fread(buffer.data() + length, 1, std::min<std::size_t>(65536, room - length), f)) > 0;)
    length += got;
  std::fclose(f);
  buffer[length] = 0;
  return length;
}

// The peer: reads the file in blocks into one buffer and splits it into identifiers, numbers
// (digits with an optional fraction) and single punctuation characters, skipping white space.
void BM_HandWrittenScanner_Peer(benchmark::State& state) {
  const std::string& name = files().of(state.range(0));
  std::vector<char> buffer(std::filesystem::file_size(name) + 1);
  int64_t tokens = 0;
  for (auto _ : state) {
    const std::size_t length = read_whole(name, buffer);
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

// The fair peer: a scanner written by hand for the symbols of the table above, behind the same
// kind of interface as the lexer: one call per symbol that gives its code and text (a view into
// the file read whole into one buffer), with the line on which it began and the text of the last
// symbol before it that was not a comment. It takes the same keywords, marks of one and two
// characters, hexadecimal constants, numbers with fractions and exponents, strings in double
// quotes and both kinds of comments.
class HandWrittenLexer {
 public:
  explicit HandWrittenLexer(const std::vector<char>& buffer, std::size_t length)
      : p_(buffer.data()), end_(buffer.data() + length) {}

  std::string_view text, previous;
  int line = 1, symbol_line = 0;

  [[gnu::noinline]] int next() {
    if (code_ > 0 && code_ < 25) previous = text;
    code_ = scan();
    return code_;
  }

 private:
  static bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static bool hex(char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  static int keyword(const char* s, std::size_t n) {
    auto is = [&](const char* k) { return std::memcmp(s, k, n) == 0; };
    switch (n) {
      case 2: return is("if") ? 2 : 27;
      case 3: return is("for") ? 4 : is("int") ? 6 : 27;
      case 4: return is("else") ? 3 : 27;
      case 5: return is("while") ? 1 : 27;
      case 6: return is("return") ? 5 : 27;
      default: return 27;
    }
  }

  int scan() {
    char c = *p_;
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (c == '\n') ++line;
      c = *++p_;
    }
    if (p_ >= end_) return -1;
    const char* start = p_;
    symbol_line = line;
    int code = -2;
    if (letter(c)) {
      do ++p_;
      while (letter(*p_) || digit(*p_));
      code = keyword(start, static_cast<std::size_t>(p_ - start));
    } else if (c == '0' && (p_[1] == 'x' || p_[1] == 'X') && hex(p_[2])) {
      for (p_ += 2; hex(*p_); ++p_) {
      }
      if (*p_ == 'L') ++p_;
      code = 31;
    } else if (digit(c)) {
      while (digit(*p_)) ++p_;
      code = 28;
      if (*p_ == '.' && digit(p_[1])) {
        for (++p_; digit(*p_); ++p_) {
        }
        code = 29;
      }
      if ((*p_ == 'e' || *p_ == 'E') && (digit(p_[1]) || ((p_[1] == '+' || p_[1] == '-') && digit(p_[2])))) {
        for (p_ += 2; digit(*p_); ++p_) {
        }
        code = 30;
      }
    } else if (c == '"') {
      for (++p_; *p_ != '"' && *p_ != '\n' && p_ < end_; ++p_) {
      }
      if (*p_ == '"') ++p_;
      code = 32;
    } else if (c == '/' && p_[1] == '*') {
      for (p_ += 2; p_ < end_ && !(p_[0] == '*' && p_[1] == '/'); ++p_)
        if (*p_ == '\n') ++line;
      p_ = std::min(p_ + 2, end_);
      code = 25;
    } else if (c == '/' && p_[1] == '/') {
      while (p_ < end_ && *p_ != '\n') ++p_;
      code = 26;
    } else {
      const bool eq = p_[1] == '=';
      ++p_;
      switch (c) {
        case '(': code = 7; break;
        case ')': code = 8; break;
        case '{': code = 9; break;
        case '}': code = 10; break;
        case '[': code = 11; break;
        case ']': code = 12; break;
        case ';': code = 13; break;
        case ',': code = 14; break;
        case '=': code = eq ? (++p_, 16) : 15; break;
        case '<': code = eq ? (++p_, 18) : 17; break;
        case '>': code = eq ? (++p_, 20) : 19; break;
        case '+': code = 21; break;
        case '-': code = 22; break;
        case '*': code = 23; break;
        case '/': code = 24; break;
        default: break;
      }
    }
    text = std::string_view(start, static_cast<std::size_t>(p_ - start));
    return code;
  }

  const char* p_;
  const char* end_;
  int code_ = 0;
};

void BM_HandWrittenLexer_Peer(benchmark::State& state) {
  const std::string& name = files().of(state.range(0));
  std::vector<char> buffer(std::filesystem::file_size(name) + 1);
  int64_t symbols = 0;
  for (auto _ : state) {
    HandWrittenLexer lexer(buffer, read_whole(name, buffer));
    int64_t n = 0;
    int64_t sum = 0;
    for (int code; (code = lexer.next()) != -1;) {
      sum += code + static_cast<int64_t>(lexer.text.size());
      ++n;
    }
    benchmark::DoNotOptimize(sum);
    symbols = n;
  }
  state.counters["symbols"] = static_cast<double>(symbols);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_HandWrittenLexer_Peer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
