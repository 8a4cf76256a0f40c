// Lines of multi-line texts, the string searches and the raw search-and-replace.
//
// A line is the characters up to and including a LF; a last stretch without a LF is no line for
// any routine here. Every routine is one pass over the text (plus, for MEMREPLACE, one pass to
// build the result), so a 4,096,000-character text costs a few milliseconds per call.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/strings.h"
#include "runtime/strings_detail.h"

namespace rt {

namespace strings {

namespace {

// The bytes that fold to `folded`: false when there are more than two (no such fold here).
bool fold_sources(const Fold& fold, unsigned char folded, unsigned char& a, unsigned char& b) {
  // The two folds in use are known without a look at all 256 bytes.
  if (&fold == &fold_none() || (&fold == &fold_upper() && !is_upper(folded))) {
    // A single source fills both slots, so the caller can always test against two bytes without
    // knowing how many there are.
    a = b = folded;
    return true;
  }
  if (&fold == &fold_upper()) {
    // An upper-case letter comes from itself and its lower-case form: 'A' has the sources 'A' and
    // 'a'.
    a = folded;
    b = to_lower(folded);
    return true;
  }
  // Any other fold is scanned in full. The first source fills both slots, the second replaces b,
  // and a third makes the two-byte test impossible.
  int found = 0;
  for (int c = 0; c < 256; ++c) {
    if (fold[static_cast<std::size_t>(c)] != folded) continue;
    if (found == 0) a = b = static_cast<unsigned char>(c);
    else if (found == 1) b = static_cast<unsigned char>(c);
    else return false;
    ++found;
  }
  return found > 0;
}

}  // namespace

// The pattern is kept as a view and the fold as a reference, so both must outlive the Searcher. A
// wildcard that does not occur in the pattern is dropped, which leaves the search to the faster
// path.
Searcher::Searcher(std::string_view pattern, const Fold& fold, int wildcard)
    : pattern_(pattern), fold_(fold), wildcard_(wildcard) {
  const std::size_t m = pattern.size();
  bool wild = false;
  for (char c : pattern) wild = wild || static_cast<int>(byte(c)) == wildcard_;
  if (!wild) {
    // find picks its path by this value: -1 means folded_ is filled, otherwise shift_ is.
    wildcard_ = -1;
    folded_.resize(m);
    for (std::size_t k = 0; k < m; ++k) folded_[k] = static_cast<char>(fold_[byte(pattern[k])]);
    // The m > 0 test has to come first, since an empty pattern has no first or last byte to look
    // up.
    sources_ = m > 0 && fold_sources(fold_, byte(folded_[0]), first_[0], first_[1]) &&
               fold_sources(fold_, byte(folded_[m - 1]), last_[0], last_[1]);
    return;
  }
  // A wildcard lines up with any byte: no shift may pass the last one before the final byte.
  std::size_t widest = m;
  // Later wildcards overwrite earlier ones, so the rightmost before the final byte sets the limit.
  // For "a?cd" with '?' as wildcard, m is 4, k is 1 and widest is 2.
  for (std::size_t k = 0; k + 1 < m; ++k)
    if (static_cast<int>(byte(pattern[k])) == wildcard_) widest = m - 1 - k;
  shift_.fill(widest);
  // Each byte gets the distance from its rightmost place to the pattern's end, capped by widest.
  // In "a?cd" the 'c' gets 1, while 'a' gets 2 instead of 3. The final byte is left out, so every
  // shift is at least 1.
  for (std::size_t k = 0; k + 1 < m; ++k) {
    std::size_t& s = shift_[fold_[byte(pattern[k])]];
    s = std::min(s, m - 1 - k);
  }
}


std::size_t Searcher::find(std::string_view text, std::size_t from) const {
  const std::size_t m = pattern_.size();
  const std::size_t n = text.size();
  // from > n is tested before n - from, which would otherwise wrap around. The helpers called
  // below rely on at least m bytes remaining after from.
  if (m == 0 || from > n || n - from < m) return std::string_view::npos;
  if (wildcard_ >= 0) return find_wild(text, from);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = reinterpret_cast<const unsigned char*>(folded_.data());
  const bool plain = &fold_ == &fold_none();
  // memchr compares raw bytes, so it serves only the identity fold.
  if (m == 1 && plain) {
    const void* hit = std::memchr(t + from, p[0], n - from);
    return hit != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - t) : std::string_view::npos;
  }
  // Whether the bytes between the first and the last match at q (those two already do).
  auto middle = [&](std::size_t q) {
    // With one or two bytes, the first and last cover the whole pattern. This also keeps m - 2
    // from wrapping when m is 1.
    if (m <= 2) return true;
    if (plain) return std::memcmp(t + q + 1, p + 1, m - 2) == 0;
    for (std::size_t k = 1; k + 1 < m; ++k)
      if (fold_[t[q + k]] != p[k]) return false;
    return true;
  };
  // Checking candidates may cost a few comparisons per byte passed; past that the text repeats
  // the pattern's pieces and the rest is searched in linear time.
  std::size_t work = 0;
  // Each failed candidate adds m to work. For a 100-byte pattern, 1000 bytes into the search, the
  // limit is 8096, so the switch comes after 81 failures.
  auto over_budget = [&](std::size_t pos) { return work > 4 * (pos - from) + 4096; };
  std::size_t pos = from;
  const unsigned char last = p[m - 1];
#if defined(__SSE2__)
  if (sources_) {
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(first_[0])), first1 = _mm_set1_epi8(static_cast<char>(first_[1]));
    const __m128i last0 = _mm_set1_epi8(static_cast<char>(last_[0])), last1 = _mm_set1_epi8(static_cast<char>(last_[1]));
    // The bound keeps the second load inside the text. With m = 5 and n = 40 the last permitted
    // pos is 20, whose load ends at 20 + 4 + 16 = 40. The remaining starts fall to the bytewise
    // loop below.
    for (; pos + m - 1 + 16 <= n; pos += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + m - 1));
      // Bit i is set when the byte at pos + i can start a match and the byte m - 1 further on can
      // end it.
      const __m128i hits = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, first0), _mm_cmpeq_epi8(x, first1)),
                                         _mm_or_si128(_mm_cmpeq_epi8(y, last0), _mm_cmpeq_epi8(y, last1)));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask == 0) continue;
      // Every start before pos has been ruled out, so the linear search can begin here without
      // missing the leftmost match.
      if (over_budget(pos)) return find_linear(text, pos);
      // Clearing the lowest set bit visits candidates from left to right, so the first one
      // confirmed is the leftmost: mask 1010 gives offsets 1 and 3.
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t q = pos + static_cast<std::size_t>(__builtin_ctz(mask));
        if (middle(q)) return q;
        work += m;
      }
    }
  }
