#include "datafiles/index_file.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "datafiles/binding.h"
#include "os/bytes.h"
#include "os/files.h"
#include "datafiles/layout.h"
#include "datafiles/typetext.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/path.h"

namespace rt {

// ---- In-memory trees -----------------------------------------------------------------------

int32_t KeyTree::add(const NodeWords& w, std::string_view key) {
  IDE_INVARIANT(live_ == 0 || key.size() == static_cast<std::size_t>(key_size_));  // one key shape a tree
  if (live_ == 0) {
    key_size_ = static_cast<int32_t>(key.size());
    stride_ = stride_of(key_size_);
  }
  int32_t n;
  if (!free_.empty()) {
    n = free_.back();
    free_.pop_back();
  } else {
    n = ++slots_;
    cells_.resize(cells_.size() + static_cast<std::size_t>(stride_));
  }
  words(n) = w;
  std::memcpy(cells_.data() + cell(n) + 1, key.data(), std::min(key.size(), static_cast<std::size_t>(key_size_)));
  ++live_;
  check_counts();
  return n;
}

void KeyTree::reserve(std::size_t nodes, int32_t key_size) {
  cells_.reserve(nodes * static_cast<std::size_t>(stride_of(key_size)));
}

void KeyTree::release(int32_t n) {
  if (n < 1 || n > slots()) return;
  IDE_INVARIANT(words(n).balance != FREE_BALANCE);  // a node is freed once
  words(n) = NodeWords{0, FREE_BALANCE, 0, 0, 0, 0};
  free_.push_back(n);
  if (--live_ <= 0) clear();
  check_counts();
}

void KeyTree::clear() { *this = KeyTree(); }

KeyTree* TABLEKEYROOT(Value& table, int32_t n) {
  if (n < 1 || n > TABLEKEYCOUNT(table)) return nullptr;
  Table& t = table.as_table();
  if (t.keys.as<TableKeys>() == nullptr) t.keys.reset(std::make_unique<TableKeys>());
  return &t.keys.as<TableKeys>()->trees[static_cast<std::size_t>(n - 1)];
}

const KeyTree* TABLEKEYROOT(const Value& table, int32_t n) {
  static const KeyTree empty;
  if (n < 1 || n > TABLEKEYCOUNT(table)) return nullptr;
  const TableKeys* keys = table.as_table().keys.as<TableKeys>();
  return keys != nullptr ? &keys->trees[static_cast<std::size_t>(n - 1)] : &empty;
}

// ---- Index files ---------------------------------------------------------------------------

namespace {

constexpr int32_t STATE_OFFSET = 1080;
constexpr int32_t NAME_OFFSET = 8;
constexpr int32_t KEY_TEXT_OFFSET = 49;

// The file position (1-based) of node n.
int64_t node_position(int32_t n, int32_t node_size) {
  return static_cast<int64_t>(n - 1) * node_size + INDEX_HEADER + 1;
}

void put_words(unsigned char* p, const NodeWords& w) {
  os::bytes::put_be32(p, w.record);
  os::bytes::put_be32(p + 4, w.balance);
  os::bytes::put_be32(p + 8, w.column);
  os::bytes::put_be32(p + 12, w.link);
  os::bytes::put_be32(p + 16, w.left);
  os::bytes::put_be32(p + 20, w.right);
}

NodeWords get_words(const unsigned char* p) {
  return NodeWords{os::bytes::get_be32(p),      os::bytes::get_be32(p + 4),  os::bytes::get_be32(p + 8),
                   os::bytes::get_be32(p + 12), os::bytes::get_be32(p + 16), os::bytes::get_be32(p + 20)};
}

// The header of an index file: the stamp, the data file's base name and extension, the key
// text, and the state words of an empty tree.
std::string index_header(std::string_view data_file, std::string_view key_text) {
  std::string header(static_cast<std::size_t>(INDEX_HEADER), '\0');
  auto* p = reinterpret_cast<unsigned char*>(header.data());
  os::bytes::put_be32(p, INDEX_HEADER);
  const std::string name = index_data_name(data_file);
  header.replace(NAME_OFFSET, name.size(), name);
  std::string_view text = key_text.substr(0, INDEX_KEY_TEXT_ROOM);
  header.replace(KEY_TEXT_OFFSET, text.size(), text);
  return header;
}

}  // namespace

int32_t INDEXHEADERSIZE() { return INDEX_HEADER; }

int32_t INDEXNODESIZE(const Value& table, int32_t n) {
  if (!table.is(Kind::Table) || binding_of(table) == nullptr || n < 1 || n > 5) return 0;
  return NODE_WORDS + KEYSIZE(table, n);
}

std::string index_file_name(std::string_view data_file, int32_t n) {
  data_file = name_in_limit(data_file);
  if (data_file.empty() || n < 1 || n > 5) return {};
  PathParts parts = split_path(data_file);
  // A temporary table file ("~" extension) keeps its indexes apart from the table files of its
  // base name, whose index files it would otherwise share.
  std::string name = parts.ext.starts_with(".~") ? std::string(data_file) : parts.drive + parts.folder + parts.base;
  name += ".i";
  name += static_cast<char>('0' + n);
  return name == data_file ? std::string() : name;
}

std::string INDEXFILENAME(const Value& table, int32_t n) {
  ListBinding* file = table.is(Kind::Table) ? binding_of(table) : nullptr;
  return file != nullptr ? index_file_name(file->file_name(), n) : std::string();
}

void INDEXHANDLEFILENAME(std::string_view data_file, int32_t n, Str& out) { out.assign(index_file_name(data_file, n)); }

void INDEXFILECREATE(std::string_view index_file, std::string_view data_file, std::string_view key_text) {
  raise(index_file_create(index_file, data_file, key_text));
}

int32_t index_file_create(std::string_view index_file, std::string_view data_file, std::string_view key_text) {
  DATAFILE file;
  int32_t err = FILEOPEN(index_file, 'W', file);
  if (err == 0) {
    std::string header = index_header(data_file, key_text);
    FILETRUNCATE(0, file);
    FILESEEK(1, file);
    FILEWRITE(header.data(), INDEX_HEADER, file);
    err = file.write_error;
    FILECLOSE(file);
  }
  return err;
}

namespace {

// The 1104 header bytes of an index file; false when the file is shorter, does not start with
// the stamp, or cannot be read.
bool read_index_header(std::string_view index_file, unsigned char (&header)[INDEX_HEADER]) {
  if (FILESIZEOF(index_file) < INDEX_HEADER) return false;
  DATAFILE file;
  if (FILEOPEN(index_file, 'R', file) != 0) return false;
  const bool read = FILEREAD(header, INDEX_HEADER, file);
  FILECLOSE(file);
  return read && os::bytes::get_be32(header) == INDEX_HEADER;
}

// The zero-ended text at the offset of the header, within the room given.
std::string header_text(const unsigned char (&header)[INDEX_HEADER], std::size_t offset, std::size_t room) {
  const char* text = reinterpret_cast<const char*>(header + offset);
  return std::string(text, strnlen(text, room));
}

}  // namespace

std::string INDEXFILEKEYTEXT(std::string_view index_file, int32_t size) {
  unsigned char header[INDEX_HEADER];
  if (size <= 0 || !read_index_header(index_file, header)) return {};
  std::string text = header_text(header, KEY_TEXT_OFFSET, static_cast<std::size_t>(INDEX_KEY_TEXT_ROOM + 1));
  text.resize(std::min(text.size(), static_cast<std::size_t>(size - 1)));
  return text;
}

std::string index_file_data_name(std::string_view index_file) {
  unsigned char header[INDEX_HEADER];
  if (!read_index_header(index_file, header)) return {};
  return header_text(header, NAME_OFFSET, static_cast<std::size_t>(INDEX_NAME_ROOM + 1));
}

std::string index_data_name(std::string_view data_file) {
  PathParts parts = split_path(name_in_limit(data_file));
  return (parts.base + parts.ext).substr(0, INDEX_NAME_ROOM);
}

// ---- The open index ------------------------------------------------------------------------

namespace {

// A node of an index file as the open operation knows it.
struct FileNode {
  int32_t n = 0;
  NodeWords words;
  NodeWords stored;    // the words the file holds
  bool fresh = false;  // a new node: words and key bytes go to the file
  bool has_key = false;
  std::string key;
};

// An index file kept open between operations, without its lock, with the state words and the
// nodes read so far, which stay good while the file is unchanged: the same file (device and
// inode) under the name, of the same size and change time (to the nanosecond; the system gives a
// change made after the time was looked at a time of its own). Every operation takes the lock an
// open takes, checks that under it, and reads from the file only what it lacks; a change by
// anyone else drops what was kept. An operation that can run twice makes that check once, under
// the lock, before its first read from the file or its first write, and runs again when it fails.
struct KeptIndex {
  std::string name;
  os::File file;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t changed = 0;
  int32_t node_size = 0;
  bool have_state = false;
  unsigned char state[NODE_WORDS] = {};
  std::vector<unsigned char> bytes;  // node n at (n - 1) x node size
  std::vector<bool> have;

