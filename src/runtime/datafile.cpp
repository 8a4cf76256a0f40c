/*
 * Reads, writes, copies and saves files, turning the system's errors into the run-time's numbers.
 * Routines on an open file share a DATAFILE, which FILEOPEN fills and FILECLOSE resets; the first
 * failed write stays in its write_error, where SaveFile's commit finds it. Byte positions from
 * callers count from 1 and those of the file handle from 0, hence the many "- 1". A whole file is
 * saved through SaveFile: begin in the constructor, write through its DATAFILE, then commit, or
 * else the destructor gives the save up.
 */
#include "runtime/datafile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "runtime/error_detail.h"
#include "runtime/path.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr int64_t SIZE32_MAX = std::numeric_limits<int32_t>::max();
constexpr int64_t COPY_BLOCK = 4096;
constexpr std::size_t FIRST_LINE_MAX = 255;

// The last open for reading that failed with 651: the name and the system's error. It tells the
// box that reports the failure why the file could not be read.
struct ReadFailure {
  std::string name;
  int err = 0;
};
// One record serves the whole program: the next such failure replaces it, and unreadable_file_text
// then has to try the earlier file again.
ReadFailure& last_read_failure() {
  static ReadFailure failure;
  return failure;
}

int32_t write_error_of(int err) { return os::is_disk_full(err) ? ERR_DISK_FULL : ERR_FILE_WRITE; }

// True when the drive and folder of a name are empty or name an existing folder.
bool folder_part_exists(std::string_view name) {
  // "report.txt" has neither drive nor folder and passes without a look at the disk.
  PathParts parts = split_path(name);
  std::string folder = parts.drive + parts.folder;
  return folder.empty() || DIRNORMALIZE(folder);
}

// Copies up to `limit` bytes (all, when limit is negative) from the position of `in` to the
// position of `out`, in blocks, until a read gives no bytes. 0, or 654 when a write failed.
int32_t copy_blocks(os::File& in, os::File& out, int64_t limit) {
  char block[COPY_BLOCK];
  int64_t copied = 0;
  while (limit < 0 || copied < limit) {
    // A limit of 5000 is copied as 4096 and then 904 bytes; a limit of 0 copies nothing.
    int64_t want = limit < 0 ? COPY_BLOCK : std::min(COPY_BLOCK, limit - copied);
    int64_t got = in.read(block, want);
    // The end of the file and a negative answer both end the loop with 0, so copy_bytes compares
    // the sizes afterwards to notice a short copy.
    if (got <= 0) break;
    int64_t written = 0;
    if (out.write(block, got, written) != 0) return ERR_DISK_FULL;
    copied += got;
  }
  return 0;
}

// The first line of a file with its line feed, at most 255 bytes.
std::string first_line(std::string_view name) {
  os::File f;
  if (f.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing) != 0) return {};
  // One read is enough, as no more than these bytes are ever returned; a longer line comes back
  // cut and without its line feed.
  char buf[FIRST_LINE_MAX];
  int64_t n = f.read(buf, FIRST_LINE_MAX);
  if (n <= 0) return {};
  std::string_view kept(buf, static_cast<std::size_t>(n));
  std::size_t lf = kept.find('\n');
  return std::string(lf == std::string_view::npos ? kept : kept.substr(0, lf + 1));
}

// Copies a text into a caller's buffer of `size` bytes: zero-filled, at most size - 1 bytes.
void put_text(std::string_view text, char* buffer, int32_t size) {
  // Needs a size of at least 1, which the callers check. The byte kept back leaves a NUL at the
  // end; with a size of 1 nothing is copied.
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  std::memcpy(buffer, text.data(), std::min(text.size(), static_cast<std::size_t>(size - 1)));
}

