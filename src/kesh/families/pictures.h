// KESH routines: pictures. A picture is the bytes of a picture file (Windows bitmap, a packed
// device-independent bitmap without file header, or an icon) with their count.
#pragma once

#define KESH_PICTURE_ROUTINES(X)                                                                 \
  /* Reads the header of the `length` bytes: width, height, bits per pixel, the size in bytes   \
     the picture claims, and its palette's colour count. Every result 0 (and 710) for bytes that \
     hold no whole picture (a picture cut short too); no byte beyond `length` is read. */        \
  X(int32_t, GetBitmapInfo,                                                                      \
    (const char* bytes, int32_t length, int32_t* width, int32_t* height, int32_t* bits,          \
     int32_t* size, int32_t* colours),                                                           \
    (bytes, length, width, height, bits, size, colours))                                         \
  /* Type "Tbitmap": reads a picture file into `buf` (at most `size` bytes). Any other type (a   \
     control type name): loads the file into the window or control with the handle. */          \
  X(int32_t, LoadPicture,                                                                        \
    (int32_t instance, const char* file, int32_t handle, char* buf, int32_t size,                \
     const char* type),                                                                          \
    (instance, file, handle, buf, size, type))                                                   \
  /* Type "Tbitmap": writes the `length` bytes to the file; any other type: writes the picture   \
     of the window or control with the handle. */                                                \
  X(int32_t, SavePicture,                                                                        \
    (int32_t handle, const char* bytes, int32_t length, const char* type, const char* file),     \
    (handle, bytes, length, type, file))                                                         \
  /* A control's picture, or for a window (id 0) a picture of what was drawn in it. */           \
  X(int32_t, GetPicture, (const char* name, int32_t id, char* buf, int32_t size),                \
    (name, id, buf, size))                                                                       \
  X(int32_t, SetPicture, (const char* name, int32_t id, const char* bytes, int32_t length),      \
    (name, id, bytes, length))                                                                   \
  /* A picture's height or width in pixels as drawn: `picture` is a file name when `length` is   \
     -1, else `length` bytes. 0 (and 710) for no whole picture, as GetBitmapInfo reads it. */    \
  X(int32_t, PictureHeight,                                                                      \
    (int32_t handle, const char* picture, int32_t length, int32_t flags, int32_t* height),       \
    (handle, picture, length, flags, height))                                                    \
  X(int32_t, PictureWidth,                                                                       \
    (int32_t handle, const char* picture, int32_t length, int32_t flags, int32_t* width),        \
    (handle, picture, length, flags, width))
