// The few steps of files.cpp that the other keepers of the environment's state use too.
//
// Layer: os, shared by files.cpp and kept_work.cpp and for no other file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_identity.h"

namespace os::detail {

// The folder of the environment's own state that names every kept copy (and holds those that
// cannot lie beside their file): $XDG_STATE_HOME/quendrel/kept, else the same under
// ~/.local/state. Made private when `make` says so; empty when there is none to use.
std::string state_folder(bool make);
// Eight random lower-case hexadecimal digits: the unique part of a new name.
std::string random_name_part();
// Makes a new file at `path` (readable by this user alone, and locked while `fd` is open), writes
// `bytes` into it and syncs it and its folder. The file stays open in `fd`, and is removed again
// when any of that fails. 0 or the error.
int write_new_synced(const std::string& path, std::string_view bytes, int& fd);
// Removes a file and syncs its folder: 0 or the error of the removal.
int remove_entry_synced(const std::string& path);
// The digest of a regular file, the name itself (a symbolic link there is none); size -1 when it
// cannot be read.
Digest digest_of_own_file(const std::string& path);
// Reads the whole file from its start: 0 or the error.
int read_whole(int fd, std::string& out);
// The fields of a record, each ended by a NUL byte; nothing when the last one is not ended (the
// record was cut off).
std::optional<std::vector<std::string>> nul_fields(const std::string& text);
// A number field of a record: at most 18 decimal digits, or with `base` 16 at most 16 lower-case
// hexadecimal ones; nothing for any other text.
std::optional<uint64_t> record_number(const std::string& field, int base);
// The folder part of a path with its trailing "/", and its last component.
std::string folder_part(const std::string& path);
std::string_view name_part(std::string_view path);

}  // namespace os::detail
