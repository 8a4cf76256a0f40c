// PROGMENU's packager: Program - Copy EXE File and the window `packagerdlg` that lists a built
// program's files and copies them to floppy disks, a folder, a zip file or an installer.
//
// Layer: build, on the program model (PROJEDIT), the make tool's lists (IDECORE) and the copy
// routines (COPYUTIL). PROGMENU itself lies in the program folder below; this folder's start-up
// (RUNMENU's) hands the command over to it through PROGMENU::copy_exe_command() and binds the
// window here, so that the unit's routines keep their names.
//
// The window shows one item per file: "path<TAB>12345 byte(s)" with the picture tick.bmp, or
// "path<TAB>" with cross.bmp for a missing file. The list is made when the window opens and is
// not refreshed while it is open; the copy routines check the files again themselves. With any
// file missing, or no file at all, only Help and Close can be used.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace PROGMENU {

// The command: checks that the file to work on is a main class whose program is up to date
// (offering a quick build), then opens the packager on the make tool's files to distribute and
// the GUI run-time library files.
void COPY_EXE_FILE();

// Shows `packagerdlg` modally on the files (one per line) and returns when it is closed.
void PACKAGERDIALOG(std::string_view title, std::string_view description, std::string_view files,
                    std::string_view help_file, std::string_view help_key);
// The window's events; always 0.
int32_t PACKAGERDLG(int32_t event, int32_t id, int32_t value);

// Fills an Iconlist with one item per LF-ended line of the file list (CR removed); a control of
// another type is left alone.
void LISTBOXADDFILES(const rt::Value& list, std::string_view files);
// The number of items whose file exists; 0 for a control that is no Iconlist.
int32_t LISTBOXCOUNTFILES(const rt::Value& list);

// The window and its ten controls as bound at start-up.
struct PackagerControls {
  rt::Value window, label1, iconlist1, lblhelpfile, lblhelpkey;
  rt::Value buttons[6];  // bitmapbutton1 .. bitmapbutton6: floppy, folder, zip, installer, help, close
};
extern PackagerControls packager;

// Binds the window and sets the Copy EXE command in PROGMENU; the clean-up undoes both. Run by
// RUNMENU's start-up and clean-up.
void packager_init();
void packager_final();

}  // namespace PROGMENU
