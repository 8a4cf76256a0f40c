// The environment's program entry.
//
// The environment runs on the display back-end chosen as usual (KESH_BACKEND, else real windows
// when a display is there, else none). With the environment variable KESH_SCRIPT naming a script
// file, the GUI library's test driver (kesh/driver.h gives the script's actions) acts on the
// windows the environment shows, one action whenever the environment waits for input; a script
// that runs out where nobody can be at the display ends the program with exit code 3 (a message
// on standard error says why); in real windows a person goes on where the script stops.
#include <cstdlib>
#include <memory>

#include "app/main_block.h"
#include "kesh/backend.h"
#include "kesh/driver.h"
#include "kesh/qt/register.h"

int main(int, char**) {
  kesh::register_qt_backend();
  std::unique_ptr<kesh::Driver> driver;
  if (const char* script = std::getenv("KESH_SCRIPT"); script != nullptr && *script != '\0') {
    driver = std::make_unique<kesh::Driver>(kesh::choose_backend());
    driver->exit_on_failure = true;
    if (!driver->queue_file(script)) return 3;
  } else {
    kesh::set_backend(kesh::choose_backend());
  }
  ide_main::run();
}
