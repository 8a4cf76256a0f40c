// The load and save engine: a whole language value moved between memory and a file in one call.
// The caller names the file, a file kind, an options record and the value; the engine checks the
// request and hands it to the reader or writer of the file kind.
//
// Layer: the top of the data-file engine. The standard class's LOADFILE and SAVEFILE, the
// data-source units and the text-file utilities call the entry points; the readers and writers of
// each file kind sit below.
//
// File kinds (only the low byte of the argument chooses the kind; the whole argument, option bits
// included, reaches the reader and writer):
//   1 text lines, 2 delimited text (text_files.h), 3 binary images (binary_files.h), 6 XML data
//   files (xml_files.h) - built in; 5 Xbase, 7 query-tool output - registered by their own units
//   with register_file_kind. A kind without a reader or writer loads and saves nothing, without an
//   error (a save then leaves an existing file of that name as it is).
// Value kinds: String to Table (6 to 12); scalars travel inside them.
//
// Options record: a record whose first three components, each when it is an Integer, give the
// header lines, the trailer lines and the separator code; defaults 2, 0, TAB for query-tool output
// and 0, 0, "," for the other kinds.
//
// Load: the target is emptied; an empty name (657), a missing file (653), a missing target or a
// value kind outside 6 .. 12 or other than the target's (764), a bound target without a file name
// (661) or whose files cannot be opened (651) stop it; then the reader runs; a load that fails
// leaves the target empty. The load entry points raise every error but 657 and 653: loading from
// an empty name or a missing file leaves the target empty and raises nothing.
// A list or table bound to a data file is the exception: it is read into a copy in memory and its
// files are replaced only when the load succeeded, so a load that fails (or finds no file) leaves
// them as they were, and a bound list can be loaded from its own data file.
// Save: an empty name (657), a missing source or a wrong kind (764), a bound source without a
// file name (661) or whose data file cannot be read (652) stop it; then the writer writes the file
// anew through a save (file_io.h): a save that fails at any point leaves the file it would have
// replaced as it was. The save entry points raise every error.
// Only the first error of one call is kept; the entry points raise it only when no error is
// pending yet.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/datafile.h"
#include "runtime/value.h"

