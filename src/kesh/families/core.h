// KESH routines: product information, error hand-over, window and control queries, fatal box.
#pragma once

#define KESH_CORE_ROUTINES(X)                                                                    \
  /* Product information: code 86 gives the library's version text "1.3". */                   \
  X(int32_t, GetProductInformation, (int32_t code, char* buf, int32_t size), (code, buf, size)) \
  /* Hands a run-time error number to the library. */                                          \
  X(int32_t, RaiseGuiRtx, (int32_t number), (number))                                          \
  /* Queries on a window or control named by (window name, control id). */                      \
  X(int32_t, GetName, (const char* name, int32_t id, char* buf, int32_t size),                  \
    (name, id, buf, size))                                                                      \
  X(int32_t, GetHandle, (const char* name, int32_t id, int32_t flags), (name, id, flags))       \
  X(int32_t, GetTypeof, (const char* name, int32_t id, char* buf, int32_t size),                \
    (name, id, buf, size))                                                                      \
  /* The fatal error box: a task-modal box with one OK button and no owner window, shown       \
     outside the language's error handling (headless: written to standard error). */           \
  X(void, fatal_box, (const char* caption, const char* text), (caption, text))
