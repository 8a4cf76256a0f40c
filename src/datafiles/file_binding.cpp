#include "datafiles/file_binding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "datafiles/binding.h"
#include "os/bytes.h"
#include "datafiles/file_io.h"
#include "datafiles/index_engine.h"
#include "datafiles/index_file.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "datafiles/typetext.h"
#include "datafiles/xbase_header.h"
#include "os/files.h"
#include "os/invariant.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/reference.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr unsigned char XBASE_END_MARK = 26;
constexpr std::size_t READ_AHEAD = 1 << 16;
constexpr int32_t TEMP_NAME_TRIES = 1000000;

// What a bound list knows of its data file. Copies of a bound value share one state.
//
// Elements and records: the file holds `records` records (the count in its header); element n is
// record n, except in an Xbase file that held records marked deleted when it was bound: those
// stay in the file, out of sight, and `live` maps element n to its record (live[n - 1], rising).
// Invariants: count <= records; without `mapped`, count == records and `live` is empty; with it,
// `live` holds count record numbers, each at most `records`.
struct BoundState {
  std::string name;
  int32_t count = 0;
  int32_t records = 0;
  std::vector<int32_t> live;
  bool mapped = false;
  int32_t record_size = 0;
  int32_t header_size = 0;
  int32_t max = UNBOUNDED;
  int32_t storage = 0;

  bool bounded() const { return max != UNBOUNDED; }
  // The record that holds element n.
  int32_t record_of(int32_t n) const { return mapped ? live[static_cast<std::size_t>(n - 1)] : n; }
  // The 1-based file position of record r.
  int64_t position(int32_t r) const {
    return static_cast<int64_t>(r - 1) * record_size + header_size + 1;
  }
  // The size the file has with `n` records (the maximum's for a list with one).
  int64_t file_size(int32_t n) const {
    return static_cast<int64_t>(header_size) + static_cast<int64_t>(bounded() ? max : n) * record_size;
  }
  // Every record holds the element of its number again: `n` of each.
  void set_records(int32_t n) {
    count = records = n;
    live.clear();
    mapped = false;
  }
  // The invariants above, once the state is settled (debug builds): in O(1), and with `whole`
  // every entry of `live` too.
  void check(bool whole) const {
    if constexpr (os::invariants_on) {
      IDE_INVARIANT(0 <= count && count <= records);
      IDE_INVARIANT(mapped ? live.size() == static_cast<std::size_t>(count) : count == records && live.empty());
      IDE_INVARIANT(live.empty() || live.back() <= records);
      if (whole)
        for (std::size_t i = 0; i < live.size(); ++i) IDE_INVARIANT(live[i] >= 1 && (i == 0 || live[i - 1] < live[i]));
    }
  }
};

// Writes the count into the header of an open data file (kinds 4 and 5; nothing for others).
int32_t write_count(DATAFILE& file, int32_t storage, int32_t count) {
  unsigned char field[4];
  if (storage == STORAGE_COUNTED) {
    os::bytes::put_be32(field, count);
    FILESEEK(1, file);
  } else if (storage == STORAGE_XBASE) {
    os::bytes::put_le32(field, count);
    FILESEEK(5, file);
  } else {
    return 0;
  }
  return FILEWRITE(field, 4, file);
}

// A record as an Xbase file must hold it: a deletion flag never set (code 0, the empty value of
// the record's first field) is written as the blank that marks a live record, since other
// programs reading the file may take any other byte for something else.
std::string_view with_live_flag(int32_t storage, std::string_view record, std::string& copy) {
  if (storage != STORAGE_XBASE || record.empty() || record[0] != '\0') return record;
  copy.assign(record);
  copy[0] = ' ';
  return copy;
}

// The count written into header bytes held in memory.
void put_count(std::string& header, int32_t storage, int32_t count) {
  auto* p = reinterpret_cast<unsigned char*>(header.data());
  if (storage == STORAGE_COUNTED && header.size() >= 4) os::bytes::put_be32(p, count);
  if (storage == STORAGE_XBASE && header.size() >= 8) os::bytes::put_le32(p + 4, count);
}

class FileBinding final : public ListBinding {
 public:
  explicit FileBinding(std::shared_ptr<BoundState> state) : s_(std::move(state)) {}

  std::unique_ptr<Extension> clone() const override { return std::make_unique<FileBinding>(s_); }
  const std::string& file_name() const override { return s_->name; }
  void set_file_name(std::string_view name) override { s_->name = std::string(name); }
  int32_t count() const override { return s_->count; }

  int32_t read(int32_t n, std::string& record) const override {
    IDE_INVARIANT(n >= 1 && n <= s_->count);  // the element routines check the number first
    DATAFILE file;
    int32_t err = FILEOPEN(s_->name, 'R', file);
    if (err != 0) return err;
    record.assign(static_cast<std::size_t>(s_->record_size), '\0');
    FILESEEK(s_->position(s_->record_of(n)), file);
    return FILEREAD(record.data(), s_->record_size, file) ? 0 : ERR_FILE_READ;
  }

  int32_t write(int32_t n, std::string_view record) override {
    IDE_INVARIANT(n >= 1 && n <= s_->count);
    IDE_INVARIANT(record.size() == static_cast<std::size_t>(s_->record_size));
    std::string copy;
    record = with_live_flag(s_->storage, record, copy);
    DATAFILE file;
    int32_t err = FILEOPEN(s_->name, 'U', file);
    if (err != 0) return err;
    FILESEEK(s_->position(s_->record_of(n)), file);
    return FILEWRITE(record.data(), s_->record_size, file);
  }

  // The new element goes into the record after the last one (a list with a maximum whose
  // records are all taken, hidden ones included, is full).
  int32_t append(std::string_view record) override {
    IDE_INVARIANT(record.size() == static_cast<std::size_t>(s_->record_size));
    if (s_->bounded() && (s_->count >= s_->max || s_->records >= s_->max)) return ERR_FIXED_LIST;
    std::string copy;
    record = with_live_flag(s_->storage, record, copy);
    const int32_t r = s_->records + 1;
    DATAFILE file;
    int32_t err = FILEOPEN(s_->name, 'U', file);
    if (err != 0) return err;
    const int64_t before = file.handle.size();
    FILESEEK(s_->position(r), file);
    err = FILEWRITE(record.data(), s_->record_size, file);
    if (err == 0) err = write_count(file, s_->storage, r);
    if (err != 0) {
      undo_append(file, before, r - 1);
      return err;
    }
    if (s_->mapped) s_->live.push_back(r);
    s_->records = r;
    ++s_->count;
    s_->check(false);
    return 0;
  }

