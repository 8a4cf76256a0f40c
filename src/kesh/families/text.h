// KESH routines: the text, selection, modified flag, input limit and colouring tokens of edit
// controls and editor windows ("Editwindow", "Richeditwindow", addressed with id 0), and the
// clipboard (name "clipboard", id 0). For other controls the text is the caption.
//
// A selection is a start counted from 1 and a length; with nothing selected the start is the
// position of the character after the caret. A multi-line edit control keeps its line ends as
// CR LF. Setting the whole text keeps the modified flag and starts an editor's undo history
// again (a text opened); replacing the selection sets the flag and is one step of that history.
#pragma once

#define KESH_TEXT_ROUTINES(X)                                                                    \
  X(int32_t, GetTextLength, (const char* name, int32_t id, int32_t* length), (name, id, length)) \
  X(int32_t, GetText, (const char* name, int32_t id, char* buf, int32_t size),                   \
    (name, id, buf, size))                                                                       \
  X(int32_t, SetText, (const char* name, int32_t id, const char* text), (name, id, text))        \
  X(int32_t, GetSelection, (const char* name, int32_t id, int32_t* start, int32_t* length),      \
    (name, id, start, length))                                                                   \
  X(int32_t, SetSelection, (const char* name, int32_t id, int32_t start, int32_t length),        \
    (name, id, start, length))                                                                   \
  X(int32_t, GetSelText, (const char* name, int32_t id, char* buf, int32_t size),                \
    (name, id, buf, size))                                                                       \
  /* Replaces the selection (inserts at the caret when nothing is selected). */                  \
  X(int32_t, SetSelText, (const char* name, int32_t id, const char* text), (name, id, text))     \
  /* Replaces the whole text as one change (the modified flag set, one step of an editor's     \
     undo history), the selection kept at its place (util.h: moved_place), its direction too. */ \
  X(int32_t, ChangeText, (const char* name, int32_t id, const char* text), (name, id, text))     \
  X(int32_t, GetModify, (const char* name, int32_t id, uint8_t* modified), (name, id, modified)) \
  X(int32_t, SetModify, (const char* name, int32_t id, int32_t modified), (name, id, modified))  \
  /* The most characters the user may type; 0 for no limit. */                                   \
  X(int32_t, GetMaxLength, (const char* name, int32_t id, int32_t* length), (name, id, length))  \
  X(int32_t, SetMaxLength, (const char* name, int32_t id, int32_t length), (name, id, length))   \
  /* The syntax-colouring token text of an editor (empty: no colouring). */                      \
  X(int32_t, GetTokens, (const char* name, int32_t id, char* buf, int32_t size),                 \
    (name, id, buf, size))                                                                       \
  X(int32_t, SetTokens, (const char* name, int32_t id, const char* tokens), (name, id, tokens))