  // Nodes are kept up to this many bytes a file; beyond, they are read each time.
  static constexpr std::size_t MAX_BYTES = std::size_t{64} << 20;

  void forget() {
    have_state = false;
    bytes.clear();
    have.clear();
  }
  // Takes what the file is now as what the kept nodes stand for.
  void stamp(const os::FileInfo& info) {
    size = info.size;
    changed = info.changed_ns;
  }
  bool has(int32_t n) const { return n >= 1 && static_cast<std::size_t>(n) <= have.size() && have[static_cast<std::size_t>(n - 1)]; }
  const unsigned char* node(int32_t n) const { return bytes.data() + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(node_size); }
  // Keeps `count` bytes at `offset` within node n (the whole node when it was not kept yet).
  void keep(int32_t n, const void* data, std::size_t offset, std::size_t count) {
    const std::size_t node_bytes = static_cast<std::size_t>(node_size);
    const std::size_t end = static_cast<std::size_t>(n) * node_bytes;
    if (n < 1 || end > MAX_BYTES) return;
    if (!has(n) && (offset != 0 || count != node_bytes)) return;
    if (bytes.size() < end) {
      bytes.resize(std::max(end, std::min(bytes.size() * 2, MAX_BYTES)));
      have.resize(bytes.size() / node_bytes, false);
    }
    std::memcpy(bytes.data() + end - node_bytes + offset, data, count);
    have[static_cast<std::size_t>(n - 1)] = true;
  }
  // Forgets the nodes from n on (the file was cut before node n).
  void cut(int32_t n) {
    for (std::size_t i = static_cast<std::size_t>(std::max(n, 1) - 1); i < have.size(); ++i) have[i] = false;
  }
};

// The index files kept open, the one used last first.
constexpr std::size_t KEPT_FILES = 8;
std::vector<std::unique_ptr<KeptIndex>> kept_files;

// The kept file of the name, moved to the front; nullptr when none.
KeptIndex* find_kept(std::string_view name) {
  for (std::size_t i = 0; i < kept_files.size(); ++i) {
    if (kept_files[i]->name != name) continue;
    std::rotate(kept_files.begin(), kept_files.begin() + static_cast<std::ptrdiff_t>(i),
                kept_files.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return kept_files.front().get();
  }
  return nullptr;
}

// Closes a kept file and forgets it.
void drop_kept(KeptIndex* k) {
  auto it = std::find_if(kept_files.begin(), kept_files.end(), [k](const auto& p) { return p.get() == k; });
  if (it != kept_files.end()) kept_files.erase(it);
}

KeptIndex* add_kept(std::string_view name) {
  if (kept_files.size() >= KEPT_FILES) kept_files.pop_back();
  kept_files.insert(kept_files.begin(), std::make_unique<KeptIndex>());
  kept_files.front()->name = std::string(name);
  return kept_files.front().get();
}

// The one open index.
struct OpenIndex {
  bool open = false;
  bool in_memory = true;
  KeyTree* tree = nullptr;
  // An index file:
  DATAFILE file;
  KeptIndex* kept = nullptr;  // the file's kept state; its descriptor is in `file` meanwhile
  bool wrote = false;         // the close wrote to the file
  os::FileInfo now;           // the file as the close found it
  int32_t node_size = 0;
  int32_t key_size = 0;
  int32_t slots = 0;
  int32_t slots_at_open = 0;
  unsigned char state[NODE_WORDS] = {};
  int32_t root = 0;
  int32_t free_head = 0;
  bool writing = false;        // keep every node read until the close
  bool unverified = false;     // the kept file was taken without looking whether it changed
  bool stale = false;          // it had changed: the operation must run again
  std::deque<FileNode> nodes;  // writing: the nodes read or made
  FileNode last;               // reading: the node read last
  std::string zero_key;        // the key bytes of a node outside the index
  std::string buffer;
  int32_t error = 0;
};

OpenIndex open_state;  // the index file open now, and what reading it has met

// The open state as at program start; the buffers keep their room for the next operation.
void reset() {
  FILECLOSE(open_state.file);
  open_state.kept = nullptr;
  open_state.wrote = false;
  open_state.open = false;
  open_state.in_memory = true;
  open_state.tree = nullptr;
  open_state.node_size = open_state.key_size = open_state.slots = open_state.slots_at_open = 0;
  std::memset(open_state.state, 0, sizeof open_state.state);
  open_state.root = open_state.free_head = 0;
  open_state.writing = false;
  open_state.unverified = open_state.stale = false;
  open_state.nodes.clear();
  open_state.last.n = 0;
  open_state.last.has_key = false;
  open_state.error = 0;
}

void fail(int32_t error) {
  if (open_state.error == 0) open_state.error = error;
}

bool in_file(int32_t n) { return n >= 1 && n <= open_state.slots; }

// The node kept by the operation, looked for from the one met last: a descent asks for the node
// it has just read, and the way back up for the nodes read last.
std::deque<FileNode>::reverse_iterator find_cached(int32_t n) {
  return std::find_if(open_state.nodes.rbegin(), open_state.nodes.rend(),
                      [n](const FileNode& node) { return node.n == n; });
}

FileNode* cached(int32_t n) {
  auto it = find_cached(n);
  return it != open_state.nodes.rend() ? &*it : nullptr;
}

void forget(int32_t n) {
  auto it = find_cached(n);
  if (it != open_state.nodes.rend()) open_state.nodes.erase(std::next(it).base());
}

// What a kept file must still be under its name to be used: the same file, a file and not
// read-only.
bool same_file(const os::FileInfo& info, const KeptIndex& k) {
  return info.exists && !info.is_folder && info.device == k.device && info.inode == k.inode &&
         (info.attributes & os::ATTR_READONLY) == 0;
}

// The look an open of a kept file put off (see index_open_kept), made before the first read from
// the file or by the close: true when the name still names the kept file, unchanged since its
// nodes were kept. Otherwise what the operation did rests on nodes that may not hold: every read
// fails from here on and the close writes nothing and asks for the operation to run again.
bool still_kept() {
  open_state.unverified = false;
  const os::FileInfo info = os::file_info(open_state.file.name);
  if (same_file(info, *open_state.kept) && info.size == open_state.kept->size &&
      info.changed_ns == open_state.kept->changed) {
    open_state.now = info;
    return true;
  }
  open_state.stale = true;
  fail(ERR_FILE_READ);
  return false;
}

// Reads node n from the file into `node`: the words, and the key bytes too when asked. A read
// that fails gives zero bytes and fails the operation: its result is empty and nothing it
// changed is written, so a node that could not be read never ends a search early nor goes back
// to the file as an empty node.
void read_node(int32_t n, bool with_key, FileNode& node) {
  const unsigned char* p = nullptr;
  if (open_state.kept != nullptr && open_state.kept->has(n)) {
    p = open_state.kept->node(n);
    with_key = true;
  } else {
    // The whole node, kept for later operations.
    const int32_t size = open_state.kept != nullptr ? open_state.node_size
                         : with_key                 ? open_state.node_size
                                                    : NODE_WORDS;
    open_state.buffer.resize(static_cast<std::size_t>(size));
    if (open_state.stale || (open_state.unverified && !still_kept()))
      std::fill(open_state.buffer.begin(), open_state.buffer.end(), '\0');
    else if (!file_read_at(open_state.buffer.data(), size, node_position(n, open_state.node_size), open_state.file))
      fail(ERR_FILE_READ);
    else if (open_state.kept != nullptr)
      open_state.kept->keep(n, open_state.buffer.data(), 0, static_cast<std::size_t>(size));
    p = reinterpret_cast<const unsigned char*>(open_state.buffer.data());
    with_key = with_key || size == open_state.node_size;
  }
  node.n = n;
  node.words = node.stored = get_words(p);
  node.fresh = false;
  node.has_key = with_key;
  if (with_key)
    node.key.assign(reinterpret_cast<const char*>(p) + NODE_WORDS, static_cast<std::size_t>(open_state.key_size));
}

// Node n of the open file; nullptr for a number outside it. A tree or free chain that links to
// a node the file does not hold is unsound: taken as an empty node it would end a search without
// finding, so it fails the operation (656).
FileNode* file_node(int32_t n, bool with_key) {
  if (open_state.writing) {
    if (FileNode* node = cached(n)) return node;
  }
  if (!in_file(n)) {
    fail(ERR_INDEX_SIZE);
    return nullptr;
  }
  if (open_state.writing) {
    FileNode& node = open_state.nodes.emplace_back();
    read_node(n, true, node);
    return &node;
  }
  if (open_state.last.n != n || (with_key && !open_state.last.has_key)) read_node(n, with_key, open_state.last);
  return &open_state.last;
}

// From here on the operation changes the tree: every node is kept until the close.
void start_writing() {
  if (open_state.writing) return;
  open_state.writing = true;
  open_state.last = FileNode();
}

void write_file_node(const FileNode& node) {
  int32_t size = node.fresh ? open_state.node_size : NODE_WORDS;
  open_state.buffer.assign(static_cast<std::size_t>(size), '\0');
  auto* p = reinterpret_cast<unsigned char*>(open_state.buffer.data());
  put_words(p, node.words);
  if (node.fresh)
    std::memcpy(p + NODE_WORDS, node.key.data(),
                std::min<std::size_t>(node.key.size(), static_cast<std::size_t>(open_state.key_size)));
  open_state.wrote = true;
  const int64_t at = node_position(node.n, open_state.node_size);
  if (file_write_at(open_state.buffer.data(), size, at, open_state.file) == 0 && open_state.kept != nullptr)
    open_state.kept->keep(node.n, open_state.buffer.data(), 0, static_cast<std::size_t>(size));
}

// The size of the open file when it holds `slots` nodes.
int64_t file_size_of(int32_t slots) { return node_position(slots + 1, open_state.node_size) - 1; }

// Writes what the operation changed, so that a failed write leaves no link to a node the file
// lacks: first the nodes appended past the old end; when they cannot all be written (a full
// disk) the file is cut back to its old size and nothing else is written, the index stays as it
// was. Then the changed nodes inside the file in file order and the state words, stopping at the
// first failed write; last the cut of a file that lost nodes at its end, so the nodes cut off are
// unlinked before they go.
void flush_file() {
  std::vector<const FileNode*> changed;
  for (const FileNode& node : open_state.nodes)
    if (in_file(node.n) && (node.fresh || node.words != node.stored)) changed.push_back(&node);
  std::sort(changed.begin(), changed.end(), [](const FileNode* a, const FileNode* b) { return a->n < b->n; });
  const auto appended = std::partition_point(changed.begin(), changed.end(),
                                             [](const FileNode* node) { return node->n <= open_state.slots_at_open; });
  for (auto it = appended; it != changed.end() && open_state.file.write_error == 0; ++it) write_file_node(**it);
  if (open_state.file.write_error != 0) {
    open_state.wrote = true;
    FILETRUNCATE(file_size_of(open_state.slots_at_open), open_state.file);
    return;
  }
  for (auto it = changed.begin(); it != appended && open_state.file.write_error == 0; ++it) write_file_node(**it);
  if (open_state.file.write_error == 0 && (open_state.root != os::bytes::get_be32(open_state.state + 8) ||
                                           open_state.free_head != os::bytes::get_be32(open_state.state + 12))) {
    os::bytes::put_be32(open_state.state + 8, open_state.root);
    os::bytes::put_be32(open_state.state + 12, open_state.free_head);
    open_state.wrote = true;
    if (file_write_at(open_state.state, NODE_WORDS, STATE_OFFSET + 1, open_state.file) == 0 &&
        open_state.kept != nullptr)
      std::memcpy(open_state.kept->state, open_state.state, sizeof open_state.state);
  }
  if (open_state.file.write_error == 0 && open_state.slots < open_state.slots_at_open) {
    open_state.wrote = true;
    FILETRUNCATE(file_size_of(open_state.slots), open_state.file);
    if (open_state.kept != nullptr) open_state.kept->cut(open_state.slots + 1);
  }
}

// Opens the index file for the operation, locked as an open for reading and writing by nobody
// else locks it, into open_state.file: the descriptor kept from an earlier operation when the name still
// names that file, else a new one. `size` gets the file's size. The kept nodes and state words
// are forgotten when the file changed since they were read. With `trust`, a kept file that holds
// its state words is taken under its lock as it was kept, and still_kept() looks at it later.
int32_t open_index_file(std::string_view name, bool trust, int64_t& size) {
  KeptIndex* k = find_kept(name);
  if (k != nullptr) {
    const bool locked = k->file.lock(os::Share::None) == 0;
    if (locked && trust && k->have_state && k->node_size == open_state.node_size) {
      open_state.unverified = true;
    } else {
      os::FileInfo info;
      if (locked) info = os::file_info(name);
      if (!same_file(info, *k)) {
        drop_kept(k);  // another file under the name, or the lock not taken: opened afresh
        k = nullptr;
      } else {
        if (info.size != k->size || info.changed_ns != k->changed || k->node_size != open_state.node_size) k->forget();
        k->stamp(info);
        k->node_size = open_state.node_size;
      }
    }
    if (k != nullptr) {
      open_state.file.handle = std::move(k->file);
      open_state.file.state = DATAFILE::State::ReadWrite;
      open_state.file.record_size = 1;
      open_state.file.name = std::string(name);
      open_state.kept = k;
      size = k->size;
      return 0;
    }
  }
  int32_t err = FILEOPEN(name, 'U', open_state.file);
  if (err != 0) return err;
  const os::FileInfo info = open_state.file.handle.info();
  size = info.exists ? info.size : open_state.file.handle.size();
  if (!info.exists) return 0;
  k = add_kept(name);
  k->device = info.device;
  k->inode = info.inode;
  k->node_size = open_state.node_size;
  k->stamp(info);
  open_state.kept = k;
  return 0;
}

// True when the file was changed during the operation by someone who did not wait for the lock
// (its size or change time is no longer the one the operation started from): what was read may
// not hold, and nothing may be written.
bool changed_meanwhile() {
  if (open_state.kept == nullptr) return false;
  open_state.now = open_state.file.handle.info();
  return !open_state.now.exists || open_state.now.size != open_state.kept->size ||
         open_state.now.changed_ns != open_state.kept->changed;
}

// The descriptor goes back to its kept state without the lock.
void give_back(KeptIndex* k) {
  k->file = std::move(open_state.file.handle);
  k->file.unlock();
  FILECLOSE(open_state.file);
}

// Ends the operation on the file: the descriptor goes back to its kept state without the lock,
// which stands for the file as it is now; after a failure nothing is kept.
void close_index_file() {
  KeptIndex* k = open_state.kept;
  open_state.kept = nullptr;
  if (k == nullptr) return FILECLOSE(open_state.file);
  if (open_state.wrote) open_state.now = open_state.file.handle.info();
  const os::FileInfo& now = open_state.now;
  if (open_state.error != 0 || open_state.file.write_error != 0 || !now.exists) {
    FILECLOSE(open_state.file);
    drop_kept(k);
    return;
  }
  k->stamp(now);
  give_back(k);
}

int32_t open_index(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe, bool writing, bool trust) {
  reset();
  if (root == nullptr || probe == nullptr) return ERR_INDEX_TYPE;
  open_state.key_size = probe->shape.key_size;
  open_state.zero_key.assign(static_cast<std::size_t>(open_state.key_size), '\0');
  if (handle.in_memory()) {
    if (!root->empty() && root->key_size() != open_state.key_size) return ERR_INDEX_TYPE;
    open_state.tree = root;
    open_state.open = true;
    return 0;
  }
  if (handle.node_size != NODE_WORDS + open_state.key_size) return ERR_INDEX_TYPE;
  open_state.in_memory = false;
  open_state.node_size = handle.node_size;
  open_state.writing = writing;
  // 'U': the index file must exist; a missing one is an index that cannot be read, not an
  // empty tree.
  int64_t size = -1;
  int32_t err = open_index_file(name_in_limit(handle.file_name), trust, size);
  if (err == ERR_FILE_DISAPPEARED) err = ERR_INDEX_SIZE;
  if (err == 0 && (size < INDEX_HEADER || (size - INDEX_HEADER) % open_state.node_size != 0)) err = ERR_INDEX_SIZE;
  // State words that cannot be read are no empty tree either.
  if (err == 0 && open_state.kept != nullptr && open_state.kept->have_state) {
    std::memcpy(open_state.state, open_state.kept->state, sizeof open_state.state);
  } else if (err == 0) {
    if (!file_read_at(open_state.state, NODE_WORDS, STATE_OFFSET + 1, open_state.file))
      err = ERR_FILE_READ;
    else if (open_state.kept != nullptr) {
      std::memcpy(open_state.kept->state, open_state.state, sizeof open_state.state);
      open_state.kept->have_state = true;
    }
  }
  if (err != 0) {
    fail(err);
    if (open_state.file.is_open()) close_index_file();
    FILECLOSE(open_state.file);
    reset();
    return err;
  }
  open_state.slots = open_state.slots_at_open = static_cast<int32_t>((size - INDEX_HEADER) / open_state.node_size);
  open_state.root = os::bytes::get_be32(open_state.state + 8);
  open_state.free_head = os::bytes::get_be32(open_state.state + 12);
  open_state.open = true;
  return 0;
}

}  // namespace

int32_t index_open(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe, bool writing) {
  return open_index(root, handle, probe, writing, false);
}

int32_t index_open_kept(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe, bool writing) {
  return open_index(root, handle, probe, writing, true);
}

bool INDEXOPEN(KeyTree* root, const INDEXHANDLE& handle, const KEYNODE* probe) {
  int32_t err = index_open(root, handle, probe, true);
  raise(err);
  return err == 0;
}

int32_t index_close() {
  if (!open_state.open) return 0;
  if (!open_state.in_memory) {
    if (open_state.unverified)
      still_kept();
    else if (open_state.error == 0 && changed_meanwhile())
      fail(ERR_FILE_READ);
    if (open_state.stale) {
      // Nothing written; the kept state stays for the next open to look at.
      give_back(open_state.kept);
      reset();
      return INDEX_STALE;
    }
    if (open_state.error == 0) flush_file();
    if (open_state.error == 0) open_state.error = open_state.file.write_error;
    close_index_file();
  }
  int32_t err = open_state.error;
  reset();
  return err;
}

void INDEXCLOSE() { raise(index_close()); }

bool index_is_open() { return open_state.open; }

void index_files_release() {
  if (!open_state.open) kept_files.clear();
}

void index_corrupt() { fail(ERR_INDEX_SIZE); }

bool index_in_file() { return open_state.open && !open_state.in_memory; }

int32_t index_node_slots() {
  if (open_state.in_memory) return open_state.tree != nullptr ? open_state.tree->slots() : 0;
  return open_state.slots;
}

NodeWords INDEXREADNODE(int32_t n) {
  if (open_state.in_memory)
    return open_state.tree != nullptr && n >= 1 && n <= open_state.tree->slots() ? open_state.tree->words(n)
                                                                                 : NodeWords{};
  const FileNode* node = file_node(n, false);
  return node != nullptr ? node->words : NodeWords{};
}

void INDEXWRITENODE(const NodeWords& words, int32_t n) {
  if (open_state.in_memory) {
    if (open_state.tree != nullptr && n >= 1 && n <= open_state.tree->slots()) open_state.tree->words(n) = words;
    return;
  }
  start_writing();
  if (FileNode* node = file_node(n, true)) node->words = words;
  else index_corrupt();
}

const unsigned char* index_node_key(int32_t n) {
  if (open_state.in_memory) {
    if (open_state.tree != nullptr && n >= 1 && n <= open_state.tree->slots()) return open_state.tree->key(n);
  } else if (const FileNode* node = file_node(n, true)) {
    return reinterpret_cast<const unsigned char*>(node->key.data());
  }
  return reinterpret_cast<const unsigned char*>(open_state.zero_key.data());
}

int32_t INDEXREADROOT() {
  if (open_state.in_memory) return open_state.tree != nullptr ? open_state.tree->root() : 0;
  return open_state.root;
}

void INDEXWRITEROOT(int32_t n) {
  if (open_state.in_memory) {
    if (open_state.tree != nullptr) open_state.tree->set_root(n);
    return;
  }
  open_state.root = n;
}

int32_t INDEXREADFREEHEAD() { return open_state.in_memory ? 0 : open_state.free_head; }

void INDEXWRITEFREEHEAD(int32_t n) {
  if (!open_state.in_memory) open_state.free_head = n;
}

void INDEXNEWNODE(const KEYNODE& probe, int32_t& n) {
  NodeWords words{probe.words.record, probe.words.balance, probe.words.column, probe.words.link, 0, 0};
  if (open_state.in_memory) {
    n = open_state.tree != nullptr ? open_state.tree->add(words, probe.key) : 0;
    return;
  }
  start_writing();
  const int32_t h = open_state.free_head;
  FileNode* node = nullptr;
  if (h != 0) {
    node = file_node(h, true);
    if (node == nullptr || node->words.balance != FREE_BALANCE) {
      index_corrupt();
      n = 0;
      return;
    }
    const int32_t next = node->words.right;
    if (next != 0) {
      // Adding to the deque leaves `node` where it is.
      if (FileNode* x = file_node(next, true)) x->words.left = 0;
    }
    open_state.free_head = next;
    n = h;
  } else {
    n = ++open_state.slots;
    node = &open_state.nodes.emplace_back();
    node->n = n;
  }
  node->words = words;
  node->key = probe.key;
  node->has_key = true;
  node->fresh = true;
}

void INDEXFREENODE(int32_t& n) {
  if (open_state.in_memory) {
    if (open_state.tree != nullptr) open_state.tree->release(n);
    n = 0;
    return;
  }
  start_writing();
  if (!in_file(n)) {
    index_corrupt();
    n = 0;
    return;
  }
  if (n == open_state.slots) {
    forget(n);
    --open_state.slots;
    // Free nodes that now end the file go too.
    while (open_state.slots > 0) {
      FileNode* last = file_node(open_state.slots, true);
      if (last == nullptr || last->words.balance != FREE_BALANCE) break;
      const int32_t prev = last->words.left;
      const int32_t next = last->words.right;
      if (next != 0)
        if (FileNode* x = file_node(next, true)) x->words.left = prev;
      if (prev != 0) {
        if (FileNode* x = file_node(prev, true)) x->words.right = next;
      } else {
        open_state.free_head = next;
      }
      forget(open_state.slots);
      --open_state.slots;
    }
  } else {
    const int32_t h = open_state.free_head;
    if (FileNode* node = file_node(n, true)) node->words = NodeWords{0, FREE_BALANCE, 0, 0, 0, h};
    open_state.free_head = n;
    if (h != 0)
      if (FileNode* x = file_node(h, true)) x->words.left = n;
  }
  n = 0;
}

// ---- Key bytes -----------------------------------------------------------------------------

void NODEKEYTOBYTES(const KEYNODE& probe, std::string& buffer, int32_t& position) {
  if (position < 1) return;
  std::size_t at = static_cast<std::size_t>(position - 1);
  if (buffer.size() < at + probe.key.size()) buffer.resize(at + probe.key.size(), '\0');
  buffer.replace(at, probe.key.size(), probe.key);
  position += static_cast<int32_t>(probe.key.size());
}

void NODEKEYFROMBYTES(std::string_view buffer, int32_t& position, KEYNODE& probe) {
  if (position < 1) return;
  const std::size_t size = static_cast<std::size_t>(probe.shape.key_size);
  const std::size_t at = static_cast<std::size_t>(position - 1);
  probe.key.assign(size, '\0');
  if (at < buffer.size()) probe.key.replace(0, std::min(size, buffer.size() - at), buffer.substr(at, size));
  auto* p = reinterpret_cast<unsigned char*>(probe.key.data());
  for (int32_t i = 0; i < probe.shape.count; ++i) {
    const KeyField& f = probe.shape.fields[static_cast<std::size_t>(i)];
    if (f.kind != Kind::String) continue;
    const int32_t length = os::bytes::get_be32(p + f.offset);
    os::bytes::put_be32(p + f.offset, std::clamp(length, 0, f.max));
  }
  position += static_cast<int32_t>(size);
}

// ---- Saving a tree -------------------------------------------------------------------------

namespace {

// Appends the subtree of node n in post-order, numbering its nodes from `next`; the node's new
// number (0 for none).
int32_t append_post_order(const KeyTree& tree, int32_t n, std::string& out, int32_t& next) {
  if (n == 0) return 0;
  const NodeWords w = tree.words(n);
  const int32_t left = append_post_order(tree, w.left, out, next);
  const int32_t right = append_post_order(tree, w.right, out, next);
  const std::size_t at = out.size();
  out.resize(at + NODE_WORDS + static_cast<std::size_t>(tree.key_size()), '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data()) + at;
  put_words(p, NodeWords{w.record, w.balance, 0, 0, left, right});
  std::memcpy(p + NODE_WORDS, tree.key(n), static_cast<std::size_t>(tree.key_size()));
  return next++;
}

}  // namespace

std::string index_file_image(const KeyTree& tree, std::string_view data_file, std::string_view key_text) {
  std::string out = index_header(data_file, key_text);
  int32_t next = 1;
  const int32_t root = append_post_order(tree, tree.root(), out, next);
  os::bytes::put_be32(reinterpret_cast<unsigned char*>(out.data()) + STATE_OFFSET + 8, root);
  return out;
}

void INDEXSAVEFILE(const Value& table, int32_t n, std::string_view index_file, std::string_view data_file) {
  if (!table.is(Kind::Table) || !table.as_table().typed() || binding_of(table) != nullptr || data_file.empty()) {
    raise(ERR_TABLE_TYPE);
    return;
  }
  const KeyTree* tree = TABLEKEYROOT(table, n);
  if (tree == nullptr || index_file.empty()) {
    raise(ERR_INDEX_TYPE);
    return;
  }
  raise(save_file(index_file, index_file_image(*tree, data_file, INDEXKEYTEXT(table, n))));
}

}  // namespace rt