  // An append cut short (a full disk) is taken back: the file gets its old size, the Xbase
  // end-of-file mark the record was written over and its old count again, so that it holds
  // whole records and binds as before.
  void undo_append(DATAFILE& file, int64_t before, int32_t records) {
    const int64_t end = s_->position(records + 1) - 1;
    if (!s_->bounded() && before >= end) FILETRUNCATE(before, file);
    if (s_->storage == STORAGE_XBASE && before == end + 1) {
      const unsigned char mark = XBASE_END_MARK;
      FILESEEK(end + 1, file);
      FILEWRITE(&mark, 1, file);
    }
    write_count(file, s_->storage, records);
  }

  int32_t remove_last() override { return s_->count > 0 ? shrink_to(s_->count - 1) : 0; }

  int32_t clear() override { return shrink_to(0); }

  // Lowers the count to n: the records after element n's (hidden ones among them) go; a list
  // without a maximum has its file cut there, a list with one has them blanked; the header gets
  // the new number of records.
  int32_t shrink_to(int32_t n) {
    const int32_t kept = n == 0 ? 0 : s_->record_of(n);
    int64_t size = -1;
    FILESIZEOF(s_->name, &size);
    if (size < 0) return ERR_FILE_DISAPPEARED;
    if (size < static_cast<int64_t>(s_->header_size) + static_cast<int64_t>(s_->records) * s_->record_size)
      return ERR_DISK_WRONG_SIZE;
    DATAFILE file;
    int32_t err = FILEOPEN(s_->name, 'W', file);
    if (err != 0) return err;
    if (!s_->bounded()) {
      FILETRUNCATE(s_->position(kept + 1) - 1, file);
    } else if (s_->records > kept) {
      std::string blank;
      BLANKRECORD(s_->name, blank, s_->record_size);
      FILESEEK(s_->position(kept + 1), file);
      for (int32_t i = kept + 1; i <= s_->records; ++i) FILEWRITE(blank.data(), s_->record_size, file);
    }
    if (file.write_error == 0) write_count(file, s_->storage, kept);
    err = file.write_error;
    if (err != 0) return err;
    s_->count = n;
    s_->records = kept;
    if (s_->mapped) s_->live.resize(static_cast<std::size_t>(n));
    if (kept == n) s_->set_records(n);  // records 1 .. n hold elements 1 .. n again
    s_->check(true);
    return 0;
  }

  BoundState& state() { return *s_; }
  const BoundState& state() const { return *s_; }

 private:
  std::shared_ptr<BoundState> s_;
};

FileBinding* file_binding_of(const Value& v) {
  std::optional<ListParts> p = list_parts(v);
  if (!p || p->binding == nullptr) return nullptr;
  return p->binding->as<FileBinding>();
}

// Element n's record through the cursor's read-ahead block, which is filled from the record on
// when it does not hold it; false when the record cannot be read in full.
bool cursor_record(BoundCursor& cursor, const BoundState& s, int32_t n, std::string_view& record) {
  const int32_t r = s.record_of(n);
  const std::size_t size = static_cast<std::size_t>(cursor.record_size);
  const std::size_t at = static_cast<std::size_t>(r - cursor.block_first) * size;
  if (cursor.block.empty() || r < cursor.block_first || at + size > cursor.block.size()) {
    // Read ahead whole records, as many as fit in the block and the file still holds.
    std::size_t records = std::max<std::size_t>(1, READ_AHEAD / size);
    records = std::min<std::size_t>(records, static_cast<std::size_t>(std::max(s.records - r + 1, 1)));
    cursor.block.resize(records * size);
    FILESEEK(s.position(r), cursor.file);
    int64_t got = cursor.file.handle.read(cursor.block.data(), static_cast<int64_t>(cursor.block.size()));
    cursor.block.resize(static_cast<std::size_t>(std::max<int64_t>(got, 0)));
    cursor.block_first = r;
    if (cursor.block.size() < size) return false;
    record = std::string_view(cursor.block.data(), size);
    return true;
  }
  record = std::string_view(cursor.block.data() + at, size);
  return true;
}

// The bound state of a value bound to a named file, or nullptr.
BoundState* bound_state(const Value& v) {
  FileBinding* b = file_binding_of(v);
  return b != nullptr && !b->state().name.empty() ? &b->state() : nullptr;
}

bool is_xbase_name(std::string_view name) { return HASEXTENSION(name, ".DBF") || HASEXTENSION(name, ".XBF"); }

int32_t storage_kind_of(std::string_view name, bool bounded) {
  if (is_xbase_name(name)) return STORAGE_XBASE;
  return bounded ? STORAGE_COUNTED : STORAGE_PLAIN;
}

// The first `size` bytes of a file.
int32_t read_head(std::string_view name, int32_t size, std::string& head) {
  head.assign(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size <= 0) return 0;
  DATAFILE file;
  int32_t err = FILEOPEN(name, 'R', file);
  if (err != 0) return err;
  return FILEREAD(head.data(), size, file) ? 0 : ERR_DISK_WRONG_SIZE;
}

// Writes the bound file anew through a save: its header as the file holds it (with the new
// count), `count` records made by `fill`, blank records up to the maximum. The count is set
// only when the save succeeded.
int32_t rewrite_records(BoundState& s, int32_t count, const std::function<int32_t(int32_t n, std::string& record)>& fill) {
  std::string header;
  int32_t err = read_head(s.name, s.header_size, header);
  if (err != 0) return err;
  put_count(header, s.storage, count);
  FileOutput out(s.name);
  out.put(header);
  std::string record;
  for (int32_t n = 1; n <= count && out.error() == 0; ++n) {
    err = fill(n, record);
    if (err != 0) {
      out.abandon();
      return err;
    }
    record.resize(static_cast<std::size_t>(s.record_size), '\0');
    out.put(record);
  }
  if (s.bounded()) {
    BLANKRECORD(s.name, record, s.record_size);
    for (int32_t n = count + 1; n <= s.max; ++n) out.put(record);
  }
  err = out.commit();
  if (err == 0) s.set_records(count);
  if (err == 0) s.check(false);
  return err;
}

