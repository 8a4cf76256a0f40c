/*
 * Keeps a tree of keys and typed values as a flat list of full paths in one text file. A read
 * builds the key's full path, parses the file into a Document and searches it by folded path. A
 * change does the same inside change_file, which locks the folder, applies the caller's lambda and
 * replaces the file only when the lambda returns 0. A SettingsStore holds just the file's path, so
 * no contents are carried from one call to the next.
 */
#include "os/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "os/atomic_file.h"
#include "os/system_errors.h"
#include "os/text.h"

namespace os {

namespace {

constexpr std::string_view HEADER = "quendrel-ide settings store 1";
constexpr std::size_t FILE_LIMIT = 16u << 20;  // far beyond any real store; bounds the reader

struct Root {
  uint32_t handle;
  std::string_view name;
};
constexpr Root ROOTS[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"}, {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The full path of a key ("HKEY_CURRENT_USER\A\B"); empty components of `key` are dropped.
int32_t full_path(uint32_t root, std::string_view key, std::string& out) {
  const Root* r = std::find_if(std::begin(ROOTS), std::end(ROOTS),
                               [root](const Root& x) { return x.handle == root; });
  if (r == std::end(ROOTS)) return ERROR_INVALID_HANDLE;
  out.assign(r->name);
  std::size_t start = 0;
  // The bound is <= so that end + 1 steps past key.size() after the last component and ends the
  // loop. For HKEY_USERS and "\A\\B" the parts are "", "A", "" and "B", giving "HKEY_USERS\A\B".
  while (start <= key.size()) {
    std::size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    std::string_view part = key.substr(start, end - start);
    if (!part.empty()) {
      if (std::any_of(part.begin(), part.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); }))
        return ERROR_INVALID_NAME;
      out += '\\';
      out += part;
    }
    start = end + 1;
  }
  return 0;
}

// ---- The file ----------------------------------------------------------------------------

struct Key {
  std::string path;
  std::string folded;
  std::vector<NamedValue> values;
};

// Keys stand in file order, and the parents of a stored key need not be listed. What find and make
// return points into the vector, so it holds only until a key is added or removed.
struct Document {
  std::vector<Key> keys;
  bool damaged = false;  // unreadable or not in the store's layout: read as empty, never written

  Key* find(const std::string& folded) {
    for (Key& k : keys)
      if (k.folded == folded) return &k;
    return nullptr;
  }
  Key& make(const std::string& path) {
    std::string folded = fold(path);
    if (Key* k = find(folded)) return *k;
    keys.push_back(Key{path, std::move(folded), {}});
    return keys.back();
  }
  // The key exists itself or has keys below it.
  bool has(const std::string& folded) const {
    // The backslash test keeps siblings apart: with only "HKEY_USERS\AB" stored, "HKEY_USERS\A"
    // matches as a prefix, but the next byte is "B", so that key does not exist.
    for (const Key& k : keys)
      if (k.folded == folded || (k.folded.size() > folded.size() && k.folded.compare(0, folded.size(), folded) == 0 &&
                                 k.folded[folded.size()] == '\\'))
        return true;
    return false;
  }
};

// Tabs and line feeds separate fields and lines, and parse drops a carriage return at a line's
// end, so these bytes cannot stand raw in a field.
void escape(std::string_view text, std::string& out) {
  static constexpr char HEX[] = "0123456789abcdef";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default:
        if (is_control(c)) {
          out += "\\x";
          // The high four bits give the first digit, the low four the second: byte 0x1B becomes
          // "\x1b".
          out += HEX[c >> 4];
          out += HEX[c & 15];
        } else {
          out += ch;
        }
    }
  }
}

// Fails on a lone backslash at the end or an unknown escape, leaving out partly filled; parse then
// rejects the whole text.
bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case 'x': {
        // Here i stands on the "x", and the digits must lie at i + 1 and i + 2. In "\x4" i is 1
        // and the size 3, so the text is refused.
        if (i + 2 >= text.size()) return false;
        int hi = hex_digit(text[i + 1]);
        int lo = hex_digit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool parse_type(std::string_view text, uint32_t& type) {
  // Ten digits hold 4294967295, the largest type, and keep n far below the 64-bit limit;
  // 4294967296 also has ten digits and fails the range test after the loop.
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n > 0xFFFFFFFFu) return false;
  type = static_cast<uint32_t>(n);
  return true;
}

