// Dialog units: how positions stored in resource scripts become pixels and back.
//
// One rule serves the live windows and every picture of a dialog drawn elsewhere (the dialog
// editor): the horizontal base unit is the dialog font's average character width (the width of
// the 52 letters A-Z and a-z divided by 52) and the vertical base unit its character height,
// each rounded to the nearest pixel, never cut. A dialog unit across is a quarter of the
// horizontal base unit, down an eighth of the vertical one; pixels = units x base div 4 (or 8),
// as the resource scripts' positions were designed with.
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

// A 64-bit pixel count held to the 32-bit range (never wrapped).
constexpr int32_t saturated_pixels(int64_t pixels) {
  return pixels > INT32_MAX ? INT32_MAX : pixels < INT32_MIN ? INT32_MIN : static_cast<int32_t>(pixels);
}

// Dialog units to pixels, across (x) and down (y). Negative units give the mirrored pixels.
constexpr int32_t dialog_x_to_pixels(int32_t units, BaseUnits b) {
  return saturated_pixels(static_cast<int64_t>(units) * b.x / 4);
}
constexpr int32_t dialog_y_to_pixels(int32_t units, BaseUnits b) {
  return saturated_pixels(static_cast<int64_t>(units) * b.y / 8);
}

// Pixels to dialog units: the fewest units that reach the pixels, so that units -> pixels ->
// units gives the units back whenever a unit is at least one pixel (base x >= 4, y >= 8).
constexpr int32_t pixels_to_dialog_x(int32_t pixels, BaseUnits b) {
  if (b.x <= 0) return 0;
  const int64_t p = static_cast<int64_t>(pixels < 0 ? -static_cast<int64_t>(pixels) : pixels) * 4;
  const int64_t units = (p + b.x - 1) / b.x;
  return static_cast<int32_t>(pixels < 0 ? -units : units);
}
constexpr int32_t pixels_to_dialog_y(int32_t pixels, BaseUnits b) {
  if (b.y <= 0) return 0;
  const int64_t p = static_cast<int64_t>(pixels < 0 ? -static_cast<int64_t>(pixels) : pixels) * 8;
  const int64_t units = (p + b.y - 1) / b.y;
  return static_cast<int32_t>(pixels < 0 ? -units : units);
}

struct Font;  // model.h

// The base units of a font as the display in use measures it.
BaseUnits base_units_of(const Font& font);

}  // namespace kesh
