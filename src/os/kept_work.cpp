// The unsaved work kept at an end by a signal (see kept_work.h).
#include "os/kept_work.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "os/files.h"
#include "os/files_detail.h"

namespace os {

namespace {

constexpr std::string_view RECORD_SUFFIX = ".end";
constexpr std::string_view COPY_SUFFIX = ".work";
constexpr std::string_view RECORD_HEAD = "quendrel kept work";
// Form 1 (earlier builds): no file stamps, no word that a copy is whole.
constexpr std::string_view FORM_1 = "1";
constexpr std::string_view FORM_2 = "2";
constexpr std::size_t STEM_CHARS = 200;      // of a copy's stem, in its name
constexpr std::size_t MOST_PIECES = 64;      // in one record
constexpr std::size_t MOST_FIELDS = 16;      // of one piece
// A copy's state in its record: being written, then whole (one byte written over it, synced).
constexpr char COPY_BEING_MADE = '0';
constexpr char COPY_WHOLE = '1';

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() > tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string hex(uint64_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
  return text;
}

// A piece as its record holds it.
struct Recorded {
  WorkPiece piece;
  bool whole = false;  // the record says the copy was written whole
};

// The record's text (form 2): its head and form, the time (hexadecimal), the number of pieces,
// and for each piece its place, length, sum, whether it lies in the state folder, whether it is
// whole, its file's stamp (known, length, sum, the file its name led to) and its fields (their
// number first), every field ended by a NUL byte. `whole_at` gets, for each piece, where the byte
// that says it is whole lies.
std::string record_text(const KeptWork& work, const std::vector<bool>& whole, std::vector<std::size_t>& whole_at) {
  std::string text;
  auto add = [&](std::string_view field) {
    text += field;
    text += '\0';
  };
  add(RECORD_HEAD);
  add(FORM_2);
  add(hex(static_cast<uint64_t>(work.kept)));
  add(std::to_string(work.pieces.size()));
  whole_at.clear();
  for (std::size_t i = 0; i < work.pieces.size(); ++i) {
    const WorkPiece& p = work.pieces[i];
    add(p.place);
    add(std::to_string(p.bytes.size));
    add(hex(p.bytes.sum));
    add(p.in_state ? "1" : "0");
    whole_at.push_back(text.size());
    add(std::string(1, whole[i] ? COPY_WHOLE : COPY_BEING_MADE));
    add(p.file.known ? "1" : "0");
    add(std::to_string(p.file.known ? p.file.size : 0));
    add(hex(p.file.known ? p.file.sum : 0));
    add(p.file.known ? p.file.leads_to : std::string());
    add(std::to_string(p.what.size()));
    for (const std::string& field : p.what) add(field);
  }
  return text;
}

bool is_flag(const std::string& field) { return field == "0" || field == "1"; }

// A record as read: the work it names, and for each piece whether the record says its copy is
// whole and where that word lies (npos in a record of form 1, which has none).
struct Read {
  KeptWork work;
  std::vector<bool> whole;
  std::vector<std::size_t> whole_at;
};

// Reads a record of the state folder `state`; nothing for one cut off or of another form. A
// piece said to lie in the state folder must be a copy of this naming there.
std::optional<Read> parse_record(const std::string& text, const std::string& state) {
  const std::optional<std::vector<std::string>> split = detail::nul_fields(text);
  if (!split) return std::nullopt;
  const std::vector<std::string>& fields = *split;
  std::size_t next = 0, at = 0;  // the next field, and where it begins in the text
  auto take = [&]() -> const std::string* {
    if (next >= fields.size()) return nullptr;
    at += next > 0 ? fields[next - 1].size() + 1 : 0;
    return &fields[next++];
  };
  const std::string* head = take();
  const std::string* form = take();
  if (head == nullptr || *head != RECORD_HEAD || form == nullptr || (*form != FORM_1 && *form != FORM_2))
    return std::nullopt;
  const bool stamped = *form == FORM_2;
  const std::string* when = take();
  const std::string* count = take();
  const std::optional<uint64_t> kept = when ? detail::record_number(*when, 16) : std::nullopt;
  const std::optional<uint64_t> pieces = count ? detail::record_number(*count, 10) : std::nullopt;
  if (!kept || !pieces || *pieces == 0 || *pieces > MOST_PIECES) return std::nullopt;
  Read read;
  KeptWork& work = read.work;
  work.kept = static_cast<int64_t>(*kept);
  for (uint64_t i = 0; i < *pieces; ++i) {
    const std::string* place = take();
    const std::string* size = take();
    const std::string* sum = take();
    const std::string* in_state = take();
    const std::string* is_whole = stamped ? take() : nullptr;
    const std::size_t whole_at = stamped ? at : std::string::npos;
    const std::string* known = stamped ? take() : nullptr;
    const std::string* file_size = stamped ? take() : nullptr;
    const std::string* file_sum = stamped ? take() : nullptr;
    const std::string* leads_to = stamped ? take() : nullptr;
    const std::string* what = take();
    if (what == nullptr) return std::nullopt;
    const std::optional<uint64_t> s = detail::record_number(*size, 10);
    const std::optional<uint64_t> h = detail::record_number(*sum, 16);
    const std::optional<uint64_t> n = detail::record_number(*what, 10);
    if (!s || !h || !n || *n > MOST_FIELDS || !is_flag(*in_state) || place->empty() || (*place)[0] != '/')
      return std::nullopt;
    WorkPiece p;
    p.place = *place;
    p.bytes = {static_cast<int64_t>(*s), *h};
    p.in_state = *in_state == "1";
    if (p.in_state && (detail::folder_part(p.place) != state + "/" || !ends_with(p.place, COPY_SUFFIX)))
      return std::nullopt;
    bool copy_whole = false;
    if (stamped) {
      const std::optional<uint64_t> fs = detail::record_number(*file_size, 10);
      const std::optional<uint64_t> fh = detail::record_number(*file_sum, 16);
      if (!fs || !fh || !is_flag(*known) ||
          (*is_whole != std::string(1, COPY_WHOLE) && *is_whole != std::string(1, COPY_BEING_MADE)) ||
          (!leads_to->empty() && (*leads_to)[0] != '/'))
        return std::nullopt;
      copy_whole = (*is_whole)[0] == COPY_WHOLE;
      if (*known == "1") p.file = FileStamp{true, static_cast<int64_t>(*fs), *fh, *leads_to};
    }
    for (uint64_t k = 0; k < *n; ++k) {
      const std::string* field = take();
      if (field == nullptr) return std::nullopt;
      p.what.push_back(*field);
    }
    work.pieces.push_back(std::move(p));
    read.whole.push_back(copy_whole);
    read.whole_at.push_back(whole_at);
  }
  if (next != fields.size()) return std::nullopt;
  return read;
}

// The first `most` bytes of a name, not cutting a UTF-8 character in two.
std::string first_bytes(std::string_view name, std::size_t most) {
  if (name.size() <= most) return std::string(name);
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return std::string(name.substr(0, end));
}

// The name of a new copy in the state folder: the stem, cut so that the whole path fits
// (PATH_MAX) and the name itself too (at most 200 bytes of stem: 214 in all).
std::string copy_name(const std::string& state, std::string_view stem_of) {
  const std::string tail = "." + detail::random_name_part() + std::string(COPY_SUFFIX);
  const std::size_t room = std::size_t{PATH_MAX} - 1;
  const std::size_t used = state.size() + 1 + tail.size();
  std::string stem = used < room ? first_bytes(detail::name_part(stem_of), std::min(STEM_CHARS, room - used)) : "";
  if (stem.empty() || stem == "." || stem == "..") stem = "work";
  return state + "/" + stem + tail;
}

// Says in the open record that the piece whose byte lies at `at` is whole, and syncs it.
int mark_whole(int record_fd, std::size_t at) {
  const char byte = COPY_WHOLE;
  if (::pwrite(record_fd, &byte, 1, static_cast<off_t>(at)) != 1) return errno != 0 ? errno : EIO;
  return ::fsync(record_fd) != 0 ? (errno != 0 ? errno : EIO) : 0;
}

}  // namespace

std::string sum_field(uint64_t sum) { return hex(sum); }

std::optional<uint64_t> sum_of_field(const std::string& field) {
  return field.size() == 16 ? detail::record_number(field, 16) : std::nullopt;
}

int keep_work(const std::vector<WorkToKeep>& pieces, KeptWork& kept) {
  kept = KeptWork{};
  if (pieces.empty()) return 0;
  const std::string state = detail::state_folder(true);
  if (state.empty()) return EACCES;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  kept.kept = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  std::vector<bool> whole;
  for (const WorkToKeep& piece : pieces) {
    WorkPiece p;
    p.what = piece.what;
    p.place = piece.place;
    p.bytes = {static_cast<int64_t>(piece.bytes.size()), bytes_sum(piece.bytes)};
    p.in_state = piece.place.empty();
    p.file = piece.file;
    if (p.in_state) p.place = copy_name(state, piece.stem);
    // A piece beside its file was written whole before the record.
    whole.push_back(!p.in_state);
    kept.pieces.push_back(std::move(p));
  }
  // The record first, held locked while the copies it names are written.
  const std::string record = state + "/" + detail::random_name_part() + std::string(RECORD_SUFFIX);
  std::vector<std::size_t> whole_at;
  int record_fd = -1;
  if (int err = detail::write_new_synced(record, record_text(kept, whole, whole_at), record_fd); err != 0) {
    kept.pieces.clear();
    return err;
  }
  kept.record = record;
  int first = 0;
  for (std::size_t i = 0, k = 0; i < pieces.size(); ++i) {
    WorkPiece& p = kept.pieces[k];
    int err = 0;
    if (p.in_state) {
      int fd = -1;
      err = detail::write_new_synced(p.place, pieces[i].bytes, fd);
      if (fd >= 0) ::close(fd);
      if (err == 0) err = mark_whole(record_fd, whole_at[i]);
    }
    if (err == 0) {
      ++k;
      continue;
    }
    if (first == 0) first = err;
    kept.pieces.erase(kept.pieces.begin() + static_cast<std::ptrdiff_t>(k));
  }
  ::close(record_fd);
  return first;
}

std::vector<KeptWork> kept_work() {
  std::vector<KeptWork> found;
  const std::string state = detail::state_folder(false);
  if (state.empty()) return found;
  std::vector<FolderEntry> entries;
  if (list_folder(state, entries) != 0) return found;
  for (const FolderEntry& entry : entries) {
    if (!ends_with(entry.name, RECORD_SUFFIX)) continue;
    const std::string record = state + "/" + entry.name;
    int fd = ::open(record.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    std::string text;
    struct stat st {};
    // A record still being written is held locked by the program that writes it.
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && detail::read_whole(fd, text) == 0;
    std::optional<Read> parsed = usable ? parse_record(text, state) : std::nullopt;
    if (parsed) {
      for (WorkPiece& p : parsed->work.pieces) p.now = detail::digest_of_own_file(p.place);
      // A copy that holds its bytes whole, though its record never came to say so (the program
      // ended between the two), is whole: the record says so now, so that the person's changes
      // to it later are never taken for a cut.
      for (std::size_t i = 0; i < parsed->work.pieces.size(); ++i) {
        const WorkPiece& p = parsed->work.pieces[i];
        if (p.in_state && !parsed->whole[i] && p.now == p.bytes && parsed->whole_at[i] != std::string::npos)
          parsed->whole[i] = mark_whole(fd, parsed->whole_at[i]) == 0;
      }
    }
    ::close(fd);
    if (!usable) continue;
    if (!parsed) {
      static_cast<void>(detail::remove_entry_synced(record));
      continue;
    }
    KeptWork& work = parsed->work;
    const std::vector<bool>& whole = parsed->whole;
    work.record = record;
    // A copy that is there but cannot be read now decides nothing: the record and its copies
    // stay for a later start.
    const bool unreadable = std::any_of(work.pieces.begin(), work.pieces.end(), [](const WorkPiece& p) {
      struct stat there {};
      return p.now.size < 0 && ::lstat(p.place.c_str(), &there) == 0 && S_ISREG(there.st_mode);
    });
    if (unreadable) continue;
    // Only a copy of the state folder that can have been cut off while it was written (its
    // record never said it was whole, and it is shorter than the bytes it was to hold) goes. A
    // copy changed since it was kept (the person added to it, or took from it) stays and is
    // offered as it is; a piece whose place holds no file is not offered.
    std::vector<WorkPiece> offered;
    for (std::size_t i = 0; i < work.pieces.size(); ++i) {
      WorkPiece& p = work.pieces[i];
      const bool cut_off = p.in_state && !whole[i] && p.now != p.bytes && p.now.size < p.bytes.size;
      if (cut_off) {
        static_cast<void>(detail::remove_entry_synced(p.place));
        continue;
      }
      if (p.now.size >= 0) offered.push_back(std::move(p));
    }
    work.pieces = std::move(offered);
    if (work.pieces.empty()) {
      static_cast<void>(detail::remove_entry_synced(record));
      continue;
    }
    found.push_back(std::move(work));
  }
  std::stable_sort(found.begin(), found.end(), [](const KeptWork& a, const KeptWork& b) { return a.kept > b.kept; });
  return found;
}

void drop_kept_work(const KeptWork& work, bool copies) {
  if (copies)
    for (const WorkPiece& p : work.pieces)
      if (p.in_state) static_cast<void>(detail::remove_entry_synced(p.place));
  if (!work.record.empty()) static_cast<void>(detail::remove_entry_synced(work.record));
}

}  // namespace os
