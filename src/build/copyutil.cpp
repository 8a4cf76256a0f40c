/*
 * Works on file lists held as text, one name per line with optional further fields after a tab.
 * One group of routines packs the files onto volumes of a fixed capacity: GETSEGMENTEDFILELIST
 * gives each file its rounded size and volume number, and the list it fills is what
 * GETDISKFILELIST and GETEXTNFILELIST turn back into text. The others copy or delete the files of
 * a list, look a file up in a directory listing, and sort lines. Apart from the unit state nothing
 * is kept between calls.
 */
#include "build/copyutil.h"

#include <algorithm>

#include "library/system.h"
#include "os/lines.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/path.h"
#include "runtime/strings.h"

namespace COPYUTIL {

rt::UnitState unit;

namespace {

// In bytes. Names over this length are skipped or refused, not shortened.
constexpr std::size_t LIST_NAME_MAX = 255;
// STRSORT keeps this many bytes of a line; the rest of a longer line is not in its result.
constexpr std::size_t SORT_LINE_MAX = 1024;

// The file a line of a file list names.
std::string_view line_name(std::string_view line) { return line.substr(0, line.find(TAB)); }

std::string name_and_ext(std::string_view path) { return SYSTEM::FILEGETFNAME(path) + SYSTEM::FILEGETEXT(path); }

bool is_field_gap(char c) { return c == BLANK || c == TAB; }

// With `source`, a name is appended to both folders, so "sub\a.txt" keeps its subfolder. Without
// it, the names are full paths and the target gets just the file name and extension. Folders are
// joined as they are, so they must end with their separator.
void copy_list(std::string_view files, const std::string* source, std::string_view destination) {
  const std::vector<std::string> lines = os::ended_lines_trimmed(files);
  if (lines.empty() || rt::DISKSPACE(destination) <= 0) return;
  if (source != nullptr && rt::DISKSPACE(*source) <= 0) return;
  for (std::string_view line : lines) {
    const std::string name(line_name(line));
    const std::string from = source != nullptr ? *source + name : name;
    const std::string to = std::string(destination) + (source != nullptr ? name : name_and_ext(from));
    if (from.size() > LIST_NAME_MAX || to.size() > LIST_NAME_MAX) continue;  // a cut name is another file
    if (rt::FILESIZE(from) < 0 || rt::FILESIZE(to) >= 0) continue;          // never overwrite
    rt::COPYFILE(rt::Value::string(from), rt::Value::string(to));
    rt::check();
    // Different sizes, which includes a target that was not made (-1), end the whole list: the
    // files after it are not tried.
    if (rt::FILESIZE(from) != rt::FILESIZE(to)) return;
  }
}

}  // namespace

// All or nothing: one file that is missing, has too long a name or is larger than a volume empties
// the list. `unit_size` is a divisor and must be above 0.
void GETSEGMENTEDFILELIST(std::string_view files, int32_t capacity, int32_t unit_size, SegmentedFileList& list) {
  rt::Call call("COPYUTIL", "GETSEGMENTEDFILELIST", 0, COPYUTIL_ERRORHANDLER);
  list.clear();
  for (std::string_view line : os::ended_lines_trimmed(files)) {
    Tsegmentedfile f;
    f.name = std::string(line_name(line));
    // A longer name is refused rather than cut to the name of another file.
    f.size = f.name.size() > LIST_NAME_MAX ? -1 : rt::FILESIZE(f.name);
    const int64_t rest = f.size % unit_size;
    // Rounds up to whole units: with units of 512, size 1000 has rest 488 and takes 1000 - 488 +
    // 512 = 1024, while 1024 stays 1024. The sum is 64 bits wide because rounding can pass the
    // 32-bit limit; the capacity test comes before the cast back.
    const int64_t alloc = rest == 0 ? f.size : int64_t{f.size} - rest + unit_size;
    if (f.size < 0 || alloc > capacity) {
      list.clear();
      return;
    }
    f.allocsize = static_cast<int32_t>(alloc);
    list.push_back(std::move(f));
  }
  int32_t volume = 1;
  int64_t used = 0;
  for (Tsegmentedfile& f : list) {
    // Files stay in list order and earlier volumes are not filled up later. With capacity 1024,
    // the sizes 512, 1024 and 512 go to volumes 1, 2 and 3. A fresh volume has room for any file,
    // as the first loop refused larger ones.
    if (used + f.allocsize > capacity) {
      ++volume;
      used = 0;
    }
    f.disknumber = volume;
    used += f.allocsize;
  }
}

std::string GETDISKFILELIST(const SegmentedFileList& list, int32_t volume, bool full_path) {
  std::string out;
  for (const Tsegmentedfile& f : list) {
    if (f.disknumber != volume) continue;
    out += full_path ? f.name : name_and_ext(f.name);
    out += SYSTEM::NEWLINE;
  }
  return out;
}

std::string GETEXTNFILELIST(const SegmentedFileList& list, std::string_view ext) {
  std::string out;
  for (const Tsegmentedfile& f : list) {
    if (!os::equal_fold(SYSTEM::FILEGETEXT(f.name), ext)) continue;
    out += f.name;
    out += SYSTEM::NEWLINE;
  }
  return out;
}

bool ISNAMEINLIST(std::string_view listing, std::string_view name, int32_t size) {
  if (name.empty() || size < 0) return false;
  for (std::string_view line : os::ended_lines_trimmed(listing)) {
    std::size_t at = 0;
    int32_t listed_size = -1;
    bool complete = false;
    // Field 4 is the size and field 9 the name. In "a b c 120 e f g h my file.txt" the size is 120
    // and the name "my file.txt", since the last field runs to the end of the line and may hold
    // blanks. A line with fewer fields does not match.
    for (int field = 1; field <= 9; ++field) {
      while (at < line.size() && is_field_gap(line[at])) ++at;
      if (at == line.size()) break;
      std::size_t end = at;
      while (end < line.size() && !is_field_gap(line[end])) ++end;
      if (field == 4) listed_size = rt::int_of_text(line.substr(at, end - at));
      if (field == 9) {
        complete = rt::STRCOMPARE(line.substr(at), name, rt::STR_IGNORECASE) == 0;
        break;
      }
      at = end;
    }
    if (complete && listed_size == size) return true;
  }
  return false;
}

void STRSORT(bool ignore_case, bool unique, int32_t prefix, std::string_view order, std::string& text) {
  rt::Call call("COPYUTIL", "STRSORT", 0, COPYUTIL_ERRORHANDLER);
  const std::vector<std::string> lines = os::ended_lines_trimmed(text);
  if (lines.empty()) return;
  const int32_t mode = ignore_case ? rt::STR_IGNORECASE : rt::STR_MATCHCASE;
  rt::Value array = rt::Value::array(1, static_cast<int32_t>(lines.size()), rt::Value::string(), true);
  for (std::size_t i = 0; i < lines.size(); ++i)
    array.as_array().elements[i] = rt::Value::string(std::string_view(lines[i]).substr(0, SORT_LINE_MAX));
  // Any order other than exactly "A" sorts descending.
  rt::STRARRAYSORT(order == "A" ? "A" : "D", mode, false, array);
  rt::check();

  // With `unique`, a line stays when its first `prefix` characters differ from the last kept one's.
  const std::size_t head = static_cast<std::size_t>(std::max(prefix, 0));
  std::string sorted;
  // A view into the array's strings, so the array must not change while the loop runs.
  std::string_view kept_head;
  bool kept_any = false;
  for (const rt::Value& element : array.as_array().elements) {
    const std::string& line = element.as_str().str();
    if (line.empty()) continue;  // the sort drops empty lines
    const std::string_view line_head = std::string_view(line).substr(0, head);
    // Comparing with the last kept line is enough because the sort, using the same case mode, put
    // equal heads together. With prefix 3, "abc1", "abc2", "abd" leaves "abc1" and "abd"; with
    // prefix 0 all heads are empty and one line stays.
    if (unique && kept_any && rt::STRCOMPARE(line_head, kept_head, mode) == 0) continue;
    kept_any = true;
    kept_head = line_head;
    sorted += line;
    sorted += SYSTEM::NEWLINE;
  }
  text = std::move(sorted);
}

void FILECOPYLIST(std::string_view files, std::string_view destination) {
  rt::Call call("COPYUTIL", "FILECOPYLIST", 0, COPYUTIL_ERRORHANDLER);
  copy_list(files, nullptr, destination);
}

void FILECOPYLIST(std::string_view files, std::string_view source, std::string_view destination) {
  rt::Call call("COPYUTIL", "FILECOPYLIST", 0, COPYUTIL_ERRORHANDLER);
  const std::string folder(source);
  copy_list(files, &folder, destination);
}

void FILEDELETELIST(std::string_view files) {
  rt::Call call("COPYUTIL", "FILEDELETELIST", 0, COPYUTIL_ERRORHANDLER);
  // The whole line is the name here; it is not cut at a tab as in copy_list.
  for (std::string_view name : os::ended_lines_trimmed(files)) {
    if (name.size() > LIST_NAME_MAX) continue;  // cut, it would name another file
    rt::DELETEFILE(name);
    rt::check();
  }
}

// Zero takes the "s" too, as in "0 files".
std::string STRPLURAL(int32_t count) { return count == 1 ? "" : "s"; }

std::string GETCOMMANDPROCESSOR() { return rt::GETENVIRONMENT("COMSPEC"); }

void COPYUTIL_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void COPYUTIL_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace COPYUTIL