// Stops at the first line that breaks the layout, with the keys read so far still in doc; load
// clears them. A zero-length text counts as an empty store.
bool parse(std::string_view text, Document& doc) {
  if (text.empty()) return true;
  bool first = true;
  Key* key = nullptr;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != HEADER) return false;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.size() < 2 || line.back() != ']') return false;
      // A repeated header gets the existing key, so both blocks gather in one. The pointer stays
      // valid because keys are added only here, where it is set again.
      key = &doc.make(std::string(line.substr(1, line.size() - 2)));
      continue;
    }
    if (key == nullptr) return false;
    std::size_t tab1 = line.find('\t');
    // Without a first tab, tab2 becomes npos too, so one test covers both. For the name "Flags"
    // and type 3 the tabs are at 5 and 7, and the type is the character at 6.
    std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return false;
    NamedValue v;
    if (!unescape(line.substr(0, tab1), v.name) || !parse_type(line.substr(tab1 + 1, tab2 - tab1 - 1), v.value.type) ||
        !unescape(line.substr(tab2 + 1), v.value.data))
      return false;
    // A name written twice in a key (by hand, or in a key whose header repeats) keeps its first
    // value: the one a read gives, so that every listed value reads as listed.
    bool known = false;
    for (const NamedValue& other : key->values) known = known || equal_fold(other.name, v.name);
    if (!known) key->values.push_back(std::move(v));
  }
  return true;
}

std::string serialize(const Document& doc) {
  std::string out(HEADER);
  out += '\n';
  for (const Key& k : doc.keys) {
    out += '[';
    out += k.path;
    out += "]\n";
    for (const NamedValue& v : k.values) {
      escape(v.name, out);
      out += '\t';
      out += std::to_string(v.value.type);
      out += '\t';
      escape(v.value.data, out);
      out += '\n';
    }
  }
  return out;
}

