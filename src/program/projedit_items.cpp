// PROJEDIT: project items and the building of a program's item list from its input files.
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "dialogs/text_scan.h"
#include "editor/symbols.h"
#include "library/dbutil.h"
#include "library/product.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/resources.h"
#include "shell/idecore.h"
#include "shell/idecore_folders.h"

namespace PROJEDIT {

namespace {

// Stored lines carry the markup; the list shows the text between two marks in bold: every "<B>"
// and "</B>" (any case) becomes the mark, in one pass.
std::string bold_marks(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size();) {
    const std::string_view rest = caption.substr(i);
    const std::size_t tag = rest[0] != '<'                               ? 0
                            : os::equal_fold(rest.substr(0, 3), "<B>")  ? 3
                            : os::equal_fold(rest.substr(0, 4), "</B>") ? 4
                                                                        : 0;
    if (tag > 0) {
      out += BOLD_MARK;
      i += tag;
    } else {
      out += caption[i++];
    }
  }
  return out;
}

constexpr const char* CLASS = "PROJEDIT";

std::string unquoted(std::string token) {
  if (token.size() >= 2 && token.front() == '"' && token.back() == '"') return token.substr(1, token.size() - 2);
  return token;
}

// Where a program's rows come from, read once per list, which folders the list found to be
// library folders (a program's files lie in a few folders), and the dates of the files it has
// shown (a file several rows name is looked up once).
struct Folders {
  std::string library;
  std::string resources;
  std::string compiler;
  std::map<std::string, bool, std::less<>> is_library;
  std::unordered_map<std::string, std::string> dates;
};

// The date of a file the list shows, as its rows give it.
const std::string& date_of(const std::string& file, Folders& f) {
  auto [known, added] = f.dates.try_emplace(file);
  if (added) known->second = rt::FILEDATETEXT(rt::Value::string(file));
  return known->second;
}

using detail::folder_of;
using detail::name_with_extension;

// The suffix of a row whose file is `file`.
std::string suffix(bool show_files, bool show_paths, std::string_view file) {
  if (show_paths) return " (" + std::string(file) + ")";
  if (show_files) return " (" + name_with_extension(file) + ")";
  return {};
}

// The library folder or a folder directly below it. No library folder: no library file.
bool is_library_folder(const std::string& folder, Folders& f) {
  if (f.library.empty()) return false;
  if (auto known = f.is_library.find(folder); known != f.is_library.end()) return known->second;
  const bool library = DBUTIL::DIRFINDPATH(folder, f.library) ||
                       (SYSTEM::DIRCHK(folder) == 1 && DBUTIL::DIRFINDPATH(IDECORE::GETPARENTDIR(folder), f.library));
  // A folder whose test left an error is tested again for the next file, to leave it again.
  if (!rt::failed()) f.is_library.emplace(folder, library);
  return library;
}

struct Group {
  const char* kind;
  const char* caption;
  const char* pictures[4];
};

constexpr Group FILE_GROUPS[] = {
    {"INCFILE", "Included files", {"file1.bmp", "file2.bmp", "file3.bmp", "file4.bmp"}},
    {"BITMAP", "Included bitmaps", {"file1.bmp", "file2.bmp", "file3.bmp", "file4.bmp"}},
    {"DBFILE", "Database", {"database1.bmp", "database2.bmp", "database3.bmp", "database4.bmp"}},
};

void add_resource_rows(std::string_view script, std::string_view base, std::string_view date, bool show_files,
                       bool show_paths, Folders& folders, rt::Value& items) {
  const std::string own_suffix = suffix(show_files, show_paths, script);

  // The script read once; its entries of each kind in the script's order. A script that cannot
  // be read has none.
  const rt::ResourceScript entries(script);
  std::vector<std::size_t> dialogs, versions, of_group[std::size(FILE_GROUPS)];
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view kind = entries.kind(i);
    if (kind == "DIALOG") dialogs.push_back(i);
    else if (kind == "VERSIONINFO") versions.push_back(i);
    for (std::size_t k = 0; k < std::size(FILE_GROUPS); ++k)
      if (kind == FILE_GROUPS[k].kind) of_group[k].push_back(i);
  }

