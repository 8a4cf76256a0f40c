/*
 * Builds the five-component records that stand for GUI objects, makes fresh strings, arrays and
 * lists, and answers questions about a value's name, handle and type. Reference records get their
 * layout from reference_components, and ISREFERENCE recognises that layout by its component kinds.
 * The queries and SETREFERENCE run that test before they touch a field; the ref_ accessors do not,
 * so their callers must. Constructors given a file name end in bind_list for lists and in
 * refuse_file for everything else. The one piece of shared state is the bindfile pointer, which
 * has to be installed before a list can be bound.
 */
#include "runtime/reference.h"

#include "kesh/kesh.h"
#include "os/text.h"
#include "runtime/binding.h"
#include "runtime/errors.h"

namespace rt {

namespace {

// Null until set_bindfile installs a function, so bind_list tests it before calling through it.
BindFileFn bindfile = nullptr;

// One more than REF_NAME_MAX: a name of 40 characters and its closing NUL.
constexpr std::size_t QUERY_BUFFER = 41;

// The empty element that string arrays and lists are made from; its maximum of 1024 becomes the
// limit of their elements.
Value string_element() { return Value::string({}, STRING_ELEMENT_MAX); }

// The order is fixed: the ref_ accessors read the components by position and ISREFERENCE checks
// the kind at each position, so a change here must be made in both.
std::vector<Value> reference_components(std::string_view name, int32_t id, int32_t callback, int32_t extra,
                                        std::string_view data) {
  std::vector<Value> c;
  c.reserve(5);
  // substr keeps a shorter name whole and cuts a longer one, so a name of 45 characters is stored
  // as its first 40 and never exceeds the component's maximum.
  c.push_back(Value::string(name.substr(0, REF_NAME_MAX), REF_NAME_MAX));
  c.push_back(Value::integer(id));
  c.push_back(Value::integer(callback));
  c.push_back(Value::integer(extra));
  c.push_back(Value::string(data.substr(0, REF_DATA_MAX), REF_DATA_MAX));
  return c;
}

// A non-list constructor given a file name: nothing can be bound.
void refuse_file(Value& out) {
  // The value is emptied before the error is raised, so nothing of its earlier content is left
  // beside the pending error.
  out = Value();
  raise(ERR_UNIDENTIFIABLE);
}

// Binds a freshly made list to a file through the data-file layer.
void bind_list(Value& out, std::string_view file) {
  // Without an installed function the list just made is thrown away again: the caller gets an
  // empty value and the error, not an unbound list.
  if (bindfile == nullptr) {
    refuse_file(out);
    return;
  }
  bindfile(out, file);
}

// The element is a blank reference, so the list's elements have the layout that ISREFERENCE
// accepts.
Value reference_list(int32_t max) { return Value::list(make_reference({}), max); }

// A null component, as for a field that is not there, gives the empty text.
std::string component_kind_name(const Value* c) { return c != nullptr ? kind_name(c->kind()) : ""; }

}  // namespace

Value make_reference(std::string_view name, int32_t id, int32_t callback, int32_t extra, std::string_view data) {
  return Value::record(reference_components(name, id, callback, extra, data));
}

// Only the layout counts, not the content: any record of String, Integer, Integer, Integer, String
// passes, whatever its name field says. The size is compared first, which keeps the indexes 0 to 4
// within the vector.
bool ISREFERENCE(const Value& v) {
  if (!v.is(Kind::Record)) return false;
  const auto& c = v.as_record().components;
  return c.size() == 5 && c[0].is(Kind::String) && c[1].is(Kind::Integer) && c[2].is(Kind::Integer) &&
         c[3].is(Kind::Integer) && c[4].is(Kind::String);
}

// component() counts from 1, while the components vector counts from 0. The accessors use its
// result without a null test, so the value must have the reference shape. The returned text
// belongs to the record and must not be used after SETREFERENCE has replaced the components.
const std::string& ref_name(const Value& ref) { return ref.component(1)->as_str().str(); }
int32_t ref_id(const Value& ref) { return ref.component(2)->as_int(); }
int32_t ref_callback(const Value& ref) { return ref.component(3)->as_int(); }
int32_t ref_extra(const Value& ref) { return ref.component(4)->as_int(); }
// Returns the stored integer itself, so an assignment to the result changes the record in place.
int32_t& ref_extra(Value& ref) { return ref.component(4)->as_int(); }
const std::string& ref_data(const Value& ref) { return ref.component(5)->as_str().str(); }

void NEWREFERENCE(Value& v, std::string_view name, int32_t id, int32_t callback, int32_t extra,
                  std::string_view data) {
  // A record that already has components is refused, even a valid reference; SETREFERENCE is the
  // way to change one.
  const bool empty_record = v.is_none() || (v.is(Kind::Record) && v.component_count() == 0);
  if (!empty_record) {
    raise(ERR_RECORD_TYPE);
    return;
  }
  v = make_reference(name, id, callback, extra, data);
}

void SETREFERENCE(Value& ref, std::string_view name, int32_t id, int32_t callback, int32_t extra,
                  std::string_view data) {
  if (!ISREFERENCE(ref)) {
    raise(ERR_RECORD_TYPE);
    return;
  }
  // The new components are complete before the old ones are released, so name and data may be
  // views of this same reference's texts.
  ref.as_record().components = reference_components(name, id, callback, extra, data);
}

// ---- Constructors ------------------------------------------------------------------------

void NEWSTRINGVALUE(Value& out, int32_t max) { out = Value::string({}, max); }
void NEWSTRINGVALUE(Value& out, int32_t, std::string_view) { refuse_file(out); }

void NEWSTRINGARRAY1D(Value& out, int32_t lo, int32_t hi) { out = Value::array(lo, hi, string_element()); }
void NEWSTRINGARRAY1D(Value& out, int32_t, int32_t, std::string_view) { refuse_file(out); }

void NEWSTRINGARRAY2D(Value& out, int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2) {
  out = Value::array({{lo1, hi1}, {lo2, hi2}}, string_element());
}
void NEWSTRINGARRAY2D(Value& out, int32_t, int32_t, int32_t, int32_t, std::string_view) { refuse_file(out); }

void NEWSTRINGLIST(Value& out, int32_t max) { out = Value::list(string_element(), max); }
void NEWSTRINGLIST(Value& out, int32_t max, std::string_view file) {
  NEWSTRINGLIST(out, max);
  // The list has to exist before this step, because the bind function receives a finished list.
  bind_list(out, file);
}

// All five constructors give the same blank record, with empty texts and zeros. Nothing in it
// tells a window from a printer until its name is set.
void NEWCONTROL(Value& out) { out = make_reference({}); }
void NEWWINDOW(Value& out) { out = make_reference({}); }
void NEWPRINTER(Value& out) { out = make_reference({}); }
void NEWSCREEN(Value& out) { out = make_reference({}); }
void NEWCLIPBOARD(Value& out) { out = make_reference({}); }
void NEWCONTROL(Value& out, std::string_view) { refuse_file(out); }
void NEWWINDOW(Value& out, std::string_view) { refuse_file(out); }
void NEWPRINTER(Value& out, std::string_view) { refuse_file(out); }
void NEWSCREEN(Value& out, std::string_view) { refuse_file(out); }
void NEWCLIPBOARD(Value& out, std::string_view) { refuse_file(out); }

void NEWCONTROLLIST(Value& out, int32_t max) { out = reference_list(max); }
void NEWPRINTERLIST(Value& out, int32_t max) { out = reference_list(max); }
void NEWWINDOWLIST(Value& out, int32_t max) { out = reference_list(max); }
void NEWCONTROLLIST(Value& out, int32_t max, std::string_view file) {
  out = reference_list(max);
  bind_list(out, file);
}
void NEWPRINTERLIST(Value& out, int32_t max, std::string_view file) {
  out = reference_list(max);
  bind_list(out, file);
}
void NEWWINDOWLIST(Value& out, int32_t max, std::string_view file) {
  out = reference_list(max);
  bind_list(out, file);
}

// Replaces an earlier function; null brings back the refusal in bind_list.
void set_bindfile(BindFileFn fn) { bindfile = fn; }

// ---- Queries -----------------------------------------------------------------------------

std::string GETNAME(const Value& ref) {
  if (!ISREFERENCE(ref)) return {};
  // The folded name is compared with the capital spellings and is also what GetName receives,
  // whereas GETHANDLE passes the name as stored.
  const std::string name = os::fold(ref_name(ref));
  // A printer's own name is kept in the data field, so KESH is not asked.
  if (name == "PRINTER") return ref_data(ref);
  if (name == "SCREEN" || name == "CLIPBOARD") return {};
  KeshBuffer buf(QUERY_BUFFER);
  kesh::GetName(name.c_str(), ref_id(ref), buf.data(), buf.size());
  return buf.text();
}

int32_t GETHANDLE(const Value& ref) {
  if (!ISREFERENCE(ref)) return 0;
  return kesh::GetHandle(ref_name(ref).c_str(), ref_id(ref), 0);
}

std::string GETTYPEOF(const Value& v) {
  // This test must come first: a reference is also a Record and would otherwise get the plain kind
  // name below.
  if (ISREFERENCE(v)) {
    KeshBuffer buf(QUERY_BUFFER);
    kesh::GetTypeof(ref_name(v).c_str(), ref_id(v), buf.data(), buf.size());
    return buf.text();
  }
  // Relies on the declaration order of Kind: kinds that come before String give the empty text.
  return v.kind() >= Kind::String ? kind_name(v.kind()) : "";
}

// In this group the function chosen decides the answer and the argument is ignored.
// GETTYPEOF_RECORD therefore names the Record kind even for a reference, where GETTYPEOF asks
// KESH.
const char* GETTYPEOF_BOOLEAN(const Value&) { return kind_name(Kind::Boolean); }
const char* GETTYPEOF_ENUM(const Value&) { return kind_name(Kind::Enum); }
const char* GETTYPEOF_INTEGER(const Value&) { return kind_name(Kind::Integer); }
const char* GETTYPEOF_FIXED(const Value&) { return kind_name(Kind::Fixed); }
const char* GETTYPEOF_REAL(const Value&) { return kind_name(Kind::Real); }
const char* GETTYPEOF_STRING(const Value&) { return kind_name(Kind::String); }
const char* GETTYPEOF_RECORD(const Value&) { return kind_name(Kind::Record); }
const char* GETTYPEOF_UNION(const Value&) { return kind_name(Kind::Union); }
const char* GETTYPEOF_SET(const Value&) { return kind_name(Kind::Set); }
const char* GETTYPEOF_ARRAY(const Value&) { return kind_name(Kind::Array); }
const char* GETTYPEOF_LIST(const Value&) { return kind_name(Kind::List); }
const char* GETTYPEOF_TABLE(const Value&) { return kind_name(Kind::Table); }

std::string GETTYPEOF_RECORDFIELD(const Value& v, int32_t n) { return component_kind_name(v.component(n)); }
std::string GETTYPEOF_UNIONFIELD(const Value& v, int32_t n) { return component_kind_name(v.component(n)); }

std::string GETTYPEOF_TABLEFIELD(const Value& table, int32_t n) {
  if (!table.is(Kind::Table)) return {};
  return component_kind_name(table.as_table().record.component(n));
}

std::string GETTYPEOF_ARRAYELEMENT(const Value& v, int32_t n) {
  // All elements share one kind, so only n = 1 has an answer. It is read from the array's element
  // pattern, not from a stored element.
  if (n != 1 || !v.is(Kind::Array)) return {};
  return kind_name(v.as_array().element.kind());
}

// Works like the array query; since the pattern is read, an empty list still has an answer.
std::string GETTYPEOF_LISTELEMENT(const Value& v, int32_t n) {
  if (n != 1 || !v.is(Kind::List)) return {};
  return kind_name(v.as_list().element.kind());
}

}  // namespace rt
