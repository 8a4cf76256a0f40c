/*
 * Gives the language's file routines over the os layer: program and folder names, wildcard
 * listings, copying, renaming, deleting, path building, attributes and volume figures. Routines
 * taking Value arguments first pass them through strings_given and return early when it is false;
 * the string_view forms beneath do the work. Listings go through file_list, which walks folders
 * with list_scan, sorts and joins the names. Failures take one of two ways: copying, unreadable
 * folders and empty names in a rename use raise(), while folder changes, deletions, renames and
 * attribute changes drop the os result, so a caller has to look at the outcome.
 */
#include "runtime/files.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "kesh/kesh.h"
#include "os/files.h"
#include "runtime/datafile.h"
#include "runtime/datetime.h"
#include "runtime/errors.h"
#include "runtime/find.h"
#include "runtime/path.h"
#include "runtime/strings.h"
#include "runtime/text_args.h"

namespace rt {

namespace {

// A file carrying none of these bits counts as an ordinary file in list_scan and is listed
// whatever attributes were asked for.
constexpr uint32_t ATTRIBUTE_BITS = os::ATTR_READONLY | os::ATTR_HIDDEN | os::ATTR_SYSTEM | 0x08;  // 0x08: volume

// A letter and ":", and then a separator when `with_separator`.
bool is_drive_root(std::string_view s, bool with_separator) {
  // The length is tested first, so s[2] exists when it is read: "C:" passes without a separator,
  // "C:\" with one, and "C:\x" with neither.
  if (s.size() != (with_separator ? 3u : 2u) || !os::has_drive(s)) return false;
  return !with_separator || is_separator(s[2]);
}

// The result is a view into the Value's own string, not a copy, so the Value must stay alive and
// unchanged while the view is in use.
std::string_view text_of(const Value& v) { return name_in_limit(v.as_str()); }

// The drive and folder a pattern or name is searched in: its own, or the current folder when
// it has none.
std::string search_folder(const PathParts& parts) {
  if (!parts.folder.empty()) return parts.drive + parts.folder;
  // The separator is added before splitting; without it the last folder of the current path would
  // be taken for a file name and lost from the result.
  PathParts here = split_path(with_separator(os::current_folder()));
  return here.drive + here.folder;
}

// Deletes one entry when it is neither a folder nor read-only.
void delete_entry(const std::string& path, const os::FileInfo& info) {
  // The language's deletions report nothing: a caller looks whether the file is gone.
  if (info.exists && !info.is_folder && (info.attributes & os::ATTR_READONLY) == 0)
    static_cast<void>(os::remove_file(path));
}

// Writes into the string that out already holds, which is why the callers include out in their
// strings_given test.
void deliver(Value& out, std::string_view text) { out.as_str().assign(text); }

// ---- Listing ---------------------------------------------------------------------------------

// The folders a recursive listing has entered, by device and inode.
using Entered = std::set<std::pair<uint64_t, uint64_t>>;

// The first folder of a listing that could not be read, and why.
struct Unread {
  // Means something only while err is not 0.
  std::string folder;
  int err = 0;
};

// Appends the matches of one folder to names: folders first, then files, then what the subfolders
// hold, by calling itself with depth + 1. The vector, the entered set and the unread record are
// shared by the whole walk; depth is 1 for the folder the caller asked for.
void list_scan(const std::string& pattern, int32_t flags, int depth, std::vector<std::string>& names,
               Entered& entered, Unread& unread) {
  PathParts parts = split_path(pattern);
  std::string where = parts.drive + parts.folder;
  std::string match = parts.base + parts.ext;
  std::vector<os::FolderEntry> entries;
  if (const int err = os::list_folder(where.empty() ? std::string(".") : where, entries); err != 0) {
    // A folder that is not there simply adds no names. Other failures are recorded, but just the
    // first one, and the walk goes on with the remaining folders.
    if (!os::is_not_found(err) && unread.err == 0) unread = {where.empty() ? std::string(".") : where, err};
    return;
  }
  // Without FILELIST_FULLPATH a match from a subfolder is listed by its bare name, with nothing to
  // tell which folder it came from.
  const std::string prefix = (flags & FILELIST_FULLPATH) != 0 ? where : std::string();
  const bool brackets = (flags & FILELIST_BRACKETS) != 0;
  auto add = [&](std::string text) {
    // The limit applies to the finished entry, so the folder prefix and the brackets count towards
    // it.
    if (text.size() > NAME_MAX_CHARS) text.resize(NAME_MAX_CHARS);
    names.push_back(std::move(text));
  };
  // Counts the names of the whole walk, not of one folder, because names is shared by all levels.
  auto full = [&] { return names.size() >= static_cast<std::size_t>(FILELIST_MAX); };

  if ((flags & FILELIST_FOLDERS) != 0) {
    for (const os::FolderEntry& e : entries) {
      if (full()) break;
      // ".." is offered only for the top folder; deeper down it would name a folder the walk has
      // just come from.
      if (!e.info.is_folder || e.name == "." || (depth > 1 && e.name == "..") || !wildcard_match(match, e.name))
        continue;
      add((brackets ? "<" : "") + prefix + e.name + (brackets ? ">" : ""));
    }
  }
  // Only the low 16 bits of the flags are compared with file attributes.
  const uint32_t wanted = static_cast<uint32_t>(flags) & 0xFFFF;
  for (const os::FolderEntry& e : entries) {
    if (full()) break;
    uint32_t a = e.info.attributes;
    // One matching attribute is enough: a file that is both read-only and hidden is listed when
    // only hidden was asked for. A file that is hidden alone is left out unless the hidden bit is
    // in the flags.
    if (e.info.is_folder || !((a & wanted) != 0 || (a & os::ATTR_NORMAL) != 0 || (a & ATTRIBUTE_BITS) == 0) ||
        !wildcard_match(match, e.name))
      continue;
    add(prefix + e.name);
  }
  if ((flags & FILELIST_RECURSE) != 0) {
    const char sep = separator_of(where);
    for (const os::FolderEntry& e : entries) {
      // A link is never entered, nor a folder entered before: the walk stays in the tree it was
      // given and ends, whatever links the tree holds.
      if (!e.info.is_folder || e.info.is_link || e.name == "." || e.name == "..") continue;
      // Entries are not taken out again when a folder is finished, so a folder is walked once in
      // the whole listing, not just once along a branch.
      if (!entered.insert({e.info.device, e.info.inode}).second) continue;
      std::string below = where + e.name + sep + match;
      // A pattern cut to 255 characters would name another place: such a folder is not entered.
      if (below.size() <= NAME_MAX_CHARS) list_scan(below, flags, depth + 1, names, entered, unread);
    }
  }
}

}  // namespace

// ---- Program and folders -----------------------------------------------------------------

std::string PROGRAMNAME(std::string_view module_file) {
  // Cuts at the last separator and then at the last dot of what follows, so a dot in a folder name
  // does no harm: "C:\my.apps\tool.v2.exe" gives "tool.v2".
  module_file = name_in_limit(module_file);
  std::size_t sep = module_file.find_last_of("\\/");
  std::string_view file = sep == std::string_view::npos ? module_file : module_file.substr(sep + 1);
  std::size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string PROGRAMNAME() { return PROGRAMNAME(os::executable_path()); }

// The closing separator is kept, so a file name can be appended directly; a name without a
// separator gives "".
std::string PROGRAMFOLDER(std::string_view module_file) {
  module_file = name_in_limit(module_file);
  std::size_t sep = module_file.find_last_of("\\/");
  return sep == std::string_view::npos ? std::string() : std::string(module_file.substr(0, sep + 1));
}

std::string PROGRAMFOLDER() { return PROGRAMFOLDER(os::executable_path()); }

std::string CURRENTFOLDER() {
  std::string here = os::current_folder();
  // A path over the limit gives "" and is not cut, since a cut path would name a different folder.
  if (here.empty() || here.size() > NAME_MAX_CHARS) return {};
  return with_separator(here);
}

void SETCURRENTFOLDER(std::string_view name) {
  if (name_too_long(name)) return;  // refused: an empty name would mean the root
  if (name.empty()) name = "\\";
  // Roots keep their separator: "C:\" stripped to "C:" would no longer name the root. Other names,
  // such as "C:\data\", go on without the last one.
  bool as_is = name == "\\" || name == "/" ||
               (name.size() >= 3 && name[name.size() - 2] == ':' && is_separator(name.back()));
  // The folder routines report nothing, as the language's do: a caller looks at the outcome
  // (CURRENTFOLDER, DISKSPACE).
  static_cast<void>(os::set_current_folder(as_is ? name : without_separator(name)));
}

void CREATEFOLDER(std::string_view name) {
  static_cast<void>(os::make_folder(without_separator(name_in_limit(name))));  // not reported (above)
}

void REMOVEFOLDER(std::string_view name) {
  name = name_in_limit(name);
  if (!name.empty()) static_cast<void>(os::remove_folder(without_separator(name)));  // not reported (above)
}

// ---- Listing -------------------------------------------------------------------------------

std::string FILELIST(std::string_view pattern) { return FILELIST_FLAGS(pattern, FILELIST_NORMAL); }

namespace {

// Resolves the pattern to a full path, walks it, sorts if asked and joins the names. Failures to
// read a folder are left in unread for the caller to report or ignore.
std::string file_list(std::string_view pattern, int32_t flags, Unread& unread) {
  std::string full = full_path(name_in_limit(pattern));
  // An error that was already pending before the call also gives an empty list, not just one
  // raised while the path was resolved.
  if (full.empty() || pending() != 0) return {};
  std::vector<std::string> names;
  Entered entered;
  PathParts parts = split_path(full);
  os::FileInfo top = os::file_info(parts.drive + parts.folder);
  // The starting folder counts as entered from the beginning, so meeting it again further down
  // does not list it a second time.
  if (top.exists) entered.insert({top.device, top.inode});
  list_scan(full, flags, 1, names, entered, unread);
  // Sorting comes after the FILELIST_MAX cap: a capped list holds the first names found, put in
  // order, not the first in alphabetical order. Whole entries are compared, brackets and folder
  // prefix included; equal ones keep the order of the walk. Upward wins when both sort flags are
  // set.
  if ((flags & FILELIST_SORTUP) != 0) {
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return STRCOMPARE(a, b, 1) < 0; });
  } else if ((flags & FILELIST_SORTDOWN) != 0) {
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return STRCOMPARE(a, b, 1) > 0; });
  }
  std::string out;
  for (const std::string& n : names) {
    // Each name is followed by a line feed, the last one too, so an empty entry would show up as a
    // blank line.
    if (n.empty()) continue;
    out += n;
    out += '\n';
  }
  return out;
}

}  // namespace

