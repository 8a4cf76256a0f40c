/*
 * Converts values to a fixed byte layout and back, and answers questions about the data files and
 * packed keys of lists and tables. Saving and loading both start with storable, take the size from
 * STOREDSIZE, then recurse through put with a Writer or get with a Reader; these three walks must
 * agree byte for byte, so a change to one kind's layout belongs in all of them. Two pieces of
 * shared state steer the work: the consistency switch and the table routines, which have to be
 * installed before a table can be loaded. The later functions read and write record counts in file
 * headers and decode key specifications that pack up to four field numbers into one integer.
 */
#include "datafiles/layout.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "datafiles/binding.h"
#include "os/bytes.h"
#include "datafiles/list_access.h"
#include "datafiles/text_chars.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"

namespace rt {

namespace {

// When on, value_to_record and value_from_record compare the bytes they moved with STOREDSIZE and
// report a difference as an error.
bool checks_on = false;
// get_table needs both clear and insert from here; while either is null, loading a table fails
// with ERR_TABLE_TYPE. Saving a table does not use them.
TableRoutines table_routines;

// ceil(m / 8) for either sign.
int64_t ceil8(int64_t m) { return m >= 0 ? (m + 7) / 8 : -((-m) / 8); }

// Bytes are aligned to groups of eight members, 1 to 8, 9 to 16 and so on, not to the set's lower
// bound. A set [3:10] therefore takes ceil8(10) - ceil8(3) + 1 = 2 - 1 + 1 = 2 bytes, though it
// has only eight members. The max turns an empty range into 0 bytes.
int64_t set_byte_count(const Set& s) { return std::max<int64_t>(0, ceil8(s.hi()) - ceil8(s.lo()) + 1); }

// The byte of member m counted from the set's first byte, and its bit.
int64_t set_byte_of(const Set& s, int32_t m) { return ceil8(m) - ceil8(s.lo()); }
// The first member of a group has the highest bit: member 1 gives r = 0 and 0x80, member 8 gives r
// = 7 and 0x01. Adding 8 before the second remainder keeps r in 0 to 7 for members below 1, so
// member 0 also gives 7.
unsigned char set_bit_of(int32_t m) {
  int64_t r = ((static_cast<int64_t>(m) - 1) % 8 + 8) % 8;
  return static_cast<unsigned char>(0x80U >> r);
}

// The type of an array's elements: its prototype, or its first element when it has none.
const Value* array_element_type(const Array& a) {
  if (!a.element.is_none()) return &a.element;
  return a.elements.empty() ? nullptr : &a.elements.front();
}

// Whether every part of the value has a fixed size, so that its layout is defined.
bool storable(const Value& v) {
  switch (v.kind()) {
    case Kind::None: return false;
    case Kind::String: return v.as_str().bounded();
    case Kind::Record:
    case Kind::Union:
      return std::all_of(v.as_record().components.begin(), v.as_record().components.end(),
                         [](const Value& c) { return storable(c); });
    case Kind::Array: {
      const Array& a = v.as_array();
      const Value* type = array_element_type(a);
      // A growable array has no fixed element count, so it has no defined layout even when its
      // elements do.
      if (a.growable) return false;
      // With neither prototype nor elements there is nothing to write, and STOREDSIZE gives 0 for
      // such an array.
      if (type == nullptr) return true;
      return storable(*type) && std::all_of(a.elements.begin(), a.elements.end(),
                                            [](const Value& e) { return storable(e); });
    }
    case Kind::List: {
      const List& l = v.as_list();
      return l.bounded() && l.typed() && storable(l.element);
    }
    case Kind::Table: {
      const Table& t = v.as_table();
      return t.bounded() && t.typed() && storable(t.record);
    }
    default: return true;
  }
}

// The size of a list's layout: 4 + maximum x element size, or count x element size without a
// maximum.
int64_t list_layout_size(const ListParts& p, int32_t count) {
  int64_t element = p.typed() ? STOREDSIZE(*p.element) : 0;
  // With a maximum the size does not depend on the count: Integer elements and a maximum of 10
  // give 4 + 10 x 4 = 44 bytes. Without one, three such elements give 12 and no count field.
  return p.bounded() ? 4 + static_cast<int64_t>(p.max) * element : static_cast<int64_t>(count) * element;
}

// ---- Writing ---------------------------------------------------------------------------------

class Writer {
 public:
  // The offset is 0-based, while the positions that callers pass to value_to_record start at 1.
  Writer(std::string& buffer, std::size_t offset) : buffer_(buffer), offset_(offset) {}
  // Room for n bytes at the current offset (the buffer grows when needed), moved past.
  unsigned char* take(std::size_t n) {
    // Growing may move the buffer, so a pointer from take holds only until the next call. Only
    // newly added bytes are zero; within the existing size the old contents are still there.
    if (offset_ + n > buffer_.size()) buffer_.resize(offset_ + n, '\0');
    auto* p = reinterpret_cast<unsigned char*>(buffer_.data()) + offset_;
    offset_ += n;
    return p;
  }
  void zeros(std::size_t n) { std::memset(take(n), 0, n); }
  void bytes(std::string_view b) { std::memcpy(take(b.size()), b.data(), b.size()); }
  std::size_t offset() const { return offset_; }
  void fail(int32_t error) {
    // The first error is kept, and writing goes on so that the offset still ends where the layout
    // ends.
    if (error_ == 0) error_ = error;
  }
  int32_t error() const { return error_; }

