// Text, selection and editor properties of edit controls, editor windows ("Editwindow",
// "Richeditwindow", addressed with id 0) and the clipboard (the reference named "clipboard").
//
// These routines carry whole texts (the Code window keeps no text of its own), in one piece on
// every call. They follow the property routines (runtime/properties.h): one KESH routine on the
// reference's name and id whose nonzero result becomes the pending error. What differs:
// - GETTEXT asks KESH for the length first and reads through a buffer of that length plus one;
//   a text of 4,096,000 characters or more leaves 804 and comes back as its first 4,095,999.
//   GETSELTEXT does the same with the selection's length (a selection of 4,096,000 or more
//   leaves 804 and gives the empty text). Only the second call's result is examined.
// - GETTOKENS reads through a buffer of 4,096,000 characters.
// - A text handed to KESH of 4,096,000 characters or more leaves 804 and is not handed over.
// - A selection is a start counted from 1 and a length; with nothing selected the length is 0
//   and the start is the position after the caret.
// The control, window and clipboard forms of a property are one routine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

std::string GETTEXT(const Value& ref);
inline std::string GETTEXT_WINDOW(const Value& window) { return GETTEXT(window); }
inline std::string GETTEXT_CLIPBOARD(const Value& clipboard) { return GETTEXT(clipboard); }
void SETTEXT(const Value& ref, std::string_view text);
inline void SETTEXT_WINDOW(const Value& window, std::string_view text) { SETTEXT(window, text); }
inline void SETTEXT_CLIPBOARD(const Value& clipboard, std::string_view text) { SETTEXT(clipboard, text); }

// The caller's integers keep their values unless KESH writes them.
void GETSELECTION(const Value& ref, int32_t& start, int32_t& length);
inline void GETSELECTION_WINDOW(const Value& window, int32_t& start, int32_t& length) {
  GETSELECTION(window, start, length);
}
void SETSELECTION(const Value& ref, int32_t start, int32_t length);
inline void SETSELECTION_WINDOW(const Value& window, int32_t start, int32_t length) {
  SETSELECTION(window, start, length);
}

std::string GETSELTEXT(const Value& ref);
inline std::string GETSELTEXT_WINDOW(const Value& window) { return GETSELTEXT(window); }
// Replaces the selection (inserts at the caret when nothing is selected).
void SETSELTEXT(const Value& ref, std::string_view text);
inline void SETSELTEXT_WINDOW(const Value& window, std::string_view text) { SETSELTEXT(window, text); }

// Replaces the whole text as a change (modified, one step to undo), the selection and, in an
// editor, the view kept at the person's place, moved by the lines put in or taken out above it.
void CHANGETEXT(const Value& ref, std::string_view text);

void GETMODIFY(const Value& ref, bool& modified);
inline void GETMODIFY_WINDOW(const Value& window, bool& modified) { GETMODIFY(window, modified); }
void SETMODIFY(const Value& ref, bool modified);
inline void SETMODIFY_WINDOW(const Value& window, bool modified) { SETMODIFY(window, modified); }

// Not cleared.
void GETMAXLENGTH(const Value& ref, int32_t& length);
void SETMAXLENGTH(const Value& ref, int32_t length);

// The syntax-colouring token text of an editor, passed through unchanged; empty: no colouring.
std::string GETTOKENS(const Value& ref);
void SETTOKENS(const Value& ref, std::string_view tokens);

}  // namespace rt
