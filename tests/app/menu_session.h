// The whole environment started in a temporary folder (IdeSession) with the tool chain's
// stand-ins in a compiler folder of its own, for the File, View and Error window tests: class
// files are written into the folder, commands are chosen from the main window's menu and the
// windows are read back as a user sees them.
#pragma once

#include <filesystem>
#include <string>

#include "app/ide_session.h"
#include "editor/textedit.h"
#include "kesh/kesh.h"
#include "library/profstr.h"
#include "runtime/properties.h"
#include "runtime/text.h"

namespace testing_app {

class MenuSession : public IdeSession {
 protected:
  explicit MenuSession(std::unique_ptr<kesh::Backend> backend = kesh::make_headless_backend())
      : IdeSession(std::move(backend)) {
    folder_.make_folder("tools");
    for (const char* tool : {"tessel.exe", "clsbuild.exe", "program.bin"})
      std::filesystem::copy_file(std::string(IDE_FIXTURE_BIN) + "/" + tool, folder_.file("tools/") + tool);
    setting("PathsOptionsDlg", "Edit3", folder_.file("tools/"));
  }

  void setting(const std::string& section, const std::string& key, const std::string& value) {
    PROFSTR::PROFILESTRPUT(ini(), section, key, value);
  }
  std::string setting(const std::string& section, const std::string& key) {
    return PROFSTR::PROFILESTRGET(ini(), section, key);
  }
  std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }
  std::string file(const std::string& name) const { return folder_.file(name); }

  // Chooses a menu item of `main` (its answers queued before).
  void menu(const std::string& item) { ASSERT_TRUE(driver.choose_menu("main", item)) << item; }
  // File - Open through the file dialog.
  void open(const std::string& file) {
    driver.queue(kesh::act::file(file));
    menu("file_open");
  }
  // Whether a box question (as the headless back-end records it, line feeds written "\n")
  // holds the text.
  static bool says(const std::string& box, const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    return box.find(escaped) != std::string::npos;
  }
  // Whether no message box was shown (file dialogs are recorded among the questions too).
  bool no_message_box() {
    for (const std::string& q : boxes())
      if (q.rfind("msgbox", 0) == 0) return false;
    return true;
  }
  std::string code_file() { return TEXTEDIT::EDITWNDGETFILENAME(TEXTEDIT::sdiedit); }
  bool loaded(const std::string& window) { return driver.window(window) != nullptr; }
  // The Code window's selected text.
  std::string code_selection() {
    int32_t start = 0, length = 0;
    rt::GETSELECTION(TEXTEDIT::sdiedit, start, length);
    return rt::GETTEXT(TEXTEDIT::sdiedit).substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
  }
};

}  // namespace testing_app