 private:
  std::string& buffer_;
  std::size_t offset_;
  int32_t error_ = 0;
};

void put(const Value& v, Writer& w);

// The elements of a list or the records of a table: the count, each element, zero bytes up to
// the maximum.
void put_list(const ListParts& p, Writer& w) {
  // Needs a typed list with a maximum, which storable has checked before put gets here.
  int32_t count = p.count();
  int64_t element_size = STOREDSIZE(*p.element);
  os::bytes::put_be32(w.take(4), count);
  if (ListBinding* file = p.file()) {
    std::string record;
    for (int32_t n = 1; n <= count; ++n) {
      int32_t err = file->read(n, record);
      if (err != 0) w.fail(err);
      // Brings each record to exactly the element size, whatever the read delivered or failed to
      // deliver, so that the records after it keep their places.
      record.resize(static_cast<std::size_t>(element_size), '\0');
      w.bytes(record);
    }
  } else {
    for (const Value& e : *p.items) put(e, w);
  }
  // The clamp keeps a count above the maximum from turning into a huge unsigned length.
  w.zeros(static_cast<std::size_t>(std::max<int64_t>(0, static_cast<int64_t>(p.max) - count) * element_size));
}

void put(const Value& v, Writer& w) {
  switch (v.kind()) {
    case Kind::Boolean: *w.take(1) = v.as_bool() ? 1 : 0; return;
    case Kind::Enum: *w.take(1) = static_cast<unsigned char>(v.as_enum() & 0xFF); return;
    case Kind::Integer: os::bytes::put_be32(w.take(4), v.as_int()); return;
    case Kind::Fixed: os::bytes::put_be64(w.take(8), v.as_fixed()); return;
    // A Real is stored low byte first, unlike the Integer and Fixed fields above, which are stored
    // high byte first. The bit pattern is copied unchanged.
    case Kind::Real: os::bytes::put_le(w.take(8), 8, std::bit_cast<uint64_t>(v.as_real())); return;
    case Kind::String: {
      const Str& s = v.as_str();
      // The current length comes first, then the text, then zeros up to the maximum: "abc" in a
      // string of maximum 10 takes 4 + 3 + 7 = 14 bytes.
      os::bytes::put_be32(w.take(4), static_cast<int32_t>(s.size()));
      w.bytes(s.str());
      w.zeros(static_cast<std::size_t>(s.max()) - s.size());
      return;
    }
    case Kind::Record:
    case Kind::Union:
      // The components of a Union follow one another just as those of a Record do; they do not
      // share bytes.
      for (const Value& c : v.as_record().components) put(c, w);
      return;
    case Kind::Set: {
      const Set& s = v.as_set();
      int64_t n = set_byte_count(s);
      unsigned char* p = w.take(static_cast<std::size_t>(n));
      // take may return bytes that were already in the caller's buffer, and the loop below only
      // sets bits, so old ones have to be cleared first.
      std::memset(p, 0, static_cast<std::size_t>(n));
      // The 64-bit counter lets the loop end when the upper bound is the largest 32-bit integer.
      for (int64_t m = s.lo(); m <= s.hi(); ++m) {
        int32_t member = static_cast<int32_t>(m);
        if (s.has(member)) p[set_byte_of(s, member)] |= set_bit_of(member);
      }
      return;
    }
    case Kind::Array:
      for (const Value& e : v.as_array().elements) put(e, w);
      return;
    case Kind::List:
    case Kind::Table: put_list(*list_parts(v), w); return;
    case Kind::None: return;
  }
}

// ---- Reading ---------------------------------------------------------------------------------

class Reader {
 public:
  Reader(std::string_view buffer, std::size_t offset) : buffer_(buffer), offset_(offset) {}
  // The next n bytes, moved past; nullptr (and the reader marked short) when the buffer ends
  // before them.
  const unsigned char* take(std::size_t n) {
    const unsigned char* p = nullptr;
    // The offset moves on even when the buffer is too short, so later reads come up short as well
    // and the final position still counts the full layout.
    if (offset_ + n <= buffer_.size()) p = reinterpret_cast<const unsigned char*>(buffer_.data()) + offset_;
    else short_ = true;
    offset_ += n;
    return p;
  }
  std::string_view chars(std::size_t n) {
    const unsigned char* p = take(n);
    return p == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(p), n);
  }
  int32_t be32() {
    const unsigned char* p = take(4);
    return p == nullptr ? 0 : os::bytes::get_be32(p);
  }
  std::size_t offset() const { return offset_; }
  bool is_short() const { return short_; }
  void fail(int32_t error) {
    if (error_ == 0) error_ = error;
  }
  int32_t error() const { return error_; }

