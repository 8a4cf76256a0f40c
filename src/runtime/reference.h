// Reference values and value constructors.
//
// A reference names a window, a control, the printer, the screen or the clipboard for the GUI
// library. The five reference types (Control, Window, Printer, Screen, Clipboard) share one
// record of five components, in order:
//   name      String, at most 40: the window's resource name (a control: its window's name)
//   id        Integer: the control's resource id; 0 for a window and the predefined references
//   callback  Integer: the window's event routine; 0 for a control
//   extra     Integer: the window's handle while it is loaded (written by the library on load)
//   data      String, at most 255: a printer's name; otherwise empty
// A value has the reference shape when it is a record of exactly these five component kinds in
// this order. Class units compare references as whole records (operator==).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t REF_NAME_MAX = 40;
inline constexpr int32_t REF_DATA_MAX = 255;
inline constexpr int32_t STRING_ELEMENT_MAX = 1024;

// A reference value with the given fields (name cut to 40, data to 255, without an error).
Value make_reference(std::string_view name, int32_t id = 0, int32_t callback = 0, int32_t extra = 0,
                     std::string_view data = {});

bool ISREFERENCE(const Value& v);

// Field access on a value with the reference shape.
const std::string& ref_name(const Value& ref);
int32_t ref_id(const Value& ref);
int32_t ref_callback(const Value& ref);
int32_t ref_extra(const Value& ref);
int32_t& ref_extra(Value& ref);  // the library writes the handle here
const std::string& ref_data(const Value& ref);

// Gives an empty record value the reference layout and the five fields; any other value leaves
// 757 pending and stays as it was.
void NEWREFERENCE(Value& v, std::string_view name, int32_t id, int32_t callback, int32_t extra,
                  std::string_view data);
// Overwrites the fields of a reference; a value without the reference shape leaves 757.
void SETREFERENCE(Value& ref, std::string_view name, int32_t id, int32_t callback, int32_t extra,
                  std::string_view data);

// Constructors. Each makes a fresh value in `out`. The forms with a file name bind a list to
// that file (see set_bindfile); given to any other constructor, a file name leaves 764 and `out`
// empty (Kind::None).
void NEWSTRINGVALUE(Value& out, int32_t max);
void NEWSTRINGVALUE(Value& out, int32_t max, std::string_view file);
void NEWSTRINGARRAY1D(Value& out, int32_t lo, int32_t hi);
void NEWSTRINGARRAY1D(Value& out, int32_t lo, int32_t hi, std::string_view file);
void NEWSTRINGARRAY2D(Value& out, int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2);
void NEWSTRINGARRAY2D(Value& out, int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2, std::string_view file);
void NEWSTRINGLIST(Value& out, int32_t max);
void NEWSTRINGLIST(Value& out, int32_t max, std::string_view file);
void NEWCONTROL(Value& out);
void NEWWINDOW(Value& out);
void NEWPRINTER(Value& out);
void NEWSCREEN(Value& out);
void NEWCLIPBOARD(Value& out);
void NEWCONTROL(Value& out, std::string_view file);
void NEWWINDOW(Value& out, std::string_view file);
void NEWPRINTER(Value& out, std::string_view file);
void NEWSCREEN(Value& out, std::string_view file);
void NEWCLIPBOARD(Value& out, std::string_view file);
void NEWCONTROLLIST(Value& out, int32_t max);
void NEWCONTROLLIST(Value& out, int32_t max, std::string_view file);
void NEWPRINTERLIST(Value& out, int32_t max);
void NEWPRINTERLIST(Value& out, int32_t max, std::string_view file);
void NEWWINDOWLIST(Value& out, int32_t max);
void NEWWINDOWLIST(Value& out, int32_t max, std::string_view file);

// The seam to the data-file layer: binds a freshly made list to a data file. Until the data-file
// layer installs it, binding is refused with 764.
using BindFileFn = void (*)(Value& list, std::string_view file);
void set_bindfile(BindFileFn fn);

// Queries. None sets an error.
std::string GETNAME(const Value& ref);
int32_t GETHANDLE(const Value& ref);
std::string GETTYPEOF(const Value& v);

const char* GETTYPEOF_BOOLEAN(const Value&);
const char* GETTYPEOF_ENUM(const Value&);
const char* GETTYPEOF_INTEGER(const Value&);
const char* GETTYPEOF_FIXED(const Value&);
const char* GETTYPEOF_REAL(const Value&);
const char* GETTYPEOF_STRING(const Value&);
const char* GETTYPEOF_RECORD(const Value&);
const char* GETTYPEOF_UNION(const Value&);
const char* GETTYPEOF_SET(const Value&);
const char* GETTYPEOF_ARRAY(const Value&);
const char* GETTYPEOF_LIST(const Value&);
const char* GETTYPEOF_TABLE(const Value&);
std::string GETTYPEOF_RECORDFIELD(const Value& v, int32_t n);
std::string GETTYPEOF_UNIONFIELD(const Value& v, int32_t n);
std::string GETTYPEOF_TABLEFIELD(const Value& table, int32_t n);
std::string GETTYPEOF_ARRAYELEMENT(const Value& v, int32_t n);
std::string GETTYPEOF_LISTELEMENT(const Value& v, int32_t n);

}  // namespace rt