// Folders that could not be read are passed over in silence here; read_file_list is the form that
// reports them.
std::string FILELIST_FLAGS(std::string_view pattern, int32_t flags) {
  Unread unread;
  return file_list(pattern, flags, unread);
}

std::string read_file_list(std::string_view pattern, int32_t flags) {
  Unread unread;
  std::string listing = file_list(pattern, flags, unread);
  // The names that were found are still returned along with the error, so a caller has to check
  // the pending error before taking the list as complete.
  if (unread.err != 0) {
    note_unreadable_folder(unread.folder, unread.err);
    raise(ERR_FILE_READ);
  }
  return listing;
}

// ---- Files ---------------------------------------------------------------------------------

namespace {

// COPYFILE; with `backup` the target is made a backup of the source (copy_as_backup).
void copy_file(std::string_view source, std::string_view target, bool backup) {
  // A source that is no file (missing, a folder) cannot be read: the copy fails, it is not empty.
  int32_t err = !source.empty() && FILESIZE(source) < 0 ? ERR_FILE_READ
                : backup                                 ? copy_as_backup(source, target)
                                                         : FILECOPYBYTES(source, target, false, 1, -1);
  if (err == ERR_FILE_READ) note_unreadable(source);  // its box names the source and why
  // Also reached on success: raise() does nothing for 0, and it leaves an earlier pending error in
  // place.
  raise(err);
}

}  // namespace

