// Syntax colour settings: the colour lists and style groups of the editor options window, and
// the Hilite values of the settings file they show.
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "tools/bmptotxt.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

// Translates between two controls and one line of settings text: a colour list, where the position
// stands for a colour number, and a radio group, where the chosen button stands for a style.
// Saving formats both controls through HILITEVALUESTOSTR and stores the result; loading splits the
// stored text into tokens and sets both controls from them.
constexpr const char* CLASS = "TOOLMENU";

bool is_colour_list(const rt::Value& list) { return rt::GETTYPEOF(list) == "Iconlist"; }
bool is_style_group(const rt::Value& group) { return rt::GETTYPEOF(group) == "Radiobutton"; }

std::string upper(std::string_view text) {
  rt::Str out;
  rt::STRUPPER(text, out);
  return out.take();
}

}  // namespace

// Clearing first keeps a second call from doubling the entries. The order matters: colour number n
// must land at list position n + 1, because saving and loading convert by that offset.
void ADDCOLORITEMS(const rt::Value& list) {
  rt::Call call(CLASS, "ADDCOLORITEMS");
  if (!is_colour_list(list)) return;
  rt::CLEAR(list);
  for (int32_t n = 0; n < 16; ++n)
    rt::ADDITEM_BITMAP(list, std::to_string(n) + "-" + BMPTOTXT::RGBTOSTR(BMPTOTXT::CLRNUMTORGB(n)),
                       rt::TBITMAP(pictures().swatches[static_cast<std::size_t>(n)]));
}

void HILITEVALUESTOSTR(const rt::Value& list, const rt::Value& group, std::string& value) {
  rt::Call call(CLASS, "HILITEVALUESTOSTR");
  value.clear();
  if (!is_colour_list(list) || !is_style_group(group)) return;
  int32_t index = 0;
  rt::GETLISTINDEX(list, index);
  // List positions count from 1 and colour numbers from 0, so position 5 is written as the colour
  // of number 4.
  value = "0x" + BMPTOTXT::RGBTOHEXSTR(BMPTOTXT::CLRNUMTORGB(index - 1));
  // The first button adds no word; loading turns a missing word back into button 1.
  if (rt::CONTROLSELECTIONPOS(group) > 1) value += " " + upper(rt::GETCAPTION(rt::CONTROLSELECTION(group)));
}

void SAVEHILITEVALUES(std::string_view file, std::string_view section, std::string_view key, const rt::Value& list,
                      const rt::Value& group) {
  rt::Call call(CLASS, "SAVEHILITEVALUES");
  if (rt::FILESIZE(file) < 0 || section.empty() || key.empty()) return;
  std::string value;
  HILITEVALUESTOSTR(list, group, value);
  PROFSTR::PROFILESTRPUT(file, section, key, value);
}

void LOADHILITEVALUES(std::string_view file, std::string_view section, std::string_view key, const rt::Value& list,
                      const rt::Value& group, std::string& value) {
  rt::Call call(CLASS, "LOADHILITEVALUES");
  // The caller gets the trimmed text even when the controls are of the wrong type and stay
  // untouched.
  value = SYSTEM::STRTRIM(PROFSTR::PROFILESTRGET(file, section, key));
  if (value.empty() || !is_colour_list(list) || !is_style_group(group)) return;
  int32_t position = 1;
  rt::Str token;
  rt::STRNEXTTOKEN(value, position, token);
  const int32_t c = SYSTEM::HEXVAL(token.str());
  // The number is taken as 0xRRGGBB: 0x804020 gives red 0x80 from the upper word, then green 0x40
  // and blue 0x20 from the two bytes of the lower word.
  const int32_t red = SYSTEM::LOBYTE((c >> 16) & 0xFFFF);
  const int32_t green = SYSTEM::HIBYTE(c & 0xFFFF);
  const int32_t blue = SYSTEM::LOBYTE(c & 0xFFFF);
  rt::SETLISTINDEX(list, BMPTOTXT::RGBTOCLRNUM(SYSTEM::RGB(red, green, blue)) + 1);
  rt::STRNEXTTOKEN(value, position, token);
  const std::string style = upper(token.str());
  // Stays 0 for an unknown style word, and the group then keeps its present selection.
  int32_t element = 0;
  if (style.empty()) element = 1;
  else if (style == "BOLD") element = 2;
  else if (style == "ITALIC") element = 3;
  if (element != 0) rt::SETVALUE_RT(rt::CONTROLARRAY(group, element), 1);
}

}  // namespace TOOLMENU
