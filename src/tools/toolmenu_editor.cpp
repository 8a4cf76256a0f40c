// The editor options window: syntax colouring and its colours, automatic backups, and the Code
// window's bars and indentation, applied to the Code window on OK; and the Code window's font.
#include <array>

#include "dialogs/commdlgs_about.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "tools/toolmenu.h"

namespace TOOLMENU {

namespace {

constexpr std::array<std::string_view, 4> KEYS = {"Keywords", "Strings", "Comments", "FutureKeywords"};

struct Colour {
  const rt::Value& list;
  const rt::Value& group;
  const rt::Value& label;  // the stored value as read at load
};

std::array<Colour, 4> colours(EditorOptionsDlg& w) {
  return {{{w.lstkeywords, w.rbkeywords1, w.lblkeywords},
           {w.lststrings, w.rbstrings1, w.lblstrings},
           {w.lstcomments, w.rbcomments1, w.lblcomments},
           {w.lstfuturekeywords, w.rbfuturekeywords1, w.lblfuturekeywords}}};
}

// What the colour controls showed right after the load. A stored colour outside the palette
// shows as black; unless the user chose from its colour list or style group, and while its
// controls show what they showed at load, the stored value is kept as it is.
std::array<std::string, 4> shown_at_load;
std::array<bool, 4> chosen;

std::string hilite_section() { return "Hilite" + std::string(PRODUCT::SOURCE_EXT); }

int32_t value_of(const rt::Value& control) {
  int32_t value = 0;
  rt::GETVALUE(control, value);
  return value;
}

void enable_colours(EditorOptionsDlg& w) {
  DLGUTIL::SETENABLEDRANGE(w.window, w.rbkeywords1, w.lstfuturekeywords, value_of(w.hiliteon) == 1);
}

void on_load(EditorOptionsDlg& w) {
  const std::string ini = IDECORE::GETIDEINIFILE();
  PROFSTR::LOADINIFILE(ini, w.window, false, false);
  const auto c = colours(w);
  for (const Colour& pair : c) ADDCOLORITEMS(pair.list);
  for (std::size_t k = 0; k < c.size(); ++k) {
    std::string value;
    LOADHILITEVALUES(ini, hilite_section(), KEYS[k], c[k].list, c[k].group, value);
    rt::SETCAPTION(c[k].label, value);
    HILITEVALUESTOSTR(c[k].list, c[k].group, shown_at_load[k]);
  }
  chosen.fill(false);
  enable_colours(w);
}

// Marks the colour whose list or style button the user acted on.
void note_choice(EditorOptionsDlg& w, int32_t id) {
  const auto c = colours(w);
  for (std::size_t k = 0; k < c.size(); ++k) {
    bool hit = id == rt::ref_id(c[k].list);
    for (int32_t n = 1; n <= 3 && !hit; ++n) hit = id == rt::ref_id(rt::CONTROLARRAY(c[k].group, n));
    if (hit) chosen[k] = true;
  }
}

// A label's caption as the range messages quote it: without its access-key marks ("&&" is a
// plain "&") and without a closing colon.
std::string field_name(const rt::Value& label) {
  const std::string caption = rt::GETCAPTION(label);
  std::string name;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    name += caption[i];
  }
  name = SYSTEM::STRTRIM(name);
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

void on_ok(EditorOptionsDlg& w) {
  bool ok = false;
  DLGUTIL::DLGCHECKINTFIELD(w.autobackupinterval, field_name(w.label1), 0, MAX_BACKUP_INTERVAL, ok);
  if (!ok) return;
  DLGUTIL::DLGCHECKINTFIELD(w.autobackupmaxfiles, field_name(w.label3), 0, MAX_BACKUP_FILES, ok);
  if (!ok) return;
  const std::string ini = IDECORE::GETIDEINIFILE();
  const int32_t hilite = value_of(w.hiliteon);
  const bool switched = PROFSTR::PROFILESTRGET(ini, "EditorOptionsDlg", "HiliteOn") != std::to_string(hilite);

  // The values to store: what the controls show, or the stored value where they are as loaded.
  const auto c = colours(w);
  std::array<std::string, 4> values;
  bool changed = false;
  for (std::size_t k = 0; k < c.size(); ++k) {
    HILITEVALUESTOSTR(c[k].list, c[k].group, values[k]);
    if (!chosen[k] && values[k] == shown_at_load[k]) values[k] = rt::GETCAPTION(c[k].label);
    if (values[k] != rt::GETCAPTION(c[k].label)) changed = true;
  }
  if (changed) {
    const std::string sections = PROFSTR::PROFILESTRSECTIONS(ini);
    const int32_t count = rt::STRLINECOUNT(sections);
    for (int32_t n = 1; n <= count; ++n) {
      std::string section = SYSTEM::STRLINES(sections, n, 1);
      while (!section.empty() && (section.back() == '\n' || section.back() == '\r')) section.pop_back();
      if (section.compare(0, 6, "Hilite") != 0) continue;
      for (std::size_t k = 0; k < c.size(); ++k) {
        if (values[k] == rt::GETCAPTION(c[k].label) && values[k] != shown_at_load[k])
          PROFSTR::PROFILESTRPUT(ini, section, KEYS[k], values[k]);  // kept as stored
        else
          SAVEHILITEVALUES(ini, section, KEYS[k], c[k].list, c[k].group);
      }
    }
  }
  TEXTEDIT::EDITWNDSETSTATUS(TEXTEDIT::sdiedit, value_of(w.statusbaron) == 1);
  TEXTEDIT::EDITWNDSETNUMBERS(TEXTEDIT::sdiedit, value_of(w.numberbaron) == 1);
  TEXTEDIT::EDITWNDSETAUTOINDENT(TEXTEDIT::sdiedit, value_of(w.autoindenton) == 1);
  if (switched || changed) TEXTEDIT::EDITWNDSETTOKENS(TEXTEDIT::sdiedit, hilite);
  PROFSTR::SAVEINIFILE(ini, w.window, false, false);
  rt::HIDE(w.window);
}

}  // namespace

int32_t EDITOROPTIONSDLG(int32_t event, int32_t id, int32_t value) {
  EditorOptionsDlg& w = bound().editoroptionsdlg;
  if (event == SYSTEM::LOAD_EVENT) {
    on_load(w);
  } else if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(w.window);
    else if (value == SYSTEM::KEY_F1) detail::help(w.window);
  } else if (event == SYSTEM::CLICK_EVENT) {
    note_choice(w, id);
  } else if (event == SYSTEM::CHANGE_EVENT) {
    note_choice(w, id);
    if ((id == rt::ref_id(w.autobackupinterval) || id == rt::ref_id(w.autobackupmaxfiles)) &&
        !PROPEDIT::ISDIGITSTR(rt::GETTEXT(id == rt::ref_id(w.autobackupinterval) ? w.autobackupinterval
                                                                                  : w.autobackupmaxfiles)))
      rt::PLAYSOUND("");
  } else if (event == SYSTEM::COMMAND_EVENT) {
    note_choice(w, id);
    if (id == rt::ref_id(w.hiliteon)) enable_colours(w);
    else if (id == rt::ref_id(w.btnautobackupdelete)) TEXTEDIT::EDITWNDDELETEBACKUPS(rt::GETCAPTION(w.window));
    else if (id == rt::ref_id(w.pushbutton1)) on_ok(w);
    else if (id == rt::ref_id(w.pushbutton2)) rt::UNLOAD(w.window);
    else if (id == rt::ref_id(w.pushbutton3)) detail::help(w.window);
  }
  return 0;
}

void DO_OPTIONS_EDITOR(rt::Value& main, rt::Value& autobackuptimer) {
  EditorOptionsDlg& w = bound().editoroptionsdlg;
  rt::LOAD(w.window);
  const int32_t old_interval = rt::int_of_text(rt::GETTEXT(w.autobackupinterval));
  rt::SHOW(w.window, 1);
  if (!SYSTEM::ISLOADED(w.window)) return;
  TEXTEDIT::EDITWNDSETMAXSIZE(TEXTEDIT::sdiedit, main);
  const int32_t interval = rt::int_of_text(rt::GETTEXT(w.autobackupinterval));
  if (interval != old_interval) {
    TEXTEDIT::EDITWNDKILLTIMER(TEXTEDIT::sdiedit, autobackuptimer);
    TEXTEDIT::EDITWNDSETTIMER(TEXTEDIT::sdiedit, autobackuptimer, interval);
  }
  rt::UNLOAD(w.window);
}

void DO_OPTIONS_FONTS() { COMMDLGS::CHOOSEFONT(TEXTEDIT::sdiedit, true); }

}  // namespace TOOLMENU
