// What the Run menu's source files share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace RUNMENU::detail {

inline constexpr std::string_view UNTITLED = "<untitled>";
inline constexpr std::string_view TAB = "\t";

// The class handler of RUNMENU and RUNEXE: 901-907 "message (error n)." and the unit's own line,
// then on; 908-992 Continue or Halt; 651 the box that names the file, then on; any other number
// ends the program.
void class_errorhandler(int32_t number, std::string_view start_failure);

// The defaults of the hooks (see Hooks).
void default_view_errors(std::string_view caption, std::string_view file, std::string_view font, int32_t size);
void default_set_compiler_option(std::string_view option);

// The class compiler's command line from the compiler options in the settings file, with the
// compiler window's show code (0 in the stored line); with `store` it is also written to the
// settings file.
std::string stored_compiler_line(bool store, int32_t show_code = 0);
// The same line, not stored, with the inherited class folders and the resource folder given in
// place of the settings' (the paths options before they are stored).
std::string compiler_line_with_folders(const std::string& inherit, const std::string& resdir);
// Whether a class compiler's command line leaves its arguments (what follows the compiler's name,
// the class file's marker still standing for its name) within what a start passes; when it does
// not, the box of a value too long naming `field`. Such a line could start no compile, whatever
// the class.
bool compiler_line_fits(std::string_view field, std::string_view line);

// The Code window's file, and whether its text is modified.
std::string code_file();
bool code_modified();
// Whether the file is open in the environment: the open program's main file or the Code window's.
bool is_open(std::string_view file);
// Whether the extension is ".cls" in any letter case.
bool is_class_file(std::string_view file);
// A file's size in decimal, the words and its date, or "(missing or empty)" when it is missing.
std::string file_details(std::string_view file, std::string_view words);

}  // namespace RUNMENU::detail
