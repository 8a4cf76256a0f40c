// Dialog units: base units rounded from the measured font, and the conversions both ways.
#include "kesh/dialog_units.h"

#include <gtest/gtest.h>

#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

TEST(DialogUnits, BaseUnitsAreTheAverageWidthRoundedToTheNearestPixel) {
  struct Case {
    int32_t letters, height, x;
  } cases[] = {
      {312, 13, 6},  // exactly 6
      {333, 13, 6},  // 6.40
      {338, 13, 7},  // 6.50 rounds up
      {353, 13, 7},  // 6.79: cutting would give 6 and squeeze every dialog
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    const BaseUnits b = base_units(c.letters, c.height);
    EXPECT_EQ(c.x, b.x) << c.letters;
    EXPECT_EQ(c.height, b.y) << c.letters;
  }
}

TEST(DialogUnits, UnitsToPixelsAndBackGiveTheUnits) {
  EXPECT_EQ(7, dialog_x_to_pixels(5, BaseUnits{6, 13})) << "units x base div 4";
  EXPECT_EQ(22, dialog_y_to_pixels(14, BaseUnits{6, 13})) << "units x base div 8";
  EXPECT_EQ(-8, dialog_x_to_pixels(-5, BaseUnits{6, 13})) << "-30 div 4 rounds down";
  for (BaseUnits b : {BaseUnits{6, 13}, BaseUnits{7, 15}, BaseUnits{4, 8}, BaseUnits{9, 17}})
    for (int32_t units = -300; units <= 300; ++units) {
      ASSERT_EQ(units, pixels_to_dialog_x(dialog_x_to_pixels(units, b), b)) << b.x << " " << units;
      ASSERT_EQ(units, pixels_to_dialog_y(dialog_y_to_pixels(units, b), b)) << b.y << " " << units;
    }
  // A pixel between two units' pixels: (4 x 8 + 7) div 13, not rounded up.
  EXPECT_EQ(3, pixels_to_dialog_y(4, BaseUnits{6, 13}));
  EXPECT_EQ(1, pixels_to_dialog_x(2, BaseUnits{6, 13})) << "(8 + 3) div 6";
  EXPECT_EQ(0, pixels_to_dialog_x(5, BaseUnits{0, 0})) << "no font measured";
}

class DialogUnitsHeadless : public KeshTest {};

TEST_F(DialogUnitsHeadless, TheHeadlessMetricsGiveTheClassicBaseUnits) {
  const BaseUnits b = base_units_of(default_font());
  EXPECT_EQ(6, b.x);
  EXPECT_EQ(13, b.y);
}

}  // namespace
}  // namespace kesh::testing
