// The environment's program entry.
//
// With the environment variable KESH_SCRIPT naming a script file, the program runs that script
// with the GUI library's test driver (kesh/driver.h gives the script's actions) and ends: 0 when
// every action could be done, 3 when one could not (a message on standard error says which).
// The script runs on the display back-end chosen as usual (KESH_BACKEND, else real windows when
// a display is there, else none); in real windows a person may go on where the script stops,
// for instance in a modal window the script showed. Otherwise the program prints its version
// line.
#include <cstdio>
#include <cstdlib>

#include "kesh/driver.h"
#include "kesh/kesh.h"
#include "kesh/qt/register.h"

namespace {

int run_script(const char* path) {
  kesh::Driver driver(kesh::choose_backend());
  driver.exit_on_failure = true;
  driver.queue_file(path);
  return driver.run() ? 0 : 3;
}

}  // namespace

int main(int, char**) {
  kesh::register_qt_backend();
  if (const char* script = std::getenv("KESH_SCRIPT"); script != nullptr && *script != '\0')
    return run_script(script);
  std::printf("Quendrel IDE %s.%d\n", kesh::VERSION, kesh::BUILD);
  return 0;
}