void COPYFILE(const Value& source, const Value& target) {
  if (strings_given({&source, &target})) copy_file(text_of(source), text_of(target), false);
}

void copy_to_backup(std::string_view source, std::string_view target) { copy_file(source, target, true); }

void RENAMEFILE(const Value& old_name, const Value& new_name) {
  if (!strings_given({&old_name, &new_name})) return;
  std::string_view from = text_of(old_name);
  std::string_view to = text_of(new_name);
  // Only an empty name is raised as an error here. A missing source or a target file that already
  // exists leaves both names as they were.
  if (from.empty() || to.empty()) {
    raise(ERR_FILE_NAME);
    return;
  }
  // Not reported, as the language's renaming: a caller looks whether the new name is there.
  if (FILESIZE(from) >= 0 && FILESIZE(to) < 0) static_cast<void>(os::rename_no_replace(from, to));
}

void DELETEFILE(const Value& name) {
  if (strings_given({&name})) DELETEFILE(std::string_view(name.as_str()));
}

void DELETEFILE(std::string_view name) {
  PathParts parts = split_path(name_in_limit(name));
  // A name that ends in its folder, such as "C:\data\", has no file part and deletes nothing.
  if (parts.base.empty()) return;
  std::string path = search_folder(parts) + parts.base + parts.ext;
  delete_entry(path, os::file_info(path));
}

