// Resource scripts on disk: reading a script and replacing it safely (a temporary file beside it,
// renamed over it).
//
// Parsed scripts are kept by path, so that reading one script for several kinds (a refresh of the
// Program window) parses it once. A kept script is used again without reading the file when its
// size, inode and modification time are unchanged and it had not been modified for a second
// before it was read; otherwise the file is read and its text compared with the kept one.
#pragma once

#include <memory>
#include <string>

#include "kesh/rc/script.h"

namespace kesh::rc {

// The parsed script `path`, or nullptr with `failure` set (704 for a missing or unreadable file,
// 725 for a syntax error). With `missing_is_empty`, a file that does not exist reads as an empty
// script.
std::shared_ptr<const Script> load_script(const std::string& path, Failure& failure, bool missing_is_empty = false);

// Checks that `text` reads as a script and writes it over `path`. On failure the file is left as
// it was and `failure` says why.
bool commit_script(const std::string& path, std::string text, Failure& failure);

}  // namespace kesh::rc
