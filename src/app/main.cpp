// The environment's program entry.
//
// With the environment variable KESH_SCRIPT naming a script file, the program runs that script
// with the GUI library's test driver, without a display (kesh/driver.h gives the script's
// actions), and ends: 0 when every action could be done, 3 when one could not (a message on
// standard error says which). Otherwise it prints its version line.
#include <cstdio>
#include <cstdlib>

#include "kesh/driver.h"
#include "kesh/kesh.h"

namespace {

int run_script(const char* path) {
  kesh::Driver driver;
  driver.exit_on_failure = true;
  driver.queue_file(path);
  return driver.run() ? 0 : 3;
}

}  // namespace

int main(int, char**) {
  if (const char* script = std::getenv("KESH_SCRIPT"); script != nullptr && *script != '\0')
    return run_script(script);
  std::printf("Quendrel IDE %s.%d\n", kesh::VERSION, kesh::BUILD);
  return 0;
}