int32_t append_bytes(std::string_view name, const void* data, int64_t count) {
  // A name that is too long is refused here and not cut, so that nothing is appended to a file of
  // another name.
  if (name_too_long(name)) return ERR_FILE_NAME;
  if (name.empty() || data == nullptr || count < 1) return 0;
  os::File f;
  // Appends write only to a file of that very name: a link planted under it (a trace file in a
  // shared current folder) is refused, as a missing name is created exclusively.
  int err = FILESIZEOF(name) == -1 ? f.open(name, os::Access::ReadWrite, os::Share::None, os::Disposition::New)
                                   : f.open(name, os::Access::ReadWrite, os::Share::None, os::Disposition::OwnExisting);
  if (err == 0) err = f.seek(f.size());
  if (err != 0) return ERR_FILE_WRITE;
  int64_t written = 0;
  err = f.write(data, count, written);
  return err != 0 ? write_error_of(err) : 0;
}

}  // namespace

// ---- Routines on an open file ---------------------------------------------------------------

int32_t FILEOPEN(std::string_view name, char mode, DATAFILE& file) {
  // The record is emptied first, so a file still open in it is given up, and `name` must not be a
  // view of the record's own name.
  file = DATAFILE{};
  name = name_in_limit(name);
  if (name.empty() || !folder_part_exists(name)) return ERR_FILE_NAME;
  int32_t result = 0;
  int err = 0;
  switch (mode) {
    case 'R':
      err = file.handle.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing);
      if (err != 0) result = os::is_not_found(err) ? ERR_FILE_DISAPPEARED : ERR_FILE_READ;
      // Only a file that is there but cannot be opened is remembered; one that is not found has
      // its own number.
      if (result == ERR_FILE_READ) last_read_failure() = {std::string(name), err};
      break;
    case 'U':
      err = file.handle.open(name, os::Access::ReadWrite, os::Share::None, os::Disposition::Existing);
      if (err != 0) result = os::is_not_found(err) ? ERR_FILE_DISAPPEARED : ERR_FILE_WRITE;
      break;
    case 'W':
      // An existing file is opened by the same call as for 'U', so its bytes stay until they are
      // overwritten or truncated. A new file is made only when none was found.
      err = file.handle.open(name, os::Access::ReadWrite, os::Share::None, os::Disposition::Existing);
      if (os::is_not_found(err))
        err = file.handle.open(name, os::Access::ReadWrite, os::Share::None, os::Disposition::New);
      if (err != 0) result = ERR_FILE_WRITE;
      break;
    // An unknown mode returns 0 with the record still closed, so 0 alone does not show that a file
    // is open.
    default:
      return 0;
  }
  if (result != 0) {
    file = DATAFILE{};
    return result;
  }
  file.state = mode == 'R' ? DATAFILE::State::Read : DATAFILE::State::ReadWrite;
  file.record_size = 1;
  file.name = std::string(name);
  return 0;
}

void FILECLOSE(DATAFILE& file) {
  if (!file.is_open()) return;
  // Closing is this assignment: the old handle goes with the old record, and so does any
  // write_error, which has to be read before.
  file = DATAFILE{};
}

namespace {

// What a read of count bytes that gave `got` leaves: true when all came; else the buffer zeroed.
bool read_done(int64_t got, void* buffer, int32_t count) {
  // All or nothing: with 10 bytes asked and 7 left, the caller gets 10 zero bytes and false, not
  // the 7.
  if (got == count) return true;
  std::memset(buffer, 0, static_cast<std::size_t>(count));
  return false;
}

// A write through `write` (the error of the system, or 0) on a file open for writing: 0, or the
// write error, which the record keeps.
template <class Write>
int32_t write_done(DATAFILE& file, Write write) {
  // Starts as a failure, so a file that is closed or open for reading only reports the write error
  // without `write` being called.
  int32_t result = ERR_FILE_WRITE;
  if (file.state == DATAFILE::State::ReadWrite) {
    int64_t written = 0;
    int err = write(written);
    result = err == 0 ? 0 : write_error_of(err);
  }
  // The first error stays; a later write that succeeds does not clear it.
  if (result != 0 && file.write_error == 0) file.write_error = result;
  return result;
}

}  // namespace

bool FILEREAD(void* buffer, int32_t count, DATAFILE& file) {
  // Asking for 0 bytes succeeds, even without a buffer; a missing buffer or a negative count
  // fails.
  if (buffer == nullptr || count <= 0) return count == 0;
  // The -1 stands for a file that is not open: it can never equal the count, which is positive
  // here, so the buffer is zeroed.
  return read_done(file.is_open() ? file.handle.read(buffer, count) : -1, buffer, count);
}

