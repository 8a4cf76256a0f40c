// Language values.
//
// Layer: the bottom of the run-time. Every routine of the run-time, the data-file engine and the
// class units exchanges language values through rt::Value.
//
// Model:
// - A Value has one of twelve kinds (Kind::Boolean .. Kind::Table) or none (Kind::None, the state
//   of a declared but not yet made descriptor).
// - Scalars (Boolean, Enum, Integer, Fixed, Real) are held inline. Fixed is a signed 64-bit count
//   of ten-thousandths.
// - A String (rt::Str) is bytes with a maximum length or none (UNBOUNDED). Invariant: a bounded
//   string never holds more than its maximum. Str::assign is "copy delivery": a longer text keeps
//   its first characters and leaves error 615 pending.
// - Record and Union hold up to 48 components, numbered from 1, each a Value of its own type.
// - Set holds membership bits for the ordinal range lo..hi.
// - Array has 1 to 3 dimensions with bounds, is fixed or growable, and holds its elements in
//   row-major order (first index slowest) plus a prototype: the initial value of a new element,
//   which also carries the element's type (a String's maximum length, a record's components).
// - List holds a maximum count (UNBOUNDED or positive), a prototype element (Kind::None for an
//   untyped list) and its elements; it has room for a file binding.
// - Table holds its record prototype, its type-description text, its records, its maximum count,
//   the packed fields of its keys and room for key indexes and a file binding.
// A record's or union's components sit in one block owned by the value itself; the other
// containers hold their parts on the heap, so a Value is small and moves cheaply; copying is deep.
// The kind is the index of the value's storage, so a Value is 48 bytes.
// The parts a later layer attaches (file bindings, key indexes) are Extensions, cloned on copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "os/invariant.h"

namespace rt {

enum class Kind : uint8_t {
  None = 0,
  Boolean = 1,
  Enum = 2,
  Integer = 3,
  Fixed = 4,
  Real = 5,
  String = 6,
  Record = 7,
  Union = 8,
  Set = 9,
  Array = 10,
  List = 11,
  Table = 12,
};

// A maximum length or count meaning "no maximum".
inline constexpr int32_t UNBOUNDED = -1000000;
// The longest text the run-time hands out in one String.
inline constexpr int32_t MAX_TEXT = 4096000;
// The most components a record or union may have.
inline constexpr int MAX_COMPONENTS = 48;
// Ten-thousandths in one unit of a Fixed number.
inline constexpr int64_t FIXED_ONE = 10000;

// "Boolean" .. "Table" for kinds 1 to 12; empty text for any other code.
const char* kind_name(Kind kind);
const char* kind_name(int code);
inline int kind_code(Kind kind) { return static_cast<int>(kind); }

class Value;

// A string value: bytes with a maximum length (or UNBOUNDED).
class Str {
 public:
  Str() = default;
  explicit Str(int32_t max) : max_(max < 0 ? UNBOUNDED : max) {}
  // An unbounded string holding `text`.
  Str(std::string_view text) : text_(text) {}  // NOLINT: implicit on purpose
  Str(const char* text) : text_(text) {}       // NOLINT: implicit on purpose
  Str(std::string text) : text_(std::move(text)) {}  // NOLINT: implicit on purpose
  // A string of maximum `max` holding `text` (copy delivery).
  Str(std::string_view text, int32_t max);

  int32_t max() const { return max_; }
  bool bounded() const { return max_ != UNBOUNDED; }
  // Whether a text of `n` characters fits.
  bool fits(std::size_t n) const { return !bounded() || n <= static_cast<std::size_t>(max_); }

  const std::string& str() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  operator std::string_view() const { return text_; }  // NOLINT: implicit on purpose

  // Copy delivery: a text longer than the maximum keeps its first characters and leaves 615.
  // Returns false when the text was cut.
  bool assign(std::string_view text);
  // Exact delivery: a text longer than the maximum leaves the string unchanged and leaves 615.
  bool assign_exact(std::string_view text);
  // Appends with copy delivery.
  bool append(std::string_view text);
  Str& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  Str& operator=(const char* text) { return *this = std::string_view(text); }
  Str& operator=(const std::string& text) { return *this = std::string_view(text); }
  void clear() { text_.clear(); }
  // Gives the text away, leaving the string empty.
  std::string take() { return std::move(text_); }

