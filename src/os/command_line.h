// Command lines as one text, split into arguments by the Windows rules.
//
// The language starts programs with one command-line text (the program name, a blank and the
// arguments); this system starts them with an argument vector. The two meet here:
//
// - The first word is the program name: from a leading double quote to the next one (the quotes
//   removed, nothing inside escaped), otherwise up to the first blank or tab.
// - The other words are separated by blanks and tabs. A double quote starts a quoted stretch
//   that runs to the next lone double quote; in it blanks and tabs belong to the word and two
//   double quotes in a row give one double quote. Backslashes always stand for themselves, so a
//   quoted folder name may end in one ("C:\out dir\"). "" alone is an empty word.
//
// quote_argument is the inverse: a word that split_command_line, and the language's own
// command-line words, read back unchanged. A word that begins with a single quote is quoted too,
// so that a reader removing a pair of surrounding single quotes (as typed in a shell that leaves
// them) takes it whole. read_quoted_stretch is the one reader of a quoted
// stretch for both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

// The characters that separate the words of a command line: a word holding one is quoted.
inline constexpr std::string_view COMMAND_LINE_BLANKS = " \t";

// The words of a command line, the program name first; empty for a text of only blanks.
std::vector<std::string> split_command_line(std::string_view line);

// The words of the arguments alone (a command line without its program name).
std::vector<std::string> split_arguments(std::string_view arguments);

// The word written so that split_command_line reads it back as it is (a program name, which
// cannot be escaped, is only enclosed in double quotes when it holds a blank or a tab).
std::string quote_argument(std::string_view word);
std::string quote_program_name(std::string_view name);

// The text from the double quote at `i` up to the next one, both left out; `i` moves past the
// closing quote, or to the end when there is none.
std::string read_quoted(std::string_view line, std::size_t& i);

// The quoted stretch from the double quote at `i`: up to the next double quote not doubled, both
// left out, each doubled quote read as one. `i` moves past the closing quote, or to the end when
// there is none; `closed` tells which.
std::string read_quoted_stretch(std::string_view line, std::size_t& i, bool& closed);

// The words as one command line: the program name, then each argument quoted as needed.
std::string join_command_line(const std::vector<std::string>& words);

// The running program's own command line, rebuilt from its argument vector with the quoting
// above; empty when the system cannot tell.
std::string process_command_line();

}  // namespace os
