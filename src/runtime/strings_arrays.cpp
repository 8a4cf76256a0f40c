// String-array built-ins: join, split, compact, sort and store-at-index on one-dimensional
// arrays of Strings.
//
// A dynamic (growable) array is resized within the run-time's bounds -32768 .. 32767; a resize
// beyond them leaves 602 and changes nothing. A fixed array keeps its bounds: what does not fit
// is dropped (990 where the routine says so).
#include <algorithm>
#include <optional>
#include <string>

#include "runtime/errors.h"
#include "runtime/strings.h"
#include "runtime/strings_detail.h"

namespace rt {

using namespace strings;

namespace {

constexpr int32_t ERR_ARRAY_CONVERSION = 990;
constexpr int64_t BOUND_MIN = -32768;
constexpr int64_t BOUND_MAX = 32767;
constexpr std::size_t npos = std::string_view::npos;

bool is_string_array(const Value& v) {
  return v.is(Kind::Array) && v.as_array().dims == 1 && v.as_array().element.is(Kind::String);
}

// The array in `v` when it is a one-dimensional array of Strings; otherwise 760 and nullptr.
Array* string_array(Value& v) {
  if (is_string_array(v)) return &v.as_array();
  raise(ERR_ARRAY_TYPE);
  return nullptr;
}

Str& element(Array& a, std::size_t k) { return a.elements[k].as_str(); }

void clear_from(Array& a, std::size_t k) {
  for (; k < a.count(); ++k) element(a, k).clear();
}

// Stores `text` cut to the element's maximum, without an error.
void store_cut(Str& s, std::string_view text) {
  deliver_exact(s, s.bounded() ? text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(s.max()))) : text);
}

// Re-bounds a dynamic array; `keep` false empties every element.
bool redimension(Array& a, int64_t lo, int64_t hi, bool keep) {
  if (lo < BOUND_MIN || hi > BOUND_MAX) {
    raise(ERR_ARRAY_BOUNDS);
    return false;
  }
  a.resize(static_cast<int32_t>(lo), static_cast<int32_t>(hi));
  if (!keep) clear_from(a, 0);
  return true;
}

// Moves the non-empty elements to the front, keeping their order; a dynamic array shrinks to
// them (to one empty element when there is none), a fixed one gets empty elements at its end.
int32_t compact(Array& a) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < a.count(); ++i) {
    if (element(a, i).empty()) continue;
    if (k != i) std::swap(a.elements[k], a.elements[i]);  // a.elements[k] was empty
    ++k;
  }
  const int32_t lb = a.lo[0];
  if (a.growable) {
    a.resize(lb, k > 0 ? lb + static_cast<int32_t>(k) - 1 : lb);
    if (k == 0) clear_from(a, 0);
  } else {
    clear_from(a, k);
  }
  return static_cast<int32_t>(k);
}

}  // namespace

void STRARRAYJOIN(const Value& array, std::string_view separator, bool trailing, Str& target) {
  if (!is_string_array(array)) {
    raise(ERR_ARRAY_TYPE);
    return;
  }
  const Array& a = array.as_array();
  std::size_t total = 0;
  for (const Value& e : a.elements) total += e.as_str().size();
  if (!a.elements.empty()) total += separator.size() * (a.count() - 1);
  if (trailing && total > 0) total += separator.size();
  const std::size_t cap = std::min<std::size_t>(total, MAX_TEXT);
  if (total > cap) raise(ERR_ARRAY_CONVERSION);
  // Built apart: the target may be an element of the array, the separator a view into it.
  std::string out;
  out.reserve(cap);
  for (std::size_t k = 0; k < a.count() && out.size() < cap; ++k) {
    if (k > 0) out.append(separator);
    out.append(a.elements[k].as_str().str());
  }
  if (trailing && !out.empty()) out.append(separator);
  out.resize(std::min(out.size(), cap));
  target.assign(out);
}

