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

// A menu item's caption reads back at most 255 characters long: "&", the digit, a blank and the
// name.
constexpr std::size_t MRU_NAME_MAX = 255 - 3;

// The section's values in file order, each without its trailing CR and LF; a value the list
// cannot hold (one written by hand) is left out.
std::vector<std::string> read_list(std::string_view ini, std::string_view section) {
  std::string text = PROFSTR::PROFILESTRGET(ini, section, "");
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) lf = text.size();
    std::string entry = SYSTEM::STRRTRIMCRLF(std::string_view(text).substr(pos, lf - pos));
    if (entry.empty() || mru_can_hold(entry)) out.push_back(std::move(entry));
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

bool mru_can_hold(std::string_view file) {
  const bool quoted = file.size() >= 2 && file.front() == '"' && file.back() == '"';
  return !file.empty() && file.size() <= MRU_NAME_MAX && file.find_first_of("\r\n") == std::string_view::npos &&
         !quoted;
}

// Names that differ only in letter case are different files here, so entries compare exactly.
void SAVEMRUITEM(std::string_view ini, std::string_view section, int32_t count, std::string_view file) {
  if (ini.empty() || section.empty() || file.empty() || count <= 0 || file == UNTITLED) return;
  if (!mru_can_hold(file)) return;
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
