// Core string built-ins: comparison, substring, deletion, overwriting, filling, case and
// trimming of Strings, and their short-text and zero-terminated variants.
#include <algorithm>
#include <functional>
#include <string>

#include "runtime/errors.h"
#include "runtime/strings.h"
#include "runtime/strings_detail.h"

namespace rt {

namespace strings {

namespace {
// Tabulates the fold for all 256 byte values, so applying it later costs one array lookup per
// byte.
Fold make_fold(bool upper) {
  Fold f{};
  for (int c = 0; c < 256; ++c) f[c] = upper ? to_upper(static_cast<unsigned char>(c)) : static_cast<unsigned char>(c);
  return f;
}

// Whether `view` points into the characters of `target`.
bool inside(const Str& target, std::string_view view) {
  // std::less_equal gives a total order even for pointers into unrelated storage, where the
  // built-in <= would leave the result unspecified.
  const char* b = target.str().data();
  std::less_equal<const char*> le;
  return !view.empty() && le(b, view.data()) && le(view.data(), b + target.size());
}
}  // namespace

// The table is built on first call and then shared. Its address matters as well: fold_sources and
// Searcher::find recognise the fold by comparing addresses, so callers must pass this reference on
// and not a copy.
const Fold& fold_none() {
  static const Fold f = make_fold(false);
  return f;
}

const Fold& fold_upper() {
  static const Fold f = make_fold(true);
  return f;
}

// A result lying inside the target is copied to a temporary first, so assign never reads
// characters from the storage it is rewriting. Other results go in without the extra copy.
bool deliver_copy(Str& target, std::string_view result) {
  if (inside(target, result)) return target.assign(std::string(result));
  return target.assign(result);
}

bool deliver_exact(Str& target, std::string_view result) {
  if (inside(target, result)) return target.assign_exact(std::string(result));
  return target.assign_exact(result);
}

}  // namespace strings

using namespace strings;

namespace {

// The 0-based stretch [first, first + count) that start and count select, count cut at the end;
// false when start lies outside 1..size or count is below 1.
bool stretch(std::size_t size, int32_t start, int32_t count, std::size_t& first, std::size_t& n) {
  // The sign test comes first because a negative start cast to size_t would become a huge value.
  if (start < 1 || static_cast<std::size_t>(start) > size || count < 1) return false;
  first = static_cast<std::size_t>(start) - 1;
  // With size 10, start 8 and count 5, first is 7 and n is min(5, 3) = 3.
  n = std::min<std::size_t>(static_cast<std::size_t>(count), size - first);
  return true;
}

template <class Map>
std::string mapped(std::string_view text, Map map) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(map(byte(c)));
  return out;
}

// The index is an int, so a full text of 255 characters still ends the loop; an unsigned char
// would wrap to 0 and never pass 255.
ShortText mapped_short(const ShortText& s, unsigned char (*map)(unsigned char)) {
  ShortText out = s;
  for (int i = 1; i <= s[0]; ++i) out[i] = map(s[i]);
  return out;
}

unsigned char ident_or_underscore(unsigned char c) { return is_ident(c) ? c : '_'; }

}  // namespace

// Text beyond 255 characters is cut, since the length has to fit in byte 0. Unused bytes stay
// zero.
ShortText short_text(std::string_view text) {
  ShortText s{};
  std::size_t n = std::min<std::size_t>(text.size(), 255);
  s[0] = static_cast<unsigned char>(n);
  std::copy_n(text.begin(), n, s.begin() + 1);
  return s;
}

// The view points into s, so s must outlive it.
std::string_view short_view(const ShortText& s) {
  return std::string_view(reinterpret_cast<const char*>(s.data() + 1), s[0]);
}

// Bytes compare as unsigned, so codes above 127 sort after ASCII. The first difference decides; if
// there is none, the shorter text is lower: "ab" against "abc" gives -1.
int32_t STRCOMPARE(std::string_view a, std::string_view b, int32_t ignore_case, int32_t& result) {
  std::size_t n = std::min(a.size(), b.size());
  result = 0;
  for (std::size_t i = 0; i < n && result == 0; ++i) {
    unsigned char ca = byte(a[i]);
    unsigned char cb = byte(b[i]);
    if (ignore_case != 0) {
      // Folding down rather than up affects the order of characters between Z and a: "Z" becomes
      // 122 and sorts after "_" (95).
      ca = to_lower(ca);
      cb = to_lower(cb);
    }
    if (ca != cb) result = ca > cb ? 1 : -1;
  }
  if (result == 0 && a.size() != b.size()) result = a.size() < b.size() ? -1 : 1;
  return result;
}

int32_t STRCOMPARE(std::string_view a, std::string_view b, int32_t ignore_case) {
  int32_t result = 0;
  return STRCOMPARE(a, b, ignore_case, result);
}

void STRSUB(std::string_view text, int32_t start, int32_t count, Str& target) {
  std::size_t first = 0;
  std::size_t n = 0;
  if (!stretch(text.size(), start, count, first, n)) {
    target.clear();
    return;
  }
  deliver_exact(target, text.substr(first, n));
}

void STRDELETE(std::string_view text, int32_t start, int32_t count, Str& target) {
  std::size_t first = 0;
  std::size_t n = 0;
  if (!stretch(text.size(), start, count, first, n)) {
    // Nothing is selected, so the whole text is delivered; it may be the target's own.
    deliver_copy(target, text);
    return;
  }
  std::string out;
  out.reserve(text.size() - n);
  // For "abcdef" with start 2 and count 3, first is 1 and n is 3, which joins "a" and "ef".
  // Building in a separate string lets text point into the target.
  out.append(text.substr(0, first)).append(text.substr(first + n));
  target.assign(out);
}

