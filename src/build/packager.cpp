// PROGMENU's packager: Program - Copy EXE File, the window `packagerdlg`, and its file list.
#include "build/packager.h"

#include <algorithm>
#include <string>

#include "build/copyutil.h"
#include "build/runmenu.h"
#include "dialogs/dlgutil.h"
#include "dialogs/text_scan.h"
#include "dialogs/unit_windows.h"
#include "editor/outline.h"
#include "library/system.h"
#include "program/progmenu.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace PROGMENU {

// Drives the window that lists a built program's files and copies them elsewhere. COPY_EXE_FILE
// checks the main file, offers a build when it is out of date and passes the file list to
// PACKAGERDIALOG, which loads the window, fills it and shows it modally. While it is shown,
// PACKAGERDLG receives its events and sends a press of a copy button to copy_with, which reads the
// items back from the list control and hands them to COPYUTIL. These routines share `packager`, so
// packager_init must have bound it before any of them runs.
PackagerControls packager;

namespace {

constexpr const char* CLASS = "PROGMENU";
constexpr const char* WINDOW = "packagerdlg";
constexpr char TAB = '\t';
// A std::string and not a view, so that string literals can be joined to it with +.
const std::string NL(SYSTEM::NEWLINE);
constexpr std::string_view CAPTION = "Program-Copy EXE File";
constexpr int32_t BUTTON_WIDTH = 48;
constexpr int32_t BUTTON_HEIGHT = 64;
// Buttons 0 to 3 copy, 4 is help and 5 closes. The loops that disable or dispatch the copy buttons
// stop at this count, so a new copy button must go before help.
constexpr int32_t COPY_BUTTONS = 4;

struct Button {
  const char* icon;
  const char* caption;  // two lines
  const char* wait;     // the text shown in label1 while the button's copy runs
};
// The index is shared with p.buttons and with the switch in copy_with, so the order must change in
// all three together. The last two have no wait text because they never reach copy_with.
constexpr Button BUTTONS[6] = {
    {"disk09.ico", "Copy to\nfloppy", "Please wait, copying files to floppy disk..."},
    {"folder1.ico", "Copy to\nfolder", "Please wait, copying files to a folder..."},
    {"zip.ico", "Copy to\nzip file", "Please wait, zipping files..."},
    {"installer1.ico", "Create\ninstaller", "Please wait, creating the installer..."},
    {"help95.ico", "Help\n", ""},
    {"exit3.ico", "Close\nwindow", ""},
};

// An item's file: its text before the first TAB, at most 255 characters.
std::string item_name(std::string_view item) {
  const std::size_t tab = item.find(TAB);
  // With no TAB, find gives npos and the limit becomes 255, so the whole item is taken as the name
  // up to that length. "a.exe<TAB>12 byte(s)" has its TAB at 5 and gives "a.exe".
  return std::string(item.substr(0, std::min<std::size_t>(tab, 255)));
}

// Removes every CR and LF at the end, in any order, so that "a.exe\r\n" is looked up on disk as
// "a.exe".
std::string without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

// Reads back the help file and key that PACKAGERDIALOG stored as captions of two controls; with
// either one empty, nothing happens.
void help() {
  const std::string file = rt::GETCAPTION(packager.lblhelpfile);
  const std::string key = rt::GETCAPTION(packager.lblhelpkey);
  if (!file.empty() && !key.empty()) SYSTEM::MULTIHELP(0, file, SYSTEM::HELP_KEY, key);
}

// The window keeps label1 across its top, the list filling it, and the buttons as one block
// centred along its bottom edge. `value` is the resize event's (the size before the change; 0 at
// load: the minimum size).
void follow_size(int32_t value, bool load) {
  PackagerControls& p = packager;
  if (!load) {
    SYSTEM::ADJUSTCONTROLPOS(p.window, p.label1, 1, value, SYSTEM::DRAW_STRETCH, SYSTEM::ALIGN_TOP);
    SYSTEM::ADJUSTCONTROLPOS(p.window, p.iconlist1, 1, value, SYSTEM::DRAW_STRETCH, SYSTEM::DRAW_STRETCH);
  }
  // The buttons are separate controls (each has its own name), so the block is moved here as
  // a control array of them would be: down with the bottom edge, centred as a whole.
  for (const rt::Value& b : p.buttons)
    SYSTEM::ADJUSTCONTROLPOS(p.window, b, 1, value, SYSTEM::ALIGN_LEFT, SYSTEM::ALIGN_BOTTOM);
  // The block's extent starts from the first button and is widened by each of the others, so it
  // holds whatever their order from left to right. It is measured after the move above.
  const SYSTEM::Place first = SYSTEM::place_of(p.buttons[0]);
  int32_t left = first.x, right = first.x + first.width;
  for (const rt::Value& b : p.buttons) {
    const SYSTEM::Place q = SYSTEM::place_of(b);
    left = std::min(left, q.x);
    right = std::max(right, q.x + q.width);
  }
  const SYSTEM::Place window = SYSTEM::place_of(p.window);
  int32_t mx = 0, my = 0, min_width = 0, min_height = 0;
  rt::GETMINPOSITION(p.window, 0, mx, my, min_width, min_height);
  // A window narrower than its minimum is treated as having the minimum width, so the block is not
  // centred on a size too small for it.
  const int32_t width = std::max(window.width, min_width);
  // One shift for all the buttons keeps the gaps between them. With buttons from 10 to 310 in a
  // window 400 wide, it is (400 - 300) / 2 - 10 = 40, and the block then runs from 50 to 350.
  const int32_t shift = (width - (right - left)) / 2 - left;
  if (shift == 0) return;
  for (const rt::Value& b : p.buttons) {
    const SYSTEM::Place q = SYSTEM::place_of(b);
    rt::SETPOSITION(b, 0, q.x + shift, q.y, q.width, q.height);
  }
}

void on_load() {
  PackagerControls& p = packager;
  for (int i = 0; i < 6; ++i) {
    std::string picture;
    DLGUTIL::CREATELABELEDBUTTON(PROJEDIT::picture_file(BUTTONS[i].icon), BUTTONS[i].caption, BUTTON_WIDTH,
                                 BUTTON_HEIGHT, picture);
    rt::SETPICTURE(p.buttons[i], picture);
  }
  SYSTEM::Place at;
  rt::GETPOSITION(p.window, 0, at.x, at.y, at.width, at.height);
  // The size the window is loaded with becomes its minimum. This must come before follow_size,
  // which reads the minimum width back to centre the buttons.
  rt::SETMINPOSITION(p.window, 0, at.x, at.y, at.width, at.height);
  follow_size(0, true);
}

// The first VERSIONINFO entry of the main file's resource script; empty when it has none.
std::string version_entry(const std::string& main_file) {
  rt::Str listing, message;
  rt::RESOURCEINFO(rt::CHANGEEXTENSION(main_file, SYSTEM::EXT_RC), "VERSIONINFO", "*", 0, listing, message);
  const std::string text = listing.take();
  // Only the first line of the listing counts; without a line end, find gives npos and substr
  // takes the whole text.
  return dialogs::first_token(std::string_view(text).substr(0, text.find('\n')));
}

// The installer: the program's version information is confirmed (and, when changed, the
// program built again) before COPYUTIL writes and compiles the installer script.
void create_installer(const std::string& title, const std::string& items) {
  // The program the command checked and listed: the Program window's main file, else the Code
  // window's class (with only the Code window open there would be no version information to
  // confirm, and the installer would be made without the program's name).
  const std::string main_file = PROJEDIT::COMPILERGETMAINFILE();
  std::string answer;
  PROJEDIT::PROGRAMPROPERTIESDIALOG("Program Properties (Needed for Installer)", main_file, version_entry(main_file),
                                    answer);
  if (rt::check()) return;
  // Any other answer, such as a cancelled dialog, ends here with no installer made.
  if (answer != "OK" && answer != "SAVE") return;
  if (answer == "SAVE") {
    SYSTEM::MSGBOX("The Program Properties have changed." + NL +
                   "About to do a Quickbuild to bring the program up to date.");
    bool built = false;
    RUNMENU::DO_QUICKBUILD(false, built);
  }
  DLGUTIL::VersionFields f;
  // The entry and its fields are read afresh after the dialog and any build, so that properties
  // changed there are the ones the installer gets.
  const bool known = DLGUTIL::LOADVERSIONINFO(main_file, version_entry(main_file), f);
  if (rt::check() || !known) return;
  // The block's reader gives the version as four numbers separated by blanks; the installer
  // shows it as the program's version, "1.2.0.0".
  const std::string version = SYSTEM::STRCHG(f.version, " ", ".");
  COPYUTIL::COPYTOINSTALLER(title, f.comments, f.company, f.copyright, f.trademarks, f.product, f.description,
                            version, items, IDECORE::GETCOMPILERDIR());
}

void copy_with(int button) {
  PackagerControls& p = packager;
  // The wait text takes the place of the description in label1, so the description is kept here to
  // be put back after the copy.
  const std::string saved = rt::GETCAPTION(p.label1);
  rt::SETCAPTION(p.label1, BUTTONS[button].wait);
  const std::string title = rt::GETCAPTION_WINDOW(p.window);
  const std::string items = rt::GETLIST_ALL(p.iconlist1);
  switch (button) {
    case 0: COPYUTIL::COPYTOFLOPPY(title, items); break;
    case 1: COPYUTIL::COPYTOFOLDER(title, items); break;
    case 2: COPYUTIL::COPYTOZIP(title, items, IDECORE::GETCOMPILERDIR()); break;
    // Stands for button 3, the installer; the caller passes nothing above COPY_BUTTONS - 1.
    default: create_installer(title, items); break;
  }
  // The window may have been unloaded by the time the copy returns, and then there is no label to
  // restore.
  if (SYSTEM::ISLOADED(p.window)) rt::SETCAPTION(p.label1, saved);
}

}  // namespace

