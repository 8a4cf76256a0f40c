#include "datafiles/table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/binding.h"
#include "datafiles/index_engine.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/typetext.h"
#include "os/invariant.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace rt {

namespace {

bool is_table(const Value& v) { return v.is(Kind::Table); }
bool is_typed_table(const Value& v) { return v.is(Kind::Table) && v.as_table().typed(); }

// A record with components: what the table routines take as a record to store.
bool is_full_record(const Value& v) { return v.is(Kind::Record) && v.component_count() > 0; }

// The name of the data file the table's records are bound to; empty for a table in memory.
std::string_view data_file_of(const Value& table) {
  ListBinding* file = binding_of(table);
  return file != nullptr ? std::string_view(file->file_name()) : std::string_view();
}

// 661 for a file-bindable table that is not bound yet.
int32_t bound_check(const Value& table) {
  ListBinding* file = binding_of(table);
  return file != nullptr && file->file_name().empty() ? ERR_FILE_NOT_OPENED : 0;
}

bool key_exists(const Value& table, int32_t n) { return n >= 1 && n <= TABLEKEYCOUNT(table); }

// The key of a table a routine works on: its tree (or index file) and a probe for it.
struct Key {
  KeyTree* root = nullptr;
  INDEXHANDLE handle;
  KEYNODE probe;
  // A tree in memory filled record after record: the insertion after its greatest key, and
  // whether the probe's key comes after every key (the probe then needs no search).
  std::optional<AscendingInsertion> ascending;
  bool follows = false;
};

Key key_of(Value& table, int32_t n, const KEYNODE& probe) {
  Key k;
  k.root = TABLEKEYROOT(table, n);
  k.probe = probe;
  INDEXHANDLEINIT(k.probe, data_file_of(table), n, k.handle);
  return k;
}

// The key n of the table with a probe made from a record of the table's type.
Key record_key(Value& table, int32_t n, const Value& record) {
  KEYNODE probe;
  record_probe(table, n, record, probe);
  return key_of(table, n, probe);
}

// The same for every key of the table.
std::vector<Key> record_keys(Value& table, const Value& record) {
  std::vector<Key> keys;
  for (int32_t k = 1; k <= TABLEKEYCOUNT(table); ++k) keys.push_back(record_key(table, k, record));
  return keys;
}

// The record number the search finds (0 when none); the error of the search.
int32_t find(Key& key, SearchOp op, int32_t& record) { return index_search(op, key.root, key.handle, key.probe, record); }

// With the checking switch on: every key of the table a sound tree of one entry per record.
void check_consistency(Value& table) {
  if (!consistency_checks() || !is_typed_table(table)) return;
  for (int32_t k = 1; k <= TABLEKEYCOUNT(table); ++k) {
    KEYNODE probe;
    make_key_node(table, k, nullptr, probe);
    Key key = key_of(table, k, probe);
    int32_t count = 0;
    if (index_node_count(key.root, key.handle, key.probe, count) != 0 || count != list_count(table) ||
        INDEXCHECK(key.root, key.handle, key.probe) != 0) {
      raise(ERR_INDEX_VALUE);
      return;
    }
  }
}

// With the invariants on, after a record of a table in memory got `number` (inserted, or moved
// into the place of one deleted): each key of the record finds that number. The trees' own shape
// is checked by the index engine at each change; a bound table's index files are outside input
// (the checking switch above covers them).
void check_record_keys(Value& table, int32_t number, const Value& record) {
  if constexpr (os::invariants_on) {
    if (!data_file_of(table).empty()) return;
    for (Key& key : record_keys(table, record)) {
      int32_t found = 0;
      IDE_INVARIANT(find(key, SearchOp::Equal, found) == 0 && found == number);
    }
  }
}

// Whether a packed key names only fields an index can order: KEYSPECVALID, and neither an
// unbounded String nor an array other than a character array.
bool packed_key_usable(const Value& record_type, int32_t packed) {
  if (!KEYSPECVALID(record_type, packed)) return false;
  for (int32_t i = 1; i <= KEYFIELDCOUNT(packed); ++i) {
    const Value* field = record_type.component(KEYFIELDNUMBER(packed, i));
    if (field->is(Kind::Array) && !is_char_array(*field)) return false;
  }
  return true;
}

int32_t create_table(Value& table, int32_t max, const Value& record_type, int32_t element_kind, bool file_flag,
                     const PackedKeys& packed_keys, const Value& type_text) {
  const bool any_key = std::any_of(packed_keys.begin(), packed_keys.end(), [](int32_t s) { return s != 0; });
  const bool text_given = type_text.is(Kind::String) ? !type_text.as_str().empty() : !type_text.is_none();
  if (element_kind == TABLE_UNTYPED) {
    if (!record_type.is_none() || max != UNBOUNDED || file_flag || any_key || text_given) return ERR_TABLE_TYPE;
  } else if (element_kind == TABLE_RECORD) {
    if (!record_type.is(Kind::Record) || record_type.component_count() == 0) return ERR_TABLE_TYPE;
    if (TYPETEXTMATCHESRECORD(type_text, record_type) != 0) return ERR_TABLE_TYPE;
    // Keys 1 to the last given, without gaps, each usable.
    int32_t last = 0;
    for (int32_t k = 5; k >= 1 && last == 0; --k)
      if (packed_keys[static_cast<std::size_t>(k - 1)] != 0) last = k;
    for (int32_t k = 1; k <= std::max(last, 1); ++k)
      if (!packed_key_usable(record_type, packed_keys[static_cast<std::size_t>(k - 1)])) return ERR_INDEX_TYPE;
  } else {
    return ERR_TABLE_TYPE;
  }
  if (max != UNBOUNDED && max <= 0) return ERR_TABLE_TYPE;
  std::unique_ptr<ListBinding> binding;
  if (file_flag && !(binding = make_binding())) return ERR_NOT_STORABLE;

  // What the table held goes only now, when nothing can fail any more.
  Value made = Value::table(Value());
  if (element_kind == TABLE_RECORD) {
    made = Value::table(record_type.empty_like(), std::string(type_text.as_str().str()));
    Table& t = made.as_table();
    t.max = max;
    t.packed_keys = packed_keys;
    t.keys.reset(std::make_unique<TableKeys>());
    if (binding) t.binding.reset(std::move(binding));
  }
  table = std::move(made);
  // Tables read from their stored layout are cleared and filled by the table routines.
  set_table_routines({TABLECLEAR, TABLEINSERT});
  return 0;
}

// Key n made empty: its tree freed, or its index file made anew for a bound table.
int32_t key_init(Value& table, int32_t n) {
  if (KeyTree* root = TABLEKEYROOT(table, n)) root->clear();
  const std::string_view data_file = data_file_of(table);
  if (data_file.empty()) return 0;
  return index_file_create(INDEXFILENAME(table, n), data_file, INDEXKEYTEXT(table, n));
}

// The refusals shared by the routines that take a key number and a key value.
int32_t key_value_check(const Value& table, int32_t n, const Value& key_value) {
  return key_exists(table, n) && key_value.is(Kind::Record) ? 0 : ERR_INDEX_VALUE;
}

// Searches key n for the key value; the record number found.
int32_t find_by_key_value(Value& table, int32_t n, const Value& key_value, int32_t& record) {
  record = 0;
  KEYNODE probe;
  int32_t err = make_key_node(table, n, &key_value, probe);
  if (err != 0) return err;
  Key key = key_of(table, n, probe);
  return find(key, SearchOp::Equal, record);
}

// The names of the fields of a typed table, one per field, from its type text.
std::vector<std::string> field_names(const Value& table) {
  std::vector<std::string> names;
  if (!is_typed_table(table) || table.as_table().type_text.empty()) return names;
  Str text;
  TABLEFIELDNAMETEXT(table, text);
  int32_t position = 1;
  for (int32_t i = 0; i < table.as_table().record.component_count(); ++i) {
    Str token;
    STRNEXTTOKEN(text, position, token);
    names.push_back(token.take());
  }
  return names;
}

Value name_list() { return Value::list(Value::string({}, KEY_NAME_MAX)); }

// Takes back the entries of the keys before `upto` (a failed insertion).
void undo_inserts(std::vector<Key>& keys, std::size_t upto) {
  for (std::size_t j = 0; j < upto; ++j) {
    index_delete(keys[j].root, keys[j].handle, keys[j].probe);
    if (keys[j].ascending) keys[j].ascending->forget();
  }
}

// The refusals of a record for a typed table before its keys are looked at: a record without
// components, a full table, a record of another shape.
int32_t typed_insert_check(const Value& record, const Value& table) {
  if (!is_full_record(record)) return ERR_COMPONENT_MISSING;
  if (table.as_table().bounded() && list_count(table) >= table.as_table().max) return ERR_FIXED_TABLE;
  // A record of another shape would not fit the record list nor give the keys' fields.
  if (!same_shape(record, table.as_table().record)) return ERR_WRONG_DATATYPE;
  return 0;
}

// Adds the record to a typed table with an entry in each key, the keys' probes made from it: 636
// for a key holding NaN and 635 for a key value present, raised with nothing added; a key entry
// that fails takes back the entries before it and the record. With `taken` (the record itself)
// the record is moved into the table where a copy would come out the same.
void add_record(Value& table, std::vector<Key>& keys, const Value& record, Value* taken) {
  for (Key& key : keys) {
    int32_t found = 0;
    int32_t err = 0;
    if (key_has_nan(key.probe)) {
      err = ERR_INDEX_VALUE;
    } else {
      key.follows = key.ascending && key.ascending->follows(key.probe);
      if (!key.follows) err = find(key, SearchOp::Equal, found);
    }
    if (err == 0 && found != 0) err = ERR_DUPLICATE;
    if (err != 0) {
      raise(err);
      return;
    }
  }
  const int32_t count = list_count(table);
  if (taken != nullptr) list_append_taking(*taken, table);
  else LISTAPPEND(record, table);
  if (list_count(table) != count + 1) return;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    Key& key = keys[k];
    if (key.follows) {
      key.ascending->append(key.probe, count + 1);
      continue;
    }
    const int32_t err = index_insert(key.root, key.handle, key.probe, count + 1);
    if (key.ascending) key.ascending->forget();
    if (err != 0) {
      undo_inserts(keys, k);
      LISTREMOVELAST(table);
      raise(err);
      return;
    }
  }
  check_record_keys(table, count + 1, taken != nullptr ? table.as_table().rows.back() : record);
  check_consistency(table);
}

}  // namespace