#endif
  // Continues where the block loop stopped, or does the whole search when that loop was not
  // compiled in or sources_ is false.
  for (; pos + m <= n; ++pos) {
    if (fold_[t[pos]] != p[0] || fold_[t[pos + m - 1]] != last) continue;
    if (over_budget(pos)) return find_linear(text, pos);
    if (middle(pos)) return pos;
    work += m;
  }
  return std::string_view::npos;
}

// Knuth-Morris-Pratt over the folded pattern. border_ is filled on first use although the method
// is const, so concurrent searches must not share one Searcher.
std::size_t Searcher::find_linear(std::string_view text, std::size_t from) const {
  const std::size_t m = folded_.size();
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = reinterpret_cast<const unsigned char*>(folded_.data());
  if (border_.empty()) {
    // border_[k]: the length of the longest proper border of the pattern's first k + 1 bytes.
    border_.assign(m, 0);
    // For "abab" the borders are 0, 0, 1, 2: after all four bytes, the last two can already serve
    // as the start of another match.
    for (std::size_t k = 1, b = 0; k < m; ++k) {
      while (b > 0 && p[k] != p[b]) b = border_[b - 1];
      if (p[k] == p[b]) ++b;
      border_[k] = b;
    }
  }
  // k counts the pattern bytes matched up to i. A mismatch shortens k through the borders and
  // never moves i back, which keeps the scan linear.
  for (std::size_t i = from, k = 0; i < text.size(); ++i) {
    const unsigned char c = fold_[t[i]];
    while (k > 0 && p[k] != c) k = border_[k - 1];
    if (p[k] == c) ++k;
    // i stands on the last matched byte: with m = 4 and i = 6 the match starts at 3.
    if (k == m) return i + 1 - m;
  }
  return std::string_view::npos;
}

