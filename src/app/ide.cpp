// The class IDE (see ide.h): start-up and clean-up, the main window's callback and dispatcher,
// the refresh after a command and the unit's error handler.
#include "app/ide.h"

#include <array>
#include <map>

#include "app/editmenu.h"
#include "app/filemenu.h"
#include "app/helpmenu.h"
#include "app/textview.h"
#include "app/viewmenu.h"
#include "app/wndmenu.h"
#include "build/runmenu.h"
#include "datasource/dbedit.h"
#include "datasource/dbutil.h"
#include "dialogs/commdlgs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/unit_windows.h"
#include "dlgedit/dlgedit.h"
#include "editor/symbols.h"
#include "editor/textedit.h"
#include "kesh/backend.h"
#include "kesh/headless/headless.h"
#include "kesh/kesh.h"
#include "kesh/rc/resources.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "library/timeutil.h"
#include "program/progmenu.h"
#include "program/projedit.h"
#include "runtime/arrays.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/path.h"
#include "runtime/reference.h"
#include "runtime/resources.h"
#include "runtime/runtime_start.h"
#include "runtime/system_services.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "tools/toolmenu.h"

namespace IDE {

// Carries the main window from start to close. IDE_UNITINIT starts the used units and binds
// windows and controls by name into one static record; from then on window events reach MAIN,
// which passes a command to DO_COMMAND. That walks the command table, runs the first row that
// matches the sender, refreshes the main window and brings the last tool window back. The hidden
// label lbllastactive links these steps: activation writes it, commands read it and reactivation
// empties it. When another instance is already running, the error handlers use the hand-over
// routines to pass the command line's file to it.
rt::UnitState unit;
std::string date_frame;

namespace {

constexpr const char* CLASS = "IDE";
// command_file adds one byte to this for its buffer, which makes it 1025 bytes.
constexpr int32_t COMMAND_TEXT_MAX = 1024;

// The controls of `main` that the unit binds: the hidden state labels, then every menu item and
// toolbar button of the command table (rows reach the recent-file and Edit-Undo items through
// their first items).
constexpr std::array HIDDEN_CONTROLS = {"codelabel", "programlabel", "lbllastactive",
                                        "lblautobackuptimer", "printername", "edtmenuarray"};
constexpr std::array STARTUP_CONTROLS = {"checkbox1",   "label1",      "rblastprogram",  "pushbutton1",
                                         "pushbutton2", "pushbutton3", "rbnewtextfile", "rbnewprogram"};

// One record holds everything the unit has bound. The map's transparent comparison lets a control
// be found by string_view without making a string, and its nodes do not move when others are
// added, so a reference from control() stays good until IDE_UNITFINAL clears the map.
struct Bindings {
  rt::Value main;
  rt::Value startup;
  std::map<std::string, rt::Value, std::less<>> controls;
};

// A static inside the function is made at the first call, so the record does not depend on the
// order in which the program's global objects are built. The two observers below are kept the same
// way.
Bindings& bindings() {
  static Bindings b;
  return b;
}

// Empty until an observer is set, which is why IDE_UNITINIT and IDE_UNITFINAL test it before
// calling; calling an empty std::function would throw.
std::function<void(std::string_view, bool)>& unit_observer() {
  static std::function<void(std::string_view, bool)> f;
  return f;
}

std::function<void(std::string_view, int32_t)>& command_observer() {
  static std::function<void(std::string_view, int32_t)> f;
  return f;
}

// A routine of the command table: called with the sender and the command's value.
using Routine = std::function<void(const rt::Value& sender, int32_t value)>;

// The row splits in two: `row` is the plain description that command_rows copies out, while the
// callable and its preconditions stay inside this file.
struct Row {
  CommandRow row;
  Routine run;
  // Before the call: which passed references must be of which type (row marked P).
  std::vector<std::pair<std::string, std::string>> preconditions;
};

rt::Value& C(std::string_view name) { return control(name); }
std::string caption_of(std::string_view name) { return rt::GETCAPTION(C(name)); }

// Declared ahead because IDE_UNITINIT walks the table before the place where it is defined.
const std::vector<Row>& table();

// Whether every reference passed to a row marked P is of the type its routine declares, and
// `main` a Dialog named "main".
bool preconditions_hold(const Row& r) {
  for (const auto& [name, type] : r.preconditions) {
    // `main` is kept apart from the control map, so its name must be resolved separately; looked
    // up through control() it would come back as the empty value.
    const rt::Value& ref = name == "main" ? main_window() : control(name);
    if (rt::GETTYPEOF(ref) != type) return false;
    if (name == "main" && rt::GETNAME(ref) != "main") return false;
  }
  return true;
}

// The file name a command event carries (a second instance's hand-over); empty for a click.
std::string command_file(int32_t value) {
  // The value is a handle to text held by the backend, with 0 for a plain click. Returning early
  // here lets File - Open tell the two apart: an empty name makes DO_OPEN ask for a file.
  if (value == 0) return {};
  std::array<char, COMMAND_TEXT_MAX + 1> buf{};
  kesh::command_text(value, buf.data(), static_cast<int32_t>(buf.size()));
  return SYSTEM::CVTS(std::span<const char>(buf.data(), buf.size()), "ASCII");
}

rt::Value window_with_handle(int32_t handle) {
  rt::Value w;
  DLGUTIL::GETWINDOW(handle, w);
  return w;
}

rt::Value window_named(std::string_view name) {
  rt::Value w;
  DLGUTIL::GETWINDOW(name, w);
  return w;
}

// The running environment's main window and the id of a control of its `Main` window: the class
// name is the window type of the hidden dialog `unuseddialog`, the library's version and build;
// the id comes from the "Controls" list of "Main" in the resource file beside `program_file`.
void find_running_window(std::string_view program_file, std::string_view caption, std::string_view control_name,
                         int32_t& handle, int32_t& id) {
  // Both results are zeroed first, so each early return below, and a name that the list does not
  // hold, reads as "not found" to the callers, which test for nonzero.
  handle = 0;
  id = 0;
  if (SYSTEM::FILECHK(program_file) != 1) {
    rt::raise(SYSTEM::ERR_PRECONDITIONS);
    return;
  }
  // The dialog is loaded just long enough to read its window type. The class name is then put
  // together with dots: type "T", version "1.2" and build 34 would give "T.1.2.34". A running
  // instance is matched on this whole name, so one of another version or build is not looked for.
  rt::Value probe = rt::make_reference("unuseddialog");
  rt::LOAD(probe);
  const std::string type = rt::GETTYPEOF(probe);
  rt::UNLOAD(probe);
  const std::string class_name =
      type + "." + kesh::VERSION + "." + std::to_string(kesh::BUILD);
  handle = SYSTEM::FINDWINDOWHANDLE(class_name, caption, rt::STR_IGNORECASE);

  std::string rcx(program_file);
  // The last dot starts an extension only when no slash or backslash follows it. "/a/prog.exe"
  // becomes "/a/prog.rcx", while "/a.b/prog" keeps its folder whole and becomes "/a.b/prog.rcx".
  if (std::size_t dot = rcx.find_last_of('.'); dot != std::string::npos && rcx.find_first_of("/\\", dot) == std::string::npos)
    rcx.resize(dot);
  rcx += ".rcx";
  rt::Str list(rt::UNBOUNDED), message(rt::UNBOUNDED);
  rt::RESOURCEINFO(rcx, "CONTROLS", "Main", 0, list, message);
  std::string_view text = list.str();
  // Takes one line at a time and reads its first word as the control's name and what follows as
  // its id. For "  File_Open 120" the name runs from a = 2 to b = 11, the number starts at c = 12
  // and the id is 120. Blank lines are passed over, and a last line without a line break is still
  // read.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::size_t a = line.find_first_not_of(" \t");
    if (a == std::string_view::npos) continue;
    std::size_t b = line.find_first_of(" \t\r", a);
    std::string_view name = line.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a);
    // The lengths are compared before the text, so a name of another length is skipped without a
    // comparison. The search ignores case and ends at the first match, even if that line carries
    // no number; the id then stays 0.
    if (name.size() != control_name.size() || rt::STRCOMPARE(name, control_name, rt::STR_IGNORECASE) != 0) continue;
    std::size_t c = b == std::string_view::npos ? std::string_view::npos : line.find_first_not_of(" \t", b);
    if (c != std::string_view::npos) id = std::atoi(std::string(line.substr(c)).c_str());
    return;
  }
}

