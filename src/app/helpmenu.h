// The class HELPMENU: the Help menu: help topics, the products page and the About box.
//
// Layer: the top (src/app). Every help command opens a topic, the index or help on help of the
// help file that IDECORE::GETHELPFILE chooses, through SYSTEM::MULTIHELP, which reports missing
// or unsupported files itself. The unit binds no window and keeps no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/commdlgs_about.h"
#include "runtime/unit.h"
#include "runtime/value.h"

namespace HELPMENU {

// The products page: the web address followed by this path.
inline constexpr std::string_view PRODUCTS_PATH = "/sales";

void DO_FILECONTENTS();
void DO_FILEINDEX();
void DO_USING_HELP();
void DO_DEVELOPER_ENV();
void DO_KEYBOARD();
void DO_GETTING_STARTED();
void DO_EXAMPLE_PROGS();
void DO_HOW_DO_I();
void DO_COMPILER_ERRORS();
void DO_RUN_TIME_ERRORS();
void DO_TECH_SUPPORT();
// Opens the products page (without a scheme) in the default browser.
void DO_PRODUCTS(std::string_view caption);
// The About box: the main window's caption, the legal notice (with the back end's licence notice
// while the class compiler's command line chooses the ppc386.exe back end) and the system report.
void DO_ABOUT(rt::Value& main);
// Close, Visit website ("http://" and the products page), Copy Info and Help ("Help_About" of the
// help file); the fifth pair empty.
COMMDLGS::TBUTTONS GETABOUTBOXBUTTONS();
// The About box's text for the main window's caption.
std::string about_text(std::string_view caption);
// The path shortened to at most `maximum` characters: unchanged when it fits; else the drive,
// the start and the end of the folder around "...", the name and the extension when those fit;
// else "..." and the end of the name and extension; else the start of "...".
std::string FILESHORTENNAME(std::string_view path, int32_t maximum);

void HELPMENU_UNITINIT();
void HELPMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace HELPMENU