// ---- Creating and describing ---------------------------------------------------------------

void TABLECREATE(Value& table, int32_t max, const Value& record_type, int32_t element_kind, bool file_flag,
                 const PackedKeys& packed_keys, const Value& type_text) {
  raise(create_table(table, max, record_type, element_kind, file_flag, packed_keys, type_text));
}

void TABLETYPETEXT(const Value& table, Value& out) {
  out = Value::string(is_typed_table(table) ? std::string_view(table.as_table().type_text) : std::string_view());
}

void TABLEFIELDNAMES(const Value& table, Value& out) {
  out = name_list();
  for (const std::string& name : field_names(table)) LISTAPPEND(Value::string(name), out);
}

void TABLEFIELDNAMES_ANY(const Value& table, Value& out) {
  if (is_table(table)) TABLEFIELDNAMES(table, out);
  else raise(ERR_TABLE_TYPE);
}

void TABLEKEYNAMES(const Value& table, Value& out) {
  out = name_list();
  const std::vector<std::string> names = field_names(table);
  if (names.empty()) return;
  for (int32_t k = 1; k <= TABLEKEYCOUNT(table); ++k) {
    const int32_t packed = TABLEKEYSPEC(table, k);
    std::string joined;
    for (int32_t i = 1; i <= KEYFIELDCOUNT(packed); ++i) {
      const int32_t field = KEYFIELDNUMBER(packed, i);
      if (!joined.empty()) joined += ' ';
      if (field >= 1 && field <= static_cast<int32_t>(names.size())) joined += names[static_cast<std::size_t>(field - 1)];
    }
    Str trimmed;
    STRTRIMBLANKS(joined, trimmed);
    LISTAPPEND(Value::string(trimmed.str()), out);
  }
}

