/*
 * Splits a text into a list of Strings, sorts such a list and finds a String in it. Splitting and
 * sorting both build the complete result in memory and then store it through one shared helper,
 * which is where bound and unbound lists part ways. Failures go to the runtime's pending error, so
 * a caller checks that rather than relying on the sort's own return value.
 */
#include "datafiles/string_lists.h"

#include <vector>

#include "datafiles/file_binding.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace rt {

namespace {

bool is_string_list(const Value& v) { return v.is(Kind::List) && v.as_list().element.is(Kind::String); }

// Replaces the list's elements: in memory at once, a bound list through its file in one save.
void store_elements(Value& list, std::vector<Value>&& items) {
  if (binding_of(list) != nullptr) {
    raise(replace_bound_elements(list, items));
    return;
  }
  list.as_list().items = std::move(items);
}

}  // namespace

// The list is cleared before the other checks, so a text of the wrong kind still leaves it empty.
// A line feed ends a line: "a\n\nb\n" gives "a", "" and "b", with no empty element after the last
// one.
void TEXTTOLINES(const Value& text, Value& list) {
  if (!list.is(Kind::List)) return;
  LISTCLEAR(list);
  if (!text.is(Kind::String) || !is_string_list(list) || !list.as_list().element.as_str().bounded()) return;
  const List& l = list.as_list();
  const std::string_view t = text.as_str().str();
  const std::size_t width = static_cast<std::size_t>(l.element.as_str().max());
  std::vector<Value> items;
  std::size_t from = 0;
  while (from < t.size() && (!l.bounded() || items.size() < static_cast<std::size_t>(l.max))) {
    std::size_t lf = t.find('\n', from);
    std::size_t end = lf == std::string_view::npos ? t.size() : lf;
    items.push_back(l.element.empty_like());
    // A line longer than the element's maximum is cut; its rest is dropped, not carried into the
    // next element.
    items.back().as_str().assign(t.substr(from, std::min(end - from, width)));
    from = end + 1;
  }
  store_elements(list, std::move(items));
}

int32_t LISTSORTSTRINGS(char order, int32_t mode, bool drop_duplicates, Value& list) {
  if (!is_string_list(list)) return ERR_LIST_TYPE;
  const int32_t count = list_count(list);
  Value lines = Value::array(1, count, list.as_list().element.empty_like());
  auto& elements = lines.as_array().elements;
  if (binding_of(list) == nullptr) {
    // Moving empties the list's own Strings, so the list is unusable until store_elements refills
    // it.
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = std::move(list.as_list().items[i]);
  } else {
    std::size_t i = 0;
    int32_t failed_at = 0;
    int32_t err = for_each_element(list, [&](const Value& e) {
      elements[i++] = e;
      return true;
    }, failed_at);
    // Nothing has been stored yet, so a failed read leaves the bound list as it was.
    if (err != 0) {
      raise(err);
      return 0;
    }
  }
  STRARRAYSORTWORK(order, mode, drop_duplicates, lines);
  // The result ends before the first empty String: "a", "b", "" keeps 2 elements.
  std::size_t kept = 0;
  while (kept < elements.size() && !elements[kept].as_str().empty()) ++kept;
  elements.resize(kept);
  store_elements(list, std::move(elements));
  return 0;
}

int32_t LISTSORTSTRINGS_TEXT(const Value& order, int32_t mode, int32_t drop_duplicates, Value& list) {
  if (!order.is(Kind::String)) {
    raise(ERR_STRING_TYPE);
  } else if (!is_string_list(list)) {
    raise(ERR_LIST_TYPE);
  } else {
    std::string_view o = order.as_str().str();
    // Any order text not starting with A or a, even an empty one, sorts as 'D'.
    LISTSORTSTRINGS(!o.empty() && (o[0] == 'A' || o[0] == 'a') ? 'A' : 'D', mode, drop_duplicates == 1, list);
  }
  return pending();
}

// Gives the 1-based number of the first match, or -1; an empty search text matches nothing.
int32_t LISTFINDSTRING(const Value& list, const Value& text, int32_t mode, int32_t& position) {
  position = -1;
  if (!is_string_list(list)) raise(ERR_LIST_TYPE);
  else if (!text.is(Kind::String)) raise(ERR_STRING_TYPE);
  if (!is_string_list(list) || !text.is(Kind::String) || list_count(list) == 0 || text.as_str().empty())
    return pending();
  BoundCursor cursor;
  int32_t err = 0;
  if (!BOUNDLISTOPEN(list, 'R', cursor, err)) {
    raise(err);
    return pending();
  }
  Value element = list.as_list().element.empty_like();
  const int32_t count = list_count(list);
  for (int32_t n = 1; n <= count;) {
    // The read takes n itself and the loop has no step of its own, so the element's number is kept
    // beforehand.
    const int32_t at = n;
    err = BOUNDLISTREAD(list, element, cursor, n);
    if (err != 0) {
      raise(err);
      break;
    }
    if (STRCOMPARE(element.as_str(), text.as_str(), mode) == 0) {
      position = at;
      break;
    }
  }
  return pending();
}

}  // namespace rt