 private:
  std::string_view buffer_;
  std::size_t offset_;
  bool short_ = false;
  int32_t error_ = 0;
};

void get(Value& v, Reader& r);

// A count read from a layout: below 0 or above the maximum reads as 0.
int32_t read_count(Reader& r, int32_t max) {
  int32_t count = r.be32();
  return count < 0 || count > max ? 0 : count;
}

void get_list(Value& v, Reader& r) {
  // Reads the room of all p.max elements whatever the count says, so that the value after the list
  // is found at its proper offset.
  ListParts p = *list_parts(v);
  int32_t count = read_count(r, p.max);
  int64_t element_size = STOREDSIZE(*p.element);
  if (ListBinding* file = p.file()) {
    // The bound file is emptied before its new records are appended; if that fails, the error
    // stops the appends below but not the movement through the buffer.
    r.fail(file->clear());
    for (int32_t n = 1; n <= p.max; ++n) {
      std::string_view record = r.chars(static_cast<std::size_t>(element_size));
      if (n <= count && r.error() == 0) r.fail(file->append(record));
    }
    return;
  }
  p.items->clear();
  for (int32_t n = 1; n <= p.max; ++n) {
    if (n > count) {
      // Unused places are skipped without being decoded.
      r.take(static_cast<std::size_t>(element_size));
      continue;
    }
    Value e = p.element->empty_like();
    get(e, r);
    p.items->push_back(std::move(e));
  }
}

void get_table(Value& v, Reader& r) {
  Table& t = v.as_table();
  int64_t record_size = STOREDSIZE(t.record);
  if (table_routines.clear == nullptr || table_routines.insert == nullptr) {
    r.fail(ERR_TABLE_TYPE);
    // Skips the whole table, count field included, so that the components after it are still read
    // from their own bytes.
    r.take(static_cast<std::size_t>(4 + static_cast<int64_t>(t.max) * record_size));
    return;
  }
  // The prototype and maximum are copied because the routines below are handed the table itself,
  // and the loop must not depend on what they do to it.
  const Value prototype = t.record;
  const int32_t max = t.max;
  table_routines.clear(v);
  int32_t count = read_count(r, max);
  for (int32_t n = 1; n <= count; ++n) {
    Value record = prototype.empty_like();
    get(record, r);
    table_routines.insert(record, v);
  }
  // read_count has limited the count to the maximum, so the number of unused records cannot be
  // negative.
  r.take(static_cast<std::size_t>((static_cast<int64_t>(max) - count) * record_size));
}

void get(Value& v, Reader& r) {
  switch (v.kind()) {
    case Kind::Boolean:
      // When the buffer is short the old value stays, as for Enum, Fixed and Real; an Integer
      // becomes 0 instead.
      if (const unsigned char* p = r.take(1)) v.as_bool() = *p != 0;
      return;
    case Kind::Enum:
      if (const unsigned char* p = r.take(1)) v.as_enum() = *p;
      return;
    case Kind::Integer: v.as_int() = r.be32(); return;
    case Kind::Fixed:
      if (const unsigned char* p = r.take(8)) v.as_fixed() = os::bytes::get_be64(p);
      return;
    case Kind::Real:
      if (const unsigned char* p = r.take(8)) v.as_real() = std::bit_cast<double>(os::bytes::get_le(p, 8));
      return;
    case Kind::String: {
      Str& s = v.as_str();
      int32_t length = read_count(r, s.max());
      // The full room is consumed first and only then cut to the stored length. With a maximum of
      // 10 and a length of 3, 14 bytes are passed and 3 kept; a stored length of 11 is out of
      // range, reads as 0 and gives an empty string.
      std::string_view room = r.chars(static_cast<std::size_t>(s.max()));
      s.assign(room.substr(0, std::min<std::size_t>(static_cast<std::size_t>(length), room.size())));
      return;
    }
    case Kind::Record:
    case Kind::Union:
      for (Value& c : v.as_record().components) get(c, r);
      return;
    case Kind::Set: {
      Set& s = v.as_set();
      const unsigned char* p = r.take(static_cast<std::size_t>(set_byte_count(s)));
      // Cleared before the test for a short buffer, so a failed read leaves an empty set rather
      // than the old members.
      s.clear();
      if (p == nullptr) return;
      for (int64_t m = s.lo(); m <= s.hi(); ++m) {
        int32_t member = static_cast<int32_t>(m);
        if (p[set_byte_of(s, member)] & set_bit_of(member)) s.add(member);
      }
      return;
    }
    case Kind::Array:
      for (Value& e : v.as_array().elements) get(e, r);
      return;
    case Kind::List: get_list(v, r); return;
    case Kind::Table: get_table(v, r); return;
    case Kind::None: return;
  }
}

// The first byte `n` bytes of a file (opened for reading; a failed open is raised); false when
// the file holds fewer.
bool read_file_head(std::string_view name, unsigned char* head, int32_t n) {
  DATAFILE file;
  int32_t err = FILEOPEN(name, 'R', file);
  if (err != 0) {
    raise(err);
    return false;
  }
  // The result is held until the file is closed, so a short read closes it too.
  bool ok = FILEREAD(head, n, file);
  FILECLOSE(file);
  return ok;
}

bool is_xbase_name(std::string_view name) { return HASEXTENSION(name, ".DBF") || HASEXTENSION(name, ".XBF"); }

// Values outside the 32-bit range are held at its nearest end instead of wrapping round.
int32_t to_int32(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---- Switch and shapes ---------------------------------------------------------------------

void set_consistency_checks(bool on) { checks_on = on; }
bool consistency_checks() { return checks_on; }

// Compares structure, not contents. String maxima and table maxima are ignored, while set bounds,
// array bounds and list maxima must agree. MATCHINGKEY relies on this to pair key fields with
// record components.
bool same_shape(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Record:
    case Kind::Union: {
      const auto& x = a.as_record().components;
      const auto& y = b.as_record().components;
      return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), same_shape);
    }
    case Kind::Set: return a.as_set().lo() == b.as_set().lo() && a.as_set().hi() == b.as_set().hi();
    case Kind::Array: {
      const Array& x = a.as_array();
      const Array& y = b.as_array();
      if (x.dims != y.dims) return false;
      for (int d = 0; d < x.dims; ++d)
        if (x.lo[d] != y.lo[d] || x.hi[d] != y.hi[d]) return false;
      const Value* tx = array_element_type(x);
      const Value* ty = array_element_type(y);
      // If an element type is unknown on one side only, the arrays differ; if it is unknown on
      // both, equal bounds are enough.
      return tx == nullptr || ty == nullptr ? tx == ty : same_shape(*tx, *ty);
    }
    case Kind::List:
      return a.as_list().max == b.as_list().max && same_shape(a.as_list().element, b.as_list().element);
    case Kind::Table: return same_shape(a.as_table().record, b.as_table().record);
    default: return true;
  }
}

