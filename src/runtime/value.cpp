#include "runtime/value.h"

#include <bit>
#include <cassert>

#include "runtime/errors.h"

namespace rt {

namespace {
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
  text_.assign(text.substr(0, static_cast<std::size_t>(max_)));
  raise(ERR_FIXED_STRING);
  return false;
}

bool Str::assign_exact(std::string_view text) {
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
  text_.append(text.substr(0, static_cast<std::size_t>(max_) - text_.size()));
  raise(ERR_FIXED_STRING);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Set

Set::Set(int32_t lo, int32_t hi) : lo_(lo), hi_(hi) {
  if (hi >= lo) bits_.assign((static_cast<std::size_t>(static_cast<int64_t>(hi) - lo) + 64) / 64, 0);
}

bool Set::has(int32_t x) const {
  if (!in_range(x)) return false;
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
  std::size_t idx = static_cast<std::size_t>(i - lo[0]) * static_cast<std::size_t>(extent(1)) +
                    static_cast<std::size_t>(j - lo[1]);
  return &elements[idx];
}

Value* Array::at(int32_t i, int32_t j, int32_t k) {
  if (dims != 3 || i < lo[0] || i > hi[0] || j < lo[1] || j > hi[1] || k < lo[2] || k > hi[2]) return nullptr;
  std::size_t idx = (static_cast<std::size_t>(i - lo[0]) * static_cast<std::size_t>(extent(1)) +
                     static_cast<std::size_t>(j - lo[1])) *
                        static_cast<std::size_t>(extent(2)) +
                    static_cast<std::size_t>(k - lo[2]);
  return &elements[idx];
}

void Array::resize(int32_t new_lo, int32_t new_hi) {
  assert(dims == 1);
  std::vector<Value> next;
  if (new_hi >= new_lo) {
    next.reserve(static_cast<std::size_t>(new_hi - new_lo) + 1);
    for (int32_t i = new_lo; i <= new_hi; ++i) {
      Value* old = at(i);
      next.push_back(old != nullptr ? std::move(*old) : element);
      if (i == INT32_MAX) break;
    }
  }
  elements = std::move(next);
  lo[0] = new_lo;
  hi[0] = new_hi;
}

// ---------------------------------------------------------------------------------------------
// Value makers

Value Value::boolean(bool b) { return Value(Kind::Boolean, b); }
Value Value::enumeration(int32_t v, int32_t count) { return Value(Kind::Enum, EnumValue{v, count}); }
Value Value::integer(int32_t i) { return Value(Kind::Integer, i); }
Value Value::fixed(int64_t raw) { return Value(Kind::Fixed, raw); }
Value Value::real(double d) { return Value(Kind::Real, d); }
Value Value::string(std::string_view text, int32_t max) { return Value(Kind::String, Str(text, max)); }
Value Value::record(std::vector<Value> components) {
  return Value(Kind::Record, Box<Record>(Record{std::move(components)}));
}
Value Value::union_of(std::vector<Value> components) {
  return Value(Kind::Union, Box<Record>(Record{std::move(components)}));
}
Value Value::set(int32_t lo, int32_t hi) { return Value(Kind::Set, Box<Set>(Set(lo, hi))); }

Value Value::array(int32_t lo, int32_t hi, const Value& element, bool growable) {
  return array({{lo, hi}}, element, growable);
}

Value Value::array(const std::vector<std::pair<int32_t, int32_t>>& bounds, const Value& element,
                   bool growable) {
  Array a;
  a.dims = static_cast<int>(bounds.size());
  assert(a.dims >= 1 && a.dims <= 3);
  std::size_t n = 1;
  for (int d = 0; d < a.dims; ++d) {
    a.lo[d] = bounds[d].first;
    a.hi[d] = bounds[d].second;
    n *= static_cast<std::size_t>(a.extent(d));
  }
  a.growable = growable;
  a.element = element;
  a.elements.assign(n, element);
  return Value(Kind::Array, Box<Array>(std::move(a)));
}

Value Value::list(const Value& element, int32_t max) {
  List l;
  l.max = max > 0 ? max : UNBOUNDED;
  l.element = element;
  if (l.bounded()) l.items.reserve(static_cast<std::size_t>(l.max));
  return Value(Kind::List, Box<List>(std::move(l)));
}

Value Value::table(const Value& record, std::string type_text) {
  Table t;
  t.record = record;
  t.type_text = std::move(type_text);
  return Value(Kind::Table, Box<Table>(std::move(t)));
}

// ---------------------------------------------------------------------------------------------
// Access

#define RT_CHECK_KIND(cond) assert(cond)

bool& Value::as_bool() { RT_CHECK_KIND(kind_ == Kind::Boolean); return std::get<bool>(v_); }
bool Value::as_bool() const { RT_CHECK_KIND(kind_ == Kind::Boolean); return std::get<bool>(v_); }
int32_t& Value::as_enum() { RT_CHECK_KIND(kind_ == Kind::Enum); return std::get<EnumValue>(v_).value; }
int32_t Value::as_enum() const { RT_CHECK_KIND(kind_ == Kind::Enum); return std::get<EnumValue>(v_).value; }
int32_t Value::enum_count() const { RT_CHECK_KIND(kind_ == Kind::Enum); return std::get<EnumValue>(v_).count; }
int32_t& Value::as_int() { RT_CHECK_KIND(kind_ == Kind::Integer); return std::get<int32_t>(v_); }
int32_t Value::as_int() const { RT_CHECK_KIND(kind_ == Kind::Integer); return std::get<int32_t>(v_); }
int64_t& Value::as_fixed() { RT_CHECK_KIND(kind_ == Kind::Fixed); return std::get<int64_t>(v_); }
int64_t Value::as_fixed() const { RT_CHECK_KIND(kind_ == Kind::Fixed); return std::get<int64_t>(v_); }
double& Value::as_real() { RT_CHECK_KIND(kind_ == Kind::Real); return std::get<double>(v_); }
double Value::as_real() const { RT_CHECK_KIND(kind_ == Kind::Real); return std::get<double>(v_); }
Str& Value::as_str() { RT_CHECK_KIND(kind_ == Kind::String); return std::get<Str>(v_); }
const Str& Value::as_str() const { RT_CHECK_KIND(kind_ == Kind::String); return std::get<Str>(v_); }
Record& Value::as_record() { RT_CHECK_KIND(is_record_like()); return *std::get<Box<Record>>(v_); }
const Record& Value::as_record() const { RT_CHECK_KIND(is_record_like()); return *std::get<Box<Record>>(v_); }
Set& Value::as_set() { RT_CHECK_KIND(kind_ == Kind::Set); return *std::get<Box<Set>>(v_); }
const Set& Value::as_set() const { RT_CHECK_KIND(kind_ == Kind::Set); return *std::get<Box<Set>>(v_); }
Array& Value::as_array() { RT_CHECK_KIND(kind_ == Kind::Array); return *std::get<Box<Array>>(v_); }
const Array& Value::as_array() const { RT_CHECK_KIND(kind_ == Kind::Array); return *std::get<Box<Array>>(v_); }
List& Value::as_list() { RT_CHECK_KIND(kind_ == Kind::List); return *std::get<Box<List>>(v_); }
const List& Value::as_list() const { RT_CHECK_KIND(kind_ == Kind::List); return *std::get<Box<List>>(v_); }
Table& Value::as_table() { RT_CHECK_KIND(kind_ == Kind::Table); return *std::get<Box<Table>>(v_); }
const Table& Value::as_table() const { RT_CHECK_KIND(kind_ == Kind::Table); return *std::get<Box<Table>>(v_); }

#undef RT_CHECK_KIND

int Value::component_count() const {
  return is_record_like() ? static_cast<int>(as_record().components.size()) : 0;
}

Value* Value::component(int n) {
  if (!is_record_like()) return nullptr;
  auto& c = as_record().components;
  return n >= 1 && n <= static_cast<int>(c.size()) ? &c[static_cast<std::size_t>(n - 1)] : nullptr;
}

const Value* Value::component(int n) const { return const_cast<Value*>(this)->component(n); }

// ---------------------------------------------------------------------------------------------
// Empty values

Value Value::empty_like() const {
  switch (kind_) {
    case Kind::None: return Value();
    case Kind::Boolean: return boolean(false);
    case Kind::Enum: return enumeration(0, enum_count());
    case Kind::Integer: return integer(0);
    case Kind::Fixed: return fixed(0);
    case Kind::Real: return real(0.0);
    case Kind::String: return Value(Kind::String, Str(as_str().max()));
    case Kind::Record:
    case Kind::Union: {
      std::vector<Value> comps;
      comps.reserve(as_record().components.size());
      for (const Value& c : as_record().components) comps.push_back(c.empty_like());
      return Value(kind_, Box<Record>(Record{std::move(comps)}));
    }
    case Kind::Set: return set(as_set().lo(), as_set().hi());
    case Kind::Array: {
      const Array& a = as_array();
      Array b;
      b.dims = a.dims;
      b.lo = a.lo;
      b.hi = a.hi;
      b.growable = a.growable;
      b.element = a.element.empty_like();
      b.elements.assign(a.elements.size(), b.element);
      return Value(Kind::Array, Box<Array>(std::move(b)));
    }
    case Kind::List: return list(as_list().element.empty_like(), as_list().max);
    case Kind::Table: {
      Value t = table(as_table().record.empty_like(), as_table().type_text);
      t.as_table().max = as_table().max;
      t.as_table().packed_keys = as_table().packed_keys;
      return t;
    }
  }
  return Value();
}

void Value::clear() {
  switch (kind_) {
    case Kind::List: {
      List& l = as_list();
      l.items.clear();
      return;
    }
    case Kind::Table: {
      Table& t = as_table();
      t.rows.clear();
      return;
    }
    default: *this = empty_like(); return;
  }
}

bool operator==(const Value& a, const Value& b) { return a.kind_ == b.kind_ && a.v_ == b.v_; }

}  // namespace rt
