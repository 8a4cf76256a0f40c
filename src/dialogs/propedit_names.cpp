// PROPEDIT's character and name predicates.
//
// The character sets are fixed: they are compile-time constants, readable before the unit's
// start-up and after its clean-up. Reading outside a text gives code 0, which belongs to no set,
// so the scanning tests stop at the end of the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/propedit.h"
#include "dialogs/text_scan.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/strings.h"

namespace PROPEDIT {

namespace {

using PROFSTR::CharSet;

constexpr CharSet LETTERS = CharSet().with('A', 'Z').with('a', 'z');
constexpr CharSet LETTERS_DIGITS = LETTERS.with('0', '9');
constexpr CharSet IDENTIFIER = LETTERS_DIGITS.with("_");
constexpr CharSet DIGITS = CharSet().with('0', '9');
constexpr CharSet SIGNS = CharSet().with("+-");
constexpr CharSet HEX_DIGITS = DIGITS.with('a', 'f').with('A', 'F');
constexpr CharSet BLANK = CharSet().with(" ");
// Web and mail labels: identifier characters and the minus sign.
constexpr CharSet LABEL = IDENTIFIER.with("-");

constexpr auto at = dialogs::char_at;

// Whether the text is not empty and every character passes.
template <typename Test>
bool all_of(std::string_view text, Test test) {
  if (text.empty()) return false;
  for (char c : text)
    if (!test(static_cast<unsigned char>(c))) return false;
  return true;
}

// Steps `p` over the characters that pass; the scanning tests' end condition.
template <typename Test>
bool scanned_to_end(std::string_view text, int64_t p, int64_t minimum, Test test) {
  while (test(at(text, p))) ++p;
  return p > minimum && p - 1 == static_cast<int64_t>(text.size()) && test(at(text, p - 1));
}

}  // namespace

bool ISALPHA(int32_t code) { return LETTERS.contains(code); }
bool ISALNUM(int32_t code) { return LETTERS_DIGITS.contains(code); }
bool ISSYMBOL(int32_t code) { return IDENTIFIER.contains(code); }
bool ISDIGIT(int32_t code) { return DIGITS.contains(code); }
bool ISFILENAME(int32_t code) { return code != 0 && SYSTEM::is_file_name_char(code); }
bool ISSPACE(int32_t code) { return BLANK.contains(code); }

bool ISALPHASTR(std::string_view text) { return all_of(text, ISALPHA); }
bool ISALNUMSTR(std::string_view text) { return all_of(text, ISALNUM); }

bool ISSYMBOLSTR(std::string_view text) { return ISALPHA(at(text, 1)) && all_of(text, ISSYMBOL); }

bool ISDIGITSTR(std::string_view text) {
  return scanned_to_end(text, SIGNS.contains(at(text, 1)) ? 2 : 1, 1, ISDIGIT);
}

bool ISFILENAMESTR(std::string_view text) { return scanned_to_end(text, 1, 1, ISFILENAME); }

bool ISHEXSTR(std::string_view text) {
  const bool prefix = at(text, 1) == '0' && (at(text, 2) == 'X' || at(text, 2) == 'x');
  return scanned_to_end(text, prefix ? 3 : 1, 2, [](int32_t c) { return HEX_DIGITS.contains(c); });
}

bool ISWEBSITESTR(std::string_view text) {
  if (text.substr(0, 10) != "http://www") return false;
  int64_t p = 11;
  int groups = 0;
  while (at(text, p) == '.') {
    ++p;
    if (LABEL.contains(at(text, p))) {
      while (LABEL.contains(at(text, p))) ++p;
      ++groups;
    }
  }
  return groups >= 2 && p - 1 == static_cast<int64_t>(text.size());
}

bool ISMAILTOSTR(std::string_view text) {
  if (text.substr(0, 7) != "mailto:") return false;
  int64_t p = 8;
  int local = 0, groups = 0;
  while (LABEL.contains(at(text, p))) {
    ++p;
    ++local;
  }
  const bool has_at = at(text, p) == '@';
  if (has_at) ++p;
  for (;;) {
    if (LABEL.contains(at(text, p))) {
      while (LABEL.contains(at(text, p))) ++p;
      ++groups;
    }
    if (at(text, p) != '.') break;
    ++p;
  }
  return local > 0 && has_at && groups >= 2 && p - 1 == static_cast<int64_t>(text.size());
}

std::string name_case(std::string_view text, bool (*word_char)(unsigned char)) {
  rt::Str lowered;
  rt::STRLOWER(text, lowered);
  std::string out = lowered.take();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool after_word = i > 0 && word_char(static_cast<unsigned char>(out[i - 1]));
    if (ISALPHA(static_cast<unsigned char>(out[i])) && !after_word) out[i] = static_cast<char>(out[i] - 'a' + 'A');
  }
  return out;
}

std::string STRNAMECASE(std::string_view text) {
  return name_case(text, [](unsigned char c) { return ISSYMBOL(c); });
}

}  // namespace PROPEDIT
