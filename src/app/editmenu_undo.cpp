// Edit - Undo: restoring the Code window's file from one of its automatic backups, the restore
// dialog `undodlg` and the time a backup's name carries.
//
// A restore keeps the current file: it is first renamed to a new backup (the restore can itself
// be undone the same way), and only once that rename has happened is the chosen backup copied in
// its place. When the rename cannot be done, nothing is copied and the file is opened again as it
// was. The auto-backup timer is stopped from before the dialog until after the reload, so no tick
// writes or prunes a backup of the file while it is being replaced.
#include <string>

#include "app/editmenu.h"
#include "dialogs/unit_windows.h"
#include "editor/textedit.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace EDITMENU {

namespace {

constexpr const char* CLASS = "EDITMENU";
constexpr const char* UNDO_WINDOW = "undodlg";
constexpr std::string_view DETAILS_SHOW = "Details...";
constexpr std::string_view DETAILS_HIDE = "Hide details";
constexpr int32_t MARGIN = 20;
constexpr std::string_view PROMPT_PICTURE = "YYYY-MM-DD hh:mm";
constexpr int32_t HELP_REPLACEMENTS = 100;

UndoControls& bound() {
  static UndoControls b;
  return b;
}

// The file's name and extension without its folder.
std::string name_and_ext(std::string_view file) {
  std::string drive, folder, name, ext;
  SYSTEM::SPLITPATH(file, drive, folder, name, ext);
  return name + ext;
}

// The dialog's caption as a help keyword: "-" as "_", cut before the first "(".
void help() {
  std::string key = SYSTEM::STRCHG(rt::GETCAPTION(bound().window), "-", "_", 1, HELP_REPLACEMENTS);
  if (size_t open = key.find('('); open != std::string::npos) key.resize(open);
  SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, key);
}

// Shows or hides the numbered steps: the dialog ends below `last` (the steps, or the question
// alone) and the OK buttons move to just below it.
void toggle_details() {
  UndoControls& b = bound();
  const bool show = rt::GETCAPTION(b.pushbutton2) == DETAILS_SHOW;
  const rt::Value& last = show ? b.lblmoredetails : b.lblprompt;
  int32_t dx = 0, dy = 0, dw = 0, dh = 0, lx = 0, ly = 0, lw = 0, lh = 0, bx = 0, by = 0, bw = 0, bh = 0;
  rt::GETPOSITION(b.window, 0, dx, dy, dw, dh);
  rt::GETPOSITION(last, 0, lx, ly, lw, lh);
  rt::GETPOSITION(b.pushbutton1, 0, bx, by, bw, bh);
  rt::SETPOSITION(b.window, 0, dx, dy, dw, ly + lh + bh + 2 * MARGIN);
  int32_t low = 0, high = 0;
  rt::CONTROLLBOUND(b.pushbutton1, low);
  rt::CONTROLUBOUND(b.pushbutton1, high);
  for (int32_t i = low; i <= high; ++i) {
    const rt::Value member = rt::CONTROLARRAY(b.pushbutton1, i);
    int32_t x = 0, y = 0, w = 0, h = 0;
    rt::GETPOSITION(member, 0, x, y, w, h);
    rt::SETPOSITION(member, 0, x, ly + lh + MARGIN, w, h);
  }
  rt::SETCAPTION(b.pushbutton2, show ? DETAILS_HIDE : DETAILS_SHOW);
  rt::SETVISIBLE(b.label4, show);
  rt::SETVISIBLE(b.lblmoredetails, show);
}

// Whether the backup can serve as a restore point: an ordinary file this user may read. A named
// pipe, a folder or another user's file could not be copied in, after the file had been renamed
// and its text in the Code window closed.
bool usable_restore_point(std::string_view backup) {
  if (rt::FILESIZE(backup) < 0) return false;
  rt::DATAFILE file;
  return rt::FILEOPEN(backup, 'R', file) == 0;
}