int32_t FILEWRITE(const void* buffer, int32_t count, DATAFILE& file) {
  if (buffer == nullptr || count < 1) return 0;
  return write_done(file, [&](int64_t& written) { return file.handle.write(buffer, count, written); });
}

bool file_read_at(void* buffer, int32_t count, int64_t position, DATAFILE& file) {
  if (buffer == nullptr || count <= 0) return count == 0;
  return read_done(file.is_open() ? file.handle.read_at(buffer, count, position - 1) : -1, buffer, count);
}

int32_t file_write_at(const void* buffer, int32_t count, int64_t position, DATAFILE& file) {
  if (buffer == nullptr || count < 1) return 0;
  return write_done(file, [&](int64_t& written) { return file.handle.write_at(buffer, count, position - 1, written); });
}

void FILESEEK(int64_t position, DATAFILE& file) {
  if (file.is_open()) static_cast<void>(file.handle.seek(position - 1));  // not reported, as documented
}

void FILETRUNCATE(int64_t size, DATAFILE& file) {
  if (file.state != DATAFILE::State::ReadWrite) return;
  // The seek puts the next write at the new end. It is not tried when the truncation failed, and
  // either failure shows only in write_error.
  if ((file.handle.truncate(size) != 0 || file.handle.seek(size) != 0) && file.write_error == 0)
    file.write_error = ERR_FILE_WRITE;
}

bool FILEEOF(const DATAFILE& file) {
  // A file that is not open gives false, so a loop that reads until the end has to check the open
  // itself.
  return file.is_open() && file.handle.position() >= file.handle.size();
}

void FILEREADLINE(Str& line, DATAFILE& file) {
  line.clear();
  if (!file.is_open()) return;
  const std::size_t limit = static_cast<std::size_t>(line.bounded() ? line.max() : MAX_TEXT);
  std::string text;
  char block[256];
  // Stays -1 when the file ends before a line feed; the position is then at the end already and no
  // seek back is needed.
  int64_t after_line_feed = -1;
  for (;;) {
    int64_t start = file.handle.position();
    int64_t n = file.handle.read(block, sizeof block);
    if (n <= 0) break;
    std::string_view got(block, static_cast<std::size_t>(n));
    std::size_t lf = got.find('\n');
    if (lf != std::string_view::npos) got = got.substr(0, lf + 1);
    // Characters beyond the limit are read but dropped, so the next call starts on the next line
    // and not in the middle of this one. The inner minimum keeps the subtraction from going below
    // zero.
    text.append(got.substr(0, limit - std::min(limit, text.size())));
    if (lf != std::string_view::npos) {
      // Blocks are read past the line's end, so the position must go back: for a block begun at
      // 100 with the line feed at index 20, the next line starts at 121.
      after_line_feed = start + static_cast<int64_t>(lf) + 1;
      break;
    }
  }
  // The line feed goes first, since the carriage return of a CR LF pair is last only after that.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // A seek back inside a regular file open for reading does not fail.
  if (after_line_feed >= 0) static_cast<void>(file.handle.seek(after_line_feed));
  line.assign(text);
}

int32_t FILELINECOUNT(DATAFILE& file) {
  // Counts from the start wherever the file stood, and leaves the position at the end. Line feeds
  // are counted, so "a\nb" gives 1.
  if (!file.is_open() || file.handle.seek(0) != 0) return 0;
  int64_t count = 0;
  char block[8192];
  int64_t n;
  while ((n = file.handle.read(block, sizeof block)) > 0)
    count += std::count(block, block + n, '\n');
  return static_cast<int32_t>(std::min(count, SIZE32_MAX));
}

// ---- Routines on file names ----------------------------------------------------------------

