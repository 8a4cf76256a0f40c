// PROFSTR's dialog settings: a dialog's input controls, position and font in a settings file,
// one INI operation per key. Every control operation that fails leaves its error for the
// checkpoint after it, where PROFSTR's handler deals with it.
#include "library/profstr.h"

#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/text.h"

namespace PROFSTR {

namespace {

constexpr const char* CLASS = "PROFSTR";
constexpr int32_t DROP_LIST = 2;  // combo box style whose value is one of its items
constexpr int32_t SIZEABLE = 2;   // border style
constexpr std::string_view POSITION_KEY = "_Position";

enum class Kind { None, Value, Text, DropList, Combo };

struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// The text with its first character passed through TOUPPER.
std::string capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(TOUPPER(static_cast<unsigned char>(text[0])));
  return text;
}

// How a control takes part: by its value, its text, its selected item or its edit text; None for a
// control without a name, one both disabled and hidden, or one of any other type.
Kind kind_of(const rt::Value& control, std::string& name) {
  bool shown = false;
  rt::GETENABLED(control, shown);
  rt::check();
  if (!shown) {
    rt::GETVISIBLE(control, shown);
    rt::check();
  }
  if (!shown) return Kind::None;
  rt::Str type;
  rt::STRUPPER(rt::GETTYPEOF(control), type);
  name = rt::GETNAME(control);
  if (name.empty()) return Kind::None;
  if (type.str() == "CHECKBOX" || type.str() == "RADIOBUTTON") return Kind::Value;
  if (type.str() == "EDIT") return Kind::Text;
  if (type.str() != "COMBOBOX") return Kind::None;
  int32_t style = 0;
  rt::GETCOMBOSTYLE(control, style);
  rt::check();
  return style == DROP_LIST ? Kind::DropList : Kind::Combo;
}

std::string saved_value(const rt::Value& control, Kind kind) {
  std::string value;
  switch (kind) {
    case Kind::Value: {
      int32_t v = 0;
      rt::GETVALUE(control, v);
      value = SYSTEM::STR(v);
      break;
    }
    case Kind::Text: value = rt::GETTEXT(control); break;
    case Kind::DropList: {
      int32_t selected = 0;
      rt::GETLISTINDEX(control, selected);
      rt::check();
      value = rt::GETLIST(control, selected);
      break;
    }
    case Kind::Combo: value = rt::GETCOMBOTEXT(control); break;
    case Kind::None: break;
  }
  rt::check();
  return value;
}

void load_value(const rt::Value& control, Kind kind, std::string_view stored) {
  switch (kind) {
    case Kind::Value: rt::SETVALUE_RT(control, rt::int_of_text(stored)); break;
    case Kind::Text: rt::SETTEXT(control, stored); break;
    case Kind::DropList: {
      int32_t count = 0;
      rt::GETLISTCOUNT(control, count);
      rt::check();
      for (int32_t n = 1; n <= count; ++n) {
        const std::string item = rt::GETLIST(control, n);
        if (rt::check()) return;
        if (rt::STRCOMPARE(item, stored, SYSTEM::STR_IGNORECASE) == 0) {
          rt::SETLISTINDEX(control, n);
          break;
        }
      }
      break;
    }
    case Kind::Combo: rt::SETCOMBOTEXT(control, stored); break;
    case Kind::None: break;
  }
  rt::check();
}

// The first four words of the stored position, each read by STRTOINT (0 when missing).
Rect stored_position(std::string_view file, std::string_view section) {
  const std::string text = PROFILESTRGET(file, section, POSITION_KEY);
  auto word = [&text](int32_t n) { return rt::int_of_text(STRWORD(text, n)); };
  return Rect{word(1), word(2), word(3), word(4)};
}

Rect position_of(const rt::Value& window) {
  Rect r;
  rt::GETPOSITION(window, SYSTEM::POS_MODE0, r.x, r.y, r.w, r.h);
  rt::check();
  return r;
}

// 32-bit sums wrap around, as the language's integers do.
int32_t wrapped_sum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

bool save_position(std::string_view file, std::string_view section, const rt::Value& dialog) {
  const Rect stored = stored_position(file, section);
  Rect r = position_of(dialog);
  Rect max;
  rt::GETMAXPOSITION(dialog, SYSTEM::POS_MODE0, max.x, max.y, max.w, max.h);
  rt::check();
  // A maximised window keeps the place it had before, to come back to unmaximised.
  if (r.w == max.w && r.h == max.h) r = stored;
  return PROFILESTRPUT(file, section, POSITION_KEY,
                       SYSTEM::STR(r.x) + " " + SYSTEM::STR(r.y) + " " + SYSTEM::STR(r.w) + " " + SYSTEM::STR(r.h));
}

void load_position(std::string_view file, std::string_view section, const rt::Value& dialog) {
  const Rect current = position_of(dialog);
  Rect r = stored_position(file, section);
  int32_t border = 0;
  rt::GETBORDERSTYLE_WINDOW(dialog, border);
  rt::check();
  if (border != SIZEABLE) {
    r.w = current.w;
    r.h = current.h;
  }
  const int32_t screen_w = rt::GETPAGEWIDTH(SYSTEM::Sysscreen);
  const int32_t screen_h = rt::GETPAGEHEIGHT(SYSTEM::Sysscreen);
  rt::check();
  if (r.x < screen_w && wrapped_sum(r.x, r.w) > 0 && r.y < screen_h && wrapped_sum(r.y, r.h) > 0) {
    rt::SETPOSITION(dialog, SYSTEM::POS_MODE0, r.x, r.y, r.w, r.h);
    rt::check();
  }
}

bool save_font(std::string_view file, std::string_view section, const rt::Value& dialog) {
  bool bold = false, italic = false;
  int32_t size = 0;
  rt::GETFONTBOLD(dialog, bold);
  rt::check();
  rt::GETFONTITALIC(dialog, italic);
  rt::check();
  const std::string name = rt::GETFONTNAME(dialog);
  rt::check();
  rt::GETFONTSIZE(dialog, size);
  rt::check();
  return PROFILESTRPUT(file, section, "_Fontbold", bold ? "1" : "0") &&
         PROFILESTRPUT(file, section, "_Fontitalic", italic ? "1" : "0") &&
         PROFILESTRPUT(file, section, "_Fontname", name) && PROFILESTRPUT(file, section, "_Fontsize", SYSTEM::STR(size));
}

void load_font(std::string_view file, std::string_view section, const rt::Value& dialog) {
  const bool bold = PROFILESTRGET(file, section, "_Fontbold") == "1";
  const bool italic = PROFILESTRGET(file, section, "_Fontitalic") == "1";
  const std::string name = PROFILESTRGET(file, section, "_Fontname");
  const int32_t size = rt::int_of_text(PROFILESTRGET(file, section, "_Fontsize"));
  if (name.empty() || size == 0) return;
  rt::SETFONTBOLD(dialog, bold);
  rt::check();
  rt::SETFONTITALIC(dialog, italic);
  rt::check();
  rt::SETFONTNAME(dialog, name);
  rt::check();
  rt::SETFONTSIZE(dialog, size);
  rt::check();
}

// Runs `each` for every control that takes part, in the order of the dialog's control list.
template <class Each>
void each_control(const rt::Value& dialog, Each each) {
  const rt::Value controls = rt::CONTROLLIST(dialog);
  rt::check();
  for (const rt::Value& control : controls.as_list().items) {
    std::string name;
    const Kind kind = kind_of(control, name);
    if (kind != Kind::None) each(control, kind, name);
  }
}

}  // namespace

