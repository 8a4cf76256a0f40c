// COMMDLGS's bound windows and controls, made by the unit's start-up and released by its clean-up.
// Shared by the unit's own dialogs; not for other units.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace COMMDLGS::windows {

struct Bound {
  rt::Value aboutdlg, about_label1, about_pushbutton1, about_edit1;
  struct Find {
    rt::Value window, pushbutton3, helpfile, helpkey, pushbutton1, edit1, pushbutton2, check1, check2, radio1, radio2;
  } find;
  struct Replace {
    rt::Value window, pushbutton4, helpfile, helpkey, pushbutton1, edit1, pushbutton2, replaceall, pushbutton3, edit2,
        check1, check2, check3, radio1, radio2;
  } replace;
  struct GotoLine {
    rt::Value window, edit1, pushbutton3, helpfile, helpkey, pushbutton1, pushbutton2;
  } gotoline;
  rt::Value splashdlg, splash_lblselectedbutton, splash_pushbutton1;
  struct Examples {
    rt::Value window, helpfile, helpkey, iconlist1, lbloldselection, resourcedir, compilerdir, examplesdir, image1,
        label1, label2, lbllastbutton, pushbutton1;
  } examples;
};

Bound& bound();

// The help of a dialog: the topic in its hidden label `helpkey` of the file in `helpfile`.
void show_help(const rt::Value& helpfile, const rt::Value& helpkey);
// Escape unloads the dialog; F1 shows its help when the help button is visible, else beeps.
void dialog_key(rt::Value& dialog, int32_t key, const rt::Value& help_button, const rt::Value& helpfile,
                const rt::Value& helpkey);
// Loads a dialog and sets its title, its help labels and whether its help button shows (only
// when the help file is not blank); false when it could not be loaded.
bool load_dialog(rt::Value& dialog, std::string_view caption, const rt::Value& help_button,
                 const rt::Value& helpfile, const rt::Value& helpkey, std::string_view help_file,
                 std::string_view help_topic);
// A control's value is 1.
bool is_on(const rt::Value& control);

}  // namespace COMMDLGS::windows