void DELETEFILES(std::string_view pattern) {
  PathParts parts = split_path(name_in_limit(pattern));
  if (parts.base.empty()) return;
  std::string folder = search_folder(parts);
  // The matches carry bare names, so the folder is put in front again. delete_entry passes over
  // matching folders and read-only files, which therefore remain.
  for (const os::FolderEntry& e : find_matches(folder + parts.base + parts.ext)) delete_entry(folder + e.name, e.info);
}

bool FILEISREADONLY(std::string_view name) { return FILELOCKEDTEST(name); }

void FILEAPPEND(const Value& name, const Value& text) {
  if (!strings_given({&name, &text})) return;
  const std::string& bytes = text.as_str().str();
  // The length is limited while it is still a size_t, before the narrowing cast; bytes beyond
  // MAX_TEXT are not appended.
  FILEAPPENDBUFFER(text_of(name), bytes.data(), static_cast<int32_t>(std::min<std::size_t>(bytes.size(), MAX_TEXT)));
}

std::string FILEDATETEXT(const Value& name) {
  if (!strings_given({&name})) return {};
  return FILEDATE(text_of(name));
}

// ---- Names ---------------------------------------------------------------------------------

std::string CHANGEEXTENSION(std::string_view name, std::string_view ext) {
  if (name_too_long(name)) return {};
  if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
  // The last of these four characters decides: only when it is a dot is there an extension to
  // replace. With "txt", "c.dat" becomes "c.txt", but "a.b\c" becomes "a.b\c.txt" because the
  // backslash comes after the dot. An empty extension turns "c.dat" into "c".
  std::size_t at = name.find_last_of(":\\/.");
  std::string stem(at != std::string_view::npos && name[at] == '.' ? name.substr(0, at) : name);
  if (ext.empty()) return stem;
  return stem + "." + std::string(ext);
}

void CHANGEEXTENSION(const Value& name, const Value& ext, Value& out) {
  if (strings_given({&name, &ext, &out})) deliver(out, CHANGEEXTENSION(name.as_str(), ext.as_str()));
}