void TABLEKEYNAMES_ANY(const Value& table, Value& out) {
  if (is_table(table)) TABLEKEYNAMES(table, out);
  else raise(ERR_TABLE_TYPE);
}

// ---- Adding ---------------------------------------------------------------------------------

void TABLEINSERT(const Value& record, Value& table) {
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err == 0 && !is_typed_table(table)) {
    // An untyped table takes the record's type first.
    if (!is_full_record(record)) {
      err = ERR_COMPONENT_MISSING;
    } else {
      int32_t fields = 0;
      int32_t packed = 0;
      DEFAULTKEYFIELDS(record, std::nullopt, false, fields, packed);
      err = create_table(table, UNBOUNDED, record, TABLE_RECORD, false, {packed, 0, 0, 0, 0},
                         Value::string(TYPELINESOFVALUE(record)));
    }
  }
  if (err == 0) err = typed_insert_check(record, table);
  if (err != 0) {
    raise(err);
    return;
  }
  std::vector<Key> keys = record_keys(table, record);
  add_record(table, keys, record, nullptr);
}

// The keys of the table filled, each with its probe, kept from one record to the next.
struct TableFill::Keys {
  std::vector<Key> keys;
};

TableFill::TableFill(Value& table, int32_t expected) : table_(table), keys_(std::make_unique<Keys>()) {
  // A table bound to a data file, or one whose every change is checked whole, gets TABLEINSERT.
  direct_ = is_typed_table(table) && binding_of(table) == nullptr && !consistency_checks();
  if (!direct_) return;
  const auto room = static_cast<std::size_t>(list_count(table)) + static_cast<std::size_t>(std::max(expected, 0));
  table.as_table().rows.reserve(room);
  for (int32_t k = 1; k <= TABLEKEYCOUNT(table); ++k) {
    KEYNODE probe;
    make_key_node(table, k, nullptr, probe);
    Key& key = keys_->keys.emplace_back(key_of(table, k, probe));
    key.root->reserve(room, probe.shape.key_size);
    key.ascending.emplace(*key.root);
  }
}