  friend bool operator==(const Str& a, const Str& b) { return a.text_ == b.text_; }
  friend bool operator==(const Str& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
  int32_t max_ = UNBOUNDED;
};

// A heap box with value semantics: copying copies the boxed object.
template <class T>
class Box {
 public:
  Box() : p_(std::make_unique<T>()) {}
  explicit Box(T t) : p_(std::make_unique<T>(std::move(t))) {}
  Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) p_ = std::make_unique<T>(*o.p_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }
  friend bool operator==(const Box& a, const Box& b) { return *a.p_ == *b.p_; }

 private:
  std::unique_ptr<T> p_;
};

// Something a later layer attaches to a list or table (a file binding, key indexes).
class Extension {
 public:
  virtual ~Extension() = default;
  // The state a copy of the value gets; nullptr when a copy gets none.
  virtual std::unique_ptr<Extension> clone() const = 0;
};

// Owning pointer to an Extension; copying clones.
class ExtPtr {
 public:
  ExtPtr() = default;
  explicit ExtPtr(std::unique_ptr<Extension> p) : p_(std::move(p)) {}
  ExtPtr(const ExtPtr& o) : p_(o.p_ ? o.p_->clone() : nullptr) {}
  ExtPtr(ExtPtr&&) noexcept = default;
  ExtPtr& operator=(const ExtPtr& o) {
    if (this != &o) p_ = o.p_ ? o.p_->clone() : nullptr;
    return *this;
  }
  ExtPtr& operator=(ExtPtr&&) noexcept = default;
  Extension* get() const { return p_.get(); }
  explicit operator bool() const { return p_ != nullptr; }
  void reset(std::unique_ptr<Extension> p = nullptr) { p_ = std::move(p); }
  template <class T>
  T* as() const {
    return dynamic_cast<T*>(p_.get());
  }

 private:
  std::unique_ptr<Extension> p_;
};

// A record's or union's components.
struct Record {
  std::vector<Value> components;  // component n is components[n - 1]
  friend bool operator==(const Record& a, const Record& b);
};
// A union's components: a type of its own only so that the storage tells unions from records.
struct UnionRecord : Record {};

class Set;
struct Array;
struct List;
struct Table;

struct EnumValue {
  int32_t value = 0;
  int32_t count = 0;  // number of names of the enum type; 0 when not known
  friend bool operator==(const EnumValue& a, const EnumValue& b) { return a.value == b.value; }
};

class Value {
 public:
  Value() = default;

  // Makers, one per kind.
  static Value boolean(bool b);
  static Value enumeration(int32_t v, int32_t count = 0);
  static Value integer(int32_t i);
  static Value fixed(int64_t raw);  // raw ten-thousandths
  static Value real(double d);
  static Value string(std::string_view text = {}, int32_t max = UNBOUNDED);
  static Value record(std::vector<Value> components);
  static Value union_of(std::vector<Value> components);
  static Value set(int32_t lo, int32_t hi);
  // An array of one dimension lo..hi whose elements start as copies of `element`.
  static Value array(int32_t lo, int32_t hi, const Value& element, bool growable = false);
  // An array of 1 to 3 dimensions given as (lo, hi) pairs.
  static Value array(const std::vector<std::pair<int32_t, int32_t>>& bounds, const Value& element,
                     bool growable = false);
  // An empty list; `max` is UNBOUNDED or a positive count; `element` of Kind::None: untyped.
  static Value list(const Value& element, int32_t max = UNBOUNDED);
  // An empty table of records shaped like `record`.
  static Value table(const Value& record, std::string type_text = {});

  // The storage's alternatives are in the order of the kinds' codes.
  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is(Kind k) const { return kind() == k; }
  bool is_none() const { return kind() == Kind::None; }
  bool is_scalar() const { return kind() >= Kind::Boolean && kind() <= Kind::Real; }
  bool is_record_like() const { return kind() == Kind::Record || kind() == Kind::Union; }

