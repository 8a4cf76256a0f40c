// Login files (a window's settings: its controls' values, place and font, in a settings file):
// any bytes are read into the SQL login window; what that sets saves, and the saved file sets the
// window so that it saves the same again. A password field's stored text is decoded as Base64.
#include <cstdio>
#include <string>

#include "dialogs/unit_windows.h"
#include "fuzz_target.h"
#include "kesh/rc/resources.h"
#include "library/profstr.h"
#include "runtime/codec.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/temp_dir.h"

namespace {

// The window's settings as a save writes them, from a file of their own.
std::string saved_settings(const rt::Value& window, const std::string& name) {
  const std::string file = fuzz::folder() + "/" + name;
  std::remove(file.c_str());
  PROFSTR::SAVEINIFILE(file, window, true, true);
  return test::read_file(file);
}

}  // namespace

FUZZ_TARGET(login_file) {
  static const std::string script = std::string(IDE_FIXTURES) + "/../../resources/odbc.rc";
  static rt::Value window;
  static const bool started = [] {
    kesh::rc::set_application_file(script);
    PROFSTR::PROFSTR_UNITINIT();
    dialogs::bind_window(window, "odbc", [](int32_t, int32_t, int32_t) { return 0; });
    return true;
  }();
  (void)started;
  rt::Str message;
  int32_t result = 0;
  rt::LOAD_RESULT(window, script, message, result);
  fuzz::require(result == 0 && rt::pending() == 0, "the login window loads");
  const std::string file = fuzz::put_file("login.dsn", input.substr(0, 1 << 16));
  PROFSTR::LOADINIFILE(file, window, true, true);
  rt::clear();
  rt::base64_decode(rt::GETTEXT(dialogs::bind_control("odbc", "pwd")));
  const std::string once = saved_settings(window, "once.dsn");
  PROFSTR::LOADINIFILE(fuzz::folder() + "/once.dsn", window, true, true);
  rt::clear();
  fuzz::require(saved_settings(window, "twice.dsn") == once, "what a login file sets saves the same again");
  rt::UNLOAD(window);
  rt::clear();
}
