// The recent-files list: the section of the settings file, read afresh and written whole by
// every routine, newest entry first.
#include <string>
#include <vector>

#include "editor/textedit.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/properties.h"
#include "runtime/reference.h"

namespace TEXTEDIT {

namespace {

// The section's values in file order, each without its trailing CR and LF.
std::vector<std::string> read_list(std::string_view ini, std::string_view section) {
  std::string text = PROFSTR::PROFILESTRGET(ini, section, "");
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) lf = text.size();
    out.push_back(SYSTEM::STRRTRIMCRLF(std::string_view(text).substr(pos, lf - pos)));
    pos = lf + 1;
  }
  return out;
}

void write_list(std::string_view ini, std::string_view section, const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) text += e + "\n";
  PROFSTR::PROFILESTRPUT(ini, section, "", text);
}

}  // namespace

// Names that differ only in letter case are different files here, so entries compare exactly.
void SAVEMRUITEM(std::string_view ini, std::string_view section, int32_t count, std::string_view file) {
  if (ini.empty() || section.empty() || file.empty() || count <= 0 || file == UNTITLED) return;
  std::vector<std::string> entries{std::string(file)};
  for (const std::string& old : read_list(ini, section)) {
    if (static_cast<int32_t>(entries.size()) >= count || old.empty()) break;
    if (old != file) entries.push_back(old);
  }
  write_list(ini, section, entries);
}

void REMOVEMRUITEM(std::string_view ini, std::string_view section, std::string_view file) {
  if (ini.empty() || section.empty() || file.empty()) return;
  std::vector<std::string> kept;
  for (const std::string& old : read_list(ini, section))
    if (!old.empty() && old != file) kept.push_back(old);
  write_list(ini, section, kept);
}

void LOADMRULIST(std::string_view ini, std::string_view section, int32_t count, const rt::Value& first,
                 const rt::Value& second) {
  if (ini.empty() || section.empty() || count <= 0) return;
  if (rt::GETTYPEOF(first) != "Menuitem" || rt::GETTYPEOF(second) != "Menuitem") return;
  std::vector<std::string> entries = read_list(ini, section);
  int32_t p = rt::CONTROLARRAYPOS(first, second);
  for (int32_t i = 1; i <= count; ++i) {
    std::string entry = i <= static_cast<int32_t>(entries.size()) ? entries[i - 1] : std::string();
    rt::SETCAPTION(rt::CONTROLARRAY(first, p + i - 1), "&" + std::to_string(i) + " " + entry);
  }
}

}  // namespace TEXTEDIT