// The running environment's main window and the id of its File - Open item; 0 and 0 when none
// is found.
void find_running_file_open(int32_t& handle, int32_t& id) {
  // The program path is needed for two things: it must exist, and its name leads to the .rcx file
  // that holds the control ids. The ids are therefore read from this instance's own files, which
  // suits the other instance because the class name ties both to the same version and build.
  const std::string program = rt::PROGRAMFOLDER() + rt::PROGRAMNAME() + ".exe";
  find_running_window(program, IDECORE::GETMAINCAPTIONSTR(), "File_Open", handle, id);
}

// Hands the file to the running environment's File - Open, brings it to the front and ends.
void send_file(int32_t handle, int32_t id, const std::string& file) {
  // The file goes first, while this instance still runs; its name arrives at the other side as a
  // command event of File - Open, where command_file reads it. Callers return straight after this
  // routine, so they do nothing more even if the halt comes back to them.
  rt::COMMAND(handle, id, file);
  rt::SETFOREGROUNDWINDOW(handle);
  rt::HALTPROGRAM();
}

// A second start: its command line's file goes to the running environment's File - Open.
void hand_over() {
  // Filled when the command line's file name could not be made whole; it stays empty otherwise.
  // The checks go from the name itself to the running window, so a bad name is dealt with before
  // any window is searched for.
  std::string unmade;
  const std::string file = IDECORE::GETCOMMANDLINEFILE(unmade);
  // A name the environment cannot hold, or a relative one typed in a folder that cannot be read,
  // is refused here; the running environment is not asked.
  if (!unmade.empty()) {
    IDECORE::refuse_unmade_name(file, unmade);
    rt::HALTPROGRAM();
    return;
  }
  if (!rt::name_can_be_held(file)) {
    rt::HALTPROGRAM();
    return;
  }
  // The search that follows goes by caption. Emptying this instance's own title first keeps its
  // main window from carrying the title that is looked for.
  rt::SETCAPTION_WINDOW(main_window(), "");
  int32_t handle = 0, id = 0;
  find_running_file_open(handle, id);
  // Three ways lead on from here. With a window, its item id and a file of more than 0 bytes, the
  // file is sent. With the window and id but a file that fails that size test, the box below names
  // the file and this start ends. With no file named, or no window or id found, the general
  // "already running" error box at the end is shown.
  if (handle != 0 && id != 0 && rt::FILESIZE(file) > 0) {
    send_file(handle, id, file);
    return;
  }
  if (handle != 0 && id != 0 && !file.empty()) {
    rt::PLAYSOUND("");
    const std::string tab = SYSTEM::CHR(CHR_TAB);
    SYSTEM::MSGBOX("Error",
                   "The following file:\n\n" + tab + "'" + file +
                       "'\n\ndoes not exist and cannot be opened. Try again with another file.\n",
                   "OK\n");
    rt::HALTPROGRAM();
    return;
  }
  SYSTEM::ERRORBOX_DECIDE(rt::ERR_ALREADY_RUNNING, false);
}

// Binds a control of a window by its resource name.
void bind_control_of(std::string_view window, std::string_view name) {
  // The key is the control's name without its window. Names must therefore differ between `main`
  // and `startupdlg`: a second binding under the same name would replace the first.
  bindings().controls[std::string(name)] = dialogs::bind_control(window, name);
}

}  // namespace

// ---- Unit ----------------------------------------------------------------------------------