// Step 9 of a confirmed restore: the file is closed in the Code window (which may ask to save
// it), its text kept under `keep`, replaced by the backup and opened again. The text goes to
// `keep` as a copy rather than by renaming the file, and the backup then replaces the file whole:
// a restore stopped at any instant leaves the file with its own text or the backup's, never no
// file at all. The copy is a backup like the timer's: it grants no one more than the file does,
// and it is a new file: as a rename would, it never takes the place of anything that has the name
// already, nor writes through it (a link there); the file is then not replaced, and a box says so.
void replace_with_backup(std::string_view file, std::string_view backup, std::string_view keep) {
  if (TEXTEDIT::name_taken(keep)) {
    SYSTEM::MSGBOX("The following file was not restored:\n\n\t'" + std::string(file) +
                   "'\n\nIts text is kept as a backup first, and something has that backup's name already (a "
                   "file, a folder or a link):\n\n\t'" + std::string(keep) +
                   "'\n\nIt is left as it is, and nothing is written into it or through it.\n");
    return;
  }
  TEXTEDIT::EDITWNDCLOSE(TEXTEDIT::sdiedit, true);
  rt::check();
  if (!TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit).empty()) return;  // the close was cancelled
  // Another window that shows the file (the Dialog window on a script) saves its changes first,
  // so that they are kept with the file's text, and shows the restored file afterwards, as the
  // environment's own write.
  if (!SYSTEM::before_writing(file)) {
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
    rt::check();
    return;
  }
  struct ShownAfter {
    std::string_view file;
    ~ShownAfter() { SYSTEM::after_writing(file); }
  } shown_after{file};
  const rt::Value f = rt::Value::string(file);
  bool kept = true;
  if (rt::FILESIZE(file) >= 0) {
    rt::copy_to_backup(file, keep);
    kept = rt::pending() == 0 && rt::FILESIZE(keep) >= 0;
  }
  rt::check();
  if (kept) {
    rt::COPYFILE(rt::Value::string(backup), f);
    rt::check();
  }
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, file, false, 0);
  rt::check();
}

}  // namespace

UndoControls& undo_controls() { return bound(); }

void undo_bind() {
  UndoControls& b = bound();
  dialogs::bind_window(b.window, UNDO_WINDOW, UNDODLG);
  for (auto [ref, name] : {std::pair{&b.lblprompt, "lblprompt"}, {&b.lblcurrentfile, "lblcurrentfile"},
                           {&b.lblbackupfile, "lblbackupfile"}, {&b.label4, "label4"},
                           {&b.lblmoredetails, "lblmoredetails"}, {&b.pushbutton1, "pushbutton1"},
                           {&b.pushbutton2, "pushbutton2"}, {&b.pushbutton3, "pushbutton3"},
                           {&b.pushbutton4, "pushbutton4"}})
    *ref = dialogs::bind_control(UNDO_WINDOW, name);
}

void undo_release() {
  dialogs::release_window(bound().window);
  bound() = UndoControls();
}

void FILEGETEMBEDDEDDATE(std::string_view file, std::string& date) {
  date.clear();
  // A backup's own name carries its time at the end; a folder or file name with parentheses in
  // front of it must not be taken for it.
  if (TEXTEDIT::is_backup_name(file)) {
    date = std::string(file.substr(file.size() - 24, 19));
    return;
  }
  const size_t open = file.find('('), close = file.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos) return;
  // 1-based, as the positions after "(" and before ")": the text needs two characters or more.
  const int64_t start = static_cast<int64_t>(open) + 2, end = static_cast<int64_t>(close);
  if (start > 1 && start < end) date = std::string(file.substr(open + 1, close - open - 1));
}

