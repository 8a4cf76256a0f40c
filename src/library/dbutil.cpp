#include "library/dbutil.h"

#include <cstdint>
#include <vector>

#include "datafiles/text_chars.h"
#include "library/system_constants.h"
#include "library/system_paths.h"
#include "library/system_strings.h"
#include "os/command_line.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/strings.h"

namespace DBUTIL {

namespace {

constexpr const char* CLASS = "DBUTIL";
constexpr int32_t BOUNDED_NAME = 255;

using rt::chars::is_blank;
using rt::chars::is_digit;
using rt::chars::is_letter;

// The entries of a folder list without their line ends: ";" and LF end an entry, and a text
// not ended by one of them ends with its last entry.
std::vector<std::string> entries_of(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    const bool end = i == list.size();
    if (!end && list[i] != ';' && list[i] != '\n') continue;
    if (!end || start < list.size() || list.empty()) out.push_back(SYSTEM::STRRTRIMCRLF(list.substr(start, i - start)));
    start = i + 1;
  }
  return out;
}

// The text as a String of at most 255 characters (a longer one is cut, 615).
std::string bounded(std::string_view text) {
  rt::Str s(BOUNDED_NAME);
  s.assign(text);
  return s.take();
}

// A scanner of the output text at a 1-based position; code 0 outside the text.
struct Scan {
  std::string_view text;
  int32_t pos;
  unsigned char c(int32_t ahead = 0) const {
    const int64_t p = static_cast<int64_t>(pos) + ahead;
    return p >= 1 && p <= static_cast<int64_t>(text.size()) ? static_cast<unsigned char>(text[p - 1]) : 0;
  }
  bool at_end() const { return pos > static_cast<int64_t>(text.size()); }
  void skip_blanks() {
    while (is_blank(c())) ++pos;
  }
  std::string digits() {
    std::string d;
    while (is_digit(c())) {
      d += static_cast<char>(c());
      ++pos;
    }
    return d;
  }
};

// The file as the output names it, or as found in the folders when it has neither drive nor
// folder.
std::string resolve(std::string file, std::string_view folders) {
  if (file.empty() || folders.empty() || !SYSTEM::FILEGETDRIVE(file).empty() || !SYSTEM::FILEGETDIR(file).empty())
    return file;
  std::string found = FILEFINDPATHNAME(file, folders);
  return found.empty() ? file : found;
}

std::string location(std::string_view file, int32_t line, int32_t number) {
  return SYSTEM::STRADDQUOTES(file) + " " + std::to_string(line) + " " + std::to_string(number) +
         std::string(SYSTEM::NEWLINE);
}

std::string no_location() { return "- 0 0" + std::string(SYSTEM::NEWLINE); }

// The first name "file" n ".tmp" in the folder under which nothing exists.
std::string first_free(const std::string& folder) {
  for (int32_t n = 1; n < SYSTEM::MAXINT; ++n) {
    std::string name = folder + "file" + std::to_string(n) + ".tmp";
    if (rt::FILESIZE(name) < 0) return name;
  }
  return {};
}

// A name's base and the value of its trailing digits; `has_digits` tells whether it has any.
void split_number(std::string_view name, std::string& base, int32_t& number, bool& has_digits) {
  std::size_t end = name.size();
  while (end > 0 && is_digit(name[end - 1])) --end;
  base = std::string(name.substr(0, end));
  has_digits = end < name.size();
  number = has_digits ? rt::int_of_text(name.substr(end)) : 0;
}

}  // namespace