// Writes the bound file anew with only the records `keep` accepts (given each record's number and
// bytes), which then hold elements 1, 2, ... in order; nothing when it accepts every record.
int32_t keep_records(BoundState& s, const std::function<bool(int32_t r, std::string_view record)>& keep) {
  std::string records;
  {
    DATAFILE file;
    int32_t err = FILEOPEN(s.name, 'R', file);
    if (err != 0) return err;
    records.resize(static_cast<std::size_t>(s.records) * static_cast<std::size_t>(s.record_size));
    FILESEEK(s.position(1), file);
    if (!records.empty() && !FILEREAD(records.data(), static_cast<int32_t>(records.size()), file)) return ERR_FILE_READ;
  }
  std::vector<std::string_view> kept;
  const std::size_t size = static_cast<std::size_t>(s.record_size);
  for (std::size_t at = 0; at < records.size(); at += size) {
    std::string_view record(records.data() + at, size);
    if (keep(static_cast<int32_t>(at / size) + 1, record)) kept.push_back(record);
  }
  if (kept.size() == static_cast<std::size_t>(s.records)) return 0;
  return rewrite_records(s, static_cast<int32_t>(kept.size()), [&kept](int32_t n, std::string& record) {
    record.assign(kept[static_cast<std::size_t>(n - 1)]);
    return 0;
  });
}

// Attaches a binding of its own to the list parts (copies of the value made before it was bound
// stay as they were) and drops the elements held in memory.
void attach(ListParts& p, BoundState state) {
  p.items->clear();
  p.binding->reset(std::make_unique<FileBinding>(std::make_shared<BoundState>(std::move(state))));
}

// A new data file for the list: header, blank records up to the maximum, count 0.
int32_t create_data_file(const Value& v, const ListParts& p, BoundState& s) {
  std::string type_text;
  if (s.storage == STORAGE_XBASE) {
    if (!ISXBASERECORD(*p.element)) return ERR_NOT_REPRESENTABLE;
    type_text = v.is(Kind::Table) ? v.as_table().type_text : TYPELINESOFVALUE(*p.element);
  }
  std::string header;
  int32_t err = WRITEFILEHEADER(s.storage, *p.element, type_text, s.storage == STORAGE_XBASE ? 2 : 1, header);
  if (err != 0) return err;
  s.header_size = static_cast<int32_t>(header.size());
  FileOutput out(s.name);
  out.put(header);
  if (s.bounded()) {
    std::string blank;
    BLANKRECORD(s.name, blank, s.record_size);
    for (int32_t n = 1; n <= s.max; ++n) out.put(blank);
  }
  return out.commit();
}

// The elements of a bound Xbase file: its records not marked deleted. The file is read, never
// written: the records marked deleted stay where they are, out of sight (`live`).
int32_t find_live_records(BoundState& s) {
  DATAFILE file;
  int32_t err = FILEOPEN(s.name, 'R', file);
  if (err != 0) return err;
  FILESEEK(s.position(1), file);
  const std::size_t size = static_cast<std::size_t>(s.record_size);
  const int32_t per_block = static_cast<int32_t>(std::max<std::size_t>(1, READ_AHEAD / size));
  std::string block;
  std::vector<int32_t> live;
  bool hidden = false;
  for (int32_t first = 1; first <= s.records; first += per_block) {
    const int32_t n = std::min(per_block, s.records - first + 1);
    block.resize(static_cast<std::size_t>(n) * size);
    if (!FILEREAD(block.data(), static_cast<int32_t>(block.size()), file)) return ERR_DISK_WRONG_SIZE;
    for (int32_t i = 0; i < n; ++i) {
      if (xbase_record_deleted(std::string_view(block).substr(static_cast<std::size_t>(i) * size, size))) {
        if (!hidden) {  // the records before the first hidden one are elements of their own number
          live.reserve(static_cast<std::size_t>(s.records));
          for (int32_t r = 1; r < first + i; ++r) live.push_back(r);
        }
        hidden = true;
      } else if (hidden) {
        live.push_back(first + i);
      }
    }
  }
  if (hidden) {
    s.count = static_cast<int32_t>(live.size());
    s.live = std::move(live);
    s.mapped = true;
    s.check(true);
  }
  return 0;
}

// Checks an existing data file against the list and fills in its header size and count.
int32_t adopt_data_file(const ListParts& p, BoundState& s) {
  if (s.storage == STORAGE_XBASE &&
      (!ISXBASERECORD(*p.element) || XBASEHEADERMISMATCH(s.name, s.storage, *p.element) != 0))
    return ERR_NOT_REPRESENTABLE;
  s.set_records(FILERECORDCOUNT(s.name, s.storage, s.record_size));
  s.header_size = s.storage == STORAGE_XBASE ? XBASEHEADERLENGTH(s.name) : s.storage == STORAGE_COUNTED ? 4 : 0;
  int64_t size = -1;
  FILESIZEOF(s.name, &size);
  bool fits = s.records >= 0 && (!s.bounded() || s.records <= s.max);
  int64_t expected = s.file_size(s.records);
  if (fits && size != expected && s.storage == STORAGE_XBASE && size == expected + 1) {
    std::string last(1, '\0');
    fits = FILEREADAT(s.name, static_cast<int32_t>(size), static_cast<int32_t>(size), last.data(), 2) == 1 &&
           static_cast<unsigned char>(last[0]) == XBASE_END_MARK;
  } else {
    fits = fits && size == expected;
  }
  if (!fits) return ERR_DISK_WRONG_SIZE;
  return s.storage == STORAGE_XBASE ? find_live_records(s) : 0;
}