void LISTBOXADDFILES(const rt::Value& list, std::string_view files) {
  rt::Call call(CLASS, "LISTBOXADDFILES");
  if (rt::GETTYPEOF(list) != "Iconlist") return;
  // Emptied first, so that a second call replaces the list and does not add to it.
  rt::CLEAR(list);
  PROJEDIT::detail::RowPictures pictures;
  dialogs::each_line(files, [&list, &pictures](std::string_view line) {
    const std::string name = without_line_end(line);
    const int32_t size = rt::FILESIZE(name);
    // Only -1 means missing: a file of 0 bytes gets the tick and "0 byte(s)".
    if (size == -1) {
      PROJEDIT::detail::add_picture_item(list, -1, name + TAB, "cross.bmp", pictures);
    } else {
      PROJEDIT::detail::add_picture_item(list, -1, name + TAB + std::to_string(size) + " byte(s)", "tick.bmp", pictures);
    }
    return !rt::failed();
  });
  rt::ALIGNITEMS(list);
}

// Looks each file up on disk again by the name in its item, instead of trusting the picture or
// size text set when the list was filled.
int32_t LISTBOXCOUNTFILES(const rt::Value& list) {
  rt::Call call(CLASS, "LISTBOXCOUNTFILES");
  if (rt::GETTYPEOF(list) != "Iconlist") return 0;
  int32_t count = 0, found = 0;
  rt::GETLISTCOUNT(list, count);
  // List items are numbered from 1, so the last one is `count` itself.
  for (int32_t i = 1; i <= count; ++i)
    if (rt::FILESIZE(item_name(without_line_end(rt::GETLIST(list, i)))) != -1) ++found;
  return found;
}

