// The IDE unit's start-up dialog and splash window.
//
// The start-up dialog `startupdlg` asks what to do first (the last program, a new text file, a
// new program, the "Getting Started" help topic or the examples). Its radio selection is kept in
// its own section of the settings file; with its check box ticked, OK stores the choice as the
// general options' start-up action instead and opens nothing now. The splash window is the
// dialog toolkit's `splashdlg`, shown modeless while the start-up work runs.
#include <array>

#include "app/filemenu.h"
#include "app/ide.h"
#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/dlgutil.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/windows.h"
#include "shell/idecore.h"

namespace IDE {

namespace {

constexpr const char* CLASS = "IDE";
// The general options' section and its start-up keys.
constexpr std::string_view GENERAL_OPTIONS = "Genoptionsdlg";
constexpr std::array<std::string_view, 4> STARTUP_KEYS = {"rbStartup0", "rbStartup1", "rbStartup2", "rbStartup3"};
// Positions of the dialog's radio group.
enum Choice : int32_t { LAST_PROGRAM = 1, NEW_TEXT_FILE = 2, NEW_PROGRAM = 3, GETTING_STARTED = 4, EXAMPLES = 5 };
// The splash window's text area: the window less this margin on every side, in four bands.
constexpr int32_t SPLASH_MARGIN = 36;
constexpr int32_t SPLASH_BANDS = 4;
constexpr int32_t SPLASH_SHADOW = 4;
constexpr int32_t HELP_REPLACEMENTS_MAX = 100;

int32_t value_of(std::string_view control_name) {
  int32_t v = 0;
  rt::GETVALUE(control(control_name), v);
  return v;
}

// The dialog's caption with every "-" made "_" as a keyword topic of the help file.
void help_on_caption() {
  const std::string topic = SYSTEM::STRCHG(rt::GETCAPTION_WINDOW(startup_window()), "-", "_", 1,
                                           HELP_REPLACEMENTS_MAX, false);
  SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, topic);
}

// The dialog's load: its controls from its section, the check box clear, the most recent file
// in label1; without one, the last-program choice is disabled (and the new text file chosen in
// its place).
void load_startup_dialog() {
  const std::string ini = IDECORE::GETIDEINIFILE();
  // Before the first OK there is nothing stored, and the layout's own choice stands (reading
  // the missing keys would clear every radio button and leave OK without a choice).
  if (!PROFSTR::PROFILESTRKEYS(ini, rt::GETNAME(startup_window())).empty())
    PROFSTR::LOADINIFILE(ini, startup_window(), false, false);
  rt::SETVALUE_RT(control("checkbox1"), 0);
  // The most recent file as the list holds it, blanks at its ends included.
  const std::string recent = PROFSTR::PROFILESTRGET(ini, "MRU", "1");
  if (TEXTEDIT::mru_can_hold(recent)) {
    rt::SETCAPTION(control("label1"), "'" + recent + "'");
    return;
  }
  // The new text file is the group's second button.
  if (value_of("rblastprogram") == 1) rt::SETVALUE_RT(control("rbnewtextfile"), 1);
  rt::SETENABLED(control("rblastprogram"), false);
}

}  // namespace

