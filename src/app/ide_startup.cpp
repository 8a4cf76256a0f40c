// The start and the end of a run: the load event's work on the main window (the settings-file
// check, the stored options, the Edit-Undo references, the Code window and its auto-backup
// timer, the start-up action) and the accepted close's work (the current folder and the main
// window's position written back).
//
// The settings file is read afresh by every PROFSTR call; the run writes only "Main" LastPath
// and _Position here, and only at a normal close (File - Exit and "Halt" write nothing).
#include <array>
#include <optional>
#include <string>

#include "app/end_keep.h"
#include "app/filemenu.h"
#include "app/ide.h"
#include "app/ide_checks.h"
#include "app/viewmenu.h"
#include "datafiles/value_text.h"
#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/propedit.h"
#include "editor/textedit.h"
#include "kesh/model.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"
#include "runtime/text.h"
#include "runtime/trace.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"

namespace IDE {

namespace {

constexpr const char* CLASS = "IDE";
// The longest list of missing sections shown whole; a longer one shows one line fewer and
// "...(more)...".
constexpr int32_t MISSING_SHOWN_WHOLE = 20;
// How far a stored position may lie outside the screen.
constexpr int32_t POSITION_MARGIN = 20;

// The sections the environment needs, in the order they are checked and reported; the last nine
// carry the source extension after their names.
constexpr std::array<std::string_view, 18> REQUIRED_PLAIN = {
    "Edit_Find",       "Edit_Replace",     "tessel",        "Compoptionsdlg",   "Debugoptionsdlg", "Editoroptionsdlg",
    "Genoptionsdlg",   "Pathsoptionsdlg",  "Sdiedit",       "Viewdlg",          "Projecteditordlg", "Main",
    "Gotofuncdlg",     "debug",            "Argumentsdlg",  "Confirmremovedlg", "BrowseInfoDlg",   "MRU"};
constexpr std::array<std::string_view, 9> REQUIRED_WITH_EXT = {
    "Hilite",           "Template.NewNonMainClass", "Template.NewMainClass",
    "Template.NewDialog", "Template.FunctionBody",  "Template.DialogBody",
    "Template.DataViewDialog", "Template.TableDeclaration", "Template.DatabaseDialog"};

rt::Value& C(std::string_view name) { return control(name); }

std::string value_text(const rt::Value& v) { return SYSTEM::STR(v); }
using checks::expect;

// A new program without the new-class dialog: the newest untouched one is opened again.
void new_program() { PROJEDIT::PROJECTNEWMAIN(C("programlabel"), C("codelabel"), "New Program", false); }

// Step 4: reports missing sections; false when the user chose "Halt" (the program then ends).
bool check_settings_file(const std::string& ini) {
  std::string missing;
  CHECKINIFILE(ini, missing);
  // A file that could not be read lacks nothing that is known: the read's own box named it.
  if (missing.empty() || PROFSTR::read_failed(ini)) return true;
  if (rt::STRLINECOUNT(missing) > MISSING_SHOWN_WHOLE)
    missing = SYSTEM::STRLINES(missing, 1, MISSING_SHOWN_WHOLE - 1) + "...(more)...\n";
  const std::string backup = rt::CHANGEEXTENSION(ini, ".bak");
  std::string hint;
  if (rt::FILESIZE(backup) > 0) hint = "(There is a backup INI file in '" + backup + "')\n";
  rt::PLAYSOUND("");
  const std::string tab = SYSTEM::CHR(CHR_TAB);
  const std::string list = tab + SYSTEM::STRCHG(missing, "\n", "\n" + tab);
  const std::string text = "The INI file '" + ini + "' is missing or invalid.\n" +
                           "One or more of the following sections are missing:\n\n" + list + "\n" +
                           "This may prevent the compiler from working, or may cause the IDE\n" +
                           "to run slowly. The INI file should be restored from a backup.\n" + hint;
  rt::Str answer(rt::UNBOUNDED);
  rt::MSGBOX_RT("Error", text, "Halt\nContinue\n", answer);
  if (answer.str() == "Halt") {
    rt::HALTPROGRAM();
    return false;
  }
  return true;
}

// Step 5: the environment's own trace level, set only from a signed digit string that differs
// as text from the current level.
void apply_trace_level(const std::string& ini) {
  const std::string text = PROFSTR::PROFILESTRGET(ini, "DebugOptionsDlg", "Traceide");
  if (PROPEDIT::ISDIGITSTR(text) && text != std::to_string(rt::GETTRACE())) rt::SETTRACE(rt::int_of_text(text));
}

// Step 6: the class compiler's command line from the compiler options, stored in the settings.
void store_compiler_command_line(const std::string& ini) {
  auto number = [&](std::string_view key) { return PROFSTR::PROFILESTRGETINT(ini, "CompOptionsDlg", key); };
  IDECORE::SAVECOMMANDLINE(number("Precond1") + 2 * number("Precond2"), number("Debug1") + 2 * number("Debug2"),
                           number("Quiet0"), number("Verification"), number("Manifest"), number("ShortcutFile"),
                           number("Symbols"), PROFSTR::PROFILESTRGET(ini, "CompOptionsDlg", "Extra"),
                           PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit1"),
                           PROFSTR::PROFILESTRGET(ini, "PathsOptionsDlg", "Edit5"), 0, true);
}

// Step 9: the stored position when it is complete, sized and near enough the screen; otherwise
// the screen's top-left corner, its width and a height of 1.
void place_main_window(const std::string& ini) {
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;
  rt::GETPOSITION(SYSTEM::Sysscreen, 0, sx, sy, sw, sh);
  const std::string stored = PROFSTR::PROFILESTRGET(ini, "Main", "_Position");
  int32_t v[4] = {};
  for (int32_t i = 0; i < 4; ++i) v[i] = rt::int_of_text(PROFSTR::STRWORD(stored, i + 1));
  const auto [x, y, w, h] = v;
  const bool usable = !stored.empty() && x >= -POSITION_MARGIN && x <= sw - POSITION_MARGIN &&
                      y >= -POSITION_MARGIN && y <= sh - POSITION_MARGIN && w > 0 && h > 0;
  if (usable)
    rt::SETPOSITION(main_window(), 0, x, y, w, h);
  else
    rt::SETPOSITION(main_window(), 0, sx, sy, sw, 1);
}

// Step 11: the references of the Edit-Undo items kept as text in `edtmenuarray`, and the proof
// that the text reads back into the same 50 references.
void store_undo_items() {
  rt::Value& first = C("edit_undo_01");
  rt::SETTEXT(C("edtmenuarray"), "");
  rt::check();
  if (rt::GETTYPEOF(first) != "Menuitem") {
    expect(false, "Edit-Undo is not a valid menuitem");
    return;
  }
  int32_t low = 0, high = 0;
  rt::CONTROLLBOUND(first, low);
  rt::CONTROLUBOUND(first, high);
  expect(low == 1 && high == MAX_UNDO_ITEMS,
         "Edit-Undo array does not have the correct range: " +
             checks::record_text({rt::Value::integer(low), rt::Value::integer(high)}));
  if (high < low) return;
  rt::Value controls = rt::Value::array(low, high, rt::make_reference(""), true);
  for (int32_t i = low; i <= high; ++i) {
    const rt::Value element = rt::CONTROLARRAY(first, i);
    *controls.as_array().at(i) = element;
    const rt::Value& copy = *controls.as_array().at(i);
    expect(rt::GETTYPEOF(element) == "Menuitem",
           "EDIT_UNDO_01[" + std::to_string(i) + "] is not a valid menuitem: " + value_text(element));
    expect(rt::GETTYPEOF(copy) == "Menuitem",
           "aControls[" + std::to_string(i) + "] is not a valid menuitem: " + value_text(copy));
    expect(copy == element, "aControls[" + std::to_string(i) + "] was not copied: " + value_text(copy) + " : " +
                                value_text(element));
  }
  const std::string text = value_text(controls);
  rt::SETTEXT(C("edtmenuarray"), text);
  expect(SYSTEM::STRCHG(rt::GETTEXT(C("edtmenuarray")), "\r\n", "\n") == text,
         "aControls[] did not correctly convert into a string");
  bool ok = false;
  rt::Value back = read_undo_items(ok);
  const int32_t back_low = back.is(rt::Kind::Array) ? back.as_array().lo[0] : 0;
  const int32_t back_high = back.is(rt::Kind::Array) ? back.as_array().hi[0] : 0;
  expect(ok && back_low == 1 && back_high == MAX_UNDO_ITEMS,
         "aControls was setup wrongly under the Load event: " +
             checks::record_text({rt::Value::boolean(ok), rt::Value::integer(back_low), rt::Value::integer(back_high)}));
  for (int32_t i = back_low; i <= back_high; ++i) {
    const std::string type = rt::GETTYPEOF(*back.as_array().at(i));
    expect(type == "Menuitem",
           "aControls[" + std::to_string(i) + "] is invalid after being re-loaded from Main.edtMenuarray, type: " +
               type);
  }
}

}  // namespace

rt::Value read_undo_items(bool& ok) {
  rt::Value controls = rt::Value::array(1, 1, rt::make_reference(""), true);
  int32_t position = 1, error_position = 0, error = 0;
  rt::TEXTTOVALUE(rt::GETTEXT(C("edtmenuarray")), position, true, error_position, error, controls);
  ok = error == 0;
  return controls;
}

void CHECKINIFILE(std::string_view file, std::string& missing) {
  missing.clear();
  const std::string present = "\n" + PROFSTR::PROFILESTRSECTIONS(file);
  auto check_one = [&](const std::string& name) {
    if (rt::STRSEARCH(present, "\n" + name + "\n", 1, rt::STR_IGNORECASE) == 0) missing += name + "\n";
  };
  for (std::string_view name : REQUIRED_PLAIN) check_one(std::string(name));
  for (std::string_view name : REQUIRED_WITH_EXT) check_one(std::string(name) + std::string(PRODUCT::SOURCE_EXT));
}

void DO_LOAD() {
  rt::Call call(CLASS, "DO_LOAD", 0, IDE_ERRORHANDLER);
  // A second start is answered from here on: the start-up work's boxes and the start-up dialog
  // wait for the person too. What it hands over opens once the main loop runs.
  kesh::model().listen();
  const std::string ini = IDECORE::GETIDEINIFILE();
  rt::check();
  SPLASHDLG_SHOWWITHBUTTONS("");
  rt::check();
  rt::SETCAPTION(C("help_products"), std::string(PRODUCT::PRODUCT_NAME) + " - Visit " +
                                         std::string(PRODUCT::WEB_ADDRESS) + " for useful add-ons");
  rt::check();
  if (!check_settings_file(ini)) return;
  rt::check();
  apply_trace_level(ini);
  rt::check();
  store_compiler_command_line(ini);
  rt::check();
  expect(rt::STRCOMPARE(rt::GETNAME(C("codelabel")), IDECORE::CODELABEL_NAME, rt::STR_IGNORECASE) == 0, "");
  expect(rt::STRCOMPARE(rt::GETNAME(C("programlabel")), IDECORE::PROGRAMLABEL_NAME, rt::STR_IGNORECASE) == 0, "");
  rt::SETCAPTION_WINDOW(main_window(), IDECORE::GETMAINCAPTIONSTR());
  rt::check();
  place_main_window(ini);
  rt::check();
  // The command flips the mark and lays the toolbar out: the toolbar ends up shown exactly when
  // the stored value is "1".
  rt::SETCHECKED(C("view_std_toolbar"), PROFSTR::PROFILESTRGET(ini, "Main", "VIEW_STD_TOOLBAR") != "1");
  VIEWMENU::DO_STD_TOOLBAR(main_window(), C("codelabel"), C("view_std_toolbar"));
  rt::check();
  store_undo_items();
  rt::LOAD(TEXTEDIT::sdiedit);
  rt::check();
  TEXTEDIT::EDITWNDSETMAXSIZE(TEXTEDIT::sdiedit, main_window());
  rt::check();
  int32_t minutes = 0;
  TEXTEDIT::EDITWNDGETINTERVAL(minutes);
  TEXTEDIT::EDITWNDSETTIMER(TEXTEDIT::sdiedit, C("lblautobackuptimer"), minutes);
  rt::check();
  // The icon beside the executable; without one the platform's own icon stays.
  if (const std::string icon = rt::PROGRAMFOLDER() + "mainicon.ico"; rt::FILESIZE(icon) > 0) rt::APPICON(icon);
  rt::check();
  // Made whole against the folder the command was typed in, before the last run's folder returns;
  // a relative name typed in a folder that cannot be read (removed meanwhile) stays relative, and
  // `unmade` says why: it is refused, never looked up in the folder the start moves to.
  std::string unmade;
  const std::string command_file = IDECORE::GETCOMMANDLINEFILE(unmade);
  // Stored between double quotes (a folder may hold blanks); the pair is not part of the name.
  const std::string last_path = SYSTEM::STRREMOVEQUOTES(PROFSTR::PROFILESTRGET(ini, "Main", "LastPath"));
  // The folder was the current one at the last end; one named with "\" would be read as another.
  // One too long to enter is left alone without a word, as a folder that is gone.
  if (PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "SavePath") == "1" && !last_path.empty() &&
      !rt::name_too_long(last_path) && rt::name_can_be_held(last_path, "folder"))
    rt::SETCURRENTFOLDER(last_path);
  rt::check();
  rt::SHOW(main_window(), 0);
  rt::check();
  COMMDLGS::SPLASHDLG_UNLOAD();
  rt::check();
  // Saves that ended half-way at the last run: the old text of their files is offered (that of the
  // file named on the command line as it opens). A text taken back comes into the Code window
  // after the command line's file and those a second start handed over meanwhile have opened, so
  // that no file that opens after it displaces it: it stays there, unsaved, until it is saved.
  const std::optional<os::KeptCopy> kept_copy = FILEMENU::OFFER_KEPT_COPY("", unmade.empty() ? command_file : "");
  rt::check();
  // The windows' unsaved work that an end by a signal kept is offered too, and comes back the same
  // way, into its windows.
  const std::optional<os::KeptWork> kept_work = end_keep::ask_at_start();
  rt::check();
  if (!command_file.empty()) {
    if (!unmade.empty()) IDECORE::refuse_unmade_name(command_file, unmade);
    else if (rt::name_can_be_held(command_file)) FILEMENU::DO_OPEN(command_file, C("programlabel"));
  } else if (kept_copy || kept_work) {
    // The start-up choice would only be displaced by the text taken back.
  } else if (PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "rbStartup1") == "1") {
    FILEMENU::DO_NEW_TEXTFILE(C("codelabel"));
  } else if (PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "rbStartup2") == "1") {
    new_program();
  } else if (PROFSTR::PROFILESTRGET(ini, "GenOptionsDlg", "rbStartup3") == "1") {
    STARTUPDIALOG();
  }
  rt::check();
  if (kept_copy || kept_work) {
    while (kesh::model().deliver_handed_over()) {
    }
  }
  if (kept_copy) {
    FILEMENU::TAKE_BACK_KEPT_COPY(*kept_copy, C("programlabel"));
    rt::check();
  }
  if (kept_work) {
    end_keep::take_back(*kept_work, C("programlabel"), C("codelabel"));
    rt::check();
  }
  UPDATEMAINWINDOW();
  rt::check();
}

void DO_UNLOAD() {
  rt::Call call(CLASS, "DO_UNLOAD", 0, IDE_ERRORHANDLER);
  TEXTEDIT::EDITWNDKILLTIMER(TEXTEDIT::sdiedit, C("lblautobackuptimer"));
  rt::check();
  const std::string ini = IDECORE::GETIDEINIFILE();
  PROFSTR::PROFILESTRPUT(ini, "Main", "LastPath", "\"" + rt::CURRENTFOLDER() + "\"");
  rt::check();
  int32_t x = 0, y = 0, w = 0, h = 0;
  rt::GETPOSITION(main_window(), 0, x, y, w, h);
  PROFSTR::PROFILESTRPUT(ini, "Main", "_Position",
                         SYSTEM::STR(x) + " " + SYSTEM::STR(y) + " " + SYSTEM::STR(w) + " " + SYSTEM::STR(h));
  rt::check();
}

}  // namespace IDE
