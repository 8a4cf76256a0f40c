// One script body run on both back-ends gives the same values and the same events: keys do what
// the standard controls do (Backspace and Delete edit, arrows, Home, End and the page keys move a
// list's selection, from no row chosen too, and choose within
// a radio group, Space presses, Enter the push button with the focus or else the default button,
// Escape the cancel button, each after the callback saw the key),
// clicks report their points. Keys go to controls that take the keyboard's focus (a label takes
// none), or to the window.
#include "kesh/kesh_fixture.h"
#include "kesh/qt/register.h"
#include "support/temp_dir.h"

namespace kesh::testing {
namespace {

constexpr const char* DIALOG = R"(orderdlg DIALOG
BEGIN
    NAME=orderdlg
    TYPEOF=Dialog
    POSITION=10 10 220 130
    CAPTION="Order"
    CONTROL
    BEGIN
        NAME=name
        TYPEOF=Edit
        POSITION=10 10 100 12
    END
    CONTROL
    BEGIN
        NAME=notes
        TYPEOF=Edit
        POSITION=10 26 100 30
        MULTILINE=1
    END
    CONTROL
    BEGIN
        NAME=gift
        TYPEOF=Checkbox
        POSITION=120 10 60 10
        CAPTION="Gift"
    END
    CONTROL
    BEGIN
        NAME=size
        TYPEOF=Radiobutton
        POSITION=120 24 60 10
        CAPTION="Small"
        VALUE=1
    END
    CONTROL
    BEGIN
        NAME=size
        TYPEOF=Radiobutton
        POSITION=120 34 60 10
        CAPTION="Large"
    END
    CONTROL
    BEGIN
        NAME=colours
        TYPEOF=Listbox
        POSITION=10 60 60 40
    END
    CONTROL
    BEGIN
        NAME=kind
        TYPEOF=Combobox
        POSITION=80 60 60 40
        COMBOSTYLE=2
    END
    CONTROL
    BEGIN
        NAME=info
        TYPEOF=Label
        POSITION=150 60 61 11
        CAPTION="Info"
    END
    CONTROL
    BEGIN
        NAME=ok
        TYPEOF=Pushbutton
        POSITION=80 110 50 14
        CAPTION="OK"
        DEFAULT=1
    END
    CONTROL
    BEGIN
        NAME=idcancel
        TYPEOF=Pushbutton
        POSITION=140 110 50 14
        CAPTION="Cancel"
    END
END
)";

// What a user does, line by line: each line's events are logged under it.
constexpr const char* SCRIPT = R"(type orderdlg name Adam
key orderdlg name 8
key orderdlg name 36
key orderdlg name 46
type orderdlg name E
key orderdlg name 39
key orderdlg name 46
key orderdlg name 38
key orderdlg name 33
type orderdlg notes one
key orderdlg notes 13
type orderdlg notes two
key orderdlg notes 8
key orderdlg notes 37
key orderdlg notes 8
key orderdlg colours 35
select orderdlg colours 0
key orderdlg colours 34
select orderdlg colours 0
key orderdlg colours 33
select orderdlg colours 0
key orderdlg colours 40
key orderdlg colours 40
key orderdlg colours 35
key orderdlg colours 38
key orderdlg colours 8
key orderdlg kind 40
key orderdlg kind 40
key orderdlg kind 40
key orderdlg kind 38
key orderdlg gift 32
key orderdlg size(2) 32
key orderdlg size(2) 38
key orderdlg size 40
key orderdlg ok 32
key orderdlg . 112
key orderdlg gift 113
key orderdlg . 37
click orderdlg info
dblclick orderdlg info
rclick orderdlg gift
dblclick orderdlg
key orderdlg idcancel 13
key orderdlg ok 13
key orderdlg name 13
key orderdlg colours 13
key orderdlg notes 27
key orderdlg . 27
)";

struct Outcome {
  std::string log;      // each script line with the events it caused
  std::string dump;     // the dialog's controls and properties at the end
  std::vector<std::string> failures;
};

std::string event_name(int32_t event) {
  switch (event) {
    case CHANGE_EVENT: return "change";
    case CLICK_EVENT: return "click";
    case COMMAND_EVENT: return "command";
    case DBLCLICK_EVENT: return "dblclick";
    case KEY_EVENT: return "key";
    case RCLICK_EVENT: return "rclick";
    case ACTIVATE_EVENT: return "activate";
    default: return std::to_string(event);
  }
}

