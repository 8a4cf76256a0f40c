// The Code window loaded from the environment's resource file, with a settings file in a
// temporary folder and a person who answers boxes and save dialogs from queues.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "editor/textedit.h"
#include "kesh/driver.h"
#include "kesh/model.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/script.h"
#include "library/system.h"
#include "runtime/errors.h"
#include "runtime/properties.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "shell/idecore.h"
#include "support/environment_session.h"
#include "support/temp_dir.h"

namespace testing_editor {

using std::string;
inline const string& kResources = test::kEnvironmentResources;

// Stands in for the person: answers boxes and save dialogs from queues and keeps what was asked.
struct Person : kesh::Driver {
  std::vector<kesh::BoxRequest> boxes;
  std::deque<string> answers;  // button captions; a box without one is closed
  std::deque<string> chosen;   // the items chosen in list boxes
  std::vector<kesh::FileRequest> files;
  std::deque<string> names;  // save-dialog answers; none: cancelled
  kesh::BoxReply box(const kesh::BoxRequest& r) override {
    boxes.push_back(r);
    kesh::BoxReply reply;
    if (answers.empty()) return reply;
    // Captions compare without their "&": boxes given by style flags name their buttons plainly.
    auto plain = [](string s) {
      std::erase(s, '&');
      return s;
    };
    for (size_t i = 0; i < r.buttons.size(); ++i)
      if (plain(r.buttons[i]) == plain(answers.front())) reply.button = static_cast<int32_t>(i) + 1;
    answers.pop_front();
    if (r.kind == kesh::BoxRequest::Kind::List && !chosen.empty()) {
      reply.text = chosen.front();
      chosen.pop_front();
    }
    return reply;
  }
  std::optional<string> file(const kesh::FileRequest& r) override {
    files.push_back(r);
    if (names.empty()) return std::nullopt;
    string n = names.front();
    names.pop_front();
    return n;
  }
};

class CodeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::read_environment_windows();
    IDECORE::set_ide_ini_file(dir.file("ide.ini"));
    TEXTEDIT::TEXTEDIT_UNITINIT();
    rt::LOAD(TEXTEDIT::sdiedit);
    ASSERT_TRUE(SYSTEM::ISLOADED(TEXTEDIT::sdiedit));
  }
  void TearDown() override {
    if (SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) rt::UNLOAD(TEXTEDIT::sdiedit);
    TEXTEDIT::TEXTEDIT_UNITFINAL();
    IDECORE::set_ide_ini_file(std::nullopt);
    rt::clear();
  }

  rt::Value& w() { return TEXTEDIT::sdiedit; }
  string name() { return TEXTEDIT::EDITWNDGETFILENAME(w()); }
  string text() { return rt::GETTEXT(w()); }
  bool modified() {
    bool m = false;
    rt::GETMODIFY(w(), m);
    return m;
  }
  string write(const string& file, const string& content) {
    string path = dir.file(file);
    test::write_file(path, content);
    return path;
  }
  string last_box() { return person.boxes.empty() ? string() : person.boxes.back().text; }

  test::TempDir dir;
  Person person;
};

}  // namespace testing_editor