// ---- Stored layout -------------------------------------------------------------------------

int64_t STOREDSIZE(const Value& v) {
  switch (v.kind()) {
    case Kind::None: return 0;
    case Kind::Boolean:
    case Kind::Enum: return 1;
    case Kind::Integer: return 4;
    case Kind::Fixed:
    case Kind::Real: return 8;
    // Without a maximum only the characters count, with no length field. storable refuses such
    // strings, so this size never serves a saved layout.
    case Kind::String: return v.as_str().bounded() ? 4 + static_cast<int64_t>(v.as_str().max()) : static_cast<int64_t>(v.as_str().size());
    case Kind::Record:
    case Kind::Union: {
      int64_t size = 0;
      for (const Value& c : v.as_record().components) size += STOREDSIZE(c);
      return size;
    }
    case Kind::Set: return set_byte_count(v.as_set());
    case Kind::Array: {
      const Array& a = v.as_array();
      const Value* type = array_element_type(a);
      // The count comes from the declared bounds, whereas put and get walk the elements actually
      // held; the consistency check shows when the two disagree.
      int64_t count = 1;
      for (int d = 0; d < a.dims; ++d) count *= a.extent(d);
      return type == nullptr ? 0 : count * STOREDSIZE(*type);
    }
    case Kind::List:
    case Kind::Table: {
      std::optional<ListParts> p = list_parts(v);
      return p ? list_layout_size(*p, list_count(v)) : 0;
    }
  }
  return 0;
}