int32_t FILESIZEOF(std::string_view name, int64_t* size64) {
  name = name_in_limit(name);
  // Stays -1 for an empty name, a missing file, a folder, and a name with two backslashes in a
  // row.
  int64_t size = -1;
  if (!name.empty() && name.find("\\\\") == std::string_view::npos) {
    os::FileInfo info = os::file_info(name);
    if (info.exists && !info.is_folder) size = info.size;
  }
  if (size64 != nullptr) *size64 = size;
  // The result stops at 2,147,483,647; callers that compute with sizes take the full one through
  // size64.
  return static_cast<int32_t>(std::min(size, SIZE32_MAX));
}

int32_t FILESIZE(std::string_view name) { return FILESIZEOF(name); }

int32_t FILESIZE(const Value& name) { return name.is(Kind::String) ? FILESIZEOF(name.as_str()) : -1; }

bool DIRNORMALIZE(std::string_view name) {
  name = name_in_limit(name);
  if (name.empty()) return false;
  // A lone separator names the root and is left as it stands.
  if (name != "\\" && name != "/") name = without_separator(name);
  os::FileInfo info = os::file_info(name);
  return info.exists && info.is_folder;
}

bool FILELOCKEDTEST(std::string_view name) {
  name = name_in_limit(name);
  // A missing file counts as not locked, which lets SaveFile create a new one.
  if (FILESIZE(name) < 0) return false;
  os::File f;
  // Tests by trying: any failure to open for writing counts as locked, a missing permission
  // included. The trial handle closes on return.
  return f.open(name, os::Access::Write, os::Share::None, os::Disposition::Existing) != 0;
}

bool HASEXTENSION(std::string_view name, std::string_view ext) {
  if (name.empty() || ext.empty()) return false;
  return STRCOMPARE(split_path(name_in_limit(name)).ext, ext, 1) == 0;
}

int32_t FILEAPPENDTEXT(std::string_view name, const char* text) {
  return text == nullptr ? 0 : append_bytes(name, text, static_cast<int64_t>(std::strlen(text)));
}

int32_t FILEAPPENDBUFFER(std::string_view name, const void* buffer, int32_t count) {
  return append_bytes(name, buffer, count);
}

int32_t FILEAPPENDSTRING(std::string_view name, const unsigned char* counted) {
  // The first byte is the length and the text follows it, so at most 255 bytes are appended; a
  // length of 0 writes nothing.
  return counted == nullptr ? 0 : append_bytes(name, counted + 1, counted[0]);
}

int32_t FILEREADAT(std::string_view name, int32_t first, int32_t last, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  name = name_in_limit(name);
  int64_t file_size = -1;
  if (name.empty()) return 0;
  FILESIZEOF(name, &file_size);
  if (file_size <= 0 || first < 1 || first > file_size || last < first) return 0;
  // The range is cut to the file and to the buffer less its closing NUL. Bytes 95 to 200 of a
  // 100-byte file give 100 - 95 + 1 = 6, and a buffer of 5 lowers that to 4.
  int64_t count = std::min<int64_t>(std::min<int64_t>(last, file_size) - first + 1, size - 1);
  os::File f;
  if (count <= 0 || f.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing) != 0) return 0;
  int64_t got = f.read_at(buffer, count, first - 1);
  return got < 0 ? 0 : static_cast<int32_t>(got);
}

void FILEREADHEAD(std::string_view name, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  if (FILESIZEOF(name) <= 0) return;
  std::string line = first_line(name_in_limit(name));
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
  put_text(std::string_view(line).substr(end), buffer, size);
}

void FILEREADFIRSTLINE(std::string_view name, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  // For an empty or missing file only this first byte is set; the rest of the buffer is zeroed
  // only when a text is put in.
  buffer[0] = '\0';
  if (FILESIZEOF(name) <= 0) return;
  put_text(first_line(name_in_limit(name)), buffer, size);
}

