// What a file is and what it holds: the answer to "is this the same file?" and to "is the file
// still what a window read?".
//
// Layer: os. A file is known by its volume and its number (device and inode), never by how its
// name is spelled: a symbolic link to it, a second hard link and a name through "dir/../" are the
// file itself. What a file holds is kept short, as its length and a 64-bit FNV-1a sum of its
// bytes, so that a window can tell a change another program made even where the size and the
// time of the change agree (two writes within one tick of a coarse clock).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// The FNV-1a sum of `bytes`, going on from `sum` (the start value for a first piece).
inline constexpr uint64_t BYTES_SUM_START = 14695981039346656037ULL;
uint64_t bytes_sum(std::string_view bytes, uint64_t sum = BYTES_SUM_START);

// What a file holds, in short: its length and the sum of its bytes.
struct Digest {
  int64_t size = -1;  // -1: the file could not be read
  uint64_t sum = 0;
  bool operator==(const Digest&) const = default;
};

// The digest of the open file's bytes, of its first `limit` bytes at most when that is not negative.
Digest digest_of(int fd, int64_t limit = -1);

// The digest of what the regular file `name` holds now (links followed); size -1 when it names
// no regular file or cannot be read. Opened without waiting.
Digest digest_of_file(std::string_view name);

// Whether the two names name one existing file or folder (symbolic links followed). False when
// either names nothing: the caller then compares the names themselves.
bool same_file(std::string_view a, std::string_view b);

// A file as a window read it, or last wrote it.
struct FileStamp {
  bool known = false;  // false: nothing was read (an untitled text, no file)
  int64_t size = 0;
  uint64_t sum = 0;
  std::string leads_to;  // the file the name led to, its links followed (leads_to below)
};

// The stamp of the file `name` (symbolic links followed) that holds `bytes`: what was just read
// from it or written to it. Unknown (known false) when the name names no regular file now.
FileStamp file_stamp(std::string_view name, std::string_view bytes);

// The whole name of the file the name leads to, every link on its way followed; empty when it
// leads nowhere.
std::string leads_to(std::string_view name);

// Whether the name itself is a symbolic link.
bool is_link(std::string_view name);

enum class FileChange {
  None,       // the same bytes, in the same file or in one written in its place
  Changed,    // other bytes, or bytes that cannot be read to tell
  Gone,       // no file by that name any more (deleted, renamed, a link that leads nowhere, a folder)
  Elsewhere,  // the name leads to another file now: a link was put in its place, or in a folder's
};

// What happened to the file `name` since `then` was taken. An unknown stamp tells nothing: None.
// A file written again with the very bytes it held (a new file in its place, as an editor that
// saves by renaming leaves it) has not changed.
FileChange change_since(const FileStamp& then, std::string_view name);

}  // namespace os