std::string ADDDRIVELETTERS(std::string_view drive, std::string_view list) {
  rt::Call call(CLASS, "ADDDRIVELETTERS");
  if (SYSTEM::STRTRIM(list).empty() || drive.size() != 2 || !is_letter(drive[0]) || drive[1] != ':')
    return std::string(list);
  std::string out;
  for (const std::string& line : entries_of(list)) {
    const std::string entry = SYSTEM::STRTRIM(line);
    const bool complete = !SYSTEM::FILEGETDRIVE(entry).empty() || (!entry.empty() && entry[0] == '/');
    out += (complete ? "" : std::string(drive)) + entry + ";";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

void TERMINATEPATHS(std::string& list) {
  rt::Call call(CLASS, "TERMINATEPATHS");
  if (!list.empty() && list.back() == ';') list.pop_back();
  if (list.empty()) return;
  std::string out;
  std::size_t entry = 0;  // where the current entry begins in `out`
  // The separator an entry gains: the one it already uses, "/" when it has none.
  auto separator = [&] { return rt::separator_of(std::string_view(out).substr(entry)); };
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == ';') {
      if (i > 0 && !rt::is_separator(list[i - 1])) out += separator();
      out += ';';
      entry = out.size();
    } else {
      out += list[i];
    }
  }
  if (!rt::ends_with_separator(out)) out += separator();
  out += ';';
  list = std::move(out);
}

bool DIRFINDPATH(std::string_view folder_in, std::string_view list) {
  rt::Call call(CLASS, "DIRFINDPATH");
  std::string folder = bounded(folder_in);
  if (folder.empty()) return false;
  const std::string dir = SYSTEM::FILEGETDIR(folder);
  if (dir.empty() || !rt::is_separator(dir[0])) return false;
  const std::string drive = SYSTEM::FILEGETDRIVE(rt::CURRENTFOLDER());
  if (SYSTEM::FILEGETDRIVE(folder).empty()) folder = drive + folder;
  for (const std::string& e : entries_of(list)) {
    std::string entry = bounded(e);
    if (entry.empty()) continue;
    entry = rt::with_separator(entry);
    if (SYSTEM::FILEGETDRIVE(entry).empty()) entry = drive + entry;
    if (SYSTEM::same_file_name(entry, folder)) return true;
  }
  return false;
}

std::string FILEFINDPATHNAME(std::string_view name, std::string_view list) {
  rt::Call call(CLASS, "FILEFINDPATHNAME");
  if (SYSTEM::FILECHK(name) != -1 || SYSTEM::FILEGETFNAME(name).empty()) return {};
  std::string drive, folder, base, ext;
  SYSTEM::SPLITPATH(name, drive, folder, base, ext);
  const std::string relative = bounded(folder + base + ext);
  for (const std::string& e : entries_of(list)) {
    const std::string entry = bounded(e);
    if (entry.empty()) continue;
    std::string full = rt::with_separator(entry) + relative;
    if (rt::FILESIZE(full) >= 0) return full;
  }
  return {};
}

void FILEGETERRORLINE(std::string_view text, int32_t& pos, std::string& file, int32_t& line, int32_t& number) {
  file.clear();
  line = 0;
  number = 0;
  Scan s{text, pos};
  s.skip_blanks();
  while ((SYSTEM::is_file_name_char(s.c()) || rt::is_separator(static_cast<char>(s.c()))) && s.c() != '(' &&
         s.c() != ':') {
    file += static_cast<char>(s.c());
    ++s.pos;
  }
  s.skip_blanks();
  if (s.c() == '(') {
    ++s.pos;
    s.skip_blanks();
    line = rt::int_of_text(s.digits());
    s.skip_blanks();
    if (s.c() == ')') ++s.pos;
  }
  s.skip_blanks();
  if (s.c() == ':') ++s.pos;
  s.skip_blanks();
  std::string word;
  for (int32_t k = 0; k < 5; ++k) word += static_cast<char>(s.c(k) >= 'A' && s.c(k) <= 'Z' ? s.c(k) + 32 : s.c(k));
  if (word == "error" || word == "fatal") s.pos += 5;
  s.skip_blanks();
  number = rt::int_of_text(s.digits());
  if (number == 0) {
    file.clear();
    line = 0;
  }
  // Every character up to CR or LF is passed, a NUL byte too: the caller's walk must move on.
  while (!s.at_end() && s.c() != '\r' && s.c() != '\n') ++s.pos;
  if (s.c() == '\r') ++s.pos;
  if (s.c() == '\n') ++s.pos;
  pos = s.pos;
}