std::size_t Searcher::find_wild(std::string_view text, std::size_t from) const {
  const std::size_t m = pattern_.size();
  const std::size_t n = text.size();
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = reinterpret_cast<const unsigned char*>(pattern_.data());
  // find has already checked that a byte exists at from.
  if (m == 1) return from;  // the one byte is the wildcard
  // n - m cannot wrap because find ensures that at least m bytes remain after from.
  for (std::size_t pos = from; pos <= n - m;) {
    std::size_t k = m;
    while (k > 0 && (static_cast<int>(p[k - 1]) == wildcard_ || fold_[t[pos + k - 1]] == fold_[p[k - 1]])) --k;
    if (k == 0) return pos;
    // The shift depends only on the text byte under the pattern's last place, whichever byte
    // failed. It is looked up through the fold because the table was filled with folded bytes.
    pos += shift_[fold_[t[pos + m - 1]]];
  }
  return std::string_view::npos;
}

}  // namespace strings

using namespace strings;

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The 0-based offset and length (LF included) of line `line`; false when there is none.
bool find_line(std::string_view text, int32_t line, std::size_t& first, std::size_t& length) {
  if (line < 1) return false;
  std::size_t pos = 0;
  for (int32_t k = 1; k < line; ++k) {
    pos = text.find('\n', pos);
    if (pos == npos) return false;
    ++pos;
  }
  std::size_t end = text.find('\n', pos);
  if (end == npos) return false;
  first = pos;
  length = end - pos + 1;
  return true;
}

// Caps at INT32_MAX, so a large size cannot turn negative.
int32_t to_int(std::size_t n) { return static_cast<int32_t>(std::min<std::size_t>(n, INT32_MAX)); }

// The 0-based offset of the first match at or after the 0-based offset `from`, or npos.
std::size_t search(std::string_view text, std::string_view pattern, std::size_t from, int32_t mode) {
  // Any mode other than STR_IGNORECASE searches exactly. The Searcher is a temporary, so its
  // tables are rebuilt on each call.
  return Searcher(pattern, mode == STR_IGNORECASE ? fold_upper() : fold_none()).find(text, from);
}

}  // namespace

int32_t STRLINECOUNT(std::string_view text, int32_t& count) {
  count = to_int(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  return count;
}

int32_t STRLINECOUNT(std::string_view text) {
  int32_t count = 0;
  return STRLINECOUNT(text, count);
}

void STRLINEPOS(std::string_view text, int32_t line, int32_t& start, int32_t& length) {
  std::size_t first = 0;
  std::size_t n = 0;
  // Set before the lookup, so a missing line reports 0 and 0.
  start = 0;
  length = 0;
  if (!find_line(text, line, first, n)) return;
  start = to_int(first + 1);
  length = to_int(n);
}

void STRLINE(std::string_view text, int32_t line, Str& target) {
  std::size_t first = 0;
  std::size_t n = 0;
  if (!find_line(text, line, first, n)) {
    target.clear();
    return;
  }
  // The line keeps its LF, and text may be the target's own characters.
  deliver_exact(target, text.substr(first, n));
}

void CSTRGETLINE(const char* text, int32_t line, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return;
  // The buffer is emptied before text is read, so the two must not overlap. Every later early
  // return leaves an empty string.
  buffer[0] = 0;
  std::size_t first = 0;
  std::size_t n = 0;
  if (text == nullptr || !find_line(text, line, first, n)) return;
  // size includes the terminating zero: size 4 and the line "hello\n" give "hel".
  n = std::min(n, static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text + first, n);
  buffer[n] = 0;
}

const char* CSTRLINEPTR(const char* text, int32_t line) {
  std::size_t first = 0;
  std::size_t n = 0;
  if (text == nullptr || !find_line(text, line, first, n)) return nullptr;
  // The result points into text and is not terminated at the line's end; reading it as a C string
  // runs on through the following lines.
  return text + first;
}

int32_t STRSEARCH(std::string_view text, std::string_view pattern, int32_t start, int32_t mode,
                  int32_t& position) {
  position = 0;
  // A start outside 1..size finds nothing; STRSEARCHLINE instead treats a start below 1 as the
  // beginning.
  if (pattern.empty() || start < 1 || static_cast<std::size_t>(start) > text.size()) return 0;
  std::size_t hit = search(text, pattern, static_cast<std::size_t>(start) - 1, mode);
  if (hit != npos) position = to_int(hit + 1);
  return position;
}

int32_t STRSEARCH(std::string_view text, std::string_view pattern, int32_t start, int32_t mode) {
  int32_t position = 0;
  return STRSEARCH(text, pattern, start, mode, position);
}

void STRSEARCHLINE(std::string_view text, std::string_view pattern, int32_t start, int32_t mode,
                   int32_t& position, int32_t& line) {
  position = 0;
  line = 0;
  if (pattern.empty() || (start > 0 && static_cast<std::size_t>(start) > text.size())) return;
  std::size_t hit = search(text, pattern, start > 1 ? static_cast<std::size_t>(start) - 1 : 0, mode);
  if (hit == npos) return;
  position = to_int(hit + 1);
  line = to_int(static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(hit), '\n')) + 1);
}

