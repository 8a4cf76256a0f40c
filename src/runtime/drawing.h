// Drawing, text measurement, the drawing position, device queries and printing.
//
// Layer: binding routines over KESH's drawing family (kesh/families/drawing.h). Nothing is
// buffered here: every call draws at once; KESH keeps the drawing state (position, colours, font)
// of each window and of the print job.
//
// Window and printer forms (device.h): the drawing and measuring routines come in pairs
// with the same arguments. Both address KESH by the handle in the reference's `extra`; the window
// form refuses a window that is not loaded (extra 0) with 702 and does not call KESH, the printer
// form passes `extra` unchecked (0 is the current print job). The current-position routines are
// the exception: their window form leaves a window that is not loaded alone without an error.
//
// The routines that address a window by name (StartGraph, EndGraph, TrackRect, the device
// queries) hand KESH the reference's name. Coordinates, sizes, colours and flags pass through
// unchanged; rectangles are left, top, right, bottom.
//
// "Kept": KESH's result becomes the pending error (first error wins); "dropped": it is not
// examined. KESH is called even with an error pending.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// ---- Drawing (kept) ------------------------------------------------------------------------------
// The first integer of DRAWLINE is passed as KESH's line style (callers pass 1 after setting the
// pen colour).
void DRAWLINE(const Value& window, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DRAWLINE_PRINTER(const Value& printer, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DRAWPOINT(const Value& window, int32_t x, int32_t y);
void DRAWPOINT_PRINTER(const Value& printer, int32_t x, int32_t y);
void DRAWSHAPE_RT(const Value& window, int32_t shape, int32_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DRAWSHAPE_RT_PRINTER(const Value& printer, int32_t shape, int32_t style, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2);
// A text at the current position (which moves below it).
void DRAWTEXTSTR(const Value& window, std::string_view text);
void DRAWTEXTSTR_PRINTER(const Value& printer, std::string_view text);
void DRAWTEXTSTR_RECT(const Value& window, std::string_view text, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t flags);
void DRAWTEXTSTR_RECT_PRINTER(const Value& printer, std::string_view text, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t flags);
// A picture named by its file.
void DRAWPICTURE_SHORT(const Value& window, std::string_view name);
void DRAWPICTURE_SHORT_PRINTER(const Value& printer, std::string_view name);
void DRAWPICTURE(const Value& window, std::string_view name, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 int32_t flags, int32_t colour);
void DRAWPICTURE_PRINTER(const Value& printer, std::string_view name, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t flags, int32_t colour);
// A Tbitmap, through the picture acceptance test (pictures.h) before anything else.
void DRAWPICTURE_BITMAP_SHORT(const Value& window, std::string_view picture);
void DRAWPICTURE_BITMAP_SHORT_PRINTER(const Value& printer, std::string_view picture);
void DRAWPICTURE_BITMAP(const Value& window, std::string_view picture, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, int32_t flags, int32_t colour);
void DRAWPICTURE_BITMAP_PRINTER(const Value& printer, std::string_view picture, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2, int32_t flags, int32_t colour);
void DRAWWINDOW_RT(const Value& window, int32_t n);
void DRAWWINDOW_RT_PRINTER(const Value& printer, int32_t n);
void DRAWWINDOW_RT_RECT(const Value& window, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
void DRAWWINDOW_RT_RECT_PRINTER(const Value& printer, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d,
                                int32_t e);
void NEWPAGE(const Value& window);
void NEWPAGE_PRINTER(const Value& printer);
void NEWPAGE_OPTION(const Value& window, int32_t n);
void NEWPAGE_OPTION_PRINTER(const Value& printer, int32_t n);

// ---- Measuring and the drawing position (dropped) -------------------------------------------------
// The height or width of a text in the current font; 0 when the window is not loaded (702) or
// the measurement fails.
int32_t TEXTHEIGHT(const Value& window, std::string_view text);
int32_t TEXTHEIGHT_PRINTER(const Value& printer, std::string_view text);
int32_t TEXTWIDTH(const Value& window, std::string_view text);
int32_t TEXTWIDTH_PRINTER(const Value& printer, std::string_view text);
// KESH writes the current position into the caller's integer. A window not loaded: the window
// getters give 0 and the setters do nothing, without an error.
void GETCURRENTX(const Value& window, int32_t& x);
void GETCURRENTX_PRINTER(const Value& printer, int32_t& x);
void SETCURRENTX(const Value& window, int32_t x);
void SETCURRENTX_PRINTER(const Value& printer, int32_t x);
void GETCURRENTY(const Value& window, int32_t& y);
void GETCURRENTY_PRINTER(const Value& printer, int32_t& y);
void SETCURRENTY(const Value& window, int32_t y);
void SETCURRENTY_PRINTER(const Value& printer, int32_t y);

// ---- Graphics mode and devices ---------------------------------------------------------------------
// Starts drawing into a window with the default origin and extent (kept).
void STARTGRAPH(const Value& window);
void STARTGRAPH_RECT(const Value& window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t a,
                     int32_t b);
void ENDGRAPH(const Value& window);  // never raises
// Lets the user drag or size a rectangle: `rect` and `bounds` are records of exactly four
// Integers, the out integers receive the tracked rectangle (kept). A value of another shape: no
// call and no error.
void TRACKRECT(const Value& window, int32_t mode, const Value& rect, const Value& bounds, int32_t& x1, int32_t& y1,
               int32_t& x2, int32_t& y2);
// Device queries by the reference's name (a window, "screen" or "printer"): 0 for a value that is
// no reference; no error.
int32_t GETDPIX(const Value& ref);
int32_t GETDPIY(const Value& ref);
int32_t GETPAGEHEIGHT(const Value& ref);
int32_t GETPAGEWIDTH(const Value& ref);
int32_t GETPHYSICALHEIGHT(const Value& ref);
int32_t GETPHYSICALWIDTH(const Value& ref);
int32_t GETPHYSICALOFFSETX(const Value& ref);
int32_t GETPHYSICALOFFSETY(const Value& ref);
// The current print job's page number and the printer's status, as KESH gives them.
int32_t GETPAGE(const Value& ref);
int32_t GETPRINTERSTATUS(const Value& ref);

// ---- Printing -----------------------------------------------------------------------------------
// One Printer reference per installed printer, in KESH's order: name "printer", the printer's
// name (at most 254 characters) as data, id, callback and extra 0. The reference is not read.
Value PRINTERLIST(const Value& printer);
// Starts a print job on the printer the reference's data names, one copy or `copies` (kept). A
// name of more than 254 characters leaves 615 and its first 254 are passed.
void STARTPRINT(const Value& printer);
void STARTPRINT_COPIES(const Value& printer, int32_t copies);
// Ends the print job (dropped) and empties the reference's data: it names no printer any more.
void ENDPRINT(Value& printer);

}  // namespace rt