const std::vector<UsedUnit>& used_units() {
  // The order of this list is the order of start-up, and clean-up walks it in the same direction,
  // not in reverse. Each entry pairs a unit's two routines with its state, so a new unit needs all
  // three from the same namespace.
  static const std::vector<UsedUnit> units = {
      {"SYSTEM", SYSTEM::SYSTEM_UNITINIT, SYSTEM::SYSTEM_UNITFINAL, &SYSTEM::unit},
      {"PROFSTR", PROFSTR::PROFSTR_UNITINIT, PROFSTR::PROFSTR_UNITFINAL, &PROFSTR::unit},
      {"COMMDLGS", COMMDLGS::COMMDLGS_UNITINIT, COMMDLGS::COMMDLGS_UNITFINAL, &COMMDLGS::unit},
      {"PROPEDIT", PROPEDIT::PROPEDIT_UNITINIT, PROPEDIT::PROPEDIT_UNITFINAL, &PROPEDIT::unit},
      {"PRODUCT", PRODUCT::PRODUCT_UNITINIT, PRODUCT::PRODUCT_UNITFINAL, &PRODUCT::unit},
      {"SYMBOLS", SYMBOLS::SYMBOLS_UNITINIT, SYMBOLS::SYMBOLS_UNITFINAL, &SYMBOLS::unit},
      {"DBUTIL", DBUTIL::DBUTIL_UNITINIT, DBUTIL::DBUTIL_UNITFINAL, &DBUTIL::unit},
      {"TIMEUTIL", TIMEUTIL::TIMEUTIL_UNITINIT, TIMEUTIL::TIMEUTIL_UNITFINAL, &TIMEUTIL::unit},
      {"DLGUTIL", DLGUTIL::DLGUTIL_UNITINIT, DLGUTIL::DLGUTIL_UNITFINAL, &DLGUTIL::unit},
      {"TEXTEDIT", TEXTEDIT::TEXTEDIT_UNITINIT, TEXTEDIT::TEXTEDIT_UNITFINAL, &TEXTEDIT::unit},
      {"DLGEDIT", DLGEDIT::DLGEDIT_UNITINIT, DLGEDIT::DLGEDIT_UNITFINAL, &DLGEDIT::unit},
      {"PROJEDIT", PROJEDIT::PROJEDIT_UNITINIT, PROJEDIT::PROJEDIT_UNITFINAL, &PROJEDIT::unit},
      {"IDECORE", IDECORE::IDECORE_UNITINIT, IDECORE::IDECORE_UNITFINAL, &IDECORE::unit},
      {"TEXTVIEW", TEXTVIEW::TEXTVIEW_UNITINIT, TEXTVIEW::TEXTVIEW_UNITFINAL, &TEXTVIEW::unit},
      {"FILEMENU", FILEMENU::FILEMENU_UNITINIT, FILEMENU::FILEMENU_UNITFINAL, &FILEMENU::unit},
      {"EDITMENU", EDITMENU::EDITMENU_UNITINIT, EDITMENU::EDITMENU_UNITFINAL, &EDITMENU::unit},
      {"VIEWMENU", VIEWMENU::VIEWMENU_UNITINIT, VIEWMENU::VIEWMENU_UNITFINAL, &VIEWMENU::unit},
      {"PROGMENU", PROGMENU::PROGMENU_UNITINIT, PROGMENU::PROGMENU_UNITFINAL, &PROGMENU::unit},
      {"RUNMENU", RUNMENU::RUNMENU_UNITINIT, RUNMENU::RUNMENU_UNITFINAL, &RUNMENU::unit},
      {"TOOLMENU", TOOLMENU::TOOLMENU_UNITINIT, TOOLMENU::TOOLMENU_UNITFINAL, &TOOLMENU::unit},
      {"WNDMENU", WNDMENU::WNDMENU_UNITINIT, WNDMENU::WNDMENU_UNITFINAL, &WNDMENU::unit},
      {"HELPMENU", HELPMENU::HELPMENU_UNITINIT, HELPMENU::HELPMENU_UNITFINAL, &HELPMENU::unit},
  };
  return units;
}

void set_unit_observer(std::function<void(std::string_view, bool)> observer) {
  unit_observer() = std::move(observer);
}

void IDE_UNITINIT() {
  // A false answer skips the whole start-up, so windows and controls are not bound a second time
  // over the existing ones.
  if (!rt::unit_start(unit)) return;
  // The units bind some 440 controls by name: their ids come from one reading of the resource
  // file instead of a check of it per name.
  const kesh::rc::ResourceValueBatch ids;
  // DBEDIT is not in the list of used units. Its start-up and clean-up are handed to PROJEDIT
  // instead, and this happens before the loop below initialises PROJEDIT, so the hooks are in
  // place by then.
  PROJEDIT::data_source_wizard_unit().init = DBEDIT::DBEDIT_UNITINIT;
  PROJEDIT::data_source_wizard_unit().final = DBEDIT::DBEDIT_UNITFINAL;
  for (const UsedUnit& u : used_units()) {
    // The observer hears of a unit before that unit's routine runs, here and in IDE_UNITFINAL, so
    // the last name it got is the unit at work if something stops half-way.
    if (unit_observer()) unit_observer()(u.name, true);
    u.init();
  }
  date_frame = " ------ ";

  // `main` first, its controls, then `startupdlg` and its eight; nothing is loaded here.
  Bindings& b = bindings();
  dialogs::bind_window(b.main, "main", [](int32_t event, int32_t id, int32_t value) {
    return MAIN(0, event, id, value);
  });
  for (const char* name : HIDDEN_CONTROLS) bind_control_of("main", name);
  dialogs::bind_window(b.startup, "startupdlg", [](int32_t event, int32_t id, int32_t value) {
    return STARTUPDLG(0, event, id, value);
  });
  for (const char* name : STARTUP_CONTROLS) bind_control_of("startupdlg", name);
  // The same table names the controls to bind and the routines that use them. This works because
  // building it needs no bound control: rows hold names and lambdas, and the lambdas look their
  // controls up when a command runs. A new row is thus bound here with no further change, as long
  // as the resource has its item.
  for (const Row& r : table()) {
    bind_control_of("main", r.row.item);
    if (!r.row.button.empty()) bind_control_of("main", r.row.button);
  }
}