void MEMREPLACE(const char* source, int32_t source_length, const char* pattern, int32_t pattern_length,
                const char* replacement, int32_t replacement_length, int32_t start, int32_t max_count,
                int32_t options, char wildcard, char* out, int32_t out_size, int32_t* new_length,
                int32_t* count) {
  // start is a 0-based offset here, unlike in STRSEARCH. If any condition fails, both counts
  // become 0 and the output is zeroed. A null replacement is accepted only with length 0.
  bool valid = source != nullptr && pattern != nullptr && source_length > 0 && pattern_length > 0 &&
               (replacement_length == 0 || (replacement != nullptr && replacement_length > 0)) && start >= 0 &&
               start < source_length && max_count > 0;
  int64_t length = 0;
  int32_t hits = 0;
  std::string result;
  if (valid) {
    std::string_view src(source, static_cast<std::size_t>(source_length));
    std::string_view pat(pattern, static_cast<std::size_t>(pattern_length));
    // A zero length takes the literal "", so the view never holds a null pointer.
    std::string_view rep(replacement_length > 0 ? replacement : "", static_cast<std::size_t>(replacement_length));
    const std::size_t m = pat.size();
    Searcher searcher(pat, (options & MEMREPLACE_IGNORECASE) != 0 ? fold_upper() : fold_none(),
                      wildcard != 0 ? static_cast<int>(byte(wildcard)) : -1);
    // Mark the counted matches, left to right without overlaps.
    std::vector<unsigned char> marks(src.size() + 1, 0);
    // Resuming at q + m keeps matches apart: "aa" in "aaaa" is marked at 0 and 2. Matches rejected
    // by the whole-word test do not count towards max_count.
    for (std::size_t p = static_cast<std::size_t>(start); hits < max_count;) {
      std::size_t q = searcher.find(src, p);
      if (q == npos) break;
      // A text edge counts as a word boundary. For "cat" in "cat concat", the match at 0 passes
      // and the one at 7 fails because an 'n' precedes it.
      bool word = (options & MEMREPLACE_WHOLEWORD) == 0 ||
                  ((q == 0 || !is_ident(byte(src[q - 1]))) && (q + m >= src.size() || !is_ident(byte(src[q + m]))));
      if (!word) {
        // Moves on by one byte only, since an acceptable match may overlap the rejected one.
        p = q + 1;
        continue;
      }
      marks[q] = 1;
      ++hits;
      p = q + m;
    }
    // Computed in signed 64 bits because the difference per match may be negative: 10 bytes with
    // two 3-byte matches replaced by 1 byte give 10 - 2 * 2 = 6.
    length = static_cast<int64_t>(source_length) + (static_cast<int64_t>(rep.size()) - static_cast<int64_t>(m)) * hits;
    if (length > INT32_MAX) {
      valid = false;  // a result no String can hold
    } else if (out != nullptr && out_size > 0) {
      // Only the bytes the output can take are built.
      const std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(out_size), static_cast<std::size_t>(length));
      result.reserve(want);
      // Alternates between the text up to the next mark and the replacement. For "abXcd" with X
      // replaced by "--", it appends "ab", "--" and, from i = 3, "cd".
      for (std::size_t i = 0; i < src.size() && result.size() < want;) {
        const void* mark = std::memchr(marks.data() + i, 1, src.size() - i);
        std::size_t j = mark != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(mark) - marks.data())
                                        : src.size();
        result.append(src.substr(i, j - i));
        if (j == src.size()) break;
        result.append(rep);
        i = j + m;
      }
      // The last append may overshoot want, so the surplus is cut here.
      result.resize(std::min(result.size(), want));
    }
  }
  if (!valid) {
    length = 0;
    hits = 0;
    result.clear();
  }
  if (out != nullptr && out_size > 0) {
    // The output is touched only once result is complete, so it may overlap the source. Unused
    // bytes become zero, but a result that fills out_size has no terminator.
    std::memset(out, 0, static_cast<std::size_t>(out_size));
    std::memcpy(out, result.data(), result.size());
  }
  // Reports the full length even when the output was cut: a 10-byte result with out_size 4 writes
  // 4 bytes and reports 10.
  if (new_length != nullptr) *new_length = static_cast<int32_t>(length);
  if (count != nullptr) *count = hits;
}

