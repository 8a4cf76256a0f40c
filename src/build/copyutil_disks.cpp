// Copying the packager's files to floppy disks and to a folder.
#include <fstream>
#include <string>
#include <vector>

#include "build/copyutil.h"
#include "build/copyutil_detail.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/files.h"
#include "runtime/datafile.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/strings.h"
#include "shell/idecore.h"

namespace COPYUTIL {

namespace {

// Whether two files hold the same bytes.
bool same_content(const std::string& a, const std::string& b) {
  // Binary mode keeps line-end translation out of the comparison; a file that cannot be opened
  // counts as different, so a missing copy fails the check.
  std::ifstream x(os::native_path(a), std::ios::binary), y(os::native_path(b), std::ios::binary);
  if (!x || !y) return false;
  char bx[65536], by[65536];
  while (true) {
    x.read(bx, sizeof bx);
    y.read(by, sizeof by);
    // The byte counts are compared first, so that std::equal looks only at bytes both reads
    // delivered and not at leftovers in the buffers.
    if (x.gcount() != y.gcount() || !std::equal(bx, bx + x.gcount(), by)) return false;
    // A short read sets the stream's fail state and ends the loop. For two equal files of 70,000
    // bytes the reads give 65,536 and then 4,464; the one-byte probe then finds nothing more in
    // the second file, and the result is true. Two empty files are equal too.
    if (x.gcount() == 0 || !x) return !y.read(by, 1) && y.gcount() == 0;
  }
}

// Text after the last LF is dropped: "a\nb" gives only "a".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    out.push_back(text.substr(at, end - at));
  return out;
}

// Brings two name lists to one form, so that neither order nor letter case makes them differ.
// Duplicates stay, because unique is false and the prefix of 0 then plays no part.
std::string sorted_upper(std::string names) {
  STRSORT(true, false, 0, "A", names);
  rt::Str upper(rt::UNBOUNDED);
  rt::STRUPPER(names, upper);
  return upper.str();
}

// This must build the same name that FILECOPYLIST gives a copy, since the checks after copying
// look for the file under it.
std::string name_and_ext(const std::string& path) { return SYSTEM::FILEGETFNAME(path) + SYSTEM::FILEGETEXT(path); }

}  // namespace

std::string FLOPPYFOLDER() {
  const std::string folder = PROFSTR::PROFILESTRGET(IDECORE::GETIDEINIFILE(), "Packager", "FloppyFolder");
  // A drive's root ("A:\\") or the root folder is no floppy disk here: copying there would fill
  // the file system's root with the program's files. The folder is judged by what it is, so that
  // "/.", "/tmp/.." or a link to the root are refused as "/" is.
  std::string_view rest = folder;
  if (os::has_drive(rest)) rest.remove_prefix(2);
  // An unset value ends here as well: nothing is left to find in "", "A:", "A:\\" or "//".
  if (rest.find_first_not_of("/\\") == std::string_view::npos) return {};
  // Device and inode together identify a folder however its path is spelled. A folder that does
  // not exist passes this test and is returned as set.
  const os::FileInfo named = os::file_info(folder), root = os::file_info("/");
  if (named.exists && named.device == root.device && named.inode == root.inode) return {};
  return rt::with_separator(folder);
}

FreeSpace& free_space() {
  // The probe is set up on the first call and handed out by reference, so assigning to the result
  // replaces the measure for later calls.
  static FreeSpace probe = [](std::string_view folder) -> int64_t {
    const int64_t fixed = rt::DISKSPACE(folder);  // ten-thousandths of a byte
    // The sign is tested before dividing: -1 / 10000 would truncate to 0 and turn "unknown" into
    // "full".
    return fixed < 0 ? -1 : fixed / 10000;
  };
  return probe;
}