// The index files of a table bound to a new data file: key n's made anew with its header (an
// empty index), and for the key numbers above the key count any file of that index name deleted
// (that one name: the data file's name is no pattern).
int32_t create_index_files(Value& table, std::string_view data_file) {
  for (int32_t n = 1; n <= 5; ++n) {
    std::string name = index_file_name(data_file, n);
    if (n <= TABLEKEYCOUNT(table)) {
      int32_t err = index_file_create(name, data_file, INDEXKEYTEXT(table, n));
      if (err != 0) return err;
    } else if (!name.empty() && FILESIZEOF(name) >= 0) {
      DELETEFILE(name);
    }
  }
  return 0;
}

// The index files of a table bound to an existing data file: 0 when every one exists, is not
// empty, holds the header and whole nodes and the key text the table expects (case ignored);
// 656 when they all exist and one does not fit; `rebuild` set when one is missing or empty.
int32_t check_index_files(const Value& table, std::string_view data_file, bool& rebuild) {
  rebuild = false;
  std::vector<std::string> names;
  for (int32_t n = 1; n <= TABLEKEYCOUNT(table); ++n) {
    names.push_back(index_file_name(data_file, n));
    if (FILESIZEOF(names.back()) <= 0) rebuild = true;
  }
  if (rebuild) return 0;
  for (int32_t n = 1; n <= TABLEKEYCOUNT(table); ++n) {
    const std::string& name = names[static_cast<std::size_t>(n - 1)];
    const int64_t nodes = static_cast<int64_t>(FILESIZEOF(name)) - INDEX_HEADER;
    const int64_t node_size = NODE_WORDS + static_cast<int64_t>(KEYSIZE(table, n));
    if (nodes < 0 || nodes % node_size != 0 || !os::equal_fold(INDEXFILEKEYTEXT(name), INDEXKEYTEXT(table, n)))
      return ERR_INDEX_SIZE;
  }
  return 0;
}

// Whose an index file is, by the data file its header records: this data file's (also when it is
// missing, too short to tell, or from before names were recorded), a data file no longer there,
// or another data file in the folder, whose index it must stay. A recorded name of 40 characters
// may be cut: when it is not this data file's, it counts as another's.
enum class IndexOwner { Ours, Stale, Other };

IndexOwner index_owner(std::string_view index_file, std::string_view data_file) {
  const std::string recorded = index_file_data_name(index_file);
  if (recorded.empty() || recorded == index_data_name(data_file)) return IndexOwner::Ours;
  if (recorded.size() >= static_cast<std::size_t>(INDEX_NAME_ROOM)) return IndexOwner::Other;
  const PathParts parts = split_path(name_in_limit(data_file));
  return FILESIZEOF(parts.drive + parts.folder + recorded) >= 0 ? IndexOwner::Other : IndexOwner::Stale;
}

// Before a table is bound: 657 when one of the index files it would use (keys 1 to 5 for a new
// data file, whose binding writes or deletes all five; its keys for an existing one) belongs to
// another data file in the folder (parts.dat and parts.tab share the names parts.i1 ...).
// `stale` is set when one was left by a data file that is gone: its entries are of no use.
int32_t claim_index_files(const Value& table, std::string_view data_file, bool create, bool& stale) {
  stale = false;
  const int32_t last = create ? 5 : TABLEKEYCOUNT(table);
  for (int32_t n = 1; n <= last; ++n) {
    const std::string name = index_file_name(data_file, n);
    if (name.empty()) continue;
    const IndexOwner owner = index_owner(name, data_file);
    if (owner == IndexOwner::Other) return ERR_FILE_NAME;
    stale = stale || owner == IndexOwner::Stale;
  }
  return 0;
}

// Whether the index files of a bound table index exactly its records: each key's tree holds one
// entry per record, in key order, each with the key of the record it names. Index files left
// beside a data file written anew behind them (a save of the same layout with other records)
// fail this, as does a tree that cannot be walked or whose balances are wrong.
bool index_files_fit(Value& table) {
  const int32_t keys = TABLEKEYCOUNT(table);
  const int32_t count = list_count(table);
  // The key bytes of every record, per key, from one read of the data file.
  std::vector<std::vector<std::string>> expected(static_cast<std::size_t>(keys));
  bool made = true;
  int32_t failed_at = 0;
  int32_t err = for_each_element(table, [&](const Value& record) {
    for (int32_t k = 1; k <= keys && made; ++k) {
      KEYNODE probe;
      made = record_probe(table, k, record, probe) == 0;
      expected[static_cast<std::size_t>(k - 1)].push_back(std::move(probe.key));
    }
    return made;
  }, failed_at);
  if (err != 0 || !made) return false;
  for (int32_t k = 1; k <= keys; ++k) {
    const std::vector<std::string>& want = expected[static_cast<std::size_t>(k - 1)];
    KEYNODE probe;
    if (make_key_node(table, k, nullptr, probe) != 0) return false;
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1);
    int32_t entries = 0;
    bool fits = true;
    const std::string* previous = nullptr;
    err = index_entries_in_order(TABLEKEYROOT(table, k), table_index_handle(table, k), probe,
                                 [&](int32_t r, const unsigned char* key) {
      ++entries;
      if (!fits) return;
      fits = r >= 1 && r <= count && !seen[static_cast<std::size_t>(r)];
      if (!fits) return;
      const std::string& own = want[static_cast<std::size_t>(r - 1)];
      fits = std::memcmp(key, own.data(), own.size()) == 0 &&
             (previous == nullptr || compare_keys(probe.shape, reinterpret_cast<const unsigned char*>(previous->data()),
                                                  key) < 0);
      seen[static_cast<std::size_t>(r)] = true;
      previous = &own;
    });
    if (err != 0 || !fits || entries != count) return false;
    // Entries that agree with the records still need a sound tree: the next insertion or deletion
    // rebalances by the stored balances.
    int32_t bad = 0;
    if (index_check(TABLEKEYROOT(table, k), table_index_handle(table, k), probe, bad) != 0 || bad != 0) return false;
    // So do its free nodes: the next insertion takes the first of them.
    bool sound = false;
    if (index_free_chain_check(TABLEKEYROOT(table, k), table_index_handle(table, k), probe, count, sound) != 0 || !sound)
      return false;
  }
  return true;
}