void STOREDSIZEOF(const Value& v, int32_t& size) { size = to_int32(STOREDSIZE(v)); }

int32_t value_to_record(const Value& v, std::string& buffer, int32_t& position) {
  // Both refusals come before anything is touched, so buffer and position keep their values.
  if (position < 1 || !storable(v)) return ERR_UNIDENTIFIABLE;
  int64_t size = STOREDSIZE(v);
  int64_t start = static_cast<int64_t>(position) - 1;
  if (start + size > INT32_MAX) return ERR_UNIDENTIFIABLE;
  // Makes the room once in advance. The buffer never shrinks, and bytes outside the value's own
  // range are left alone.
  if (buffer.size() < static_cast<std::size_t>(start + size)) buffer.resize(static_cast<std::size_t>(start + size), '\0');
  Writer w(buffer, static_cast<std::size_t>(start));
  put(v, w);
  int64_t written = static_cast<int64_t>(w.offset()) - start;
  // The position moves past the value even when an error is returned below: an Integer saved at
  // position 1 leaves 5.
  position = to_int32(static_cast<int64_t>(position) + written);
  if (w.error() != 0) return w.error();
  return checks_on && written != size ? ERR_ADT_SAVE : 0;
}

int32_t value_from_record(Value& v, std::string_view buffer, int32_t& position) {
  if (position < 1 || !storable(v)) return ERR_UNIDENTIFIABLE;
  int64_t size = STOREDSIZE(v);
  int64_t start = static_cast<int64_t>(position) - 1;
  // A buffer that cannot hold the whole layout is refused before the value is changed.
  if (start + size > static_cast<int64_t>(buffer.size())) return ERR_ADT_LOAD;
  Reader r(buffer, static_cast<std::size_t>(start));
  get(v, r);
  int64_t read = static_cast<int64_t>(r.offset()) - start;
  position = to_int32(static_cast<int64_t>(position) + read);
  if (r.error() != 0) return r.error();
  return (checks_on && read != size) || r.is_short() ? ERR_ADT_LOAD : 0;
}

