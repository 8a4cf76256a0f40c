// PROPEDIT's value pickers: which descriptor has one, and the pickers themselves: the system's
// colour, file and folder choosers and three small boxes of the class, the colour box (the 16
// palette colours as a 4 x 4 grid), the option box (one option of a list) and the flag box (a
// column of check boxes).
//
// Each box lives only while EXTRAPROPS runs: loaded, shown modally, read and unloaded in the one
// call. Accepting hides the box (it is still loaded when the modal show returns); cancelling
// unloads it (Escape, closing). Only an accepted box changes the value. A colour or flag value
// keeps its notation: hexadecimal behind "0x" when it came so, else decimal.
#include <algorithm>
#include <string>
#include <string_view>

#include "dialogs/propedit.h"
#include "dialogs/propedit_windows.h"
#include "dialogs/text_scan.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/arrays.h"
#include "runtime/dialogs.h"
#include "runtime/drawing.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/strings.h"
#include "runtime/windows.h"

namespace PROPEDIT {

namespace {

const char* const CLASS = "propedit";
using windows::bound;

using dialogs::first_token;
using dialogs::hex_prefixed;
using dialogs::next_token;
// A colour or flag value as a number: hexadecimal after "0x", else decimal; 0 when unreadable.
constexpr auto number_of = dialogs::number_value;

enum class Picker { None, ColourBox, ColourChooser, FileChooser, FolderChooser, OptionBox, FlagBox };

Picker picker_of(std::string_view descriptor) {
  int32_t pos = 1;
  std::string form = os::fold(next_token(descriptor, pos));
  form += os::fold(next_token(descriptor, pos));
  if (form == "COLOUR(" || form == "COLOR(") {
    const std::string whole = os::fold(descriptor);
    return whole == "COLOUR(0:15)" || whole == "COLOR(0:15)" ? Picker::ColourBox : Picker::ColourChooser;
  }
  if (form == "FILENAME(") return Picker::FileChooser;
  if (form == "FOLDER") return Picker::FolderChooser;
  if (form == "ENUM(" || form == "INTEGER(" || form == "STRING(")
    return MAKEOPTIONSSTRING(descriptor).empty() ? Picker::None : Picker::OptionBox;
  if (form == "INTEGER{") return Picker::FlagBox;
  return Picker::None;
}

// The number of option lines and the length of the longest with its line feed (at least 1).
void measure_options(std::string_view options, int32_t& n, int32_t& widest) {
  n = rt::STRLINECOUNT(options);
  widest = 1;
  dialogs::each_line(options, [&](std::string_view line) {
    widest = std::max(widest, static_cast<int32_t>(line.size() + 1));
    return true;
  });
}

std::string option_line(std::string_view options, int32_t k) {
  int32_t start = 0, length = 0;
  rt::STRLINEPOS(options, k, start, length);
  if (length == 0) return {};
  return std::string(options.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length - 1)));
}

std::string colour_text(int32_t colour, bool hex) {
  return hex ? "0x" + SYSTEM::HEXSTR(colour, 6, "0") : SYSTEM::STR(colour);
}

void colour_box(int32_t x, int32_t y, std::string& value) {
  windows::Bound& b = bound();
  rt::LOAD(b.colorboxdlg);
  if (rt::check()) return;
  int32_t left = 0, top = 0, width = 0, height = 0;
  rt::GETPOSITION(b.colorboxdlg, 0, left, top, width, height);
  rt::SETPOSITION(b.colorboxdlg, 0, x, y, width, height);
  rt::SETCAPTION(b.colorbox_data1, value);
  rt::SHOW(b.colorboxdlg, 1);
  if (rt::check()) return;
  if (SYSTEM::ISLOADED(b.colorboxdlg)) {
    value = rt::GETCAPTION(b.colorbox_data1);
    rt::UNLOAD(b.colorboxdlg);
  }
}

void colour_chooser(std::string_view title, std::string& value) {
  int32_t colour = number_of(value);
  rt::COLOURDIALOG(title, 0, colour);
  if (colour != -1) value = colour_text(colour, hex_prefixed(value));
}

