// Window operations: loading, showing, hiding and unloading the windows class code declares,
// the list of loaded windows, and the few whole-program services of the GUI library (another
// program's window, the application icon, application and process lists, the system's version,
// a tone, message processing).
//
// Every window is loaded by name from the resource file beside the executable (its folder, its
// base name and ".rcx", built anew on every call). The window routines take a window reference
// and name the window by its `name` field; LOAD and SHOW also hand over the `callback` field and
// the reference's `extra` field, into which KESH writes the window's handle.
//
// "Examined" below: a nonzero KESH result becomes the pending error (first error wins). The
// other routines report nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// The resource file holding the program's windows: the module's folder (with its separator),
// its base name and ".rcx"; no folder when the module's name holds no separator.
std::string resource_file_name();
std::string resource_file_name(std::string_view module_file);

// Loads the window; examined (KESH's message is dropped).
void LOAD(Value& window);
// As LOAD, handing KESH the elements of a one-dimensional string array as its argument block:
// the elements separated by NUL, one NUL after the last when the joined text is not empty, and
// a final NUL.
void LOAD_ARGS(Value& window, const Value& arguments);
// As LOAD from the given resource file; not examined: KESH's message (at most 1,023 characters)
// and result go to the caller.
void LOAD_RESULT(Value& window, std::string_view resource_file, Str& message, int32_t& result);
// Shows the window (loading it first when needed); mode 0 modeless, 1 modal (returns once the
// window is hidden or unloaded). Examined. SHOW_RESULT gives the modal dialog result.
void SHOW_RESULT(Value& window, int32_t mode, int32_t& result);
void SHOW(Value& window, int32_t mode);
// Not examined.
void HIDE(const Value& window);
// Examined.
void ISMODAL(const Value& window, bool& modal);
// Asks the window to close; its close handler may refuse. `extra` stays when KESH still reports
// the same handle and callback for the name, otherwise it becomes 0. Not examined.
void UNLOAD(Value& window);
// The state is 0 first; examined.
void GETWINDOWSTATE(const Value& ref, int32_t& state);
void SETWINDOWSTATE(const Value& ref, int32_t state);
// The size is 0 first. The window forms refuse a window whose `extra` is 0 with 702 without
// calling KESH; the printer forms pass `extra` unchecked. Not examined.
void WINDOWHEIGHT(const Value& window, int32_t a, int32_t b, int32_t& size);
void WINDOWWIDTH(const Value& window, int32_t a, int32_t b, int32_t& size);
void WINDOWHEIGHT_PRINTER(const Value& printer, int32_t a, int32_t b, int32_t& size);
void WINDOWWIDTH_PRINTER(const Value& printer, int32_t a, int32_t b, int32_t& size);
// A new list of references to the loaded dialogs and editor windows, with their callbacks and
// handles. Not examined.
void WINDOWLIST(Value& out);
// Hands a text to a window (of this or another program) as the command of control `id`;
// examined.
void COMMAND(int32_t handle, int32_t id, std::string_view text);
// The handle of the top-level window with the class name and title, 0 when none; no error.
int32_t FINDWINDOWHANDLE_RT(std::string_view class_name, std::string_view title, int32_t mode,
                            int32_t reserved);
// Posts the close message to the window when the handle names one.
void POSTCLOSE(int32_t handle);
// Examined.
void APPICON(std::string_view icon_file);
// New lists of strings, one per line KESH reports (a line is cut to 1,024 characters with 615).
// Not examined.
void APPLICATIONLIST(Value& out);
void PROCESSLIST(Value& out);
// The system's name (at most 40 characters) and its major and minor version. Not examined.
void SYSTEMINFO(Str& name, int32_t& major, int32_t& minor);
// A tone; the duration (Fixed seconds, raw ten-thousandths) goes to KESH in whole milliseconds,
// rounded toward minus infinity. Not examined.
void SOUND_RT(int32_t frequency, int64_t seconds);
// Delivers pending events. Not examined.
void DOEVENTS();

}  // namespace rt
