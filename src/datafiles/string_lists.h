// Lists of strings: a List whose elements are Strings, used as a list of lines. Filling one from a
// multi-line text, sorting it in place and searching it work the same on a list in memory and on a
// file-bound list; a bound list is read once and written once.
//
// Layer: above the list element access and the file binding.
//
// Match modes (STRCOMPARE): 0 compares bytes exactly, 1 with A-Z folded to a-z; three-way, in byte
// order, a text that begins the other sorting first. Order: ascending for "A" or "a", descending
// for any other character.
#pragma once

#include <cstdint>

#include "runtime/value.h"

namespace rt {

// Empties the list and fills it with the text's lines: one element per line feed, and one more
// for a last line without one; each element holds its line without the line feed (a CR stays),
// cut to the element's maximum length; a list with a maximum count keeps its first lines. Nothing
// but the emptying for a text that is no String or a list whose elements are not Strings of a
// maximum length; nothing at all for a value that is no List.
void TEXTTOLINES(const Value& text, Value& list);
// Sorts the list in place: empty elements removed, the rest Shell-sorted by the order and match
// mode and, with `drop_duplicates`, only the first of equal elements kept; the list shrinks to
// what is left. 0, or 761 (returned, not raised) for a value that is not a list of strings.
int32_t LISTSORTSTRINGS(char order, int32_t mode, bool drop_duplicates, Value& list);
// LISTSORTSTRINGS with the order taken from the text's first character and duplicates dropped
// only when the flag is 1; 756 for an order that is no String, 761 for a value that is not a list
// of strings (raised). The pending error comes back.
int32_t LISTSORTSTRINGS_TEXT(const Value& order, int32_t mode, int32_t drop_duplicates, Value& list);
// The position (from 1) of the first element equal to the text under the match mode, -1 when
// there is none or the list or the text is empty. 761 and 756 (raised) for wrong kinds, and the
// errors of reading a bound list. The pending error comes back.
int32_t LISTFINDSTRING(const Value& list, const Value& text, int32_t mode, int32_t& position);

}  // namespace rt