void PACKAGERDIALOG(std::string_view title, std::string_view description, std::string_view files,
                    std::string_view help_file, std::string_view help_key) {
  rt::Call call(CLASS, "PACKAGERDIALOG");
  PackagerControls& p = packager;
  // Loaded before anything is filled in: the captions and list items below go into the window's
  // own controls.
  rt::LOAD(p.window);
  if (rt::check()) return;
  rt::SETCAPTION_WINDOW(p.window, title);
  rt::SETCAPTION(p.label1, description);
  rt::SETCAPTION(p.lblhelpfile, help_file);
  rt::SETCAPTION(p.lblhelpkey, help_key);
  LISTBOXADDFILES(p.iconlist1, files);
  // When filling the list fails, the window is taken down here, since it would otherwise stay
  // loaded without ever being shown.
  if (rt::check()) {
    if (SYSTEM::ISLOADED(p.window)) rt::UNLOAD(p.window);
    return;
  }
  int32_t count = 0;
  rt::GETLISTCOUNT(p.iconlist1, count);
  // One missing file is enough to disable copying: 5 items with 4 found gives 4 < 5. The empty
  // list needs its own test, as 0 < 0 is false. This has to be done before SHOW, which returns
  // only when the window is closed.
  if (count == 0 || LISTBOXCOUNTFILES(p.iconlist1) < count)
    for (int i = 0; i < COPY_BUTTONS; ++i) rt::SETENABLED(p.buttons[i], false);
  rt::SHOW(p.window, 1);
  // Escape and the Close button unload the window themselves, so it is unloaded here only if it is
  // still there.
  if (SYSTEM::ISLOADED(p.window)) rt::UNLOAD(p.window);
  rt::check();
}

