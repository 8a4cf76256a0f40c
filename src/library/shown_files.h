// The files the environment's windows show, known in one place: which window holds which file
// (the file itself, by its device and inode, under whatever name it was given), what the window
// last read of it or wrote there, and whether it holds changes not yet saved.
//
// Layer: class library, on os/file_identity.h. A window that shows a file's text registers how to
// ask it (add_file_window) and keeps its file and its stamp here. Every write of the environment
// into a file, beside a window's own save, goes through write_shown_file (or before_writing and
// after_writing around it): a window that shows the file with unsaved changes saves them first,
// so that the write starts from them and nothing the person typed is lost, and afterwards every
// window that shows the file shows what it holds. So no window goes on showing what the file held
// before, and the environment's own write is never taken for another program's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "os/file_identity.h"

namespace SYSTEM {

// What the environment asks of a window that shows a file.
struct FileWindow {
  std::function<bool()> unsaved;  // whether it holds changes its file does not
  std::function<bool()> save;     // saves them over its file; true when none is left unsaved
  std::function<void()> reread;   // shows what its file holds now (called without unsaved changes)
};

// A window, by a key of its own (its name), and how to ask it.
void add_file_window(std::string_view key, FileWindow window);
// The window shows no file any more and is no longer asked.
void remove_file_window(std::string_view key);

// The file the window holds, whole (empty: none); the stamp of what it read goes with the file.
void set_window_file(std::string_view key, std::string_view file);
std::string window_file(std::string_view key);
// The window read `bytes` from `file`, or wrote them there.
void window_read(std::string_view key, std::string_view file, std::string_view bytes);
// The window's text comes from no file (an untitled text, none).
void forget_window_read(std::string_view key);
// What the window last read of its file or wrote there, in short (unknown: nothing).
os::FileStamp window_stamp(std::string_view key);
// The window knows its file as `stamp` says: work kept at an end and taken back is judged against
// the file as the window knew it when the work was kept.
void set_window_stamp(std::string_view key, const os::FileStamp& stamp);
// What happened to the window's file since it read it or wrote it (None when it read nothing).
os::FileChange window_file_change(std::string_view key);

// Every window without unsaved changes whose file another program changed since the window
// read it (or put another file in its place) shows what the file holds now. Called before the
// person's next key or click reaches a window: as a window or the environment is activated, and
// before a command acts. A window with unsaved changes is left as it is: its save asks.
void show_what_files_hold();

// Whether a window shows the file.
bool shown_in_window(std::string_view file);

// Before the environment writes `file`: every window that shows it with unsaved changes saves
// them. False when one still holds unsaved changes (the person cancelled the save, or it failed):
// then nothing is to be written. `writer` is the key of the window whose own save writes the
// file, which is not asked.
bool before_writing(std::string_view file, std::string_view writer = {});
// After the environment wrote `file` (or tried to): every window that shows it without unsaved
// changes, but the writer, shows what it holds now (when that differs from what it shows), and
// knows it as its own.
void after_writing(std::string_view file, std::string_view writer = {});
// `write` between the two; false, without running it, when before_writing refuses, else what
// `write` returns. `write` reads what it changes itself, after the windows' saves.
bool write_shown_file(std::string_view file, const std::function<bool()>& write);

}  // namespace SYSTEM