void IDE_UNITFINAL() {
  // Windows and controls are let go before the units are cleaned up, so this unit holds no bound
  // reference while the units it used are shutting down.
  if (!rt::unit_final(unit)) return;
  Bindings& b = bindings();
  dialogs::release_window(b.main);
  date_frame.clear();
  dialogs::release_window(b.startup);
  b.controls.clear();
  for (const UsedUnit& u : used_units()) {
    if (unit_observer()) unit_observer()(u.name, false);
    u.final();
  }
}

rt::Value& main_window() { return bindings().main; }
rt::Value& startup_window() { return bindings().startup; }

// An unknown name, or any name before start-up and after clean-up, gets one shared empty value. It
// is reset on each such call so that nothing written through an earlier reference shows up later.
// Two unknown names therefore give the same object, and what is written to it is lost.
rt::Value& control(std::string_view name) {
  auto& controls = bindings().controls;
  auto it = controls.find(name);
  if (it != controls.end()) return it->second;
  static rt::Value none;
  none = rt::Value();
  return none;
}

// ---- The command table ---------------------------------------------------------------------

namespace {

// The third field of the description, the end of a range, starts empty, which marks a row for a
// single item. Rows that stand for several items set range_last afterwards.
Row row(std::string item, std::string button, std::string routine, Routine run,
        std::vector<std::pair<std::string, std::string>> pre = {}) {
  return Row{CommandRow{std::move(item), std::move(button), {}, std::move(routine)}, std::move(run), std::move(pre)};
}

// Lets a routine without parameters stand in the table: the wrapper drops the sender and the
// value. Rows that need either of them, such as File - Open or the recent files, give their own
// lambda.
template <typename F>
Routine plain(F f) {
  return [f](const rt::Value&, int32_t) { f(); };
}

const std::pair<std::string, std::string> LABEL(std::string name) { return {std::move(name), "Label"}; }
const std::pair<std::string, std::string> MAIN_DIALOG{"main", "Dialog"};

// Built once, at the first call, and constant from then on. The order of rows counts, because
// DO_COMMAND stops at the first match. Each row gives the menu item, its toolbar button or "", the
// routine's name as observers see it, the call itself, and the references to check before it.
const std::vector<Row>& table() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> t;
    t.push_back(row("file_new_textfile", "btnfile_new_textfile", "FILEMENU.DO_NEW_TEXTFILE",
                    plain([] { FILEMENU::DO_NEW_TEXTFILE(C("codelabel")); }), {LABEL("codelabel")}));
    t.push_back(row("file_new_class", "", "FILEMENU.DO_NEW_CLASS",
                    plain([] { FILEMENU::DO_NEW_CLASS(C("codelabel")); }), {LABEL("codelabel")}));
    t.push_back(row("file_new_program", "", "FILEMENU.DO_NEW_PROGRAM",
                    plain([] { FILEMENU::DO_NEW_PROGRAM(C("programlabel"), C("codelabel")); }),
                    {LABEL("programlabel"), LABEL("codelabel")}));
    t.push_back(row("file_open", "btnfile_open", "FILEMENU.DO_OPEN",
                    [](const rt::Value&, int32_t value) {
                      // A name handed over by a second start is checked as the chooser checks its own.
                      const std::string file = command_file(value);
                      // A click has value 0 and passes the empty name on, which makes DO_OPEN ask.
                      // A handed-over name that cannot be held ends the command here, and DO_OPEN
                      // is not called.
                      if (value == 0 || rt::name_can_be_held(file)) FILEMENU::DO_OPEN(file, C("programlabel"));
                    },
                    {LABEL("programlabel")}));
    t.push_back(row("file_open_examples", "", "FILEMENU.DO_OPEN_EXAMPLES",
                    plain([] { FILEMENU::DO_OPEN_EXAMPLES("Examples and Tutorials", C("programlabel")); }),
                    {LABEL("programlabel")}));
    t.push_back(row("file_save", "btnfile_save", "FILEMENU.DO_SAVE", plain(FILEMENU::DO_SAVE)));
    t.push_back(row("file_save_as", "", "FILEMENU.DO_SAVE_AS", plain(FILEMENU::DO_SAVE_AS)));
    t.push_back(row("file_save_all", "", "FILEMENU.DO_SAVE_ALL", plain(FILEMENU::DO_SAVE_ALL)));
    t.push_back(row("file_close_all", "", "FILEMENU.DO_CLOSE_ALL", plain(FILEMENU::DO_CLOSE_ALL)));
    // The label holds the name of the last tool window that MAIN saw activated. It is read when
    // the command runs, before REACTIVATELASTWINDOW empties it at the end of DO_COMMAND.
    t.push_back(row("file_close", "", "FILEMENU.DO_CLOSE", plain([] { FILEMENU::DO_CLOSE(caption_of("lbllastactive")); })));
    t.push_back(row("file_print", "btnfile_print", "FILEMENU.DO_PRINT", plain(FILEMENU::DO_PRINT)));
    t.push_back(row("file_printer_setup", "", "FILEMENU.DO_PRINTER_SETUP",
                    plain([] { FILEMENU::DO_PRINTER_SETUP(C("printername")); }), {LABEL("printername")}));
    {
      // The recent-file items: file_mru_1 passed twice; the chosen item's caption after "&n "
      // gives the name, byte for byte.
      Row r = row("file_mru_1", "", "FILEMENU.DO_MRU",
                  [](const rt::Value& sender, int32_t) {
                    rt::Str name(rt::UNBOUNDED);
                    // Positions count from 1 and the prefix takes three characters, so the name
                    // starts at the fourth: "&2 prog.c" gives "prog.c". The huge length means "to
                    // the end". This ties the row to the way the captions are written; a longer
                    // prefix would end up in the file name.
                    rt::STRSUB(rt::GETCAPTION(sender), 4, INT32_MAX, name);
                    FILEMENU::DO_MRU(C("file_mru_1"), C("file_mru_1"), name.str(), C("programlabel"));
                  },
                  {{"file_mru_1", "Menuitem"}, LABEL("programlabel")});
      // The number is the last element of the control array that still belongs to this row. It has
      // to agree with FILEMENU::MAX_MRU, which is also 5; items past it would match no row.
      r.row.range_last = "file_mru_1(5)";
      t.push_back(std::move(r));
    }
    t.push_back(row("file_exit", "", "FILEMENU.DO_EXIT", plain(FILEMENU::DO_EXIT)));
    {
      // The Edit-Undo items: edit_undo_01 to the last element of its control array ("*": the
      // range's end is computed for each command).
      Row r = row("edit_undo_01", "", "EDITMENU.DO_UNDO",
                  [](const rt::Value& sender, int32_t) {
                    EDITMENU::DO_UNDO("Edit-Undo (restore from backup)", rt::GETCAPTION(sender),
                                      C("lblautobackuptimer"));
                  },
                  {LABEL("lblautobackuptimer")});
      r.row.range_last = "*";
      t.push_back(std::move(r));
    }
    t.push_back(row("edit_cut", "", "EDITMENU.DO_CUT", plain(EDITMENU::DO_CUT)));
    t.push_back(row("edit_copy", "", "EDITMENU.DO_COPY", plain(EDITMENU::DO_COPY)));
    t.push_back(row("edit_paste", "", "EDITMENU.DO_PASTE", plain([] { EDITMENU::DO_PASTE(C("programlabel")); }),
                    {LABEL("programlabel")}));
    t.push_back(row("edit_delete", "", "EDITMENU.DO_DELETE", plain(EDITMENU::DO_DELETE)));
    t.push_back(row("edit_select_all", "", "EDITMENU.DO_SELECT_ALL", plain(EDITMENU::DO_SELECT_ALL)));
    t.push_back(row("edit_comment_block", "", "EDITMENU.DO_COMMENT_BLOCK", plain(EDITMENU::DO_COMMENT_BLOCK)));
    t.push_back(row("edit_uncomment_block", "", "EDITMENU.DO_UNCOMMENT_BLOCK", plain(EDITMENU::DO_UNCOMMENT_BLOCK)));
    t.push_back(row("edit_insert_file", "", "EDITMENU.DO_INSERT_FILE", plain(EDITMENU::DO_INSERT_FILE)));
    t.push_back(row("edit_find", "btnedit_find", "EDITMENU.DO_FIND", plain(EDITMENU::DO_FIND)));
    t.push_back(row("edit_find_next", "", "EDITMENU.DO_FIND_NEXT", plain(EDITMENU::DO_FIND_NEXT)));
    t.push_back(row("edit_replace", "btnedit_replace", "EDITMENU.DO_REPLACE", plain(EDITMENU::DO_REPLACE)));
    t.push_back(row("edit_properties", "", "EDITMENU.DO_PROPERTIES", plain(EDITMENU::DO_PROPERTIES)));
    t.push_back(row("view_line", "", "VIEWMENU.DO_LINE", plain(VIEWMENU::DO_LINE)));
    t.push_back(row("view_function_list", "", "VIEWMENU.DO_FUNCTION_LIST", plain(VIEWMENU::DO_FUNCTION_LIST)));
    t.push_back(row("view_browse_info", "", "VIEWMENU.DO_BROWSE_INFO", plain(VIEWMENU::DO_BROWSE_INFO)));
    t.push_back(row("view_errors", "", "VIEWMENU.DO_ERRORS", plain(VIEWMENU::DO_ERRORS)));
    t.push_back(row("view_program_window", "", "VIEWMENU.DO_PROGRAM_WINDOW",
                    plain([] { VIEWMENU::DO_PROGRAM_WINDOW(C("programlabel")); })));
    t.push_back(row("view_std_toolbar", "", "VIEWMENU.DO_STD_TOOLBAR",
                    plain([] { VIEWMENU::DO_STD_TOOLBAR(main_window(), C("codelabel"), C("view_std_toolbar")); })));
    t.push_back(row("view_toolbox", "", "VIEWMENU.DO_TOOLBOX", plain([] { VIEWMENU::DO_TOOLBOX(C("view_toolbox")); })));
    t.push_back(row("program_add_class", "", "PROGMENU.DO_ADD_CLASS", plain(PROGMENU::DO_ADD_CLASS)));
    t.push_back(row("program_add_rcfile", "", "PROGMENU.DO_ADD_RCFILE", plain(PROGMENU::DO_ADD_RCFILE)));
    t.push_back(row("program_add_dialog", "", "PROGMENU.DO_ADD_DIALOG", plain(PROGMENU::DO_ADD_DIALOG)));
    t.push_back(row("program_add_database", "", "PROGMENU.DO_ADD_DATABASE", plain(PROGMENU::DO_ADD_DATABASE)));
    t.push_back(row("program_add_file", "", "PROGMENU.DO_ADD_FILE", plain(PROGMENU::DO_ADD_FILE)));
    t.push_back(row("program_edit_properties", "", "PROGMENU.DO_EDIT_PROPERTIES", plain(PROGMENU::DO_EDIT_PROPERTIES)));
    t.push_back(row("program_refresh", "", "PROGMENU.DO_REFRESH", plain(PROGMENU::DO_REFRESH)));
    t.push_back(row("program_remove_file", "", "PROGMENU.DO_REMOVE_FILE", plain(PROGMENU::DO_REMOVE_FILE)));
    t.push_back(row("program_show_input", "", "PROGMENU.DO_SHOW_INPUT", plain(PROGMENU::DO_SHOW_INPUT)));
    t.push_back(row("program_show_output", "", "PROGMENU.DO_SHOW_OUTPUT", plain(PROGMENU::DO_SHOW_OUTPUT)));
    t.push_back(row("program_copy_exe", "", "PROGMENU.DO_COPY_EXE", plain(PROGMENU::DO_COPY_EXE)));
    t.push_back(row("run_quickbuild", "btnrun_quickbuild", "RUNMENU.DO_QUICKBUILD", plain([] { RUNMENU::DO_QUICKBUILD(); })));
    t.push_back(row("run_rebuild", "", "RUNMENU.DO_REBUILD", plain(RUNMENU::DO_REBUILD)));
    t.push_back(row("run_compile", "", "RUNMENU.DO_COMPILE", plain(RUNMENU::DO_COMPILE)));
    t.push_back(row("run_start", "btnrun_start", "RUNMENU.DO_START", plain(RUNMENU::DO_START)));
    t.push_back(row("run_debug", "btnrun_debug", "RUNMENU.DO_DEBUG", plain(RUNMENU::DO_DEBUG)));
    t.push_back(row("run_arguments", "", "RUNMENU.DO_ARGUMENTS", plain(RUNMENU::DO_ARGUMENTS)));
    t.push_back(row("run_info", "", "RUNMENU.DO_INFO", plain(RUNMENU::DO_INFO)));
    t.push_back(row("tools_explore_rcfile", "", "TOOLMENU.DO_EXPLORE_RCFILE",
                    plain([] { TOOLMENU::DO_EXPLORE_RCFILE(C("programlabel")); }), {LABEL("programlabel")}));
    t.push_back(row("tools_explore_db", "", "TOOLMENU.DO_EXPLORE_DB", plain(TOOLMENU::DO_EXPLORE_DB)));
    t.push_back(row("tools_test_dialog", "", "TOOLMENU.DO_TEST_DIALOG", plain(TOOLMENU::DO_TEST_DIALOG)));
    t.push_back(row("tools_test_rcfile", "", "TOOLMENU.DO_TEST_RCFILE", plain(TOOLMENU::DO_TEST_RCFILE)));
    t.push_back(row("tools_convert_bmp", "", "TOOLMENU.DO_CONVERT_BMP", plain(TOOLMENU::DO_CONVERT_BMP)));
    t.push_back(row("tools_options_rcfile", "", "TOOLMENU.DO_OPTIONS_RCFILE",
                    plain([] { TOOLMENU::DO_OPTIONS_RCFILE("Tools-Create Resource File"); })));
    t.push_back(row("tools_options_comp", "", "TOOLMENU.DO_OPTIONS_COMP", plain(TOOLMENU::DO_OPTIONS_COMP)));
    t.push_back(row("tools_options_debug", "", "TOOLMENU.DO_OPTIONS_DEBUG", plain(TOOLMENU::DO_OPTIONS_DEBUG)));
    t.push_back(row("tools_options_editor", "", "TOOLMENU.DO_OPTIONS_EDITOR",
                    plain([] { TOOLMENU::DO_OPTIONS_EDITOR(main_window(), C("lblautobackuptimer")); }),
                    {MAIN_DIALOG, LABEL("lblautobackuptimer")}));
    t.push_back(row("tools_options_fonts", "", "TOOLMENU.DO_OPTIONS_FONTS", plain(TOOLMENU::DO_OPTIONS_FONTS)));
    t.push_back(row("tools_options_gen", "", "TOOLMENU.DO_OPTIONS_GEN",
                    plain([] { TOOLMENU::DO_OPTIONS_GEN(main_window()); }), {MAIN_DIALOG}));
    t.push_back(row("tools_options_paths", "", "TOOLMENU.DO_OPTIONS_PATHS", plain(TOOLMENU::DO_OPTIONS_PATHS)));
    t.push_back(row("window_arrange", "", "WNDMENU.DO_WINDOW_ARRANGE", plain(WNDMENU::DO_WINDOW_ARRANGE)));
    t.push_back(row("window_close_all", "", "WNDMENU.DO_WINDOW_CLOSE_ALL", plain(WNDMENU::DO_WINDOW_CLOSE_ALL)));
    t.push_back(row("window_windows", "", "WNDMENU.DO_WINDOW_WINDOWS", plain([] {
                      WNDMENU::DO_WINDOW_WINDOWS();
                      // Emptied after the window list closes, so that the REACTIVATELASTWINDOW at
                      // the end of DO_COMMAND finds no name and does not bring the earlier window
                      // back to the front.
                      rt::SETCAPTION(C("lbllastactive"), "");
                    })));
    t.push_back(row("window_program", "", "WNDMENU.DO_WINDOW_PROGRAM", plain(WNDMENU::DO_WINDOW_PROGRAM)));
    t.push_back(row("window_code", "", "WNDMENU.DO_WINDOW_CODE", plain(WNDMENU::DO_WINDOW_CODE)));
    t.push_back(row("window_dialog", "", "WNDMENU.DO_WINDOW_DIALOG", plain(WNDMENU::DO_WINDOW_DIALOG)));
    t.push_back(row("window_browser", "", "WNDMENU.DO_WINDOW_BROWSER", plain(WNDMENU::DO_WINDOW_BROWSER)));
    t.push_back(row("window_error", "", "WNDMENU.DO_WINDOW_ERROR", plain(WNDMENU::DO_WINDOW_ERROR)));
    t.push_back(row("help_filecontents", "", "HELPMENU.DO_FILECONTENTS", plain(HELPMENU::DO_FILECONTENTS)));
    t.push_back(row("help_fileindex", "", "HELPMENU.DO_FILEINDEX", plain(HELPMENU::DO_FILEINDEX)));
    t.push_back(row("help_using_help", "", "HELPMENU.DO_USING_HELP", plain(HELPMENU::DO_USING_HELP)));
    t.push_back(row("help_developer_env", "", "HELPMENU.DO_DEVELOPER_ENV", plain(HELPMENU::DO_DEVELOPER_ENV)));
    t.push_back(row("help_keyboard", "", "HELPMENU.DO_KEYBOARD", plain(HELPMENU::DO_KEYBOARD)));
    t.push_back(row("help_getting_started", "", "HELPMENU.DO_GETTING_STARTED", plain(HELPMENU::DO_GETTING_STARTED)));
    t.push_back(row("help_example_progs", "", "HELPMENU.DO_EXAMPLE_PROGS", plain(HELPMENU::DO_EXAMPLE_PROGS)));
    t.push_back(row("help_how_do_i", "", "HELPMENU.DO_HOW_DO_I", plain(HELPMENU::DO_HOW_DO_I)));
    t.push_back(row("help_compiler_errors", "", "HELPMENU.DO_COMPILER_ERRORS", plain(HELPMENU::DO_COMPILER_ERRORS)));
    t.push_back(row("help_run_time_errors", "", "HELPMENU.DO_RUN_TIME_ERRORS", plain(HELPMENU::DO_RUN_TIME_ERRORS)));
    t.push_back(row("help_tech_support", "", "HELPMENU.DO_TECH_SUPPORT", plain(HELPMENU::DO_TECH_SUPPORT)));
    t.push_back(row("help_products", "btnhelp_products", "HELPMENU.DO_PRODUCTS",
                    plain([] { HELPMENU::DO_PRODUCTS("Help-Products"); })));
    t.push_back(row("help_about", "", "HELPMENU.DO_ABOUT", plain([] { HELPMENU::DO_ABOUT(main_window()); })));
    return t;
  }();
  return rows;
}

}  // namespace

