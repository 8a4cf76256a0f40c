// The built `ide` on a real X server with a window manager (x_display.h), where a person's own
// mouse and keys act (x_input.h) in turns with the program's script: a table of rows, each a
// person's action and what it should have done, run in one start of the program.
//
// A row:
//   before  script lines that bring the program to the row's starting state and print what the
//           person's action needs to know (`print WINDOW` gives the controls' places);
//   act     what the person does, through the X server, given the output of `before`
//           (Person::printed) and the X server (Person::x); the program's input log tells it
//           where the keyboard focus goes and which commands the controls send (Person::next);
//   after   script lines that show the effect: `print WINDOW`, or saving a file;
//   check   looks at the effect: the output of `after`, the boxes shown meanwhile (those the
//           person answered included), the input log's lines since the act and the program's
//           files.
// The script's `person FILE` action hands the program over to the person and back
// (src/kesh/driver.h): the session writes, between the rows' own lines, one hand-over for the
// act and one for the check, and runs each row's act and check while the program waits for the
// person. A row should leave the windows as it found them (close the boxes it opened), and
// clicks of two rows after each other should not fall at one point (x_input.h: a double click).
// A box that the program shows between an act and the next hand-over (the command that opened a
// window the act closed goes on) is the person's: the session closes it (Escape, else Enter) and
// the box log of the row shows it.
//
// A test file of the suite makes a session, writes its rows and runs them:
//
//   test::PersonSession s;
//   if (!s.ready()) GTEST_SKIP() << s.failure;
//   s.run(setup_script, rows, end_script);   // end_script quits the program
//
// The program is laid out in the session's own folder (`s.ide`, `s.dir`).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/printed_window.h"
#include "support/processes.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "support/x_input.h"

namespace test {

// The person during a row's act.
// The menus shown, bottom to top (a tip, smaller, is no menu).
inline std::vector<Window> menus_shown(const XInput& x) {
  std::vector<Window> out;
  for (Window m : x.popups()) {
    const XRect g = x.geometry(m);
    if (g.width >= 40 && g.height >= 30) out.push_back(m);
  }
  return out;
}

struct Person {
  XInput& x;
  std::string printed;  // the output of the row's `before`
  // The program's input log (run_ide.h: "focus WINDOW CONTROL", "command WINDOW CONTROL"), how
  // much of it has been read, and where the focus is as the log read so far says ("WINDOW
  // CONTROL", the control "." for the window itself; empty while no line said).
  std::string input_log;
  size_t input_read = 0;
  std::string focused;
  pid_t program = 0;  // the program's process
  // The last line the input log gave of each editor window's state ("text WINDOW . ..."), by
  // window: the program writes one only when the state changed, maybe before the person's turn
  // was handed over.
  std::map<std::string, std::string> editor_lines;

  // Does `keys` while the program is stopped, as a machine whose every core is busy leaves it no
  // time to read them: the X server hands each key to the window that takes the keyboard then,
  // and the program reads them all when it goes on.
  void ahead(const std::function<void()>& keys) const {
    ASSERT_EQ(::kill(program, SIGSTOP), 0);
    const std::string pid = std::to_string(program);
    EXPECT_TRUE(XInput::until([&] { return process_state(pid) == 't' || process_state(pid) == 'T'; }))
        << "the program did not stop";
    keys();
    ASSERT_EQ(::kill(program, SIGCONT), 0);
  }

  // The input log's next line, none when it has no more yet (the focus follows it).
  std::optional<std::string> next_line() {
    const std::string all = read_file(input_log);
    const size_t end = all.find('\n', input_read);
    if (end == std::string::npos) return std::nullopt;
    std::string line = all.substr(input_read, end - input_read);
    input_read = end + 1;
    if (line.rfind("focus ", 0) == 0) focused = line.substr(6);
    if (line.rfind("text ", 0) == 0) editor_lines[line.substr(5, line.find(' ', 5) - 5)] = line;
    return line;
  }
  // The input log's lines written since it was last read, without waiting.
  std::vector<std::string> catch_up() {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = next_line()) lines.push_back(*line);
    return lines;
  }
  // Waits for the input log's next line of a kind ("focus", "command"), passing over lines of
  // other kinds; the rest of the line ("WINDOW CONTROL"), empty when none came within `ms`.
  std::string next(const std::string& kind, int ms = XInput::WAIT_MS) {
    std::string found;
    XInput::until(
        [&] {
          while (std::optional<std::string> line = next_line())
            if (line->rfind(kind + " ", 0) == 0) {
              found = line->substr(kind.size() + 1);
              return true;
            }
          return false;
        },
        ms);
    return found;
  }

