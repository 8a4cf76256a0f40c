// DLGEDIT's geometry: dialog units and pixels, the heights of a drawn window frame, where the
// frame's parts and the client area lie, and a hidden list box copied into a dialog array.
//
// Conversions use the drawing font currently set on the measuring window (kesh/dialog_units.h
// holds the one rule); the base units of a font are measured once and remembered.
#pragma once

#include <cstdint>
#include <string_view>

#include "dlgedit/dlgdraw.h"
#include "runtime/value.h"

namespace DLGEDIT {

// The length of one element of a dialog array.
inline constexpr int32_t DIALOG_ELEMENT_MAX = 1024;
// The font in which the frame heights are measured, whatever the dialog's own font.
inline constexpr std::string_view FRAME_FONT_NAME = "Microsoft Sans Serif";
inline constexpr int32_t FRAME_FONT_SIZE = 8;

// A rectangle from dialog units to pixels and back, in the window's current drawing font. With
// nothing measured (window not loaded, 702 pending) every value becomes 0; pixels to units then
// also leaves 643.
void RCUNITSTOPIXELS(const rt::Value& window, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
void PIXELSTORCUNITS(const rt::Value& window, int32_t& x, int32_t& y, int32_t& width, int32_t& height);

// Frame part heights in pixels: the menu bar (0 without a menu name), the caption bar (0 when
// the border style is 0 or the caption empty) and the border (4 with any border style but 0).
void GETMENUHEIGHT(const rt::Value& window, std::string_view menu, int32_t& height);
void GETCAPTIONHEIGHT(const rt::Value& window, int32_t border_style, std::string_view caption, int32_t& height);
void GETBORDERHEIGHT(const rt::Value& window, int32_t border_style, int32_t& thickness);

// The drawn window's client, frame, caption and menu-bar rectangles for a frame mode ("0" client
// alone, "1" menu bar, "2" border, caption and menu bar; anything else: all empty). The margin
// text is not used by this form.
void CALCOFFSETS(const rt::Value& window, std::string_view properties, std::string_view margins,
                 std::string_view mode, DLGDRAW::TRECT& client, DLGDRAW::TRECT& frame, DLGDRAW::TRECT& caption,
                 DLGDRAW::TRECT& menu_bar);
// Where the client area's top-left corner lies in the Dialog window (margins "left top right
// bottom" in pixels).
void CALCOFFSETS(const rt::Value& window, std::string_view properties, std::string_view margins,
                 std::string_view mode, int32_t& x, int32_t& y);
// The same, and the distances from the client area's right and bottom edges to the Dialog
// window's when the window is sized to the drawing.
void CALCOFFSETS(const rt::Value& window, std::string_view properties, std::string_view margins,
                 std::string_view mode, int32_t& x, int32_t& y, int32_t& right, int32_t& bottom);

// A fresh dialog array 0..MAX_CONTROLS holding the list box's first 256 items, each followed by
// a line feed; all empty when the control is not a "Listbox". Longer items are cut (615).
void INITSTRARRAY(const rt::Value& listbox, rt::Value& array);

}  // namespace DLGEDIT