// A copy of the descriptions without their callables, made once at the first call. Since the table
// does not change after it is built, the copy stays in step with it.
const std::vector<CommandRow>& command_rows() {
  static const std::vector<CommandRow> rows = [] {
    std::vector<CommandRow> out;
    for (const Row& r : table()) out.push_back(r.row);
    return out;
  }();
  return rows;
}

void set_command_observer(std::function<void(std::string_view, int32_t)> observer) {
  command_observer() = std::move(observer);
}

// ---- Callbacks -----------------------------------------------------------------------------

int32_t MAIN(int32_t, int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "MAIN", 0, IDE_ERRORHANDLER);
  rt::check();  // errors the start left pending (805, 806, 807) are handled here
  switch (event) {
    case SYSTEM::LOAD_EVENT:
      DO_LOAD();
      break;
    case SYSTEM::ACTIVATE_EVENT: {
      rt::Value window = window_with_handle(value);
      // Other windows leave the label as it is. The name of the last tool window thus survives
      // while the focus is elsewhere, and a command chosen in `main` can still tell which window
      // it was meant for.
      if (WNDMENU::ISSDIWINDOW(window)) rt::SETCAPTION(C("lbllastactive"), rt::GETNAME(window));
      rt::check();
      // Before the person's next key or click: a window whose text is its file's shows what the
      // file holds now.
      SYSTEM::show_what_files_hold();
      rt::check();
      UPDATEMAINWINDOW();
      break;
    }
    case SYSTEM::KEY_EVENT:
      if (value == SYSTEM::KEY_F1)
        SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, "Developer Environment");
      else if (value == SYSTEM::KEY_ESCAPE)
        REACTIVATELASTWINDOW();
      break;
    case SYSTEM::COMMAND_EVENT:
      // The event carries just the control's id. Made into a reference on "main", it can be
      // compared with the bound controls of the table, which is how DO_COMMAND finds its row.
      DO_COMMAND(rt::make_reference("main", id), value);
      break;
    case SYSTEM::CLOSE_EVENT: {
      rt::Value windows;
      rt::WINDOWLIST(windows);
      bool still_open = false;
      if (windows.kind() == rt::Kind::List) {
        // Unloads the other windows one after another before `main` itself. `main` is recognised
        // by its name and skipped, since its own turn comes in DO_UNLOAD. Each entry is copied, so
        // unloading works on a separate reference and not on the list's own element.
        for (rt::Value w : windows.as_list().items) {
          if (rt::GETNAME(w) == rt::GETNAME(main_window())) continue;
          rt::UNLOAD(w);
          // A window that is still visible after its unload has stayed open. The walk stops there,
          // so the windows after it in the list are not asked; those unloaded before it remain
          // closed.
          rt::GETVISIBLE_WINDOW(w, still_open);
          if (still_open) break;
        }
      }
      rt::check();
      // Answers 1 and leaves out DO_UNLOAD, so the main window's own clean-up does not run while
      // another window is still open. The 0 below is the answer of a completed close.
      if (still_open) return 1;
      DO_UNLOAD();
      return 0;
    }
    default:
      break;
  }
  rt::check();
  return 0;
}

