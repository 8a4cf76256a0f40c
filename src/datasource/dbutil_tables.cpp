// DBUTIL's tables on data files: TABOPEN binds a file-bindable table to an Xbase or binary table
// file directly, or to a temporary table file loaded from an XML, comma-delimited or text data
// file; TABCLOSE ends that binding, writing the rows back into the data file when asked.
//
// States of a table opened here (told apart by the name it is bound to):
//   direct     bound to the data file itself           TABCLOSE detaches
//   temporary  bound to the data file's "~ml"/"~sv"/"~xt" file   TABCLOSE writes back, detaches,
//                                                                deletes the file and its indexes
// The temporary files held by open tables are kept in a list: a second TABOPEN of the same data
// file would otherwise rebuild the file under the first table and lose its changes, so it is
// refused. The data file itself is only written by a write-back, through a save, and only when the
// rows were loaded from it without an error.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/binding.h"
#include "datafiles/file_binding.h"
#include "datafiles/index_file.h"
#include "datafiles/load_save.h"
#include "datasource/dbutil.h"
#include "library/system.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/files.h"

namespace DBUTIL {

namespace {

const char* const CLASS = "dbutil";
constexpr int32_t ERR_PRECONDITION = 684;

struct Kind {
  std::string_view ext;       // lower-cased, with its dot
  std::string_view temp_ext;  // empty: bound directly
  int32_t file_kind;
};

constexpr Kind KINDS[] = {
    {".dbf", "", 0},           {".xbf", "", 0},           {".bin", "", 0},
    {".xml", "~ml", rt::FILE_XML}, {".csv", "~sv", rt::FILE_DELIMITED}, {".txt", "~xt", rt::FILE_TEXT},
};

const Kind* kind_of(std::string_view file) {
  const std::string ext = os::fold(SYSTEM::FILEGETEXT(file));
  for (const Kind& k : KINDS)
    if (ext == os::fold(k.ext)) return &k;
  return nullptr;
}

// The temporary table files that tables opened here are bound to.
std::vector<std::string>& open_temps() {
  static std::vector<std::string> names;
  return names;
}

auto find_open(std::string_view temp) {
  auto& names = open_temps();
  return std::find_if(names.begin(), names.end(), [temp](const std::string& n) { return SYSTEM::same_file_name(n, temp); });
}

void forget_open(std::string_view temp) {
  auto& names = open_temps();
  if (auto it = find_open(temp); it != names.end()) names.erase(it);
}

// The precondition of both routines: a valid complete file name without wildcard, one of the six
// extensions, a file-bindable table.
bool usable(std::string_view file, const rt::Value& table) {
  return SYSTEM::FILECHK(file) == 1 && kind_of(file) != nullptr && table.is(rt::Kind::Table) &&
         rt::binding_of(table) != nullptr;
}

std::string bound_name(const rt::Value& table) {
  rt::Value name;
  rt::TABLEFILENAME(table, name);
  return name.is(rt::Kind::String) ? name.as_str().str() : std::string();
}

// Detaches the table; a temporary table file it held is no longer held.
void detach(rt::Value& table) {
  const std::string name = bound_name(table);
  rt::TABLEDETACHFILE(table);
  if (!name.empty()) forget_open(name);
}

// Deletes the temporary table file and the index files named after it (and no others).
void delete_temp(std::string_view temp) {
  rt::DELETEFILE(temp);
  for (int32_t n = 1; n <= 5; ++n) {
    const std::string index = rt::index_file_name(temp, n);
    if (!index.empty()) rt::DELETEFILE(index);
  }
}

}  // namespace

std::string temp_table_name(std::string_view file) {
  const Kind* k = kind_of(file);
  if (k == nullptr || k->temp_ext.empty()) return {};
  return rt::CHANGEEXTENSION(file, k->temp_ext);
}

void TABOPEN(std::string_view file, rt::Value& table) {
  rt::Call call(CLASS, "TABOPEN");
  if (!usable(file, table)) {
    rt::raise(ERR_PRECONDITION);
    return;
  }
  const Kind* k = kind_of(file);
  if (k->temp_ext.empty()) {
    detach(table);
    rt::TABLEATTACHFILE(rt::Value::string(file), table);
    return;
  }
  const std::string temp = temp_table_name(file);
  if (find_open(temp) != open_temps().end()) {
    // Rebuilding the file would drop the open table's changes.
    rt::raise(ERR_PRECONDITION);
    return;
  }
  detach(table);
  delete_temp(temp);
  rt::TABLEATTACHFILE(rt::Value::string(temp), table);
  if (rt::check()) return;
  open_temps().push_back(temp);
  if (!SYSTEM::LOADFILE(file, k->file_kind, table)) {
    // Rows that could not be read must never be written back over the data file. The error goes
    // to the caller's checkpoint.
    detach(table);
    delete_temp(temp);
    rt::hand_up();
  }
}

void TABCLOSE(std::string_view file, bool write_back, rt::Value& table) {
  rt::Call call(CLASS, "TABCLOSE");
  if (!usable(file, table)) {
    rt::raise(ERR_PRECONDITION);
    return;
  }
  const std::string bound = bound_name(table);
  if (bound.empty()) return;
  if (SYSTEM::same_file_name(bound, file)) {
    detach(table);
    return;
  }
  const std::string temp = temp_table_name(file);
  if (temp.empty() || !SYSTEM::same_file_name(bound, temp)) {
    // Another data file than the one the table was opened with: writing there and deleting the
    // bound file would lose data.
    rt::raise(ERR_PRECONDITION);
    return;
  }
  // A failed write-back keeps the table bound to its temporary file, changes and all; the error
  // goes to the caller's checkpoint.
  if (write_back && !SYSTEM::SAVEFILE(file, kind_of(file)->file_kind, table)) return rt::hand_up();
  detach(table);
  delete_temp(bound);
}

void TABCLOSE(std::string_view file, rt::Value& table) { TABCLOSE(file, true, table); }

}  // namespace DBUTIL
