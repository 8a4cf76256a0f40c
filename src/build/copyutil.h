// COPYUTIL's list routines: the packager's text list of files measured and split over volumes of
// a fixed capacity, the names of one volume or one extension, a file checked against the zip
// listing, multi-line texts sorted, and the files of a list copied or deleted.
//
// Layer: build, run and packaging, on the class library (SYSTEM) and the run-time's files.
//
// A file list is a multi-line text: lines end in one LF, and a last line without LF is no line.
// A line holds a file's path, optionally followed by a TAB and further text (the packager shows
// "path<TAB>12345 byte(s)"); the line's name is the line without trailing CR and LF, cut before
// its first TAB.
//
// Files are only ever copied where nothing of their name exists, and deleted by their literal
// names: a name holding "*" or "?" deletes that one file, never what the pattern would match.
// A name longer than 255 characters is left alone: cut to that length it would name another file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/unit.h"

namespace COPYUTIL {

inline constexpr std::string_view ZIP_EXE = "zip.exe";
inline constexpr std::string_view UNZIP_EXE = "unzip.exe";
inline constexpr std::string_view ISCC_EXE = "iscc.exe";
inline constexpr int32_t FLOPPY_SIZE = 1440000;
inline constexpr int32_t FLOPPY_ALLOCSIZE = 512;
inline constexpr int32_t MAX_COPYSIZE = 600000000;
inline constexpr int32_t FOLDER_ALLOCSIZE = 512;
inline constexpr int32_t MAX_LISTFILES = 20;
inline constexpr char TAB = '\t';
inline constexpr char BLANK = ' ';

// One file placed on a volume.
struct Tsegmentedfile {
  std::string name;        // the file's path as the list gives it (at most 255 characters)
  int32_t size = 0;        // FILESIZE: -1 for a missing file
  int32_t allocsize = 0;   // size rounded up to a whole number of allocation units
  int32_t disknumber = 0;  // the volume, from 1; 0 until placed
  friend bool operator==(const Tsegmentedfile&, const Tsegmentedfile&) = default;
};
// Element i of the language's list (from 1) is element i - 1 here.
using SegmentedFileList = std::vector<Tsegmentedfile>;

// The files of the list placed in list order on volumes of `capacity` bytes with `unit`-byte
// allocation units, next fit: a volume once left is never filled again. Empty when the list has
// no line, or when any file is missing, has a name longer than 255 characters, or does not fit
// on one volume. Precondition (the caller's): capacity > 0 and unit > 0.
void GETSEGMENTEDFILELIST(std::string_view files, int32_t capacity, int32_t unit, SegmentedFileList& list);

// The files placed on the volume, one per line with LF, in list order: full names, or with
// `full_path` false the name and extension alone.
std::string GETDISKFILELIST(const SegmentedFileList& list, int32_t volume, bool full_path);
// The names of the files whose extension equals `ext` (with its dot) without regard to case.
std::string GETEXTNFILELIST(const SegmentedFileList& list, std::string_view ext);

// Whether a line of the unzip tool's short listing (nine fields: permissions, version, system,
// size, flags, method, date, time, name) names the file with that size; names compare without
// regard to case. The name is the rest of the line from the ninth field on, so that names
// holding blanks match too. False for an empty name or a negative size.
bool ISNAMEINLIST(std::string_view listing, std::string_view name, int32_t size);

// Sorts the LF-ended lines of the text in place (lines cut to 1,024 characters, empty lines
// dropped, a last line without LF dropped; a text without any LF stays as it is): ascending for
// the order "A" exactly, descending for any other order, A-Z folded with `ignore_case`. With
// `unique`, of the lines whose first `prefix` characters agree only the first stays (a prefix
// below 1 keeps only the first line).
void STRSORT(bool ignore_case, bool unique, int32_t prefix, std::string_view order, std::string& text);

// Copies each file of a list of full names into the folder (given with its trailing separator)
// under its own name and extension; or, with a source folder, source + line to destination +
// line. Nothing is done unless the destination (and the source folder) has free space. A missing
// source or an existing destination is skipped; the copying stops at the first copy whose size
// differs from its source.
void FILECOPYLIST(std::string_view files, std::string_view destination);
void FILECOPYLIST(std::string_view files, std::string_view source, std::string_view destination);

// Deletes the file each line names (CR and LF trimmed), by its literal name.
void FILEDELETELIST(std::string_view files);

// "" for a count of 1, "s" for any other count.
std::string STRPLURAL(int32_t count);

// The value of the environment variable COMSPEC; empty when it is not set.
std::string GETCOMMANDPROCESSOR();

// ---- Packaging ---------------------------------------------------------------------------------
// Floppy disks: drive "A:\\" is the folder named in the settings file, section "Packager", key
// "FloppyFolder" (a mounted disk's folder), with its trailing separator. Empty when none is set,
// or when the setting names the root folder, however it is written ("/", "A:\\", "/.", "/tmp/..",
// a link to "/"): nothing is ever copied into the root.
std::string FLOPPYFOLDER();
// The free bytes of the volume of a folder, -1 when they cannot be told: the file system's,
// replaceable where another measure is wanted.
using FreeSpace = std::function<int64_t(std::string_view folder)>;
FreeSpace& free_space();

// Spreads the files over as many blank disks as they need, asking for each in turn, and checks
// each disk after copying: the disk holds exactly the files placed on it, each with the content
// of its source. Without a floppy disk folder (FLOPPYFOLDER) it says so and copies nothing.
void COPYTOFLOPPY(std::string_view title, std::string_view files);
// Copies the files into a folder the user chooses (warning first when it holds files); a file
// counts as copied when the folder's file has the content of its source.
void COPYTOFOLDER(std::string_view title, std::string_view files);

// ---- Zip file and installer ---------------------------------------------------------------------------------
// The tools folder ends in its separator; each tool is looked for there under its name (or the
// name without ".exe"), then in the folders of PATH; a missing tool is reported by the path
// where it was looked for.

// Packs the files of the list into one zip file, one zip run per file ("-j -9"), then checks
// the archive against the unzip tool's short listing (written to "unzip.err" in the tools
// folder) and the CRC-32 of each entry against its file's. The unzip tool is started directly
// with its arguments: no command processor reads the zip file's name. The zip file is the one
// the zip tool writes (a name whose last part has no dot gets ".zip"), made afresh; two files of
// one name are refused before anything is written.
void COPYTOZIP(std::string_view title, std::string_view files, std::string_view tools);

// The installer: writes "<exe folder><exe name>-install.iss" and runs the installer compiler
// on it. An installer left from an earlier run is removed first, so that only a new one is
// reported as created.
void COPYTOINSTALLER(std::string_view title, std::string_view comments, std::string_view company,
                     std::string_view copyright, std::string_view trademarks, std::string_view product,
                     std::string_view description, std::string_view version, std::string_view files,
                     std::string_view tools);

// The installer script for the files (lines of the list holding a TAB), the main EXE and the
// icon (empty: none). Texts go into the script so that they cannot change its structure: control
// characters are dropped and "{" is written "{{". False, and the script empty, when the EXE, the
// icon or a listed file has a name holding a double quote or a control character, or a field
// written into the script holds a double quote (the script could not quote it).
bool CREATEISSSCRIPT(std::string_view comments, std::string_view company, std::string_view copyright,
                     std::string_view trademarks, std::string_view product, std::string_view description,
                     std::string_view version, std::string_view files, std::string_view exe,
                     std::string_view icon, std::string& script);

// The unit's error handler: 652 and 654 (a file not saved) and 901-907 (an outside program not
// started) are explained and the program goes on; 704 and 908-992 offer Continue or Halt; 651 (a
// file that cannot be read) is shown with the file and the program goes on; any other number ends
// the program.
void COPYUTIL_ERRORHANDLER(int32_t number);

// Start-up: once; checks the GUI library's version, then starts SYSTEM.
void COPYUTIL_UNITINIT();
// Clean-up: once after a start-up; then cleans up SYSTEM.
void COPYUTIL_UNITFINAL();
extern rt::UnitState unit;

}  // namespace COPYUTIL
