// Colours and fonts of windows, controls and the printer.
//
// Layer: binding routines over KESH's font family (kesh/families/fonts.h).
//
// Colours (0xBBGGRR, passed through unchanged) address KESH by the reference's name and id, as
// the control properties do (binding.h's property helpers: a name that cannot be read leaves 756
// and calls nothing); the control, window and printer forms behave alike (the printer
// references carry the name "printer" and id 0). A getter starts from 0, so a KESH call that
// writes nothing gives 0 (black).
//
// Fonts address KESH by the handle in the reference's `extra` (device.h). The window forms
// leave a window that is not loaded (and a control reference, whose extra is 0) alone without an
// error: getters give false, 0 or the empty name. The printer forms call KESH with `extra`
// unchecked and do not set the caller's logical or integer first. A font name comes back through a
// buffer of 32 characters, so at most 31 characters; a name of any length is handed over.
//
// KESH's result becomes the pending error whenever KESH was called (first error wins).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

int32_t GETBACKCOLOUR(const Value& control);
int32_t GETBACKCOLOUR_WINDOW(const Value& window);
int32_t GETBACKCOLOUR_PRINTER(const Value& printer);
void SETBACKCOLOUR(const Value& control, int32_t colour);
void SETBACKCOLOUR_WINDOW(const Value& window, int32_t colour);
void SETBACKCOLOUR_PRINTER(const Value& printer, int32_t colour);
int32_t GETFORECOLOUR(const Value& control);
int32_t GETFORECOLOUR_WINDOW(const Value& window);
int32_t GETFORECOLOUR_PRINTER(const Value& printer);
void SETFORECOLOUR(const Value& control, int32_t colour);
void SETFORECOLOUR_WINDOW(const Value& window, int32_t colour);
void SETFORECOLOUR_PRINTER(const Value& printer, int32_t colour);

void GETFONTBOLD(const Value& window, bool& bold);
void GETFONTBOLD_PRINTER(const Value& printer, bool& bold);
void GETFONTITALIC(const Value& window, bool& italic);
void GETFONTITALIC_PRINTER(const Value& printer, bool& italic);
std::string GETFONTNAME(const Value& window);
std::string GETFONTNAME_PRINTER(const Value& printer);
void GETFONTSIZE(const Value& window, int32_t& size);
void GETFONTSIZE_PRINTER(const Value& printer, int32_t& size);
void SETFONTBOLD(const Value& window, bool bold);
void SETFONTBOLD_PRINTER(const Value& printer, bool bold);
void SETFONTITALIC(const Value& window, bool italic);
void SETFONTITALIC_PRINTER(const Value& printer, bool italic);
void SETFONTNAME(const Value& window, std::string_view name);
void SETFONTNAME_PRINTER(const Value& printer, std::string_view name);
void SETFONTSIZE(const Value& window, int32_t size);
void SETFONTSIZE_PRINTER(const Value& printer, int32_t size);

}  // namespace rt
