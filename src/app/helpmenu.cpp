// HELPMENU's start-up, clean-up and command routines.
#include "app/helpmenu.h"

#include "dialogs/commdlgs.h"
#include "library/product.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/properties.h"
#include "runtime/strings.h"
#include "shell/idecore.h"
#include "shell/idecore_build.h"
#include "tools/toolmenu.h"

namespace HELPMENU {

// Turns each Help menu command into one call of the help viewer, the browser or the About box. The
// topic commands share one helper and differ just in the routine name, command constant and
// keyword they give it. The About box is built in two steps: about_text makes its whole text
// first, then DO_ABOUT shows it with the buttons of GETABOUTBOXBUTTONS. products_page is the one
// source of the web address for both the menu command and the About button.
rt::UnitState unit;

namespace {

constexpr const char* CLASS = "HELPMENU";
constexpr int32_t ABOUT_LINE_WIDTH = 80;
constexpr int32_t RULE_WIDTH = 50;
constexpr std::string_view ABOUT_PICTURE = "mainicon.ico";
constexpr std::string_view BACKEND_NOTICE =
    "Programs built with the ppc386.exe back end include its run-time library,\n"
    "which comes under its own licence: see the licence files beside that compiler.";

// The caller's name is passed in so that the call frame carries the command's name, not this
// helper's; the closing check then deals with an error left by the help call while that frame is
// still open.
void help(const char* routine, int32_t command, std::string_view keyword) {
  rt::Call call(CLASS, routine);
  SYSTEM::MULTIHELP(0, IDECORE::GETHELPFILE(), command, keyword);
  rt::check();
}

std::string products_page() { return std::string(PRODUCT::WEB_ADDRESS) + std::string(PRODUCTS_PATH); }

}  // namespace

// Used units, in order: SYSTEM, COMMDLGS, PRODUCT, IDECORE, TOOLMENU.
void HELPMENU_UNITINIT() {
  // A false answer leaves the used units untouched. HELPMENU_UNITFINAL mirrors this guard and
  // list, so a unit added to one belongs in the other too.
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  COMMDLGS::COMMDLGS_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  IDECORE::IDECORE_UNITINIT();
  TOOLMENU::TOOLMENU_UNITINIT();
}

void HELPMENU_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  COMMDLGS::COMMDLGS_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
  IDECORE::IDECORE_UNITFINAL();
  TOOLMENU::TOOLMENU_UNITFINAL();
}

void DO_FILECONTENTS() { help("DO_FILECONTENTS", SYSTEM::HELP_KEY, "Help File Contents"); }
void DO_FILEINDEX() { help("DO_FILEINDEX", SYSTEM::HELP_PARTIALKEY, ""); }
void DO_USING_HELP() { help("DO_USING_HELP", SYSTEM::HELP_HELPONHELP, ""); }
void DO_DEVELOPER_ENV() { help("DO_DEVELOPER_ENV", SYSTEM::HELP_KEY, "Developer Environment"); }
void DO_KEYBOARD() { help("DO_KEYBOARD", SYSTEM::HELP_KEY, "Help_Keyboard Commands"); }
void DO_GETTING_STARTED() { help("DO_GETTING_STARTED", SYSTEM::HELP_KEY, "Getting Started"); }
void DO_EXAMPLE_PROGS() { help("DO_EXAMPLE_PROGS", SYSTEM::HELP_KEY, "Example Programs"); }
void DO_HOW_DO_I() { help("DO_HOW_DO_I", SYSTEM::HELP_KEY, "Help_How do I"); }
void DO_COMPILER_ERRORS() { help("DO_COMPILER_ERRORS", SYSTEM::HELP_KEY, "Compile Time Errors"); }
void DO_RUN_TIME_ERRORS() { help("DO_RUN_TIME_ERRORS", SYSTEM::HELP_KEY, "Run Time Errors"); }
void DO_TECH_SUPPORT() { help("DO_TECH_SUPPORT", SYSTEM::HELP_KEY, "Help_Technical Support"); }

void DO_PRODUCTS(std::string_view caption) {
  rt::Call call(CLASS, "DO_PRODUCTS");
  SYSTEM::OPENBROWSER(caption, products_page());
  rt::check();
}

COMMDLGS::TBUTTONS GETABOUTBOXBUTTONS() {
  // The strings go in pairs, a button's caption and then what it does. The scheme is added here
  // because products_page returns the bare address.
  return COMMDLGS::MAKE_TBUTTONS({"Close", "Unload", "Visit website", "http://" + products_page(), "Copy Info", "Copy",
                                  "Help", IDECORE::GETHELPFILE() + "\nHelp_About"});
}

std::string about_text(std::string_view caption) {
  const std::string rule(RULE_WIDTH, '_');
  // The back end is chosen afresh from the compilers in the compiler folder; nothing is stored.
  const std::string line = IDECORE::SAVECOMMANDLINE(0, 0, 0, 0, 0, 0, 0, "", "", "", 0, false);
  // The switch is trimmed before the search, so blanks around it in the constant do not matter,
  // and a result above 0 means it occurs somewhere in the command line, in either case of letters.
  const bool second_backend =
      rt::STRSEARCH(line, SYSTEM::STRTRIM(IDECORE::BACKEND_SWITCH_SECOND), 1, rt::STR_IGNORECASE) > 0;
  std::string text = std::string(caption) + "\n" + rule + "\n\n" + std::string(PRODUCT::LEGAL_NOTICE) + "\n";
  if (second_backend) text += std::string(BACKEND_NOTICE) + "\n";
  return text + rule + "\n\n" + COMMDLGS::ABOUTDIALOGINFO(ABOUT_LINE_WIDTH);
}

void DO_ABOUT(rt::Value& main) {
  rt::Call call(CLASS, "DO_ABOUT");
  const std::string text = about_text(rt::GETCAPTION_WINDOW(main));
  // An error while the text was being made ends the command before the box is shown.
  if (rt::check()) return;
  COMMDLGS::ABOUTDIALOG("Help-About", rt::PROGRAMFOLDER() + std::string(ABOUT_PICTURE), text, GETABOUTBOXBUTTONS());
  rt::check();
}

std::string FILESHORTENNAME(std::string_view path, int32_t maximum) {
  // The size is widened to a signed number, so a negative maximum compares as smaller than it
  // instead of turning into a huge unsigned value.
  if (static_cast<int64_t>(path.size()) <= maximum) return std::string(path);
  std::string drive, folder, name, ext;
  SYSTEM::SPLITPATH(path, drive, folder, name, ext);
  // Room is what the folder may keep beside the "...". With maximum 20, a drive of 2, a name of 4
  // and an extension of 4 characters it is 20 - 13 = 7: the folder gives its first 3 and last 4
  // characters, the odd one going to the end.
  const int32_t room = maximum - static_cast<int32_t>(drive.size() + 3 + name.size() + ext.size());
  if (room >= 0)
    return drive + SYSTEM::STRLEFT(folder, room / 2) + "..." + SYSTEM::STRRIGHT(folder, (room + 1) / 2) + name + ext;
  // For maximum 10, "longfilename.txt" becomes "...ame.txt": three dots and the last 7 characters.
  if (maximum > 3) return "..." + SYSTEM::STRRIGHT(name + ext, maximum - 3);
  return SYSTEM::STRLEFT("...", maximum);
}

}  // namespace HELPMENU
