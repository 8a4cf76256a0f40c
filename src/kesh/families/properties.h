// KESH routines: properties of windows and controls, addressed by window name and control id
// (0: the window itself). A window may also be named by "0x" and its handle in hexadecimal, the
// screen by "screen". Logical results are one byte (0 or 1).
//
// Positions are pixels: a window's on the screen, a control's within its window. A window's left
// and top are its whole window's corner (frame and title bar included) in both coordinate modes;
// its width and height are those of its client area in mode 0 (what a resource script's
// POSITION gives) and of the whole window, frame, title bar and menu bar included, in mode 1.
// Minimum and maximum sizes follow the same rule. Controls measure the same in both modes. A
// maximum position of four zeros is the whole screen.
#pragma once

#define KESH_PROPERTY_ROUTINES(X)                                                                \
  X(int32_t, GetBorderStyle, (const char* name, int32_t id, int32_t* style), (name, id, style))  \
  X(int32_t, GetCaption, (const char* name, int32_t id, char* buf, int32_t size),                \
    (name, id, buf, size))                                                                       \
  X(int32_t, SetCaption, (const char* name, int32_t id, const char* caption),                    \
    (name, id, caption))                                                                         \
  X(int32_t, GetChecked, (const char* name, int32_t id, uint8_t* checked), (name, id, checked))  \
  X(int32_t, SetChecked, (const char* name, int32_t id, int32_t checked), (name, id, checked))   \
  /* Combo box style: 2 is a drop-down list (the text is one of the items). */                   \
  X(int32_t, GetCombostyle, (const char* name, int32_t id, int32_t* style), (name, id, style))   \
  X(int32_t, GetCombotext, (const char* name, int32_t id, char* buf, int32_t size),              \
    (name, id, buf, size))                                                                       \
  X(int32_t, SetCombotext, (const char* name, int32_t id, const char* text), (name, id, text))   \
  X(int32_t, GetEnabled, (const char* name, int32_t id, uint8_t* enabled), (name, id, enabled))  \
  X(int32_t, SetEnabled, (const char* name, int32_t id, int32_t enabled), (name, id, enabled))   \
  /* The flag word of a window (editor windows keep their own bits in it). */                    \
  X(int32_t, GetFlags, (const char* name, int32_t* flags), (name, flags))                        \
  X(int32_t, SetFlags, (const char* name, int32_t flags), (name, flags))                         \
  X(int32_t, GetMax, (const char* name, int32_t id, int32_t* value), (name, id, value))          \
  X(int32_t, SetMax, (const char* name, int32_t id, int32_t value), (name, id, value))           \
  X(int32_t, GetMin, (const char* name, int32_t id, int32_t* value), (name, id, value))          \
  X(int32_t, SetMin, (const char* name, int32_t id, int32_t value), (name, id, value))           \
  X(int32_t, GetMaxPosition,                                                                     \
    (const char* name, int32_t id, int32_t mode, int32_t* x, int32_t* y, int32_t* width,         \
     int32_t* height),                                                                           \
    (name, id, mode, x, y, width, height))                                                       \
  X(int32_t, SetMaxPosition,                                                                     \
    (const char* name, int32_t id, int32_t mode, int32_t x, int32_t y, int32_t width,            \
     int32_t height),                                                                            \
    (name, id, mode, x, y, width, height))                                                       \
  X(int32_t, GetMinPosition,                                                                     \
    (const char* name, int32_t id, int32_t mode, int32_t* x, int32_t* y, int32_t* width,         \
     int32_t* height),                                                                           \
    (name, id, mode, x, y, width, height))                                                       \
  X(int32_t, SetMinPosition,                                                                     \
    (const char* name, int32_t id, int32_t mode, int32_t x, int32_t y, int32_t width,            \
     int32_t height),                                                                            \
    (name, id, mode, x, y, width, height))                                                       \
  X(int32_t, GetPasswordChar, (const char* name, int32_t id, int32_t* code), (name, id, code))   \
  X(int32_t, SetPasswordChar, (const char* name, int32_t id, int32_t code), (name, id, code))    \
  X(int32_t, GetPosition,                                                                        \
    (const char* name, int32_t id, int32_t mode, int32_t* x, int32_t* y, int32_t* width,         \
     int32_t* height),                                                                           \
    (name, id, mode, x, y, width, height))                                                       \
  X(int32_t, SetPosition,                                                                        \
    (const char* name, int32_t id, int32_t mode, int32_t x, int32_t y, int32_t width,            \
     int32_t height),                                                                            \
    (name, id, mode, x, y, width, height))                                                       \
  X(int32_t, GetValue, (const char* name, int32_t id, int32_t* value), (name, id, value))        \
  /* Setting a radio button to 1 clears the other buttons of its group. */                       \
  X(int32_t, SetValue, (const char* name, int32_t id, int32_t value), (name, id, value))         \
  /* A window is visible while it is loaded and shown. */                                        \
  X(int32_t, GetVisible, (const char* name, int32_t id, uint8_t* visible), (name, id, visible))  \
  X(int32_t, SetVisible, (const char* name, int32_t id, int32_t visible), (name, id, visible))
