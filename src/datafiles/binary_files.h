// Binary files (file kind 3 of the load and save engine): the concatenation of the stored layouts
// (layout.h) of a value's parts, with no header and no count.
//
// Layer: reader and writer under the load and save engine (load_save.h).
//
// A file holds: a String's bytes (as a text-line file); the stored layout of a whole record, union
// or set; the stored layouts of the elements of a one-dimensional array or a list; the records of
// a table in record-number order (not in key order). A record, union or set file, and one element
// or record, hold at most 4,096,000 bytes. Reading takes as many elements as whole element sizes
// the file holds (trailing bytes are ignored); an empty record, union or set file loads nothing.
// An element type whose stored layout is not fixed (an unbounded String inside, say) or is 0 bytes
// long gives the conversion error at 1, as does a record, union or set beyond 4,096,000 bytes on
// saving. Arrays of two or three dimensions give 990.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace rt {

void LOADBINARYFILE(std::string_view name, int32_t size, Value& target, int32_t& position, int32_t& error);
void SAVEBINARYFILE(std::string_view name, const Value& source, int32_t& position, int32_t& error);

}  // namespace rt
