// KESH routines: colours (by window name and id; "printer" for the current print job) and the
// font of a window or control (by handle; handle 0 is the current print job). Colours are
// 0xBBGGRR; a back colour of -1 leaves shapes unfilled.
#pragma once

#define KESH_FONT_ROUTINES(X)                                                                    \
  X(int32_t, GetBackColour, (const char* name, int32_t id, int32_t* colour), (name, id, colour)) \
  X(int32_t, SetBackColour, (const char* name, int32_t id, int32_t colour), (name, id, colour))  \
  X(int32_t, GetForeColour, (const char* name, int32_t id, int32_t* colour), (name, id, colour)) \
  X(int32_t, SetForeColour, (const char* name, int32_t id, int32_t colour), (name, id, colour))  \
  X(int32_t, GetFontBold, (int32_t handle, uint8_t* bold), (handle, bold))                       \
  X(int32_t, GetFontItalic, (int32_t handle, uint8_t* italic), (handle, italic))                 \
  X(int32_t, GetFontName, (int32_t handle, char* buf, int32_t size), (handle, buf, size))        \
  X(int32_t, GetFontSize, (int32_t handle, int32_t* size), (handle, size))                       \
  X(int32_t, SetFontBold, (int32_t handle, int32_t bold), (handle, bold))                        \
  X(int32_t, SetFontItalic, (int32_t handle, int32_t italic), (handle, italic))                  \
  X(int32_t, SetFontName, (int32_t handle, const char* font), (handle, font))                    \
  X(int32_t, SetFontSize, (int32_t handle, int32_t size), (handle, size))