int32_t FILESETSIZE(std::string_view name, int32_t size, bool zero_fill) {
  name = name_in_limit(name);
  if (name.empty()) return ERR_FILE_NAME;
  int32_t err = 0;
  // Zero-filling builds a new file beside the old one, which stays until the commit; the other way
  // changes the length in place and keeps the bytes that fit.
  if (zero_fill) {
    SaveFile save(name);
    if (save.error() != 0) return ERR_FILE_WRITE;
    static const char zeros[512] = {};
    // A size of 1300 is written as 512, 512 and 276 bytes. A negative size writes nothing and
    // fails the size check that follows.
    for (int32_t left = size; left > 0 && err == 0; left -= 512)
      if (FILEWRITE(zeros, std::min(left, 512), save.file()) != 0) err = ERR_DISK_FULL;
    if (err == 0 && save.file().handle.size() != size) err = ERR_FILE_WRONG_SIZE;
    // Returning without a commit makes the destructor of `save` give the new file up.
    if (err != 0) return err;
    if (save.commit() != 0) return ERR_FILE_WRITE;
  } else {
    os::File f;
    if (f.open(name, os::Access::Write, os::Share::None, os::Disposition::Always) != 0) return ERR_FILE_WRITE;
    if (size >= 0) static_cast<void>(f.truncate(size));  // a failure shows as the wrong size below
  }
  int64_t now = -1;
  // Asked by name, after the handles above are done with, so it checks what is really on the disk.
  FILESIZEOF(name, &now);
  return now != size ? ERR_FILE_WRONG_SIZE : 0;
}

namespace {

// FILECOPYBYTES; with `backup` the target is made a backup of the source (copy_as_backup).
int32_t copy_bytes(std::string_view source, std::string_view target, bool append, int32_t start, int32_t count,
                   bool backup) {
  source = name_in_limit(source);
  target = name_in_limit(target);
  int64_t source_size = -1;
  int64_t target_size = -1;
  FILESIZEOF(source, &source_size);
  FILESIZEOF(target, &target_size);
  if (source.empty() || target.empty()) return ERR_FILE_NAME;
  // A start just past the end is allowed: for a 10-byte source, 11 copies no bytes but still goes
  // through the target. Beyond that, and for a missing source, whose size is -1, the call returns
  // 0 and leaves the target alone.
  if (start < 1 || start > source_size + 1) return 0;

  os::File in;
  if (in.open(source, os::Access::Read, os::Share::Read, os::Disposition::Existing) != 0) return ERR_FILE_READ;
  // Appending writes at the end of the existing target; otherwise the target is saved anew.
  bool appending = append && target_size >= 0;
  // Only one of these two is used. Appending to a target that does not exist takes the SaveFile
  // way, like a plain copy.
  os::File appended;
  std::optional<SaveFile> save;
  if (appending) {
    if (appended.open(target, os::Access::ReadWrite, os::Share::None, os::Disposition::Existing) != 0 ||
        appended.seek(appended.size()) != 0)
      return ERR_FILE_WRITE;
  } else {
    const os::FileInfo source_info = in.info();
    // Only a copy of the whole file takes over the source's permissions; a part of it is made with
    // the usual ones.
    const bool whole = start == 1 && count == -1 && source_info.exists;
    const int bits = whole ? static_cast<int>(source_info.permissions) : os::CREATE_BITS;
    if ((backup ? save.emplace(target, SaveFile::CopyOf{source}) : save.emplace(target, bits)).error() != 0)
      return ERR_FILE_WRITE;
  }
  // The copy writes to the handle directly and not through FILEWRITE, so write_error stays unset
  // and `err` alone must keep a bad copy from being committed.
  os::File& out = appending ? appended : save->file().handle;

  int32_t err = in.seek(start - 1) != 0 ? ERR_FILE_READ : copy_blocks(in, out, count == -1 ? -1 : std::max(count, 0));
  if (err == 0) {
    // The target must have grown by exactly the bytes the source had to give.
    int64_t base = appending ? target_size : 0;
    int64_t now_source = in.size();
    // With a source of 100 bytes, start 91 and count 20, 100 is less than 111, so 100 - 91 + 1 =
    // 10 bytes are expected. The sum is made in 64 bits, as start + count may exceed 32.
    int64_t expected = (count == -1 || now_source < int64_t{start} + count) ? std::max<int64_t>(now_source - start + 1, 0)
                                                                          : count;
    if (out.size() - base != expected) err = ERR_FILE_WRONG_SIZE;
  }
  in.close();
  if (appending || err != 0) return err;  // a failed save is given up: the old target stays
  return save->commit() != 0 ? ERR_FILE_WRITE : 0;
}

}  // namespace

