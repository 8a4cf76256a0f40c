// The environment's program entry.
//
// The environment runs on the display back-end chosen as usual (KESH_BACKEND, else real windows
// when a display is there, else none). Without a script it is chosen once a second start has had
// its chance to hand its file over, and where nobody could see the windows (nothing names a
// display, or the back-end chosen shows nothing) the program says so and ends with exit code 2
// (kesh::choose_backend_for_person). With the environment variable KESH_SCRIPT naming a script
// file, the GUI library's test driver (kesh/driver.h gives the script's actions) acts on the
// windows the environment shows, one action whenever the environment waits for input; a script
// that runs out where nobody can be at the display ends the program with exit code 3 (a message
// on standard error says why); in real windows a person goes on where the script stops. With
// KESH_BOXLOG naming a file too, every box the script answers, and every fatal error box, is
// appended to it, a line each; with KESH_INPUTLOG naming a file, every move of the keyboard focus
// and every command a control or menu item sends (kesh::Driver::input_noticed).
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/main_block.h"
#include "kesh/backend.h"
#include "kesh/driver.h"
#include "kesh/qt/register.h"

int main(int, char**) {
  kesh::register_qt_backend();
  std::unique_ptr<kesh::Driver> driver;
  std::ofstream box_log, input_log;
  if (const char* script = std::getenv("KESH_SCRIPT"); script != nullptr && *script != '\0') {
    driver = std::make_unique<kesh::Driver>(kesh::choose_backend());
    driver->exit_on_failure = true;
    if (const char* log = std::getenv("KESH_BOXLOG"); log != nullptr && *log != '\0') {
      box_log.open(log, std::ios::app);
      if (box_log) driver->box_log = &box_log;
    }
    if (const char* log = std::getenv("KESH_INPUTLOG"); log != nullptr && *log != '\0') {
      input_log.open(log, std::ios::app);
      if (input_log) driver->input_log = &input_log;
    }
    if (!driver->queue_file(script)) return 3;
  }
  // Without a script the display is chosen once a second start has handed its file over.
  ide_main::run(driver == nullptr);
}