void STARTUPDIALOG() {
  rt::Call call(CLASS, "STARTUPDIALOG", 0, IDE_ERRORHANDLER);
  rt::SHOW(startup_window(), 1);
  if (rt::check() || !SYSTEM::ISLOADED(startup_window())) return;
  if (value_of("checkbox1") == 1) {
    // Stored for the next start-up; nothing is opened now.
    std::array<std::string_view, 4> values = {"1", "0", "0", "0"};
    if (value_of("rbnewtextfile") == 1)
      values = {"0", "1", "0", "0"};
    else if (value_of("rbnewprogram") == 1)
      values = {"0", "0", "1", "0"};
    const std::string ini = IDECORE::GETIDEINIFILE();
    for (std::size_t i = 0; i < STARTUP_KEYS.size(); ++i)
      PROFSTR::PROFILESTRPUT(ini, GENERAL_OPTIONS, STARTUP_KEYS[i], values[i]);
  } else {
    switch (rt::CONTROLSELECTIONPOS(control("rblastprogram"))) {
      case LAST_PROGRAM:
        FILEMENU::DO_MRU(control("file_mru_1"), control("file_mru_1"),
                         SYSTEM::STRREMOVEQUOTES(rt::GETCAPTION(control("label1"))), control("programlabel"));
        break;
      case NEW_TEXT_FILE:
        FILEMENU::DO_NEW_TEXTFILE(control("codelabel"));
        break;
      case NEW_PROGRAM:
        // File - New Program: a new program, its details asked in the new-class dialog first.
        FILEMENU::DO_NEW_PROGRAM(control("programlabel"), control("codelabel"));
        break;
      case GETTING_STARTED:
        SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), SYSTEM::HELP_KEY, "Getting Started");
        break;
      case EXAMPLES:
        FILEMENU::DO_OPEN_EXAMPLES("Examples and Tutorials", control("programlabel"));
        break;
      default:
        break;
    }
  }
  rt::check();
  rt::UNLOAD(startup_window());
  rt::check();
}

int32_t STARTUPDLG(int32_t, int32_t event, int32_t id, int32_t value) {
  rt::Call call(CLASS, "STARTUPDLG", 0, IDE_ERRORHANDLER);
  rt::check();
  const rt::Value sender = rt::make_reference(rt::ref_name(startup_window()), id);
  switch (event) {
    case SYSTEM::LOAD_EVENT:
      load_startup_dialog();
      break;
    case SYSTEM::COMMAND_EVENT:
      if (sender == control("pushbutton1")) {
        PROFSTR::SAVEINIFILE(IDECORE::GETIDEINIFILE(), startup_window(), false, false);
        rt::HIDE(startup_window());
      } else if (sender == control("pushbutton2")) {
        rt::UNLOAD(startup_window());
      } else if (sender == control("pushbutton3")) {
        help_on_caption();
      }
      break;
    case SYSTEM::KEY_EVENT:
      if (value == SYSTEM::KEY_F1)
        help_on_caption();
      else if (value == SYSTEM::KEY_ESCAPE)
        rt::UNLOAD(startup_window());
      break;
    default:
      break;
  }
  rt::check();
  return 0;
}

void SPLASHDLG_SHOWWITHBUTTONS(std::string_view buttons) {
  rt::Call call(CLASS, "SPLASHDLG_SHOWWITHBUTTONS", 0, IDE_ERRORHANDLER);
  COMMDLGS::SPLASHDLG_LOAD(SYSTEM::STRCHG(buttons, "*", ""));
  if (rt::check()) return;
  COMMDLGS::SPLASHDLG_DRAWBMP(rt::PROGRAMFOLDER() + "logo.bmp");
  SPLASHDLG_SPLASHTEXT(PRODUCT::PRODUCT_NAME, "", "");
  COMMDLGS::SPLASHDLG_SHOW(0);
  rt::check();
}

void SPLASHDLG_SPLASHTEXT(std::string_view text1, std::string_view text2, std::string_view text3) {
  rt::Call call(CLASS, "SPLASHDLG_SPLASHTEXT", 0, IDE_ERRORHANDLER);
  rt::Value splash;
  DLGUTIL::GETWINDOW("SplashDlg", splash);
  int32_t x = 0, y = 0, width = 0, height = 0;
  rt::GETPOSITION(splash, 0, x, y, width, height);
  const int32_t band = (height - 2 * SPLASH_MARGIN) / SPLASH_BANDS;
  int32_t top = SPLASH_MARGIN;
  for (std::string_view text : {text1, text2, text3}) {
    const COMMDLGS::TFONTINFO font{true, true, SPLASH_FONT, -1, SYSTEM::RGB(60, 50, 10), SYSTEM::RGB(240, 170, 50)};
    COMMDLGS::SPLASHDLG_DRAWTEXT(text, SPLASH_MARGIN, top, width - 2 * SPLASH_MARGIN, band, SYSTEM::ALIGN_CENTER, font,
                                 SPLASH_SHADOW);
    top += band;
  }
  rt::check();
}

}  // namespace IDE
