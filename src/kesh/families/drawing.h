// KESH routines: drawing, text measurement and printing.
//
// Drawing routines take the handle of a loaded window; handle 0 is the page of the current print
// job. Coordinates are pixels from the origin StartGraph set. Shapes: 0 rectangle, 3 ellipse,
// any other code a rounded rectangle; border style 0 none, 1 solid; shapes are outlined in the
// fore colour and filled with the back colour (-1: not filled). Text flags:
// an alignment 1 to 9 (a 3 by 3 grid, 1 top left) plus option bits. Picture flags: an alignment
// plus 0x200 (own size) or 0x400 (stretched).
#pragma once

#define KESH_DRAWING_ROUTINES(X)                                                                 \
  X(int32_t, DrawLine,                                                                           \
    (int32_t handle, int32_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2),             \
    (handle, style, x1, y1, x2, y2))                                                             \
  X(int32_t, DrawPoint, (int32_t handle, int32_t style, int32_t x, int32_t y),                   \
    (handle, style, x, y))                                                                       \
  X(int32_t, DrawShape,                                                                          \
    (int32_t handle, int32_t shape, int32_t style, int32_t x1, int32_t y1, int32_t x2,           \
     int32_t y2),                                                                                \
    (handle, shape, style, x1, y1, x2, y2))                                                      \
  /* A rectangle of zeros draws at the current position and moves it below the text. */          \
  X(int32_t, DrawTextstr,                                                                        \
    (int32_t handle, const char* text, int32_t x1, int32_t y1, int32_t x2, int32_t y2,           \
     int32_t flags),                                                                             \
    (handle, text, x1, y1, x2, y2, flags))                                                       \
  /* `picture` is a file name when `length` is -1, else `length` bytes (0: no picture). */       \
  X(int32_t, DrawPicture,                                                                        \
    (int32_t handle, const char* picture, int32_t length, int32_t x1, int32_t y1, int32_t x2,    \
     int32_t y2, int32_t flags, int32_t colour),                                                 \
    (handle, picture, length, x1, y1, x2, y2, flags, colour))                                    \
  X(int32_t, DrawWindow,                                                                         \
    (int32_t handle, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e),          \
    (handle, n, a, b, c, d, e))                                                                  \
  X(int32_t, NewPage, (int32_t handle, int32_t option), (handle, option))                        \
  X(int32_t, TextHeight, (int32_t handle, const char* text, int32_t* height),                    \
    (handle, text, height))                                                                      \
  X(int32_t, TextWidth, (int32_t handle, const char* text, int32_t* width), (handle, text, width)) \
  X(int32_t, GetCurrentX, (int32_t handle, int32_t* x), (handle, x))                             \
  X(int32_t, SetCurrentX, (int32_t handle, int32_t x), (handle, x))                              \
  X(int32_t, GetCurrentY, (int32_t handle, int32_t* y), (handle, y))                             \
  X(int32_t, SetCurrentY, (int32_t handle, int32_t y), (handle, y))                              \
  /* Starts drawing into a window: origin (x, y) and extent; a width or height of -1 takes the   \
     window's size. The last two integers are not used. */                                       \
  X(int32_t, StartGraph,                                                                         \
    (const char* name, int32_t x, int32_t y, int32_t width, int32_t height, int32_t a,           \
     int32_t b),                                                                                 \
    (name, x, y, width, height, a, b))                                                           \
  X(int32_t, EndGraph, (const char* name), (name))                                               \
  /* Lets the user drag or size a rectangle within the bounds; the out integers hold the result. \
     p1 is the side of the sizing handles inside its corners and the middles of its sides.       \
     */                                                                                          \
  X(int32_t, TrackRect,                                                                          \
    (const char* name, int32_t mode, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t b1,  \
     int32_t b2, int32_t b3, int32_t b4, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2),      \
    (name, mode, p1, p2, p3, p4, b1, b2, b3, b4, x1, y1, x2, y2))                                \
  /* Device queries by name: a window, "screen" or "printer". The DPI results are values. */      \
  X(int32_t, GetDpiX, (const char* name), (name))                                                \
  X(int32_t, GetDpiY, (const char* name), (name))                                                \
  X(int32_t, GetPageHeight, (const char* name, int32_t* height), (name, height))                 \
  X(int32_t, GetPageWidth, (const char* name, int32_t* width), (name, width))                    \
  X(int32_t, GetPhysicalHeight, (const char* name, int32_t* height), (name, height))             \
  X(int32_t, GetPhysicalWidth, (const char* name, int32_t* width), (name, width))                \
  X(int32_t, GetPhysicalOffsetX, (const char* name, int32_t* x), (name, x))                      \
  X(int32_t, GetPhysicalOffsetY, (const char* name, int32_t* y), (name, y))                      \
  /* The current print job's page number (0 when none) and the printer's status (0 ready). */     \
  X(int32_t, GetPage, (), ())                                                                    \
  X(int32_t, GetPrinterStatus, (), ())                                                           \
  /* One printer name per line, each ended by a line feed. */                                    \
  X(int32_t, PrinterList, (int32_t flags, char* buf, int32_t size), (flags, buf, size))          \
  /* Starts a print job on the named printer (empty: the first printer). */                     \
  X(int32_t, StartPrint,                                                                         \
    (int32_t instance, const char* printer, int32_t a, int32_t copies),                          \
    (instance, printer, a, copies))                                                              \
  X(int32_t, EndPrint, (int32_t handle), (handle))