int32_t FILECOPYBYTES(std::string_view source, std::string_view target, bool append, int32_t start, int32_t count) {
  return copy_bytes(source, target, append, start, count, false);
}

int32_t copy_as_backup(std::string_view source, std::string_view target) {
  return copy_bytes(source, target, false, 1, -1, true);
}

int32_t FILECOPYRANGE(std::string_view source, std::string_view target, int32_t source_start, int32_t count,
                      int32_t target_start) {
  source = name_in_limit(source);
  target = name_in_limit(target);
  int64_t target_before = -1;
  FILESIZEOF(target, &target_before);
  if (source.empty() || target.empty()) return ERR_FILE_NAME;
  int64_t source_size = -1;
  FILESIZEOF(source, &source_size);
  // Both ranges must exist already, so the copy only overwrites: in a 50-byte source, start 41
  // allows a count of 10 but not 11.
  if (source_size < int64_t{source_start} + count - 1 || target_before < int64_t{target_start} + count - 1 ||
      target_start < 1)
    return ERR_FILE_WRONG_SIZE;
  int32_t err = 0;
  // Otherwise nothing is opened and the result is 0, as for a count of 0 that starts just past the
  // source's end.
  if (source_start >= 1 && source_size >= source_start) {
    os::File in;
    os::File out;
    if (in.open(source, os::Access::Read, os::Share::Read, os::Disposition::Existing) != 0) return ERR_FILE_READ;
    // The target is changed in place, without a SaveFile, so a failure halfway leaves the bytes
    // written until then.
    if (out.open(target, os::Access::ReadWrite, os::Share::None, os::Disposition::Existing) != 0) return ERR_FILE_WRITE;
    if (in.seek(source_start - 1) != 0 || out.seek(target_start - 1) != 0) return ERR_FILE_READ;
    err = copy_blocks(in, out, std::max(count, 0));
  }
  int64_t target_after = -1;
  FILESIZEOF(target, &target_after);
  if (err == 0 && target_after != target_before) err = ERR_FILE_WRONG_SIZE;
  return err;
}

namespace {

// "The following <what> cannot be read:", the name, and why (the system's error; 0: unknown).
std::string unreadable_text(std::string_view what, std::string_view name, int err) {
  std::string reason = err != 0 ? os::read_failure_reason(err) : "its contents could not be read";
  // The reason forms a sentence of its own in the message, so it gets a capital here and its full
  // stop below.
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  return "The following " + std::string(what) + " cannot be read:\n\n\t'" + std::string(name) + "'\n\n" + reason + ".";
}

}  // namespace

std::string unreadable_file_text(std::string_view name) {
  name = name_in_limit(name);
  const ReadFailure& last = last_read_failure();
  int err = 0;
  // FILEOPEN stores the name as name_in_limit gave it, so the name has to pass through the same
  // cut before this comparison.
  if (last.name == name) {
    err = last.err;
  } else {
    // No open of this name failed here: what an open of it gives now.
    os::File probe;
    // The probe may succeed by now; the error is then 0 and the text gives the general reason.
    err = probe.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing);
  }
  return unreadable_text("file", name, err);
}

void note_unreadable(std::string_view name) { note_error_detail(ERR_FILE_READ, unreadable_file_text(name)); }

void note_unreadable_folder(std::string_view folder, int err) {
  note_error_detail(ERR_FILE_READ, unreadable_text("folder", folder, err));
}

void note_bad_contents(int32_t number, std::string_view name) {
  note_contents_error(number, "The contents of the following file are not of the kind expected:\n\n\t'" +
                                  std::string(name_in_limit(name)) +
                                  "'\n\nThe file may be damaged, or be a file of another kind.");
}

void FILEMAKEFOLDER(std::string_view name) {
  PathParts parts = split_path(name_in_limit(name));
  // Acts only on a folder that starts at the root: "sub/a.txt" is left alone, and so is a name
  // that ends in a separator.
  if (parts.folder.empty() || !is_separator(parts.folder[0]) || parts.base.empty()) return;
  std::string folder(without_separator(parts.drive + parts.folder));
  if (!DIRNORMALIZE(folder)) static_cast<void>(os::make_folder(folder));  // not reported, as documented
}

