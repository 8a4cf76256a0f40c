// PROPEDIT's start-up and clean-up: the picker-button picture and the bindings of the class's
// four dialogs (the Properties dialog and the colour, option and flag boxes).
#include <string>

#include "dialogs/propedit.h"
#include "dialogs/propedit_windows.h"
#include "dialogs/unit_windows.h"
#include "library/system.h"

namespace PROPEDIT {

rt::UnitState unit;

namespace windows {

Bound& bound() {
  static Bound b;
  return b;
}

}  // namespace windows

namespace {

// A 40-byte bitmap information header, the 16-colour VGA palette and 9 rows of 8 bytes, bottom
// row first, two pixels a byte: light grey everywhere but three black dots in the third row from
// the bottom (columns 2, 5 and 8).
std::string make_picker_picture() {
  std::string bytes;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](uint16_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  };
  put32(40);    // header size
  put32(9);     // width
  put32(9);     // height
  put16(1);     // planes
  put16(4);     // bits per pixel
  put32(0);     // no compression
  put32(72);    // image size
  put32(3790);  // pixels per metre across
  put32(3800);  // and down
  put32(0);     // colours used
  put32(0);     // colours important
  static const uint8_t vga[16][3] = {  // red, green, blue
      {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
      {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  for (const auto& c : vga) {
    bytes += static_cast<char>(c[2]);
    bytes += static_cast<char>(c[1]);
    bytes += static_cast<char>(c[0]);
    bytes += '\0';
  }
  for (int row = 0; row < 9; ++row) {
    const std::string grey = "\x77\x77\x77\x77\x70";
    const std::string dots = "\x70\x77\x07\x70\x70";
    bytes += row == 2 ? dots : grey;
    bytes += std::string(3, '\0');
  }
  return bytes;
}

}  // namespace

const std::string& picker_button_picture() {
  static const std::string picture = make_picker_picture();
  return picture;
}

void PROPEDIT_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  using dialogs::bind_control;
  using dialogs::bind_window;
  windows::Bound& b = windows::bound();
  bind_window(b.colorboxdlg, "colorboxdlg", COLORBOXDLG);
  b.colorbox_data1 = bind_control("colorboxdlg", "data1");
  bind_window(b.exclusiveboxdlg, "exclusiveboxdlg", EXCLUSIVEBOXDLG);
  bind_window(b.inclusiveboxdlg, "inclusiveboxdlg", INCLUSIVEBOXDLG);
  b.exclusive_listbox1 = bind_control("exclusiveboxdlg", "listbox1");
  b.exclusive_label1 = bind_control("exclusiveboxdlg", "label1");
  b.inclusive_checkbox1 = bind_control("inclusiveboxdlg", "checkbox1");
  b.inclusive_label1 = bind_control("inclusiveboxdlg", "label1");
  bind_window(b.propertiesdlg, "propertiesdlg", PROPERTIESDLG);
  b.helpkey = bind_control("propertiesdlg", "helpkey");
  b.helpfile = bind_control("propertiesdlg", "helpfile");
  b.edit1 = bind_control("propertiesdlg", "edit1");
  b.push1 = bind_control("propertiesdlg", "push1");
  b.data1 = bind_control("propertiesdlg", "data1");
  b.pushbutton1 = bind_control("propertiesdlg", "pushbutton1");
  b.label1 = bind_control("propertiesdlg", "label1");
  b.pushbutton2 = bind_control("propertiesdlg", "pushbutton2");
  b.pushbutton3 = bind_control("propertiesdlg", "pushbutton3");
  b.shape1 = bind_control("propertiesdlg", "shape1");
  b.vertical1 = bind_control("propertiesdlg", "vertical1");
}

void PROPEDIT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  windows::Bound& b = windows::bound();
  dialogs::release_window(b.colorboxdlg);
  dialogs::release_window(b.exclusiveboxdlg);
  dialogs::release_window(b.inclusiveboxdlg);
  dialogs::release_window(b.propertiesdlg);
  b = windows::Bound();
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace PROPEDIT