void DO_COMMAND(const rt::Value& sender, int32_t value) {
  rt::Call call(CLASS, "DO_COMMAND", 0, IDE_ERRORHANDLER);
  // A command acts on what the files hold now.
  SYSTEM::show_what_files_hold();
  rt::check();
  // The end of the undo range is worked out at most once per command and kept just for this call,
  // because the control array may have grown or shrunk by the next one.
  bool undo_range_known = false;
  rt::Value undo_last;
  for (const Row& r : table()) {
    bool match = false;
    if (r.row.range_last.empty()) {
      // The empty button name is tested first. Without that test, C("") would return the shared
      // empty value, and the sender would be compared with that instead of with a real button.
      match = sender == C(r.row.item) || (!r.row.button.empty() && sender == C(r.row.button));
    } else {
      rt::Value element;
      const rt::Value* last = &element;
      if (r.row.range_last == "*") {
        // The Edit-Undo items end at the last element of their control array, computed for
        // every command that no earlier row matched.
        if (!undo_range_known) {
          int32_t bound = 0;
          rt::CONTROLUBOUND(C(r.row.item), bound);
          undo_last = rt::CONTROLARRAY(C(r.row.item), bound);
          undo_range_known = true;
          // If the range cannot be found, the search ends and no command runs, but the refresh
          // after the loop still does.
          if (rt::check()) break;
        }
        last = &undo_last;
      } else {
        // "name(n)": element n of the item's control array.
        const std::string& text = r.row.range_last;
        // For "file_mru_1(5)" the bracket is at index 10, so reading starts at index 11 with "5)";
        // atoi stops at the bracket and gives 5. The text must hold a "(" for this to work, so
        // range_last is either "*" or of this form.
        element = rt::CONTROLARRAY(C(r.row.item), std::atoi(text.c_str() + text.find('(') + 1));
      }
      match = rt::CONTROLINRANGE(sender, C(r.row.item), *last);
    }
    if (!match) continue;
    // Checked after the match and before the call: a reference of the wrong type raises the error
    // under this routine's frame, and the command's routine is not entered.
    if (!r.preconditions.empty() && !preconditions_hold(r)) {
      rt::raise(SYSTEM::ERR_PRECONDITIONS);
      rt::check();
      break;
    }
    // Told after the preconditions have held and before the routine runs, so an observer hears of
    // commands that really start, not of refused ones.
    if (command_observer()) command_observer()(r.row.routine, value);
    r.run(sender, value);
    rt::check();
    break;
  }
  // Reached on every way out of the loop: after a command, after a failed check and when no row
  // matched. The refresh comes first and the reactivation last, since the latter empties
  // lbllastactive.
  UPDATEMAINWINDOW();
  rt::check();
  REACTIVATELASTWINDOW();
  rt::check();
}

