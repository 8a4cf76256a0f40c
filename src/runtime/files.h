// Files and folders: the routines class code calls on names of files and folders.
//
// Every routine works on the name it is given at the moment of the call and keeps no state;
// a name is read with its first 255 characters, "\" and "/" both separate folders (see
// runtime/path.h). Arguments given as rt::Value are String values: another kind leaves 756
// pending and the routine does nothing else. Failures the operating system reports are not
// reported unless a routine says so; callers test the result themselves (DIRNORMALIZE,
// FILESIZE, CURRENTFOLDER). The contents of files are the file layer's (runtime/datafile.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// Flags of FILELIST_FLAGS. A file is listed when it has none of the read-only, hidden and
// system attributes, or one that is set in the low 16 bits of the flags.
inline constexpr int32_t FILELIST_NORMAL = 0;
inline constexpr int32_t FILELIST_READONLY = 0x1;
inline constexpr int32_t FILELIST_HIDDEN = 0x2;
inline constexpr int32_t FILELIST_SYSTEM = 0x4;
inline constexpr int32_t FILELIST_FOLDERS = 0x10;        // matching folders too, before the files
inline constexpr int32_t FILELIST_RECURSE = 0x100000;    // every subfolder, same name pattern
inline constexpr int32_t FILELIST_BRACKETS = 0x200000;   // folder names enclosed in "<" and ">"
inline constexpr int32_t FILELIST_FULLPATH = 0x400000;   // names with the drive and folder
inline constexpr int32_t FILELIST_SORTUP = 0x1000000;    // ascending, a-z folded
inline constexpr int32_t FILELIST_SORTDOWN = 0x2000000;  // descending (ignored with SORTUP)
// The most names one listing gives.
inline constexpr int32_t FILELIST_MAX = 8000;

// Results of CREATESHORTCUT.
inline constexpr int32_t SHORTCUT_E_NOTIMPL = static_cast<int32_t>(0x80004001u);
inline constexpr int32_t SHORTCUT_E_FAIL = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t SHORTCUT_E_INVALIDARG = static_cast<int32_t>(0x80070057u);

// ---- Program and folders -------------------------------------------------------------------
// The executable's file name without folder and last extension ("ide" for C:\x\ide.exe).
std::string PROGRAMNAME();
std::string PROGRAMNAME(std::string_view module_file);
// The executable's folder with its trailing separator; empty when the name holds none.
std::string PROGRAMFOLDER();
std::string PROGRAMFOLDER(std::string_view module_file);
// The current folder with a separator at its end; empty when it is longer than 255.
std::string CURRENTFOLDER();
// Makes the name the current folder: the empty name is the root; "\", "/" and names ending in
// ":" and a separator are used as they are; any other name loses one trailing separator.
void SETCURRENTFOLDER(std::string_view name);
// Creates one folder (its parent must exist) after dropping one trailing separator.
void CREATEFOLDER(std::string_view name);
// Removes one empty folder after dropping one trailing separator; the empty name does nothing.
void REMOVEFOLDER(std::string_view name);

// ---- Listing -------------------------------------------------------------------------------
// The names matching a pattern ("*", "?"; a relative pattern is taken in the current folder),
// each followed by one line feed; the empty text when none matches or an error is pending.
// At most 8,000 names of at most 255 characters each.
std::string FILELIST(std::string_view pattern);
std::string FILELIST_FLAGS(std::string_view pattern, int32_t flags);
// FILELIST_FLAGS for a caller that decides on what a folder holds: a folder it lists (the
// pattern's, or one below it with FILELIST_RECURSE) that exists but cannot be read is no empty
// folder. 651 is then left pending, noted for that folder ("The following folder cannot be
// read:", the folder, why), and the names listed before it are given. A missing folder holds
// nothing.
std::string read_file_list(std::string_view pattern, int32_t flags);

