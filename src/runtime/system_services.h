// System information and the window-system helpers that class code calls directly: window
// handles and messages, placement and timers, system colours, metrics and parameters, version
// resources of program files, the computer's and the user's names, memory figures, help, sound,
// and splitting a text into an array.
//
// Handles are the window model's small integers (KESH platform calls). Where this system has no
// counterpart of a Windows service the routine says what it does instead, and never reports a
// success it did not have:
// - system parameters: the screen savers are off and there is no wallpaper; the work area is
//   the whole screen; any other action changes nothing;
// - help files: there is no viewer for either help format here, so nothing is shown (WINHELP
//   gives false; HTMLHELPAPI's KESH routine shows nothing and answers 0);
// - sounds: there is no sound device; a sound file plays nothing (as a missing file plays
//   nothing), the default beep is the terminal's bell;
// - version resources: read from the program file itself (version_info.h); an "address" of a
//   value is its offset in the version buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// ---- Windows and messages --------------------------------------------------------------------
void GETACTIVEWINDOW(int32_t& handle);
// The window class name (at most 40 characters): "Dialog.1.3.1127" for a dialog, a control's type.
void GETCLASSNAME(int32_t handle, Str& out);
void GETDLGCTRLID(int32_t handle, int32_t& id);
void GETDLGITEM(int32_t window, int32_t id, int32_t& handle);
// The messages the window model knows: WM_CLOSE (0x10), WM_QUIT (0x12), WM_COMMAND (0x111).
void POSTMESSAGE_RT(int32_t handle, int32_t message, int32_t wparam, int32_t lparam, bool& done);
void SENDMESSAGE_RT(int32_t handle, int32_t message, int32_t wparam, int32_t lparam, int32_t& result);
void SETFOREGROUNDWINDOW(int32_t handle);
void SETWINDOWPOS_RT(int32_t handle, int32_t after, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t flags, bool& done);
// Windows are drawn as they change: there is nothing to bring forward.
void UPDATEWINDOW_RT(int32_t handle);
// The timer's events go to the window's callback. A timer routine (a code address) cannot be
// called here: a nonzero `routine` starts no timer and gives 0.
void SETTIMER_RT(int32_t handle, int32_t id, int32_t period_ms, int32_t routine, int32_t& timer);
void KILLTIMER_RT(int32_t handle, int32_t id, bool& done);

// ---- System information ----------------------------------------------------------------------
void GETSYSCOLOR(int32_t index, int32_t& colour);
void GETSYSTEMMETRICS(int32_t index, int32_t& value);

inline constexpr int32_t SPI_GETSCREENSAVETIMEOUT = 14;
inline constexpr int32_t SPI_GETSCREENSAVEACTIVE = 16;
inline constexpr int32_t SPI_GETWORKAREA = 48;
inline constexpr int32_t SPI_GETSCREENSAVERRUNNING = 114;
inline constexpr int32_t SPI_GETDESKWALLPAPER = 115;
// The answer of an action whose data is an integer.
void SYSTEMPARAMETERSINFO(int32_t action, int32_t parameter, int32_t& value, int32_t& update_flags);
// The answer of an action whose data is a text: the text is the buffer (the caller sizes it),
// and afterwards its characters before the first NUL. 756 for a value that is no String.
void SYSTEMPARAMETERSINFO_TEXT(int32_t action, int32_t parameter, Value& text, int32_t& update_flags);
// The answer of an action whose data is a structure, written into the record's Integer
// components (the work area: left, top, right, bottom). 757 for a value that is no record with
// components.
void SYSTEMPARAMETERSINFO_BUFFER(int32_t action, int32_t parameter, Value& record, int32_t& update_flags);

// The computer's name (its host name up to the first "."), empty when it has more than 15
// characters, as a name that does not fit the 16-character buffer gives nothing.
void COMPUTERNAME(Str& out);
// The user's name; empty when it has more than 256 characters or cannot be told.
void USERNAME(Str& out);
// A memory figure in bytes as a Fixed number (raw ten-thousandths): 1 the stack space left to
// the calling thread, 2 the available physical memory plus the available swap, 3 the total
// physical memory; each held at 4,294,967,295 bytes (an unsigned 32-bit count); 0 for other codes.
void MEMORYSTATUS(int32_t code, int64_t& bytes);

// ---- Version resources -------------------------------------------------------------------------
// The size a version buffer needs for the file's version resource: the block, and as much room
// again for the single-byte copies of its texts; 0 when the file has none. `handle` becomes 0.
void GETFILEVERSIONINFOSIZE(std::string_view file, int32_t& handle, int32_t& size);
// Fills the version buffer (a one-dimensional array of characters, else 760) with the block,
// then zeros, as far as the smaller of `length` and the buffer's size; false when the file has
// no version resource or the buffer has no elements (it then stays as it was).
bool GETFILEVERSIONINFO(std::string_view file, int32_t handle, int32_t length, Value& buffer);
// The offset (from the buffer's first element, 0-based) and length of the value the sub-block
// path names; both 0 when the buffer has no elements or there is no such value (760 for a buffer
// that is no character array). A text value is copied as single bytes (characters above 255 as
// "?") with a NUL into the room after the block, and that copy is given: its length counts the
// NUL. Binary values are given where they lie, their length in bytes.
void VERQUERYVALUE(Value& buffer, std::string_view sub_block, int32_t& offset, int32_t& length);
// The zero-terminated text at an offset of a version buffer (what a caller of VERQUERYVALUE reads
// where it would read at an address); empty for an offset outside the buffer.
std::string version_text(const Value& buffer, int32_t offset);

// ---- Help, sound, texts ------------------------------------------------------------------------
// No help viewer exists here: nothing is shown; false.
bool WINHELP(int32_t window, std::string_view file, int32_t command, std::string_view text);
bool WINHELP_INT(int32_t window, std::string_view file, int32_t command, int32_t data);
// KESH HtmlHelpApi with the text or the number as the data; its answer is not reported.
void HTMLHELPAPI(int32_t window, std::string_view file, int32_t command, std::string_view text);
void HTMLHELPAPI_INT(int32_t window, std::string_view file, int32_t command, int32_t data);
// Returns at once. An empty name is the default beep (the terminal's bell, when standard error
// is a terminal); a sound file (its first 255 characters) plays nothing here. True only when a
// sound was made.
bool PLAYSOUND(std::string_view file);
// Makes `out` a new dynamic one-dimensional array of Strings (from 1, elements of at most 1,024
// characters) and splits the text into it with STRARRAYSPLIT.
void SPLITTEXT(std::string_view text, std::string_view separator, int32_t max_count, int32_t mode, bool at_end,
               bool drop_empty, Value& out);

}  // namespace rt