// A bound table keeps its key trees in its index files: its trees in memory are empty.
void clear_key_trees(Value& table) {
  for (int32_t n = 1; n <= TABLEKEYCOUNT(table); ++n)
    if (KeyTree* root = TABLEKEYROOT(table, n)) root->clear();
}

void bind(Value& v, Kind kind, std::string_view name) {
  if (v.is_none()) return raise(ERR_UNIDENTIFIABLE);
  if ((kind != Kind::List && kind != Kind::Table) || v.kind() != kind) return raise(ERR_NOT_STORABLE);
  std::optional<ListParts> p = list_parts(v);
  if (!p || !p->typed()) return raise(ERR_NOT_STORABLE);
  // A table is file-bindable when it was made so; a list made in memory is bound as it is (the
  // value constructors make the list, then bind it).
  if (v.is(Kind::Table) && p->file() == nullptr) return raise(ERR_NOT_STORABLE);
  if (ListBinding* b = p->file(); b != nullptr && !b->file_name().empty()) return raise(ERR_NOT_STORABLE);
  name = name_in_limit(name);
  PathParts parts = split_path(name);
  if (name.empty() || name.size() >= NAME_MAX_CHARS || (parts.base.empty() && parts.ext.empty()))
    return raise(ERR_FILE_NAME);

  BoundState s;
  s.name = std::string(name);
  s.max = p->max;
  s.storage = storage_kind_of(name, p->bounded());
  s.record_size = record_size_of(*p->element);
  if (s.record_size == 0) return raise(ERR_NOT_STORABLE);

  const bool create = FILESIZE(name) <= 0;
  bool stale = false;
  int32_t err = v.is(Kind::Table) ? claim_index_files(v, s.name, create, stale) : 0;
  if (err == 0) err = create ? create_data_file(v, *p, s) : adopt_data_file(*p, s);
  bool rebuild = false;
  if (err == 0 && v.is(Kind::Table))
    err = create ? create_index_files(v, s.name) : stale ? 0 : check_index_files(v, s.name, rebuild);
  // Index files name records by element number, which hidden records shift: they are made anew.
  rebuild = rebuild || s.mapped || (stale && !create);
  if (err == 0 && consistency_checks()) {
    int64_t size = -1;
    FILESIZEOF(name, &size);
    if (size != s.file_size(s.records) && size != s.file_size(s.records) + 1) err = ERR_DISK_WRONG_SIZE;
  }
  if (err != 0) return raise(err);
  attach(*p, std::move(s));
  if (!v.is(Kind::Table)) return;
  clear_key_trees(v);
  int32_t entries = 0;
  if (rebuild || (!create && !index_files_fit(v))) TABLEREINDEX(v, entries);
}

void bind_from_constructor(Value& list, std::string_view file) { bind(list, list.kind(), file); }

// The binding of a new file-bindable table, not bound to a file yet.
std::unique_ptr<ListBinding> make_file_binding() { return std::make_unique<FileBinding>(std::make_shared<BoundState>()); }

// The checks shared by the element routines of the cursor.
int32_t check_cursor_element(const std::optional<ListParts>& p, const Value& value, int32_t n) {
  if (!p) return ERR_LIST_TYPE;
  if (value.is_none()) return ERR_COMPONENT_MISSING;
  if (!p->typed() || value.kind() != p->element->kind()) return ERR_WRONG_DATATYPE;
  return n < 1 || n > p->count() ? ERR_LIST_BOUNDS : 0;
}

// The first errors of the copy routines: the values and the kind.
int32_t check_copy(const Value& source, const Value& target, Kind kind) {
  if (source.is_none() || target.is_none()) return ERR_UNIDENTIFIABLE;
  if ((kind != Kind::List && kind != Kind::Table) || source.kind() != kind || target.kind() != kind)
    return ERR_NOT_STORABLE;
  return 0;
}

// Both tables are typed, of the same record type and the same keys.
bool same_table_type(const Value& source, const Value& target) {
  const Table& from = source.as_table();
  const Table& to = target.as_table();
  return from.typed() && to.typed() && same_shape(from.record, to.record) && from.packed_keys == to.packed_keys;
}

// A list's 618 is a table's 619.
int32_t fixed_size_error(const Value& v, int32_t err) {
  return err == ERR_FIXED_LIST && v.is(Kind::Table) ? ERR_FIXED_TABLE : err;
}

// Writes the records of an in-memory table into a bound table of the same record type and keys,
// and the in-memory trees of its keys as the bound table's index files, each through a save.
int32_t store_table(const Value& from, Value& to) {
  BoundState* s = bound_state(to);
  if (s == nullptr) return ERR_FILE_NOT_OPENED;
  int32_t err = fixed_size_error(to, replace_bound_elements(to, from.as_table().rows));
  for (int32_t n = 1; err == 0 && n <= TABLEKEYCOUNT(to); ++n) {
    const KeyTree* tree = TABLEKEYROOT(from, n);
    std::string name = index_file_name(s->name, n);
    err = tree == nullptr || name.empty() ? ERR_INDEX_TYPE
                                          : save_file(name, index_file_image(*tree, s->name, INDEXKEYTEXT(to, n)));
  }
  return err;
}

int32_t finish_copy(int32_t err) {
  raise(err);
  return pending();
}

}  // namespace

void start_file_binding() {
  set_bindfile(bind_from_constructor);
  set_binding_maker(make_file_binding);
}

// ---- Binding -------------------------------------------------------------------------------

void BINDFILE(Value& v, Kind kind, std::string_view name) { bind(v, kind, name); }

void BINDFILE(Value& v, std::string_view name) { bind(v, v.kind(), name); }

void UNBINDFILE(Value& v, Kind kind) {
  if (v.is_none()) return raise(ERR_UNIDENTIFIABLE);
  std::optional<ListParts> p = v.kind() == kind ? list_parts(v) : std::nullopt;
  if (!p || p->file() == nullptr) return raise(ERR_NOT_STORABLE);
  // The value keeps its file-bindable form, without a file: it can be bound again.
  p->binding->reset(make_file_binding());
  p->items->clear();
  if (v.is(Kind::Table)) clear_key_trees(v);
}