void SAVEINIFILE(std::string_view file, const rt::Value& dialog, bool position, bool font) {
  rt::Call call(CLASS, "SAVEINIFILE", 0, PROFSTR_ERRORHANDLER);
  if (file.empty() || !SYSTEM::ISLOADED(dialog)) return;
  rt::Str lower;
  rt::STRLOWER(rt::GETNAME(dialog), lower);
  const std::string section = capitalised(lower.take());
  // The puts stop at the first that fails: the rest would fail the same way, each with a box.
  bool written = true;
  each_control(dialog, [&](const rt::Value& control, Kind kind, const std::string& name) {
    if (written) written = PROFILESTRPUT(file, section, capitalised(name), saved_value(control, kind));
  });
  if (written && position) written = save_position(file, section, dialog);
  if (written && font) save_font(file, section, dialog);
}

void SAVEINIFILE(std::string_view file, const rt::Value& dialog) { SAVEINIFILE(file, dialog, false, false); }

void LOADINIFILE(std::string_view file, const rt::Value& dialog, bool position, bool font) {
  rt::Call call(CLASS, "LOADINIFILE", 0, PROFSTR_ERRORHANDLER);
  if (file.empty() || !SYSTEM::ISLOADED(dialog)) return;
  const std::string section = rt::GETNAME(dialog);
  each_control(dialog, [&](const rt::Value& control, Kind kind, const std::string& name) {
    load_value(control, kind, PROFILESTRGET(file, section, name));
  });
  if (position) load_position(file, section, dialog);
  if (font) load_font(file, section, dialog);
}

void LOADINIFILE(std::string_view file, const rt::Value& dialog) { LOADINIFILE(file, dialog, false, false); }

}  // namespace PROFSTR
