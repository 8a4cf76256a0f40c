// Window and printer forms of the drawing, measuring, picture-size and font routines.
//
// Such routines come in pairs with the same arguments. Both forms hand KESH the handle in the
// reference's `extra`; the window form does not call KESH for a window that is not loaded
// (extra 0) and leaves 702 pending, or leaves it alone quietly where a routine says so; the
// printer form passes `extra` unchecked (0 is the current print job).
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/value.h"

namespace rt {

enum class Form { Window, Printer };

// The handle to call KESH with, or nothing when KESH is not to be called.
std::optional<int32_t> device_handle(const Value& ref, Form form, bool report_unloaded = true);

}  // namespace rt