  // Access; the value must be of the kind named (an invariant, os/invariant.h: checked in the
  // build the tests run on, where reading another kind stops the program and names the check).
  bool& as_bool();
  bool as_bool() const;
  int32_t& as_enum();
  int32_t as_enum() const;
  int32_t enum_count() const;
  int32_t& as_int();
  int32_t as_int() const;
  int64_t& as_fixed();
  int64_t as_fixed() const;
  double& as_real();
  double as_real() const;
  Str& as_str();
  const Str& as_str() const;
  Record& as_record();  // Record or Union
  const Record& as_record() const;
  Set& as_set();
  const Set& as_set() const;
  Array& as_array();
  const Array& as_array() const;
  List& as_list();
  const List& as_list() const;
  Table& as_table();
  const Table& as_table() const;

  // Component count of a record or union; 0 for other kinds.
  int component_count() const;
  // Component n (1-based) of a record or union, or nullptr.
  Value* component(int n);
  const Value* component(int n) const;

  // The empty value of this value's type: scalars 0 or false, strings empty with the same maximum,
  // records with empty components, arrays with the same bounds and fresh elements, lists and
  // tables with no elements (a list keeps its maximum and prototype). A file binding is not kept.
  Value empty_like() const;
  // Makes this value the empty value of its own type, in place (bindings stay; later layers
  // that bind values clear through their own routines).
  void clear();

  friend bool operator==(const Value& a, const Value& b);

 private:
  // Alternative i holds the value of Kind code i.
  using Storage = std::variant<std::monostate, bool, EnumValue, int32_t, int64_t, double, Str, Record, UnionRecord,
                               Box<Set>, Box<Array>, Box<List>, Box<Table>>;
  explicit Value(Storage s) : v_(std::move(s)) {}
  template <class T>
  T& get() {
    return *std::get_if<T>(&v_);
  }
  template <class T>
  const T& get() const {
    return *std::get_if<T>(&v_);
  }

  Storage v_;
};

inline bool operator==(const Record& a, const Record& b) { return a.components == b.components; }

// Access, inline: the loaders call these for every field they read.
inline bool& Value::as_bool() { IDE_INVARIANT(is(Kind::Boolean)); return get<bool>(); }
inline bool Value::as_bool() const { IDE_INVARIANT(is(Kind::Boolean)); return get<bool>(); }
inline int32_t& Value::as_enum() { IDE_INVARIANT(is(Kind::Enum)); return get<EnumValue>().value; }
inline int32_t Value::as_enum() const { IDE_INVARIANT(is(Kind::Enum)); return get<EnumValue>().value; }
inline int32_t Value::enum_count() const { IDE_INVARIANT(is(Kind::Enum)); return get<EnumValue>().count; }
inline int32_t& Value::as_int() { IDE_INVARIANT(is(Kind::Integer)); return get<int32_t>(); }
inline int32_t Value::as_int() const { IDE_INVARIANT(is(Kind::Integer)); return get<int32_t>(); }
inline int64_t& Value::as_fixed() { IDE_INVARIANT(is(Kind::Fixed)); return get<int64_t>(); }
inline int64_t Value::as_fixed() const { IDE_INVARIANT(is(Kind::Fixed)); return get<int64_t>(); }
inline double& Value::as_real() { IDE_INVARIANT(is(Kind::Real)); return get<double>(); }
inline double Value::as_real() const { IDE_INVARIANT(is(Kind::Real)); return get<double>(); }
inline Str& Value::as_str() { IDE_INVARIANT(is(Kind::String)); return get<Str>(); }
inline const Str& Value::as_str() const { IDE_INVARIANT(is(Kind::String)); return get<Str>(); }
inline Record& Value::as_record() {
  IDE_INVARIANT(is_record_like());
  if (is(Kind::Record)) return get<Record>();
  return get<UnionRecord>();
}
inline const Record& Value::as_record() const { return const_cast<Value*>(this)->as_record(); }

// Membership of the ordinals lo..hi.
class Set {
 public:
  Set() = default;
  Set(int32_t lo, int32_t hi);
  int32_t lo() const { return lo_; }
  int32_t hi() const { return hi_; }
  bool in_range(int32_t x) const { return x >= lo_ && x <= hi_; }
  bool has(int32_t x) const;
  // Adds or removes x; false (and nothing changes) when x lies outside lo..hi.
  bool add(int32_t x);
  bool remove(int32_t x);
  int32_t count() const;
  void clear();
  friend bool operator==(const Set&, const Set&) = default;

