// POSIX stand-ins for the Windows file and folder calls.
//
// Layer: the only place where the run-time touches the file system. Above it, the file layer
// (runtime/datafile.h) and the file and folder routines (runtime/files.h) turn these results
// into the run-time's error numbers.
//
// Names: every function takes a name as the language reads it and maps it with native_path:
// "\" and "/" both separate folders, and a leading drive "X:" is dropped (this system has one
// tree; a drive alone is the current folder). Results that are errors are errno values, 0 for
// success.
//
// Sharing: the Windows sharing modes become advisory locks (flock) taken on every open: an
// open that lets others read takes a shared lock, an exclusive open an exclusive one. Two
// opens of one file conflict exactly as they would under the sharing modes, within this
// process too, because every open has its own lock.
//
// Attributes: read-only is a file without any write permission bit; hidden is a name that
// begins with "."; this system has no system attribute and no archive bit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// The POSIX path of a language name.
std::string native_path(std::string_view name);

// Whether a language name begins with a drive: a letter A-Z or a-z and ":".
bool has_drive(std::string_view name);

// Attribute bits as the run-time reports them.
inline constexpr uint32_t ATTR_READONLY = 0x01;
inline constexpr uint32_t ATTR_HIDDEN = 0x02;
inline constexpr uint32_t ATTR_SYSTEM = 0x04;
inline constexpr uint32_t ATTR_DIRECTORY = 0x10;
inline constexpr uint32_t ATTR_NORMAL = 0x80;  // given alone, when no other bit is set

struct FileInfo {
  bool exists = false;
  bool is_folder = false;
  int64_t size = 0;        // bytes; 0 for a folder
  int64_t modified = 0;    // last write, seconds since 1970-01-01 00:00:00 UTC
  uint32_t attributes = 0;
  uint64_t device = 0;     // the volume the entry lies on
  uint64_t inode = 0;      // with the device, tells one file or folder from every other
  int64_t changed_ns = 0;  // last change of the bytes or the attributes, nanoseconds since 1970
  bool is_link = false;    // the name is a symbolic link (given by list_folder only)
  uint32_t permissions = 0;  // the permission bits (rwx for owner, group and others)
};

// What the name is (symbolic links followed; a dangling link is reported as a file).
FileInfo file_info(std::string_view name);

struct FolderEntry {
  std::string name;
  FileInfo info;
};

// Every entry of a folder, "." and ".." included, in the file system's order.
[[nodiscard]] int list_folder(std::string_view folder, std::vector<FolderEntry>& entries);

bool is_not_found(int err);  // the name or a folder on its way does not exist
bool is_disk_full(int err);  // no room left for the bytes written
// Why a file could not be opened for reading, from the error of File::open, as a sentence without
// its capital and full stop ("access to it is denied", "it is a folder", "it is not an ordinary
// file ...").
std::string read_failure_reason(int err);

enum class Access { Read, Write, ReadWrite };
enum class Share { Read, None };  // others may read / nobody else may open
enum class Disposition {
  Existing,  // the file must exist
  Always,    // opened, or created empty when missing
  New,       // created; fails when the name exists (never follows a link)
  OwnExisting,  // the file must exist under the name itself: a symbolic link there is refused
};

// An open regular file. Folders, pipes and devices are refused, so that no open can block.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  [[nodiscard]] int open(std::string_view name, Access access, Share share, Disposition disposition);
  // Creates a new file at a POSIX path taken as it is (no drive or "\" mapping), for writing,
  // as an open with Disposition::New and Share::None does (fails when the name exists, a symbolic
  // link included), with the permission bits `mode` less the umask.
  [[nodiscard]] int create_native(const std::string& path, int mode);
  // Creates a file without a name, in memory, for reading and writing (what a program given its
  // descriptor writes there is read back with read_at); it is gone once closed.
  [[nodiscard]] int create_unnamed();
  bool is_open() const { return fd_ >= 0; }
  // The open descriptor, to be given to a started program as a standard file; -1 when not open.
  int descriptor() const { return fd_; }
  void close();

  // Reads up to n bytes at the position and moves past them: the count read (0 at the end),
  // or -1 when the read failed.
  int64_t read(void* buf, int64_t n);
  // Writes n bytes at the position and moves past them; `written` gets how many went out.
  // A write that stops short without an error of its own reports ENOSPC.
  [[nodiscard]] int write(const void* buf, int64_t n, int64_t& written);
  // The same two at a 0-based offset, in one call each, leaving the position where it is.
  int64_t read_at(void* buf, int64_t n, int64_t offset);
  [[nodiscard]] int write_at(const void* buf, int64_t n, int64_t offset, int64_t& written);
  [[nodiscard]] int seek(int64_t offset);  // 0-based from the start
  int64_t position() const;  // -1 when not open
  int64_t size() const;      // -1 when not open
  [[nodiscard]] int truncate(int64_t size);
  [[nodiscard]] int sync();
  // For a file kept open between uses: takes the lock an open with `share` takes (never
  // waiting; 0 or the error) and gives it back.
  [[nodiscard]] int lock(Share share);
  void unlock();
  // What the open file is now (exists false when not open).
  FileInfo info() const;

 private:
  friend class Replacement;
  int fd_ = -1;
};