void BRACETEXT(Str& text) { text.assign("{" + text.str() + "}"); }

// ---- Saving a whole file --------------------------------------------------------------------

SaveFile::SaveFile(std::string_view name, int create_bits) { start(name, create_bits, nullptr); }

SaveFile::SaveFile(std::string_view name, CopyOf copy) { start(name, os::CREATE_BITS, &copy); }

// Called from constructors, which cannot return a result, so a failure stays in error_ and the
// record stays closed. A caller that writes regardless gets write errors, and commit returns the
// first cause.
void SaveFile::start(std::string_view name, int create_bits, const CopyOf* copy_of) {
  name = name_in_limit(name);
  if (name.empty()) {
    error_ = ERR_FILE_NAME;
    return;
  }
  if (!folder_part_exists(name)) {
    error_ = ERR_FILE_NAME;
    return;
  }
  // Kept as a function so that nothing is begun until the lock test below has passed.
  auto begin = [&] {
    return copy_of != nullptr ? replacement_.begin_copy(name, name_in_limit(copy_of->source), file_.handle)
                              : replacement_.begin(name, file_.handle, os::KEEP_MODE, create_bits);
  };
  // A copy is a new file: the name it is to have is not opened, whatever has it (begin_copy).
  if ((copy_of == nullptr && FILELOCKEDTEST(name)) || begin() != 0) {
    error_ = ERR_FILE_WRITE;
    return;
  }
  // The handle was opened by replacement_ and not by FILEOPEN, so the record is filled by hand;
  // without this state write_done would refuse the writes.
  file_.state = DATAFILE::State::ReadWrite;
  file_.record_size = 1;
  file_.name = std::string(name);
}

SaveFile::~SaveFile() {
  // Covers every way out without a commit, early returns included.
  if (replacement_.active()) abandon();
}

int32_t SaveFile::commit() {
  // An error from the start goes before one from writing. Any failed write blocks the commit, even
  // when the caller ignored the result of FILEWRITE.
  int32_t err = error_ != 0 ? error_ : file_.write_error;
  if (err == 0 && !replacement_.active()) err = ERR_FILE_WRITE;
  // A file written in place on commit can find its disk full only then.
  if (err == 0) {
    const int commit_error = replacement_.commit(file_.handle);
    if (commit_error != 0) err = write_error_of(commit_error);
  }
  if (err != 0) abandon();
  file_ = DATAFILE{};
  // error() goes on giving the outcome after the record has been reset.
  error_ = err;
  return err;
}

void SaveFile::abandon() {
  // The handle is passed on before the record that holds it is emptied; the other order would lose
  // it.
  replacement_.abandon(file_.handle);
  file_ = DATAFILE{};
}

namespace {

// Writes the bytes into the save begun and commits it: 0 or the error.
int32_t write_and_commit(SaveFile& save, std::string_view bytes) {
  for (std::size_t done = 0; save.error() == 0 && done < bytes.size();) {
    // FILEWRITE takes a 32-bit count, so long texts go in pieces: 2,500,000 bytes are written as
    // 1,048,576 twice and then 402,848.
    int32_t n = static_cast<int32_t>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    // The error needs no handling here, as the commit finds it in write_error and returns it. An
    // empty text skips the loop and commits an empty file.
    if (FILEWRITE(bytes.data() + done, n, save.file()) != 0) break;
    done += static_cast<std::size_t>(n);
  }
  return save.commit();
}

}  // namespace

int32_t save_file(std::string_view name, std::string_view bytes, int create_bits) {
  SaveFile save(name, create_bits);
  return write_and_commit(save, bytes);
}

int32_t save_copy(std::string_view name, std::string_view bytes, std::string_view source) {
  // The contents come from `bytes`; the source's name is only handed on to begin_copy.
  SaveFile save(name, SaveFile::CopyOf{source});
  return write_and_commit(save, bytes);
}

}  // namespace rt
