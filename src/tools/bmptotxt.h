// The class BMPTOTXT: a small picture file as source text, and the 16 palette colours as
// numbers, colour values, names and hexadecimal text.
//
// Layer: library class over SYSTEM and the run-time's pictures; programs built with the
// environment call it too. It has its own error handler (BMPTOTXT_ERRORHANDLER).
//
// Bitmap text: the picture's bytes as one string expression. A printable byte (32 to 126 but
// not the double quote) joins a quoted run on its line; every other byte is a character call
// "Chr(" code ")". Runs and calls are joined by "+". A line ends with a line feed as soon as it
// is longer than 80 characters, with "+" before it unless the byte was the last, so no line
// begins with "+" and a line holds at most 91 characters before its line feed:
//     "AB"+Chr(0)+Chr(34)+"C"
// Reading the text back (LITERALTOBYTESTRING) gives exactly the bytes it was made from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/unit.h"

namespace BMPTOTXT {

// Limits of the conversion: the file's size, and the text (reaching it refuses the file).
inline constexpr int32_t MAX_BITMAP_FILE = 7500;
inline constexpr int32_t MAX_BITMAP_TEXT = 50000;
// Character codes the routines compare with.
inline constexpr char TAB = 9;
inline constexpr char QUOTE = 34;
inline constexpr char PLUS = 43;
inline constexpr char MINUS = 45;
inline constexpr char DIGIT_0 = 48;
inline constexpr char DIGIT_9 = 57;

// The bitmap text of a picture file of 1 to 7500 bytes, checked by reading it back; empty, after
// a message box saying why, when the file is missing, empty, too large, cannot be read or is no
// picture (the box names the file), or its text would reach 50,000 characters or does not read
// back to the same picture.
std::string BMPFILETOTEXT(std::string_view file);
// The bytes a bitmap text stands for. Blanks, TABs and line ends between pieces, and "+" signs,
// carry no bytes. A number token that is no integer leaves 983, one outside 0 to 255 684; both go
// to the unit's error handler.
std::string LITERALTOBYTESTRING(std::string_view text);

// The bitmap text of any bytes (the text BMPFILETOTEXT checks); empty when it would reach
// MAX_BITMAP_TEXT characters.
std::string bytes_to_text(std::string_view bytes);

// Palette colours: number 0 to 15, colour value 0xBBGGRR, name.
int32_t CLRNUMTORGB(int32_t number);         // any other number gives 0 (black)
int32_t RGBTOCLRNUM(int32_t colour);         // a colour not in the palette gives 0
std::string RGBTOSTR(int32_t colour);        // a colour not in the palette gives ""
std::string RGBTOHEXSTR(int32_t colour);     // red, green, blue as six upper-case digits

// 615 is dropped; 687 shows that the conversion failed and goes on; every other number is
// handled as the standard handler does.
void BMPTOTXT_ERRORHANDLER(int32_t number);

void BMPTOTXT_UNITINIT();   // once: checks the GUI library's version, starts SYSTEM
void BMPTOTXT_UNITFINAL();  // once after a start-up: cleans up SYSTEM
extern rt::UnitState unit;

}  // namespace BMPTOTXT
