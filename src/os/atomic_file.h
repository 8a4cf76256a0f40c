// Whole-file reads and atomic whole-file replacement of POSIX paths.
//
// A replacement never leaves a half-written target: it goes through os::Replacement (files.h),
// so the new contents go to a temporary file beside the target, created exclusively (O_EXCL),
// written and synced, and then renamed over the target; a target that cannot be replaced that way
// is written in place, its old bytes first copied to disk and kept until the new ones are written.
// A failure leaves the old file as it was and removes the temporary file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "os/files.h"

namespace os {

// Reads the whole file into `out`. Returns 0, or an errno value (EFBIG when the file is longer
// than `limit` bytes; `out` is then empty).
int read_whole_file(const std::string& path, std::size_t limit, std::string& out);

// Replaces the file `path` by `data`, giving it the permission bits `mode` (KEEP_MODE: the
// target's own). Returns 0 or an errno value.
int replace_file(const std::string& path, std::string_view data, int mode = KEEP_MODE);

// Creates the folder `path` and every missing folder above it, new ones with `mode`.
// Returns 0 (also when it exists already) or an errno value.
int make_folders(const std::string& path, unsigned mode);

}  // namespace os