  // The shown window whose role is the environment's window name, waiting for it.
  Window window(const std::string& name) const { return x.wait_role(name); }
  // The middle of a control (by the `before` output's print of its window) in the X window:
  // the client area lies at the bottom of the window, below its menu bar.
  std::pair<int, int> middle(Window w, const std::string& window_name, const std::string& control) const {
    const Printed p = Printed::of(printed, window_name);
    const auto c = p.controls.find(control);
    if (!p.found || c == p.controls.end()) {
      ADD_FAILURE() << "no print of " << window_name << "." << control << " before the act";
      return {0, 0};
    }
    const int top = x.geometry(w).height - p.client.height;
    return {c->second.middle_x(), top + c->second.middle_y()};
  }
  // Clicks a control, and waits until the window manager has let the click go on to the program:
  // a click sent while the window manager still holds the one before may never arrive.
  void click(Window w, const std::string& window_name, const std::string& control) const {
    const auto [cx, cy] = middle(w, window_name, control);
    x.click(w, cx, cy);
    EXPECT_TRUE(x.settle()) << "the mouse stayed held";
  }
  // Types into an edit of the shown window over what it holds, as a person does: a click on it,
  // Ctrl+A and the text (an empty text clears it with Delete).
  void fill(const std::string& window_name, const std::string& edit, const std::string& text) const {
    const Window w = window(window_name);
    click(w, window_name, edit);
    key(w, "ctrl+a");
    if (text.empty())
      key(w, "Delete");
    else
      EXPECT_TRUE(x.type(text)) << text;
  }
  // Presses a key (or chord) in the window, which is given the focus first. A click just made
  // reaches the program first: a window manager holds a click until it has looked at it, while
  // a key goes straight on.
  void key(Window w, const std::string& chord) const {
    EXPECT_TRUE(x.settle()) << "the mouse stayed held";
    EXPECT_TRUE(x.activate(w)) << "the window '" << x.title(w) << "' took no focus" << [&] {
      std::string t = "; the focus is on '" + x.title(x.focus()) + "'; shown:";
      for (Window s : x.stacking()) t += " '" + x.title(s) + "'";
      return t;
    }();
    EXPECT_TRUE(x.key(chord)) << chord;
  }
  std::vector<Window> menus() const { return menus_shown(x); }
  // Presses a key (or chord) that opens a menu, in the window `w` (Alt and a title's access key
  // in a window with the menu bar), or with no window to whatever holds the keyboard (a submenu's
  // access key in the menu shown), and waits for a menu that was not shown; that menu, 0 (and a
  // failure) when none showed.
  Window open_menu(Window w, const std::string& chord) const {
    const std::vector<Window> before = menus();
    if (w != 0)
      key(w, chord);
    else
      EXPECT_TRUE(x.key(chord)) << chord;
    Window menu = 0;
    XInput::until([&] {
      for (Window m : menus())
        if (std::find(before.begin(), before.end(), m) == before.end()) menu = m;
      return menu != 0;
    });
    if (menu == 0) ADD_FAILURE() << chord << " opened no menu";
    return menu;
  }
  // Chooses a command by its keys: `chord` in the window `w` opens the menu, each item's access
  // key but the last opens its submenu (each waited for), the last chooses, and the menus opened
  // go. Keys after a menu that did not open are not pressed.
  void choose(Window w, const std::string& chord, const std::vector<std::string>& items) const {
    std::vector<Window> opened{open_menu(w, chord)};
    for (std::size_t i = 0; i < items.size() && opened.back() != 0; ++i) {
      if (i + 1 < items.size())
        opened.push_back(open_menu(0, items[i]));
      else
        EXPECT_TRUE(x.key(items[i])) << items[i];
    }
    if (opened.back() == 0) return;
    EXPECT_TRUE(XInput::until([&] {
      const std::vector<Window> now = menus();
      return std::none_of(opened.begin(), opened.end(),
                          [&](Window m) { return std::find(now.begin(), now.end(), m) != now.end(); });
    })) << chord << " and the items' keys chose nothing";
  }
  // Opens the drop-down list of the combo box with the focus in the window (Alt+Down) and waits
  // until it shows; false when none showed. Keys then go to it without activating the window
  // (`x.key`): activating the window closes the list.
  bool drop_down(Window w) const {
    const size_t shown = x.stacking().size();
    key(w, "alt+Down");
    return XInput::until([&] { return x.stacking().size() > shown; });
  }
  // Does what opens a box or a window (`cause`: a key, a click), waits for the new window and
  // answers it with a key or chord (a box's Enter presses its default button, Escape closes it),
  // after typing `typed` into it when that is given (an input box's text, a file chooser's name).
  // The new window's title and role; both empty (and a failure) when none showed.
  std::pair<std::string, std::string> answer_new(const std::function<void()>& cause, const std::string& chord,
                                                 const std::string& typed = {}) const {
    const std::vector<Window> before = x.stacking();
    cause();
    Window shown = 0;
    XInput::until([&] {
      for (Window w : x.stacking())
        if (std::find(before.begin(), before.end(), w) == before.end()) shown = w;
      return shown != 0;
    });
    if (shown == 0) {
      ADD_FAILURE() << "no box or window showed";
      return {};
    }
    const std::pair<std::string, std::string> named{x.title(shown), x.role(shown)};
    if (!typed.empty()) {
      EXPECT_TRUE(x.activate(shown)) << "the window '" << named.first << "' took no focus";
      EXPECT_TRUE(x.type(typed)) << typed;
    }
    key(shown, chord);
    EXPECT_TRUE(XInput::until([&] {
      const std::vector<Window> now = x.stacking();
      return std::find(now.begin(), now.end(), shown) == now.end();
    })) << "'" << named.first << "' stayed after " << chord;
    return named;
  }
  // The same, when the window `stays` should still be shown after the answer (a refusal, help).
  std::pair<std::string, std::string> answer_new_in(const std::string& stays, const std::function<void()>& cause,
                                                    const std::string& chord) const {
    const auto named = answer_new(cause, chord);
    EXPECT_NE(x.by_role(stays), 0u) << stays << " went after '" << named.first << "'";
    return named;
  }
  // Waits for the window whose role is `name` to go after what the person did (`after`, for the
  // message); one that stays is closed with Escape, so that the rows after it start as they should.
  void gone(const std::string& name, const std::string& after) const {
    if (x.wait_role_gone(name)) return;
    ADD_FAILURE() << name << " stayed after " << after;
    key(window(name), "Escape");
    x.wait_role_gone(name);
  }
};

