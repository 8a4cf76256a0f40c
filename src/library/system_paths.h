// SYSTEM's file names and paths: a path taken apart into drive, folder, name and extension, the
// syntax checks of folder paths and file names, the program's own resource file, and the file
// name an entry of a resource script refers to.
//
// Layer: class library, on the run-time's reading of names (runtime/path.h). Every routine here
// works on the text alone and none checks whether a file or folder exists (APPRESOURCEFILE asks
// for the executable's name, RESOURCEGETFILENAME has the GUI library read the script). No
// routine raises an error of its own.
//
// Names: "\" and "/" both separate folders and come back unchanged in the parts. A complete
// name has a drive (a letter and ":") and a folder from its root ("C:\w\a.cls"), or begins with
// "/" and is complete with an empty drive ("/w/a.cls"); a name from the root without either
// ("\w\a.cls", "\\server\share\a.cls") is not complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace SYSTEM {

// The four parts of a path; together, in this order, they are the whole path again:
//   drive   "C:" or empty;
//   folder  from after the drive up to and including the last separator, or everything after
//           the drive when there is neither name nor extension;
//   name    after the last separator, without the extension;
//   ext     from the last point of the last element to the end, point included.
void SPLITPATH(std::string_view path, std::string& drive, std::string& folder, std::string& name,
               std::string& ext);
std::string FILEGETDRIVE(std::string_view path);
std::string FILEGETDIR(std::string_view path);
std::string FILEGETFNAME(std::string_view path);
std::string FILEGETEXT(std::string_view path);

// The name characters of a path: FILE_NAME_CHARS in a name with a drive; in a name from "/",
// this system's own, every byte but the control characters (0-31, 127) and the separators.
//
// 1 a valid folder path, 0 a valid root folder ("C:\", "/"), -1 invalid. Valid: complete, every
// folder in it one or more name characters, ending with a separator, no name or extension.
int32_t DIRCHK(std::string_view path);
// 1 a valid file name, 0 a valid file name whose name or extension ends with "*", -1 invalid.
// Valid: a complete folder as DIRCHK wants it (the root allowed), a name of name characters
// with an optional "*" after them (or "*" alone), an extension that is empty or "." with
// name characters and an optional "*" (or ".*").
int32_t FILECHK(std::string_view path);

// The executable's folder, its base name and ".rcx": the file the program's windows come from.
std::string APPRESOURCEFILE();
// The file name the script's entry of the kind and name refers to (the kind "DBFILE" compared
// exactly): the entry's file token without its double quotes, unescaped, every "/" turned into
// "\" unless the name begins with "/"; relative names stay relative. Empty when the script or
// the entry cannot be read.
std::string RESOURCEGETFILENAME(std::string_view file, std::string_view kind, std::string_view name);
// The same file name read from an entry's text as RESOURCEINFO gives it (the entry's name its
// first word, whatever characters it holds); empty when the text names no file.
std::string resource_entry_file(std::string_view kind, std::string_view text);
// Whether the word, upper-cased, is one of PRELOAD, LOADONCALL, FIXED, MOVEABLE, DISCARDABLE,
// PURE and IMPURE.
bool IS_RESOURCE_MEMORY_OPTS(std::string_view word);

// Whether the code is one of FILE_NAME_CHARS (false until SYSTEM has started): the characters a
// file name may hold in the texts that name files (a resource script's entry, the compiler's
// error lines, a marker line of example code).
bool is_file_name_char(int32_t code);
// Whether two names of files or folders name the same one: "\" and "/" count as the same
// separator; names that both carry a drive are compared without regard to the case of a-z, as
// such names always were; any other two names exactly, as this file system tells the cases apart.
bool same_file_name(std::string_view a, std::string_view b);
// Whether two names name one file, as every "is this file open in a window?" asks: the same name
// (same_file_name), or two names of one existing file, known by what it is (its volume and
// number: a symbolic link, a second hard link and a name through "dir/../" are the file itself).
// An empty name names no file.
bool same_file(std::string_view a, std::string_view b);

}  // namespace SYSTEM
