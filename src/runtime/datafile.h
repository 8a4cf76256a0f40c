// The file layer: the only place where the data-file engine, the tables and indexes and the
// file utilities touch the contents of files.
//
// It never sets the pending run-time error: it returns error numbers (651 to 659) through an
// error result or a Boolean, and each caller decides whether to raise them. Positions in files
// count from 1: position 1 is the first byte, a file of n bytes ends at position n + 1. Every
// name is read with its first 255 characters.
//
// Open modes of FILEOPEN:
//   'R'  the file must exist; read; others may read, not write;   position 1
//   'U'  the file must exist; read and write; exclusive;           position 1
//   'W'  a missing file is created empty; read and write; exclusive; position 1, an existing
//        file keeps its contents
// Sharing is kept with advisory locks (see os/files.h).
//
// Writes are reported: FILEWRITE returns 652 or 654 for a failed or short write and the open
// record keeps the first such number (write_error). A whole file is rewritten only through
// SaveFile: the new contents go to a temporary file beside the target, which replaces the
// target when every write succeeded; a failed save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os/files.h"
#include "runtime/value.h"

namespace rt {

inline constexpr int32_t ERR_FILE_READ = 651;         // "Cannot read from file"
inline constexpr int32_t ERR_FILE_WRITE = 652;        // "Cannot write to file"
inline constexpr int32_t ERR_FILE_DISAPPEARED = 653;  // "File disappeared while being used"
inline constexpr int32_t ERR_DISK_FULL = 654;         // "Disk drive full up"
inline constexpr int32_t ERR_FILE_NAME = 657;         // "This file name is not allowed"
inline constexpr int32_t ERR_FILE_WRONG_SIZE = 659;   // "File was wrong size after being copied"

// The open-file record. A default-made record is not open; FILEOPEN makes it fresh before it
// opens and again when the open fails, and FILECLOSE on a record that is not open does nothing.
// The record closes its file when it is destroyed, should its owner not have done so.
struct DATAFILE {
  enum class State : uint8_t { Closed = 0, Read = 1, ReadWrite = 2 };
  os::File handle;
  State state = State::Closed;
  int32_t record_size = 0;  // 1 while open: every position and count is in bytes
  std::string name;         // at most 255 characters
  int32_t write_error = 0;  // the first failed write since the open (652 or 654), else 0