TableFill::~TableFill() = default;

void TableFill::insert(Value& record) {
  if (!direct_) {
    TABLEINSERT(record, table_);
    return;
  }
  if (const int32_t err = typed_insert_check(record, table_); err != 0) {
    raise(err);
    return;
  }
  std::vector<Key>& keys = keys_->keys;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    KEYNODE& probe = keys[k].probe;
    std::fill(probe.key.begin(), probe.key.end(), '\0');
    probe.words = NodeWords{};
    NODEKEYFROMRECORD(table_, static_cast<int32_t>(k + 1), record, probe);
  }
  add_record(table_, keys, record, &record);
}

void TABLEADD(const Value& record, Value& table) {
  if (is_typed_table(table) && !same_shape(record, table.as_table().record)) {
    raise(ERR_WRONG_DATATYPE);
    return;
  }
  TABLEINSERT(record, table);
}

void TABLEADD_ANY(const Value& record, Value& table) {
  if (!record.is(Kind::Record)) raise(ERR_RECORD_TYPE);
  else if (!is_table(table)) raise(ERR_TABLE_TYPE);
  else TABLEADD(record, table);
}

// ---- Finding ---------------------------------------------------------------------------------

void TABLELOOKUP(Value& table, int32_t n, const Value& key_value, Value& out, bool& found) {
  found = false;
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err == 0 && !is_full_record(out)) err = ERR_COMPONENT_MISSING;
  if (err == 0) err = key_value_check(table, n, key_value);
  int32_t record = 0;
  if (err == 0) err = find_by_key_value(table, n, key_value, record);
  raise(err);
  if (err == 0 && record != 0) {
    LISTGET(table, record, out);
    found = true;
  } else if (out.is(Kind::Record)) {
    out.clear();
  }
}

namespace {
// The value has the table's record type (Strings of any maximum length).
bool of_record_type(const Value& table, const Value& v) {
  return is_typed_table(table) && same_shape(v, table.as_table().record);
}
}  // namespace

void TABLEGET_FLAG(Value& table, int32_t n, const Value& key_value, Value& out, bool& found) {
  found = false;
  if (!of_record_type(table, out)) {
    raise(ERR_WRONG_DATATYPE);
    return;
  }
  TABLELOOKUP(table, n, key_value, out, found);
}

void TABLEGET(Value& table, int32_t n, const Value& key_value, Value& out) {
  bool found = false;
  TABLEGET_FLAG(table, n, key_value, out, found);
  if (!found) raise(ERR_TABLE_NOT_FOUND);  // nothing when another error came first
}

void TABLEGET_ANY(Value& table, int32_t n, const Value& key_value, Value& out) {
  if (!is_table(table)) raise(ERR_TABLE_TYPE);
  else if (!out.is(Kind::Record)) raise(ERR_RECORD_TYPE);
  else TABLEGET(table, n, key_value, out);
}

