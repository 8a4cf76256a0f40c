// The splash window: sized to a picture, centred on the screen, texts drawn over it with a
// shadow, and optional buttons whose caption a modal display returns.
#include <algorithm>
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/commdlgs_windows.h"
#include "kesh/util.h"
#include "library/system.h"
#include "runtime/drawing.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"

namespace COMMDLGS {

namespace {

const char* const CLASS = "COMMDLGS";
constexpr int32_t WM_QUIT = 0x12;
// Room a push button leaves beside its caption, on both sides together.
constexpr int32_t BUTTON_MARGIN = 16;
// The smallest size the biggest-font search gives, and the size it starts from without a hint.
constexpr int32_t MIN_SEARCHED_SIZE = 6;
// About how many pixels high a line of text is per point of its size.
constexpr double LINE_PIXELS_PER_POINT = 1.6;

// The buttons of the row, elements 1 to `shown` with their captions, each widened to its caption
// where the caption is wider; the buttons after a widened one (up to `last`) move right by as
// much, so that the gaps stay and the row is centred as a group afterwards.
void fit_buttons_to_captions(const rt::Value& window, const rt::Value& array, int32_t shown, int32_t last) {
  int32_t shift = 0;
  for (int32_t i = 1; i <= last; ++i) {
    const rt::Value button = rt::CONTROLARRAY(array, i);
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(button, 0, x, y, w, h);
    int32_t width = w;
    if (i <= shown) {
      width = std::max(w, rt::TEXTWIDTH(window, kesh::strip_access_keys(rt::GETCAPTION(button))) + BUTTON_MARGIN);
    }
    if (shift != 0 || width != w) rt::SETPOSITION(button, 0, x + shift, y, width, h);
    shift += width - w;
  }
}

}  // namespace

void SPLASHDLG_LOAD(std::string_view buttons_text) {
  rt::Call call(CLASS, "SPLASHDLG_LOAD", 0, COMMDLGS_ERRORHANDLER);
  windows::Bound& b = windows::bound();
  rt::LOAD(b.splashdlg);
  if (rt::failed()) return;
  std::string buttons(buttons_text);
  if (!buttons.empty() && buttons.back() != '\n') buttons += '\n';
  int32_t hi = 0;
  rt::CONTROLUBOUND(b.splash_pushbutton1, hi);
  const int32_t n = std::min(rt::STRLINECOUNT(buttons), hi);
  for (int32_t i = 1; i <= n; ++i) {
    rt::Str line;
    rt::STRLINE(buttons, i, line);
    rt::SETCAPTION(rt::CONTROLARRAY(b.splash_pushbutton1, i), SYSTEM::STRRTRIMCRLF(line.str()));
  }
  for (int32_t i = n + 1; i <= hi; ++i) rt::SETVISIBLE(rt::CONTROLARRAY(b.splash_pushbutton1, i), false);
  fit_buttons_to_captions(b.splashdlg, b.splash_pushbutton1, n, hi);
}

void SPLASHDLG_DRAWBMP(std::string_view picture) {
  rt::Call call(CLASS, "SPLASHDLG_DRAWBMP", 0, COMMDLGS_ERRORHANDLER);
  windows::Bound& b = windows::bound();
  if (!SYSTEM::ISLOADED(b.splashdlg)) return;
  const int32_t pw = rt::PICTUREWIDTH(b.splashdlg, picture, 0);
  const int32_t ph = rt::PICTUREHEIGHT(b.splashdlg, picture, 0);
  int32_t sw = 0, sh = 0;
  rt::GETSYSTEMMETRICS(0, sw);
  rt::GETSYSTEMMETRICS(1, sh);
  if (pw <= 0 || ph <= 0 || sw <= 0 || sh <= 0) return;
  int32_t x = 0, y = 0, ow = 0, oh = 0;
  rt::GETPOSITION(b.splashdlg, 0, x, y, ow, oh);
  rt::SETPOSITION(b.splashdlg, 0, (sw - pw) / 2, (sh - ph) / 2, pw, ph);
  rt::DRAWPICTURE(b.splashdlg, picture, 0, 0, pw, ph,
                  SYSTEM::ALIGN_TOPLEFT + SYSTEM::DRAW_PICTUREFLAG + SYSTEM::DRAW_PICTUREFLAG2,
                  SYSTEM::COLOR_LIGHTMAGENTA);
  int32_t hi = 0;
  rt::CONTROLUBOUND(b.splash_pushbutton1, hi);
  SYSTEM::ADJUSTCONTROLPOS(b.splashdlg, b.splash_pushbutton1, hi, MAKELONG(ow, oh), SYSTEM::ALIGN_CENTER,
                           SYSTEM::ALIGN_BOTTOM);
}

int32_t GETBIGGESTFONTSIZE(const rt::Value& window, std::string_view text, int32_t width, int32_t height) {
  int32_t kept = 0;
  rt::GETFONTSIZE(window, kept);
  if (text.empty()) return kept;
  // The answer is the last even size from 6 up that fits (6 when none does). Each size measured
  // costs the toolkit a font of its own, so the sizes are not tried one by one from 6: a text
  // grows with its size, so the size that would just fill the box, as the latest measure
  // predicts it, is tried next, kept between the largest size known to fit and the smallest
  // known not to, until those two are neighbours. The first try is the size whose lines are
  // about as high as the box.
  int32_t text_width = 0, text_height = 0;
  auto predicted = [&](int32_t size) {
    if (text_width <= 0 || text_height <= 0) return size;
    const double scale =
        std::min(static_cast<double>(width) / text_width, static_cast<double>(height) / text_height);
    return static_cast<int32_t>(std::clamp(size * scale, 0.0, static_cast<double>(MAX_FONT_SIZE))) / 2 * 2;
  };
  int32_t fitting = MIN_SEARCHED_SIZE - 2;  // the largest size known to fit
  int32_t too_big = MAX_FONT_SIZE + 2;      // the smallest size known not to
  int32_t size = static_cast<int32_t>(height / LINE_PIXELS_PER_POINT) / 2 * 2;
  for (bool first = true;; first = false) {
    size = std::clamp(size, fitting + 2, too_big - 2);
    rt::SETFONTSIZE(window, size);
    text_width = rt::TEXTWIDTH(window, text);
    text_height = rt::TEXTHEIGHT(window, text);
    if (first && (text_width == 0 || text_height == 0)) {
      // A text that shows nothing has no size that fills the box.
      rt::SETFONTSIZE(window, kept);
      return kept;
    }
    if (text_width <= width && text_height <= height)
      fitting = size;
    else
      too_big = size;
    if (fitting + 2 == too_big) break;
    size = predicted(size);
  }
  rt::SETFONTSIZE(window, kept);
  return std::max(fitting, MIN_SEARCHED_SIZE);
}

void SPLASHDLG_DRAWTEXT(std::string_view text, int32_t x, int32_t y, int32_t width, int32_t height, int32_t alignment,
                        const TFONTINFO& font, int32_t shadow_depth) {
  rt::Call call(CLASS, "SPLASHDLG_DRAWTEXT", 0, COMMDLGS_ERRORHANDLER);
  const rt::Value& w = windows::bound().splashdlg;
  if (!SYSTEM::ISLOADED(w) || text.empty()) return;
  TFONTINFO kept;
  rt::GETFONTBOLD(w, kept.bold);
  rt::GETFONTITALIC(w, kept.italic);
  kept.name = rt::GETFONTNAME(w);
  rt::GETFONTSIZE(w, kept.size);
  kept.shadow_colour = rt::GETBACKCOLOUR_WINDOW(w);
  kept.text_colour = rt::GETFORECOLOUR_WINDOW(w);

  rt::SETFONTBOLD(w, font.bold);
  rt::SETFONTITALIC(w, font.italic);
  rt::SETFONTNAME(w, font.name);
  rt::SETFONTSIZE(w, font.size == -1 ? GETBIGGESTFONTSIZE(w, text, width, height) : font.size);
  rt::SETFORECOLOUR_WINDOW(w, font.shadow_colour);
  for (int32_t i = 1; i <= shadow_depth; ++i)
    rt::DRAWTEXTSTR_RECT(w, text, x + i, y + i, x + width + i, y + height + i, alignment);
  rt::SETFORECOLOUR_WINDOW(w, font.text_colour);
  rt::DRAWTEXTSTR_RECT(w, text, x, y, x + width, y + height, alignment);

  rt::SETFONTBOLD(w, kept.bold);
  rt::SETFONTITALIC(w, kept.italic);
  rt::SETFONTNAME(w, kept.name);
  rt::SETFONTSIZE(w, kept.size);
  rt::SETBACKCOLOUR_WINDOW(w, kept.shadow_colour);
  rt::SETFORECOLOUR_WINDOW(w, kept.text_colour);
}

void SPLASHDLG_DRAWTEXT(std::string_view text, int32_t alignment, int32_t margin, const TFONTINFO& font,
                        int32_t shadow_depth) {
  const rt::Value& w = windows::bound().splashdlg;
  if (!SYSTEM::ISLOADED(w) || text.empty() || margin < 0) return;
  int32_t x = 0, y = 0, width = 0, height = 0;
  rt::GETPOSITION(w, 0, x, y, width, height);
  SPLASHDLG_DRAWTEXT(text, margin, margin, width - 2 * margin, height - 2 * margin, alignment, font, shadow_depth);
}

std::string SPLASHDLG_SHOW(int32_t mode) {
  rt::Call call(CLASS, "SPLASHDLG_SHOW", 0, COMMDLGS_ERRORHANDLER);
  windows::Bound& b = windows::bound();
  if (!SYSTEM::ISLOADED(b.splashdlg)) return "";
  int32_t lo = 0, hi = 0, last = 0;
  rt::CONTROLLBOUND(b.splash_pushbutton1, lo);
  rt::CONTROLUBOUND(b.splash_pushbutton1, hi);
  for (int32_t i = lo; i <= hi; ++i)
    if (!rt::GETCAPTION(rt::CONTROLARRAY(b.splash_pushbutton1, i)).empty()) last = i;
  if (last > 0)
    SYSTEM::ADJUSTCONTROLPOS(b.splashdlg, b.splash_pushbutton1, last, 0, SYSTEM::ALIGN_CENTER, SYSTEM::ALIGN_TOP);
  rt::SHOW(b.splashdlg, mode);
  if (mode == 1 && SYSTEM::ISLOADED(b.splashdlg)) return rt::GETCAPTION(b.splash_lblselectedbutton);
  return "";
}

void SPLASHDLG_UNLOAD() {
  rt::Call call(CLASS, "SPLASHDLG_UNLOAD", 0, COMMDLGS_ERRORHANDLER);
  rt::UNLOAD(windows::bound().splashdlg);
}

int32_t SPLASHDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "SPLASHDLG", 0, COMMDLGS_ERRORHANDLER);
  windows::Bound& b = windows::bound();
  if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) {
    rt::HIDE(b.splashdlg);
  } else if (event == SYSTEM::LOAD_EVENT) {
    rt::SETCAPTION(b.splash_lblselectedbutton, "");
  } else if (event == SYSTEM::COMMAND_EVENT) {
    const rt::Value sender = rt::make_reference(rt::ref_name(b.splashdlg), id);
    if (rt::GETTYPEOF(sender) == "Pushbutton") {
      rt::SETCAPTION(b.splash_lblselectedbutton, rt::GETCAPTION(sender));
      bool done = false;
      rt::POSTMESSAGE_RT(rt::GETHANDLE(b.splashdlg), WM_QUIT, 0, 0, done);
    }
  }
  return 0;
}

}  // namespace COMMDLGS
