// Script pieces for driving the dialog editor in the built ide program (test::IdeProgram): the
// way a person opens a dialog of a resource script in the Dialog window, and the compiler folder
// with the stand-ins that the Program window needs to list a script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/profstr.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

namespace designer_scripts {

inline const char* const kQuit = "menu main file_exit\nanswer &Yes\n";

// A resource script of one dialog, Probe, with one push button, okbutton (the Dialog window
// opens it as the second row of Tools - Explore Resource File: open_dialog(rc, 2)).
inline const char* const kProbeDialog =
    "Probe DIALOG\nBEGIN\n    NAME=Probe\n    TYPEOF=Dialog\n    POSITION=10 10 200 120\n    CAPTION=\"Probe\"\n"
    "    CONTROL\n    BEGIN\n        NAME=okbutton\n        TYPEOF=Pushbutton\n        POSITION=20 20 50 14\n"
    "        CAPTION=\"OK\"\n    END\nEND\n";

// File - New Program, its properties taken as offered: the new program's class in the Code and
// Program windows and its dialog in the Dialog window, with the toolbox.
inline const char* const kNewProgram = "menu main file_new_program\nclick propertiesdlg pushbutton1\n";

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The element (from 1) of the Properties dialog's rows, as `d` prints the dialog, whose label is
// `label`: edit1(k) holds its value, push1(k) opens its picker. 0, and a failure, when no row has it.
inline int properties_row(const test::Printed& d, const std::string& label) {
  for (int k = 1; k <= 40; ++k)
    if (d.caption("label1(" + std::to_string(k) + ")") == label) return k;
  ADD_FAILURE() << "no row " << label << " in the Properties dialog";
  return 0;
}

// Tools - Explore Resource File on `rc`: the Program window lists it; its group of dialogs
// opened (Right) and its `row`-th row opened in the Dialog window (Enter).
inline std::string open_dialog(const std::string& rc, int row) {
  return "menu main tools_explore_rcfile\nfile " + quoted(rc) +
         "\nselect projecteditordlg iconlist1 1\nkey projecteditordlg iconlist1 39\nselect projecteditordlg iconlist1 " +
         std::to_string(row) + "\nkey projecteditordlg iconlist1 13\n";
}

// Tools - Test Dialog on the dialog `name` of `rc`.
inline std::string test_dialog(const std::string& rc, const std::string& name) {
  return "menu main tools_test_dialog\nfile " + quoted(rc) + "\nchoose \"" + name + ", DIALOG\"\n";
}

// The stand-ins of the compiler and the make tool in `dir`/tools, the program's compiler folder.
inline void with_tools(const test::TempDir& dir, const test::IdeProgram& ide) {
  std::filesystem::create_directories(dir.file("tools"));
  for (const char* tool : {"clsbuild.exe", "tessel.exe"})
    std::filesystem::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, dir.file("tools/") + tool);
  PROFSTR::PROFILESTRPUT(ide.ini(), "PathsOptionsDlg", "Edit3", dir.file("tools/"));
}

}  // namespace designer_scripts
