/*
 * Splits a name or pattern into folder and name, lists that folder and drops the entries whose
 * names do not match. The single-entry searches try the name literally first and list the folder
 * only when that finds nothing and the name holds wildcards.
 */
#include "runtime/find.h"

#include "runtime/path.h"

namespace rt {

std::vector<os::FolderEntry> find_matches(std::string_view pattern) {
  std::vector<os::FolderEntry> found;
  PathParts parts = split_path(pattern);
  std::string name = parts.base + parts.ext;
  // A pattern that ends at its folder names no entry, so the folder is not listed at all.
  if (name.empty()) return found;
  std::string folder = parts.drive + parts.folder;
  if (os::list_folder(folder.empty() ? std::string(".") : folder, found) != 0) return found;
  std::erase_if(found, [&](const os::FolderEntry& e) { return !wildcard_match(name, e.name); });
  return found;
}

namespace {

// The named entry itself when it exists, otherwise the first match of its wildcards; its name
// only when asked for (a file's dates need none).
bool first_entry(std::string_view name, os::FileInfo& info, std::string* entry_name) {
  // On every false return the caller's info and name are left as they were.
  if (name.empty() || ends_with_separator(name)) return false;
  os::FileInfo own = os::file_info(name);
  if (own.exists) {
    if (entry_name != nullptr) {
      PathParts parts = split_path(name);
      *entry_name = parts.base + parts.ext;
    }
    info = std::move(own);
    return true;
  }
  if (!has_wildcards(name)) return false;
  std::vector<os::FolderEntry> matches = find_matches(name);
  if (matches.empty()) return false;
  if (entry_name != nullptr) *entry_name = std::move(matches.front().name);
  info = std::move(matches.front().info);
  return true;
}

}  // namespace

bool find_first(std::string_view name, os::FolderEntry& found) { return first_entry(name, found.info, &found.name); }

bool find_first_info(std::string_view name, os::FileInfo& info) { return first_entry(name, info, nullptr); }

}  // namespace rt
