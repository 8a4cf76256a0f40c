// Scripted sessions run on both back-ends: what a user does to a modal dialog (typing, a check
// box, a list, a menu item, a key, a message box answered, OK) and the answers given to boxes
// come out the same with no display and in real widgets.
#include "qt_fixture.h"

namespace kesh::testing {
namespace {

// Every test here runs once per back-end against the same order dialog, so one set of expectations
// holds for both. The constructor loads and fills the dialog but leaves showing it to the test.
// User actions are queued on the driver before the call that waits for them, and on_event plays
// the program's part: it checks the name, hides the dialog on OK and clears the notes from the
// menu.
class BothBackends : public KeshTest, public ::testing::WithParamInterface<std::string> {
 protected:
  BothBackends() : KeshTest(GetParam() == "qt" ? make_qt_backend() : make_headless_backend()) {
    define("NAME=orderdlg;TYPEOF=Dialog;POSITION=10 10 220 120;CAPTION=Order",
           {"NAME=name;TYPEOF=Edit;POSITION=10 10 100 12;ID=10",
            "NAME=notes;TYPEOF=Edit;POSITION=10 26 100 30;ID=11;MULTILINE=1",
            "NAME=gift;TYPEOF=Checkbox;POSITION=120 10 60 10;CAPTION=Gift;ID=20",
            "NAME=size;TYPEOF=Radiobutton;POSITION=120 24 60 10;CAPTION=Small;ID=21;VALUE=1",
            "NAME=size;TYPEOF=Radiobutton;POSITION=120 34 60 10;CAPTION=Large;ID=22",
            "NAME=colours;TYPEOF=Listbox;POSITION=10 60 60 40;ID=30",
            "NAME=kind;TYPEOF=Combobox;POSITION=80 60 60 40;ID=31;COMBOSTYLE=2",
            "NAME=info;TYPEOF=Label;POSITION=150 60 60 10;CAPTION=Info;ID=40",
            "NAME=ok;TYPEOF=Pushbutton;POSITION=80 100 50 14;CAPTION=OK;ID=1",
            "NAME=cancel;TYPEOF=Pushbutton;POSITION=140 100 50 14;CAPTION=Cancel;ID=2"},
           {"NAME=mnuedit;CAPTION=&Edit;POSITION=1;ID=100", "NAME=edit_clear;CAPTION=&Clear;POSITION=2;ID=101"});
    load("orderdlg");
    for (const char* c : {"Red", "Green", "Blue"}) AddItem("orderdlg", 30, -1, c, nullptr, 0);
    for (const char* k : {"Paper", "Cloth"}) AddItem("orderdlg", 31, -1, k, nullptr, 0);
    // OK with an empty name raises the message box and returns early, leaving the dialog up. With
    // a name it hides the dialog, which ends a modal show.
    on_event = [this](const Event& e) {
      if (e.event == COMMAND_EVENT && e.id == 1) {
        char name[64] = {};
        GetText("orderdlg", 10, name, sizeof name);
        if (*name == '\0') {
          box_answer = MsgBox(0, "Order", "A name, please.", "&OK\n&Help\n", 0);
          return 0;
        }
        Hide("orderdlg");
      }
      if (e.event == COMMAND_EVENT && e.id == 101) SetText("orderdlg", 11, "");
      return 0;
    };
    // Drops whatever loading and filling the lists may have logged, so the tests count only what
    // their own actions cause.
    events.clear();
  }

  std::string text(int32_t id) {
    char buf[256] = {};
    GetText("orderdlg", id, buf, sizeof buf);
    return buf;
  }
  int32_t value(int32_t id) {
    // Starts at -1, which none of the tests expect, so a value that was never filled in cannot
    // pass for an unchecked 0.
    int32_t v = -1;
    GetValue("orderdlg", id, &v);
    return v;
  }

