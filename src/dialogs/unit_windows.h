// How a class unit of the dialog toolkit binds its windows and controls at start-up.
//
// A window reference carries the window's name and the number of its callback in the GUI
// library's callback table; while the window is loaded its `extra` field holds the window's
// handle. The callback is entered with that handle written into the reference first, so that a
// routine drawing in the window during its load event (before LOAD has returned the handle)
// addresses the window. A control reference is its window's name and the resource id of the
// control's name in the application's resource file.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/value.h"

namespace dialogs {

// A window callback as class code writes it: (event code, sender control id, value).
using WindowCallback = std::function<int32_t(int32_t event, int32_t id, int32_t value)>;

// Binds `window` (a reference the caller keeps at a stable place until release_window) to the
// window `name` with the callback.
void bind_window(rt::Value& window, std::string_view name, WindowCallback callback);
// Removes the window's callback from the table and empties the reference.
void release_window(rt::Value& window);
// A reference to the control `control` of the window `window`.
rt::Value bind_control(std::string_view window, std::string_view control);
// Gives the callback of the loaded window that the reference names (a window's, or a control's
// window's) an event, as the GUI library gives one; 0 when the window is not loaded.
int32_t send_event(const rt::Value& window, int32_t event, int32_t id, int32_t value);

}  // namespace dialogs
