// Script files of the test driver: any bytes are read as a script; each action read is written as
// a script line (Action::describe) that reads back as the same action.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "kesh/driver.h"

FUZZ_TARGET(driver_script) {
  std::vector<kesh::Action> actions;
  const std::string problem = kesh::parse_script(input, actions);
  if (!problem.empty()) return;
  std::string lines;
  for (const kesh::Action& a : actions) lines += a.describe() + "\n";
  std::vector<kesh::Action> again;
  fuzz::require(kesh::parse_script(lines, again).empty(), "written actions read back");
  fuzz::require(again.size() == actions.size(), "as many actions read back");
  for (std::size_t i = 0; i < actions.size(); ++i)
    fuzz::require(again[i].describe() == actions[i].describe(), "each action reads back the same");
}