// ---- Files ---------------------------------------------------------------------------------
// Copies a file whole (FILECOPYBYTES from 1 to the end, saved anew); its error becomes pending.
// A source that is no file (missing, a folder) leaves 651.
void COPYFILE(const Value& source, const Value& target);
// The same for a new copy kept as a backup of the source: it grants no one more than the source
// does, and a name taken already is refused (copy_as_backup, datafile.h).
void copy_to_backup(std::string_view source, std::string_view target);
// Renames or moves a file, only when the old name is a file and the new name exists as
// nothing; an existing target is never replaced. Either name empty: 657.
void RENAMEFILE(const Value& old_name, const Value& new_name);
// Deletes the one file the name names (never a pattern: "a*.txt" is that one name), unless
// it is a folder or read-only. A name without folder is taken in the current folder.
void DELETEFILE(const Value& name);
void DELETEFILE(std::string_view name);
// Deletes every file matching a pattern that is neither a folder nor read-only.
void DELETEFILES(std::string_view pattern);
// True when the file exists but cannot be opened for writing (read-only, locked, in use).
bool FILEISREADONLY(std::string_view name);
// Appends the text's characters to the file, creating it when missing.
void FILEAPPEND(const Value& name, const Value& text);
// The file's last-write time as a date-time text with fraction "0000"; empty when the name is
// empty, the file missing or a folder.
std::string FILEDATETEXT(const Value& name);

// ---- Names ---------------------------------------------------------------------------------
// a.txt with "cls" or ".cls" -> a.cls; dir.x\file -> dir.x\file.cls; a.txt with "" -> a;
// a. -> a.cls; .profile with "txt" -> .txt.
std::string CHANGEEXTENSION(std::string_view name, std::string_view ext);
void CHANGEEXTENSION(const Value& name, const Value& ext, Value& out);
// Completes a name against a folder from its root (C:\w\ or /w/): a complete name stays, a name
// from the root without drive gets the folder's drive, any other name with a base name gets
// the folder in front; every other case gives the empty text.
std::string COMBINEPATH(std::string_view name, std::string_view folder);
void COMBINEPATH(const Value& name, const Value& folder, Value& out);
// The path with every component as the file system names it (this system keeps no short
// names); empty when any component is not found.
std::string SHORTPATHNAME(std::string_view name);
// A drive (or "/") with a folder from the root, and a base name.
bool ISROOTEDFILENAME(std::string_view name);
// A base name and neither drive nor folder.
bool ISPLAINFILENAME(std::string_view name);

// ---- Attributes and volumes ----------------------------------------------------------------
// Attribute bits (read-only 1, hidden 2, folder 0x10, normal 0x80 alone); -1 when the name is
// empty or missing (or no String value).
int32_t GETFILEATTRIBUTES(const Value& name);
// "R", "H", "S" for the attributes set, in that order.
std::string GETFILEATTRIBUTES_TEXT(const Value& name);
// Sets the attributes this system keeps (read-only); the others are ignored.
void SETFILEATTRIBUTES(const Value& name, int32_t bits);
// Sets exactly the attributes named by the first 10 letters ("R"/"r", "H"/"h", "S"/"s").
void SETFILEATTRIBUTES_TEXT(const Value& name, const Value& letters);
// The volume's name (this system gives none: empty) and serial number; empty and 0 when the
// root names no volume.
void VOLUMEINFO(const Value& root, Value& volume_name, int32_t& serial);
// The free bytes of the volume of a folder path (C:\, C:\work\, \work\, /work/) as a Fixed
// number (raw ten-thousandths, held at the largest value); Fixed -1 when the path is no folder
// path, the folder is missing or the library cannot tell.
int64_t DISKSPACE(std::string_view path);

// ---- Shortcuts -----------------------------------------------------------------------------
// This system has no shell shortcuts: nothing is ever created. The result is
// SHORTCUT_E_FAIL (and 756) for an argument that is no String, SHORTCUT_E_INVALIDARG for an
// empty target or shortcut file or a negative show command or icon index, otherwise
// SHORTCUT_E_NOTIMPL.
int32_t CREATESHORTCUT(const Value& target, const Value& arguments, const Value& shortcut_file,
                       const Value& description, int32_t show_command, const Value& working_folder,
                       const Value& icon_file, int32_t icon_index);

}  // namespace rt