  int32_t box_answer = 0;
};

TEST_P(BothBackends, AModalDialogDrivenByAScript) {
  // The whole script is queued first because the modal Show below does not return until the last
  // OK. The first OK finds the name empty and opens the box that "Help" answers; the last finds
  // "Ada" and hides the dialog.
  driver.queue(std::vector<Action>{
      act::click("orderdlg", "ok"),  // no name yet: the message box
      act::answer("Help"),
      act::type("orderdlg", "name", "Ada"),
      act::type("orderdlg", "notes", "Wrap it\nplease"),
      act::menu("orderdlg", "edit_clear"),
      act::type("orderdlg", "notes", "Soon"),
      act::click("orderdlg", "gift"),
      act::click("orderdlg", "size(2)"),
      act::select("orderdlg", "colours", 2),
      act::select("orderdlg", "kind", 2),
      act::double_click("orderdlg", "colours"),
      act::right_click("orderdlg", "info"),
      act::click("orderdlg", "info"),
      act::key("orderdlg", 0x70),
      act::click("orderdlg", "ok"),
  });
  int32_t extra = 0, result = 0;
  EXPECT_EQ(0, Show(0, "orderdlg", "", callback, &extra, 1, &result));
  EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
  EXPECT_EQ(1, result) << "the OK button hid it";
  // No action is left over, so the dialog was hidden by the last OK and not by an earlier one.
  EXPECT_EQ(0u, driver.pending());
  // Buttons of a message box count from 101 in the order of their captions: OK is 101 and Help
  // 102.
  EXPECT_EQ(102, box_answer) << "the second button of the message box";

  EXPECT_EQ("Ada", text(10));
  EXPECT_EQ("Soon", text(11));
  EXPECT_EQ(1, value(20));
  // Button 21 started as the chosen one; choosing size(2) must clear it as well as set 22.
  EXPECT_EQ(0, value(21));
  EXPECT_EQ(1, value(22));
  int32_t index = 0;
  GetListIndex("orderdlg", 30, &index);
  // List positions count from 1, so 2 is "Green" here and "Cloth" in the combobox below.
  EXPECT_EQ(2, index);
  char kind[32] = {};
  GetCombotext("orderdlg", 31, kind, sizeof kind);
  EXPECT_STREQ("Cloth", kind);

  auto kinds = [&](int32_t event) {
    std::vector<int32_t> ids;
    for (const Event& e : of(event)) ids.push_back(e.id);
    return ids;
  };
  // In script order: the refused OK, the menu item, the check box, the second radio button and the
  // final OK.
  EXPECT_EQ((std::vector<int32_t>{1, 101, 20, 22, 1}), kinds(COMMAND_EVENT));
  // The 30 comes from selecting the row. The scripted double click on the same list adds only a
  // DBLCLICK_EVENT, or a second 30 would stand before 40.
  EXPECT_EQ((std::vector<int32_t>{30, 31, 40}), kinds(CLICK_EVENT));
  EXPECT_EQ((std::vector<int32_t>{30}), kinds(DBLCLICK_EVENT));
  EXPECT_EQ((std::vector<int32_t>{40}), kinds(RCLICK_EVENT));
  EXPECT_EQ((std::vector<int32_t>{0}), kinds(KEY_EVENT));
  EXPECT_EQ(0x70, of(KEY_EVENT).at(0).value);
  // The notes (11) appear twice for two typings. Clearing them from the menu goes through SetText,
  // which reports no change.
  EXPECT_EQ((std::vector<int32_t>{10, 11, 11, 30, 31}), kinds(CHANGE_EVENT)) << "one per typing";
}

TEST_P(BothBackends, ClosingAndAnUnfinishedScript) {
  // The frame's close button asks the window's callback; a refusal keeps it.
  on_event = [](const Event& e) { return e.event == CLOSE_EVENT ? 1 : 0; };
  int32_t extra = 0, result = 0;
  Show(0, "orderdlg", "", callback, &extra, 0, &result);
  // close() returns true even though the callback refuses, so only the window lookup below tells
  // whether the window stayed.
  EXPECT_TRUE(driver.close("orderdlg"));
  EXPECT_EQ(1u, of(CLOSE_EVENT).size());
  EXPECT_NE(nullptr, driver.window("orderdlg"));
  on_event = nullptr;
  EXPECT_TRUE(driver.close("orderdlg"));
  EXPECT_EQ(nullptr, driver.window("orderdlg"));

  // A modal show whose script runs out ends with 713; nothing waits for a user who is not there.
  load("orderdlg");
  // The close above unloaded the dialog, hence the fresh load. No actions are queued and on_event
  // is empty, so nothing could ever hide it.
  EXPECT_EQ(err::MODAL_SHOW, Show(0, "orderdlg", "", callback, &extra, 1, &result));
  ASSERT_EQ(1u, driver.failures().size());
  EXPECT_NE(std::string::npos, driver.failures()[0].find("no more actions while waiting for the modal show of 'orderdlg'"));
}

TEST_P(BothBackends, BoxesGetTheScriptsAnswersAsThePersonGivesThem) {
  int32_t extra = 0, result = 0;
  Show(0, "orderdlg", "", callback, &extra, 0, &result);
  struct Case {
    Action answer;
    int32_t want;
  } messages[] = {
      {act::answer("&No"), 102},
      {act::answer(3), 103},
      {act::dismiss(), 2},
  };
  for (const Case& c : messages) {
    // The answer has to be queued before the box opens, because MsgBox does not return until it is
    // answered. A button can be named by caption or by position, and dismissing the box gives 2,
    // not a number from 101 up.
    driver.queue(c.answer);
    EXPECT_EQ(c.want, MsgBox(0, "Question", "Save the file?", "&Yes\n&No\n&Cancel\n", 0)) << c.answer.describe();
  }
  driver.queue(act::answer("No"));
  // MsgBoxEx returns the standard number of the button, 7 for No, instead of counting from 101.
  EXPECT_EQ(7, MsgBoxEx(0, "Really?", 0x24, "", "", "", 0)) << "Yes and No with a question mark";

  char buf[1026] = "default";
  driver.queue(act::input("typed text"));
  EXPECT_EQ(101, InputBox(0, "Name", "Your name:", "&OK\n&Cancel\n", 0, buf, sizeof buf));
  EXPECT_STREQ("typed text", buf);
  driver.queue(act::answer("&Cancel"));
  EXPECT_EQ(102, InputBox(0, "Name", "Your name:", "&OK\n&Cancel\n", 0, buf, sizeof buf));

  char chosen[1025] = {};
  driver.queue(act::choose("beta"));
  // Choosing an item also presses OK, so one action both fills chosen and ends the box with 101.
  EXPECT_EQ(101, ListBox(0, "Pick", "One of:", "alpha\nbeta\ngamma\n", "&OK\n&Cancel\n", 0, 0, 0, chosen, sizeof chosen));
  EXPECT_STREQ("beta", chosen);
  // OK pressed with no item chosen (a list holding an empty line opens with none): no item.
  driver.queue(act::answer("&OK"));
  EXPECT_EQ(101, ListBox(0, "Pick", "One of:", "alpha\n\nbeta\n", "&OK\n&Cancel\n", 0, 0, 0, chosen, sizeof chosen));
  // The buffer still held "beta" from the box before, so this shows that an OK without an item
  // empties it.
  EXPECT_STREQ("", chosen);
  // Checked before the unanswered box, so that the single failure counted below can only come from
  // that box.
  EXPECT_TRUE(driver.failures().empty());

  // With nothing in the script and nobody at the display, a box is closed at once.
  EXPECT_EQ(2, MsgBox(0, "Alone", "Anyone?", "OK\n", 0));
  ASSERT_EQ(1u, driver.failures().size());
  EXPECT_NE(std::string::npos, driver.failures()[0].find("the message box \"Alone\""));
}

// Runs each TEST_P once per name and uses the name as the test's suffix; googletest accepts only
// letters, digits and underscores there, which matters when adding a back-end.
INSTANTIATE_TEST_SUITE_P(Backends, BothBackends, ::testing::Values("headless", "qt"),
                         [](const ::testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
}  // namespace kesh::testing
