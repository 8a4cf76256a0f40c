#include "runtime/find.h"

#include "runtime/path.h"

namespace rt {

std::vector<os::FolderEntry> find_matches(std::string_view pattern) {
  std::vector<os::FolderEntry> found;
  PathParts parts = split_path(pattern);
  std::string name = parts.base + parts.ext;
  if (name.empty()) return found;
  std::string folder = parts.drive + parts.folder;
  if (os::list_folder(folder.empty() ? std::string(".") : folder, found) != 0) return found;
  std::erase_if(found, [&](const os::FolderEntry& e) { return !wildcard_match(name, e.name); });
  return found;
}

bool find_first(std::string_view name, os::FolderEntry& found) {
  if (name.empty() || ends_with_separator(name)) return false;
  os::FileInfo info = os::file_info(name);
  if (info.exists) {
    PathParts parts = split_path(name);
    found = {parts.base + parts.ext, info};
    return true;
  }
  if (!has_wildcards(name)) return false;
  std::vector<os::FolderEntry> matches = find_matches(name);
  if (matches.empty()) return false;
  found = std::move(matches.front());
  return true;
}

}  // namespace rt