void TABLEATTACHFILE(const Value& name, Value& table) {
  if (!name.is(Kind::String)) return raise(ERR_STRING_TYPE);
  if (!table.is(Kind::Table)) return raise(ERR_TABLE_TYPE);
  BINDFILE(table, Kind::Table, name.as_str());
}
void TABLEATTACHFILE_2(const Value& name, Value& table) { TABLEATTACHFILE(name, table); }

void TABLEDETACHFILE(Value& table) {
  if (!table.is(Kind::Table)) return raise(ERR_TABLE_TYPE);
  UNBINDFILE(table, Kind::Table);
}
void TABLEDETACHFILE_2(Value& table) { TABLEDETACHFILE(table); }

void TABLEFILENAME(const Value& table, Value& out) {
  out = Value::string();
  if (!table.is(Kind::Table)) return raise(ERR_TABLE_TYPE);
  BOUNDFILENAME(table, &out.as_str());
}
void TABLEFILENAME_2(const Value& table, Value& out) { TABLEFILENAME(table, out); }

int32_t WRITEFILEHEADER(int32_t storage_kind, const Value& record_type, std::string_view type_text, int32_t first,
                        std::string& header) {
  header.clear();
  switch (storage_kind) {
    case STORAGE_COUNTED: header.assign(4, '\0'); return 0;
    case STORAGE_XBASE: {
      XbaseFieldTable table;
      int32_t field = 1;
      int32_t err = 0;
      XBASEFIELDTABLE(record_type, type_text, field, table, err);
      return err != 0 ? err : xbase_header_bytes(table, first, header);
    }
    case STORAGE_XML: header = XMLHEADER(); return 0;
    default: return 0;
  }
}

std::string XMLHEADER() {
  Str now;
  TIMENOWSTR(now);
  return "<?xml version=\"1.0\"?>\r\n<!-- \"Quendrel XML file\" \"" + now.str() + "\" -->\r\n";
}

int32_t XBASEHEADERMISMATCH(std::string_view name, int32_t storage_kind, const Value& record_type) {
  if (FILESIZE(name) < 0) return 1;
  if (storage_kind == STORAGE_PLAIN || storage_kind == STORAGE_COUNTED) return 0;
  if (storage_kind != STORAGE_XBASE) return 1;
  XbaseFieldTable table;
  if (!XBASEREADHEADER(name, table) || !record_type.is_record_like() || record_type.component_count() < 1 ||
      !record_type.component(1)->is(Kind::Enum))
    return 1;
  for (int32_t i = 1; i <= static_cast<int32_t>(table.fields.size()) && i < XBASE_FIELDS_MAX; ++i) {
    const Value* c = record_type.component(i + 1);
    if (c == nullptr) continue;
    const XbaseField& f = table.fields[static_cast<std::size_t>(i - 1)];
    bool fits = is_char_array(*c) && c->as_array().extent(0) == f.width &&
                std::string_view("CDLN").find(f.type) != std::string_view::npos;
    if (!fits) return i + 1;
  }
  return table.record_length > 0 && STOREDSIZE(record_type) != table.record_length ? 1 : 0;
}

// ---- Record access -------------------------------------------------------------------------

bool BOUNDLISTOPEN(const Value& list, char mode, BoundCursor& cursor, int32_t& error) {
  BOUNDLISTCLOSE(cursor);
  error = 0;
  std::optional<ListParts> p = list_parts(list);
  if (!p) {
    error = ERR_LIST_TYPE;
    return false;
  }
  if (p->file() != nullptr && p->file()->file_name().empty()) {
    error = ERR_FILE_NOT_OPENED;
    return false;
  }
  FileBinding* b = file_binding_of(list);
  if (b == nullptr) return true;  // a list in memory needs nothing, another binding works per element
  const BoundState& s = b->state();
  error = FILEOPEN(s.name, mode, cursor.file);
  if (error != 0) return false;
  cursor.record_size = s.record_size;
  cursor.record.assign(static_cast<std::size_t>(s.record_size), '\0');
  FILESEEK(s.position(1), cursor.file);
  return true;
}

int32_t BOUNDLISTREAD(const Value& list, Value& out, BoundCursor& cursor, int32_t& n) {
  std::optional<ListParts> p = list_parts(list);
  int32_t err = check_cursor_element(p, out, n);
  if (err != 0) return err;
  if (cursor.record_size > 0) {
    std::string_view record;
    if (!cursor_record(cursor, file_binding_of(list)->state(), n, record)) return ERR_FILE_READ;
    Value element;
    err = decode_element(*p->element, record, element);
    if (err != 0) return err;
    copy_into(out, element);
  } else if (ListBinding* b = p->file()) {
    Value element;
    err = b->read(n, cursor.record);
    if (err == 0) err = decode_element(*p->element, cursor.record, element);
    if (err != 0) return err;
    copy_into(out, element);
  } else {
    copy_into(out, (*p->items)[static_cast<std::size_t>(n - 1)]);
  }
  ++n;
  return 0;
}

int32_t BOUNDLISTWRITE(Value& list, const Value& value, BoundCursor& cursor, int32_t& n) {
  std::optional<ListParts> p = list_parts(list);
  int32_t err = check_cursor_element(p, value, n);
  if (err != 0) return err;
  if (cursor.record_size > 0) {
    err = encode_element(*p->element, value, cursor.record);
    if (err != 0) return err;
    const BoundState& s = file_binding_of(list)->state();
    cursor.block.clear();  // what was read ahead may hold the record written
    FILESEEK(s.position(s.record_of(n)), cursor.file);
    err = FILEWRITE(cursor.record.data(), cursor.record_size, cursor.file);
    if (err != 0) return err;
  } else if (ListBinding* b = p->file()) {
    err = encode_element(*p->element, value, cursor.record);
    if (err == 0) err = b->write(n, cursor.record);
    if (err != 0) return err;
  } else {
    copy_into((*p->items)[static_cast<std::size_t>(n - 1)], value);
  }
  ++n;
  return 0;
}

