// SYSTEM's routines that act on files: copying one file or every file a pattern matches,
// shortcuts, a file's last-write time, and loading and saving values of any kind.
//
// Layer: class library, on the run-time's files (runtime/files.h), the load and save engine
// (datafiles/load_save.h) and boxes. An error of a copy (651, 652, 654, 657, 659) or of the engine
// is left pending for the caller, and no handler runs here: the caller's next checkpoint runs the
// caller's own handler, which reports it in its own words (a failed write never has to end the
// program). Loading drops the engine's 657 and 653 (an empty name, a missing file): the value is
// then empty and nothing is raised. While an error is pending (a read that failed just before),
// the copying and saving routines write nothing.
//
// Replace prompts are boxes whose buttons are captions, answered by the caption pressed:
//   single copy      title "Copy File", buttons "Replace" and "Cancel"
//   pattern copy     title "Copy File", buttons "Yes", "No" and "Cancel", one box per file
//   save             title "Save File", buttons "Replace" and "Cancel"
// with the text "'", the target name, "' already exists, do you want to replace it?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace SYSTEM {

// Copies a file, or every file a pattern matches into a folder; the number of files copied.
// - A complete file name as target (FILECHK 1): the source is copied to it. With FILE_PROMPT
//   an existing target is replaced only on "Replace". A source pattern (FILECHK 0) is never
//   copied as if it were one file name: nothing is copied.
// - Otherwise, for a complete source pattern whose folder exists, a target folder (the target
//   with a separator added) whose parent exists and which is not the source's folder: the
//   target folder is made when missing (one level), and every file the pattern matches
//   (ordinary, read-only, hidden, system) is copied into it under its own name, in the order
//   listed. With FILE_PROMPT an existing target is replaced only on "Yes"; "No" or a closed box
//   skips the file, "Cancel" ends the copying.
// - In every other case nothing is copied and no error is reported.
int32_t FILECOPY(std::string_view source, std::string_view target, int32_t option);

// This system has no shell shortcuts: nothing is written. The result is the shell's status:
// E_INVALIDARG (0x80070057) for an empty target or shortcut file or a negative show command,
// otherwise E_NOTIMPL (0x80004001); never 0.
int32_t FILECREATESHORTCUT(std::string_view target, std::string_view arguments, std::string_view shortcut_file,
                           std::string_view description);
int32_t FILECREATESHORTCUT(std::string_view target, std::string_view arguments, std::string_view shortcut_file,
                           std::string_view description, int32_t show_command);
int32_t FILECREATESHORTCUT(std::string_view target, std::string_view arguments, std::string_view shortcut_file,
                           std::string_view description, int32_t show_command, std::string_view working_folder);

// The file's last-write time in local time as a time string with the fraction "0000"; empty
// when the file does not exist or is a folder.
std::string FILETIME(std::string_view file);

// Reads the value from a file of a load and save file kind (FILE_TEXT ... FILE_QUERYOUTPUT)
// through the engine entry of the value's kind (String ... Table; any other kind as the value
// says), every option at its default. False when an error stopped the load (it is left pending):
// callers that would write back what they read can tell a failed read from an empty file.
bool LOADFILE(std::string_view file, int32_t file_kind, rt::Value& value);
// Writes the value to the file the same way, replacing the file whole. False when an error
// stopped the save (it is left pending; the file is as it was).
bool SAVEFILE(std::string_view file, int32_t file_kind, const rt::Value& value);
// Writes a text; with FILE_PROMPT an existing file is replaced only on "Replace".
void SAVEFILE(std::string_view file, int32_t file_kind, std::string_view text, int32_t option);

// ---- Failed writes -------------------------------------------------------------------------
// Whether the error is one a write that failed leaves: 652 (cannot write), 654 (disk full), 657 (a
// name whose folder is not there) or 659 (a copy of the wrong size).
bool is_write_error(int32_t number);
// The text of the box about files that were not saved: the error's message and number, then why
// a write fails and what to do.
std::string not_saved_text(int32_t number);
// ---- Failed reads --------------------------------------------------------------------------
// Whether the error is the one a read that failed leaves: 651 (a file another user keeps to
// himself, a named pipe, a folder, a file held by another program). No reason to end the program:
// every handler that has no box of its own for it shows read_failure_text and goes on.
bool is_read_error(int32_t number);
// The text of the box about a file that could not be read: the error's message and number, then
// the file and why (the detail noted with the error, runtime/datafile.h note_unreadable).
std::string read_failure_text(int32_t number);

// For a unit whose handler has no box of its own for a failed write: when a write error is
// pending, shows a box titled "Error" that names the file and the failure, lets the work go on
// (the error becomes the last handled one) and gives true. Any other pending error is left for
// the caller's checkpoint.
bool report_not_saved(std::string_view file);

}  // namespace SYSTEM