namespace rt {

inline constexpr int32_t FILE_TEXT = 1;
inline constexpr int32_t FILE_DELIMITED = 2;
inline constexpr int32_t FILE_BINARY = 3;
inline constexpr int32_t FILE_XBASE = 5;
inline constexpr int32_t FILE_XML = 6;
inline constexpr int32_t FILE_QUERYOUTPUT = 7;
// The bits of the file-kind argument that choose the kind.
inline constexpr int32_t FILE_KIND_MASK = 0xFF;

// The options of one load or save.
struct FileOptions {
  int32_t header_lines = 0;
  int32_t trailer_lines = 0;
  int32_t separator = ',';
};
// The defaults of the file kind, then the Integer components 1 to 3 of the options record (any
// record; Kind::None or another kind leaves the defaults).
FileOptions LOADFILEOPTIONS(const Value& options, int32_t file_kind);
void LOADFILEOPTIONS(const Value& options, int32_t file_kind, int32_t& header_lines, int32_t& trailer_lines,
                     int32_t& separator);

// ---- Readers and writers of file kinds -------------------------------------------------------
// What a reader or writer is given besides the value.
struct FileRequest {
  std::string_view name;  // at most 255 characters, not empty
  int32_t file_kind = 0;  // the argument as the caller gave it, option bits included
  FileOptions options;
};
// A reader fills the target (emptied before it is called) from a file of `size` bytes; a writer
// writes the source to the named file through a FileOutput (file_io.h). Both give back the first
// error and its position (line, element or record; 0 or 1 for the whole value), leaving both 0 on
// success, and raise nothing themselves.
using FileReader = void (*)(const FileRequest& request, int32_t size, Value& target, int32_t& position,
                            int32_t& error);
using FileWriter = void (*)(const FileRequest& request, const Value& source, int32_t& position, int32_t& error);
// Installs the reader and writer of a file kind (1 to 255); either may be nullptr (none).
void register_file_kind(int32_t file_kind, FileReader reader, FileWriter writer);

// Records an error and its position unless one is recorded already (or the number is 0): how
// the readers and writers keep the first error of a call.
void record_error(int32_t number, int32_t at, int32_t& position, int32_t& error);
// The element type of an array, a typed list or a typed table (its record type); nullptr for any
// other value.
const Value* element_type_of(const Value& v);

// Fills a one-dimensional array or a list with `count` elements, element n made by `make` from an
// empty element of the target's type (false when it could not be made): a dynamic array gets the
// count from its first index on, a fixed array needs room for it (else the conversion error at 1
// and nothing is made), a list gets the elements appended (a bound list through its file, at once
// at the end; more than its maximum fails at the first element too many), a typed table gets them
// inserted into a new table in memory (TABLEINSERT: its errors, such as 635 for a duplicate key,
// are raised) which then replaces the target's records and keys. A failure records the target's
// conversion error (990 array, 991 list, 992 table) at the element; the first is kept and every
// element is still made. Any other target gives its conversion error at 1.
using MakeElement = std::function<bool(int32_t n, Value& element)>;
void fill_elements(Value& target, int32_t count, const MakeElement& make, int32_t& position, int32_t& error);

// When `failed` and no error is recorded yet: the conversion error of the kind (986 String ..
// 992 Table) and the position.
void CONVERSIONERROR(Kind kind, bool failed, int32_t position, int32_t& error, int32_t& error_position);

// The settings-file cache: when the file exists and its extension is ".ini" (any case), the
// installed flush runs with the file's name. The text reader flushes before it reads a file whole
// or as lines, the text writer after it has written one. No flush is installed by default (this
// system keeps no cached copy of settings files).
using IniCacheFlush = void (*)(std::string_view name);
void set_ini_cache_flush(IniCacheFlush flush);
void FLUSHINICACHE(std::string_view name);

// Reads and drops `count` lines of an open file; nothing when it is not open.
void SKIPLINES(Str& line, DATAFILE& file, int32_t count);

// ---- Dispatchers ---------------------------------------------------------------------------
// The load and the save sequence above; the error (0 on success) and its position come back.
void LOADFILE_DISPATCH(std::string_view name, int32_t file_kind, const Value& options, Value* target, Kind kind,
                       int32_t& position, int32_t& error);
void SAVEFILE_DISPATCH(std::string_view name, int32_t file_kind, const Value& options, const Value* source,
                       Kind kind, int32_t& position, int32_t& error);

// ---- Entry points --------------------------------------------------------------------------
// One per value kind (the _ANY forms take the value's own kind): file name, file kind, options
// record, value.
void LOADFILE_STRING(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void LOADFILE_RECORD(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void LOADFILE_UNION(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void LOADFILE_SET(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void LOADFILE_ARRAY(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void LOADFILE_LIST(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void LOADFILE_TABLE(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void LOADFILE_ANY(std::string_view name, int32_t file_kind, const Value& options, Value& target);
void SAVEFILE_STRING(std::string_view name, int32_t file_kind, const Value& options, const Value& source);
void SAVEFILE_RECORD(std::string_view name, int32_t file_kind, const Value& options, const Value& source);
void SAVEFILE_UNION(std::string_view name, int32_t file_kind, const Value& options, const Value& source);
void SAVEFILE_SET(std::string_view name, int32_t file_kind, const Value& options, const Value& source);
void SAVEFILE_ARRAY(std::string_view name, int32_t file_kind, const Value& options, const Value& source);
void SAVEFILE_LIST(std::string_view name, int32_t file_kind, const Value& options, const Value& source);
void SAVEFILE_TABLE(std::string_view name, int32_t file_kind, const Value& options, const Value& source);
void SAVEFILE_ANY(std::string_view name, int32_t file_kind, const Value& options, const Value& source);

}  // namespace rt
