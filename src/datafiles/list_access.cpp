/*
 * Gives lists in memory, lists bound to a data file and typed tables one set of element routines.
 * The routines first turn the value into a ListParts, a set of pointers into that value, and run
 * the shared checks. Then they take either the file path, where elements pass through
 * encode_element or decode_element as records, or the memory path, where they work on the vector
 * directly. The lower-case routines for reading, setting and removing return an error number that
 * the upper-case ones hand to raise, while append raises its own. Delivery goes through copy_into,
 * which fits a value to a receiver of the same kind.
 */
#include "datafiles/list_access.h"

#include <string>

#include "datafiles/layout.h"
#include "runtime/errors.h"

namespace rt {

// Unlike list_parts, this looks at an untyped table too, so it can find a binding where list_parts
// gives nothing.
ListBinding* binding_of(const Value& v) {
  if (v.is(Kind::List)) return v.as_list().binding.as<ListBinding>();
  if (v.is(Kind::Table)) return v.as_table().binding.as<ListBinding>();
  return nullptr;
}

// A bound list is counted by its file alone; the vector in memory is not looked at.
int32_t ListParts::count() const {
  if (ListBinding* f = file()) return f->count();
  return static_cast<int32_t>(items->size());
}

// The pointers lead into v itself, so they hold only while v lives and is not replaced. An untyped
// table gives nothing, which check_list turns into ERR_LIST_TYPE.
std::optional<ListParts> list_parts(Value& v) {
  if (v.is(Kind::List)) {
    List& l = v.as_list();
    return ListParts{l.max, &l.element, &l.items, &l.binding};
  }
  if (v.is(Kind::Table) && v.as_table().typed()) {
    Table& t = v.as_table();
    return ListParts{t.max, &t.record, &t.rows, &t.binding};
  }
  return std::nullopt;
}

std::optional<ListParts> list_parts(const Value& v) { return list_parts(const_cast<Value&>(v)); }

int32_t list_count(const Value& v) {
  std::optional<ListParts> p = list_parts(v);
  return p ? p->count() : 0;
}

// A break leaves the switch for the whole copy at the end. Errors are raised and not returned, so
// a caller such as list_get still returns 0 after one.
void copy_into(Value& target, const Value& value) {
  if (&target == &value) return;
  if (target.kind() != value.kind()) {
    Value copy = value;  // the value may lie inside the target
    target = std::move(copy);
    return;
  }
  switch (value.kind()) {
    case Kind::String: target.as_str().assign(value.as_str().str()); return;
    case Kind::Record:
    case Kind::Union: {
      auto& to = target.as_record().components;
      const auto& from = value.as_record().components;
      // Records of different sizes have no matching components, so the target is replaced whole.
      if (to.size() != from.size()) break;
      for (std::size_t i = 0; i < to.size(); ++i) copy_into(to[i], from[i]);
      return;
    }
    case Kind::Set: {
      Set& to = target.as_set();
      const Set& from = value.as_set();
      if (to.lo() == from.lo() && to.hi() == from.hi()) break;
      // Members are tried one by one against the target's range: {1, 5, 9} into a set of 1 to 6
      // leaves {1, 5} and then raises ERR_FIXED_SET.
      Set members(to.lo(), to.hi());
      bool lost = false;
      // The 64-bit counter lets the loop end even when the upper bound is the largest int32_t.
      for (int64_t m = from.lo(); m <= from.hi(); ++m)
        if (from.has(static_cast<int32_t>(m)) && !members.add(static_cast<int32_t>(m))) lost = true;
      to = std::move(members);
      if (lost) raise(ERR_FIXED_SET);
      return;
    }
    case Kind::Array: {
      Array& to = target.as_array();
      const Array& from = value.as_array();
      if (to.dims == from.dims && to.lo == from.lo && to.hi == from.hi) {
        for (std::size_t i = 0; i < to.elements.size(); ++i) copy_into(to.elements[i], from.elements[i]);
        return;
      }
      // A growable array may take on other bounds, so it is replaced whole.
      if (to.growable) break;
      raise(ERR_FIXED_ARRAY);
      return;
    }
    case Kind::List:
      // With a maximum of 5, a value of 5 elements passes and one of 6 is refused before the
      // target changes.
      if (target.as_list().bounded() && list_count(value) > target.as_list().max) {
        raise(ERR_FIXED_LIST);
        return;
      }
      break;
    case Kind::Table:
      if (target.as_table().bounded() && list_count(value) > target.as_table().max) {
        raise(ERR_FIXED_TABLE);
        return;
      }
      break;
    default: break;
  }
  Value copy = value;
  target = std::move(copy);
}

namespace {

// The first two checks of every routine: the list itself and its file name.
int32_t check_list(const std::optional<ListParts>& p) {
  if (!p) return ERR_LIST_TYPE;
  ListBinding* file = p->file();
  return file != nullptr && file->file_name().empty() ? ERR_FILE_NOT_OPENED : 0;
}

// The value against the element type.
int32_t check_value(const ListParts& p, const Value& value) {
  if (value.is_none()) return ERR_COMPONENT_MISSING;
  // An untyped list fails here for any value that is present; append asks typed() first and so
  // avoids this.
  return p.typed() && value.kind() == p.element->kind() ? 0 : ERR_WRONG_DATATYPE;
}

// The checks of the routines on element n: the list, the value and the element number.
int32_t check_element(const std::optional<ListParts>& p, const Value& value, int32_t n) {
  // The parts may be absent, so they are dereferenced only once check_list has passed.
  int32_t err = check_list(p);
  if (err == 0) err = check_value(*p, value);
  if (err == 0 && (n < 1 || n > p->count())) err = ERR_LIST_BOUNDS;
  return err;
}

// A structured value without contents: a record or union of no components, an array of no
// elements, a list with no element type or none of its own storage, an untyped table.
bool empty_structure(const Value& v) {
  switch (v.kind()) {
    case Kind::Record:
    case Kind::Union: return v.component_count() == 0;
    case Kind::Array: return v.as_array().elements.empty();
    case Kind::List: {
      const List& l = v.as_list();
      // An empty list is therefore still accepted as an element when it has a type and either a
      // maximum or a binding.
      return !l.typed() || (!l.bounded() && !l.binding && l.items.empty());
    }
    case Kind::Table: return !v.as_table().typed();
    default: return false;
  }
}

}  // namespace

// Going through an empty element gives the record the limits of the element type and not those of
// the value, for instance when their strings differ in maximum.
int32_t encode_element(const Value& element_type, const Value& value, std::string& record) {
  Value element = element_type.empty_like();
  copy_into(element, value);
  int32_t position = 1;
  return value_to_record(element, record, position);
}

// Whatever the element held before is replaced, even when the record then fails to decode.
int32_t decode_element(const Value& element_type, std::string_view record, Value& element) {
  element = element_type.empty_like();
  int32_t position = 1;
  return value_from_record(element, record, position);
}

void LISTGET(const Value& list, int32_t n, Value& out) { raise(list_get(list, n, out)); }

int32_t list_get(const Value& list, int32_t n, Value& out) {
  std::optional<ListParts> p = list_parts(list);
  // The receiver is checked as the value here, so it must already have the element kind; one of
  // kind None gives ERR_COMPONENT_MISSING.
  int32_t err = check_element(p, out, n);
  if (err == 0) {
    if (ListBinding* file = p->file()) {
      std::string record;
      err = file->read(n, record);
      Value element;
      if (err == 0) err = decode_element(*p->element, record, element);
      if (err == 0) copy_into(out, element);
    } else {
      // Elements count from 1 and the vector from 0, so n = 3 reads items[2].
      copy_into(out, (*p->items)[static_cast<std::size_t>(n - 1)]);
    }
  }
  if (err != 0) out.clear();
  return err;
}

int32_t list_set(const Value& value, int32_t n, Value& list) {
  std::optional<ListParts> p = list_parts(list);
  int32_t err = check_element(p, value, n);
  if (err == 0) {
    if (ListBinding* file = p->file()) {
      std::string record;
      // Encoding comes before the write, so a value that cannot be encoded leaves the stored
      // record as it was.
      err = encode_element(*p->element, value, record);
      if (err == 0) err = file->write(n, record);
    } else {
      copy_into((*p->items)[static_cast<std::size_t>(n - 1)], value);
    }
  }
  return err;
}

void LISTSET(const Value& value, int32_t n, Value& list) { raise(list_set(value, n, list)); }

namespace {

// Whether copy_into(copy of `element`, value) gives the value itself, with no error: kinds that
// are copied whole, strings of the same maximum, records of such components. Containers are
// left out (a copy of one does not keep everything a move would).
bool copies_as_is(const Value& element, const Value& value) {
  if (element.kind() != value.kind()) return false;
  switch (value.kind()) {
    case Kind::Boolean:
    case Kind::Enum:
    case Kind::Integer:
    case Kind::Fixed:
    case Kind::Real: return true;
    case Kind::String:
      return element.as_str().max() == value.as_str().max() && element.as_str().fits(value.as_str().size());
    case Kind::Record:
    case Kind::Union: {
      const auto& to = element.as_record().components;
      const auto& from = value.as_record().components;
      if (to.size() != from.size()) return false;
      for (std::size_t i = 0; i < to.size(); ++i)
        if (!copies_as_is(to[i], from[i])) return false;
      return true;
    }
    default: return false;
  }
}

// LISTAPPEND; with `taken` (the value itself) its contents may be moved into the list.
void append(const Value& value, Value& list, Value* taken) {
  std::optional<ListParts> p = list_parts(list);
  int32_t err = check_list(p);
  ListBinding* file = err == 0 ? p->file() : nullptr;
  if (err == 0) {
    // An untyped list in memory takes its type from the value, so any kind will do; an untyped
    // bound list is refused.
    if (!p->typed()) err = value.is_none() ? ERR_COMPONENT_MISSING : file != nullptr ? ERR_LIST_TYPE : 0;
    else err = check_value(*p, value);
  }
  if (err == 0 && empty_structure(value)) err = ERR_COMPONENT_MISSING;
  // With a maximum of 3, the third append finds a count of 2 and is let in; the fourth finds 3 and
  // is refused.
  if (err == 0 && p->bounded() && p->count() >= p->max) err = ERR_FIXED_LIST;
  if (err != 0) {
    raise(err);
    return;
  }
  if (file != nullptr) {
    std::string record;
    err = encode_element(*p->element, value, record);
    if (err == 0) err = file->append(record);
    raise(err);
    return;
  }
  std::vector<Value>& items = *p->items;
  // An element of this very list stays valid while the storage grows only as a copy.
  if (&value >= items.data() && &value < items.data() + items.size()) {
    // The copy lies outside the list's storage, so the inner call does not come this way again and
    // may move from it.
    Value copy = value;
    append(copy, list, &copy);
    return;
  }
  if (!p->typed()) {
    // Only a List can be untyped: an untyped table has no record list.
    list.as_list().element = value.empty_like();
    list.as_list().max = UNBOUNDED;
  }
  // The parts point at the list's own prototype, so a type set just above is already seen here.
  if (taken != nullptr && copies_as_is(*p->element, value)) {
    items.push_back(std::move(*taken));
    return;
  }
  // Starting from the prototype gives the new element the list's type, to which copy_into then
  // fits the value.
  items.push_back(*p->element);
  copy_into(items.back(), value);
}

}  // namespace

void LISTAPPEND(const Value& value, Value& list) { append(value, list, nullptr); }

void list_append_taking(Value& value, Value& list) { append(value, list, &value); }

int32_t list_clear(Value& list) {
  std::optional<ListParts> p = list_parts(list);
  int32_t err = check_list(p);
  if (err != 0) return err;
  if (ListBinding* file = p->file()) return file->clear();
  if (p->bounded()) {
    p->items->clear();  // the storage stays for the maximum
  } else if (p->typed()) {
    // Calling clear() would keep the capacity; the swap with an empty vector gives the memory
    // back.
    std::vector<Value>().swap(*p->items);
  }
  return 0;
}

void LISTCLEAR(Value& list) { raise(list_clear(list)); }

int32_t list_remove_last(Value& list) {
  std::optional<ListParts> p = list_parts(list);
  int32_t err = check_list(p);
  // An empty list returns here with err still 0, so removing from it is no error.
  if (err != 0 || p->count() == 0) return err;
  if (ListBinding* file = p->file()) return file->remove_last();
  p->items->pop_back();
  // Without a maximum, the storage is given back once the last element is gone, as in list_clear.
  if (!p->bounded() && p->items->empty()) std::vector<Value>().swap(*p->items);
  return 0;
}

void LISTREMOVELAST(Value& list) { raise(list_remove_last(list)); }

}  // namespace rt