void VALUETORECORD(const Value& v, std::string& buffer, int32_t& position) {
  raise(value_to_record(v, buffer, position));
}

void VALUEFROMRECORD(Value& v, std::string_view buffer, int32_t& position) {
  raise(value_from_record(v, buffer, position));
}

void set_table_routines(const TableRoutines& routines) { table_routines = routines; }

// ---- Data files ----------------------------------------------------------------------------

int32_t STORAGEKIND(const Value& v) {
  std::optional<ListParts> p = list_parts(v);
  ListBinding* file = p ? p->file() : nullptr;
  // 0 means that there is no file, either because the value is not bound to one or because the
  // name is empty.
  if (file == nullptr || file->file_name().empty()) return 0;
  // The extension is tested first, so an xBase name takes precedence over whether the list has a
  // maximum.
  if (is_xbase_name(file->file_name())) return STORAGE_XBASE;
  return p->bounded() ? STORAGE_COUNTED : STORAGE_PLAIN;
}

int32_t BOUNDFILENAME(const Value& v, Str* name) {
  // Returns the length of the bound name itself, whatever room the caller's string has. Pass a
  // null name to ask for the length alone; an unbound value gives an empty name and 0.
  ListBinding* file = binding_of(v);
  std::string_view text = file != nullptr ? std::string_view(file->file_name()) : std::string_view();
  if (name != nullptr) name->assign(text);
  return static_cast<int32_t>(text.size());
}

void SETBOUNDFILENAME(Value& v, std::string_view name) {
  if (ListBinding* file = binding_of(v)) file->set_file_name(name.substr(0, BOUND_NAME_MAX));
}

int32_t BOUNDRECORDSIZE(const Value& v) {
  std::optional<ListParts> p = list_parts(v);
  return p && p->file() != nullptr ? to_int32(STOREDSIZE(*p->element)) : 0;
}

int32_t HEADERSIZE(const Value& v) {
  std::optional<ListParts> p = list_parts(v);
  if (!p) return 0;
  // The length is read from the file itself, so this opens it. In the other cases the header is
  // just the 4-byte count, or nothing for a list without a maximum.
  if (STORAGEKIND(v) == STORAGE_XBASE && p->element->is(Kind::Record))
    return XBASEHEADERLENGTH(p->file()->file_name());
  return p->bounded() ? 4 : 0;
}

int32_t FILERECORDCOUNT(std::string_view name, int32_t storage_kind, int32_t record_size) {
  if (name.empty()) return 0;
  unsigned char head[8];
  switch (storage_kind) {
    case STORAGE_PLAIN: {
      int32_t size = FILESIZEOF(name);
      // A trailing partial record is not counted: 100 bytes with records of 30 give 3. A record
      // size below 1 gives -1, which also avoids dividing by zero.
      return size < 0 || record_size < 1 ? -1 : size / record_size;
    }
    case STORAGE_COUNTED: return read_file_head(name, head, 4) ? os::bytes::get_be32(head) : -1;
    case STORAGE_XBASE: return read_file_head(name, head, 8) ? os::bytes::get_le32(head + 4) : -1;
    default: return -1;
  }
}

