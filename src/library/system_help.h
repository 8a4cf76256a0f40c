// SYSTEM's help, web browser and registry routines.
//
// Layer: class library, on the run-time's program runner (runtime/launch.h), registry binding
// (runtime/registry.h) and boxes. Every message here is one text whose first line is
// "MultiHelp" or the browser's notice, shown in a box with OK under the program's default title;
// no error is left pending for a missing, empty or unsupported help file or a missing browser.
//
// Help viewers: this system has no viewer of its own for either help format. A viewer program
// is named by an environment variable, IDE_HLP_VIEWER for ".hlp" files and IDE_CHM_VIEWER for
// ".chm" files; it is started (not waited for) with the help file as its one argument. Without
// one, a request that would open a file shows "Help file type '...' is not supported." instead;
// closing help (HELP_QUIT) has nothing to close and shows nothing.
//
// Programs are started through the run-time's program runner (never a shell): the browser
// with the web address, a viewer with the help file, each as exactly one argument.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace SYSTEM {

// Environment variables naming the help viewers.
inline constexpr std::string_view HLP_VIEWER_VARIABLE = "IDE_HLP_VIEWER";
inline constexpr std::string_view CHM_VIEWER_VARIABLE = "IDE_CHM_VIEWER";

// Opens help on a help file with a WinHelp command (HELP_KEY with a keyword is the common
// request). The file must exist and not be empty; its extension (any case) chooses: ".hlp"
// takes every command but HELP_QUIT; ".chm" takes HELP_TOC, HELP_CONTENTS, HELP_PARTIALKEY,
// HELP_KEY and HELP_HELPONHELP (which opens "viewhlp.chm" beside the file when it exists and is
// not empty, else "help\nthelp.chm" in the folder WINDIR names) and ignores the others; web
// pages and any other file are refused with a message. The owner handle may be 0.
void MULTIHELP(int32_t owner, std::string_view file, int32_t command, std::string_view topic);

// Starts the default browser (REGGETBROWSER) with the address as its one argument, shown
// normally and not waited for; without a browser a message titled with the caption says so.
void OPENBROWSER(std::string_view caption, std::string_view address);
// The default browser's program: the program of the command text saved as the default value of
// HKEY_LOCAL_MACHINE "Software\Classes\htmlfile\shell\open\command" in the settings store (a
// quoted first word without its quotes, else the text up to its first blank), when the value is
// of type REG_SZ and names an existing non-empty file. When the store holds no such value, the
// desktop's opener found in PATH. Empty otherwise.
std::string REGGETBROWSER();
// The desktop's opener: the program that opens a file or an address with the user's chosen one.
inline constexpr std::string_view DESKTOP_OPENER = "xdg-open";
// A registry value's data as text (binary data: its bytes; other types: up to the first zero
// byte), at most 1,024 characters, or at most the maximum of a bounded target; and its type.
void REGGETSETTINGINFO(int32_t root, std::string_view key, std::string_view name, rt::Str& data, int32_t& type);
void REGGETSETTINGINFO(int32_t root, std::string_view key, std::string_view name, rt::Str& data);
// "SOFTWARE\Microsoft\Windows\CurrentVersion" when the system's name, upper-cased, is
// "WINDOWS 95", "WINDOWS 98" or "WINDOWS ME"; "SOFTWARE\Microsoft\Windows NT\CurrentVersion"
// for every other name.
std::string REGGETCURRENTVERSION();

// How programs are started: RUNPROGRAM with the program, the argument text and the launch mode.
// Tests put a recorder in its place; an empty runner restores RUNPROGRAM.
using ProgramRunner = std::function<void(std::string_view program, std::string_view arguments, int32_t mode)>;
void set_program_runner(ProgramRunner runner);
// How help requests are served: MULTIHELP's own work. Tests put a recorder in its place (it gets
// MULTIHELP's arguments); an empty service restores MULTIHELP.
using HelpService =
    std::function<void(int32_t owner, std::string_view file, int32_t command, std::string_view topic)>;
void set_help_service(HelpService service);

}  // namespace SYSTEM
