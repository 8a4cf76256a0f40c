#include "library/system_paths.h"

#include <array>

#include "library/system_constants.h"
#include "library/system_strings.h"
#include "os/file_identity.h"
#include "os/files.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/path.h"
#include "runtime/resources.h"
#include "runtime/strings.h"
#include "runtime/windows.h"

namespace SYSTEM {

namespace {

constexpr const char* CLASS = "SYSTEM";

using os::has_drive;

// Whether the byte may stand in a folder or file name of the path. A name with a drive keeps
// FILE_NAME_CHARS, the characters such names were always checked against. A name from "/" is
// this system's own: there every byte but NUL and "/" may stand in a name, and only the control
// characters (a line ends a name in every list of names) and "\" (read as a separator) stay out.
using NameChar = bool (*)(unsigned char);

bool drive_name_char(unsigned char c) { return is_file_name_char(c); }
bool system_name_char(unsigned char c) { return c >= 32 && c != 127 && !rt::is_separator(static_cast<char>(c)); }

NameChar name_chars_of(const rt::PathParts& p) { return p.drive.empty() ? system_name_char : drive_name_char; }

// A separator, then groups of one or more name characters each ended by one separator.
bool folder_ok(std::string_view folder, NameChar name_char) {
  if (folder.empty() || !rt::is_separator(folder[0])) return false;
  bool in_group = false;
  for (char c : folder.substr(1)) {
    if (rt::is_separator(c)) {
      if (!in_group) return false;
      in_group = false;
    } else if (name_char(static_cast<unsigned char>(c))) {
      in_group = true;
    } else {
      return false;
    }
  }
  return !in_group;
}

// The drive rule and the folder rule: a complete folder.
bool complete_folder(const rt::PathParts& p) { return rt::from_root(p) && folder_ok(p.folder, name_chars_of(p)); }

// One or more name characters and an optional "*" after them, or "*" alone; `wild` tells whether
// the "*" is there.
bool name_ok(std::string_view name, NameChar name_char, bool& wild) {
  wild = !name.empty() && name.back() == '*';
  if (wild) name.remove_suffix(1);
  if (name.empty()) return wild;
  for (char c : name)
    if (!name_char(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

bool is_file_name_char(int32_t code) {
  return FILE_NAME_CHARS.is(rt::Kind::Set) && FILE_NAME_CHARS.as_set().has(code);
}

bool same_file_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const bool fold = has_drive(a) && has_drive(b);
  auto key = [fold](char c) {
    if (rt::is_separator(c)) return '/';
    return fold ? os::upper_ascii(c) : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (key(a[i]) != key(b[i])) return false;
  return true;
}

bool same_file(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  return same_file_name(a, b) || os::same_file(a, b);
}

void SPLITPATH(std::string_view path, std::string& drive, std::string& folder, std::string& name,
               std::string& ext) {
  rt::PathParts p = rt::split_path_whole(path);
  drive = std::move(p.drive);
  folder = std::move(p.folder);
  name = std::move(p.base);
  ext = std::move(p.ext);
}

std::string FILEGETDRIVE(std::string_view path) { return rt::split_path_whole(path).drive; }
std::string FILEGETDIR(std::string_view path) { return rt::split_path_whole(path).folder; }
std::string FILEGETFNAME(std::string_view path) { return rt::split_path_whole(path).base; }
std::string FILEGETEXT(std::string_view path) { return rt::split_path_whole(path).ext; }

int32_t DIRCHK(std::string_view path) {
  rt::PathParts p = rt::split_path_whole(path);
  if (!complete_folder(p) || !p.base.empty() || !p.ext.empty()) return -1;
  return p.folder.size() == 1 ? 0 : 1;
}

int32_t FILECHK(std::string_view path) {
  rt::PathParts p = rt::split_path_whole(path);
  if (!complete_folder(p)) return -1;
  bool wild_name = false;
  bool wild_ext = false;
  const NameChar name_char = name_chars_of(p);
  if (p.base.empty() || !name_ok(p.base, name_char, wild_name)) return -1;
  if (!p.ext.empty()) {
    std::string_view rest = std::string_view(p.ext).substr(1);
    if (rest.empty() || !name_ok(rest, name_char, wild_ext)) return -1;
  }
  return wild_name || wild_ext ? 0 : 1;
}

std::string APPRESOURCEFILE() { return rt::resource_file_name(); }

bool IS_RESOURCE_MEMORY_OPTS(std::string_view word) {
  static constexpr std::array<std::string_view, 7> WORDS{"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE",
                                                         "DISCARDABLE", "PURE", "IMPURE"};
  rt::Str upper;
  rt::STRUPPER(word, upper);
  for (std::string_view w : WORDS)
    if (upper == w) return true;
  return false;
}

std::string RESOURCEGETFILENAME(std::string_view file, std::string_view kind, std::string_view name) {
  rt::Call call(CLASS, "RESOURCEGETFILENAME");
  rt::Str text;
  rt::Str message;
  rt::RESOURCEINFO(file, kind, name, 0, text, message);
  if (!message.empty()) return {};
  return resource_entry_file(kind, text);
}

std::string resource_entry_file(std::string_view kind, std::string_view text) {
  // The entry's name is its first word; taken as a token, a name such as "2nd" or "_logo" would
  // break into other tokens and push the file name out of its place.
  const std::size_t name = text.find_first_not_of(" \t");
  if (name == std::string_view::npos) return {};
  const std::size_t after_name = text.find_first_of(" \t\r\n", name);
  if (after_name == std::string_view::npos) return {};

  int32_t pos = static_cast<int32_t>(after_name) + 1;
  rt::Str token;
  auto next = [&] {
    rt::STRNEXTTOKEN(text, pos, token);
    return !token.empty();
  };
  // The kind, for DBFILE its memory word, then the file.
  const int file_token = kind == "DBFILE" ? 3 : 2;
  for (int n = 1; n <= file_token; ++n)
    if (!next()) return {};
  if (kind != "DBFILE") {
    while (IS_RESOURCE_MEMORY_OPTS(token))
      if (!next()) return {};
  }

  std::string_view quoted = token;
  if (quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"') quoted = quoted.substr(1, quoted.size() - 2);
  rt::Str unescaped;
  rt::STRUNESCAPE(quoted, unescaped);
  // A name from "/" is complete as it is; "\" in its place would make it a name without a drive.
  if (!unescaped.empty() && unescaped.str().front() == '/') return unescaped.take();
  return STRCHG(unescaped, "/", "\\", 1, MAXINT);
}

}  // namespace SYSTEM
