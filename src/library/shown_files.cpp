// The files the environment's windows show (see shown_files.h).
#include "library/shown_files.h"

#include <map>
#include <optional>
#include <vector>

#include "library/system_paths.h"
#include "os/text.h"
#include "runtime/unit.h"

namespace SYSTEM {

namespace {

struct Held {
  FileWindow window;
  std::string file;
  os::FileStamp read;
  // What the file held when the window last could not show it (too big, unreadable, not of its
  // kind: a box said so): not tried again, so that the box does not come back at every
  // activation, until the file holds something else.
  std::optional<os::Digest> not_shown;
};

// By the window's key, its letter case folded.
std::map<std::string, Held> held;
const rt::StateReset reset_held([] { held.clear(); });

Held* find(std::string_view key) {
  const auto it = held.find(os::fold(key));
  return it == held.end() ? nullptr : &it->second;
}

// The keys of the windows that show the file now, but the writer's.
std::vector<std::string> showing(std::string_view file, std::string_view writer) {
  std::vector<std::string> keys;
  for (const auto& [key, h] : held)
    if (!h.file.empty() && h.window.unsaved && key != os::fold(writer) && same_file(h.file, file)) keys.push_back(key);
  return keys;
}

}  // namespace

void add_file_window(std::string_view key, FileWindow window) { held[os::fold(key)].window = std::move(window); }

void remove_file_window(std::string_view key) { held.erase(os::fold(key)); }

void set_window_file(std::string_view key, std::string_view file) {
  Held& h = held[os::fold(key)];
  if (h.file != file) h.read = {};
  h.file = std::string(file);
}

std::string window_file(std::string_view key) {
  const Held* h = find(key);
  return h != nullptr ? h->file : std::string();
}

void window_read(std::string_view key, std::string_view file, std::string_view bytes) {
  held[os::fold(key)].read = os::file_stamp(file, bytes);
}

void forget_window_read(std::string_view key) {
  if (Held* h = find(key)) h->read = {};
}

os::FileStamp window_stamp(std::string_view key) {
  const Held* h = find(key);
  return h != nullptr ? h->read : os::FileStamp{};
}

void set_window_stamp(std::string_view key, const os::FileStamp& stamp) { held[os::fold(key)].read = stamp; }

os::FileChange window_file_change(std::string_view key) {
  const Held* h = find(key);
  if (h == nullptr || h->file.empty()) return os::FileChange::None;
  return os::change_since(h->read, h->file);
}

void show_what_files_hold() {
  // A box a window's reading shows activates windows again when it goes: that asks nothing more.
  static bool showing_now = false;
  if (showing_now) return;
  showing_now = true;
  std::vector<std::string> keys;
  for (const auto& [key, h] : held) keys.push_back(key);
  // A window's reading may change what is held (a window shown again): each is looked up anew.
  for (const std::string& key : keys) {
    Held* h = find(key);
    if (h == nullptr || h->file.empty() || !h->window.unsaved || !h->window.reread || h->window.unsaved()) continue;
    const os::FileChange change = window_file_change(key);
    if (change != os::FileChange::Changed && change != os::FileChange::Elsewhere) continue;
    const os::Digest now = os::digest_of_file(h->file);
    if (h->not_shown == now) continue;
    h->window.reread();
    if ((h = find(key)) == nullptr) continue;
    const os::FileChange left = window_file_change(key);
    if (left == os::FileChange::Changed || left == os::FileChange::Elsewhere)
      h->not_shown = now;
    else
      h->not_shown.reset();
  }
  showing_now = false;
}

bool shown_in_window(std::string_view file) { return !showing(file, {}).empty(); }

bool before_writing(std::string_view file, std::string_view writer) {
  for (const std::string& key : showing(file, writer)) {
    Held* h = find(key);
    if (h != nullptr && h->window.unsaved() && !h->window.save()) return false;
  }
  return true;
}

void after_writing(std::string_view file, std::string_view writer) {
  for (const std::string& key : showing(file, writer)) {
    Held* h = find(key);
    if (h == nullptr || h->window.unsaved() || !h->window.reread) continue;
    // Only a file that now holds other bytes is read again: a write that failed, or that wrote
    // what the window shows, leaves the window as it is, and a file gone is not read.
    const os::FileChange change = window_file_change(key);
    if (change == os::FileChange::Changed || change == os::FileChange::Elsewhere) h->window.reread();
  }
}

bool write_shown_file(std::string_view file, const std::function<bool()>& write) {
  if (!before_writing(file)) return false;
  const bool wrote = write();
  after_writing(file);
  return wrote;
}

}  // namespace SYSTEM
