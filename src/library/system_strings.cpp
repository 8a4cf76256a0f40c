// SYSTEM's string routines, on the string built-ins.
#include "library/system_strings.h"

#include "datafiles/text_chars.h"
#include "library/system_constants.h"
#include "library/system_convert.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/strings.h"

namespace SYSTEM {

namespace {

// Text routines that take views and hand back new strings, so a string result does not share
// storage with its arguments. Positions and line numbers count from 1 as in the built-ins, while
// the string_view code counts from 0, which explains the +1 and -1 steps throughout. The short
// forms of STRCHG, STRFIND and STRSPLIT only fill in defaults and end in the longest form, where
// the work is done. Quoting and trimming rest on the three small helpers below, and
// TYPEINFOFIXIDENTIFIERS runs STRTOIDENTIFIER on one word of each line. Nothing is kept between
// calls.
constexpr const char* CLASS = "SYSTEM";
constexpr std::size_t npos = std::string_view::npos;

using rt::chars::is_digit;
using rt::chars::is_letter;

// Longer than one character, opening and closing with the same kind of quote.
bool quoted(std::string_view text) {
  // The size test keeps a lone quote character from matching itself as both ends. Only the two
  // ends are looked at, so "a" + "b" counts as quoted too.
  return text.size() > 1 && text.front() == text.back() && (text.front() == '"' || text.front() == '\'');
}

int32_t length(std::string_view text) { return static_cast<int32_t>(text.size()); }

std::string_view ltrim(std::string_view text, std::string_view chars) {
  std::size_t i = text.find_first_not_of(chars);
  // A text made up of trimmed characters alone gives npos, and substr(npos) would throw, hence the
  // explicit empty view.
  return i == npos ? std::string_view() : text.substr(i);
}

std::string_view rtrim(std::string_view text, std::string_view chars) {
  std::size_t i = text.find_last_not_of(chars);
  // The index of the last character kept becomes a length: "ab  " gives i = 1 and keeps 2
  // characters.
  return i == npos ? std::string_view() : text.substr(0, i + 1);
}

constexpr std::string_view BLANK = " ";
// Used as a set of characters by the trims, not as a sequence: a lone LF or a run such as LF CR is
// trimmed as well.
constexpr std::string_view CRLF = "\r\n";

}  // namespace

std::string STRADDQUOTES(std::string_view text) {
  rt::Call call(CLASS, "STRADDQUOTES");
  // Only a blank calls for quotes: an empty text, or one with just a TAB, comes back as it is.
  // Quotes inside the text are not doubled.
  if (STRFIND(text, BLANK) == 0 || quoted(text)) return std::string(text);
  return "\"" + std::string(text) + "\"";
}

std::string STRCHG(std::string_view text, std::string_view find, std::string_view replace, int32_t start,
                   int32_t count, bool ignore_case) {
  rt::Call call(CLASS, "STRCHG");
  // The start test also catches an empty text, whose length 0 lies below every valid start.
  if (find.empty() || start < 1 || start > length(text) || count < 1) return std::string(text);
  // One pass over the text: the first call counts the result's length, the second builds it.
  const int32_t options = ignore_case ? rt::MEMREPLACE_IGNORECASE : 0;
  int32_t new_length = 0;
  int32_t hits = 0;
  // The null buffer makes this the counting call. "aXbX" with "X" replaced by "--" gives a
  // new_length of 6 and 2 hits.
  rt::MEMREPLACE(text.data(), length(text), find.data(), length(find), replace.data(), length(replace), start - 1,
                 count, options, 0, nullptr, 0, &new_length, &hits);
  if (hits == 0) return std::string(text);
  std::string out(static_cast<std::size_t>(new_length), '\0');
  // Every argument up to the buffer must equal those of the counting call, otherwise the result
  // would not fit the length reserved for it.
  rt::MEMREPLACE(text.data(), length(text), find.data(), length(find), replace.data(), length(replace), start - 1,
                 count, options, 0, out.data(), new_length, nullptr, nullptr);
  return out;
}

std::string STRCHG(std::string_view text, std::string_view find, std::string_view replace, int32_t start,
                   int32_t count) {
  return STRCHG(text, find, replace, start, count, true);
}

std::string STRCHG(std::string_view text, std::string_view find, std::string_view replace, int32_t start) {
  return STRCHG(text, find, replace, start, MAXINT, true);
}

std::string STRCHG(std::string_view text, std::string_view find, std::string_view replace) {
  return STRCHG(text, find, replace, 1, MAXINT, true);
}

int32_t STRFIND(std::string_view text, std::string_view find, int32_t start) {
  rt::Call call(CLASS, "STRFIND");
  return rt::STRSEARCH(text, find, start, STR_MATCHCASE);
}

int32_t STRFIND(std::string_view text, std::string_view find) { return STRFIND(text, find, 1); }

std::string STRLEFT(std::string_view text, int32_t n) {
  rt::Call call(CLASS, "STRLEFT");
  // The test comes before the cast because a negative n would turn into a huge size and return the
  // whole text.
  return n < 1 ? std::string() : std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string STRRIGHT(std::string_view text, int32_t n) {
  rt::Call call(CLASS, "STRRIGHT");
  // k is the position, from 1, of the first character kept: "abcde" with n = 2 gives k = 4 and
  // returns "de". The 64-bit sum keeps a very negative n from overflowing.
  int64_t k = int64_t{length(text)} - n + 1;
  if (k < 1) return std::string(text);
  // For n below 1, k - 1 reaches or passes the length; the minimum stops it at the end, where
  // substr gives an empty text instead of throwing.
  return std::string(text.substr(std::min(static_cast<std::size_t>(k - 1), text.size())));
}

std::string STRLINES(std::string_view text, int32_t first, int32_t count) {
  rt::Call call(CLASS, "STRLINES");
  const int32_t lines = rt::STRLINECOUNT(text);
  if (first < 1 || first > lines || count < 1) return {};
  int32_t start = 0;
  int32_t size = 0;
  rt::STRLINEPOS(text, first, start, size);
  std::size_t end = text.size();  // one past the last character taken
  // Summed in 64 bits, since a count of MAXINT meaning "all the rest" would overflow 32.
  const int64_t last = int64_t{first} + count - 1;
  if (last <= lines) {
    int32_t last_start = 0;
    rt::STRLINEPOS(text, static_cast<int32_t>(last), last_start, size);
    // A last line at position 5 with size 3 covers 5 to 7, so end becomes 7, counted from 0 and
    // exclusive.
    end = static_cast<std::size_t>(last_start - 1 + size);
  }
  return std::string(text.substr(static_cast<std::size_t>(start - 1), end - static_cast<std::size_t>(start - 1)));
}

std::string STRLTRIM(std::string_view text) {
  rt::Call call(CLASS, "STRLTRIM");
  return std::string(ltrim(text, BLANK));
}

std::string STRRTRIM(std::string_view text) {
  rt::Call call(CLASS, "STRRTRIM");
  return std::string(rtrim(text, BLANK));
}

std::string STRTRIM(std::string_view text) {
  rt::Call call(CLASS, "STRTRIM");
  return std::string(rtrim(ltrim(text, BLANK), BLANK));
}

std::string STRLTRIMCRLF(std::string_view text) {
  rt::Call call(CLASS, "STRLTRIMCRLF");
  return std::string(ltrim(text, CRLF));
}

std::string STRRTRIMCRLF(std::string_view text) {
  rt::Call call(CLASS, "STRRTRIMCRLF");
  return std::string(rtrim(text, CRLF));
}

std::string STRMAKE(std::string_view pattern, int32_t n) {
  rt::Call call(CLASS, "STRMAKE");
  if (pattern.empty() || n < 1) return {};
  if (pattern.size() == 1) {
    rt::Str out;
    rt::STRFILL(ORD(pattern), n, out);
    return out.take();
  }
  // Tested before the reserve, so an oversized n allocates nothing.
  if (n > rt::MAX_TEXT) {
    rt::raise(rt::ERR_BLOCK_TOO_LARGE);
    return {};
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(n));
  // Ends only because the pattern is known not to be empty. "abc" with n = 7 grows to "abcabc",
  // then takes "a".
  while (out.size() < static_cast<std::size_t>(n))
    out.append(pattern.substr(0, static_cast<std::size_t>(n) - out.size()));
  return out;
}

std::string STRNL2CRNL(std::string_view text) {
  rt::Call call(CLASS, "STRNL2CRNL");
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The i == 0 test guards the look back at text[i - 1]. Existing CR LF pairs pass unchanged, so
    // converting a text twice does no further harm.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

std::string STRREMOVEQUOTES(std::string_view text) {
  rt::Call call(CLASS, "STRREMOVEQUOTES");
  // quoted() guarantees two characters, so size - 2 cannot go below zero; a bare pair of quotes
  // gives an empty text.
  return std::string(quoted(text) ? text.substr(1, text.size() - 2) : text);
}

void STRSPLIT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode, bool at_end,
              rt::Value& result) {
  rt::Call call(CLASS, "STRSPLIT");
  // A new growable array of Strings of at most 1024 characters, bounds 1..1, split into.
  rt::Value parts = rt::Value::array(1, 1, rt::Value::string({}, rt::STRING_ELEMENT_MAX), true);
  rt::STRARRAYSPLIT(text, separator, max_count, mode, at_end, false, parts);
  // Assigned only after the split, so a text that is a view into the old result stays readable
  // while the parts are made.
  result = std::move(parts);
}

void STRSPLIT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode, rt::Value& result) {
  STRSPLIT(text, separator, max_count, mode, false, result);
}

void STRSPLIT(std::string_view text, std::string_view separator, int32_t max_count, rt::Value& result) {
  STRSPLIT(text, separator, max_count, STR_MATCHCASE, false, result);
}

void STRSPLIT(std::string_view text, std::string_view separator, rt::Value& result) {
  STRSPLIT(text, separator, -1, STR_MATCHCASE, false, result);
}

std::string STRTOIDENTIFIER(std::string_view text, int32_t max_length, std::string_view replacement) {
  rt::Call call(CLASS, "STRTOIDENTIFIER");
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A digit is kept only after the first place. With "_" as replacement, "2nd col" becomes
    // "idnd_col": the leading "2" gives way to "id" because "_" is no letter.
    if (is_letter(c) || (i > 0 && is_digit(c)))
      out.push_back(c);
    else if (i > 0 || (!replacement.empty() && is_letter(replacement[0])))
      out.append(replacement);
    else
      out.append("id");
    // Tested after the append, so a max_length of 1 can still return "id". The signed comparison
    // makes a negative limit stop after the first piece.
    if (static_cast<int64_t>(out.size()) >= max_length) break;
  }
  return out;
}