  if (dialogs.empty()) {
    ADDPROJECTITEM(1, "Dialogs" + own_suffix, "DIALOG", base, script, date, "resource0.bmp", "", items);
  } else {
    ADDPROJECTITEM(1, "Dialogs" + own_suffix, "DIALOG", base, script, date, "resource1.bmp", "resource2.bmp", items);
  }
  for (std::size_t j = 0; j < dialogs.size(); ++j) {
    const std::string name(entries.name(dialogs[j]));
    ADDPROJECTITEM(2, "DIALOG <B>" + name + "</B>" + own_suffix, "DIALOG", name, script, date,
                   j + 1 < dialogs.size() ? "resource3.bmp" : "resource4.bmp", "", items);
  }

  for (std::size_t i : versions) {
    const std::string name(entries.name(i));
    ADDPROJECTITEM(1, "VERSIONINFO <B>" + name + "</B>" + own_suffix, "VERSIONINFO", name, script, date,
                   "versioninfo0.bmp", "", items);
  }

  const std::string script_folder = folder_of(script);
  for (std::size_t k = 0; k < std::size(FILE_GROUPS); ++k) {
    const Group& g = FILE_GROUPS[k];
    const std::vector<std::size_t>& group = of_group[k];
    if (group.empty()) continue;
    ADDPROJECTITEM(1, g.caption + own_suffix, g.kind, base, script, date, g.pictures[0], g.pictures[1], items);
    // An entry's file is that of the first entry of its kind and name (names compare without
    // regard to case): a name the script gives twice shows the first one's file twice.
    std::unordered_map<std::string, std::string> file_of_name;
    for (std::size_t j = 0; j < group.size(); ++j) {
      const std::size_t i = group[j];
      const std::string name(entries.name(i));
      auto [known, added] = file_of_name.try_emplace(os::fold(name));
      if (added) {
        const std::string named = SYSTEM::resource_entry_file(g.kind, entries.text(i));
        known->second = rt::COMBINEPATH(detail::resolve_paths(named, folders.resources, folders.compiler), script_folder);
      }
      const std::string& file = known->second;
      ADDPROJECTITEM(2, std::string(g.kind) + " <B>" + name + "</B>" + suffix(show_files, show_paths, file), g.kind,
                     name, file, date_of(file, folders),
                     j + 1 < group.size() ? g.pictures[2] : g.pictures[3], "", items);
    }
  }
}

}  // namespace

void ADDPROJECTITEM(int32_t level, std::string_view caption, std::string_view kind, std::string_view name,
                    std::string_view file, std::string_view date, std::string_view picture,
                    std::string_view picture2, rt::Value& items) {
  rt::Call call(CLASS, "ADDPROJECTITEM", 0, PROJEDIT_ERRORHANDLER);
  const std::initializer_list<std::string_view> fields = {caption, kind, name, file, date, picture};
  std::size_t size = picture2.size() + 3;
  for (std::string_view field : fields) size += field.size() + 3;
  std::string line = SYSTEM::STR(level);
  line.reserve(line.size() + size);  // the line is built in place, without growing
  for (std::string_view field : fields) line.append(" \"").append(field).append("\"");
  if (!picture2.empty()) line.append(" \"").append(picture2).append("\"");

  if (!items.is(rt::Kind::Array) || items.as_array().dims != 1) {
    items = rt::Value::array(1, 1, rt::Value::string(), true);
  }
  rt::Array& array = items.as_array();
  if (array.count() == 0) array.resize(array.lo[0], array.lo[0]);
  array.elements.back() = rt::Value::string(line);
  // One more element at the upper end, the others kept in place (a list of n items is built in
  // amortised linear time, not by copying the array once per item).
  array.elements.push_back(array.element);
  ++array.hi[0];
}

