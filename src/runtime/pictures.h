// Pictures: the Tbitmap type, loading, saving, reading and setting pictures, and their sizes.
//
// Layer: binding routines over KESH's picture family (kesh/families/pictures.h); the item and
// drawing routines (items.h, drawing.h) take pictures through the acceptance test below.
//
// A Tbitmap is a String without a length limit whose characters are the bytes of one picture
// file; bytes of code 0 are ordinary content and the empty text is no picture. The binding only
// moves bytes: KESH decodes them, and GetBitmapInfo tells how many bytes form the picture.
//
// The acceptance test: a picture goes to KESH only when it is longer than 12 bytes and KESH
// reports a size greater than 0 equal to its length (it is asked only for pictures longer than
// 12 bytes). A picture that fails goes as no picture (a null address), without an error.
//
// A picture read from KESH comes through a buffer of NUL bytes (4,096,000 bytes for pictures of
// controls, windows and files, 65,535 for list items) and keeps as many bytes as GetBitmapInfo
// reports for the buffer: none for a size of 0 or less, the whole buffer for a size beyond it.
//
// A nonzero KESH result becomes the pending error (first error wins) except where a routine says
// it is not examined; KESH is called even with an error pending.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// A picture as KESH takes it: an address and a byte count. No picture: null and 0. A picture
// named by its file: the zero-terminated name and -1.
struct PictureArg {
  const char* bytes = nullptr;
  int32_t length = 0;
};
// The picture when it passes the acceptance test, else no picture.
PictureArg accepted_picture(std::string_view picture);
// The bytes as they are, without the test (no picture for the empty text).
PictureArg raw_picture(std::string_view picture);
// The picture KESH wrote at the start of a buffer.
std::string picture_in(const char* buffer, int32_t size);

std::string NEWTBITMAP();                   // the empty picture
std::string TBITMAP(std::string_view text);  // the text's bytes as a picture, unchecked

// Reads a picture file (at most 4,096,000 bytes) into the picture. The target is not emptied
// first: a bounded target too small for the picture keeps its old content and 615 is left.
void LOADPICTURE(std::string_view file, Str& picture);
// Loads a picture file straight into a control, or into a window.
void LOADPICTURE_CONTROL(std::string_view file, const Value& control);
void LOADPICTURE_WINDOW(std::string_view file, const Value& window);
// Writes the picture's bytes to a file, unchecked (the empty picture goes as a null address).
void SAVEPICTURE(std::string_view picture, std::string_view file);
// Writes a control's picture, or what was drawn in a window, to a file.
void SAVEPICTURE_CONTROL(const Value& control, std::string_view file);
void SAVEPICTURE_WINDOW(const Value& window, std::string_view file);
// A control's picture, or a picture of what was drawn in a window.
std::string GETPICTURE(const Value& control);
std::string GETPICTURE_WINDOW(const Value& window);
// Gives a control or a window the picture, or no picture when it fails the acceptance test.
void SETPICTURE(const Value& control, std::string_view picture);
void SETPICTURE_WINDOW(const Value& window, std::string_view picture);

// The height or width of a picture as drawn in a loaded window or on the printer (flags as KESH
// takes them; the environment uses 0x200). The picture is a file name, or with _BITMAP a
// Tbitmap passed unchecked. The window forms give 0 and 702 for a window not loaded, without
// calling KESH; KESH's result is not examined (a failed query gives 0 or what KESH wrote).
int32_t PICTUREHEIGHT(const Value& window, std::string_view name, int32_t flags);
int32_t PICTUREHEIGHT_BITMAP(const Value& window, std::string_view picture, int32_t flags);
int32_t PICTUREHEIGHT_PRINTER(const Value& printer, std::string_view name, int32_t flags);
int32_t PICTUREHEIGHT_BITMAP_PRINTER(const Value& printer, std::string_view picture, int32_t flags);
int32_t PICTUREWIDTH(const Value& window, std::string_view name, int32_t flags);
int32_t PICTUREWIDTH_BITMAP(const Value& window, std::string_view picture, int32_t flags);
int32_t PICTUREWIDTH_PRINTER(const Value& printer, std::string_view name, int32_t flags);
int32_t PICTUREWIDTH_BITMAP_PRINTER(const Value& printer, std::string_view picture, int32_t flags);

}  // namespace rt