Document load(const std::string& path) {
  Document doc;
  std::string text;
  // An empty path is treated like a missing file. Any other read error marks the document damaged,
  // so that change_file does not replace a file it could not read.
  int error = path.empty() ? ENOENT : read_whole_file(path, FILE_LIMIT, text);
  if (error == ENOENT) return doc;
  if (error != 0 || !parse(text, doc)) {
    doc.keys.clear();
    doc.damaged = true;
  }
  return doc;
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives the current folder.
std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds an exclusive lock of the store's folder while a change reads and rewrites the file.
class FolderLock {
 public:
  // The folder is locked, not the file, because a rename puts a new file under the name, and a
  // lock on the old one would not hold back a program opening the new one.
  explicit FolderLock(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    // A signal can break the wait with EINTR, which is no failure, so the lock is asked for again.
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = errno;
        break;
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// The load must follow the lock, or another program's save in between would be overwritten. The
// lock is released on return, after replace_file has run.
template <typename Change>
int32_t change_file(const std::string& path, Change change) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  std::string folder = folder_of(path);
  if (int e = make_folders(folder, 0700)) return system_error_from_errno(e);
  FolderLock lock(folder);
  if (lock.error() != 0) return system_error_from_errno(lock.error());
  Document doc = load(path);
  if (doc.damaged) return ERROR_BADDB;
  if (int32_t result = change(doc)) return result;
  std::string text = serialize(doc);
  // load reads with the same limit, so a larger store is refused here, while the old file still
  // stands.
  if (text.size() > FILE_LIMIT) return ERROR_NOT_ENOUGH_MEMORY;
  return system_error_from_errno(replace_file(path, text, 0600));
}

NamedValue* find_value(Key& key, std::string_view name) {
  for (NamedValue& v : key.values)
    if (equal_fold(v.name, name)) return &v;
  return nullptr;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

SettingsStore SettingsStore::user() { return SettingsStore(user_path()); }

std::string SettingsStore::user_path() {
  constexpr std::string_view LEAF = "/quendrel-ide/settings-store";
  // This override may be a relative path, while XDG_CONFIG_HOME and HOME count only when absolute.
  // An empty result means no folder was found: reads then see an empty store and changes return
  // ERROR_PATH_NOT_FOUND.
  if (const char* p = std::getenv("IDE_SETTINGS_STORE"); p != nullptr && *p != '\0') return p;
  if (const char* p = std::getenv("XDG_CONFIG_HOME"); p != nullptr && *p == '/') return std::string(p) += LEAF;
  std::string home;
  if (const char* p = std::getenv("HOME"); p != nullptr && *p == '/') {
    home = p;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  if (home.empty()) return "";
  return home + "/.config" + std::string(LEAF);
}

std::optional<RegistryValue> SettingsStore::value(uint32_t root, std::string_view key, std::string_view name) const {
  std::string path;
  if (full_path(root, key, path) != 0) return std::nullopt;
  Document doc = load(path_);
  Key* k = doc.find(fold(path));
  if (k == nullptr) return std::nullopt;
  NamedValue* v = find_value(*k, name);
  if (v == nullptr) return std::nullopt;
  return std::move(v->value);
}

bool SettingsStore::key_exists(uint32_t root, std::string_view key) const {
  std::string path;
  if (full_path(root, key, path) != 0) return false;
  // Answered before the file is read, so a root exists even when the file is damaged.
  if (path.find('\\') == std::string::npos) return true;  // a root
  return load(path_).has(fold(path));
}

std::vector<std::string> SettingsStore::subkeys(uint32_t root, std::string_view key) const {
  std::vector<std::string> names;
  std::string path;
  if (full_path(root, key, path) != 0) return names;
  std::string prefix = fold(path) + '\\';
  std::vector<std::string> folded;
  for (const Key& k : load(path_).keys) {
    if (k.folded.compare(0, prefix.size(), prefix) != 0 || k.folded.size() == prefix.size()) continue;
    std::size_t end = k.folded.find('\\', prefix.size());
    if (end == std::string::npos) end = k.folded.size();
    std::string f = k.folded.substr(prefix.size(), end - prefix.size());
    // Several stored keys can share one child: "HKEY_USERS\A\B" and "HKEY_USERS\a\C" list "A" once
    // under HKEY_USERS, in the spelling met first.
    if (std::find(folded.begin(), folded.end(), f) != folded.end()) continue;
    folded.push_back(std::move(f));
    // Offsets found in the folded path cut the original one, so fold must keep every byte at its
    // position.
    names.push_back(k.path.substr(prefix.size(), end - prefix.size()));
  }
  // Indexes are sorted because names must follow the order of their folded forms: "b", "A" gives
  // the order 1, 0 and so "A", "b".
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return folded[a] < folded[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (std::size_t i : order) sorted.push_back(std::move(names[i]));
  return sorted;
}

std::vector<NamedValue> SettingsStore::values(uint32_t root, std::string_view key) const {
  std::string path;
  if (full_path(root, key, path) != 0) return {};
  Document doc = load(path_);
  Key* k = doc.find(fold(path));
  if (k == nullptr) return {};
  return std::move(k->values);
}

int32_t SettingsStore::save(uint32_t root, std::string_view key, std::string_view name, RegistryValue value) {
  std::string path;
  if (int32_t e = full_path(root, key, path)) return e;
  return change_file(path_, [&](Document& doc) -> int32_t {
    Key& k = doc.make(path);
    if (NamedValue* v = find_value(k, name)) {
      // The replaced value keeps its place in the list and its name's first spelling.
      v->value = std::move(value);
    } else {
      k.values.push_back(NamedValue{std::string(name), std::move(value)});
    }
    return 0;
  });
}

int32_t SettingsStore::remove_value(uint32_t root, std::string_view key, std::string_view name) {
  std::string path;
  if (int32_t e = full_path(root, key, path)) return e;
  return change_file(path_, [&](Document& doc) -> int32_t {
    Key* k = doc.find(fold(path));
    NamedValue* v = k == nullptr ? nullptr : find_value(*k, name);
    if (v == nullptr) return ERROR_FILE_NOT_FOUND;
    // The pointer's distance from the first element is the index: 2 for the third value. The key
    // stays, even without values.
    k->values.erase(k->values.begin() + (v - k->values.data()));
    return 0;
  });
}

int32_t SettingsStore::remove_key(uint32_t root, std::string_view key) {
  std::string path;
  if (int32_t e = full_path(root, key, path)) return e;
  std::size_t last = path.find_last_of('\\');
  if (last == std::string::npos) return ERROR_ACCESS_DENIED;
  return change_file(path_, [&](Document& doc) -> int32_t {
    std::string folded = fold(path);
    if (!doc.has(folded)) return ERROR_FILE_NOT_FOUND;
    std::string below = folded + '\\';
    std::erase_if(doc.keys, [&](const Key& k) {
      return k.folded == folded || k.folded.compare(0, below.size(), below) == 0;
    });
    // The key above stays, even when it existed only through the deleted one.
    std::string parent = path.substr(0, last);
    // If only "HKEY_USERS\A\B" was stored, deleting it would make "HKEY_USERS\A" vanish too, so
    // that key is added without values. A root is skipped, as it needs no entry.
    if (parent.find('\\') != std::string::npos && !doc.has(fold(parent))) doc.make(parent);
    return 0;
  });
}

}  // namespace os