// The permission bits of a replacement that keeps the target's own; a new target gets what
// creating a file gives.
inline constexpr int KEEP_MODE = -1;
// What creating a file gives: these permission bits less the umask (or what the folder's default
// ACL gives).
inline constexpr int CREATE_BITS = 0666;

// A new file beside a target that takes the target's place only when committed: the way every
// save replaces a file whole. The temporary is created exclusively in the target's folder. It
// gets the permission bits `mode`, or with KEEP_MODE the target's, and is readable by the owner
// alone until it has them; a new target with KEEP_MODE gets what creating a file gives. An
// existing target keeps its owner and group, its ACL and its extended attributes (those this
// user can see), and no ACL the folder would give a new file is added: the new file grants
// nobody more than the old one did. A target that is a symbolic link keeps the link, and the
// file it points to is replaced. With KEEP_MODE, a new target is created with `create_bits`
// (rwx bits only) as creating any file is, less the umask: a copy of a program stays a program.
// A running replacement holds its temporary locked. When one begins, the temporaries of earlier
// replacements of the same target that nobody holds (their program ended half-way) are removed:
// files of this naming beside the target, owned by this user.
// Where an existing target cannot be replaced by another file (its folder refuses the temporary
// or the rename, it is a mount point, it has other names, or the temporary cannot be given its
// owner or one of its attributes), the replacement writes the target itself in place: the new
// bytes are gathered in memory and written over the old ones only on commit. Before that, the
// old bytes are copied to a new file, beside the target when its folder lets it be removed again,
// else in the environment's state folder, named by a record written and synced before the copy's
// first byte (kept_copies), which also holds what the old bytes and the new ones are and, once the
// copy is synced and whole, says so (synced too) before the target is touched; the copy and the
// record go once the target holds whole bytes again. When the write fails the old bytes are
// written back from the copy; when no copy can be made, or the state folder cannot be used to
// name it (no home), the commit fails and the target is not touched. A program that ends
// half-way leaves the copy for the next start to offer. The target is held locked (as an
// exclusive open) from `begin` on; its owner stays as it is, its mode too (a `mode` given is set when this user may).
// Either way the mode is given once the bytes are written, since a write by a user without the
// privilege to keep them clears the set-id bits; every rename, creation and removal is followed
// by a sync of its folder. A commit that succeeds also removes the kept copies that the person
// took back into the target (take_kept_copy).
class Replacement {
 public:
  Replacement() = default;
  ~Replacement();  // removes the temporary unless committed
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Creates the temporary, open for reading and writing, in `file`.
  [[nodiscard]] int begin(std::string_view target, File& file, int mode = KEEP_MODE, int create_bits = CREATE_BITS);
  // The same for a POSIX path taken as it is (no drive or "\" mapping).
  [[nodiscard]] int begin_native(std::string path, File& file, int mode = KEEP_MODE, int create_bits = CREATE_BITS);
  // The same for a new file that holds the text of the file `source` (a backup of it). The target
  // must not exist: whatever has its name (a file, a folder, a named pipe, a symbolic link, one
  // that leads nowhere included) is neither followed nor replaced, and the copy is refused with
  // EEXIST, at the start or when the temporary takes the name (it takes it only while the name is
  // free). Nothing is ever written in place. The temporary
  // grants no one more than `source` does, whatever the target had and whatever its folder gives
  // a new file (a default ACL, the group of a set-group-id folder). It takes the group of
  // `source` when this user may give it, and then the access ACL of `source` too, or else no ACL;
  // once its bytes are written it gets the permission bits of `source`, with the owner's read and
  // write, less the umask, the group's left out when it could not take the group of `source` or
  // lacks its ACL (whose mask they would be). Until then only its owner may open it. A `source`
  // that is not there gives the owner's read and write alone.
  [[nodiscard]] int begin_copy(std::string_view target, std::string_view source, File& file);
  // Syncs `file` and lets it take the target's place (or writes it over the target in place),
  // then closes it.
  [[nodiscard]] int commit(File& file);
  // Closes `file` and removes the temporary; the target stays as it was.
  void abandon(File& file);
  bool active() const { return !temp_.empty() || target_fd_ >= 0; }

