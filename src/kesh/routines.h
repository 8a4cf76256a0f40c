// The routine surface of KESH, the GUI library, as one list.
//
// Every routine appears once, as X(result, Name, (parameters), (arguments)), in the list of its
// family (families/*.h). The list generates the virtual members of kesh::Api (the library's
// implementation, which a test may replace) and the free functions kesh::Name(...) that the
// run-time's binding routines call. The family in platform.h holds the window-system calls the
// run-time makes besides KESH's own routines; they are named in snake_case.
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

#include "kesh/families/arrays.h"
#include "kesh/families/core.h"
#include "kesh/families/dialogs.h"
#include "kesh/families/drawing.h"
#include "kesh/families/fonts.h"
#include "kesh/families/items.h"
#include "kesh/families/pictures.h"
#include "kesh/families/platform.h"
#include "kesh/families/properties.h"
#include "kesh/families/registry.h"
#include "kesh/families/resources.h"
#include "kesh/families/serial.h"
#include "kesh/families/system.h"
#include "kesh/families/text.h"
#include "kesh/families/windows.h"

#define KESH_ROUTINES(X)      \
  KESH_CORE_ROUTINES(X)       \
  KESH_RESOURCE_ROUTINES(X)   \
  KESH_REGISTRY_ROUTINES(X)   \
  KESH_SERIAL_ROUTINES(X)     \
  KESH_SYSTEM_ROUTINES(X)     \
  KESH_WINDOW_ROUTINES(X)     \
  KESH_DIALOG_ROUTINES(X)     \
  KESH_ITEM_ROUTINES(X)       \
  KESH_ARRAY_ROUTINES(X)      \
  KESH_PICTURE_ROUTINES(X)    \
  KESH_DRAWING_ROUTINES(X)    \
  KESH_PROPERTY_ROUTINES(X)   \
  KESH_TEXT_ROUTINES(X)       \
  KESH_FONT_ROUTINES(X)       \
  KESH_PLATFORM_ROUTINES(X)
