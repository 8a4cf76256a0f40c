// Finding names in a folder: the run-time's search for a name or a pattern of names.
#pragma once

#include <string_view>
#include <vector>

#include "os/files.h"

namespace rt {

// The entries of the pattern's folder (its drive and folder; the current folder when it has
// none) whose names match its base name and extension (see wildcard_match), in the file
// system's order, "." and ".." included when they match.
std::vector<os::FolderEntry> find_matches(std::string_view pattern);

// The entry a name finds first: the named entry itself when it exists, otherwise, when the name
// holds wildcards, the first entry that matches it. False when nothing is found.
bool find_first(std::string_view name, os::FolderEntry& found);
// The same entry's information alone.
bool find_first_info(std::string_view name, os::FileInfo& info);

}  // namespace rt