void STRREPLACEINTO(std::string_view text, std::string_view pattern, std::string_view replacement,
                    int32_t start, int32_t max_count, int32_t options, char wildcard, Str& target,
                    int32_t& new_length, int32_t& count) {
  // The target's current size fixes the output size: longer results are cut and shorter ones
  // padded with zero bytes. An empty target receives no text, but new_length and count are still
  // set.
  std::string out(target.size(), '\0');
  MEMREPLACE(text.data(), to_int(text.size()), pattern.data(), to_int(pattern.size()), replacement.data(),
             to_int(replacement.size()), start, max_count, options, wildcard, out.data(), to_int(out.size()),
             &new_length, &count);
  target.assign_exact(out);
}

void CSTRREMOVEALL(char* buffer, const char* pattern) {
  if (buffer == nullptr || pattern == nullptr || *buffer == 0 || *pattern == 0) return;
  std::size_t n = std::strlen(buffer);
  // Removal never lengthens the text, so with n + 1 zero-padded bytes at least one zero remains as
  // terminator.
  std::vector<char> work(n + 1);
  // The removal is a single pass, so a pattern formed by joining the remains stays: removing "ab"
  // from "aabb" leaves "ab".
  MEMREPLACE(buffer, to_int(n), pattern, to_int(std::strlen(pattern)), nullptr, 0, 0, INT32_MAX, 0, 0, work.data(),
             to_int(work.size()), nullptr, nullptr);
  std::memcpy(buffer, work.data(), work.size());
}

void CSTRREMOVEBETWEEN(char* buffer, const char* open, const char* close) {
  if (buffer == nullptr || open == nullptr || close == nullptr || *buffer == 0 || *open == 0 || *close == 0) return;
  // This view reads the buffer itself, so the kept text is gathered separately and written back
  // only after the last search.
  std::string_view text(buffer);
  std::string_view o(open);
  std::string_view c(close);
  std::string kept;
  kept.reserve(text.size());
  std::size_t done = 0;  // everything before this offset is handled
  std::size_t at = text.find(o);
  // The closing mark is sought after the opening one, so both may be the same string. Pairs do not
  // nest: "[a[b]c]" with brackets loses "[a[b]" and keeps "c]".
  std::size_t end = at == npos ? npos : text.find(c, at + o.size());
  while (at != npos && end != npos) {
    kept.append(text.substr(done, at - done));
    done = end + c.size();
    at = text.find(o, done);
    end = at == npos ? npos : text.find(c, at + o.size());
  }
  // Keeps the tail, including an opening mark that is never closed: "a[x]b[y" becomes "ab[y".
  kept.append(text.substr(done));
  // The kept text is never longer than the original, so it fits together with its terminating
  // zero.
  std::memcpy(buffer, kept.c_str(), kept.size() + 1);
}

}  // namespace rt
