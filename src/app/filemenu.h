// The class FILEMENU: the File menu: new files and programs, open, save, close, print, recent files
// and exit.
//
// The unit keeps no state: which tool window a command applies to is read afresh from the windows,
// the hidden labels of `main` and the settings file. A class file that defines a main routine
// opens as a program (Code window first, then the Program window); any other file opens in the
// Code window only; a file the Code window took goes to the top of the recent-files list. FILEMENU
// has no error handler of its own: errors reach the default handler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/files.h"
#include "runtime/unit.h"
#include "runtime/value.h"

namespace FILEMENU {

// The number of recent files (the main window's refresh fills as many items) and their section.
inline constexpr int32_t MAX_MRU = 5;
inline constexpr std::string_view MRU_SECTION = "MRU";

// A new untitled text in the Code window (its unsaved changes offered for saving first); the
// label gets the Code window's file name.
void DO_NEW_TEXTFILE(rt::Value& codelabel);
void DO_NEW_CLASS(rt::Value& codelabel);
void DO_NEW_PROGRAM(rt::Value& programlabel, rt::Value& codelabel);
// Opens `file` (empty: asks for a class file). A cancelled question or a missing file ends the
// command silently.
void DO_OPEN(std::string_view file, rt::Value& programlabel);
// Offers the old text of files whose save, written in place, ended half-way (the environment
// stopped while the file was being written): a box for each, the newest save first, names the
// file, the time its save began and the copy of its old text, and asks whether to open the file
// with that text. `file` empty: every such file but `except`'s (asked when it opens); else
// `file`'s alone. Returns the copy chosen (the first Yes ends the questions), or none. No keeps a
// copy: it is offered again at the next start, until the file is saved whole (then it stays
// where it is, offered no more); Discard deletes it and its record.
std::optional<os::KeptCopy> OFFER_KEPT_COPY(std::string_view file, std::string_view except = {});
// Opens the file of a copy chosen there and puts the copy's text into the Code window as the
// window's own unsaved change; the copy and its record go once the file is saved. File - Open
// does the same for the copy of the file it opens.
void TAKE_BACK_KEPT_COPY(const os::KeptCopy& kept, rt::Value& programlabel);
// Opens the file as File - Open does (a main class as its program too), without offering a kept
// copy, and puts the text of the kept copy `text_file` (a POSIX path taken as it is, whatever its
// length) into the Code window as the window's own unsaved change. False when the file did not
// open there, or the text could not come in whole (a box says why).
bool open_with_text(std::string_view file, std::string_view text_file, rt::Value& programlabel);
// File - New - Text File, the new untitled text then taking the text of the kept copy `text_file`
// as its unsaved change. False when no new text was started (a save question cancelled) or the
// text could not come in whole.
bool new_text_with(std::string_view text_file, rt::Value& codelabel);
// When a thing happened, for a box: "on YYYY-MM-DD at hh:mm:ss", local time, from nanoseconds
// since 1970-01-01 00:00:00 UTC.
std::string on_day_at(int64_t ns);
// The example browser over the examples folder; its Open and Run buttons open or start the
// chosen example. An examples folder that is not there is reported.
void DO_OPEN_EXAMPLES(std::string_view caption, rt::Value& programlabel);
// Saves the window File - Save applies to; beeps when there is none.
void DO_SAVE();
void DO_SAVE_AS();
void DO_SAVE_ALL();
void DO_CLOSE_ALL();
// Closes the Code window or the Dialog window (by its name); any other name beeps.
void DO_CLOSE(std::string_view window);
void DO_PRINT();
// The chosen printer becomes the label's caption; a cancelled choice leaves it.
void DO_PRINTER_SETUP(rt::Value& printername);
// Opens a recent file; one that is gone is reported and taken off the list.
void DO_MRU(rt::Value& first, rt::Value& item, std::string_view file, rt::Value& programlabel);
// Asks "Exit now? Any unsaved changes will be lost." and on Yes ends the program at once: no
// window is asked to close and no setting is saved; the work taken back from an earlier end by a
// signal is let go (end_keep::settle_at_end).
void DO_EXIT();

void FILEMENU_UNITINIT();
void FILEMENU_UNITFINAL();
extern rt::UnitState unit;

}  // namespace FILEMENU
