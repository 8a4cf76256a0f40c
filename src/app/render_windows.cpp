// Renders every window of a resource file on the "qt" back-end to one PNG per window, so that
// the layouts can be looked at as a user sees them (scripts/render-windows runs it offscreen).
//
//   render_windows RESOURCE-FILE OUTPUT-FOLDER
#include <cstdio>
#include <fstream>
#include <sstream>

#include "kesh/backend.h"
#include "kesh/driver.h"
#include "kesh/kesh.h"
#include "kesh/model.h"
#include "kesh/qt/register.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/script.h"
#include "os/atomic_file.h"

// The exit code is 2 for a wrong argument count, 1 when the script does not parse or at least one
// window fails, and 0 otherwise. A failed window is counted and the loop goes on, so one bad
// layout does not hide the others.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_windows RESOURCE-FILE OUTPUT-FOLDER\n");
    return 2;
  }
  const std::string file = argv[1];
  const std::string folder = argv[2];
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  kesh::rc::Script script;
  if (auto failure = kesh::rc::parse_script(text.str(), file, script)) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
    return 1;
  }
  kesh::Driver driver(kesh::make_qt_backend());
  kesh::rc::set_application_file(file);
  os::make_folders(folder, 0777);
  int failures = 0;
  for (const kesh::rc::Entry& entry : script.entries) {
    if (entry.kind != kesh::rc::Kind::Dialog) continue;
    const std::string& name = entry.name;
    int32_t extra = 0, result = 0;
    // Zero-filled so that the error line below prints an ended text even when nothing was written
    // here.
    char msg[1024] = {};
    // The order matters: Show is tried only after Load returned 0, and the number left in `extra`
    // is what finds the window in the model further down.
    if (kesh::Load(0, name.c_str(), file.c_str(), 0, &extra, nullptr, msg, sizeof msg) != 0 ||
        kesh::Show(0, name.c_str(), file.c_str(), 0, &extra, 0, &result) != 0) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), msg);
      ++failures;
      continue;
    }
    // Qt paints a window from its event loop, so events are handled before the picture is taken.
    kesh::DoEvents();
    const kesh::Window* window = kesh::model().window(extra);
    const std::string png = folder + "/" + name + ".png";
    if (window == nullptr || !kesh::backend().save_picture(*window, png)) {
      std::fprintf(stderr, "%s: no picture\n", name.c_str());
      ++failures;
    } else {
      std::printf("%s\n", png.c_str());
    }
    kesh::Unload(name.c_str());
  }
  return failures == 0 ? 0 : 1;
}