std::string TYPEINFOFIXIDENTIFIERS(std::string_view text, int32_t max_length) {
  rt::Call call(CLASS, "TYPEINFOFIXIDENTIFIERS");
  std::string out;
  // Line by line with its line feed; a last line without one is left out.
  for (std::size_t pos = 0, lf = text.find('\n'); lf != npos; pos = lf + 1, lf = text.find('\n', pos)) {
    const std::string_view line = text.substr(pos, lf - pos + 1);
    const std::size_t i = std::min(line.find_first_not_of(" \t"), line.size());
    std::string_view word;
    std::string_view rest;
    // Stays npos for a plain word and for an opening quote or bracket never closed; both then end
    // at the first blank, TAB or line feed.
    std::size_t close = npos;
    if (i < line.size() && line[i] == '[') close = line.find(']', i + 1);
    // A quoted name runs to its closing quote; a doubled quote inside is part of it.
    if (i < line.size() && line[i] == '"')
      for (close = line.find('"', i + 1); close != npos && close + 1 < line.size() && line[close + 1] == '"';)
        close = line.find('"', close + 2);
    if (close != npos) {
      // A doubled quote remains in the word as two characters, each replaced: "a""b" becomes a__b.
      word = line.substr(i + 1, close - i - 1);
      rest = line.substr(close + 1);
    } else {
      // The line feed is among the stops, so an empty line yields an empty word and is copied
      // unchanged.
      const std::size_t end = std::min(line.find_first_of(" \t\n", i), line.size());
      word = line.substr(i, end - i);
      rest = line.substr(end);
    }
    out.append(line.substr(0, i)).append(STRTOIDENTIFIER(word, max_length, "_")).append(rest);
  }
  return out;
}

bool SUCCEEDED(int32_t code) { return code >= 0; }

}  // namespace SYSTEM