int32_t project_item_level(std::string_view line) {
  int32_t pos = 1;
  return rt::int_of_text(dialogs::next_token(line, pos));
}

ProjectItem parse_project_item(std::string_view line) {
  ProjectItem item;
  int32_t pos = 1;
  dialogs::next_token(line, pos);
  item.level = project_item_level(line);
  std::string* fields[] = {&item.caption, &item.kind, &item.name, &item.file,
                           &item.date,    &item.picture, &item.picture2};
  for (std::string* field : fields) *field = unquoted(dialogs::next_token(line, pos));
  item.caption = bold_marks(item.caption);
  return item;
}

void PARSEPROJECTITEM(std::string_view line, int32_t& level, std::string& caption, std::string& kind,
                      std::string& name, std::string& file, std::string& date, std::string& picture,
                      std::string& picture2) {
  rt::Call call(CLASS, "PARSEPROJECTITEM", 0, PROJEDIT_ERRORHANDLER);
  ProjectItem item = parse_project_item(line);
  level = item.level;
  caption = std::move(item.caption);
  kind = std::move(item.kind);
  name = std::move(item.name);
  file = std::move(item.file);
  date = std::move(item.date);
  picture = std::move(item.picture);
  picture2 = std::move(item.picture2);
}

void MAKEPROJECTLIST(bool show_library, bool show_files, bool show_paths, std::string_view main_file,
                     const rt::Value& files, rt::Value& items) {
  rt::Call call(CLASS, "MAKEPROJECTLIST", 0, PROJEDIT_ERRORHANDLER);
  items = rt::Value::array(1, 1, rt::Value::string(), true);
  IDECORE::ProgramFolders read = IDECORE::program_folders();
  Folders folders{std::move(read.library), std::move(read.resources), std::move(read.compiler), {}, {}};
  rt::check();
  if (!files.is(rt::Kind::Array)) return;

  // The main program's files: the main file's full name without its extension.
  const rt::PathParts main_parts = rt::split_path_whole(main_file);
  const std::string main_stem = main_parts.drive + main_parts.folder + main_parts.base;

  for (const rt::Value& element : files.as_array().elements) {
    if (!element.is(rt::Kind::String)) continue;
    // A list written with CR LF line ends leaves the CR on each name; it is no part of the name.
    const std::string name = SYSTEM::STRRTRIMCRLF(element.as_str().str());
    if (name.empty()) continue;  // no file, no rows
    const std::string file = detail::resolve_paths(name, folders.resources, folders.compiler);
    if (SYSTEM::FILECHK(file) != 1) {
      rt::raise_assertion("'" + file + "' should be a fully qualified name.\n" +
                          "Check the paths in the resource file are correct.");
      rt::check();
    }
    const rt::PathParts parts = rt::split_path_whole(file);
    const std::string base = SYMBOLS::class_name_case(parts.base);
    const std::string folder = parts.drive + parts.folder;
    // The main class and the resource script of the same name.
    const bool is_main = SYSTEM::same_file_name(folder + parts.base, main_stem);
    const bool shown = is_main || show_library || !is_library_folder(folder, folders);
    rt::check();
    if (!shown) continue;

    const std::string date = date_of(file, folders);
    if (os::equal_fold(parts.ext, PRODUCT::SOURCE_EXT)) {
      std::string caption = "Class <B>" + base + "</B>" + suffix(show_files, show_paths, file);
      if (is_main) caption = "Main " + caption;
      ADDPROJECTITEM(1, caption, "Class", base, file, date, "class0.bmp", "", items);
    } else if (os::equal_fold(parts.ext, SYSTEM::EXT_RC)) {
      add_resource_rows(file, base, date, show_files, show_paths, folders, items);
    }
    rt::check();
  }
}

}  // namespace PROJEDIT
