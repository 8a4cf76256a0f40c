// The command processor's "/c" step, done in-process (see launch.h): a command with its
// redirections taken apart.
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct ProcessorCommand {
  std::string command;  // the program and its arguments, the redirections removed
  std::string input;    // "< file"
  std::string output;   // "> file" or ">> file"
  std::string error;    // "2> file" or "2>> file"
  bool append_output = false;
  bool append_error = false;
  bool error_to_output = false;  // "2>&1"
};

// Takes the redirections out of a command. Outside double quotes "<", ">", ">>", "2>", "2>>"
// (the "2" starting a word) each take the next word as their file, and "2>&1" sends errors where
// the output goes. False for what this step does not run: "|", "&" or "^" outside double quotes,
// a redirection without a file, or an empty command.
bool parse_processor_command(std::string_view text, ProcessorCommand& out);

// Whether a program name names the command processor: the value of COMSPEC, or a file name
// "cmd" or "cmd.exe" in any case.
bool is_command_processor(std::string_view name);

// The command after "/c" or "/C" (blanks before it skipped); false when the arguments do not
// begin so.
bool processor_command_text(std::string_view arguments, std::string_view& command);

}  // namespace rt