 private:
  void release();
  // Begins a replacement of the target at `path`; `copy_of` names the file whose text it holds
  // (begin_copy), empty for none.
  int start(std::string path, File& file, int mode, int create_bits, std::string copy_of);
  // Opens and locks the existing target for writing in place and gives `file` a scratch file in
  // memory for the new bytes.
  int begin_in_place(File& file);

  std::string temp_;
  std::string target_;
  int mode_ = KEEP_MODE;
  int final_mode_ = KEEP_MODE;  // the permission bits given once the bytes are written
  int lock_fd_ = -1;    // holds the temporary's lock until it has taken the target's place or is gone
  int target_fd_ = -1;  // the target, open and locked, when it is written in place
  bool new_file_ = false;  // the target is a new file (begin_copy): taken only while its name is free
  uint64_t device_ = 0, inode_ = 0;  // the existing target's volume and number (0: none)
};

// The old bytes of a file that a write in place had copied aside when its program ended before the
// new bytes were whole.
struct KeptCopy {
  std::string target;  // the file that was being written (a complete POSIX path)
  std::string copy;    // its bytes from before that write
  std::string record;  // the entry of the state folder that names the two
  int64_t saved = 0;   // when that save began: nanoseconds since 1970-01-01 00:00:00 UTC
};
// The kept copies the state folder names, the newest save first; only those of `target` (a POSIX
// path) when it is given. On the way, what is proven to have nothing to offer goes: a record cut
// off or not of the form a save writes (the record alone), a copy its record says was never whole
// (the file was not yet touched), and a copy whose file holds exactly its bytes or, while the copy
// still holds the old bytes it was made of, the save's whole new ones (the save finished), with
// its record. A copy changed since it was made is offered like any other. A record whose copy or
// file is out of reach (its folder away) is left as it is, and not offered, until both can be
// seen; one whose copy is not in a folder that is there goes, alone. Records of saves running now
// are left, and so is a copy that cannot be read.
std::vector<KeptCopy> kept_copies(const std::string& target = {});
// The person took the copy's text back into a window of its file: the copy and its record stay
// (the copy is offered again at the next start) until this program next saves that file whole,
// and then go.
void take_kept_copy(const KeptCopy& kept);
// The person declined the copy's text and kept the copy: it stays, and is offered again at the
// next start, until this program next saves that file whole; then its record goes and the copy
// is left where it is, offered no more. The person's last answer about a copy is the one that
// counts (take_kept_copy or this).
void decline_kept_copy(const KeptCopy& kept);
// The person discarded the copy: it goes, then its record (each synced). 0, or the error that
// kept the copy (its record stays, and it is offered again).
[[nodiscard]] int discard_kept_copy(const KeptCopy& kept);

// Writes beyond the process's file-size limit fail with EFBIG (reported like a full disk) instead
// of ending the program with SIGXFSZ. Called once at start-up.
void ignore_file_size_signal();

[[nodiscard]] int make_folder(std::string_view name);
[[nodiscard]] int remove_folder(std::string_view name);
[[nodiscard]] int remove_file(std::string_view name);  // the one entry named; never a pattern
// Renames or moves a file; fails with EEXIST when the new name exists, never replacing it.
// Across volumes the file is copied to a new file, with its mode, ACL, extended attributes and
// modification time (or the move fails and the file stays), and the old one removed; a move that
// fails leaves nothing at the new name. Both folders are synced.
[[nodiscard]] int rename_no_replace(std::string_view from, std::string_view to);
[[nodiscard]] int set_current_folder(std::string_view name);
std::string current_folder();   // as the system gives it, without a trailing "/" (but "/")
// The same; when the system cannot give it (the folder was removed, say), empty and `error` the
// reason (ENOENT for a folder removed).
std::string current_folder(int& error);
std::string executable_path();  // the running program's file; empty when the system cannot tell
// Tests set the file the program reports as its own, so that the files beside it (settings,
// resources) lie in a test's folder (nothing: the real one again).
void set_executable_path(std::optional<std::string> path);
// Whether this user may run the file at a POSIX path (taken as it is).
bool is_executable(const std::string& path);
// What the symbolic link at a POSIX path (taken as it is) points to; empty when it is no link.
std::string link_target(const std::string& path);
// Sets or clears the read-only attribute (every write bit off / the owner's write bit on).
[[nodiscard]] int set_read_only(std::string_view name, bool read_only);

// The serial number of the volume that holds a name (its file system id); false when there is
// no such name. (Free space: os/system_info.h.)
bool volume_serial(std::string_view name, uint32_t& serial);

}  // namespace os