void COPYTOFLOPPY(std::string_view title, std::string_view files) {
  rt::Call call("COPYUTIL", "COPYTOFLOPPY", 0, COPYUTIL_ERRORHANDLER);
  SegmentedFileList list;
  // Sizes count in whole units of 512 bytes, so a file of 1,000 bytes takes 1,024 of the disk.
  GETSEGMENTEDFILELIST(files, FLOPPY_SIZE, FLOPPY_ALLOCSIZE, list);
  if (list.empty()) {
    SYSTEM::MSGBOX("Cannot copy files.\nSome of the files do not exist, or they are too large to fit on the disk.\n"
                   "(the disk size is " + SYSTEM::STR(FLOPPY_SIZE) + " bytes)\nTry copying to a Zip file instead.\n");
    return;
  }
  // The whole list is checked, so two files of one name are refused even when they would land on
  // different disks.
  if (detail::refuse_same_names(list, "A floppy disk")) return;
  if (FLOPPYFOLDER().empty()) {
    detail::cannot_copy({"No floppy disk folder is set, and this computer has no drive A:.",
                         "Set FloppyFolder in section [Packager] of the settings file",
                         "'" + IDECORE::GETIDEINIFILE() + "'",
                         "to the folder of the floppy disk (the root folder cannot be used)."});
    return;
  }
  // Files are placed in list order and volumes are never revisited, so the last file carries the
  // highest disk number. The list is not empty here.
  const int32_t n = list.back().disknumber;
  std::string status = "You need " + SYSTEM::STR(n) + " blank floppy disk" + STRPLURAL(n) + ".\n";
  int32_t d = 1;
  // The disk number advances only after a disk has passed its check; each continue asks for the
  // same disk again, with status explaining why in the next prompt.
  while (d <= n) {
    rt::Str answer(rt::UNBOUNDED);
    rt::MSGBOX_RT(title, status + "Insert floppy disk " + SYSTEM::STR(d) + " and click OK, or press Cancel to quit.\n",
                  "OK\nCancel", answer);
    if (answer.str() != "OK") break;
    // The setting is read again for each prompt, and an empty result is treated like a disk whose
    // free space cannot be told.
    const std::string drive = FLOPPYFOLDER();
    const int64_t free = drive.empty() ? -1 : free_space()(drive);
    if (free == -1) {
      status.clear();
      continue;
    }
    // The full capacity is required even when this disk's files need less.
    if (free < FLOPPY_SIZE) {
      status = "Disk " + SYSTEM::STR(d) + " has " + std::to_string(free) + " byte(s) free, but " +
               SYSTEM::STR(FLOPPY_SIZE) + " are needed.\nTry again with another floppy disk.\n";
      continue;
    }
    FILECOPYLIST(GETDISKFILELIST(list, d, true), drive);
    // Equal lists mean that no name is missing and that no extra normal file was on the disk,
    // which is how a disk that was not blank is noticed.
    bool same = sorted_upper(GETDISKFILELIST(list, d, false)) ==
                sorted_upper(rt::FILELIST_FLAGS(drive + "*.*", rt::FILELIST_NORMAL));
    // Names alone do not prove a copy: each file must hold its source's bytes.
    for (const Tsegmentedfile& f : list)
      if (same && f.disknumber == d) same = same_content(f.name, drive + name_and_ext(f.name));
    if (!same) {
      status = "After copying files to Disk " + SYSTEM::STR(d) +
               ", the files on the disk do not match the files that were copied.\n"
               "Either some of the files could not be copied, or the disk was not a blank disk.\n"
               "Try again with another blank floppy disk.\n";
      continue;
    }
    ++d;
    status.clear();
  }
  // Cancelling leaves d at n or below, so success is reported only when every disk has passed.
  if (d == n + 1) {
    const int32_t count = static_cast<int32_t>(list.size());
    SYSTEM::MSGBOX("Successfully copied " + SYSTEM::STR(count) + " file" + STRPLURAL(count) + " to " + SYSTEM::STR(n) +
                   " floppy disk" + STRPLURAL(n) + ".");
  }
}

void COPYTOFOLDER(std::string_view title, std::string_view files) {
  rt::Call call("COPYUTIL", "COPYTOFOLDER", 0, COPYUTIL_ERRORHANDLER);
  SegmentedFileList list;
  GETSEGMENTEDFILELIST(files, MAX_COPYSIZE, FOLDER_ALLOCSIZE, list);
  if (list.empty()) {
    SYSTEM::MSGBOX("Cannot copy files.\nSome of the files do not exist, or they are too large to fit on the disk.\n"
                   "(the disk size is " + SYSTEM::STR(MAX_COPYSIZE) + " bytes)\n");
    return;
  }
  rt::Str chosen(rt::UNBOUNDED);
  rt::OPENFOLDERDIALOG(title, 0, rt::CURRENTFOLDER(), chosen);
  if (chosen.str().empty()) return;
  // The separator is needed because file names are appended directly to this text.
  const std::string folder = rt::with_separator(chosen.str());

  // In name order: the file system gives no order of its own.
  const std::vector<std::string> present =
      lines(rt::FILELIST_FLAGS(folder + "*.*", rt::FILELIST_NORMAL | rt::FILELIST_READONLY | rt::FILELIST_HIDDEN |
                                                   rt::FILELIST_SYSTEM | rt::FILELIST_SORTUP));
  const int32_t k = static_cast<int32_t>(present.size());
  if (k > 0) {
    rt::Str answer(rt::UNBOUNDED);
    rt::MSGBOX_RT(title,
                  "The folder '" + folder + "' already contains the following file" + STRPLURAL(k) + ":\n\n" +
                      detail::shown_list(present) + "If you copy to this folder, the file" + STRPLURAL(k) +
                      " may be overwritten.\nDo you want to continue?\n",
                  "Quit\nContinue", answer);
    // Any answer but "Continue" leaves before anything is copied.
    if (answer.str() != "Continue") return;
  }
  FILECOPYLIST(GETDISKFILELIST(list, 1, true), folder);
  std::vector<std::string> failures;
  // FILECOPYLIST returns no result, so success is judged from the folder itself. A file skipped
  // because its name was taken still counts as copied if the bytes there are equal, and is listed
  // as a failure if they differ.
  for (const Tsegmentedfile& f : list)
    if (!same_content(f.name, folder + name_and_ext(f.name))) failures.push_back(f.name);
  detail::report_copied("copied", "copied", list.size(), folder, failures);
}

}  // namespace COPYUTIL