void BOUNDLISTCLOSE(BoundCursor& cursor) { cursor = BoundCursor{}; }

int32_t for_each_element(const Value& v, const ElementVisitor& use, int32_t& failed_at) {
  failed_at = 0;
  if (v.is(Kind::Array)) {
    for (const Value& e : v.as_array().elements)
      if (!use(e)) break;
    return 0;
  }
  std::optional<ListParts> p = list_parts(v);
  if (!p) return 0;
  if (p->file() == nullptr) {
    for (const Value& e : *p->items)
      if (!use(e)) break;
    return 0;
  }
  BoundCursor cursor;
  int32_t err = 0;
  failed_at = 1;
  if (!BOUNDLISTOPEN(v, 'R', cursor, err)) return err;
  Value element = p->element->empty_like();
  const int32_t count = p->count();
  for (int32_t n = 1; n <= count;) {
    failed_at = n;
    err = BOUNDLISTREAD(v, element, cursor, n);
    if (err != 0) return err;
    if (!use(element)) break;
  }
  failed_at = 0;
  return 0;
}

int32_t record_size_of(const Value& element) {
  std::string record;
  int32_t position = 1;
  if (value_to_record(element, record, position) != 0) return 0;
  int64_t size = STOREDSIZE(element);
  return size >= 1 && size <= RECORD_SIZE_MAX ? static_cast<int32_t>(size) : 0;
}

// ---- Keeping the file in step --------------------------------------------------------------

void LISTSETCOUNT(int32_t n, bool zero_fill, Value& list) {
  std::optional<ListParts> p = list_parts(list);
  if (!p) return raise(ERR_LIST_TYPE);
  FileBinding* b = file_binding_of(list);
  if (p->file() != nullptr && p->file()->file_name().empty()) return raise(ERR_FILE_NOT_OPENED);
  n = std::max(n, 0);
  const int32_t kept = p->bounded() ? std::min(n, p->max) : n;
  if (b != nullptr) {
    BoundState& s = b->state();
    // The records out of sight go first, so that the file's records are the elements again.
    if (s.mapped) {
      int32_t err = keep_records(s, [&s](int32_t r, std::string_view) {
        return std::binary_search(s.live.begin(), s.live.end(), r);
      });
      if (err != 0) return raise(err);
    }
    int64_t size = -1;
    FILESIZEOF(s.name, &size);
    if (size < 0) return raise(ERR_FILE_DISAPPEARED);
    if (size < s.header_size) return raise(ERR_DISK_WRONG_SIZE);
    int64_t want = s.file_size(kept);
    if (want > INT32_MAX) return raise(ERR_DISK_WRONG_SIZE);
    // Zero bytes would destroy an Xbase header, so an Xbase file is never zero-filled.
    int32_t err = FILESETSIZE(s.name, static_cast<int32_t>(want), zero_fill && s.storage != STORAGE_XBASE);
    if (err == 0) {
      DATAFILE file;
      err = FILEOPEN(s.name, 'U', file);
      if (err == 0) err = write_count(file, s.storage, kept);
    }
    if (err != 0) return raise(err);
    s.set_records(kept);
  } else {
    LISTCLEAR(list);
    p->items->assign(static_cast<std::size_t>(kept), p->element->empty_like());
  }
  if (n > kept) raise(ERR_FIXED_LIST);
}

void LISTPACK(Value& list) {
  if (!list.is(Kind::List)) return raise(ERR_LIST_TYPE);
  BoundState* s = bound_state(list);
  if (s == nullptr || !list.as_list().element.is(Kind::Record)) return raise(ERR_NOT_STORABLE);
  const bool xbase = is_xbase_name(s->name);
  raise(keep_records(*s, [xbase](int32_t, std::string_view record) {
    return xbase ? !xbase_record_deleted(record) : record.find_first_not_of('\0') != std::string_view::npos;
  }));
}

// ---- Copying -------------------------------------------------------------------------------

int32_t for_each_in_key_order(const Value& table, const ElementVisitor& use) {
  if (!table.is(Kind::Table) || !table.as_table().typed()) return 0;
  if (TABLEKEYCOUNT(table) == 0) {  // no key to give an order: the records as they stand
    int32_t failed_at = 0;
    return for_each_element(table, use, failed_at);
  }
  // A search reads the tree and changes nothing.
  KeyTree* root = const_cast<KeyTree*>(TABLEKEYROOT(table, 1));
  KEYNODE probe;
  int32_t err = make_key_node(table, 1, nullptr, probe);
  if (err != 0 || root == nullptr) return err;
  // One walk of key 1's tree gives every record number in key order.
  std::vector<int32_t> order;
  err = index_records_in_order(root, table_index_handle(table, 1), probe, order);
  Value record = table.as_table().record.empty_like();
  for (std::size_t i = 0; i < order.size() && err == 0; ++i) {
    err = list_get(table, order[i], record);
    if (err != 0 || !use(record)) break;
  }
  return err;
}

Value table_like(const Value& table) {
  Value made;
  if (!table.is(Kind::Table) || !table.as_table().typed()) {
    TABLECREATE(made, UNBOUNDED, Value(), TABLE_UNTYPED, false, {}, Value());
    return made;
  }
  const Table& t = table.as_table();
  Value text = Value::string(t.type_text.empty() ? TYPELINESOFVALUE(t.record) : t.type_text);
  TABLECREATE(made, UNBOUNDED, t.record, TABLE_RECORD, false, t.packed_keys, text);
  return made;
}

int32_t replace_table_contents(Value& target, Value&& made) {
  if (binding_of(target) != nullptr) return store_table(made, target);
  Table& t = target.as_table();
  if (t.bounded() && static_cast<int32_t>(made.as_table().rows.size()) > t.max) return ERR_FIXED_TABLE;
  t.rows = std::move(made.as_table().rows);
  t.keys = std::move(made.as_table().keys);
  return 0;
}