std::string FILEGETERROR(std::string_view text, int32_t caret, std::string_view folders) {
  rt::Call call(CLASS, "FILEGETERROR");
  std::string file;
  int32_t line = 0;
  int32_t number = 0;
  if (caret >= 1) {
    Scan s{text, caret};
    int32_t start = 0;  // the line to read; 0 once the top of the text was passed
    for (;;) {
      while (s.pos >= 1 && s.c() != '\n') --s.pos;
      start = s.pos + 1;
      Scan head{text, start};
      head.skip_blanks();
      if (head.c() != '>') break;
      s.pos = start - 1;
      if (s.c() == '\n') --s.pos;
      if (s.pos < 1) {
        start = 0;
        break;
      }
    }
    FILEGETERRORLINE(text, start, file, line, number);
    file = resolve(std::move(file), folders);
    return file.empty() ? no_location() : location(file, line, number);
  }
  std::string out;
  int32_t pos = 1;
  while (pos <= static_cast<int32_t>(text.size())) {
    FILEGETERRORLINE(text, pos, file, line, number);
    file = resolve(std::move(file), folders);
    if (!file.empty()) out += location(file, line, number);
  }
  return out.empty() ? no_location() : out;
}

std::string FILESUBSTITUTENAME(std::string_view templ, std::string_view marker, std::string_view file) {
  rt::Call call(CLASS, "FILESUBSTITUTENAME");
  if (marker.size() != 1 || SYSTEM::STRFIND(file, marker) != 0 || !SYSTEM::FILEGETEXT(file).empty())
    return std::string(templ);
  // One pass from left to right: a replacement is never searched again, whatever it holds.
  std::string out;
  std::size_t from = 0;
  for (std::size_t p; (p = templ.find(marker[0], from)) != std::string_view::npos;) {
    std::size_t j = p + 1;
    while (j < templ.size() && (templ[j] == '.' || is_letter(templ[j]) || is_digit(templ[j])))
      ++j;
    const std::string name = std::string(file) + std::string(templ.substr(p + 1, j - p - 1));
    out += templ.substr(from, p - from);
    out += name.empty() ? name : os::quote_argument(name);
    from = j;
  }
  out += templ.substr(from);
  return out;
}

std::string FILETEMPNAME() {
  rt::Call call(CLASS, "FILETEMPNAME");
  return first_free(rt::PROGRAMFOLDER());
}

std::string FILETEMPNAME(std::string_view folder) {
  rt::Call call(CLASS, "FILETEMPNAME");
  if (rt::DISKSPACE(folder) <= 0) return {};
  return first_free(std::string(folder));
}

void FILETEMPNAME(std::string_view folder, std::string_view name, std::string_view ext, std::string& current,
                  std::string& next) {
  rt::Call call(CLASS, "FILETEMPNAME");
  std::string base;
  int32_t number = 0;
  bool has_digits = false;
  split_number(name, base, number, has_digits);
  const std::string e(!ext.empty() && ext[0] == '.' ? ext.substr(1) : ext);
  const std::string listing =
      rt::FILELIST_FLAGS(std::string(folder) + base + "*." + e, rt::FILELIST_NORMAL | rt::FILELIST_READONLY);
  for (std::size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string listed_base;
    int32_t listed = 0;
    split_number(SYSTEM::FILEGETFNAME(std::string_view(listing).substr(start, end - start)), listed_base, listed,
                 has_digits);
    if (has_digits && listed > number && os::equal_fold(listed_base, base)) number = listed;
  }
  current = base + (number != 0 ? std::to_string(number) : std::string()) + "." + e;
  next = base + std::to_string(static_cast<int32_t>(static_cast<uint32_t>(number) + 1u)) + "." + e;
  // A folder that cannot be listed hides the names it holds: the next name is never one taken.
  for (int32_t n = number; rt::FILESIZE(std::string(folder) + next) >= 0 && n < INT32_MAX - 1;)
    next = base + std::to_string(++n + 1) + "." + e;
}

}  // namespace DBUTIL
