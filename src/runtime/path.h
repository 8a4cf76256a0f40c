// File names as the run-time reads them.
//
// Both "\" and "/" separate folders. A name beginning with a letter and ":" has a drive; a name
// beginning with "/" is complete with an empty drive. Where a routine adds a separator it adds
// the one the name already uses, and "/" when the name has none. Routines on names take names of
// at most 255 characters; a longer name is refused as a whole, never cut: a cut name is the name
// of another file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

inline constexpr std::size_t NAME_MAX_CHARS = 255;

// Whether the routines refuse the name for its length.
inline bool name_too_long(std::string_view name) { return name.size() > NAME_MAX_CHARS; }
// The name when the routines take it; the empty text, which names no file, when it is too long.
inline std::string_view name_in_limit(std::string_view name) { return name_too_long(name) ? std::string_view() : name; }

inline bool is_separator(char c) { return c == '\\' || c == '/'; }
inline bool ends_with_separator(std::string_view name) { return !name.empty() && is_separator(name.back()); }
// The position of the name's last separator; npos when it holds none. (A plain scan: the
// library's search for one of a set of characters looks up the set once per character.)
inline std::size_t last_separator(std::string_view name) {
  for (std::size_t i = name.size(); i > 0; --i)
    if (is_separator(name[i - 1])) return i - 1;
  return std::string_view::npos;
}
// Whether a folder setting is left empty: empty, or the lone separator an empty setting becomes
// once a separator is added. It stands for no folder and matches no name (the root would match
// every complete name).
inline bool is_unset_folder(std::string_view folder) {
  return folder.empty() || (folder.size() == 1 && is_separator(folder[0]));
}
// The separator to add to a name: the last one it holds, "/" when it holds none.
char separator_of(std::string_view name);
// The name with its separator added unless it already ends with one.
std::string with_separator(std::string_view name);
// The name without one trailing separator.
std::string_view without_separator(std::string_view name);

// The four parts of a name (each at most 254 characters, the drive at most 2):
//   drive   the first two characters when they are a letter and ":"; else empty;
//   ext     from the last "." after the last separator (and the drive) to the end, dot included;
//   base    between the last separator and the extension;
//   folder  between the drive and the base name, its separators included; everything after the
//           drive when there is neither base name nor extension.
// C:\work\a.cls -> C: \work\ a .cls;  C:\work\ -> C: \work\;  a.b\c -> "" a.b\ c ""
struct PathParts {
  std::string drive;
  std::string folder;
  std::string base;
  std::string ext;
};
PathParts split_path(std::string_view name);
// The same parts, none of them cut.
PathParts split_path_whole(std::string_view name);

// Whether the parts start at a root: a drive with a folder from its root, or a name from "/".
bool from_root(const PathParts& parts);

// The complete form of a name, as a relative name means it in the current folder: "." and ".."
// are resolved; the empty text when the name is empty or the result exceeds 255 characters.
std::string full_path(std::string_view name);

// Patterns: "*" stands for any run of characters, "?" for one; a trailing ".*" also matches a
// name without an extension. A pattern with wildcards ignores the case of a-z; a name without
// them matches only itself, exactly.
bool has_wildcards(std::string_view pattern);
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace rt