void file_chooser(std::string_view descriptor, std::string_view title, std::string& value) {
  int32_t pos = 10;  // after "FILENAME("
  const std::string first = next_token(descriptor, pos);
  std::string filter;
  auto entry = [](std::string_view ext) {
    return GETFILEDESCRIPTION(ext) + " (*." + std::string(ext) + ")|*." + std::string(ext) + "|";
  };
  if (pos <= static_cast<int32_t>(descriptor.size()) && descriptor[static_cast<std::size_t>(pos - 1)] == ',') {
    filter = entry(first);
    while (pos <= static_cast<int32_t>(descriptor.size()) && descriptor[static_cast<std::size_t>(pos - 1)] == ',') {
      next_token(descriptor, pos);  // the comma
      filter += entry(next_token(descriptor, pos));
    }
  }
  const std::string pattern = value.empty() ? "*." + first : value;
  rt::Str answer;
  if (filter.empty())
    rt::OPENFILEDIALOG(title, 0, pattern, answer);
  else
    rt::OPENFILEDIALOG_FILTER(title, 0, pattern, filter, answer);
  if (!answer.empty()) value = answer.str();
}

void folder_chooser(std::string_view title, std::string& value) {
  rt::Str answer;
  rt::OPENFOLDERDIALOG(title, 0, value, answer);
  if (!answer.empty()) value = answer.str();
}

void option_box(std::string_view descriptor, int32_t x, int32_t y, std::string& value) {
  windows::Bound& b = bound();
  const std::string options = MAKEOPTIONSSTRING(descriptor);
  int32_t n = 0, widest = 1;
  measure_options(options, n, widest);
  rt::LOAD(b.exclusiveboxdlg);
  if (rt::check()) return;
  rt::SETLIST_ALL(b.exclusive_listbox1, options);
  int32_t count = 0;
  rt::GETLISTCOUNT(b.exclusive_listbox1, count);
  for (int32_t i = 1; i <= count; ++i)
    if (rt::GETLIST(b.exclusive_listbox1, i) == value) rt::SETLISTINDEX(b.exclusive_listbox1, i);
  int32_t lx = 0, ly = 0, char_width = 0, line_height = 0;
  rt::GETPOSITION(b.exclusive_label1, 0, lx, ly, char_width, line_height);
  const int32_t height = line_height * n + line_height / 2 + 2;
  const int32_t width = char_width * (widest + 1);
  rt::SETPOSITION(b.exclusive_listbox1, 0, 0, 0, width, height);
  rt::SETPOSITION(b.exclusiveboxdlg, 0, x, y, width, height);
  rt::SHOW(b.exclusiveboxdlg, 1);
  if (rt::check()) return;
  if (SYSTEM::ISLOADED(b.exclusiveboxdlg)) {
    int32_t selected = 0;
    rt::GETLISTINDEX(b.exclusive_listbox1, selected);
    // Accepted with nothing selected (the value matched no option): the value stays.
    if (selected >= 1) value = rt::GETLIST(b.exclusive_listbox1, selected);
    rt::UNLOAD(b.exclusiveboxdlg);
  }
}

void flag_box(std::string_view descriptor, int32_t x, int32_t y, std::string& value) {
  windows::Bound& b = bound();
  const std::string options = MAKEOPTIONSSTRING(descriptor);
  int32_t n = 0, widest = 1;
  measure_options(options, n, widest);
  const int32_t flags = number_of(value);
  rt::LOAD(b.inclusiveboxdlg);
  if (rt::check()) return;
  int32_t upper = 0;
  rt::CONTROLUBOUND(b.inclusive_checkbox1, upper);
  for (int32_t i = 1; i <= upper; ++i) {
    const rt::Value box = rt::CONTROLARRAY(b.inclusive_checkbox1, i);
    if (i > n) {
      rt::SETVISIBLE(box, false);
      rt::SETVALUE_RT(box, 0);
      continue;
    }
    const std::string line = option_line(options, i);
    rt::SETCAPTION(box, line);
    rt::SETVALUE_RT(box, 0);
    const int32_t bit = rt::int_of_text(first_token(line));
    if ((bit & flags) == bit) rt::SETVALUE_RT(box, 1);
  }
  int32_t bx = 0, by = 0, bw = 0, box_height = 0;
  rt::GETPOSITION(b.inclusive_checkbox1, 0, bx, by, bw, box_height);
  int32_t lx = 0, ly = 0, char_width = 0, lh = 0;
  rt::GETPOSITION(b.inclusive_label1, 0, lx, ly, char_width, lh);
  rt::SETPOSITION(b.inclusiveboxdlg, 0, x, y, char_width * (widest + 2), box_height * n + 2);
  rt::SHOW(b.inclusiveboxdlg, 1);
  if (rt::check()) return;
  if (SYSTEM::ISLOADED(b.inclusiveboxdlg)) {
    int32_t picked = 0;
    for (int32_t i = 1; i <= std::min(n, upper); ++i) {
      const rt::Value box = rt::CONTROLARRAY(b.inclusive_checkbox1, i);
      int32_t checked = 0;
      rt::GETVALUE(box, checked);
      if (checked == 1) picked |= rt::int_of_text(first_token(rt::GETCAPTION(box)));
    }
    value = hex_prefixed(value) ? "0x" + SYSTEM::HEXSTR(picked, 8, "0") : SYSTEM::STR(picked);
    rt::UNLOAD(b.inclusiveboxdlg);
  }
}

}  // namespace