// ---- Re-activation (load, unload and refresh: ide_startup.cpp, ide_refresh.cpp) ----------

void REACTIVATELASTWINDOW() {
  rt::Call call(CLASS, "REACTIVATELASTWINDOW", 0, IDE_ERRORHANDLER);
  // A command may have unloaded the main window. Its label is then neither read nor written.
  if (!SYSTEM::ISLOADED(main_window())) return;
  const std::string last = caption_of("lbllastactive");
  if (!last.empty()) {
    rt::Value active;
    SYSTEM::ACTIVEWINDOW(active);
    rt::Value named = window_named(last);
    bool visible = false;
    // With a zero here the window's visibility is not asked for, and `visible` stays false, so
    // nothing is shown below.
    if (rt::ref_extra(named) != 0) rt::GETVISIBLE_WINDOW(named, visible);
    // The window comes forward when no tool window is active already and it is visible at this
    // moment. A window that the command itself activated keeps the focus, and a hidden one is not
    // brought up.
    if (!WNDMENU::ISSDIWINDOW(active) && visible) rt::SHOW(named, 0);
    rt::check();
  }
  // Emptied whether or not a window was shown, so a name serves for one reactivation and an old
  // one cannot pull a window forward after a later command.
  rt::SETCAPTION(C("lbllastactive"), "");
  rt::check();
}