int32_t COPYFILETOMEMORY(const Value& source, Value& target, Kind kind) {
  int32_t err = check_copy(source, target, kind);
  const BoundState* s = err == 0 ? bound_state(source) : nullptr;
  if (err == 0 && s == nullptr) err = ERR_FILE_NOT_OPENED;
  if (err == 0 && binding_of(target) != nullptr) err = ERR_UNIDENTIFIABLE;
  if (err != 0) return finish_copy(err);
  if (FILERECORDCOUNT(s->name, s->storage, s->record_size) < 0) return finish_copy(ERR_FILE_DISAPPEARED);
  const int32_t count = s->count;  // the source's elements: its hidden records stay behind
  if (kind == Kind::Table) {
    if (target.as_table().bounded() && target.as_table().max < count) return finish_copy(ERR_FIXED_TABLE);
    // The records arrive in the order of the source's key 1; the target builds its own keys.
    TABLECLEAR(target);
    TableFill fill(target, count);
    return finish_copy(for_each_in_key_order(source, [&fill](const Value& record) {
      Value copy = record;
      fill.insert(copy);
      return true;
    }));
  }
  List& to = target.as_list();
  if (to.typed() && to.element.kind() != source.as_list().element.kind()) return finish_copy(ERR_LIST_TYPE);
  if (to.bounded() && to.max < count) return finish_copy(ERR_FIXED_LIST);
  if (!to.typed()) to.element = source.as_list().element.empty_like();
  std::vector<Value> items;
  items.reserve(static_cast<std::size_t>(count));
  BoundCursor cursor;
  if (!BOUNDLISTOPEN(source, 'R', cursor, err)) return finish_copy(err);
  // Each element is read straight into its place (the kinds are alike); a failed read drops them all.
  for (int32_t n = 1; n <= count && err == 0;) {
    items.push_back(to.element.empty_like());
    err = BOUNDLISTREAD(source, items.back(), cursor, n);
  }
  if (err == 0) to.items = std::move(items);
  return finish_copy(err);
}

int32_t COPYMEMORYTOFILE(const Value& source, Value& target, Kind kind) {
  int32_t err = check_copy(source, target, kind);
  if (err == 0 && binding_of(source) != nullptr) err = ERR_UNIDENTIFIABLE;
  if (err == 0 && bound_state(target) == nullptr) err = ERR_FILE_NOT_OPENED;
  if (err != 0) return finish_copy(err);
  if (kind == Kind::Table) {
    if (!same_table_type(source, target)) return finish_copy(ERR_TABLE_TYPE);
    return finish_copy(store_table(source, target));
  }
  const List& from = source.as_list();
  if (from.typed() && from.element.kind() != target.as_list().element.kind()) return finish_copy(ERR_LIST_TYPE);
  return finish_copy(replace_bound_elements(target, from.items));
}

int32_t replace_bound_elements(Value& list, const std::vector<Value>& items) {
  BoundState* s = bound_state(list);
  if (s == nullptr) return ERR_FILE_NOT_OPENED;
  const Value& type = *list_parts(list)->element;
  const int32_t count = static_cast<int32_t>(items.size());
  if (s->bounded() && s->max < count) return ERR_FIXED_LIST;
  return rewrite_records(*s, count, [&](int32_t n, std::string& record) {
    const Value& item = items[static_cast<std::size_t>(n - 1)];
    return item.kind() == type.kind() ? encode_element(type, item, record) : ERR_LIST_TYPE;
  });
}

int32_t COPYFILETOFILE(const Value& source, Value& target, Kind kind) {
  int32_t err = check_copy(source, target, kind);
  const BoundState* from = err == 0 ? bound_state(source) : nullptr;
  BoundState* to = err == 0 ? bound_state(target) : nullptr;
  if (err == 0 && (from == nullptr || to == nullptr)) err = ERR_FILE_NOT_OPENED;
  if (err == 0 && from->record_size != to->record_size) err = ERR_DISK_WRONG_SIZE;
  // Index files copied whole fit only a table of the same record type and keys.
  if (err == 0 && kind == Kind::Table && !same_table_type(source, target)) err = ERR_TABLE_TYPE;
  if (err != 0) return finish_copy(err);
  if (FILERECORDCOUNT(from->name, from->storage, from->record_size) < 0) return finish_copy(ERR_FILE_DISAPPEARED);
  const int32_t count = from->count;  // the source's elements: its hidden records stay behind
  if (to->bounded() && to->max < count) return finish_copy(fixed_size_error(target, ERR_FIXED_LIST));
  {
    BoundCursor cursor;
    if (!BOUNDLISTOPEN(source, 'R', cursor, err)) return finish_copy(err);
    err = rewrite_records(*to, count, [&cursor, from](int32_t n, std::string& record) {
      std::string_view got;
      if (!cursor_record(cursor, *from, n, got)) return ERR_FILE_DISAPPEARED;
      record.assign(got);
      return 0;
    });
  }
  // A table's index files are copied whole, each recording the target's data file.
  for (int32_t n = 1; err == 0 && kind == Kind::Table && n <= TABLEKEYCOUNT(source); ++n) {
    std::string index;
    err = read_file_bytes(index_file_name(from->name, n), index);
    if (err == 0 && index.size() < static_cast<std::size_t>(INDEX_HEADER)) err = ERR_INDEX_SIZE;
    if (err == 0) {
      const std::string header = index_file_image(KeyTree(), to->name, INDEXKEYTEXT(target, n));
      index.replace(0, header.size() - 24, header, 0, header.size() - 24);  // the state words stay
      err = save_file(index_file_name(to->name, n), index);
    }
  }
  return finish_copy(err);
}

// ---- Temporary files -----------------------------------------------------------------------

std::string TEMPFILENAME() {
  const std::string folder = CURRENTFOLDER();
  if (folder.empty()) return {};
  for (int32_t n = 1; n <= TEMP_NAME_TRIES; ++n) {
    std::string name = folder + std::to_string(n) + ".tmp";
    if (FILESIZEOF(name) != -1) continue;
    os::File file;
    int err = file.open(name, os::Access::Write, os::Share::None, os::Disposition::New);
    if (err == 0) return name;
    if (err != EEXIST) return {};  // the folder takes no new file
  }
  return {};
}

}  // namespace rt
