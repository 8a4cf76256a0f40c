// Dialog units: how positions stored in resource scripts become pixels and back.
//
// One rule serves the live windows and every picture of a dialog drawn elsewhere (the dialog
// editor): the horizontal base unit is the dialog font's average character width (the width of
// the 52 letters A-Z and a-z divided by 52) and the vertical base unit its character height,
// each rounded to the nearest pixel, never cut. A dialog unit across is a quarter of the
// horizontal base unit, down an eighth of the vertical one; pixels = units x base div 4 (or 8),
// as the resource scripts' positions were designed with, "div" rounding down on negatives too.
#pragma once

#include <cstdint>
#include <string_view>

namespace kesh {

// The text whose width, divided by its length, gives the average character width.
inline constexpr std::string_view AVERAGE_WIDTH_TEXT =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct BaseUnits {
  int32_t x = 0;  // average character width in pixels
  int32_t y = 0;  // character height in pixels
};

// The base units of a font whose AVERAGE_WIDTH_TEXT measures `letters_width` pixels and whose
// line is `height` pixels high.
constexpr BaseUnits base_units(int32_t letters_width, int32_t height) {
  const int32_t n = static_cast<int32_t>(AVERAGE_WIDTH_TEXT.size());
  return BaseUnits{(letters_width + n / 2) / n, height};
}

// A 64-bit count held to the 32-bit range (never wrapped).
constexpr int32_t saturated_pixels(int64_t pixels) {
  return pixels > INT32_MAX ? INT32_MAX : pixels < INT32_MIN ? INT32_MIN : static_cast<int32_t>(pixels);
}

// The quotient rounded down, towards minus infinity (-7 div 4 is -2), as the language's "div".
constexpr int64_t floor_div(int64_t n, int64_t d) {
  const int64_t q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// Dialog units to pixels, across (x) and down (y): units x base div 4 (or 8).
constexpr int32_t dialog_x_to_pixels(int32_t units, BaseUnits b) {
  return saturated_pixels(floor_div(static_cast<int64_t>(units) * b.x, 4));
}
constexpr int32_t dialog_y_to_pixels(int32_t units, BaseUnits b) {
  return saturated_pixels(floor_div(static_cast<int64_t>(units) * b.y, 8));
}

// Pixels to dialog units: (pixels x 4 + 3) div base across and (pixels x 8 + 7) div base down.
// The added 3 and 7 are fixed, so the result is not rounded up in general, yet units -> pixels
// -> units gives the units back whenever a unit is at least one pixel (base x >= 4, y >= 8).
// No font measured (a base of 0) gives 0.
constexpr int32_t pixels_to_dialog_x(int32_t pixels, BaseUnits b) {
  if (b.x <= 0) return 0;
  return saturated_pixels(floor_div(static_cast<int64_t>(pixels) * 4 + 3, b.x));
}
constexpr int32_t pixels_to_dialog_y(int32_t pixels, BaseUnits b) {
  if (b.y <= 0) return 0;
  return saturated_pixels(floor_div(static_cast<int64_t>(pixels) * 8 + 7, b.y));
}

struct Font;  // model.h

// The base units of a font as the display in use measures it.
BaseUnits base_units_of(const Font& font);

}  // namespace kesh
