// DBUTIL's file and folder routines that several parts of the environment share: folder lists,
// the error locations of the class compiler's output, a file name put into a command-line
// template, and names of files that do not exist yet. (DBUTIL's other routines serve the data
// sources.)
//
// Layer: class library, on SYSTEM's file names (system_paths.h) and the run-time's files.
// Nothing here creates, changes or removes a file. Missing folders and files give empty or false
// results; the only errors are 615 for the texts held in 255 characters (named below).
//
// Folder list: folder names separated by ";". Every ";" counts as a line end, so an empty entry
// between two ";" is an entry of its own, and a ";" ending the list adds no entry. Entries may end
// with a separator or not; where a routine adds one it adds the separator the entry already
// uses, "/" when it has none.
//
// Compiler output: lines ended by LF or CR LF. An error line reads
//     test.cls(12) : error 34: message        test.cls(12): fatal 3: cannot open
// (file, line in parentheses, an optional ":", "error" or "fatal" in any case, the number; the
// rest is not read); a line that starts, after blanks, with ">" belongs to the error line above.
// The file name is made of FILE_NAME_CHARS and separators, so a ":" ends it: names with a drive
// are not read, names from "/" are.
//
// Error location text: one line per location, "file line number" and a LF, the file in double
// quotes when it holds a blank; "- 0 0" and a LF when there is none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace DBUTIL {

// Every trimmed entry of the list with the drive put before it unless it has a drive or begins
// with "/" (a complete name already), joined by ";". The list comes back unchanged when it is
// blank or the drive is not a letter and ":".
std::string ADDDRIVELETTERS(std::string_view drive, std::string_view list);
// Every entry ended by a separator and the list ended by ";". An empty list stays empty.
void TERMINATEPATHS(std::string& list);
// Whether the folder (from its root) is one of the list's entries, both completed with the
// current folder's drive and an ending separator and compared as SYSTEM::same_file_name does.
// The folder and each entry are held in 255 characters (a longer one is cut, 615).
bool DIRFINDPATH(std::string_view folder, std::string_view list);
// The first existing file (an empty file counts, a folder does not) made of an entry of the list
// and the name without its drive; empty when there is none, or when the name is a complete file
// name or has no name part. The name and each entry are held in 255 characters (615).
std::string FILEFINDPATHNAME(std::string_view name, std::string_view list);

// Reads the line of the output at `pos` (from 1) and moves `pos` to the start of the next line.
// file, line and number are those of an error line, else empty, 0 and 0.
void FILEGETERRORLINE(std::string_view text, int32_t& pos, std::string& file, int32_t& line, int32_t& number);
// The error location of the line holding the caret (or of the nearest line above it that does
// not start with ">"), or with a caret below 1 the locations of every error line in text order.
// A file named without drive and folder is looked for in the folder list (FILEFINDPATHNAME).
std::string FILEGETERROR(std::string_view text, int32_t caret, std::string_view folders);

// The template with every marker, and the run of points, letters and digits right after it,
// replaced by the file name followed by that run, written as one argument of a command line
// (in double quotes when it holds a blank, a tab or a double quote). The template comes back
// unchanged when the marker is not one character, the file name holds the marker or has an
// extension.
std::string FILESUBSTITUTENAME(std::string_view templ, std::string_view marker, std::string_view file);

// The first name "file", a number from 1 and ".tmp" in the executable's folder under which
// nothing exists. The name is only given: no file is made.
std::string FILETEMPNAME();
// The same in an existing folder given from its root with its ending separator; empty when the
// folder is not such a folder.
std::string FILETEMPNAME(std::string_view folder);
// The highest numbered name in use and the next one, without folder: the name split into a base
// and its trailing digits, the number the highest of those digits and of the digits after the
// base in the folder's files base*.ext (the base compared without regard to case). current is
// the base, the number unless 0, "." and the extension; next the base, the number + 1, "." and
// the extension (the extension given with or without its point), or a higher number when that
// name is taken all the same (the folder could not be listed). Nothing is made.
void FILETEMPNAME(std::string_view folder, std::string_view name, std::string_view ext, std::string& current,
                  std::string& next);

}  // namespace DBUTIL
