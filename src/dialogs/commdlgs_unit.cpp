// COMMDLGS's start-up, clean-up and error handler.
//
// The start-up binds the six dialogs of the unit and their controls (a window with its callback,
// a control with the resource id of its name); the clean-up releases them in the same order and
// then cleans up SYSTEM. The handler reports every error left pending in the unit's routines.
#include <string>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_windows.h"
#include "dialogs/unit_windows.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"

namespace COMMDLGS {

rt::UnitState unit;

namespace windows {

Bound& bound() {
  static Bound b;
  return b;
}

void show_help(const rt::Value& helpfile, const rt::Value& helpkey) {
  SYSTEM::MULTIHELP(0, rt::GETCAPTION(helpfile), SYSTEM::HELP_KEY, rt::GETCAPTION(helpkey));
}

void dialog_key(rt::Value& dialog, int32_t key, const rt::Value& help_button, const rt::Value& helpfile,
                const rt::Value& helpkey) {
  if (key == SYSTEM::KEY_ESCAPE) {
    rt::UNLOAD(dialog);
  } else if (key == SYSTEM::KEY_F1) {
    bool visible = false;
    rt::GETVISIBLE(help_button, visible);
    if (visible)
      show_help(helpfile, helpkey);
    else
      rt::PLAYSOUND("");
  }
}

bool load_dialog(rt::Value& dialog, std::string_view caption, const rt::Value& help_button, const rt::Value& helpfile,
                 const rt::Value& helpkey, std::string_view help_file, std::string_view help_topic) {
  rt::LOAD(dialog);
  if (rt::check()) return false;
  rt::SETCAPTION_WINDOW(dialog, caption);
  rt::SETCAPTION(helpfile, help_file);
  rt::SETCAPTION(helpkey, help_topic);
  rt::SETVISIBLE(help_button, !SYSTEM::STRTRIM(help_file).empty());
  return !rt::check();
}

bool is_on(const rt::Value& control) {
  int32_t value = 0;
  rt::GETVALUE(control, value);
  return value == 1;
}

}  // namespace windows

bool is_word_char(int32_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code == '_';
}

namespace {

// Binds each control of the window to the reference beside its name.
void bind_controls(std::string_view window, std::initializer_list<std::pair<rt::Value*, const char*>> controls) {
  for (auto [ref, name] : controls) *ref = dialogs::bind_control(window, name);
}

}  // namespace

void COMMDLGS_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  using dialogs::bind_window;
  windows::Bound& b = windows::bound();
  bind_window(b.aboutdlg, "aboutdlg", ABOUTDLG);
  bind_controls("aboutdlg",
                {{&b.about_label1, "label1"}, {&b.about_pushbutton1, "pushbutton1"}, {&b.about_edit1, "edit1"}});

  auto& f = b.find;
  bind_window(f.window, "finddlg", FINDDLG);
  bind_controls("finddlg", {{&f.pushbutton3, "pushbutton3"},
                            {&f.helpfile, "helpfile"},
                            {&f.helpkey, "helpkey"},
                            {&f.pushbutton1, "pushbutton1"},
                            {&f.edit1, "edit1"},
                            {&f.pushbutton2, "pushbutton2"},
                            {&f.check1, "check1"},
                            {&f.check2, "check2"},
                            {&f.radio1, "radio1"},
                            {&f.radio2, "radio2"}});

  auto& r = b.replace;
  bind_window(r.window, "replacedlg", REPLACEDLG);
  bind_controls("replacedlg", {{&r.pushbutton4, "pushbutton4"},
                               {&r.helpfile, "helpfile"},
                               {&r.helpkey, "helpkey"},
                               {&r.pushbutton1, "pushbutton1"},
                               {&r.edit1, "edit1"},
                               {&r.pushbutton2, "pushbutton2"},
                               {&r.replaceall, "replaceall"},
                               {&r.pushbutton3, "pushbutton3"},
                               {&r.edit2, "edit2"},
                               {&r.check1, "check1"},
                               {&r.check2, "check2"},
                               {&r.check3, "check3"},
                               {&r.radio1, "radio1"},
                               {&r.radio2, "radio2"}});

  auto& g = b.gotoline;
  bind_window(g.window, "gotolinedlg", GOTOLINEDLG);
  bind_controls("gotolinedlg", {{&g.edit1, "edit1"},
                                {&g.pushbutton3, "pushbutton3"},
                                {&g.helpfile, "helpfile"},
                                {&g.helpkey, "helpkey"},
                                {&g.pushbutton1, "pushbutton1"},
                                {&g.pushbutton2, "pushbutton2"}});

  bind_window(b.splashdlg, "splashdlg", SPLASHDLG);
  bind_controls("splashdlg",
                {{&b.splash_lblselectedbutton, "lblselectedbutton"}, {&b.splash_pushbutton1, "pushbutton1"}});

  auto& e = b.examples;
  bind_window(e.window, "openexampledlg", OPENEXAMPLEDLG);
  bind_controls("openexampledlg", {{&e.helpfile, "helpfile"},
                                   {&e.helpkey, "helpkey"},
                                   {&e.iconlist1, "iconlist1"},
                                   {&e.lbloldselection, "lbloldselection"},
                                   {&e.resourcedir, "resourcedir"},
                                   {&e.compilerdir, "compilerdir"},
                                   {&e.examplesdir, "examplesdir"},
                                   {&e.image1, "image1"},
                                   {&e.label1, "label1"},
                                   {&e.label2, "label2"},
                                   {&e.lbllastbutton, "lbllastbutton"},
                                   {&e.pushbutton1, "pushbutton1"}});
}

void COMMDLGS_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  windows::Bound& b = windows::bound();
  for (rt::Value* window :
       {&b.aboutdlg, &b.find.window, &b.replace.window, &b.gotoline.window, &b.splashdlg, &b.examples.window})
    dialogs::release_window(*window);
  b = windows::Bound();
  SYSTEM::SYSTEM_UNITFINAL();
}

void COMMDLGS_ERRORHANDLER(int32_t number) {
  // The flag stays set while a box is up, so an error raised inside it shows no second box.
  if (!SYSTEM::enter_errorhandler()) return;
  const std::string nl(SYSTEM::NEWLINE);
  // A readme.txt that is no XML data file at all (not well formed, too deep, a line too long) is
  // as invalid as one whose values do not fit, and gets the same box.
  if ((number >= SYSTEM::ERR_BOOLEAN_CONVERSION && number <= SYSTEM::ERR_LAST_CONVERSION) ||
      (SYSTEM::is_xml_error(number) && rt::error_in_contents())) {
    rt::PLAYSOUND("");
    SYSTEM::MSGBOX("Error",
                   std::string(rt::ERRORTEXT(number)) + " (error " + std::to_string(number) + ")." + nl +
                       "One of the \"readme.txt\" XML example files is invalid." + nl +
                       "Either fix the file or delete it.",
                   "OK\n");
  } else {
    // Continue or Halt for 704 and the run-time's continuable numbers, the box of a failed read,
    // "OK" for what another file's contents gave (a picture that is none), else the end of the
    // program.
    SYSTEM::ERRORBOX_DECIDE(number, number == SYSTEM::ERR_RESOURCE_FILE_MISSING || SYSTEM::is_continuable(number));
    return;
  }
  SYSTEM::reset_errorhandler();
  rt::mark_handled();
}

}  // namespace COMMDLGS
