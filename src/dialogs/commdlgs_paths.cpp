// COMMDLGS's path macros of stored file names, the prefix test, the example browser's item
// markers and closing every window but the main one.
//
// A stored file name may begin with "<RESOURCEDIR>\" or "<COMPILERDIR>\", which stand for the
// resource and compiler folders of the settings (each ending in a separator). Resolving also
// reads "{RESOURCEDIR}\" and "{COMPILERDIR}\", and "/" after any of them.
#include <algorithm>
#include <string>
#include <string_view>

#include "dialogs/commdlgs.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/path.h"
#include "runtime/properties.h"
#include "runtime/reference.h"
#include "runtime/strings.h"
#include "runtime/windows.h"

namespace COMMDLGS {

namespace {

const char* const CLASS = "COMMDLGS";

}  // namespace

std::string FILERESOLVEPATHS(std::string_view name, std::string_view resource_dir, std::string_view compiler_dir) {
  rt::Call call(CLASS, "FILERESOLVEPATHS", 0, COMMDLGS_ERRORHANDLER);
  std::string out(name);
  // Every macro begins with '<' or '{': a name with neither holds none (most names), and no folder
  // is put in that a later macro could match.
  if (std::none_of(name.begin(), name.end(), [](char c) { return c == '<' || c == '{'; })) return out;
  for (const char* macro : {"<RESOURCEDIR>", "{RESOURCEDIR}"})
    for (const char* separator : {"\\", "/"})
      out = SYSTEM::STRCHG(out, std::string(macro) + separator, resource_dir);
  for (const char* macro : {"<COMPILERDIR>", "{COMPILERDIR}"})
    for (const char* separator : {"\\", "/"})
      out = SYSTEM::STRCHG(out, std::string(macro) + separator, compiler_dir);
  return out;
}

std::string FILEUNRESOLVEPATHS(std::string_view name, std::string_view resource_dir, std::string_view compiler_dir) {
  rt::Call call(CLASS, "FILEUNRESOLVEPATHS", 0, COMMDLGS_ERRORHANDLER);
  struct Folder {
    std::string_view path, macro;
  };
  const Folder resource{resource_dir, "<RESOURCEDIR>\\"}, compiler{compiler_dir, "<COMPILERDIR>\\"};
  const bool resource_first = resource_dir.size() > compiler_dir.size();
  for (const Folder& f : {resource_first ? resource : compiler, resource_first ? compiler : resource})
    if (!rt::is_unset_folder(f.path) && STRSTARTSWITH(name, f.path))
      return SYSTEM::STRCHG(name, f.path, f.macro, 1, 1, true);
  return std::string(name);
}

bool STRSTARTSWITH(std::string_view text, std::string_view prefix) {
  rt::Call call(CLASS, "STRSTARTSWITH", 0, COMMDLGS_ERRORHANDLER);
  if (prefix.size() > text.size()) return false;
  return rt::STRCOMPARE(text.substr(0, prefix.size()), prefix, rt::STR_IGNORECASE) == 0;
}

std::string REMOVECONTROLCHARS(std::string_view text) {
  if (text.empty()) return {};
  for (char marker : {MARKER_CHAR, MARKER_CHAR2})
    if (text.front() == marker && text.back() == marker)
      return std::string(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view());
  return std::string(text);
}

bool CLOSEALL() {
  rt::Call call(CLASS, "CLOSEALL", 0, COMMDLGS_ERRORHANDLER);
  rt::Value list;
  rt::WINDOWLIST(list);
  for (rt::Value& window : list.as_list().items) {
    rt::Str name;
    rt::STRLOWER(rt::GETNAME(window), name);
    if (name.str() == "main") continue;
    rt::UNLOAD(window);
    // A window whose close handler refused stays loaded and visible.
    bool visible = false;
    if (SYSTEM::ISLOADED(window)) rt::GETVISIBLE_WINDOW(window, visible);
    if (rt::check()) return false;
    if (visible) return false;
  }
  return true;
}

}  // namespace COMMDLGS
