// SYSTEM's routines for windows and what surrounds them: the active window, whether a window or
// control is loaded, moving and stretching controls when their window is resized, another
// program's window, window timers, placement and messages, the print dialog, the printers, key
// names and sounds.
//
// Layer: class library, on the GUI binding (runtime/windows.h, properties.h, arrays.h,
// system_services.h ...). Most routines translate the language's values into one binding call;
// none reports an error of its own, and errors of the binding (a window or control KESH does not
// know) are left pending as the binding leaves them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace SYSTEM {

// The loaded window whose handle is the active window's, or an empty window reference when
// none of the program's windows is active (a box, a common dialog or another program is).
void ACTIVEWINDOW(rt::Value& result);
// The loaded window with that handle (a copy of its reference from the window list), or an empty
// window reference when none has it.
void window_of_handle(int32_t handle, rt::Value& result);
// Whether KESH reports a type for the window or control (it is loaded).
bool ISLOADED(const rt::Value& ref);

// A control's position and size in its window's client area (GETPOSITION in mode 0).
struct Place {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
Place place_of(const rt::Value& control);

// Moves or sizes a control, or the first `count` elements of the control array it begins,
// after its window was resized. `value` is the resize event's value: the window's size before
// the change, width in its low 16 bits and height in its high 16 bits (both unsigned). Sizes
// below the window's minimum size count as the minimum size in both directions. Horizontally:
// ALIGN_RIGHT moves by the growth of the width, DRAW_STRETCH widens by it, ALIGN_CENTER centres
// the elements' bounding box as one block in the current width, any other mode (ALIGN_LEFT)
// leaves x alone; vertically ALIGN_BOTTOM, DRAW_STRETCH, ALIGN_CENTER and ALIGN_TOP alike. An
// element that would get a width or height of 0 or less keeps its position and size.
void ADJUSTCONTROLPOS(const rt::Value& window, const rt::Value& control, int32_t count, int32_t value,
                      int32_t hmode, int32_t vmode);

// The handle of a top-level window of that class name and title, 0 when none; the match mode
// STR_MATCHCASE or STR_IGNORECASE (the short form matches the case).
int32_t FINDWINDOWHANDLE(std::string_view class_name, std::string_view title, int32_t mode);
int32_t FINDWINDOWHANDLE(std::string_view class_name, std::string_view title);

// The key's name: "Up", "Ctrl+M", "F5", "Enter" ...; "?" for a code without one.
std::string KEYSTR(int32_t code);

// Starts a timer on the window whose id is the resource id of the control's name; its ticks
// reach the window's callback as TIMER_EVENTs. The id the timer got, 0 on failure.
int32_t SETTIMER(const rt::Value& window, const rt::Value& control, int32_t interval_ms);
// Stops that timer; true when it was stopped.
bool KILLTIMER(const rt::Value& window, const rt::Value& control);

// The window model's placement and messages, the success result dropped.
void SETWINDOWPOS(int32_t handle, int32_t insert_after, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t flags);
void POSTMESSAGE(int32_t handle, int32_t message, int32_t wparam, int32_t lparam);

// The print dialog: the printer name comes back as the chosen printer (empty when cancelled),
// the three integers as the dialog left them.
void PRINTDIALOG(std::string_view title, int32_t flags, rt::Str& printer, int32_t& a, int32_t& b, int32_t& c);
// The installed printers' names, each followed by NEWLINE; empty when there is none.
std::string PRINTERS();
// Plays a sound file without waiting (an empty name: the default beep; a missing file: nothing).
// Always true.
bool SOUND(std::string_view file);

}  // namespace SYSTEM
