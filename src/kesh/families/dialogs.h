// KESH routines: common dialogs (file, folder, printer, font, colour) and boxes (message, input,
// list). Every answer comes back in the caller's buffer or integers; none of them is an error:
// a cancelled dialog leaves an empty answer.
#pragma once

#define KESH_DIALOG_ROUTINES(X)                                                                  \
  /* File to open. `filter` is 0 or pairs "description|pattern|". With flag 0x10 several files  \
     may be chosen: the answer is then one name per line, each ended by a line feed. */          \
  X(int32_t, OpenFileDialog,                                                                     \
    (const char* title, int32_t flags, const char* pattern, const char* filter, char* buf,       \
     int32_t size),                                                                              \
    (title, flags, pattern, filter, buf, size))                                                  \
  X(int32_t, OpenFolderDialog,                                                                   \
    (const char* title, int32_t flags, const char* folder, char* buf, int32_t size),             \
    (title, flags, folder, buf, size))                                                           \
  X(int32_t, SaveAsDialog,                                                                       \
    (const char* title, int32_t flags, const char* pattern, const char* filter, char* buf,       \
     int32_t size),                                                                              \
    (title, flags, pattern, filter, buf, size))                                                  \
  /* Printer choice: `buf` holds the printer name in and out (empty when cancelled); the five    \
     integers (copies, from page, to page, collate, orientation) are left as they were unless    \
     the answer gives them. With flag 32 (PRINT_SELECTION) the dialog offers to print the        \
     selected text, and the first integer carries that choice in place of the copies: 1 (print  \
     the selection) or 0, in and out. */                                                         \
  X(int32_t, PrintDialog,                                                                        \
    (const char* title, int32_t flags, char* buf, int32_t size, int32_t* copies,                 \
     int32_t* from_page, int32_t* to_page, int32_t* collate, int32_t* orientation),              \
    (title, flags, buf, size, copies, from_page, to_page, collate, orientation))                 \
  /* Font choice: `buf` holds the font name in and out (empty when cancelled). */                \
  X(int32_t, FontDialog,                                                                         \
    (const char* title, int32_t flags, char* buf, int32_t size, int32_t* font_size,              \
     uint8_t* bold, uint8_t* italic),                                                            \
    (title, flags, buf, size, font_size, bold, italic))                                          \
  /* Colour choice (0xBBGGRR in and out); -1 when cancelled. */                                  \
  X(int32_t, ColourDialog, (const char* title, int32_t flags, int32_t* colour),                  \
    (title, flags, colour))                                                                      \
  /* A box with one button per line of `captions`: 100 + n for button n, 2 when closed. */       \
  X(int32_t, MsgBox,                                                                             \
    (int32_t instance, const char* title, const char* text, const char* captions,                \
     int32_t owner),                                                                             \
    (instance, title, text, captions, owner))                                                    \
  /* A box with the buttons of the flags' low four bits (0 OK, 1 OK Cancel, 2 Abort Retry       \
     Ignore, 3 Yes No Cancel, 4 Yes No, 5 Retry Cancel, 6 Cancel Try-again Continue; 0x4000 adds \
     Help): IDOK 1 ... IDHELP 9, IDTRYAGAIN 10, IDCONTINUE 11. */                                \
  X(int32_t, MsgBoxEx,                                                                           \
    (int32_t instance, const char* text, int32_t flags, const char* title, const char* text2,    \
     const char* text3, int32_t extra),                                                          \
    (instance, text, flags, title, text2, text3, extra))                                         \
  /* A prompt with an edit field (prefilled from `buf`) and the buttons of `captions`: 100 + n  \
     with the typed text in `buf` for button n, 2 when closed. */                                \
  X(int32_t, InputBox,                                                                           \
    (int32_t instance, const char* caption, const char* prompt, const char* captions,            \
     int32_t owner, char* buf, int32_t size),                                                    \
    (instance, caption, prompt, captions, owner, buf, size))                                     \
  /* A prompt with a list of the lines of `items` and the buttons of `captions`: 100 + n with    \
     the chosen item in `buf` for button n, 2 when closed. */                                    \
  X(int32_t, ListBox,                                                                            \
    (int32_t instance, const char* caption, const char* prompt, const char* items,               \
     const char* captions, int32_t owner, int32_t a, int32_t b, char* buf, int32_t size),        \
    (instance, caption, prompt, items, captions, owner, a, b, buf, size))
