// List element access: read, write and append single elements of a list, remove its last
// element and empty it, the same for a list in memory and a list bound to a data file.
//
// Layer: above the stored value layout (layout.h). Tables keep their records in such a list, so
// the table layer reads, writes, appends and clears records through these routines; a Table
// value given to them stands for its record list (its keys are the table layer's and are not
// touched here). An untyped table has no record list.
//
// A list is
// - untyped: made without an element type (List::element is Kind::None); it takes the type of the
//   first value appended and keeps it from then on;
// - in memory, without a maximum: its elements grow and shrink with the count;
// - in memory, with a maximum: it never holds more than the maximum (618);
// - file-bindable (a ListBinding attached, binding.h): its elements are the records of its data
//   file; until it has a file name every routine refuses it with 661.
// Elements are numbered from 1 to the count. Callers see counts, never capacities: storage in
// memory grows geometrically, so appending n elements costs O(n).
//
// Checks, in this order, each stopping the routine before anything changes:
//   761 the value is no list (nor a typed table);
//   661 the list is file-bindable and has no file name;
//   610 the value is missing (Kind::None), or LISTAPPEND is given an empty record, union, array,
//       list or table; 611 the value's kind is not the element kind (LISTAPPEND takes any kind
//       for an untyped list);
//   603 the element number is below 1 or above the count (LISTGET, LISTSET).
// Errors go to the pending run-time error (the first error wins).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/binding.h"
#include "runtime/value.h"

namespace rt {

// The parts of a list the element routines work on: a List value's own, or a typed table's
// record list (the table's record prototype, records, maximum and binding).
struct ListParts {
  int32_t max = UNBOUNDED;
  Value* element = nullptr;        // the prototype: an empty value of the element type
  std::vector<Value>* items = nullptr;
  ExtPtr* binding = nullptr;       // the attached extension, null when none
  bool bounded() const { return max != UNBOUNDED; }
  bool typed() const { return !element->is_none(); }
  // The file binding, or nullptr for a list in memory.
  ListBinding* file() const { return binding != nullptr ? binding->as<ListBinding>() : nullptr; }
  // The number of elements, in memory or bound.
  int32_t count() const;
};
// The parts of a List or typed Table; nothing for any other value. The parts of a const value
// are for reading only.
std::optional<ListParts> list_parts(Value& v);
std::optional<ListParts> list_parts(const Value& v);

// The number of elements of a list (or records of a table), in memory or bound; 0 for others.
int32_t list_count(const Value& v);

// Copies the value into a target of its own kind, keeping the target's type: a String by copy
// delivery (615), a record component by component, a set member by member (616 for a member
// outside the target's range), an array of the same bounds element by element (a fixed array of
// other bounds: 617, unchanged), a list or table whole (618 or 619 when the target has a maximum
// below the count, unchanged). A target of another kind, or none, becomes a copy of the value.
void copy_into(Value& target, const Value& value);

// The value as a record of the element type: copied into an empty element first, then in its
// stored layout. The layout's error.
int32_t encode_element(const Value& element_type, const Value& value, std::string& record);
// A record read back as a new empty value of the element type filled from it. The layout's error.
int32_t decode_element(const Value& element_type, std::string_view record, Value& element);

// Element n copied into `out`, which must be of the element kind. On any failure `out` is
// cleared (every field to its empty value).
void LISTGET(const Value& list, int32_t n, Value& out);
// The same, giving the error instead of raising it.
int32_t list_get(const Value& list, int32_t n, Value& out);
// Replaces element n by a copy of the value.
void LISTSET(const Value& value, int32_t n, Value& list);
// The same, giving the error instead of raising it.
int32_t list_set(const Value& value, int32_t n, Value& list);
// Adds a copy of the value as element count + 1. An untyped list in memory first becomes a list
// of the value's type (without a maximum). A list with a maximum that is full gives 618.
void LISTAPPEND(const Value& value, Value& list);
// LISTAPPEND for a value the caller no longer needs: where a copy would come out the same, the
// value's contents are moved into the list instead (the value is then left empty of meaning).
void list_append_taking(Value& value, Value& list);
// Removes every element. An untyped list stays as it is; a list with a maximum keeps its storage
// (a bound one its file size); a bound list without a maximum has its file cut to the header.
void LISTCLEAR(Value& list);
// The same, giving the error instead of raising it.
int32_t list_clear(Value& list);
// Removes the last element; an empty list is left alone.
void LISTREMOVELAST(Value& list);
// The same, giving the error instead of raising it.
int32_t list_remove_last(Value& list);

}  // namespace rt
