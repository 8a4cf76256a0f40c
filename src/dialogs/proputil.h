// The class PROPUTIL: property lists, the plain-text form of one dialog object's or menu item's
// properties, their parallel-list form (a names list and a values list), the object Listboxes of
// the dialog editor, and the checks of control names over those Listboxes.
//
// Layer: dialog toolkit, on the string built-ins, SYSTEM and the GUI binding (Listbox items).
// The class keeps no data: every routine scans the text it is given from the start.
//
// Property list: lines KEY=value, each ended by a single line feed (a CR before it belongs to the
// value). The key runs from the line's start to the first "=", blanks included, and matches
// without regard to the case of a-z; writers put it in upper case. The value runs to the next
// line feed or code 0; the last line may lack its line feed. The text readers remove one pair of
// enclosing double quotes; the integer reader does not. With a key on two lines the first counts.
// Setting a key that is not in the list leaves the list unchanged.
//
// Bounded texts: an object Listbox item is held with its added line feed in at most 1024
// characters, and so is each of the three parts a writer joins (before the line, the new line,
// after it); a longer text keeps its first 1024 characters and leaves 615 pending.
//
// Object Listbox: a control whose type (GETTYPEOF) is exactly "Listbox" and whose items are
// property lists, numbered from 1. Any other control gives the routines their empty result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"
#include "runtime/value.h"

namespace PROPUTIL {

// The longest property list (and object Listbox item with its line feed) the class holds.
inline constexpr int32_t PROPLIST_MAX = 1024;

// ---- Property lists ----------------------------------------------------------------------
// The key's value, one pair of enclosing quotes removed; with an empty key the value of every
// line that holds "=", each followed by a line feed.
std::string GETPROPVALUE(std::string_view list, std::string_view key);
// Replaces the key's line by KEY=value and a line feed (the key upper-cased).
void SETPROPVALUE(std::string_view key, std::string_view value, std::string& list);
// The list as SETPROPVALUE makes it, nothing cut however long: the text to compare with the
// element that will hold it before it is stored (dialogs/whole_values.h).
std::string with_prop_value(std::string list, std::string_view key, std::string_view value);
// The text before each "=" (the keys), one per line; a line without "=" joins the next key.
std::string GETPROPNAMES(std::string_view list);
// The key's value unchanged as a number: "0x" first read as hexadecimal, else as a decimal
// integer; 0 when absent or unreadable.
int32_t GETPROPINT(std::string_view list, std::string_view key);
void SETPROPINT(std::string_view key, int32_t value, std::string& list);
// The four numbers of the POSITION line (or of a list that begins with a sign or a digit);
// what cannot be read is 0.
void GETPROPPOSITION(std::string_view list, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
// Replaces the POSITION line by "POSITION=x y width height"; nothing when there is none.
void SETPROPPOSITION(std::string& list, int32_t x, int32_t y, int32_t width, int32_t height);
// The number at the 1-based position after blanks (code 32) and one optional sign, decimal
// digits in 32-bit wrapping arithmetic; the position is left on the first character after it.
int32_t GETINT(std::string_view text, int32_t& position);

// ---- Parallel lists ----------------------------------------------------------------------
// Line k of the values list (without its line feed), k being the number of the names line equal
// to the name without regard to case; empty when there is none or the values list is shorter.
std::string GETPROPVALUE(std::string_view name, std::string_view names, std::string_view values);
// Replaces that line of the values list; unchanged when there is none.
void SETPROPVALUE(std::string_view name, std::string_view value, std::string_view names, std::string& values);

// ---- Object Listboxes --------------------------------------------------------------------
// The key's value from every item, one line per item (an empty line for an item without it).
std::string GETPROPVALUE(const rt::Value& listbox, std::string_view key);
// The number of the first item whose key has the value (case of a-z ignored), or -1.
int32_t SEARCHPROPLIST(const rt::Value& listbox, std::string_view key, std::string_view value);
// A listing of every object of both Listboxes, the second's first: "name:type", each property
// line indented by six blanks, "END" and an empty line.
std::string GETPROPERTYLISTS(const rt::Value& first, const rt::Value& second);

// ---- Control-name checks -----------------------------------------------------------------
// An item is named by its number and whether it counts in the second Listbox (the menu items);
// -1 names every object. The out number counts in the Listbox that holds the object reported.
//
// Two objects with the same name (case of a-z ignored), item 1 of each Listbox left out: the
// message and the item number of the namesake; empty and -1 when there is none.
void CHECKDUPLICATES(const rt::Value& first, const rt::Value& second, int32_t item, bool in_second,
                     std::string& message, int32_t& found);
// An object whose name is one of the blank-separated reserved names (a whole name, case of a-z
// ignored): the message and its item number; empty and -1 when there is none.
void CHECKBADNAMES(const rt::Value& first, const rt::Value& second, int32_t item, bool in_second,
                   std::string_view reserved, std::string& message, int32_t& found);

// ---- The unit ----------------------------------------------------------------------------
void PROPUTIL_UNITINIT();
void PROPUTIL_UNITFINAL();
extern rt::UnitState unit;

}  // namespace PROPUTIL
