// Command lines: any bytes split into words, the words joined into one line again and split
// again give the same words; the run-time's word reader and the environment's file argument
// read any line without a crash, each word within its bound.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "os/command_line.h"
#include "runtime/launch.h"
#include "shell/idecore.h"

FUZZ_TARGET(command_line) {
  const std::vector<std::string> words = os::split_command_line(input);
  if (!words.empty()) {
    const std::string joined = os::join_command_line(words);
    fuzz::require(os::split_command_line(joined) == words, "joined words split back into the same words");
  }
  for (const std::string& word : words) {
    if (word.empty()) continue;
    const std::string line = os::quote_program_name("prog") + " " + os::quote_argument(word);
    const std::vector<std::string> back = os::split_command_line(line);
    fuzz::require(back.size() == 2 && back[1] == word, "a quoted word reads back alone");
  }

  rt::CommandWords all{}, values{};
  rt::command_line_words(input, all, values);
  for (std::size_t i = 0; i < all.size(); ++i)
    fuzz::require(all[i].size() <= rt::COMMAND_WORD_CHARS && values[i].size() <= rt::COMMAND_WORD_CHARS,
                  "words within their bound");
  rt::COMMANDLINEHASSWITCH(all, "x", 1);
  std::string value;
  rt::COMMANDLINESWITCHVALUE(value, all, values, "file", 1, 1);

  rt::set_command_line(std::string(input));
  IDECORE::GETCOMMANDLINEFILE();
  rt::set_command_line(std::nullopt);
}