void EXTRAPROPS(std::string_view descriptor, bool open, std::string_view title, int32_t x, int32_t y,
                std::string& value, bool& has_picker) {
  rt::Call call(CLASS, "EXTRAPROPS");
  const Picker picker = picker_of(descriptor);
  has_picker = picker != Picker::None;
  if (!open) return;
  switch (picker) {
    case Picker::ColourBox: colour_box(x, y, value); break;
    case Picker::ColourChooser: colour_chooser(title, value); break;
    case Picker::FileChooser: file_chooser(descriptor, title, value); break;
    case Picker::FolderChooser: folder_chooser(title, value); break;
    case Picker::OptionBox: option_box(descriptor, x, y, value); break;
    case Picker::FlagBox: flag_box(descriptor, x, y, value); break;
    case Picker::None: break;
  }
}

// ---- The boxes' callbacks ----------------------------------------------------------------

int32_t COLORBOXDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "COLORBOXDLG");
  windows::Bound& b = bound();
  const rt::Value& box = b.colorboxdlg;
  if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE) {
    rt::UNLOAD(b.colorboxdlg);
    return 0;
  }
  if (event != SYSTEM::LOAD_EVENT && event != SYSTEM::CLICK_EVENT) return 0;
  const rt::Value colours = palette();
  const int32_t width = rt::GETPAGEWIDTH(box) / 4;
  const int32_t height = rt::GETPAGEHEIGHT(box) / 4;
  if (event == SYSTEM::LOAD_EVENT) rt::STARTGRAPH(box);
  const int32_t px = value & 0xFFFF;
  const int32_t py = (value >> 16) & 0xFFFF;
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t c = 0; c < 4; ++c) {
      const int32_t left = c * width + 1;
      const int32_t top = r * height + 1;
      const int32_t colour = colours.as_array().at(r * 4 + c)->as_int();
      if (event == SYSTEM::LOAD_EVENT) {
        rt::SETBACKCOLOUR_WINDOW(box, colour);
        rt::DRAWSHAPE_RT(box, SYSTEM::SHAPE_RECTANGLE, SYSTEM::BORDER_NONE, left, top, left + width - 1,
                         top + height - 1);
      } else if (px >= left && px <= left + width - 1 && py >= top && py <= top + height - 1) {
        rt::SETCAPTION(b.colorbox_data1, colour_text(colour, hex_prefixed(rt::GETCAPTION(b.colorbox_data1))));
        r = c = 4;  // the first cell that holds the point
      }
    }
  }
  // A click anywhere closes the box; outside every cell the value stays.
  if (event == SYSTEM::CLICK_EVENT) rt::HIDE(box);
  return 0;
}

namespace {

// Escape cancels a box (unloads it); Enter, and a double click when it counts, accept it (hide it).
void cancel_or_accept(rt::Value& box, int32_t event, int32_t value, bool double_click_accepts) {
  if (event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ESCAPE)
    rt::UNLOAD(box);
  else if ((event == SYSTEM::KEY_EVENT && value == SYSTEM::KEY_ENTER) ||
           (double_click_accepts && event == SYSTEM::DBLCLICK_EVENT))
    rt::HIDE(box);
}

}  // namespace

int32_t EXCLUSIVEBOXDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "EXCLUSIVEBOXDLG");
  cancel_or_accept(bound().exclusiveboxdlg, event, value, true);
  return 0;
}

int32_t INCLUSIVEBOXDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "INCLUSIVEBOXDLG");
  cancel_or_accept(bound().inclusiveboxdlg, event, value, false);
  return 0;
}

}  // namespace PROPEDIT