void TABLEGET_FLAG_ANY(Value& table, int32_t n, const Value& key_value, Value& out, bool& found) {
  found = false;
  if (!is_table(table)) raise(ERR_TABLE_TYPE);
  else if (!out.is(Kind::Record)) raise(ERR_RECORD_TYPE);
  else TABLEGET_FLAG(table, n, key_value, out, found);
}

// ---- Replacing -------------------------------------------------------------------------------

void TABLEREPLACE(const Value& record, int32_t n, const Value& key_value, Value& table, bool& found) {
  found = false;
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err == 0 && !is_full_record(record)) err = ERR_COMPONENT_MISSING;
  if (err == 0) err = key_value_check(table, n, key_value);
  if (err == 0 && !of_record_type(table, record)) err = ERR_WRONG_DATATYPE;
  int32_t target = 0;
  if (err == 0) err = find_by_key_value(table, n, key_value, target);
  found = target != 0;
  // The new record must keep every key value of the record it replaces.
  for (int32_t k = 1; err == 0 && found && k <= TABLEKEYCOUNT(table); ++k) {
    Key key = record_key(table, k, record);
    int32_t same = 0;
    err = find(key, SearchOp::Equal, same);
    if (err == 0 && same != target) err = ERR_KEYS_CHANGED;
  }
  raise(err);
  if (found && pending() == 0) LISTSET(record, target, table);
}

void TABLEPUT_FLAG(const Value& record, int32_t n, const Value& key_value, Value& table, bool& found) {
  found = false;
  if (!of_record_type(table, record)) {
    raise(ERR_WRONG_DATATYPE);
    return;
  }
  TABLEREPLACE(record, n, key_value, table, found);
  found = found && pending() == 0;
}

void TABLEPUT(const Value& record, int32_t n, const Value& key_value, Value& table) {
  bool found = false;
  TABLEPUT_FLAG(record, n, key_value, table, found);
  if (!found) raise(ERR_TABLE_NOT_FOUND);  // nothing when another error came first
}

void TABLEPUT_ANY(const Value& record, int32_t n, const Value& key_value, Value& table) {
  if (!record.is(Kind::Record)) raise(ERR_RECORD_TYPE);
  else if (!is_table(table)) raise(ERR_TABLE_TYPE);
  else TABLEPUT(record, n, key_value, table);
}

void TABLEPUT_FLAG_ANY(const Value& record, int32_t n, const Value& key_value, Value& table, bool& found) {
  found = false;
  if (!record.is(Kind::Record)) raise(ERR_RECORD_TYPE);
  else if (!is_table(table)) raise(ERR_TABLE_TYPE);
  else TABLEPUT_FLAG(record, n, key_value, table, found);
}

// ---- Deleting --------------------------------------------------------------------------------

void TABLEREMOVE(int32_t n, const Value& key_value, Value& table, bool& found) {
  found = false;
  int32_t err = !is_typed_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err == 0) err = key_value_check(table, n, key_value);
  int32_t target = 0;
  if (err == 0) err = find_by_key_value(table, n, key_value, target);
  found = target != 0;
  if (err != 0 || !found) {
    raise(err);
    return;
  }
  // Both records are read before anything changes: the one to delete gives the entries to take
  // out, the last one takes its place.
  const int32_t last = list_count(table);
  Value record = table.as_table().record.empty_like();
  Value moved = record;
  err = list_get(table, target, record);
  if (err == 0 && target != last) err = list_get(table, last, moved);
  if (err != 0) {
    raise(err);
    return;
  }
  // Each step that fails is taken back with the steps before it, latest first, so that every key
  // still finds the record it found before: the entries of the record taken out, the last record
  // written in its place, the entries of the moved record pointed at its new number, the last
  // record removed.
  std::vector<Key> keys = record_keys(table, record);
  std::vector<Key> moved_keys;
  if (target != last) moved_keys = record_keys(table, moved);
  std::size_t deleted = 0;
  std::size_t repointed = 0;
  bool rewritten = false;
  while (err == 0 && deleted < keys.size()) {
    err = index_delete(keys[deleted].root, keys[deleted].handle, keys[deleted].probe);
    if (err == 0) ++deleted;
  }
  if (err == 0 && target != last) {
    err = list_set(moved, target, table);
    rewritten = err == 0;
  }
  while (err == 0 && repointed < moved_keys.size()) {
    Key& key = moved_keys[repointed];
    err = index_repoint(key.root, key.handle, key.probe, target);
    if (err == 0) ++repointed;
  }
  if (err == 0) err = list_remove_last(table);
  if (err == 0) {
    if (target != last) check_record_keys(table, target, moved);
    check_consistency(table);
    return;
  }
  for (std::size_t k = 0; k < repointed; ++k)
    index_repoint(moved_keys[k].root, moved_keys[k].handle, moved_keys[k].probe, last);
  if (rewritten) list_set(record, target, table);
  for (std::size_t k = 0; k < deleted; ++k) index_insert(keys[k].root, keys[k].handle, keys[k].probe, target);
  raise(err);
}

