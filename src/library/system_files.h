// SYSTEM's routines that act on files: copying one file or every file a pattern matches,
// shortcuts, and a file's last-write time.
//
// Layer: class library, on the run-time's files (runtime/files.h) and boxes. A failed copy
// leaves its error pending (651, 652, 654, 657, 659) and the copying stops at the routine's next
// checkpoint, where the error handler takes it.
//
// Replace prompts are boxes whose buttons are captions, answered by the caption pressed:
//   single copy      title "Copy File", buttons "Replace" and "Cancel"
//   pattern copy     title "Copy File", buttons "Yes", "No" and "Cancel", one box per file
// with the text "'", the target name, "' already exists, do you want to replace it?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace SYSTEM