void DO_UNDO(std::string_view caption, std::string_view backup, rt::Value& autobackuptimer) {
  rt::Call call(CLASS, "DO_UNDO", 0, EDITMENU_ERRORHANDLER);
  const std::string file = TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit);
  const std::string name = name_and_ext(file);
  if (file.empty() || !TEXTEDIT::names_whole_file(file)) {
    SYSTEM::MSGBOX("The following filename:\n\n\t'" + file +
                   "'\n\nis missing or invalid. No restore points are available for this file.\n");
    return;
  }
  if (!usable_restore_point(backup)) {
    SYSTEM::MSGBOX("The following backup file:\n\n\t'" + std::string(backup) +
                   "'\n\nis missing or invalid. The file cannot be used as a restore point.\n");
    return;
  }
  TEXTEDIT::EDITWNDKILLTIMER(TEXTEDIT::sdiedit, autobackuptimer);
  rt::check();

  // The current file is kept as a new backup; a file that cannot have one is not replaced.
  std::string keep, unused;
  int32_t code = TEXTEDIT::BACKUP_OK;
  TEXTEDIT::EDITWNDGETBACKUPNAME(file, keep, unused, code);
  if (code != TEXTEDIT::BACKUP_OK) {
    SYSTEM::MSGBOX(TEXTEDIT::backup_warning(file, code));
  } else {
    UndoControls& b = bound();
    rt::LOAD(b.window);
    rt::SETCAPTION(b.window, caption);
    rt::SETCAPTION(b.lblcurrentfile, file);
    rt::SETCAPTION(b.lblbackupfile, backup);
    std::string stamp;
    FILEGETEMBEDDEDDATE(backup, stamp);
    const std::string time = TIMEUTIL::TIMEMAKEFULLSTR(stamp);
    const std::string day = TIMEUTIL::TIMEDAYNUMBERTOSTR(TIMEUTIL::TIMEGETDAYNUMBER(time));
    rt::SETCAPTION(b.lblprompt, "Restore '" + name + "' to how it was on " + day + " " +
                                    TIMEUTIL::FORMATTIME(time, PROMPT_PICTURE) + ".");
    std::string steps;
    int32_t step = 0;
    auto add = [&](const std::string& text) { steps += std::to_string(++step) + text + "\n"; };
    bool modified = false;
    rt::GETMODIFY(TEXTEDIT::sdiedit, modified);
    if (modified) add(". You will be prompted whether to save changes in the text editor.");
    add(". The copy of '" + name + "' in the editor will be closed.");
    add(". '" + file + "' will be renamed to '" + keep + "'.");
    add(". '" + std::string(backup) + "' will be copied to '" + file + "'.");
    rt::SETCAPTION(b.lblmoredetails, steps);
    rt::check();
    rt::SHOW(b.window, 1);
    rt::check();
    if (SYSTEM::ISLOADED(b.window)) {
      rt::UNLOAD(b.window);
      replace_with_backup(file, backup, keep);
    }
  }

  int32_t minutes = 0;
  TEXTEDIT::EDITWNDGETINTERVAL(minutes);
  TEXTEDIT::EDITWNDSETTIMER(TEXTEDIT::sdiedit, autobackuptimer, minutes);
  rt::check();
}

int32_t UNDODLG(int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "UNDODLG", 0, EDITMENU_ERRORHANDLER);
  UndoControls& b = bound();
  const rt::Value sender = rt::make_reference(UNDO_WINDOW, id);
  switch (event) {
    case SYSTEM::LOAD_EVENT:
      rt::SETCAPTION(b.pushbutton2, DETAILS_SHOW);
      break;
    case SYSTEM::KEY_EVENT:
      if (value == SYSTEM::KEY_ESCAPE)
        rt::UNLOAD(b.window);
      else if (value == SYSTEM::KEY_F1)
        help();
      break;
    case SYSTEM::COMMAND_EVENT:
      if (sender == b.pushbutton1)
        rt::HIDE(b.window);
      else if (sender == b.pushbutton3)
        rt::UNLOAD(b.window);
      else if (sender == b.pushbutton4)
        help();
      else if (sender == b.pushbutton2)
        toggle_details();
      break;
    default:
      break;
  }
  rt::check();
  return 0;
}

}  // namespace EDITMENU
