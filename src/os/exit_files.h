// What this process leaves in the user's runtime folder (its socket, its work folders) and its
// own temporary files go when the process ends, however it ends but by SIGKILL: at the program
// exit (exit_process), at the exit after a processor fault (exit_at_once), and at the signals
// that end a program from outside (SIGTERM, SIGINT, SIGHUP, SIGQUIT) or abort it (SIGABRT), after
// which the signal ends the process as it would have.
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
// Whether the file `path` names (the name itself, or the file it is) is listed to be removed when
// the process ends: one of the program's own temporary files, nobody's work.
bool listed_at_exit(const std::string& path);
// Removes every listed entry now. Async-signal-safe.
void remove_exit_files();
// Has those signals remove the listed entries before they end the process (a signal the process
// was started to ignore stays ignored). False when a signal's handler could not be set.
[[nodiscard]] bool remove_exit_files_on_signals();
// Removes a folder with the files in it (not its subfolders; a folder that still holds any stays).
// Async-signal-safe.
void remove_folder_with_files(const char* path);
// Calls `each` with `context` for the name of every entry of the open folder `fd` ("." and ".."
// too), with system calls alone. Async-signal-safe.
void each_folder_entry(int fd, void (*each)(const char* name, void* context), void* context);
// Ends the programs this process waits for (os/process_end.h), removes the listed entries and
// ends the process by `signal`, as the signal would have ended it without a handler.
// Async-signal-safe.
[[noreturn]] void end_by_signal(int signal);

// The signals by which a person's session ends the program and leaves it a moment (a logout's or
// kill's SIGTERM, a closed terminal's SIGHUP, an interrupt's SIGINT) are noted instead of acted on
// at once: the handler only writes a byte to a pipe, so that an event loop waiting on
// end_signal_fd wakes, and the program keeps what it must from there (noted_end_signal) before it
// ends by the signal (end_by_signal). Further SIGTERMs and SIGHUPs while one is noted change
// nothing; a second SIGINT after a SIGINT ends the process at once.
// A signal the process was started to ignore stays ignored. False when a handler could not be set.
[[nodiscard]] bool note_end_signals();
// The pipe's reading end, readable once a signal is noted; -1 before note_end_signals.
int end_signal_fd();
// The noted signal, 0 while none is. Async-signal-safe.
int noted_end_signal();
// The same, taking the wake-up off the pipe, so that the loop is not woken for it again.
int take_end_signal();

}  // namespace os
