// IDECORE's build routines: where the class compiler and the make tool lie, the class
// compiler's command line with its back-end switch, one value of a program file's version
// resource, and the make tool's dependency lists.
//
// Layer: IDE shell, on the class library (SYSTEM, PROFSTR, PRODUCT) and the run-time's program
// launch. The environment compiles nothing itself: the class compiler (clsbuild.exe) and the
// make tool (tessel.exe) in the compiler folder do, and the back-end compilers beside them are
// only probed, never run.
//
// Command lines are texts that the launch splits by the process layer's one rule
// (os/command_line.h: backslashes are literal). A name is put on a line in double quotes when it
// holds a blank or a tab, the characters that split, or a double quote, which is doubled inside
// them: each name is one argument of the line. A command that runs a tool still refuses a name
// holding a double quote (unpassable_text): the tools read quotes by rules of their own.
//
// Every routine reads the settings file afresh; none keeps state between calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace IDECORE {

// The compiler folder followed by "clsbuild.exe" and by "tessel.exe"; neither checks that the
// file exists (the callers report a missing tool in their own words).
std::string GETCOMPILEREXE();
std::string GETTESSELEXE();
// When the compiler folder is left empty (it names no folder, not the root): the lines that say
// so, that the `kind` named by `file` (GETTESSELEXE, GETCOMPILEREXE, a file there: its file name
// is shown) is looked for there, and where to set it. Empty when the folder is set.
std::string unset_compiler_folder_text(std::string_view file, std::string_view kind = "program");

// One value of a file's version resource, such as "\StringFileInfo\040904B0\ProductVersion",
// read through a 4000-byte version buffer (a larger resource is cut there). Empty when the file
// is missing, damaged, has no version resource or no such value.
std::string FILEVERSIONINFO(std::string_view file, std::string_view query);

// The back-end switch chosen by probing the back-end compilers in a folder (with its trailing
// separator): "/gd32 " for a non-empty dcc32.exe whose product version begins with "4.0",
// "/gdv10 " for one beginning with "10.0", else "/gfpc " for a non-empty ppc386.exe, else empty.
std::string backend_switch(std::string_view compiler_dir);
// The switch backend_switch gives for the ppc386.exe back end.
inline constexpr std::string_view BACKEND_SWITCH_SECOND = "/gfpc ";

// The class compiler's command line, untrimmed: every piece ends in one blank, an option that is
// off gives nothing. `compiler` is the compiler's full name, `backend` the back-end switch.
std::string compiler_command_line(std::string_view compiler, std::string_view backend, int32_t precond,
                                  int32_t debug, int32_t quiet, int32_t verify, int32_t manifest,
                                  int32_t shortcut, int32_t symbols, std::string_view extra,
                                  std::string_view inherit, std::string_view resdir, int32_t lw);

// The class compiler's command line for the compiler in the compiler folder, without leading
// and trailing blanks. With `store` the untrimmed line is also written to the settings file,
// section "tessel", key "CLS".
std::string SAVECOMMANDLINE(int32_t precond, int32_t debug, int32_t quiet, int32_t verify, int32_t manifest,
                            int32_t shortcut, int32_t symbols, const std::string& extra, const std::string& inherit,
                            const std::string& resdir, int32_t lw, bool store);

// The box text that refuses the first of the names (files, folder settings) going onto the command
// line of `tool` ("make tool", "class compiler") that holds a double quote: read by the tool's own
// rules, it could end the name's quoted stretch and pass the rest on as further arguments. Empty
// when none holds one.
std::string unpassable_text(std::string_view tool, std::initializer_list<std::string_view> names);

// The make tool's arguments: the option directly followed by the main file, " -i" and the
// inherited class folders, then " -n" for a query (not for a build), then " -o" and the output
// file. Names are quoted as said above.
std::string make_tool_arguments(std::string_view option, std::string_view main_file, std::string_view inherited,
                                std::string_view output, bool query);

// Runs one query of the make tool ("/fs" input files, "/ft" files to distribute, "/fa" all
// classes, "/fq" classes to recompile) on a main file and reads the list it writes to
// "tessel.err" in the compiler folder (deleted first, whatever the checks find). The error text is
// empty on success; otherwise it says why, and the list is empty. A make tool that could not
// start or ended without writing its list gave no answer, and one that a signal ended or that
// ended with a failing exit code failed, whatever list it left: both are errors, never an empty
// list (which would say, for "/fq", that nothing is out of date). Without `full_paths` each line
// is reduced to the file's bare name.
void LOADDEPLIST(std::string_view main_file, std::string_view option, bool full_paths, std::string& list,
                 std::string& error);
// The same as an array of Strings, one element per line (a new growable array from 1); an empty
// list or any error gives one empty element (an error: at the array's lower bound).
void LOADDEPLIST(std::string_view main_file, std::string_view option, bool full_paths, rt::Value& list,
                 std::string& error);

}  // namespace IDECORE