Outcome run_on(std::unique_ptr<Backend> backend, const std::string& file) {
  Outcome out;
  Driver driver(std::move(backend));
  std::vector<Event> events;
  const int32_t callback = register_callback([&](int32_t h, int32_t e, int32_t id, int32_t v) {
    events.push_back({h, e, id, v});
    return 0;
  });
  int32_t handle = 0, result = 0;
  char message[512] = {};
  EXPECT_EQ(0, Load(0, "orderdlg", file.c_str(), callback, &handle, nullptr, message, sizeof message)) << message;
  for (const char* item : {"Red", "Green", "Blue"})
    AddItem("orderdlg", driver.control("orderdlg", "colours")->id, -1, item, nullptr, 0);
  for (const char* item : {"Paper", "Cloth"}) AddItem("orderdlg", driver.control("orderdlg", "kind")->id, -1, item, nullptr, 0);
  EXPECT_EQ(0, Show(0, "orderdlg", "", callback, &handle, 0, &result));
  DoEvents();
  std::vector<Action> actions;
  EXPECT_EQ("", parse_script(SCRIPT, actions));
  for (const Action& a : actions) {
    events.clear();
    driver.perform(a);
    DoEvents();
    out.log += a.describe() + "\n";
    for (const Event& e : events)
      if (e.event != ACTIVATE_EVENT)
        out.log += "  " + event_name(e.event) + " " + std::to_string(e.id) + " " + std::to_string(e.value) + "\n";
  }
  out.dump = driver.dump("orderdlg");
  out.dump.erase(out.dump.find(" handle="), out.dump.find(' ', out.dump.find(" handle=") + 1) - out.dump.find(" handle="));
  out.failures = driver.failures();
  unregister_callback(callback);
  return out;
}

TEST(BothBackendsAgree, OneScriptGivesTheSameValuesAndEvents) {
  test::TempDir dir;
  const std::string file = dir.file("order.rc");
  test::write_file(file, DIALOG);
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  const Outcome headless = run_on(make_headless_backend(), file);
  const Outcome qt = run_on(make_qt_backend(), file);
  EXPECT_TRUE(headless.failures.empty()) << headless.failures.front();
  EXPECT_TRUE(qt.failures.empty()) << qt.failures.front();
  EXPECT_EQ(headless.log, qt.log);
  EXPECT_EQ(headless.dump, qt.dump);

  // What the standard controls did, as the log and the dialog show it.
  for (const char* shown : {"control name id=1001 type=Edit caption=\"\" text=Ed ",  // Backspace, Home, Delete
                            "text=\"one\\r\\nw\"",                                  // Enter, Backspace over t
                            "items=Red|Green|Blue index=2", "combotext=Paper",
                            "control gift id=1003 type=Checkbox caption=Gift value=1",
                            "caption=Large value=1"})
    EXPECT_NE(std::string::npos, headless.dump.find(shown)) << shown << "\n" << headless.dump;
  for (const char* logged : {"key orderdlg colours 40\n  click 1006 1\n  change 1006 1\n",  // none: the first
                             "key orderdlg kind 40\nkey orderdlg kind 38\n",                  // at the end: no move
                             "key orderdlg ok 32\n  command 1009 0\n",                      // Space presses
                             "key orderdlg gift 113\n  key 1003 113\n",                      // F2 to the callback
                             "key orderdlg name 38\n  key 1001 38\n",                       // a line: Up not used
                             "click orderdlg info\n  click 1008 524333\n",                   // its middle: 45, 8
                             "key orderdlg size(2) 38\n  command 1004 0\n",                // Up: the one before
                             "key orderdlg size 40\n  command 1005 0\n",                   // Down: the one after
                             "key orderdlg idcancel 13\n  key 2 13\n  command 2 0\nkey",   // Enter: the focused
                             "key orderdlg ok 13\n  key 1009 13\n  command 1009 0\nkey",   // once
                             "key orderdlg name 13\n  key 1001 13\n  command 1009 0\n",     // Enter: default
                             "key orderdlg notes 27\n  key 1002 27\n  command 2 0\n"})      // Escape: cancel
    EXPECT_NE(std::string::npos, headless.log.find(logged)) << logged << "\n" << headless.log;
  // With no row chosen, End and PageDown go to the last row (a page lies past the three), PageUp
  // to the first.
  EXPECT_NE(std::string::npos, headless.log.find("key orderdlg colours 35\n  click 1006 3\n  change 1006 3\n"
                                                 "select orderdlg colours 0\n  click 1006 0\n  change 1006 0\n"
                                                 "key orderdlg colours 34\n  click 1006 3\n  change 1006 3\n"
                                                 "select orderdlg colours 0\n  click 1006 0\n  change 1006 0\n"
                                                 "key orderdlg colours 33\n  click 1006 1\n  change 1006 1\n"))
      << headless.log;
}

}  // namespace
}  // namespace kesh::testing
