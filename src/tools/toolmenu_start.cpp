// TOOLMENU's start-up and clean-up: the units it uses, the built-in pictures, the debugger's
// window class text and the bindings of the Tools windows.
#include <algorithm>
#include <array>

#include "datasource/dbedit.h"
#include "datasource/dbutil.h"
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/unit_windows.h"
#include "build/runmenu.h"
#include "dlgedit/dlgedit.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "kesh/bitmap.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "shell/idecore.h"
#include "tools/bmptotxt.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

// Brings the unit up and down and owns what its windows share meanwhile: the encoded pictures, the
// debugger class text and the Bound record of window and control references. Start-up first starts
// the units it depends on, then encodes the pictures, binds the windows and installs the compiler
// option hook. Clean-up takes the hook away before it releases the windows, and finishes the other
// units last. Other code reaches the shared state through pictures(), debugger_class() and
// bound().
rt::UnitState unit;

namespace {

// Filled by build_pictures at start-up and replaced by an empty set at clean-up, so pictures()
// yields usable images only between the two.
Pictures held_pictures;
std::string held_debugger_class;

using kesh::STANDARD_PALETTE;

// The breakpoint picture's palette: the standard one with the two greys exchanged.
constexpr std::array<int32_t, 16> breakpoint_palette() {
  // The breakpoint rows use only the digits 0, 9 and F, so exchanging entries 7 and 8 changes no
  // pixel's colour.
  std::array<int32_t, 16> p = STANDARD_PALETTE;
  p[7] = STANDARD_PALETTE[8];
  p[8] = STANDARD_PALETTE[7];
  return p;
}

// Pixels top row first, one palette entry per hexadecimal digit.
constexpr const char* PASSED_ROWS =
    "FFFFFFFFFFFFFFFF" "FFFFFFFFFFFFA0FF" "FFFFFFFFFFFFA2FF" "FFFFFFFFFFFA0FFF" "FFFFFFFFFFFA2FFF"
    "FFFFFFFFFFA0FFFF" "FFFFFFFFFFA2FFFF" "FFFAFFFFFA0FFFFF" "FFF2AFFFFA2FFFFF" "FFF02AFFA0FFFFFF"
    "FFFF02AFA2FFFFFF" "FFFFF02A0FFFFFFF" "FFFFFF022FFFFFFF" "FFFFFFF0FFFFFFFF" "FFFFFFFFFFFFFFFF";
// Fifteen rows of 16 digits; the width and height given in build_pictures must match if rows are
// added or dropped.
constexpr const char* FAILED_ROWS =
    "FFFFFFFFFFFFFFFF" "FFFFFFFFFFFFFFFF" "FF10FFFFFFF91FFF" "FF910FFFFF910FFF" "FFF910FFF910FFFF"
    "FFFF910F910FFFFF" "FFFFF91010FFFFFF" "FFFFFF910FFFFFFF" "FFFFF91010FFFFFF" "FFFF910F910FFFFF"
    "FFF910FFF910FFFF" "FF910FFFFF910FFF" "FF10FFFFFFF91FFF" "FFFFFFFFFFFFFFFF" "FFFFFFFFFFFFFFFF";
// Thirteen rows, two fewer than the result pictures, hence its own height in build_pictures.
constexpr const char* BREAKPOINT_ROWS =
    "FFFFFFFFFFFFFFFF" "FFFFF00000FFFFFF" "FFFF0999990FFFFF" "FFF099999990FFFF" "FF09999999990FFF"
    "FF09999999990FFF" "FF09999999990FFF" "FF09999999990FFF" "FF09999999990FFF" "FFF099999990FFFF"
    "FFFF0999990FFFFF" "FFFFF00000FFFFFF" "FFFFFFFFFFFFFFFF";

// Swatch of a colour number: a black outer ring, a white ring inside it, the rest the colour's
// palette entry.
std::string swatch(int32_t number) {
  constexpr int32_t width = 32, height = 16;
  const int32_t colour = BMPTOTXT::CLRNUMTORGB(number);
  char fill = '0';
  // The palette is searched by colour value because the digit drawn must be a palette index, which
  // need not equal the colour number. Without a match the fill stays '0'.
  for (std::size_t e = 0; e < STANDARD_PALETTE.size(); ++e)
    if (STANDARD_PALETTE[e] == colour) fill = "0123456789ABCDEF"[e];
  std::string rows;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Distance to the nearest edge: x = 5, y = 1 gives min(5, 26, 1, 14) = 1, a white pixel.
      // From 2 inwards the fill is used, an area of 28 by 12 pixels.
      const int32_t ring = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
      rows += ring == 0 ? '0' : ring == 1 ? 'F' : fill;
    }
  return kesh::encode_dib4(width, height, STANDARD_PALETTE, rows);
}

// Calls CLRNUMTORGB through swatch, so it runs after BMPTOTXT has been started.
void build_pictures() {
  Pictures& p = held_pictures;
  p.passed = kesh::encode_dib4(16, 15, STANDARD_PALETTE, PASSED_ROWS, 3790, 3800);
  p.failed = kesh::encode_dib4(16, 15, STANDARD_PALETTE, FAILED_ROWS, 3790, 3800);
  p.untested = kesh::encode_dib4(16, 15, STANDARD_PALETTE, std::string(16 * 15, 'F'), 3790, 3800);
  p.breakpoint = kesh::encode_dib4(16, 13, breakpoint_palette(), BREAKPOINT_ROWS);
  for (int32_t n = 0; n < 16; ++n) p.swatches[static_cast<std::size_t>(n)] = swatch(n);
}