// ---- Errors --------------------------------------------------------------------------------

namespace {

// HAND_OVER_AT_START's handler of the run-time's start: 807 tries the hand-over that needs no
// word to the person.
void hand_over_quietly(int32_t number) {
  // Any other error number is passed over here without a word to the person. The same test opens
  // hand_over_unseen.
  if (number != rt::ERR_ALREADY_RUNNING) return;
  std::string why;
  const std::string file = IDECORE::GETCOMMANDLINEFILE(why);
  // What needs a word to the person (no file, a relative name that cannot be made whole, one that
  // is not there, a name that cannot be held) is left to the start's own hand-over, once the
  // windows can be shown.
  if (file.empty() || !why.empty() || !rt::name_holds_whole(file) || rt::FILESIZE(file) <= 0) return;
  // The window that tells the window type is loaded where nothing is shown; the display is
  // chosen afresh after it.
  kesh::set_backend(kesh::make_headless_backend());
  int32_t handle = 0, id = 0;
  find_running_file_open(handle, id);
  // Set back before the result is looked at, so the headless display is gone on both ways out:
  // when the file is sent and when nothing was found and the start goes on.
  kesh::set_backend(nullptr);
  if (handle != 0 && id != 0) send_file(handle, id, file);
}

// HAND_OVER_UNSEEN's handler: 807 runs the start's own hand-over where nothing is shown.
void hand_over_unseen(int32_t number) {
  if (number != rt::ERR_ALREADY_RUNNING) return;
  // Unlike hand_over_quietly, this leaves the headless display in place: the boxes that hand_over
  // may put up are meant to run there as well.
  kesh::set_backend(kesh::make_headless_backend());
  hand_over();
}

}  // namespace

void HAND_OVER_UNSEEN() {
  // The body does nothing but open a frame with its handler and check: a pending error is what
  // brings the handler into play, and without one the call has no effect.
  rt::Call call(CLASS, "HAND_OVER_UNSEEN", 0, hand_over_unseen);
  rt::check();
}

void HAND_OVER_AT_START() {
  // Run as the error's handler, as the start's own hand-over is: what the routines it calls
  // check meanwhile runs no second handler.
  rt::Call call(CLASS, "HAND_OVER_AT_START", 0, hand_over_quietly);
  rt::check();
}

void IDE_ERRORHANDLER(int32_t number) {
  // A false answer ends the handler at once, before any box or hand-over is tried.
  if (!SYSTEM::enter_errorhandler()) return;
  if (number == rt::ERR_ALREADY_RUNNING) {
    hand_over();
    return;
  }
  // The second argument is true for a failed assertion, an invalid control and the numbers that
  // is_continuable accepts, and false for the rest. hand_over passes false for the "already
  // running" error in the same way.
  SYSTEM::ERRORBOX_DECIDE(number, number == SYSTEM::ERR_ASSERT || number == SYSTEM::ERR_CONTROL_INVALID ||
                                      SYSTEM::is_continuable(number));
}

}  // namespace IDE
