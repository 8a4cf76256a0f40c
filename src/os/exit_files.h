// What this process leaves in the user's runtime folder (its socket, its work folders) goes when
// the process ends, however it ends but by SIGKILL: at the program exit (exit_process), at the
// exit after a processor fault (exit_at_once), and at the signals that end a program from outside
// (SIGTERM, SIGINT, SIGHUP, SIGQUIT) or abort it (SIGABRT), after which the signal ends the
// process as it would have.
//
// The list lives in fixed storage and is read without locks, so that a signal handler may walk
// it; an entry is removed only by the process that listed it (a forked child leaves it alone).
#pragma once

#include <string>

namespace os {

// Removes `path` when the process ends: a file or socket, or (`folder`) a folder with the files
// in it. At most a few entries are kept; one more is not listed.
void remove_at_exit(const std::string& path, bool folder);
// Takes the entry off the list (it was removed already, or it is to stay).
void keep_at_exit(const std::string& path);
// Removes every listed entry now. Async-signal-safe.
void remove_exit_files();
// Has those signals remove the listed entries before they end the process (a signal the process
// was started to ignore stays ignored).
void remove_exit_files_on_signals();
// Removes a folder with the files in it (not its subfolders; a folder that still holds any stays).
// Async-signal-safe.
void remove_folder_with_files(const char* path);

}  // namespace os