// What a row shows after the act.
struct Seen {
  std::string printed;             // the output of the row's `after`
  std::vector<std::string> boxes;  // the box log's lines written during the row
  std::vector<std::string> inputs;  // the input log's lines written during the act and `after`
  bool has_box(const std::string& part) const {
    for (const std::string& b : boxes)
      if (b.find(part) != std::string::npos) return true;
    return false;
  }
};

// A row's check: a box whose text holds `part` was shown during the row.
inline std::function<void(const Seen&)> box_shown(std::string part) {
  return [part](const Seen& seen) {
    std::string all;
    for (const std::string& b : seen.boxes) all += b + "\n";
    EXPECT_TRUE(seen.has_box(part)) << "boxes shown:\n" << all;
  };
}

struct PersonRow {
  std::string name;
  std::string before;
  std::function<void(Person&)> act;
  std::string after;
  std::function<void(const Seen&)> check;
  // The act leaves a menu open, which holds the mouse, for the check to look at once the
  // program has taken in what the act did (the check closes it).
  bool menu_stays = false;
};

class PersonSession {
 public:
  // How long the program may take to reach a hand-over (its start included), and to end.
  static constexpr int STEP_MS = 60000;

  PersonSession() : display_(dir.path(), true), ide(dir.path() + "/ide") {
    if (!display_.ready()) {
      failure = "no X server for this test: " + display_.failure;
      return;
    }
    x_ = std::make_unique<XInput>(display_.display);
    if (!x_->ready()) failure = x_->failure;
  }