// The member's own name becomes the control name looked up, so renaming a member also changes
// which control it is bound to. It relies on the w and window_name of the enclosing block.
#define TOOLMENU_BIND(name) w.name = dialogs::bind_control(window_name, #name);
// The braces give each use its own w and window_name, so several windows can be bound in one
// function. The controls argument is a list macro that applies TOOLMENU_BIND to each control name
// it holds.
#define TOOLMENU_BIND_WINDOW(type, member, callback, controls) \
  {                                                           \
    type& w = b.member;                                       \
    const char* window_name = #member;                        \
    dialogs::bind_window(w.window, window_name, callback);     \
    controls(TOOLMENU_BIND)                                   \
  }

void bind_first_windows(Bound& b) {
  TOOLMENU_BIND_WINDOW(RcFileTestDlg, rcfiletestdlg, RCFILETESTDLG, TOOLMENU_RCFILETESTDLG_CONTROLS)
  TOOLMENU_BIND_WINDOW(CompOptionsDlg, compoptionsdlg, COMPOPTIONSDLG, TOOLMENU_COMPOPTIONSDLG_CONTROLS)
}

// The gridstr control belongs to dialogdlg, which is not among the windows bound here, so it is
// bound by a direct call with that window's name.
void bind_other_windows(Bound& b) {
  TOOLMENU_BIND_WINDOW(DebugOptionsDlg, debugoptionsdlg, DEBUGOPTIONSDLG, TOOLMENU_DEBUGOPTIONSDLG_CONTROLS)
  TOOLMENU_BIND_WINDOW(EditorOptionsDlg, editoroptionsdlg, EDITOROPTIONSDLG, TOOLMENU_EDITOROPTIONSDLG_CONTROLS)
  TOOLMENU_BIND_WINDOW(GenOptionsDlg, genoptionsdlg, GENOPTIONSDLG, TOOLMENU_GENOPTIONSDLG_CONTROLS)
  b.gridstr = dialogs::bind_control("dialogdlg", "gridstr");
  TOOLMENU_BIND_WINDOW(PathsOptionsDlg, pathsoptionsdlg, PATHSOPTIONSDLG, TOOLMENU_PATHSOPTIONSDLG_CONTROLS)
}

#undef TOOLMENU_BIND_WINDOW
#undef TOOLMENU_BIND

}  // namespace

const Pictures& pictures() { return held_pictures; }
const std::string& debugger_class() { return held_debugger_class; }

// The record is created on the first call, so it exists whenever it is asked for. Callers share
// this one instance, and clean-up resets it in place, which keeps references to it valid.
Bound& bound() {
  static Bound b;
  return b;
}

// A false answer from unit_start skips everything, so the pictures and bindings are not made
// again.
void TOOLMENU_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  PROPEDIT::PROPEDIT_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  SYMBOLS::SYMBOLS_UNITINIT();
  DBUTIL::DBUTIL_UNITINIT();
  DLGUTIL::DLGUTIL_UNITINIT();
  BMPTOTXT::BMPTOTXT_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  DBEDIT::DBEDIT_UNITINIT();
  TEXTEDIT::TEXTEDIT_UNITINIT();
  DLGEDIT::DLGEDIT_UNITINIT();
  PROJEDIT::PROJEDIT_UNITINIT();
  build_pictures();
  Bound& b = bound();
  bind_first_windows(b);
  // Read after PRODUCT has been started; the version and release are joined with dots behind the
  // DEBUG prefix.
  held_debugger_class = "DEBUG." + std::string(PRODUCT::VERSION_NUMBER) + "." + std::string(PRODUCT::RELEASE_NUMBER);
  bind_other_windows(b);
  // Debugger runs set the compiler's debugging level through the compiler options window.
  RUNMENU::hooks().set_compiler_option = SETCOMPILEROPTION;
}

void TOOLMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  // Cleared first, so the run menu can no longer call SETCOMPILEROPTION once the compiler options
  // window is released.
  RUNMENU::hooks().set_compiler_option = nullptr;
  held_pictures = Pictures();
  Bound& b = bound();
  dialogs::release_window(b.rcfiletestdlg.window);
  dialogs::release_window(b.compoptionsdlg.window);
  dialogs::release_window(b.debugoptionsdlg.window);
  dialogs::release_window(b.editoroptionsdlg.window);
  dialogs::release_window(b.genoptionsdlg.window);
  dialogs::release_window(b.pathsoptionsdlg.window);
  // Must follow the releases above, which need the window references that this assignment drops.
  b = Bound();
  held_debugger_class.clear();
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  PROPEDIT::PROPEDIT_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  SYMBOLS::SYMBOLS_UNITFINAL();
  DBUTIL::DBUTIL_UNITFINAL();
  DLGUTIL::DLGUTIL_UNITFINAL();
  BMPTOTXT::BMPTOTXT_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  DBEDIT::DBEDIT_UNITFINAL();
  TEXTEDIT::TEXTEDIT_UNITFINAL();
  DLGEDIT::DLGEDIT_UNITFINAL();
  PROJEDIT::PROJEDIT_UNITFINAL();
}

}  // namespace TOOLMENU
