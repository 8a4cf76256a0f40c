// SYSTEM's routines that act on files: copying one file or every file a pattern matches,
// shortcuts, a file's last-write time, and loading and saving values of any kind.
//
// Layer: class library, on the run-time's files (runtime/files.h), the load and save engine
// (datafiles/load_save.h) and boxes. An error of a copy (651, 652, 654, 657, 659) or of the engine
// is handled at the routine's next checkpoint, before it returns: the standard class's handler
// shows it (and, outside 901 to 992, ends the program). Loading drops the engine's 657 and 653
// (an empty name, a missing file): the value is then empty and nothing is raised.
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
// says), every option at its default. False when an error stopped the load (the handler has seen
// it): callers that would write back what they read can tell a failed read from an empty file.
bool LOADFILE(std::string_view file, int32_t file_kind, rt::Value& value);
// Writes the value to the file the same way, replacing the file whole. False when an error
// stopped the save (the handler has seen it; the file is as it was).
bool SAVEFILE(std::string_view file, int32_t file_kind, const rt::Value& value);
// Writes a text; with FILE_PROMPT an existing file is replaced only on "Replace".
void SAVEFILE(std::string_view file, int32_t file_kind, std::string_view text, int32_t option);

}  // namespace SYSTEM