void TABLEDELETE_FLAG(int32_t n, const Value& key_value, Value& table, bool& found) {
  TABLEREMOVE(n, key_value, table, found);
  found = found && pending() == 0;
}

void TABLEDELETE(int32_t n, const Value& key_value, Value& table) {
  bool found = false;
  TABLEREMOVE(n, key_value, table, found);
  if (!found) raise(ERR_TABLE_NOT_FOUND);
}

// ---- Searching and counting ------------------------------------------------------------------

void TABLEFINDKEYTEXT(std::string_view operation, Value& table, int32_t n, bool key_value_flag, Value& record,
                      int32_t& record_number) {
  record_number = 0;
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : !record.is(Kind::Record) ? ERR_RECORD_TYPE : bound_check(table);
  if (err == 0 && !key_exists(table, n)) err = ERR_INDEX_VALUE;
  const bool whole_record = err == 0 && of_record_type(table, record);
  if (err == 0 && !whole_record && !key_value_flag) err = ERR_WRONG_DATATYPE;
  if (err != 0) {
    raise(err);
    return;
  }
  // A whole record gives its own key fields; a key value is taken as it is.
  KEYNODE probe;
  err = whole_record ? record_probe(table, n, record, probe) : make_key_node(table, n, &record, probe);
  if (err == 0) {
    Key key = key_of(table, n, probe);
    err = find(key, search_op(operation), record_number);
    probe = std::move(key.probe);
  }
  raise(err);
  if (record_number == 0) record.clear();
  else if (whole_record) LISTGET(table, record_number, record);
  else NODEKEYTOKEYVALUE(probe, record);
}

void TABLEFINDKEYTEXT_STR(const Value& operation, Value& table, int32_t n, Value& record, int32_t& record_number) {
  record_number = 0;
  if (!operation.is(Kind::String)) {
    raise(ERR_STRING_TYPE);
    return;
  }
  TABLEFINDKEYTEXT(std::string_view(operation.as_str()).substr(0, 255), table, n, true, record, record_number);
}

void TABLECOUNTRANGE(Value& table, int32_t n, const Value& low, const Value& high, int32_t& count) {
  count = 0;
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err == 0) err = key_value_check(table, n, low);
  if (err == 0) err = key_value_check(table, n, high);
  KEYNODE low_probe;
  KEYNODE high_probe;
  if (err == 0) err = make_key_node(table, n, &low, low_probe);
  if (err == 0) err = make_key_node(table, n, &high, high_probe);
  if (err == 0) {
    Key key = key_of(table, n, low_probe);
    err = index_count_range(key.root, key.handle, low_probe, high_probe, count);
  }
  raise(err);
}

void TABLEINDEXSIZE(Value& table, int32_t n, int32_t& count) {
  count = 0;
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err == 0 && !key_exists(table, n)) err = ERR_INDEX_VALUE;
  if (err == 0) {
    KEYNODE probe;
    make_key_node(table, n, nullptr, probe);
    Key key = key_of(table, n, probe);
    err = index_node_count(key.root, key.handle, key.probe, count);
  }
  raise(err);
}

void TABLEINDEXPRINT(Value& table, int32_t n, Value& out) {
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err == 0 && !key_exists(table, n)) err = ERR_INDEX_VALUE;
  if (err == 0 && !out.is(Kind::String)) err = ERR_STRING_TYPE;
  if (err != 0) {
    raise(err);
    return;
  }
  out.as_str().clear();
  KEYNODE probe;
  make_key_node(table, n, nullptr, probe);
  Key key = key_of(table, n, probe);
  std::string text;
  INDEXPRINT(key.root, key.handle, key.probe, text);
  out.as_str().assign(text);
}

