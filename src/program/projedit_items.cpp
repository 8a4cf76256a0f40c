// PROJEDIT: project items and the building of a program's item list from its input files.
#include <string>

#include "dialogs/propedit.h"
#include "dialogs/text_scan.h"
#include "library/dbutil.h"
#include "library/product.h"
#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/files.h"
#include "runtime/resources.h"
#include "shell/idecore.h"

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

// Where a program's rows come from, read once per list.
struct Folders {
  std::string library;
  std::string resources;
  std::string compiler;
};

using detail::folder_of;
using detail::name_with_extension;

// The suffix of a row whose file is `file`.
std::string suffix(bool show_files, bool show_paths, std::string_view file) {
  if (show_paths) return " (" + std::string(file) + ")";
  if (show_files) return " (" + name_with_extension(file) + ")";
  return {};
}

// In the library folder or in a folder directly below it. No library folder: no library file.
bool is_library_file(std::string_view file, const Folders& f) {
  if (f.library.empty()) return false;
  const std::string folder = folder_of(file);
  if (DBUTIL::DIRFINDPATH(folder, f.library)) return true;
  return SYSTEM::DIRCHK(folder) == 1 && DBUTIL::DIRFINDPATH(IDECORE::GETPARENTDIR(folder), f.library);
}

// The file without its extension names the main file without its extension: the main class and
// the resource script of the same name.
bool is_main_program_file(std::string_view file, std::string_view main_file) {
  auto stem = [](std::string_view name) { return folder_of(name) + SYSTEM::FILEGETFNAME(name); };
  return SYSTEM::same_file_name(stem(file), stem(main_file));
}

// The listing of the script's entries of one kind, one line per entry.
std::string entries_of(std::string_view script, std::string_view kind) {
  rt::Str listing;
  rt::Str message;
  rt::RESOURCEINFO(script, kind, "*", 0, listing, message);
  return listing.take();
}

template <typename Each>
void each_entry(const std::string& listing, Each each) {
  std::size_t n = 0;
  dialogs::each_line(listing, [&n](std::string_view) { return ++n, true; });
  std::size_t j = 0;
  dialogs::each_line(listing, [&](std::string_view line) {
    each(line, ++j, n);
    return true;
  });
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
                       bool show_paths, const Folders& folders, rt::Value& items) {
  const std::string own_suffix = suffix(show_files, show_paths, script);

  const std::string dialogs = entries_of(script, "DIALOG");
  if (dialogs.empty()) {
    ADDPROJECTITEM(1, "Dialogs" + own_suffix, "DIALOG", base, script, date, "resource0.bmp", "", items);
  } else {
    ADDPROJECTITEM(1, "Dialogs" + own_suffix, "DIALOG", base, script, date, "resource1.bmp", "resource2.bmp", items);
  }
  each_entry(dialogs, [&](std::string_view line, std::size_t j, std::size_t n) {
    const std::string name = dialogs::first_token(line);
    ADDPROJECTITEM(2, "DIALOG <B>" + name + "</B>" + own_suffix, "DIALOG", name, script, date,
                   j < n ? "resource3.bmp" : "resource4.bmp", "", items);
  });

  each_entry(entries_of(script, "VERSIONINFO"), [&](std::string_view line, std::size_t, std::size_t) {
    const std::string name = dialogs::first_token(line);
    ADDPROJECTITEM(1, "VERSIONINFO <B>" + name + "</B>" + own_suffix, "VERSIONINFO", name, script, date,
                   "versioninfo0.bmp", "", items);
  });

  const std::string script_folder = folder_of(script);
  for (const Group& g : FILE_GROUPS) {
    const std::string listing = entries_of(script, g.kind);
    if (listing.empty()) continue;
    ADDPROJECTITEM(1, g.caption + own_suffix, g.kind, base, script, date, g.pictures[0], g.pictures[1], items);
    each_entry(listing, [&](std::string_view line, std::size_t j, std::size_t n) {
      int32_t pos = 1;
      const std::string name = dialogs::next_token(line, pos);
      dialogs::next_token(line, pos);  // the separator between name and kind
      const std::string kind_word = dialogs::next_token(line, pos);
      std::string file = SYSTEM::RESOURCEGETFILENAME(script, kind_word, name);
      file = rt::COMBINEPATH(detail::resolve_paths(file, folders.resources, folders.compiler), script_folder);
      ADDPROJECTITEM(2, kind_word + " <B>" + name + "</B>" + suffix(show_files, show_paths, file), kind_word, name,
                     file, rt::FILEDATETEXT(rt::Value::string(file)), j < n ? g.pictures[2] : g.pictures[3], "",
                     items);
    });
  }
}

}  // namespace

void ADDPROJECTITEM(int32_t level, std::string_view caption, std::string_view kind, std::string_view name,
                    std::string_view file, std::string_view date, std::string_view picture,
                    std::string_view picture2, rt::Value& items) {
  rt::Call call(CLASS, "ADDPROJECTITEM", 0, PROJEDIT_ERRORHANDLER);
  std::string line = SYSTEM::STR(level);
  for (std::string_view field : {caption, kind, name, file, date, picture}) {
    line.append(" \"").append(field).append("\"");
  }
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
  const Folders folders{IDECORE::GETINHERITEDLIBPATH(), IDECORE::GETRESOURCEDIR(), IDECORE::GETCOMPILERDIR()};
  rt::check();
  if (!files.is(rt::Kind::Array)) return;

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
    const std::string base = PROPEDIT::STRNAMECASE(SYSTEM::FILEGETFNAME(file));
    const std::string ext = SYSTEM::FILEGETEXT(file);
    const std::string date = rt::FILEDATETEXT(rt::Value::string(file));
    const bool is_main = is_main_program_file(file, main_file);
    const bool shown = is_main || show_library || !is_library_file(file, folders);
    rt::check();
    if (!shown) continue;

    if (os::equal_fold(ext, PRODUCT::SOURCE_EXT)) {
      std::string caption = "Class <B>" + base + "</B>" + suffix(show_files, show_paths, file);
      if (is_main) caption = "Main " + caption;
      ADDPROJECTITEM(1, caption, "Class", base, file, date, "class0.bmp", "", items);
    } else if (os::equal_fold(ext, SYSTEM::EXT_RC)) {
      add_resource_rows(file, base, date, show_files, show_paths, folders, items);
    }
    rt::check();
  }
}

}  // namespace PROJEDIT