std::string COMBINEPATH(std::string_view name, std::string_view folder) {
  name = name_in_limit(name);
  folder = name_in_limit(folder);
  PathParts f = split_path(folder);
  PathParts n = split_path(name);
  // The folder must start at a root and end with a separator; "C:\data" is refused because "data"
  // would be read as a file name.
  bool folder_ok = from_root(f) && ends_with_separator(f.folder) && f.base.empty() && f.ext.empty();
  // A name with a drive but no leading separator, such as "C:x.txt", is refused: it depends on
  // that drive's current folder.
  bool name_ok = !n.base.empty() && (n.drive.empty() || (!n.folder.empty() && is_separator(n.folder[0])));
  if (!folder_ok || !name_ok) return {};
  std::string out;
  // A rooted name ignores the folder. One that only begins with a separator takes the folder's
  // drive, and any other is appended: "sub\x.txt" with "C:\data\" gives "C:\data\sub\x.txt".
  if (from_root(n)) out = name;
  else if (!n.folder.empty() && is_separator(n.folder[0])) out = f.drive + std::string(name);
  else out = f.drive + f.folder + std::string(name);
  if (out.size() > NAME_MAX_CHARS) out.resize(NAME_MAX_CHARS);
  return out;
}

void COMBINEPATH(const Value& name, const Value& folder, Value& out) {
  if (strings_given({&name, &folder, &out})) deliver(out, COMBINEPATH(name.as_str(), folder.as_str()));
}

// Rebuilds the path from the names the file system reports, one part at a time. For
// "C:\Data\a.txt" it copies "C:\", then looks up "C:\Data" and "C:\Data\a.txt" and appends the
// name found for each. One part that is not found makes the whole result "".
std::string SHORTPATHNAME(std::string_view name) {
  name = name_in_limit(name);
  std::string out;
  std::size_t i = 0;
  if (os::has_drive(name)) {
    out.append(name.substr(0, 2));
    i = 2;
  }
  if (i < name.size() && is_separator(name[i])) out += name[i++];
  for (; i < name.size(); ++i) {
    bool sep = is_separator(name[i]);
    // A part ends at a separator or at the last character, where the character itself still
    // belongs to the part being looked up.
    if (!sep && i + 1 != name.size()) continue;
    os::FolderEntry entry;
    if (!find_first(name.substr(0, sep ? i : i + 1), entry)) return {};
    out += entry.name;
    if (sep) out += name[i];
  }
  return out;
}

bool ISROOTEDFILENAME(std::string_view name) {
  PathParts p = split_path(name_in_limit(name));
  return from_root(p) && !p.base.empty();
}

bool ISPLAINFILENAME(std::string_view name) {
  PathParts p = split_path(name_in_limit(name));
  return !p.base.empty() && p.drive.empty() && p.folder.empty();
}

// ---- Attributes and volumes ----------------------------------------------------------------

int32_t GETFILEATTRIBUTES(const Value& name) {
  if (!strings_given({&name})) return -1;
  std::string_view n = text_of(name);
  if (n.empty()) return -1;
  os::FileInfo info = os::file_info(n);
  return info.exists ? static_cast<int32_t>(info.attributes) : -1;
}

std::string GETFILEATTRIBUTES_TEXT(const Value& name) {
  int32_t a = GETFILEATTRIBUTES(name);
  std::string out;
  // -1 has all bits set, so without this test a missing file would come back as "RHS".
  if (a == -1) return out;
  if ((a & os::ATTR_READONLY) != 0) out += 'R';
  if ((a & os::ATTR_HIDDEN) != 0) out += 'H';
  if ((a & os::ATTR_SYSTEM) != 0) out += 'S';
  return out;
}

// Only the read-only bit has an effect. Bits without it make the file writable, so an empty letter
// string in SETFILEATTRIBUTES_TEXT removes the protection.
void SETFILEATTRIBUTES(const Value& name, int32_t bits) {
  if (!strings_given({&name})) return;
  std::string_view n = text_of(name);
  // Not reported, as the language's setting of attributes: a caller reads them back.
  if (!n.empty()) static_cast<void>(os::set_read_only(n, (bits & os::ATTR_READONLY) != 0));
}

