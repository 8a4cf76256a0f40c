// Control and window properties: one routine per property and direction, each one KESH call on
// the reference's window name and control id (0 for a window, the screen and the clipboard).
//
// Every routine makes KESH's nonzero result the pending error (first error wins) and calls KESH
// even when an error is pending. Nothing is cached: every read asks KESH, every write goes to
// KESH at once. A reference whose name cannot be read leaves 756 and calls nothing; an id that
// cannot be read leaves 753 and counts as 0 (see KeshTarget).
//
// Out values: texts are returned whole (captions come through a buffer of 256 characters, so at
// most 255; combo box texts through 1,025); logicals are false before the call; integers marked
// "cleared" are 0 before the call, the others keep the caller's value unless KESH writes them.
// The control and window forms of a property are one routine: a window reference has id 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

void GETBORDERSTYLE(const Value& ref, int32_t& style);
inline void GETBORDERSTYLE_WINDOW(const Value& window, int32_t& style) { GETBORDERSTYLE(window, style); }

std::string GETCAPTION(const Value& ref);
inline std::string GETCAPTION_WINDOW(const Value& window) { return GETCAPTION(window); }
void SETCAPTION(const Value& ref, std::string_view caption);
inline void SETCAPTION_WINDOW(const Value& window, std::string_view caption) { SETCAPTION(window, caption); }

void GETCHECKED(const Value& ref, bool& checked);
void SETCHECKED(const Value& ref, bool checked);

// Cleared.
void GETCOMBOSTYLE(const Value& ref, int32_t& style);
// The combo box's text, read through a buffer of COMBOTEXT_MAX characters: a longer text is cut.
inline constexpr int32_t COMBOTEXT_MAX = 1024;
std::string GETCOMBOTEXT(const Value& ref);
void SETCOMBOTEXT(const Value& ref, std::string_view text);

void GETENABLED(const Value& ref, bool& enabled);
void SETENABLED(const Value& ref, bool enabled);

// The flags belong to the window the reference names, also for a control reference: KESH gets
// the name alone.
void GETFLAGS(const Value& ref, int32_t& flags);
void SETFLAGS(const Value& ref, int32_t flags);

void GETMAX(const Value& ref, int32_t& value);
void SETMAX(const Value& ref, int32_t value);
void GETMIN(const Value& ref, int32_t& value);
void SETMIN(const Value& ref, int32_t value);

// Rectangles: x, y, width, height in a coordinate mode KESH reads.
void GETMAXPOSITION(const Value& ref, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
void SETMAXPOSITION(const Value& ref, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height);
void GETMINPOSITION(const Value& ref, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
void SETMINPOSITION(const Value& ref, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height);

void GETPASSWORDCHAR(const Value& ref, int32_t& code);
void SETPASSWORDCHAR(const Value& ref, int32_t code);

// Cleared. A value without the reference shape is skipped silently: no KESH call, no error.
void GETPOSITION(const Value& ref, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
void SETPOSITION(const Value& ref, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height);
// A window named by its handle: KESH gets "0x" and the handle in upper-case hexadecimal, id 0.
// A handle that names no window is skipped silently.
void GETPOSITION_HANDLE(int32_t handle, int32_t mode, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
void SETPOSITION_HANDLE(int32_t handle, int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height);

void GETVALUE(const Value& ref, int32_t& value);
void SETVALUE_RT(const Value& ref, int32_t value);

void GETVISIBLE(const Value& ref, bool& visible);
inline void GETVISIBLE_WINDOW(const Value& window, bool& visible) { GETVISIBLE(window, visible); }
void SETVISIBLE(const Value& ref, bool visible);
inline void SETVISIBLE_WINDOW(const Value& window, bool visible) { SETVISIBLE(window, visible); }

}  // namespace rt