// Counting and storing follow the same separator search: a one-character separator compares
// through a-z/A-Z folding for any nonzero mode, a longer one searches as STRSEARCH (folding for
// mode 1 only); the end test compares as STRCOMPARE with the mode.
void STRARRAYSPLIT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode,
                   bool at_end, bool drop_empty, Value& array) {
  Array* a = string_array(array);
  if (a == nullptr) return;
  // Held apart: the text or the separator may be an element of the array.
  const std::string own_text(text);
  const std::string own_sep(separator);
  text = own_text;
  separator = own_sep;

  std::optional<Searcher> searcher;
  if (separator.size() == 1) searcher.emplace(separator, mode != 0 ? fold_upper() : fold_none());
  else if (separator.size() > 1) searcher.emplace(separator, mode == STR_IGNORECASE ? fold_upper() : fold_none());
  auto next = [&](std::size_t from) { return searcher->find(text, from); };

  int64_t parts = 0;
  if (!text.empty()) {
    parts = 1;
    if (searcher) {
      for (std::size_t q = next(0); q != npos; q = next(q + separator.size())) ++parts;
      if (at_end && text.size() >= separator.size() &&
          STRCOMPARE(text.substr(text.size() - separator.size()), separator, mode) == 0)
        --parts;
    }
  }
  const int64_t wanted = max_count < 0 ? parts : std::min<int64_t>(parts, max_count);

  const int32_t lb = a->lo[0];
  if (a->growable) {
    if (!redimension(*a, lb, lb + std::max<int64_t>(wanted, 1) - 1, false)) return;
  } else {
    clear_from(*a, 0);
    if (static_cast<int64_t>(a->count()) < wanted) raise(ERR_ARRAY_CONVERSION);
  }

  if (!text.empty() && max_count != 0) {
    if (!searcher) {
      if (a->count() > 0) element(*a, 0).assign(text);
    } else {
      std::size_t pos = 0;
      for (std::size_t slot = 0; slot < a->count() && (max_count < 0 || slot < static_cast<std::size_t>(max_count));
           ++slot) {
        std::size_t q = next(pos);
        store_cut(element(*a, slot), text.substr(pos, q == npos ? npos : q - pos));
        if (q == npos) break;
        pos = q + separator.size();
        if (pos >= text.size()) break;  // a separator ending the text starts no part
      }
    }
  }
  if (drop_empty) compact(*a);
}

int32_t STRARRAYCOMPACT(Value& array, int32_t& count) {
  Array* a = string_array(array);
  count = a != nullptr ? compact(*a) : 0;
  return count;
}

void STRARRAYSORT(std::string_view order, int32_t mode, bool drop_duplicates, Value& array) {
  char code = !order.empty() && (order[0] == 'A' || order[0] == 'a') ? 'A' : 'D';
  STRARRAYSORTWORK(code, mode, drop_duplicates, array);
}

void STRARRAYSORTWORK(char order, int32_t mode, bool drop_duplicates, Value& array) {
  Array* a = string_array(array);
  if (a == nullptr) return;
  const std::size_t n = static_cast<std::size_t>(compact(*a));
  const int32_t belongs_before = order == 'A' || order == 'a' ? -1 : 1;
  auto& e = a->elements;

  // Shell sort with the gaps ..., 40, 13, 4, 1.
  std::size_t h = 1;
  while (h <= n) h = 3 * h + 1;
  for (h /= 3; h > 0; h /= 3) {
    for (std::size_t i = h; i < n; ++i) {
      Value held = std::move(e[i]);
      std::size_t j = i;
      for (; j >= h && STRCOMPARE(held.as_str(), e[j - h].as_str(), mode) == belongs_before; j -= h)
        e[j] = std::move(e[j - h]);
      e[j] = std::move(held);
    }
  }

  if (!drop_duplicates || n == 0) return;
  std::size_t last = 0;  // the last kept element
  for (std::size_t i = 1; i < n; ++i) {
    if (STRCOMPARE(e[i].as_str(), e[last].as_str(), mode) == 0) continue;
    if (++last != i) std::swap(e[last], e[i]);
  }
  clear_from(*a, last + 1);
  if (a->growable) a->resize(a->lo[0], a->lo[0] + static_cast<int32_t>(last));
}

void STRARRAYSETAT(Value& array, int32_t index, std::string_view text) {
  Array* a = string_array(array);
  if (a == nullptr || index < a->lo[0]) return;
  if (index > a->hi[0]) {
    if (!a->growable) return;
    // Room for 100 more; near the upper bound limit the array grows only up to it.
    int64_t hi = index > BOUND_MAX ? index : std::min<int64_t>(int64_t{index} + 100, BOUND_MAX);
    std::string own(text);  // the text may be an element that the resize moves
    if (!redimension(*a, a->lo[0], hi, true)) return;
    store_cut(a->at(index)->as_str(), own);
    return;
  }
  store_cut(a->at(index)->as_str(), text);
}

}  // namespace rt