void WRITERECORDCOUNT(std::string_view name, int32_t storage_kind, int32_t count) {
  // A plain file holds no count, since FILERECORDCOUNT derives it from the file size, so there is
  // nothing to write.
  if (storage_kind != STORAGE_COUNTED && storage_kind != STORAGE_XBASE) return;
  DATAFILE file;
  int32_t err = FILEOPEN(name, 'U', file);
  if (err != 0) {
    raise(err);
    return;
  }
  unsigned char field[4];
  if (storage_kind == STORAGE_COUNTED) {
    os::bytes::put_be32(field, count);
  } else {
    // Low byte first, matching what FILERECORDCOUNT decodes from head + 4; the counted form above
    // is high byte first, like the count that put_list writes.
    os::bytes::put_le32(field, count);
    FILESEEK(5, file);
  }
  err = FILEWRITE(field, 4, file);
  FILECLOSE(file);
  // Raised after the close, so a failed write does not leave the file open.
  raise(err);
}

void BLANKRECORD(std::string_view name, std::string& record, int32_t size) {
  std::size_t n = static_cast<std::size_t>(std::max(size, 0));
  if (is_xbase_name(name)) {
    record.assign(n, ' ');
    // In xBase files the first byte of a record is its deletion mark, and '*' means deleted.
    if (n > 0) record[0] = '*';
  } else {
    record.assign(n, '\0');
  }
}

int32_t XBASEHEADERLENGTH(std::string_view name) {
  unsigned char head[32];
  if (name.empty() || !read_file_head(name, head, 32)) return 0;
  // The header length is a 16-bit number, low byte first, at offset 8. A file with fewer than 32
  // bytes gives 0.
  return static_cast<int32_t>(os::bytes::get_le(head + 8, 2));
}

// ---- Keys ----------------------------------------------------------------------------------

int32_t KEYFIELDNUMBER(int32_t packed, int32_t n) {
  if (n < 1 || n > 4) return 0;
  // Field 1 is in the highest byte: 0x02050000 names component 2, then component 5. The shift is
  // done unsigned so that a first field number of 128 or more does not bring in sign bits.
  return static_cast<int32_t>((static_cast<uint32_t>(packed) >> (8 * (4 - n))) & 0xFFU);
}

void SETKEYFIELDNUMBER(int32_t& packed, int32_t n, int32_t field) {
  if (n < 1 || n > 4) return;
  int shift = 8 * (4 - n);
  // Clears the old byte before putting in the new one: setting field 2 of 0x02050000 to 7 gives
  // 0x02070000. Only the low 8 bits of the number are kept.
  uint32_t u = static_cast<uint32_t>(packed) & ~(0xFFU << shift);
  packed = static_cast<int32_t>(u | ((static_cast<uint32_t>(field) & 0xFFU) << shift));
}

int32_t KEYFIELDCOUNT(int32_t packed) {
  // Searches from the end for the last field in use, so a gap is counted: 0x02000500 gives 3, not
  // 2.
  for (int32_t n = 4; n >= 1; --n)
    if (KEYFIELDNUMBER(packed, n) != 0) return n;
  return 0;
}

bool KEYSPECVALID(const Value& record_type, int32_t packed) {
  // A specification without fields is invalid, and one bad field is enough to reject the whole
  // key.
  int32_t count = KEYFIELDCOUNT(packed);
  if (!record_type.is_record_like() || count == 0) return false;
  for (int32_t n = 1; n <= count; ++n) {
    const Value* field = record_type.component(KEYFIELDNUMBER(packed, n));
    if (field == nullptr) return false;
    switch (field->kind()) {
      case Kind::Boolean:
      case Kind::Enum:
      case Kind::Integer:
      case Kind::Fixed:
      case Kind::Real:
      case Kind::Array: break;
      // An unbounded String has no key size an index could hold.
      case Kind::String:
        if (!field->as_str().bounded()) return false;
        break;
      default: return false;
    }
  }
  return true;
}

namespace {
const Table* typed_table(const Value& v) {
  return v.is(Kind::Table) && v.as_table().typed() ? &v.as_table() : nullptr;
}

// The record type's components named by key n's packed fields, in key order (nullptr for a field number
// beyond the record).
std::vector<const Value*> key_fields(const Value& table, int32_t n) {
  std::vector<const Value*> fields;
  const Table* t = typed_table(table);
  if (t == nullptr) return fields;
  int32_t packed = TABLEKEYSPEC(table, n);
  for (int32_t i = 1; i <= KEYFIELDCOUNT(packed); ++i) fields.push_back(t->record.component(KEYFIELDNUMBER(packed, i)));
  return fields;
}
}  // namespace