void STROVERWRITE(int32_t position, std::string_view source, Str& target) {
  if (position < 1 || static_cast<std::size_t>(position) > target.size() || source.empty()) return;
  std::size_t first = static_cast<std::size_t>(position) - 1;
  // The target never grows: with size 5 and position 4, first is 3 and only two source characters
  // are used.
  std::size_t n = std::min(source.size(), target.size() - first);
  std::string from(source.substr(0, n));  // the source may be the target itself
  std::string text = target.take();
  text.replace(first, n, from);
  target.assign_exact(text);
}

void STRFILL(int32_t code, int32_t count, Str& target) {
  if (count < 1) {
    target.clear();
    return;
  }
  // Only the low byte of the code counts: 321 fills with 65, 'A'.
  char c = static_cast<char>(code & 0xFF);
  // Tested before the fill string is built, so an oversized count allocates nothing.
  if (!target.bounded() && count > MAX_TEXT) {
    target.clear();
    raise(ERR_BLOCK_TOO_LARGE);
    return;
  }
  // A bounded target is filled to its maximum before the error is raised, whereas the unbounded
  // case above leaves it empty.
  if (target.bounded() && count > target.max()) {
    target.assign(std::string(static_cast<std::size_t>(target.max()), c));
    raise(ERR_FIXED_STRING);
    return;
  }
  target.assign(std::string(static_cast<std::size_t>(count), c));
}

void STRLOWER(std::string_view text, Str& target) { target.assign(mapped(text, to_lower)); }

void STRUPPER(std::string_view text, Str& target) { target.assign(mapped(text, to_upper)); }

void STRTRIMEOL(std::string_view text, Str& target) {
  // Strips the whole run of trailing CR and LF characters, not just one line end: "a\n\r\n"
  // becomes "a".
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) --n;
  deliver_exact(target, text.substr(0, n));
}

void STRTRIMBLANKS(std::string_view text, Str& target) {
  std::size_t first = 0;
  while (first < text.size() && is_space(byte(text[first]))) ++first;
  // The backward scan stops at first, so a text of blanks only gives length 0 rather than an
  // underflow.
  std::size_t last = text.size();
  while (last > first && is_space(byte(text[last - 1]))) --last;
  deliver_exact(target, text.substr(first, last - first));
}

int32_t STRCHARCOUNT(std::string_view text, int32_t code, int32_t fold, int32_t& count) {
  const Fold& f = fold != 0 ? fold_upper() : fold_none();
  // The sought code goes through the same fold as the text, so with folding on, 'a' and 'A' give
  // the same count.
  unsigned char c = f[static_cast<unsigned char>(code & 0xFF)];
  count = 0;
  for (char t : text) count += f[byte(t)] == c ? 1 : 0;
  return count;
}

int32_t STRCHARCOUNT(std::string_view text, int32_t code, int32_t fold) {
  int32_t count = 0;
  return STRCHARCOUNT(text, code, fold, count);
}

void CSTRLOWER(char* buffer) {
  for (char* p = buffer; p != nullptr && *p != 0; ++p) *p = static_cast<char>(to_lower(byte(*p)));
}

void CSTRUPPER(char* buffer) {
  for (char* p = buffer; p != nullptr && *p != 0; ++p) *p = static_cast<char>(to_upper(byte(*p)));
}

// Works in place and keeps the length; a leading digit stays: "1 a-b" becomes "1_a_b". A null
// buffer ends the loop at once.
void CSTRTOIDENT(char* buffer) {
  for (char* p = buffer; p != nullptr && *p != 0; ++p) *p = static_cast<char>(ident_or_underscore(byte(*p)));
}

ShortText PSTRTRIM(const ShortText& s) {
  std::string_view v = short_view(s);
  // Only the space character is trimmed here; STRTRIMBLANKS also removes tabs, CR and LF.
  std::size_t first = v.find_first_not_of(' ');
  if (first == std::string_view::npos) return short_text({});
  return short_text(v.substr(first, v.find_last_not_of(' ') - first + 1));
}

ShortText PSTRUPPER(const ShortText& s) { return mapped_short(s, to_upper); }

ShortText PSTRFILL(int32_t code, int32_t count) {
  ShortText s{};
  // Counts outside 0..255 are clamped, so -5 gives an empty text and 300 gives 255 characters.
  s[0] = static_cast<unsigned char>(std::clamp(count, 0, 255));
  std::fill_n(s.begin() + 1, s[0], static_cast<unsigned char>(code & 0xFF));
  return s;
}

ShortText PSTRCAPITALIZE(const ShortText& s, bool after_blank) {
  ShortText out = s;
  for (int i = 1; i <= s[0]; ++i) {
    // "heLLO wORLD" becomes "Hello World" with after_blank and "Hello world" without. Only a space
    // starts a new word, not a tab or hyphen.
    bool upper = i == 1 || (after_blank && s[i - 1] == ' ');
    out[i] = upper ? to_upper(s[i]) : to_lower(s[i]);
  }
  return out;
}

ShortText PSTRTOIDENT(const ShortText& s) { return mapped_short(s, ident_or_underscore); }

}  // namespace rt