int32_t PACKAGERDLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "PACKAGERDLG");
  PackagerControls& p = packager;
  if (event == SYSTEM::KEY_EVENT) {
    if (value == SYSTEM::KEY_ESCAPE) rt::UNLOAD(p.window);
    else if (value == SYSTEM::KEY_F1) help();
  } else if (event == SYSTEM::LOAD_EVENT) {
    on_load();
  } else if (event == SYSTEM::COMMAND_EVENT) {
    // The event carries just a control's number; it is made into a reference so that it can be
    // compared with the buttons bound at start-up.
    const rt::Value sender = rt::make_reference(WINDOW, id);
    for (int i = 0; i < COPY_BUTTONS; ++i)
      if (sender == p.buttons[i]) copy_with(i);
    if (sender == p.buttons[4]) help();
    else if (sender == p.buttons[5]) rt::UNLOAD(p.window);
  } else if (event == SYSTEM::RESIZE_EVENT) {
    follow_size(value, false);
  }
  // Errors left pending by whichever branch ran are dealt with here, before control goes back to
  // the window system.
  rt::check();
  return 0;
}

void COPY_EXE_FILE() {
  rt::Call call(CLASS, "DO_COPY_EXE");
  const std::string caption(CAPTION);
  const std::string file = PROJEDIT::COMPILERGETMAINFILE();
  std::string files, files_error, stale, stale_error;
  IDECORE::LOADDEPLIST(file, "/ft", true, files, files_error);
  IDECORE::LOADDEPLIST(file, "/fq", true, stale, stale_error);
  if (rt::check()) return;
  // Either list failing stops the command. When both fail, only the message for the first is
  // shown.
  if (!files_error.empty() || !stale_error.empty()) {
    SYSTEM::MSGBOX("It is not possible to copy the EXE file." + NL + (files_error.empty() ? stale_error : files_error));
    return;
  }
  if (!rt::ISMAINCLASS(file, SYSTEM::FILE_TEXT)) {
    SYSTEM::MSGBOX("File '" + file + "' is not a main class." + NL +
                   "It is only possible to copy the EXE file after compiling a main class.");
    return;
  }
  if (!stale.empty()) {
    rt::PLAYSOUND("");
    rt::Str answer;
    rt::MSGBOX_RT(caption,
                  "File '" + file + "' is not up to date." + NL +
                      "It should be brought up to date before copying the EXE file." + NL +
                      "Do you want to bring the files up to date now?" + NL,
                  "Yes\nNo\nCancel\n", answer);
    if (rt::check()) return;
    // "Yes" goes on only if the build succeeded, "No" goes on with the EXE file as it is, and
    // "Cancel" or any other answer gives up.
    const std::string chosen = answer.take();
    if (chosen == "Yes") {
      bool built = false;
      RUNMENU::DO_QUICKBUILD(false, built);
      if (!built) return;
    } else if (chosen != "No") {
      return;
    }
  }
  const std::string description =
      "This command copies the EXE file and its supporting files "
      "(bitmaps, icons etc) to any destination. These files may "
      "then be installed to a single folder on another computer "
      "and run from there.";
  // The two lists are joined with nothing between them, so the first must end in a line end or its
  // last name would run into the first library file. The help key is the caption with its hyphen
  // changed: "Program_Copy EXE File".
  PACKAGERDIALOG(caption, description, files + IDECORE::GETLIBRARYFILES(), IDECORE::GETHELPFILE(),
                 SYSTEM::STRCHG(caption, "-", "_"));
}

void packager_init() {
  PackagerControls& p = packager;
  dialogs::bind_window(p.window, WINDOW, PACKAGERDLG);
  p.label1 = dialogs::bind_control(WINDOW, "label1");
  p.iconlist1 = dialogs::bind_control(WINDOW, "iconlist1");
  p.lblhelpfile = dialogs::bind_control(WINDOW, "lblhelpfile");
  p.lblhelpkey = dialogs::bind_control(WINDOW, "lblhelpkey");
  // Controls are numbered from 1 and the array from 0: buttons[0] is bitmapbutton1.
  for (int i = 0; i < 6; ++i) p.buttons[i] = dialogs::bind_control(WINDOW, "bitmapbutton" + std::to_string(i + 1));
  // Set last, so that the command becomes available only once the window and its controls are
  // bound.
  copy_exe_command() = COPY_EXE_FILE;
}

// Undoes packager_init in reverse: the command is withdrawn first, and the window is released
// while `packager` still holds its reference.
void packager_final() {
  copy_exe_command() = nullptr;
  dialogs::release_window(packager.window);
  packager = {};
}

}  // namespace PROGMENU