// ---- Upkeep ----------------------------------------------------------------------------------

void TABLEKEYINIT(Value& table, int32_t n) {
  if (!is_table(table)) {
    raise(ERR_TABLE_TYPE);
    return;
  }
  KeyTree* root = TABLEKEYROOT(table, n);
  if (root == nullptr || !root->empty()) {
    raise(ERR_INDEX_TYPE);
    return;
  }
  raise(key_init(table, n));
}

void TABLECLEAR(Value& table) {
  int32_t err = !is_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err != 0) {
    raise(err);
    return;
  }
  if (!is_typed_table(table)) return;
  const std::string_view data_file = data_file_of(table);
  if (data_file.empty()) {
    LISTCLEAR(table);
    // Keys are emptied only once the records are gone.
    if (list_count(table) != 0) return;
    for (int32_t k = 1; k <= TABLEKEYCOUNT(table); ++k) raise(key_init(table, k));
    return;
  }
  // A bound table: each empty index file is written beside its index file first and takes its
  // place only once the records are gone. An index file that cannot be replaced (held open
  // elsewhere, no room) leaves records and keys as they were.
  std::vector<std::unique_ptr<SaveFile>> indexes;
  for (int32_t k = 1; k <= TABLEKEYCOUNT(table); ++k) {
    const std::string name = INDEXFILENAME(table, k);
    auto& out = indexes.emplace_back(std::make_unique<SaveFile>(name));
    const std::string header = index_file_image(KeyTree(), data_file, INDEXKEYTEXT(table, k));
    if (out->error() == 0) FILEWRITE(header.data(), static_cast<int32_t>(header.size()), out->file());
    err = name.empty() ? ERR_FILE_NAME : out->error() != 0 ? out->error() : out->file().write_error;
    if (err != 0) {
      raise(err);
      return;
    }
  }
  err = list_clear(table);
  if (err != 0) {
    raise(err);
    return;
  }
  for (int32_t k = 1; k <= TABLEKEYCOUNT(table); ++k) {
    if (const int32_t committed = indexes[static_cast<std::size_t>(k - 1)]->commit(); committed != 0) {
      raise(committed);
      raise(key_init(table, k));
    }
  }
}

void TABLEREINDEX(Value& table, int32_t& count) {
  count = 0;
  int32_t err = !is_typed_table(table) ? ERR_TABLE_TYPE : bound_check(table);
  if (err != 0) {
    raise(err);
    return;
  }
  // Each key's tree is built in memory from the records, read once each, in record order; a
  // bound table then gets each tree written whole as its index file.
  const int32_t keys = TABLEKEYCOUNT(table);
  std::vector<KeyTree> trees(static_cast<std::size_t>(keys));
  const int32_t records = list_count(table);
  Value record = table.as_table().record.empty_like();
  for (int32_t j = 1; j <= records; ++j) {
    // A record that cannot be read gets no entries.
    if (const int32_t read = list_get(table, j, record); read != 0) {
      raise(read);
      continue;
    }
    for (int32_t k = 1; k <= keys; ++k) {
      KEYNODE probe;
      record_probe(table, k, record, probe);
      raise(index_insert(&trees[static_cast<std::size_t>(k - 1)], INDEXHANDLE(), probe, j));
    }
  }
  const std::string_view data_file = data_file_of(table);
  for (int32_t k = 1; k <= keys; ++k) {
    KeyTree* tree = &trees[static_cast<std::size_t>(k - 1)];
    if (data_file.empty()) {
      KeyTree* root = TABLEKEYROOT(table, k);
      *root = std::move(*tree);
      tree = root;
    } else {
      TABLEKEYROOT(table, k)->clear();
      std::string name = INDEXFILENAME(table, k);
      raise(name.empty() ? ERR_FILE_NAME : save_file(name, index_file_image(*tree, data_file, INDEXKEYTEXT(table, k))));
    }
    KEYNODE probe;
    make_key_node(table, k, nullptr, probe);
    count = INDEXNODECOUNT(tree, INDEXHANDLE(), probe);
  }
  check_consistency(table);
}

INDEXHANDLE table_index_handle(const Value& table, int32_t n) {
  INDEXHANDLE handle;
  KEYNODE probe;
  probe.shape = key_shape(table, n);
  INDEXHANDLEINIT(probe, data_file_of(table), n, handle);
  return handle;
}

}  // namespace rt