  DATAFILE() = default;
  DATAFILE(DATAFILE&&) = default;
  DATAFILE& operator=(DATAFILE&&) = default;
  bool is_open() const { return state != State::Closed; }
};

// ---- Routines on an open file ---------------------------------------------------------------
// Opens a file in mode 'R', 'U' or 'W'; the result is the error number, 0 on success:
// 657 for an empty name or a folder part that is no existing folder; 'R': 653 file or path not
// found, 651 any other failure (a folder, no access, locked); 'U': 653 / 652; 'W': 652.
// Any other mode character opens nothing (result 0, record not open).
int32_t FILEOPEN(std::string_view name, char mode, DATAFILE& file);
void FILECLOSE(DATAFILE& file);
// Reads count bytes at the position and moves past them. True only when all were read; otherwise
// false and the first count bytes of the buffer are zero. No buffer reads nothing.
bool FILEREAD(void* buffer, int32_t count, DATAFILE& file);
// Writes count bytes at the position and moves past them; nothing for no buffer or a count
// below 1. The result is 0, or 654 (disk full) / 652 (any other failure) for a failed or short
// write, which the record keeps as its write_error.
int32_t FILEWRITE(const void* buffer, int32_t count, DATAFILE& file);
// FILEREAD and FILEWRITE at a 1-based position, each in one call, leaving the position where it
// was (for files read and written a record at a time).
bool file_read_at(void* buffer, int32_t count, int64_t position, DATAFILE& file);
int32_t file_write_at(const void* buffer, int32_t count, int64_t position, DATAFILE& file);
// Moves to the 1-based position; a failure is not reported.
void FILESEEK(int64_t position, DATAFILE& file);
// Keeps the first size bytes and leaves the position at size + 1; a file open for reading only
// is not changed. A failure counts as a failed write.
void FILETRUNCATE(int64_t size, DATAFILE& file);
// True when the position lies at or beyond the end; false for a record that is not open.
bool FILEEOF(const DATAFILE& file);
// The next line without its line end ("\n", then one "\r" before it, are removed). Bytes beyond
// the string's maximum (4,096,000 for an unbounded string) are dropped without an error, but the
// whole line is consumed. At the end of the file the line is empty (tell it from an empty line
// with FILEEOF).
void FILEREADLINE(Str& line, DATAFILE& file);
// The number of line feeds in the whole file; afterwards the position is at the end.
int32_t FILELINECOUNT(DATAFILE& file);

// ---- Routines on file names ----------------------------------------------------------------
// The size of a file; -1 for an empty name, a folder, a missing file or a name holding "\\";
// 2,147,483,647 for a file of 2 GiB or more (the file exists; its full size is in `size64`).
int32_t FILESIZEOF(std::string_view name, int64_t* size64 = nullptr);
// FILESIZEOF of a name; also -1 for a value that is no String (no error is raised).
int32_t FILESIZE(std::string_view name);
int32_t FILESIZE(const Value& name);
// True when the name is an existing folder ("/" read as "\", one trailing separator ignored).
bool DIRNORMALIZE(std::string_view name);
// True when the file exists but cannot be opened for writing without sharing (read-only, or
// open elsewhere); false for a missing file or a folder.
bool FILELOCKEDTEST(std::string_view name);
// True when the name's extension (from its last "." after its last separator) equals `ext`
// (dot included), a-z folded. Empty name or extension: false.
bool HASEXTENSION(std::string_view name, std::string_view ext);
// Appends bytes to a file, creating it when missing; nothing for an empty name or no bytes.
// The result is 0, 652 (cannot open or create) or 654/652 (a failed or short write).
int32_t FILEAPPENDTEXT(std::string_view name, const char* text);
int32_t FILEAPPENDBUFFER(std::string_view name, const void* buffer, int32_t count);
// The text of a length-prefixed string: a length byte, then the characters.
int32_t FILEAPPENDSTRING(std::string_view name, const unsigned char* counted);
// Copies the bytes from position first to last (or to the end) into the buffer as a zero-
// terminated text of at most size - 1 bytes; the buffer is zero-filled first. The result is the
// number of bytes read.
int32_t FILEREADAT(std::string_view name, int32_t first, int32_t last, char* buffer, int32_t size);
// The line end of the file's first line ("\r\n", "\n", or empty); at most size - 1 bytes.
void FILEREADHEAD(std::string_view name, char* buffer, int32_t size);
// The file's first line with its line end; at most size - 1 bytes.
void FILEREADFIRSTLINE(std::string_view name, char* buffer, int32_t size);
// Gives the file the size, creating it when missing. With zero_fill the file becomes size zero
// bytes (written as a save: a failure leaves the old file). Errors 657 / 652 / 654 / 659.
int32_t FILESETSIZE(std::string_view name, int32_t size, bool zero_fill);
// Copies count bytes (-1: to the end) of the source from the 1-based start to a new target (as
// a save) or, with append, to the end of an existing one. Errors 657 / 651 / 652 / 654 / 659.
// A whole copy (start 1, count -1) that makes the target gives it the source's permission bits
// less the umask, as `cp` does (a copied program can be started); an existing target keeps its own.
int32_t FILECOPYBYTES(std::string_view source, std::string_view target, bool append, int32_t start, int32_t count);
// Copies the whole source to a new target as a backup of it: the target grants no one more than
// the source does (SaveFile::CopyOf), whatever its folder gives a new file, and a name taken
// already (by anything, a symbolic link included) is refused with 652. Errors as FILECOPYBYTES.
int32_t copy_as_backup(std::string_view source, std::string_view target);
// Overwrites count bytes of an existing target from target_start with bytes of the source from
// source_start; the range must lie inside both files. Errors 657 / 659 / 651 / 652 / 654.
int32_t FILECOPYRANGE(std::string_view source, std::string_view target, int32_t source_start, int32_t count,
                      int32_t target_start);
// ---- Files that cannot be read ---------------------------------------------------------------
// What a box about a failed read (651) says of the file: "The following file cannot be read:",
// an empty line, the name in single quotes after a TAB, an empty line, and why ("Access to it is
// denied.", "It is a folder." ...). The reason is that of the last failed open for reading of that
// very name, or, when there was none, what an open of it gives now.
std::string unreadable_file_text(std::string_view name);
// Notes that sentence with 651 (error_detail.h): the 651 made pending next names the file in its
// box. Routines that raise 651 for a file they name call it just before.
void note_unreadable(std::string_view name);
// The same for a folder whose listing failed with the system's error `err`: "The following folder
// cannot be read:", the folder, why.
void note_unreadable_folder(std::string_view folder, int err);
// Notes, for the error a reader gives for what a file holds (an XML file not well formed, a value
// of the wrong kind, a picture that is none), that the file's contents are not of its kind
// (note_contents_error, error_detail.h): "The contents of the following file are not of the kind
// expected:", the name as above, and that it may be damaged or of another kind.
void note_bad_contents(int32_t number, std::string_view name);

// Creates the folder of a file name (its last level only) when the folder part begins with a
// separator and the base name is not empty; a failure is not reported.
void FILEMAKEFOLDER(std::string_view name);
// Encloses the string in "{" and "}" (copy delivery: 615 when a bounded string is too short).
void BRACETEXT(Str& text);

// ---- Saving a whole file --------------------------------------------------------------------
// A save of a file as a whole. The record (file()) is open for reading and writing on a new
// temporary file beside the target (or, for a target that cannot be replaced, in memory: see
// os::Replacement), position 1; commit() replaces the target with it. Until then, and whenever
// the save fails, the target stays as it was. A target that exists and is read-only or open
// elsewhere is refused (652), as is a folder part that is no folder (657).
//
//   SaveFile save(name);
//   if (save.error() == 0) { FILEWRITE(data, n, save.file()); ... }
//   int32_t err = save.commit();   // 0: the target now holds the new bytes
class SaveFile {
 public:
  // A new target is created with `create_bits` less the umask (os::Replacement).
  explicit SaveFile(std::string_view name, int create_bits = os::CREATE_BITS);
  // A save of a new file that holds the text of the file `source`: a backup of it, which grants no
  // one more than `source` does, and which is refused (652) when anything has its name already,
  // a symbolic link included, without following or replacing it (os::Replacement::begin_copy).
  struct CopyOf {
    std::string_view source;
  };
  SaveFile(std::string_view name, CopyOf copy);
  ~SaveFile();  // a save not committed leaves no trace
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  int32_t error() const { return error_; }
  DATAFILE& file() { return file_; }
  // Replaces the target when no write failed: 0, or the error that stopped the save (the
  // first write error; else 654 when the target's disk is full, 652 when the new bytes cannot
  // take the target's place).
  int32_t commit();
  // Gives the save up; the temporary is removed.
  void abandon();

 private:
  // Begins the save of a new target made with `create_bits`, or of a copy of `copy_of` when it is
  // given.
  void start(std::string_view name, int create_bits, const CopyOf* copy_of);

  os::Replacement replacement_;
  DATAFILE file_;
  int32_t error_ = 0;
};

// Saves bytes as the whole contents of a file (see SaveFile); the error number, 0 on success. A
// new file is created with `create_bits` less the umask.
int32_t save_file(std::string_view name, std::string_view bytes, int create_bits = os::CREATE_BITS);
// Saves bytes as a new file that holds the text of the file `source`, a backup of it
// (SaveFile::CopyOf): whatever its folder gives a new file, it grants no one more than `source`
// does, and a name taken already is refused. The error number, 0 on success.
int32_t save_copy(std::string_view name, std::string_view bytes, std::string_view source);

}  // namespace rt
