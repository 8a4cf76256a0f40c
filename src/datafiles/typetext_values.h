// Empty values built from type-description texts: the record, array, list or keyed table a text
// describes, and the default key of a record text. The data-source wizard builds the values of
// its generated code from the texts data_describe.h gives.
//
// Layer: above the type-description texts (typetext.h) and the tables (table.h).
//
// Each builder first makes its target empty (a Record cleared, an Array an empty dynamic array of
// one dimension without element type, a List an empty list in memory without element type, a
// Table an untyped table), then reads at most 8192 characters of the text (a line feed added when
// it lacks a final one) and builds the value of its first element (VALUEFROMTYPETEXT). Errors go
// to the pending run-time error (first error wins): 756 for a text that is no String; 757, 760,
// 761, 762 for a target of another kind or a text that describes another kind (Record, Array,
// List, Table).
#pragma once

#include <cstdint>

#include "runtime/value.h"

namespace rt {

// The Record takes the layout the text describes, every component empty.
void RECORDFROMTYPETEXT(const Value& text, Value& record);
// The Array becomes an empty one-dimensional dynamic array whose element is what the text
// describes; a text that is a "list" block is read without it.
void ARRAYFROMTYPETEXT(const Value& text, Value& array);
// The List takes the list type the text describes, empty.
void LISTFROMTYPETEXT(const Value& text, Value& list);
// The Table becomes an empty table in memory of the record the text describes (a text that is a
// "table" block is read without it), without a maximum, keyed by the record's default key (the
// first component skipped when the record's first line is "delete_flag : Tchar"), with the
// record's component lines (TABs made blanks, trimmed) as its type text.
void TABLEFROMTYPETEXT(const Value& text, Value& table);
// The default key of the record the text describes (a "table" block read without it): the names
// of its first four key-eligible components joined by ",", the component count and the packed
// packed key; empty and 0, 0 when it has none or the text describes no record. 756 when the text
// or the key names value is no String.
void CHECKTYPETEXT(const Value& text, Value& key_names, int32_t& count, int32_t& packed);

}  // namespace rt
