/*
 * Takes file names apart and completes them by working on their text. Both splitters share
 * split_path_whole; split_path then cuts each part separately. full_path checks the length limit
 * twice, on the name given and on the result, because the current folder can make a short name too
 * long.
 */
#include "runtime/path.h"

#include <vector>

#include "os/files.h"
#include "os/patterns.h"

namespace rt {

namespace {

std::string part(std::string_view text) { return std::string(text.substr(0, NAME_MAX_CHARS - 1)); }

}  // namespace

char separator_of(std::string_view name) {
  std::size_t at = last_separator(name);
  return at == std::string_view::npos ? '/' : name[at];
}

std::string with_separator(std::string_view name) {
  std::string s(name);
  if (!ends_with_separator(s)) s += separator_of(s);
  return s;
}

std::string_view without_separator(std::string_view name) {
  // Removes a single separator, so the root "/" becomes empty.
  if (ends_with_separator(name)) name.remove_suffix(1);
  return name;
}

PathParts split_path_whole(std::string_view name) {
  PathParts p;
  if (os::has_drive(name)) {
    p.drive = std::string(name.substr(0, 2));
    name.remove_prefix(2);
  }
  std::size_t sep = last_separator(name);
  std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  std::string_view file = name.substr(start);
  // Searching only behind the last separator keeps a folder's dot out of the extension. A name
  // such as ".cfg" has an empty base and the extension ".cfg".
  std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) {
    p.ext = std::string(file.substr(dot));
    file = file.substr(0, dot);
  }
  p.base = std::string(file);
  p.folder = std::string(p.base.empty() && p.ext.empty() ? name : name.substr(0, start));
  return p;
}

PathParts split_path(std::string_view name) {
  PathParts p = split_path_whole(name);
  for (std::string* s : {&p.folder, &p.base, &p.ext}) *s = part(*s);
  return p;
}

// A leading "\" counts only after a drive: "C:\a" and "/a" start at a root, "\a" and "C:a" do not.
bool from_root(const PathParts& parts) {
  if (parts.folder.empty() || !is_separator(parts.folder[0])) return false;
  return !parts.drive.empty() || parts.folder[0] == '/';
}

std::string full_path(std::string_view name) {
  name = name_in_limit(name);
  if (name.empty()) return {};
  std::string root;  // the drive and the root separator, or the current folder's root
  std::string_view rest;
  // Declared at this level because rest and the views in parts point into it until the result is
  // built.
  std::string relative_base;
  char sep = '/';
  if (os::has_drive(name) && name.size() > 2 && is_separator(name[2])) {
    root = std::string(name.substr(0, 3));
    // The root's separator joins the whole result: "C:\a/b" becomes "C:\a\b".
    sep = name[2];
    rest = name.substr(3);
  } else if (is_separator(name[0])) {
    root = std::string(1, name[0]);  // the current drive, which is empty here
    sep = name[0];
    rest = name.substr(1);
  } else {
    // Relative, also to a drive ("C:a.cls"): every drive's current folder is the process's.
    std::string_view tail = os::has_drive(name) ? name.substr(2) : name;
    std::string cwd = os::current_folder();
    root.assign(1, '/');
    // The folder's leading "/" is dropped because root already supplies it; a current folder of
    // "/" adds nothing.
    relative_base = cwd.size() > 1 ? cwd.substr(1) + "/" : std::string();
    relative_base += tail;
    rest = relative_base;
  }
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  // i may equal rest.size(), after a trailing separator or for an empty rest; that empty component
  // is skipped below like one between doubled separators.
  while (i <= rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !is_separator(rest[j])) ++j;
    std::string_view c = rest.substr(i, j - i);
    if (c == "..") {
      // At the root ".." has nothing to remove and is ignored: "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(c);
    }
    i = j + 1;
  }
  std::string out = root;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += sep;
    out += parts[k];
  }
  // A trailing separator survives, but without parts the root already ends in one, and a second
  // would double it.
  if (!parts.empty() && ends_with_separator(rest)) out += sep;
  if (out.size() > NAME_MAX_CHARS) return {};
  return out;
}

bool has_wildcards(std::string_view pattern) { return os::has_wildcards(pattern); }

bool wildcard_match(std::string_view pattern, std::string_view name) { return os::wildcard_match(pattern, name); }

}  // namespace rt
