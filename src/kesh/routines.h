// The routine surface of KESH, the GUI library, as one list.
//
// Every routine appears here once, as X(result, Name, (parameters), (arguments)). The list
// generates the virtual members of kesh::Api (the library's implementation, which a test may
// replace) and the free functions kesh::Name(...) that the run-time's binding routines call.
//
// Calling convention (the binding routines rely on it):
// - windows are named by resource name (at most 40 characters), controls by resource id, 0 being
//   the window itself; texts come in zero-terminated;
// - answers go into caller buffers of a given size, always NUL-terminated within that size;
// - in/out integers go by address;
// - the result is a value where the routine says so (a handle, an id, a button code), otherwise a
//   run-time error number, 0 meaning success.
#pragma once

#include <cstdint>

#define KESH_ROUTINES(X)                                                                         \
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
