/*
 * Builds, indexes, empties and compares the language's values. The makers fix a value's kind by
 * choosing the storage alternative, and the containers work out positions from their own bounds,
 * answering an index outside them with false or a null pointer. Emptying has two paths: values
 * made only of scalars, strings and records of these are reset in place, while the others are
 * rebuilt from their bounds and prototypes or, for lists and tables, just lose their elements.
 */
#include "runtime/value.h"

#include <bit>

#include "runtime/errors.h"

namespace rt {

// The kind is the storage's index: a value is its largest part (a String) and that index.
static_assert(sizeof(Value) <= 48);

namespace {
// Indexed by kind code, so the order must follow Kind; slot 0 stands for Kind::None.
constexpr const char* KIND_NAMES[] = {"",       "Boolean", "Enum", "Integer", "Fixed", "Real",  "String",
                                      "Record", "Union",   "Set",  "Array",   "List",  "Table"};
}  // namespace

const char* kind_name(int code) { return code >= 1 && code <= 12 ? KIND_NAMES[code] : ""; }
const char* kind_name(Kind kind) { return kind_name(static_cast<int>(kind)); }

// ---------------------------------------------------------------------------------------------
// Str

Str::Str(std::string_view text, int32_t max) : max_(max < 0 ? UNBOUNDED : max) { assign(text); }

bool Str::assign(std::string_view text) {
  if (fits(text.size())) {
    text_.assign(text);
    return true;
  }
  // Only a bounded string gets here, since fits() accepts every length for an unbounded one; max_
  // is therefore not negative and the cast keeps its value.
  text_.assign(text.substr(0, static_cast<std::size_t>(max_)));
  raise(ERR_FIXED_STRING);
  return false;
}

bool Str::assign_exact(std::string_view text) {
  // Tested before anything is written, so a refused text leaves the old one whole.
  if (!fits(text.size())) {
    raise(ERR_FIXED_STRING);
    return false;
  }
  text_.assign(text);
  return true;
}

bool Str::append(std::string_view text) {
  if (fits(text_.size() + text.size())) {
    text_.append(text);
    return true;
  }
  // The subtraction cannot wrap, because a bounded text is never longer than max_. With a maximum
  // of 10 and 8 characters held, appending "abcd" adds "ab".
  text_.append(text.substr(0, static_cast<std::size_t>(max_) - text_.size()));
  raise(ERR_FIXED_STRING);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Set

Set::Set(int32_t lo, int32_t hi) : lo_(lo), hi_(hi) {
  // Rounds hi - lo + 1 bits up to whole 64-bit words: 0..63 gives 127 / 64 = 1 word, 0..64 gives
  // 128 / 64 = 2. Subtracting in 64 bits keeps a wide range from overflowing. With hi below lo
  // there are no words, and in_range() then refuses every x before bits_ is read.
  if (hi >= lo) bits_.assign((static_cast<std::size_t>(static_cast<int64_t>(hi) - lo) + 64) / 64, 0);
}

bool Set::has(int32_t x) const {
  if (!in_range(x)) return false;
  // The bit number is the distance from lo_, so negative ordinals work too: with lo_ -5, x 60 is
  // bit 65, which is bit 1 of word 1.
  std::size_t i = static_cast<std::size_t>(static_cast<int64_t>(x) - lo_);
  return (bits_[i / 64] >> (i % 64)) & 1U;
}

bool Set::add(int32_t x) {
  if (!in_range(x)) return false;
  std::size_t i = static_cast<std::size_t>(static_cast<int64_t>(x) - lo_);
  bits_[i / 64] |= uint64_t{1} << (i % 64);
  return true;
}

bool Set::remove(int32_t x) {
  if (!in_range(x)) return false;
  std::size_t i = static_cast<std::size_t>(static_cast<int64_t>(x) - lo_);
  bits_[i / 64] &= ~(uint64_t{1} << (i % 64));
  return true;
}

int32_t Set::count() const {
  int32_t n = 0;
  // Exact even when the last word has spare bits, because add() sets bits only inside the range.
  for (uint64_t w : bits_) n += std::popcount(w);
  return n;
}

void Set::clear() {
  for (uint64_t& w : bits_) w = 0;
}

// ---------------------------------------------------------------------------------------------
// Array

Value* Array::at(int32_t i) {
  if (dims != 1 || i < lo[0] || i > hi[0]) return nullptr;
  return &elements[static_cast<std::size_t>(i - lo[0])];
}

Value* Array::at(int32_t i, int32_t j) {
  if (dims != 2 || i < lo[0] || i > hi[0] || j < lo[1] || j > hi[1]) return nullptr;
  // Whole rows before i, then the place in the row. With bounds 1..2 and 1..3, element (2, 3) is 1
  // * 3 + 2 = 5, the last of six.
  std::size_t idx = static_cast<std::size_t>(i - lo[0]) * static_cast<std::size_t>(extent(1)) +
                    static_cast<std::size_t>(j - lo[1]);
  return &elements[idx];
}

Value* Array::at(int32_t i, int32_t j, int32_t k) {
  if (dims != 3 || i < lo[0] || i > hi[0] || j < lo[1] || j > hi[1] || k < lo[2] || k > hi[2]) return nullptr;
  // The same scheme one level deeper. With extents 2, 3 and 4 and all lower bounds 1, element (2,
  // 1, 3) is (1 * 3 + 0) * 4 + 2 = 14.
  std::size_t idx = (static_cast<std::size_t>(i - lo[0]) * static_cast<std::size_t>(extent(1)) +
                     static_cast<std::size_t>(j - lo[1])) *
                        static_cast<std::size_t>(extent(2)) +
                    static_cast<std::size_t>(k - lo[2]);
  return &elements[idx];
}

void Array::resize(int32_t new_lo, int32_t new_hi) {
  IDE_INVARIANT(dims == 1);
  // The new elements are gathered apart because at() still needs the old bounds and elements; both
  // are replaced only after the loop.
  std::vector<Value> next;
  if (new_hi >= new_lo) {
    next.reserve(static_cast<std::size_t>(new_hi - new_lo) + 1);
    for (int32_t i = new_lo; i <= new_hi; ++i) {
      Value* old = at(i);
      // Going from 1..3 to 2..5 moves old elements 2 and 3 across and fills 4 and 5 with copies of
      // the prototype; old element 1 is dropped.
      next.push_back(old != nullptr ? std::move(*old) : element);
      // Leaves before ++i would overflow when the new upper bound is the largest int32_t.
      if (i == INT32_MAX) break;
    }
  }
  elements = std::move(next);
  lo[0] = new_lo;
  hi[0] = new_hi;
}

// ---------------------------------------------------------------------------------------------
// Value makers

Value Value::boolean(bool b) { return Value(Storage(std::in_place_type<bool>, b)); }
Value Value::enumeration(int32_t v, int32_t count) { return Value(EnumValue{v, count}); }
// Naming the alternative outright settles the kind here, rather than leaving it to conversions
// among the arithmetic types.
Value Value::integer(int32_t i) { return Value(Storage(std::in_place_type<int32_t>, i)); }
Value Value::fixed(int64_t raw) { return Value(Storage(std::in_place_type<int64_t>, raw)); }
Value Value::real(double d) { return Value(Storage(std::in_place_type<double>, d)); }
Value Value::string(std::string_view text, int32_t max) { return Value(Str(text, max)); }
Value Value::record(std::vector<Value> components) {
  Record r;
  r.components = std::move(components);
  return Value(Storage(std::in_place_type<Record>, std::move(r)));
}
Value Value::union_of(std::vector<Value> components) {
  UnionRecord u;
  u.components = std::move(components);
  return Value(Storage(std::in_place_type<UnionRecord>, std::move(u)));
}
Value Value::set(int32_t lo, int32_t hi) { return Value(Box<Set>(Set(lo, hi))); }

Value Value::array(int32_t lo, int32_t hi, const Value& element, bool growable) {
  return array({{lo, hi}}, element, growable);
}

Value Value::array(const std::vector<std::pair<int32_t, int32_t>>& bounds, const Value& element,
                   bool growable) {
  Array a;
  a.dims = static_cast<int>(bounds.size());
  // lo and hi have three slots each, so the count is checked before the loop fills them.
  IDE_INVARIANT(a.dims >= 1 && a.dims <= 3);
  std::size_t n = 1;
  for (int d = 0; d < a.dims; ++d) {
    a.lo[d] = bounds[d].first;
    a.hi[d] = bounds[d].second;
    // The element count is the product of the extents: (1, 2) and (0, 3) give 2 * 4 = 8. One
    // dimension with hi below lo makes it 0.
    n *= static_cast<std::size_t>(a.extent(d));
  }
  a.growable = growable;
  a.element = element;
  a.elements.assign(n, element);
  return Value(Box<Array>(std::move(a)));
}

Value Value::list(const Value& element, int32_t max) {
  List l;
  // Zero and negative maxima all become UNBOUNDED, the one value bounded() tests for.
  l.max = max > 0 ? max : UNBOUNDED;
  l.element = element;
  // A bounded list takes room for all its elements at once, so a large maximum costs memory even
  // while the list is empty.
  if (l.bounded()) l.items.reserve(static_cast<std::size_t>(l.max));
  return Value(Box<List>(std::move(l)));
}

Value Value::table(const Value& record, std::string type_text) {
  Table t;
  t.record = record;
  t.type_text = std::move(type_text);
  return Value(Box<Table>(std::move(t)));
}

int Value::component_count() const {
  return is_record_like() ? static_cast<int>(as_record().components.size()) : 0;
}

Value* Value::component(int n) {
  if (!is_record_like()) return nullptr;
  auto& c = as_record().components;
  return n >= 1 && n <= static_cast<int>(c.size()) ? &c[static_cast<std::size_t>(n - 1)] : nullptr;
}

// The cast is harmless because the other overload only looks the component up and changes nothing.
const Value* Value::component(int n) const { return const_cast<Value*>(this)->component(n); }

// ---------------------------------------------------------------------------------------------
// Empty values

namespace {

// Values whose empty value keeps everything but their contents: scalars, strings (their maximum
// stays) and records or unions of such components. They are emptied in place, without building
// a new value. With `empty_strings`, only when every string is empty already (a copy of the
// value then takes no storage for texts).
bool flat(const Value& v, bool empty_strings) {
  switch (v.kind()) {
    case Kind::Boolean:
    case Kind::Enum:
    case Kind::Integer:
    case Kind::Fixed:
    case Kind::Real: return true;
    case Kind::String: return !empty_strings || v.as_str().empty();
    case Kind::Record:
    case Kind::Union:
      for (const Value& c : v.as_record().components)
        if (!flat(c, empty_strings)) return false;
      return true;
    // One container or Kind::None component makes the whole record not flat.
    default: return false;
  }
}

// Makes a flat value what empty_like() would give for it.
void empty_flat(Value& v) {
  // Call only after flat() has accepted the value: other kinds fall through unchanged. String
  // maxima and enum name counts are left as they are.
  switch (v.kind()) {
    case Kind::Boolean: v.as_bool() = false; return;
    case Kind::Enum: v.as_enum() = 0; return;
    case Kind::Integer: v.as_int() = 0; return;
    case Kind::Fixed: v.as_fixed() = 0; return;
    case Kind::Real: v.as_real() = 0.0; return;
    case Kind::String: v.as_str().clear(); return;
    case Kind::Record:
    case Kind::Union:
      for (Value& c : v.as_record().components) empty_flat(c);
      return;
    default: return;
  }
}

}  // namespace

Value Value::empty_like() const {
  // Copying keeps every maximum and name count, and with all strings empty no text is copied just
  // to be thrown away.
  if (is_record_like() && flat(*this, true)) {
    Value v = *this;
    empty_flat(v);
    return v;
  }
  switch (kind()) {
    case Kind::None: return Value();
    case Kind::Boolean: return boolean(false);
    case Kind::Enum: return enumeration(0, enum_count());
    case Kind::Integer: return integer(0);
    case Kind::Fixed: return fixed(0);
    case Kind::Real: return real(0.0);
    case Kind::String: return Value(Str(as_str().max()));
    case Kind::Record:
    case Kind::Union: {
      std::vector<Value> comps;
      comps.reserve(as_record().components.size());
      for (const Value& c : as_record().components) comps.push_back(c.empty_like());
      return is(Kind::Record) ? record(std::move(comps)) : union_of(std::move(comps));
    }
    case Kind::Set: return set(as_set().lo(), as_set().hi());
    case Kind::Array: {
      const Array& a = as_array();
      Array b;
      b.dims = a.dims;
      b.lo = a.lo;
      b.hi = a.hi;
      b.growable = a.growable;
      // The prototype is emptied as well and then fills every element, so a prototype of 5 yields
      // zeros, not fives.
      b.element = a.element.empty_like();
      b.elements.assign(a.elements.size(), b.element);
      return Value(Box<Array>(std::move(b)));
    }
    case Kind::List: return list(as_list().element.empty_like(), as_list().max);
    case Kind::Table: {
      // table() takes neither the maximum nor the packed keys, so they are set afterwards. Key
      // indexes and the file binding are not carried over.
      Value t = table(as_table().record.empty_like(), as_table().type_text);
      t.as_table().max = as_table().max;
      t.as_table().packed_keys = as_table().packed_keys;
      return t;
    }
  }
  return Value();
}

void Value::clear() {
  switch (kind()) {
    case Kind::List: {
      List& l = as_list();
      // Only the elements go; the maximum, prototype and binding stay in the same List object.
      l.items.clear();
      return;
    }
    case Kind::Table: {
      Table& t = as_table();
      t.rows.clear();
      return;
    }
    default:
      // Texts may be present here, as they are cleared where they stand and never copied.
      if (flat(*this, false)) return empty_flat(*this);
      *this = empty_like();
      return;
  }
}

// Values of different kinds are unequal. Within a kind its own comparison decides, so string
// maxima, enum name counts, and the maxima, prototypes and bindings of lists and tables do not
// count.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

}  // namespace rt
