// The unsaved work kept at an end by a signal (see kept_work.h).
#include "os/kept_work.h"

#include <fcntl.h>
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
constexpr std::string_view RECORD_FORM = "1";
constexpr std::size_t STEM_CHARS = 200;      // of a copy's stem, in its name
constexpr std::size_t MOST_PIECES = 64;      // in one record
constexpr std::size_t MOST_FIELDS = 16;      // of one piece

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() > tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string hex(uint64_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
  return text;
}

// The record's text: its head and form, the time (hexadecimal), the number of pieces, and for each piece its
// place, length, sum, whether it lies in the state folder and its fields (their number first),
// every field ended by a NUL byte.
std::string record_text(const KeptWork& work) {
  std::string text;
  auto add = [&](std::string_view field) {
    text += field;
    text += '\0';
  };
  add(RECORD_HEAD);
  add(RECORD_FORM);
  add(hex(static_cast<uint64_t>(work.kept)));
  add(std::to_string(work.pieces.size()));
  for (const WorkPiece& p : work.pieces) {
    add(p.place);
    add(std::to_string(p.bytes.size));
    add(hex(p.bytes.sum));
    add(p.in_state ? "1" : "0");
    add(std::to_string(p.what.size()));
    for (const std::string& field : p.what) add(field);
  }
  return text;
}

// Reads a record of the state folder `state`; nothing for one cut off or of another form. A
// piece said to lie in the state folder must be a copy of this naming there.
std::optional<KeptWork> parse_record(const std::string& text, const std::string& state) {
  const std::optional<std::vector<std::string>> split = detail::nul_fields(text);
  if (!split) return std::nullopt;
  const std::vector<std::string>& fields = *split;
  std::size_t next = 0;
  auto take = [&]() -> const std::string* { return next < fields.size() ? &fields[next++] : nullptr; };
  const std::string* head = take();
  const std::string* form = take();
  if (head == nullptr || *head != RECORD_HEAD || form == nullptr || *form != RECORD_FORM) return std::nullopt;
  const std::string* when = take();
  const std::string* count = take();
  const std::optional<uint64_t> kept = when ? detail::record_number(*when, 16) : std::nullopt;
  const std::optional<uint64_t> pieces = count ? detail::record_number(*count, 10) : std::nullopt;
  if (!kept || !pieces || *pieces == 0 || *pieces > MOST_PIECES) return std::nullopt;
  KeptWork work;
  work.kept = static_cast<int64_t>(*kept);
  for (uint64_t i = 0; i < *pieces; ++i) {
    const std::string* place = take();
    const std::string* size = take();
    const std::string* sum = take();
    const std::string* in_state = take();
    const std::string* what = take();
    if (what == nullptr) return std::nullopt;
    const std::optional<uint64_t> s = detail::record_number(*size, 10);
    const std::optional<uint64_t> h = detail::record_number(*sum, 16);
    const std::optional<uint64_t> n = detail::record_number(*what, 10);
    if (!s || !h || !n || *n > MOST_FIELDS || (*in_state != "0" && *in_state != "1") || place->empty() ||
        (*place)[0] != '/')
      return std::nullopt;
    WorkPiece p{{}, *place, {static_cast<int64_t>(*s), *h}, *in_state == "1"};
    if (p.in_state && (detail::folder_part(p.place) != state + "/" || !ends_with(p.place, COPY_SUFFIX)))
      return std::nullopt;
    for (uint64_t k = 0; k < *n; ++k) {
      const std::string* field = take();
      if (field == nullptr) return std::nullopt;
      p.what.push_back(*field);
    }
    work.pieces.push_back(std::move(p));
  }
  if (next != fields.size()) return std::nullopt;
  return work;
}

}  // namespace

int keep_work(const std::vector<WorkToKeep>& pieces, KeptWork& kept) {
  kept = KeptWork{};
  if (pieces.empty()) return 0;
  const std::string state = detail::state_folder(true);
  if (state.empty()) return EACCES;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  kept.kept = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  for (const WorkToKeep& piece : pieces) {
    WorkPiece p{piece.what, piece.place, {static_cast<int64_t>(piece.bytes.size()), bytes_sum(piece.bytes)},
                piece.place.empty()};
    if (p.in_state) {
      std::string stem(detail::name_part(piece.stem).substr(0, STEM_CHARS));
      if (stem.empty() || stem == "." || stem == "..") stem = "work";
      p.place = state + "/" + stem + "." + detail::random_name_part() + std::string(COPY_SUFFIX);
    }
    kept.pieces.push_back(std::move(p));
  }
  // The record first, held locked while the copies it names are written.
  const std::string record = state + "/" + detail::random_name_part() + std::string(RECORD_SUFFIX);
  int record_fd = -1;
  if (int err = detail::write_new_synced(record, record_text(kept), record_fd); err != 0) {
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
    const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    std::string text;
    struct stat st {};
    // A record still being written is held locked by the program that writes it.
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && detail::read_whole(fd, text) == 0;
    ::close(fd);
    if (!usable) continue;
    std::optional<KeptWork> work = parse_record(text, state);
    if (!work) {
      static_cast<void>(detail::remove_entry_synced(record));
      continue;
    }
    work->record = record;
    // A copy that is there but cannot be read now decides nothing: the record and its copies
    // stay for a later start.
    const bool unreadable = std::any_of(work->pieces.begin(), work->pieces.end(), [](const WorkPiece& p) {
      struct stat there {};
      return detail::digest_of_own_file(p.place).size < 0 && ::lstat(p.place.c_str(), &there) == 0 &&
             S_ISREG(there.st_mode);
    });
    if (unreadable) continue;
    // A copy of the state folder that does not hold the bytes its record names was cut off while
    // it was written: it was never whole, and goes.
    std::erase_if(work->pieces, [](const WorkPiece& p) {
      if (detail::digest_of_own_file(p.place) == p.bytes) return false;
      if (p.in_state) static_cast<void>(detail::remove_entry_synced(p.place));
      return true;
    });
    if (work->pieces.empty()) {
      static_cast<void>(detail::remove_entry_synced(record));
      continue;
    }
    found.push_back(std::move(*work));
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