  bool ready() const { return failure.empty(); }
  XInput& x() { return *x_; }
  // A file `name` of the session's folder holding `bytes`: its whole name.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    write_file(path, bytes);
    return path;
  }
  // The program's environment for the session's X server, for a test that starts it itself.
  std::vector<std::pair<const char*, const char*>> display_environment() const {
    return {{"DISPLAY", display_.display.c_str()}, {"QT_QPA_PLATFORM", nullptr}};
  }

  // Runs the program with `setup`, the rows and `end` (which should quit it); each row's act and
  // check run while the program waits for the person. The program's run as it ended.
  IdeRun run(const std::string& setup, const std::vector<PersonRow>& rows, const std::string& end) {
    std::string script = setup;
    std::vector<std::pair<const char*, const char*>> env = display_environment();
    for (const auto& [name, value] : environment) env.emplace_back(name.c_str(), value.c_str());
    for (size_t i = 0; i < rows.size(); ++i)
      script += rows[i].before + "\nperson " + mark(i, "act") + "\n" + rows[i].after + "\nperson " +
                mark(i, "check") + "\n";
    script += end;
    std::unique_ptr<IdeProgram::Started> running = ide.start(script, {}, env, {}, "qt");
    size_t read = 0, boxes_read = 0, inputs_read = 0;
    std::string focused;  // as the input log said last
    auto more = [&](const std::string& file, size_t& from) {
      const std::string all = read_file(file);
      std::string added = from <= all.size() ? all.substr(from) : std::string();
      from = all.size();
      return added;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
      const PersonRow& row = rows[i];
      SCOPED_TRACE("row '" + row.name + "'");
      if (!reached(*running, mark(i, "act"), i > 0)) break;
      Person person{*x_, more(running->out_file, read), running->input_file, inputs_read, focused,
                    running->child.pid(), {}};
      more(running->box_file, boxes_read);
      // The focus as the rows before and this row's `before` left it.
      person.catch_up();
      Person since_act = person;
      if (row.act) row.act(person);
      if (!row.menu_stays) {
        EXPECT_TRUE(x_->settle()) << "the mouse stayed held";
      }
      std::filesystem::remove(mark(i, "act"));
      if (!reached(*running, mark(i, "check"), true)) break;
      Seen seen;
      seen.printed = more(running->out_file, read);
      std::istringstream lines(more(running->box_file, boxes_read));
      for (std::string line; std::getline(lines, line);) seen.boxes.push_back(line);
      seen.inputs = since_act.catch_up();
      inputs_read = since_act.input_read;
      focused = since_act.focused;
      if (row.check) row.check(seen);
      EXPECT_TRUE(x_->settle()) << "the mouse stayed held";
      std::filesystem::remove(mark(i, "check"));
    }
    IdeRun result = ide.finish(*running, STEP_MS);
    EXPECT_EQ(result.exit_code, 0) << result.err << result.box_text();
    return result;
  }

  TempDir dir;
  std::string failure;
  // More of the program's environment, by name and value (the outside programs' stand-ins).
  std::vector<std::pair<std::string, std::string>> environment;

 private:
  XDisplay display_;

 public:
  IdeProgram ide;

 private:
  std::string mark(size_t row, const char* what) const {
    return dir.path() + "/person" + std::to_string(row) + "." + what;
  }
  // Waits for the program to hand over at the mark; false (a failure) when it ended first. A box
  // or dialog that shows meanwhile waits for the person (the command a row's act ended may go on
  // and ask, driver.h): it is closed, with Escape or else Enter; the box log shows it.
  bool reached(IdeProgram::Started& running, const std::string& file, bool after_act) {
    std::map<Window, int> tries;
    const bool handed = XInput::until(
                            [&] {
                              if (std::filesystem::exists(file)) return true;
                              // A box has a title and no role (the environment's windows have
                              // their names as roles); a menu or a tip is no box, whatever its
                              // title (the window manager leaves it alone).
                              const std::vector<Window> menus = x_->popups();
                              for (Window w : after_act ? x_->stacking() : std::vector<Window>())
                                if (std::find(menus.begin(), menus.end(), w) == menus.end() && x_->role(w).empty() &&
                                    !x_->title(w).empty() && tries[w]++ % 50 == 0 && x_->activate(w))
                                  x_->key(tries[w] > 50 ? "Return" : "Escape");
                              return running.child.wait(0) == os::Child::Wait::Ended;
                            },
                            STEP_MS) &&
                        std::filesystem::exists(file);
    if (!handed)
      ADD_FAILURE() << "the program did not hand over at " << file << ":\n" << read_file(running.err_file);
    return handed;
  }

  std::unique_ptr<XInput> x_;
};

}  // namespace test
