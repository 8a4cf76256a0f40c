/*
 * Passes colour and font requests for windows, controls and the printer on to KESH through a few
 * shared helpers. Colours go through the integer property helpers with the reference itself, while
 * fonts first need a device handle and are skipped without one. The public routines only choose
 * the KESH function and, for fonts, the window or printer form, which decides whether a caller's
 * variable is reset before the call. No state is kept between calls.
 */
#include "runtime/fonts.h"

#include <optional>

#include "kesh/kesh.h"
#include "runtime/binding.h"
#include "runtime/device.h"
#include "runtime/errors.h"

namespace rt {

namespace {

constexpr int32_t FONT_NAME_BUFFER = 32;

// A colour getter reads into a local integer from 0 (what KESH does not write reads as black).
int32_t colour_of(const Value& ref, KeshIntGetter query) {
  int32_t colour = 0;
  // The local is handed over already set, so a reference that cannot be read also ends as 0 and
  // the caller gets a defined colour.
  get_int_property(ref, query, colour);
  return colour;
}

// A font call with the window's or the printer's handle; a window not loaded is left alone.
template <class Call>
bool on_font(const Value& ref, Form form, Call call) {
  // The form decides how the handle is found. An empty optional means there is nothing to call,
  // and then no KESH result is recorded either.
  const std::optional<int32_t> handle = device_handle(ref, form, false);
  if (handle) kesh_result(call(*handle));
  // True says that KESH was called, not that it succeeded; a failure shows only in the pending
  // error.
  return handle.has_value();
}

// A logical read through KESH's byte; the window form starts it at false.
void get_flag(const Value& ref, Form form, bool& flag, int32_t (*query)(int32_t, uint8_t*)) {
  if (form == Form::Window) flag = false;
  // The byte starts from the caller's logical, so a printer call that writes nothing gives the old
  // value back: true goes in as 1 and returns as true.
  uint8_t byte = flag ? 1 : 0;
  // The flag is rewritten only after a call. Any byte other than 0 counts as true, so a 2 from
  // KESH would too.
  if (on_font(ref, form, [&](int32_t h) { return query(h, &byte); })) flag = byte != 0;
}

// Without a handle the buffer is never filled and its text is the empty name.
std::string font_name(const Value& ref, Form form) {
  KeshBuffer buf(FONT_NAME_BUFFER);
  on_font(ref, form, [&](int32_t h) { return kesh::GetFontName(h, buf.data(), buf.size()); });
  return buf.text();
}

// KESH writes straight into the caller's variable. The window form clears it first, so a skipped
// call gives 0; the printer form leaves the old size standing when KESH writes nothing.
void font_size(const Value& ref, Form form, int32_t& size) {
  if (form == Form::Window) size = 0;
  on_font(ref, form, [&](int32_t h) { return kesh::GetFontSize(h, &size); });
}

// Shared by bold, italic and size, whose KESH setters take the same two integers; the logicals
// arrive here already turned into 1 or 0.
void set_font_value(const Value& ref, Form form, int32_t value, int32_t (*change)(int32_t, int32_t)) {
  on_font(ref, form, [&](int32_t h) { return change(h, value); });
}

void set_font_name(const Value& ref, Form form, std::string_view name) {
  // A string_view need not end in a NUL, so the name is copied to give KESH a terminated string
  // that lives through the call.
  const std::string c_name(name);
  on_font(ref, form, [&](int32_t h) { return kesh::SetFontName(h, c_name.c_str()); });
}

}  // namespace

// ---- Colours ------------------------------------------------------------------------------------

int32_t GETBACKCOLOUR(const Value& control) { return colour_of(control, kesh::GetBackColour); }
int32_t GETBACKCOLOUR_WINDOW(const Value& window) { return colour_of(window, kesh::GetBackColour); }
int32_t GETBACKCOLOUR_PRINTER(const Value& printer) { return colour_of(printer, kesh::GetBackColour); }
void SETBACKCOLOUR(const Value& control, int32_t colour) { set_int_property(control, kesh::SetBackColour, colour); }
void SETBACKCOLOUR_WINDOW(const Value& window, int32_t colour) { set_int_property(window, kesh::SetBackColour, colour); }
void SETBACKCOLOUR_PRINTER(const Value& printer, int32_t colour) { set_int_property(printer, kesh::SetBackColour, colour); }
int32_t GETFORECOLOUR(const Value& control) { return colour_of(control, kesh::GetForeColour); }
int32_t GETFORECOLOUR_WINDOW(const Value& window) { return colour_of(window, kesh::GetForeColour); }
int32_t GETFORECOLOUR_PRINTER(const Value& printer) { return colour_of(printer, kesh::GetForeColour); }
void SETFORECOLOUR(const Value& control, int32_t colour) { set_int_property(control, kesh::SetForeColour, colour); }
void SETFORECOLOUR_WINDOW(const Value& window, int32_t colour) { set_int_property(window, kesh::SetForeColour, colour); }
void SETFORECOLOUR_PRINTER(const Value& printer, int32_t colour) { set_int_property(printer, kesh::SetForeColour, colour); }

// ---- Fonts --------------------------------------------------------------------------------------

void GETFONTBOLD(const Value& window, bool& bold) { get_flag(window, Form::Window, bold, kesh::GetFontBold); }
void GETFONTBOLD_PRINTER(const Value& printer, bool& bold) { get_flag(printer, Form::Printer, bold, kesh::GetFontBold); }
void GETFONTITALIC(const Value& window, bool& italic) { get_flag(window, Form::Window, italic, kesh::GetFontItalic); }
void GETFONTITALIC_PRINTER(const Value& printer, bool& italic) {
  get_flag(printer, Form::Printer, italic, kesh::GetFontItalic);
}
std::string GETFONTNAME(const Value& window) { return font_name(window, Form::Window); }
std::string GETFONTNAME_PRINTER(const Value& printer) { return font_name(printer, Form::Printer); }
void GETFONTSIZE(const Value& window, int32_t& size) { font_size(window, Form::Window, size); }
void GETFONTSIZE_PRINTER(const Value& printer, int32_t& size) { font_size(printer, Form::Printer, size); }

void SETFONTBOLD(const Value& window, bool bold) { set_font_value(window, Form::Window, bold ? 1 : 0, kesh::SetFontBold); }
void SETFONTBOLD_PRINTER(const Value& printer, bool bold) {
  set_font_value(printer, Form::Printer, bold ? 1 : 0, kesh::SetFontBold);
}
void SETFONTITALIC(const Value& window, bool italic) {
  set_font_value(window, Form::Window, italic ? 1 : 0, kesh::SetFontItalic);
}
void SETFONTITALIC_PRINTER(const Value& printer, bool italic) {
  set_font_value(printer, Form::Printer, italic ? 1 : 0, kesh::SetFontItalic);
}
void SETFONTNAME(const Value& window, std::string_view name) { set_font_name(window, Form::Window, name); }
void SETFONTNAME_PRINTER(const Value& printer, std::string_view name) { set_font_name(printer, Form::Printer, name); }
void SETFONTSIZE(const Value& window, int32_t size) { set_font_value(window, Form::Window, size, kesh::SetFontSize); }
void SETFONTSIZE_PRINTER(const Value& printer, int32_t size) {
  set_font_value(printer, Form::Printer, size, kesh::SetFontSize);
}

}  // namespace rt