 private:
  int32_t lo_ = 0;
  int32_t hi_ = -1;
  std::vector<uint64_t> bits_;
};

struct Array {
  int dims = 1;
  std::array<int32_t, 3> lo{0, 0, 0};
  std::array<int32_t, 3> hi{-1, -1, -1};
  bool growable = false;
  Value element;                // the initial value of a new element
  std::vector<Value> elements;  // row-major, first index slowest

  // Number of elements of dimension d (0-based), 0 when hi < lo.
  int32_t extent(int d) const { return hi[d] >= lo[d] ? hi[d] - lo[d] + 1 : 0; }
  std::size_t count() const { return elements.size(); }
  // Element at the given indexes (as many as dims), or nullptr when out of bounds.
  Value* at(int32_t i);
  Value* at(int32_t i, int32_t j);
  Value* at(int32_t i, int32_t j, int32_t k);
  const Value* at(int32_t i) const { return const_cast<Array*>(this)->at(i); }
  // Re-bounds a one-dimensional array to lo..hi, keeping the elements whose index stays in range;
  // new elements are copies of the prototype.
  void resize(int32_t new_lo, int32_t new_hi);
  friend bool operator==(const Array& a, const Array& b) {
    return a.dims == b.dims && a.lo == b.lo && a.hi == b.hi && a.elements == b.elements;
  }
};

struct List {
  int32_t max = UNBOUNDED;  // the most elements, or UNBOUNDED
  Value element;            // prototype of an element; Kind::None: an untyped list
  std::vector<Value> items;
  ExtPtr binding;           // file binding, attached by the data-file layer
  bool typed() const { return !element.is_none(); }
  bool bounded() const { return max != UNBOUNDED; }
  friend bool operator==(const List& a, const List& b) { return a.items == b.items; }
};

struct Table {
  Value record;           // prototype of a record; Kind::None: an untyped table
  std::string type_text;  // the record type's type-description text
  std::vector<Value> rows;
  int32_t max = UNBOUNDED;              // the most records, or UNBOUNDED
  std::array<int32_t, 5> packed_keys{};  // packed keys of keys 1 to 5; 0: no such key
  ExtPtr keys;            // key indexes, attached by the table layer
  ExtPtr binding;         // file binding, attached by the data-file layer
  bool typed() const { return !record.is_none(); }
  bool bounded() const { return max != UNBOUNDED; }
  friend bool operator==(const Table& a, const Table& b) { return a.rows == b.rows; }
};

// Access to the containers, which are complete only here.
inline Set& Value::as_set() { IDE_INVARIANT(is(Kind::Set)); return *get<Box<Set>>(); }
inline const Set& Value::as_set() const { IDE_INVARIANT(is(Kind::Set)); return *get<Box<Set>>(); }
inline Array& Value::as_array() { IDE_INVARIANT(is(Kind::Array)); return *get<Box<Array>>(); }
inline const Array& Value::as_array() const { IDE_INVARIANT(is(Kind::Array)); return *get<Box<Array>>(); }
inline List& Value::as_list() { IDE_INVARIANT(is(Kind::List)); return *get<Box<List>>(); }
inline const List& Value::as_list() const { IDE_INVARIANT(is(Kind::List)); return *get<Box<List>>(); }
inline Table& Value::as_table() { IDE_INVARIANT(is(Kind::Table)); return *get<Box<Table>>(); }
inline const Table& Value::as_table() const { IDE_INVARIANT(is(Kind::Table)); return *get<Box<Table>>(); }

}  // namespace rt
