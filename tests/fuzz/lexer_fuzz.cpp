// The data lexer with its tables: the input's first line (up to a line feed) names the symbol
// table's entries, "code name [terminator]" separated by TABs, entries by "|" (the rest of the
// input is the file scanned), added to a table of every token class; the file is scanned to its
// end with both case settings. The scan must end, every symbol's text stays within its bound and
// the line number never goes back.
#include <string>

#include "datafiles/lexer.h"
#include "fuzz_target.h"

namespace {

rt::LEXTABLE base_table() {
  rt::LEXTABLE t;
  const struct {
    int32_t code;
    const char* name;
    const char* terminator;
  } entries[] = {{1, "##ID", ""},       {2, "##DQSTR", ""},   {3, "##SQSTR", ""},   {4, "##UINT", ""},
                 {5, "##UREAL", ""},    {6, "##HEXCONST", ""}, {0, "##WHITESPACE", ""}, {0, "##EOL", ""},
                 {7, "/*", "*/"},       {8, "//", "##EOL"},   {9, "<", ""},         {10, "<=", ""},
                 {11, "<!--", "-->"},   {12, "##MLDQSTR", ""}, {13, "begin", ""},   {14, "=", ""}};
  for (const auto& e : entries) rt::LEXADDSYMBOL(&t, e.code, e.name, e.terminator);
  return t;
}

void scan(const std::string& path, const rt::LEXTABLE& table, bool case_flag) {
  int32_t status = 0;
  rt::LEXOPEN(path, &table, case_flag, status);
  int32_t line = rt::LEXLINENUMBER();
  for (int steps = 0; rt::LEXSYMBOL() != rt::LEX_EOF; ++steps) {
    fuzz::require(steps < 1000000, "the scan ends");
    fuzz::require(rt::LEXSYMBOLVIEW().size() <= static_cast<std::size_t>(rt::LEX_TEXT_MAX), "a symbol within its bound");
    fuzz::require(rt::LEXLINENUMBER() >= line, "lines only go forward");
    line = rt::LEXLINENUMBER();
    char buffer[16];
    rt::LEXSYMBOLTEXT_BUF(buffer, sizeof buffer);
    rt::LEXPREVTEXT();
    if (steps % 7 == 3)
      rt::LEXSKIPCHAR(&table, status);
    else
      rt::LEXNEXT(&table, status);
  }
  rt::LEXLINETEXT();
  rt::LEXCLOSE();
}

}  // namespace

FUZZ_TARGET(lexer) {
  const std::size_t eol = input.find('\n');
  const std::string_view entries = eol == std::string_view::npos ? std::string_view() : input.substr(0, eol);
  const std::string_view file = eol == std::string_view::npos ? input : input.substr(eol + 1);
  rt::LEXTABLE table = base_table();
  std::size_t at = 0;
  while (at <= entries.size()) {
    std::size_t end = entries.find('|', at);
    if (end == std::string_view::npos) end = entries.size();
    const std::string_view entry = entries.substr(at, end - at);
    at = end + 1;
    const std::size_t tab1 = entry.find('\t');
    if (tab1 == std::string_view::npos) continue;
    const std::size_t tab2 = entry.find('\t', tab1 + 1);
    const std::string name(entry.substr(tab1 + 1, tab2 == std::string_view::npos ? std::string_view::npos : tab2 - tab1 - 1));
    const std::string terminator(tab2 == std::string_view::npos ? std::string_view() : entry.substr(tab2 + 1));
    int32_t code = 0;
    for (char c : entry.substr(0, tab1)) code = (code * 10 + (c - '0')) % 1000;
    if (name.size() > 1 && name[0] == '-') rt::LEXREMOVESYMBOL(&table, name.substr(1));
    else rt::LEXADDSYMBOL(&table, code, name, terminator.c_str());
  }
  for (int32_t n = 1; n <= rt::LEXSYMCOUNT(&table); ++n) {
    char text[64];
    rt::LEXCODETEXT(&table, table.entry(n).code, text, sizeof text);
    fuzz::require(rt::LEXSYMBOLINDEX(&table, table.entry(n).name, false) == n, "every entry is found where it is");
  }
  const std::string path = fuzz::put_file("input.txt", file);
  scan(path, table, false);
  scan(path, table, true);
}
