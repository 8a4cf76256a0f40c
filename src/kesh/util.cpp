/*
 * Reads numbers, flags and captions out of text, and follows places in a text through a change to
 * it. For the latter, text_change measures the ends that both versions share, and MovedPlaces
 * shifts a place in those by simple arithmetic. The first place that falls between them makes it
 * hash the lines there and match old with new, and the result is kept for later places. The other
 * functions keep nothing between calls.
 */
#include "kesh/util.h"

#include <algorithm>
#include <charconv>

namespace kesh {

std::optional<int32_t> parse_int(std::string_view text) {
  // Most values are a few plain digits: those are read at once (nine digits cannot overflow).
  if (!text.empty() && text.size() <= 9) {
    int32_t v = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    // Anything but plain digits falls through to the full reading below, which starts afresh from
    // the unchanged text.
    if (i == text.size()) return v;
  }
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A carriage return is dropped only at the end, where a line cut from CRLF text leaves one.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  bool negative = false;
  // Sign and 0x prefix are taken off by hand because from_chars accepts neither for an unsigned
  // value. The sign comes first, so "-0x10" is -16, while a second sign makes the text no number.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint32_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // The whole text must be used up, so "12a" is no number.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Only decimals are held to the signed range: -2147483648 is read and 2147483648 refused.
  // Hexadecimal may use all 32 bits, and 0xFFFFFFFF becomes -1.
  if (base == 10 && v > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
  // Widened to 64 bits, since the negative of 0x80000000 must be formed without overflow.
  int64_t r = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return static_cast<int32_t>(static_cast<uint32_t>(r));
}

std::optional<bool> parse_bool(std::string_view text) {
  // Quotes come off first; then the whole word must match, in any letter case. "2" is neither true
  // nor false.
  text = unquote(text);
  static constexpr std::string_view TRUE_WORDS[] = {"1", "true", "yes", "on"};
  static constexpr std::string_view FALSE_WORDS[] = {"0", "false", "no", "off"};
  for (std::string_view t : TRUE_WORDS)
    if (equal_fold(text, t)) return true;
  for (std::string_view f : FALSE_WORDS)
    if (equal_fold(text, f)) return false;
  return std::nullopt;
}

Ints parse_ints(std::string_view text) {
  Ints out;
  std::size_t i = 0;
  // Ends when the array is full or at the first piece that is no number, keeping what came before:
  // "1, 2 x 3" gives 1 and 2. A run of separators counts as one, so "1,,2" has two values.
  while (i < text.size() && out.count < out.values.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
    if (j == i) break;
    auto v = parse_int(text.substr(i, j - i));
    if (!v) break;
    out.values[out.count++] = *v;
    i = j;
  }
  return out;
}

std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line feed that already follows a carriage return is left alone, so converting a text twice
    // changes nothing more.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

TextChange text_change(std::string_view before, std::string_view after) {
  TextChange c;
  const std::size_t most = std::min(before.size(), after.size());
  while (c.prefix < most && before[c.prefix] == after[c.prefix]) ++c.prefix;
  // The suffix may use only what the prefix left over, so the two never overlap. From "aa" to
  // "aaa" the prefix is 2 and the suffix 0.
  while (c.suffix < most - c.prefix && before[before.size() - 1 - c.suffix] == after[after.size() - 1 - c.suffix])
    ++c.suffix;
  return c;
}

namespace {

// The start of the line that holds `at`.
std::size_t line_start(std::string_view t, std::size_t at) {
  // At 0 the subtraction would wrap round and search the whole text. Searching from at - 1 leaves
  // a line feed at `at` itself to the line it ends.
  const std::size_t nl = at == 0 ? std::string_view::npos : t.rfind('\n', at - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

// The starts of the lines of `t` from `from` on, through the line that holds `last`.
std::vector<std::size_t> line_starts(std::string_view t, std::size_t from, std::size_t last) {
  std::vector<std::size_t> starts{from};
  for (std::size_t at = from; at < t.size() && at <= last;) {
    const std::size_t nl = t.find('\n', at);
    // A line that starts exactly at `last` is still included. When the text ends in a line feed
    // and `last` is its size, that adds an empty last line.
    if (nl == std::string_view::npos || nl + 1 > last) break;
    starts.push_back(at = nl + 1);
  }
  return starts;
}

// The line includes its line feed, so a last line without one differs from the same words followed
// by one.
std::string_view line_at(std::string_view t, const std::vector<std::size_t>& starts, std::size_t i) {
  std::size_t end = t.size();
  if (i + 1 < starts.size()) {
    end = starts[i + 1];
  } else if (const std::size_t nl = t.find('\n', starts[i]); nl != std::string_view::npos) {
    end = nl + 1;
  }
  return t.substr(starts[i], end - starts[i]);
}

// For each line of `a`, the line of `b` it stays as in a shortest way from one to the other
// (lines taken out and put in), or -1; empty when that needs more than `most` lines taken out
// and put in.
std::vector<long> kept_lines(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b, long most) {
  // A greedy search by number of edits: after round d, v holds for each diagonal k = x - y the
  // furthest x reached with d lines taken out or put in. The first round to reach both ends is a
  // shortest way. From lines A B C to A C the result is 0, -1, 1.
  const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
  const long max = std::min(n + m, most);
  // Shifts diagonals, which can be negative, to valid indexes. Each step also reads its neighbours
  // k - 1 and k + 1, hence the spare places in v.
  const long offset = max + 1;
  std::vector<long> v(static_cast<std::size_t>(2 * max + 3), 0);
  std::vector<std::vector<long>> trace;
  for (long d = 0; d <= max; ++d) {
    // Saved before the round changes v, so trace[e] holds the ends of round e - 1, which the walk
    // back needs.
    trace.push_back(v);
    for (long k = -d; k <= d; k += 2) {
      // Coming from k + 1 puts in a line of b and leaves x; coming from k - 1 takes out a line of
      // a and moves x on by one. The one that gets further is chosen.
      long x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      long y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      v[offset + k] = x;
      if (x < n || y < m) continue;
      std::vector<long> kept(static_cast<std::size_t>(n), -1);
      // Walks back from the end, repeating in each round the choice made on the way forward; this
      // test must therefore stay the same as the one above. The equal lines stepped over on the
      // way are the kept ones.
      for (long e = d; e >= 0; --e) {
        const std::vector<long>& w = trace[static_cast<std::size_t>(e)];
        const long kk = x - y;
        const long prev_k = (kk == -e || (kk != e && w[offset + kk - 1] < w[offset + kk + 1])) ? kk + 1 : kk - 1;
        const long prev_x = w[offset + prev_k], prev_y = prev_x - prev_k;
        while (x > prev_x && y > prev_y) {
          --x, --y;
          kept[static_cast<std::size_t>(x)] = y;
        }
        x = prev_x;
        y = prev_y;
      }
      return kept;
    }
  }
  return {};
}

uint64_t line_hash(std::string_view line) {
  uint64_t h = 14695981039346656037ULL;
  // The cast keeps bytes above 0x7F from being sign-extended. Lines are later compared by this
  // number alone; a chance match could only affect where a place lands, never the text.
  for (char c : line) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

}  // namespace

MovedPlaces::MovedPlaces(std::string_view before, std::string_view after, TextChange change)
    : before_(before), after_(after), change_(change) {}

void MovedPlaces::compare_lines() {
  compared_ = true;
  // Found in the old text but valid in both, since everything up to the change is the same.
  first_ = line_start(before_, change_.prefix);
  old_lines_ = line_starts(before_, first_, before_.size() - change_.suffix);
  new_lines_ = line_starts(after_, first_, after_.size() - change_.suffix);
  std::vector<uint64_t> a, b;
  for (std::size_t i = 0; i < old_lines_.size(); ++i) a.push_back(line_hash(line_at(before_, old_lines_, i)));
  for (std::size_t i = 0; i < new_lines_.size(); ++i) b.push_back(line_hash(line_at(after_, new_lines_, i)));
  // The comparison's work grows with the lines and with how many differ: bounded, past which a
  // place keeps its line.
  const long lines = static_cast<long>(a.size() + b.size());
  // The limit falls as the lines grow in number: 1,000 lines allow 500 edits, 200,000 allow 100,
  // and it never goes below 16.
  kept_ = kept_lines(a, b, std::clamp<long>(20000000 / std::max<long>(lines, 1), 16, 500));
}

std::size_t MovedPlaces::operator()(std::size_t place) {
  place = std::min(place, before_.size());
  if (place <= change_.prefix) return place;
  // The subtraction may wrap below zero, and the addition brings it back, as unsigned arithmetic
  // allows. With sizes 100 and 103, place 98 in the shared end becomes 101.
  if (place >= before_.size() - change_.suffix) return place - before_.size() + after_.size();
  if (!compared_) compare_lines();
  // upper_bound gives the first line that starts after the place, and the one before it holds the
  // place. There always is one, because the place lies past the prefix and so past the first
  // start.
  const std::size_t line = static_cast<std::size_t>(
      std::upper_bound(old_lines_.begin(), old_lines_.end(), place) - old_lines_.begin() - 1);
  const std::size_t column = place - old_lines_[line];
  // The new line: the one the change kept this line as; else as far below the last line kept
  // above it, but not past the next one kept.
  long to = static_cast<long>(line);
  if (!kept_.empty()) {
    long above = -1;
    for (long i = static_cast<long>(line); i >= 0; --i)
      if (kept_[static_cast<std::size_t>(i)] >= 0) {
        above = i;
        break;
      }
    to = above < 0 ? static_cast<long>(line) : kept_[static_cast<std::size_t>(above)] + static_cast<long>(line) - above;
    for (std::size_t i = line + 1; i < kept_.size(); ++i)
      if (kept_[i] >= 0) {
        to = std::min(to, kept_[i]);
        break;
      }
  }
  // Needed when the line kept its old number and the new text has fewer lines there.
  to = std::clamp<long>(to, 0, static_cast<long>(new_lines_.size()) - 1);
  const std::size_t at = new_lines_[static_cast<std::size_t>(to)];
  // The column within the line, before its line end.
  std::size_t end = after_.find('\n', at);
  if (end == std::string_view::npos) end = after_.size();
  if (end > at && after_[end - 1] == '\r') --end;
  // A column beyond the new line's length lands at its end, before the CR or LF: column 9 in a
  // line now four bytes long becomes 4.
  return std::min(at + column, std::max(end, at));
}

bool standard_reference_name(std::string_view name) {
  // The same three names that find() tests before it looks for a window; the two lists must stay
  // in step.
  return equal_fold(name, "screen") || equal_fold(name, "clipboard") || equal_fold(name, "printer");
}

std::string strip_access_keys(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A doubled & stands for one real &, and a single one is dropped, even at the end: "Save &&
      // &Quit" becomes "Save & Quit".
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

char access_key(std::string_view caption) {
  // Stops one short of the end, so a trailing & names no key. Doubled ones are skipped as a pair:
  // "A&&B&C" gives C. The first key found wins, and 0 means none.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == '&') {
      if (caption[i + 1] != '&') return caption[i + 1];
      ++i;
    }
  return 0;
}

std::string unescape_caption(std::string_view stored) {
  // Most captions hold neither; a plain loop finds that sooner than a search for either of two
  // characters, which looks each character up in the set.
  bool plain = true;
  for (const char c : stored) plain = plain && c != '\\' && c != '"';
  if (plain) return std::string(stored);
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const char c = stored[i];
    // The zero after the last character matches no escape, so a lone backslash at the end is kept.
    const char next = i + 1 < stored.size() ? stored[i + 1] : '\0';
    if (c == '"' && next == '"') {
      out += '"';
      ++i;
      continue;
    }
    // An unknown escape is left whole: the backslash goes out here and the character after it on
    // the next turn.
    if (c != '\\' || (next != 'n' && next != 't' && next != '\\' && next != '"')) {
      out += c;
      continue;
    }
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    ++i;
  }
  return out;
}

std::pair<std::string_view, std::string_view> menu_text_and_shortcut(std::string_view caption) {
  // Only the first tab divides; a later one stays in the shortcut. Both parts are views into
  // `caption`, so its text must outlive them.
  const std::size_t tab = caption.find('\t');
  if (tab == std::string_view::npos) return {caption, {}};
  return {caption.substr(0, tab), caption.substr(tab + 1)};
}

}  // namespace kesh