int32_t TABLEKEYSPEC(const Value& table, int32_t n) {
  const Table* t = typed_table(table);
  // Keys are numbered 1 to 5; any other number, or a value that is not a typed table, gives 0, the
  // same as an unused key.
  return t != nullptr && n >= 1 && n <= 5 ? t->packed_keys[static_cast<std::size_t>(n - 1)] : 0;
}

int32_t TABLEKEYCOUNT(const Value& table) {
  const Table* t = typed_table(table);
  if (t == nullptr) return 0;
  const auto& keys = t->packed_keys;
  // Counts the keys in use wherever they stand, so the result is not the highest key number: with
  // only keys 1 and 3 set it is 2.
  return static_cast<int32_t>(std::count_if(keys.begin(), keys.end(), [](int32_t s) { return s != 0; }));
}

std::string_view TABLETYPETEXTREF(const Value& table) {
  const Table* t = typed_table(table);
  // The view does not own its text, so it must not be used after the table or its type text has
  // changed.
  return t == nullptr ? std::string_view() : std::string_view(t->type_text);
}

void TABLEFIELDNAMETEXT(const Value& table, Str& names) {
  std::string_view text = TABLETYPETEXTREF(table);
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    std::size_t k = 0;
    while (k < line.size() && chars::is_ident(line[k])) ++k;
    // Keeps only the identifier at the start of each line, so "id : integer" gives "id". A line
    // that starts otherwise adds an empty name but keeps its line feed, which holds names and
    // lines in step.
    out.append(line.substr(0, k));
    if (end == std::string_view::npos) break;
    out += '\n';
    pos = end + 1;
  }
  names.assign(out);
}

std::vector<Kind> KEYFIELDKINDS(const Value& table, int32_t n) {
  std::vector<Kind> kinds;
  // A missing component is entered as Kind::None so that the later kinds keep their place in the
  // key.
  for (const Value* field : key_fields(table, n)) kinds.push_back(field != nullptr ? field->kind() : Kind::None);
  return kinds;
}

int32_t KEYSIZE(const Value& table, int32_t n) {
  int64_t size = 0;
  for (const Value* field : key_fields(table, n)) {
    // Missing components add nothing. A key of an Integer and a String of maximum 20 has size 4 +
    // (4 + 20) = 28.
    if (field == nullptr) continue;
    switch (field->kind()) {
      case Kind::Boolean:
      case Kind::Enum: size += 1; break;
      case Kind::Integer: size += 4; break;
      case Kind::Fixed:
      case Kind::Real: size += 8; break;
      case Kind::String:
        if (field->as_str().bounded()) size += 4 + static_cast<int64_t>(field->as_str().max());
        break;
      case Kind::Array:
        if (is_char_array(*field)) size += static_cast<int64_t>(field->as_array().count());
        break;
      default: break;
    }
  }
  return to_int32(size);
}

void TABLEKEYSIZEOF(const Value& v, int32_t n, int32_t& size) { size = KEYSIZE(v, n); }

int32_t MATCHINGKEY(const Value& table, const Value& record) {
  if (typed_table(table) == nullptr || !record.is(Kind::Record)) return 0;
  // Goes down from 5, so when several keys fit the record the one with the highest number is
  // returned.
  for (int32_t k = 5; k >= 1; --k) {
    std::vector<const Value*> fields = key_fields(table, k);
    // The key must use exactly as many fields as the record has components; a match on the leading
    // fields alone does not count.
    if (fields.empty() || static_cast<int>(fields.size()) != record.component_count()) continue;
    bool match = true;
    for (std::size_t i = 0; i < fields.size() && match; ++i)
      match = fields[i] != nullptr && same_shape(*fields[i], *record.component(static_cast<int>(i) + 1));
    if (match) return k;
  }
  return 0;
}

}  // namespace rt
