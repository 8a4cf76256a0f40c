/*
 * Loads values from files and saves them, choosing the routine by file kind from a table of reader
 * and writer pairs that register_file_kind can change. The entry points for the value kinds go
 * through load_entry or save_entry to the two dispatchers, which check the name, the value's kind
 * and any binding before a reader or writer runs. fill_elements stores the elements made by a
 * callback in an array, list or table. Errors travel as a position and error pair, in which
 * record_error keeps the first, and the entry routines raise the error at the end.
 */
#include "datafiles/load_save.h"

#include <array>
#include <vector>

#include "datafiles/binary_files.h"
#include "datafiles/file_binding.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/table.h"
#include "datafiles/text_files.h"
#include "datafiles/value_text.h"
#include "datafiles/xml_files.h"
#include "runtime/errors.h"
#include "runtime/path.h"

namespace rt {

namespace {

// Either pointer may be null; the dispatchers then skip the call.
struct KindRoutines {
  FileReader reader = nullptr;
  FileWriter writer = nullptr;
};

void load_text(const FileRequest& r, int32_t size, Value& target, int32_t& position, int32_t& error) {
  LOADTEXTFILE(r.name, size, target, position, error);
}
void save_text(const FileRequest& r, const Value& source, int32_t& position, int32_t& error) {
  SAVETEXTFILE(r.name, source, position, error);
}
void load_delimited(const FileRequest& r, int32_t size, Value& target, int32_t& position, int32_t& error) {
  // The separator option is passed on only when saving, not here.
  LOADDELIMITEDFILE(r.name, size, r.options.header_lines, r.options.trailer_lines, target, position, error);
}
void save_delimited(const FileRequest& r, const Value& source, int32_t& position, int32_t& error) {
  SAVEDELIMITEDFILE(r.name, r.options.header_lines, r.options.trailer_lines, r.options.separator, source, position,
                    error);
}
void load_binary(const FileRequest& r, int32_t size, Value& target, int32_t& position, int32_t& error) {
  LOADBINARYFILE(r.name, size, target, position, error);
}
void save_binary(const FileRequest& r, const Value& source, int32_t& position, int32_t& error) {
  SAVEBINARYFILE(r.name, source, position, error);
}
// An XML file's error position is the line of the reader's first error.
void load_xml(const FileRequest& r, int32_t, Value& target, int32_t& position, int32_t& error) {
  // The reader also gives a column, which has no place in the common signature and is dropped.
  int32_t column = 0;
  LOADXMLFILE(r.name, target, error, position, column);
}
void save_xml(const FileRequest& r, const Value& source, int32_t& position, int32_t& error) {
  // The whole file kind is handed on, including bits outside FILE_KIND_MASK.
  SAVEXMLFILE(r.name, r.file_kind, source, position, error);
}

// The table is a static inside the function, built at the first call, so a register_file_kind call
// made during static initialization still finds the standard entries in place.
std::array<KindRoutines, 256>& routines() {
  static std::array<KindRoutines, 256> table = [] {
    std::array<KindRoutines, 256> t{};
    t[FILE_TEXT] = {load_text, save_text};
    t[FILE_DELIMITED] = {load_delimited, save_delimited};
    t[FILE_BINARY] = {load_binary, save_binary};
    t[FILE_XML] = {load_xml, save_xml};
    return t;
  }();
  return table;
}

IniCacheFlush ini_flush = nullptr;

// Relies on the order of the Kind enumerators: a kind added between String and Table would be let
// through as loadable.
bool loadable_kind(Kind kind) { return kind >= Kind::String && kind <= Kind::Table; }

// Opens a file and closes it again: the open's error.
int32_t try_open(std::string_view name, char mode) {
  DATAFILE file;
  return FILEOPEN(name, mode, file);
}

// An empty list or table in memory of the value's type and maximum (a table with its keys).
Value in_memory_like(const Value& v) {
  // Keeping the maximum makes a load meet the same limit as in the target, before the data file is
  // touched.
  if (v.is(Kind::List)) return Value::list(v.as_list().element.empty_like(), v.as_list().max);
  Value made = table_like(v);
  if (made.as_table().typed()) made.as_table().max = v.as_table().max;
  return made;
}

// Whether a load's error came from what the file holds: neither from the request (a target of
// another kind, a list bound without a file), nor from the file's name or reading it, nor from
// writing the files of a bound list.
bool contents_error(int32_t error, const Value& target, Kind kind) {
  switch (error) {
    case 0:
    case ERR_FILE_READ:
    case ERR_FILE_WRITE:
    case ERR_FILE_DISAPPEARED:
    case ERR_DISK_FULL:
    case ERR_FILE_NAME:
    case ERR_FILE_WRONG_SIZE:
    case ERR_FILE_NOT_OPENED: return false;
    // The dispatcher gives this number for a target it cannot load. Testing the kind again tells
    // that case apart: if the target has the requested, loadable kind, the error arose later, in
    // the load itself.
    case ERR_UNIDENTIFIABLE: return loadable_kind(kind) && target.kind() == kind;
    default: return true;
  }
}

void load_entry(std::string_view name, int32_t file_kind, const Value& options, Value& target, Kind kind) {
  int32_t position = 0;
  int32_t error = 0;
  LOADFILE_DISPATCH(name, file_kind, options, &target, kind, position, error);
  // An empty name or a missing file loads nothing without an error; a name too long to take is
  // refused with the error.
  if ((error != ERR_FILE_NAME && error != ERR_FILE_DISAPPEARED) || name_too_long(name)) {
    // Its box names the file, and why it could not be read or that it holds no such value.
    if (error == ERR_FILE_READ) note_unreadable(name);
    else if (contents_error(error, target, kind)) note_bad_contents(error, name);
    raise(error);
  }
}

// Unlike load_entry, this raises the error for an empty name as well.
void save_entry(std::string_view name, int32_t file_kind, const Value& options, const Value& source, Kind kind) {
  int32_t position = 0;
  int32_t error = 0;
  SAVEFILE_DISPATCH(name, file_kind, options, &source, kind, position, error);
  raise(error);
}

}  // namespace

// Options are taken by position, and a component that is missing or not an Integer keeps its
// default. For FILE_QUERYOUTPUT, a record holding just the integer 0 turns the 2 header lines into
// 0 and keeps 0 trailer lines and the tab.
FileOptions LOADFILEOPTIONS(const Value& options, int32_t file_kind) {
  FileOptions o;
  if ((file_kind & FILE_KIND_MASK) == FILE_QUERYOUTPUT) o = FileOptions{2, 0, '\t'};
  if (options.is(Kind::Record)) {
    int32_t* fields[] = {&o.header_lines, &o.trailer_lines, &o.separator};
    for (int32_t n = 1; n <= 3; ++n) {
      const Value* c = options.component(n);
      if (c != nullptr && c->is(Kind::Integer)) *fields[n - 1] = c->as_int();
    }
  }
  return o;
}

void LOADFILEOPTIONS(const Value& options, int32_t file_kind, int32_t& header_lines, int32_t& trailer_lines,
                     int32_t& separator) {
  FileOptions o = LOADFILEOPTIONS(options, file_kind);
  header_lines = o.header_lines;
  trailer_lines = o.trailer_lines;
  separator = o.separator;
}

// The pair describes the first error: after error 5 at position 3, a call with 7 at 9 changes
// nothing. A number of 0 means success, so callers can pass a result in without testing it.
void record_error(int32_t number, int32_t at, int32_t& position, int32_t& error) {
  if (error != 0 || number == 0) return;
  error = number;
  position = at;
}

// The pointer leads into v and holds only as long as v keeps its contents. Arrays give their
// element type without a test, while untyped lists and tables give nullptr.
const Value* element_type_of(const Value& v) {
  switch (v.kind()) {
    case Kind::Array: return &v.as_array().element;
    case Kind::List: return v.as_list().typed() ? &v.as_list().element : nullptr;
    case Kind::Table: return v.as_table().typed() ? &v.as_table().record : nullptr;
    default: return nullptr;
  }
}

// A number outside 1 to FILE_KIND_MASK is ignored without an error. Both routines are replaced
// together, so passing null for one removes that direction.
void register_file_kind(int32_t file_kind, FileReader reader, FileWriter writer) {
  if (file_kind < 1 || file_kind > FILE_KIND_MASK) return;
  routines()[static_cast<std::size_t>(file_kind)] = {reader, writer};
}

// Arrays are filled in place and may hold part of the elements after an error; lists and tables
// are built aside and reach the target only if no error was recorded. A failed make does not end
// the loop, so later elements are still made while the first failure keeps its position.
void fill_elements(Value& target, int32_t count, const MakeElement& make, int32_t& position, int32_t& error) {
  const int32_t failed = conversion_error(target.kind());
  if (target.is(Kind::Array)) {
    Array& a = target.as_array();
    // This test comes before the count, so an array of several dimensions fails even with nothing
    // to store.
    if (a.dims != 1) return record_error(failed, 1, position, error);
    if (count <= 0) return;
    // With a lower bound of 5 and a count of 3 the upper bound becomes 5 + 3 - 1 = 7. The sum is
    // taken in 64 bits because it may pass the int32_t range before 1 is subtracted.
    if (a.growable) a.resize(a.lo[0], static_cast<int32_t>(int64_t{a.lo[0]} + count - 1));
    else if (a.count() < static_cast<std::size_t>(count)) return record_error(failed, 1, position, error);
    // A fixed array larger than the count keeps its remaining elements as they were.
    for (int32_t n = 1; n <= count; ++n)
      if (!make(n, a.elements[static_cast<std::size_t>(n - 1)])) record_error(failed, n, position, error);
    return;
  }
  if (target.is(Kind::Table)) {
    // The records go into a new table in memory, which builds the keys, and then into the target.
    if (count <= 0) return;
    if (!target.as_table().typed()) return record_error(failed, 1, position, error);
    Value made = table_like(target);
    // Each record starts as a copy of one empty record, which is cheaper than making it anew.
    const Value blank = target.as_table().record.empty_like();
    {
      // The enclosing block ends the TableFill before the table it works on is moved away below.
      TableFill fill(made, count);
      for (int32_t n = 1; n <= count; ++n) {
        Value record = blank;
        if (!make(n, record)) {
          record_error(failed, n, position, error);
          continue;
        }
        // The insert gives no result here, so a record that was not added shows by the count: 4
        // before and 4 after records the error at n.
        const int32_t before = list_count(made);
        fill.insert(record);
        if (list_count(made) == before) record_error(failed, n, position, error);
      }
    }
    // The test must stand outside record_error: the replacement is an argument of that call and
    // would run even with an error already recorded.
    if (error == 0) record_error(replace_table_contents(target, std::move(made)), 1, position, error);
    return;
  }
  if (!target.is(Kind::List)) return record_error(failed, 1, position, error);
  List& list = target.as_list();
  // Having nothing to store is no error, even for an untyped list, and the present elements stay.
  if (count <= 0) return;
  if (!list.typed()) return record_error(failed, 1, position, error);
  std::vector<Value> items;
  // With a count of 1000 and a maximum of 10, room for 10 is enough, as the loop stops at the
  // eleventh with an error.
  items.reserve(static_cast<std::size_t>(list.bounded() ? std::min(count, list.max) : count));
  const Value blank = list.element.empty_like();
  for (int32_t n = 1; n <= count; ++n) {
    if (list.bounded() && n > list.max) {
      record_error(failed, n, position, error);
      break;
    }
    items.push_back(blank);
    if (!make(n, items.back())) record_error(failed, n, position, error);
  }
  if (error != 0) return;
  if (binding_of(target) != nullptr) {
    record_error(replace_bound_elements(target, items), 1, position, error);
    return;
  }
  // An empty list takes over the finished vector in one move; otherwise the new elements go after
  // those already there.
  if (list.items.empty()) {
    list.items = std::move(items);
    return;
  }
  for (Value& e : items) list.items.push_back(std::move(e));
}

// The last two parameters stand in the opposite order to those of record_error. Both are int32_t,
// so the compiler would not notice a mix-up.
void CONVERSIONERROR(Kind kind, bool failed, int32_t position, int32_t& error, int32_t& error_position) {
  if (failed) record_error(conversion_error(kind), position, error_position, error);
}

// Until this is called, or after a call with nullptr, FLUSHINICACHE does nothing.
void set_ini_cache_flush(IniCacheFlush flush) { ini_flush = flush; }

void FLUSHINICACHE(std::string_view name) {
  // A negative size means there is no file to speak of, and the hook is not called.
  if (ini_flush != nullptr && FILESIZEOF(name) >= 0 && HASEXTENSION(name, ".ini")) ini_flush(name_in_limit(name));
}

// A count of 0 or less reads nothing and leaves the line as it was.
void SKIPLINES(Str& line, DATAFILE& file, int32_t count) {
  if (!file.is_open()) return;
  for (int32_t i = 0; i < count; ++i) FILEREADLINE(line, file);
}

void LOADFILE_DISPATCH(std::string_view name, int32_t file_kind, const Value& options, Value* target, Kind kind,
                       int32_t& position, int32_t& error) {
  ListBinding* bound = target != nullptr ? binding_of(*target) : nullptr;
  // A list or table bound to a data file is read into a copy in memory first and gets its file
  // replaced only by a load that succeeded: emptying it first would lose the data file when the
  // load fails, or when the file loaded is the data file itself.
  const bool replace_bound = bound != nullptr && !bound->file_name().empty() &&
                             (target->is(Kind::List) || target->is(Kind::Table));
  // Clearing comes before the checks, so a missing file or a target of the wrong kind leaves an
  // empty value and not the old one.
  if (target != nullptr && !replace_bound) clear_value(*target);
  position = 0;
  error = 0;
  name = name_in_limit(name);
  FileRequest request{name, file_kind, LOADFILEOPTIONS(options, file_kind)};
  const int32_t size = FILESIZE(name);
  // The first test that matches decides: a missing file is reported as such even when the target
  // also has the wrong kind.
  if (name.empty()) error = ERR_FILE_NAME;
  else if (size < 0) error = DIRNORMALIZE(name) ? ERR_FILE_READ : ERR_FILE_DISAPPEARED;  // a folder is no file
  else if (target == nullptr || !loadable_kind(kind) || target->kind() != kind) error = ERR_UNIDENTIFIABLE;
  else if (bound != nullptr && bound->file_name().empty()) error = ERR_FILE_NOT_OPENED;
  else if (bound != nullptr) {
    // Both files are opened on trial before anything is read, so a data file that cannot be
    // written is found early. Each is closed before the next is opened, so they may be the same
    // file.
    int32_t err = try_open(name, 'R');
    if (err == 0) err = try_open(bound->file_name(), 'W');
    // Trouble reading the one file or writing the other comes out as ERR_FILE_READ; other errors,
    // such as ERR_DISK_FULL, pass unchanged.
    error = err == ERR_FILE_READ || err == ERR_FILE_WRITE ? ERR_FILE_READ : err;
  }
  if (error != 0) {
    if (target != nullptr && !replace_bound) clear_value(*target);
    return;
  }
  // The mask keeps higher bits out of the index, while the request still carries the whole file
  // kind.
  FileReader reader = routines()[static_cast<std::size_t>(file_kind & FILE_KIND_MASK)].reader;
  if (!replace_bound) {
    if (reader != nullptr) reader(request, size, *target, position, error);
    // The reader works straight on the target and may leave it half filled when it fails, so it is
    // emptied.
    if (error != 0) clear_value(*target);
    return;
  }
  Value loaded = in_memory_like(*target);
  if (reader != nullptr) reader(request, size, loaded, position, error);
  // Up to this point the bound target has not been changed, so a failed read leaves its elements
  // alone.
  if (error != 0) return;
  const int32_t replaced = target->is(Kind::List) ? replace_bound_elements(*target, loaded.as_list().items)
                                                  : replace_table_contents(*target, std::move(loaded));
  // A failed replacement belongs to no single element and is given position 1.
  record_error(replaced, 1, position, error);
}

void SAVEFILE_DISPATCH(std::string_view name, int32_t file_kind, const Value& options, const Value* source,
                       Kind kind, int32_t& position, int32_t& error) {
  position = 0;
  error = 0;
  name = name_in_limit(name);
  FileRequest request{name, file_kind, LOADFILEOPTIONS(options, file_kind)};
  ListBinding* bound = source != nullptr ? binding_of(*source) : nullptr;
  if (name.empty()) error = ERR_FILE_NAME;
  else if (source == nullptr || !loadable_kind(kind) || source->kind() != kind) error = ERR_UNIDENTIFIABLE;
  else if (bound != nullptr && bound->file_name().empty()) error = ERR_FILE_NOT_OPENED;
  else if (bound != nullptr) {
    // The source's data file is only read, so it is tried with 'R', and its failure comes out as
    // ERR_FILE_WRITE. The output file is not tried here; errors on it are left to the writer.
    int32_t err = try_open(bound->file_name(), 'R');
    error = err == ERR_FILE_READ || err == ERR_FILE_WRITE ? ERR_FILE_WRITE : err;
  }
  // The writer runs only after the checks have passed, so a source of the wrong kind does not
  // touch an existing output file.
  if (error == 0) {
    FileWriter writer = routines()[static_cast<std::size_t>(file_kind & FILE_KIND_MASK)].writer;
    if (writer != nullptr) writer(request, *source, position, error);
  }
}

// The dispatcher holds the target to this fixed kind. Once the file is found, a target of another
// kind gives ERR_UNIDENTIFIABLE and, unless it is bound to a named data file, is left empty.
void LOADFILE_STRING(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, Kind::String);
}
void LOADFILE_RECORD(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, Kind::Record);
}
void LOADFILE_UNION(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, Kind::Union);
}
void LOADFILE_SET(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, Kind::Set);
}
void LOADFILE_ARRAY(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, Kind::Array);
}
void LOADFILE_LIST(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, Kind::List);
}
void LOADFILE_TABLE(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, Kind::Table);
}
// The kind is read off the target, so the two cannot disagree; a kind outside the loadable range
// is still refused.
void LOADFILE_ANY(std::string_view name, int32_t file_kind, const Value& options, Value& target) {
  load_entry(name, file_kind, options, target, target.kind());
}

// A source of another kind is refused with ERR_UNIDENTIFIABLE before the writer is called.
void SAVEFILE_STRING(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, Kind::String);
}
void SAVEFILE_RECORD(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, Kind::Record);
}
void SAVEFILE_UNION(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, Kind::Union);
}
void SAVEFILE_SET(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, Kind::Set);
}
void SAVEFILE_ARRAY(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, Kind::Array);
}
void SAVEFILE_LIST(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, Kind::List);
}
void SAVEFILE_TABLE(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, Kind::Table);
}
// With the kind taken from the source itself, only loadable_kind can still refuse it for its kind.
void SAVEFILE_ANY(std::string_view name, int32_t file_kind, const Value& options, const Value& source) {
  save_entry(name, file_kind, options, source, source.kind());
}

}  // namespace rt
