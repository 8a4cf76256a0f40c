/*
 * Loads resource scripts from disk and writes them back, keeping parsed ones in a table by path. A
 * load looks at the file's status first, takes a kept script on its stamp alone or on an equal
 * text, and parses only when neither holds. A commit parses before it writes, so a text with a
 * syntax error never reaches the disk.
 */
#include "kesh/rc/store.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <time.h>

#include <unordered_map>

#include "os/atomic_file.h"

namespace kesh::rc {

namespace {

constexpr int32_t ERR_RESOURCE_FILE = 704;
constexpr std::size_t CACHE_LIMIT = 32;

// Device and inode are included because a file renamed over the path can have the same size and
// time as the one before it.
struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int64_t now_ns() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// File times advance in coarse steps, so an unchanged stamp proves an unchanged file only when
// the file had not been touched for a while before it was read; otherwise the text is compared.
constexpr int64_t SETTLED_NS = 1000000000;

struct Cached {
  Stamp stamp;
  int64_t read_at = 0;
  std::shared_ptr<const Script> script;
};

std::unordered_map<std::string, Cached>& cache() {
  static std::unordered_map<std::string, Cached> c;
  return c;
}

// With 32 scripts kept, a new path empties the whole table first; a path already kept only has its
// entry replaced. Scripts that callers still hold stay alive through their shared pointers.
void remember(const std::string& path, const Stamp& stamp, int64_t read_at, std::shared_ptr<const Script> script) {
  auto& c = cache();
  if (c.size() >= CACHE_LIMIT && c.find(path) == c.end()) c.clear();
  c[path] = {stamp, read_at, std::move(script)};
}

Failure io_failure(const std::string& path, int err) {
  if (err == ENOENT || err == ENOTDIR) return {ERR_RESOURCE_FILE, "Resource file '" + path + "' is missing.", {}};
  return {ERR_RESOURCE_FILE, "Cannot read resource file '" + path + "': " + std::strerror(err) + ".", {}};
}

}  // namespace

std::shared_ptr<const Script> load_script(const std::string& path, Failure& failure, bool missing_is_empty) {
  failure = {};
  if (path.empty()) {
    failure = {ERR_RESOURCE_FILE, "No resource file was named.", {}};
    return nullptr;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int err = errno;
    // Only ENOENT reads as empty: ENOTDIR still fails. The empty script is not remembered, since
    // there is no stamp to check it by.
    if (missing_is_empty && err == ENOENT) {
      auto empty = std::make_shared<Script>();
      parse_script({}, path, *empty);
      return empty;
    }
    failure = io_failure(path, err);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    failure = {ERR_RESOURCE_FILE, "Resource file '" + path + "' is not a plain file.", {}};
    return nullptr;
  }
  Stamp stamp = stamp_of(st);
  auto cached = cache().find(path);
  // A file modified at 10.0 s and read at 10.4 s is not settled (11.0 < 10.4 fails), so its text
  // is compared; read at 11.5 s, it is taken from the table.
  if (cached != cache().end() && cached->second.stamp == stamp && stamp.mtime_ns + SETTLED_NS < cached->second.read_at)
    return cached->second.script;
  // Taken before the read, so that a slow read cannot make a freshly touched file look settled.
  int64_t read_at = now_ns();

  std::string text;
  if (int err = os::read_whole_file(path, MAX_SCRIPT, text); err != 0) {
    failure = err == EFBIG ? Failure{ERR_RESOURCE_FILE, "Resource file '" + path + "' is larger than " + std::to_string(MAX_SCRIPT) + " bytes.", {}}
                           : io_failure(path, err);
    return nullptr;
  }
  // An equal text saves the parse. The new stamp and read time let a later load skip the read as
  // well.
  if (cached != cache().end() && cached->second.script->text == text) {
    cached->second.stamp = stamp;
    cached->second.read_at = read_at;
    return cached->second.script;
  }

  auto script = std::make_shared<Script>();
  failure = parse_script(std::move(text), path, *script);
  if (failure) return nullptr;
  remember(path, stamp, read_at, script);
  return script;
}

bool commit_script(const std::string& path, std::string text, Failure& failure) {
  auto script = std::make_shared<Script>();
  failure = parse_script(std::move(text), path, *script);
  if (failure) return false;
  // Dropped before the write, so that a failed write leaves nothing kept and the next load goes to
  // the disk.
  cache().erase(path);
  int64_t written_at = now_ns();
  if (int err = os::replace_file(path, script->text); err != 0) {
    failure = {ERR_RESOURCE_FILE, "Cannot write resource file '" + path + "': " + std::strerror(err) + ".", {}};
    return false;
  }
  struct stat st {};
  // The time from before the write leaves the new file unsettled, so the next load compares its
  // text once. A failed stat only means nothing is kept; the write still counts.
  if (::stat(path.c_str(), &st) == 0) remember(path, stamp_of(st), written_at, std::move(script));
  return true;
}

}  // namespace kesh::rc