void SETFILEATTRIBUTES_TEXT(const Value& name, const Value& letters) {
  if (!strings_given({&name, &letters})) return;
  int32_t bits = 0;
  // Letters count in either case, others are skipped, and nothing after the tenth character is
  // looked at.
  for (char c : std::string_view(letters.as_str()).substr(0, 10)) {
    if (c == 'R' || c == 'r') bits |= os::ATTR_READONLY;
    if (c == 'H' || c == 'h') bits |= os::ATTR_HIDDEN;
    if (c == 'S' || c == 's') bits |= os::ATTR_SYSTEM;
  }
  SETFILEATTRIBUTES(name, bits);
}

void VOLUMEINFO(const Value& root, Value& volume_name, int32_t& serial) {
  if (!strings_given({&root, &volume_name})) return;
  // Both results are reset first, so a volume that cannot be read leaves an empty name and serial
  // 0.
  volume_name.as_str().clear();
  serial = 0;
  std::string r(text_of(root));
  if (is_drive_root(r, false)) r += '\\';
  uint32_t volume = 0;
  if (!os::volume_serial(r, volume)) return;
  serial = static_cast<int32_t>(volume);
  // The search for a substitute serial is made only for a root; for any other folder 0 stands as
  // the answer.
  if (serial != 0 || !(is_drive_root(r, true) || r == "\\" || r == "/")) return;
  // No serial from the volume: take it from the first file found in the root.
  for (const os::FolderEntry& e : find_matches(r + "*")) {
    if (!e.info.is_folder) {
      // Only the low 32 bits of the device number are kept, and the serial may come out negative.
      serial = static_cast<int32_t>(static_cast<uint32_t>(e.info.device));
      return;
    }
  }
}

// The result is a fixed-point number scaled by FIXED_ONE; minus one in that scale means the space
// could not be determined. The path must begin and end with a separator after any drive and carry
// no file name.
int64_t DISKSPACE(std::string_view path) {
  const int64_t none = -FIXED_ONE;
  path = name_in_limit(path);
  PathParts p = split_path(path);
  if (p.folder.empty() || !is_separator(p.folder.front()) || !ends_with_separator(p.folder) || !p.base.empty() ||
      !p.ext.empty())
    return none;
  // Every folder may stand on a file system of its own here (one tree, many mounts): the library
  // is asked about the folder itself, not the root of its drive.
  const std::string folder_path(path);
  // Preset to -1 so that a call that leaves it untouched is recognised as a failure below.
  int64_t free_bytes = -1;
  int64_t other = -1;
  kesh::DiskSpace(folder_path.c_str(), &free_bytes, &other);
  if (free_bytes == -1) return none;
  // A path of one character is the root itself; taking its separator away would leave an empty
  // name.
  os::FileInfo folder = os::file_info(path.size() > 1 ? without_separator(path) : path);
  if (!folder.exists || !folder.is_folder) return none;
  constexpr int64_t max = std::numeric_limits<int64_t>::max();
  constexpr int64_t min = std::numeric_limits<int64_t>::min();
  // The range is checked by division before multiplying, because a signed overflow is undefined;
  // values too large for the scale end at the limit.
  if (free_bytes > max / FIXED_ONE) return max;
  if (free_bytes < min / FIXED_ONE) return min;
  return free_bytes * FIXED_ONE;
}

// ---- Shortcuts -----------------------------------------------------------------------------

int32_t CREATESHORTCUT(const Value& target, const Value& arguments, const Value& shortcut_file,
                       const Value& description, int32_t show_command, const Value& working_folder,
                       const Value& icon_file, int32_t icon_index) {
  if (!strings_given({&target, &arguments, &shortcut_file, &description, &working_folder, &icon_file}))
    return SHORTCUT_E_FAIL;
  // Only the target and the shortcut file must be filled in; empty arguments, description, working
  // folder or icon file pass this test.
  if (text_of(target).empty() || text_of(shortcut_file).empty() || show_command < 0 || icon_index < 0)
    return SHORTCUT_E_INVALIDARG;
  return SHORTCUT_E_NOTIMPL;
}

}  // namespace rt
