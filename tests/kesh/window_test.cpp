// Windows: loading, the modal protocol, the close protocol, the window list and the queries.
#include "kesh_fixture.h"

#include <climits>

#include "support/temp_dir.h"

namespace kesh::testing {
namespace {

// Drives windows through the kesh calls and checks the return codes, the recorded events and the
// state that the queries then report. The constructor defines three window resources as text, and
// a test brings one up with load, open, Load or Show. What the callback answers comes from
// on_event, which can itself call Hide, Unload or Show and so re-enter the library while an event
// is being delivered. A modal Show or MainLoop does not return until something ends it, so the
// person's actions are queued or messages posted before the call.
class WindowTest : public KeshTest {
 protected:
  WindowTest() {
    // The first string describes the window and the list its controls. Tests address the controls
    // by the ids 1001 to 1003 and the driver addresses them by name, so both must stay as they
    // are.
    define("NAME=testdlg;TYPEOF=Dialog;POSITION=10 20 200 100;CAPTION=Test dialog",
           {"NAME=pushbutton1;TYPEOF=Pushbutton;POSITION=10 70 50 14;ID=1001;CAPTION=&OK",
            "NAME=pushbutton2;TYPEOF=Pushbutton;POSITION=70 70 50 14;ID=1002;CAPTION=Cancel",
            "NAME=edit1;TYPEOF=Edit;POSITION=10 10 100 12;ID=1003"});
    define("NAME=sdiedit;TYPEOF=Richeditwindow;POSITION=0 0 300 200;CAPTION=Code");
    define("NAME=viewdlg;TYPEOF=Editwindow;POSITION=0 0 300 200");
  }
};

TEST_F(WindowTest, ClickDeliversTheCommandEventWithTheControlsId) {
  int32_t h = open("testdlg");
  ASSERT_TRUE(driver.click("testdlg", "pushbutton1"));
  ASSERT_EQ(1u, events.size());
  // An event is the window's handle, the event, the control's id and a value. Exactly one is
  // expected, so open() must leave no load or activation event in the list.
  EXPECT_EQ((Event{h, COMMAND_EVENT, 1001, 0}), events[0]);
}

TEST_F(WindowTest, LoadSendsTheLoadEventDuringTheCallAndLeavesTheWindowHidden) {
  int32_t h = load("testdlg");
  ASSERT_NE(0, h);
  EXPECT_EQ((std::vector<Event>{{h, LOAD_EVENT, 0, 0}}), events);
  // Starts as 1 so that the 0 checked below can only have been written by the call. Other tests
  // here preset their outputs for the same reason.
  uint8_t visible = 1;
  EXPECT_EQ(0, GetVisible("testdlg", 0, &visible));
  EXPECT_EQ(0, visible);
}

TEST_F(WindowTest, ACallbackMayUnloadItsWindowDuringTheLoadEvent) {
  on_event = [](const Event& e) {
    if (e.event == LOAD_EVENT) Unload("testdlg");
    return 0;
  };
  // Starts as 5 to show that Load writes 0 when the window is gone by the time it returns. The
  // return code is 0 too, so a caller learns of the loss from the handle and not from the error.
  int32_t extra = 5;
  char msg[1024] = {};
  EXPECT_EQ(0, Load(0, "testdlg", "", callback, &extra, nullptr, msg, sizeof msg));
  EXPECT_EQ(0, extra);
  EXPECT_EQ(nullptr, model().window("testdlg"));
}

TEST_F(WindowTest, ModalShowReturnsOnceTheCallbackHidesTheWindowWhichStaysLoaded) {
  on_event = [](const Event& e) {
    if (e.event == COMMAND_EVENT && e.id == 1001) Hide("testdlg");
    return 0;
  };
  // Both actions have to be queued before Show, which runs them from inside its wait: the text is
  // typed first, then the click makes the callback hide the window and so ends the wait.
  driver.queue(act::type("testdlg", "edit1", "typed"));
  driver.queue(act::click("testdlg", "pushbutton1"));
  int32_t extra = 0, result = 0;
  ASSERT_EQ(0, Show(0, "testdlg", "", callback, &extra, 1, &result));
  EXPECT_NE(0, extra);
  // The result is the id of the command during which the window was hidden, here pushbutton1's
  // 1001.
  EXPECT_EQ(1001, result);
  ASSERT_NE(nullptr, model().window("testdlg"));
  uint8_t visible = 1, modal = 1;
  GetVisible("testdlg", 0, &visible);
  IsModal("testdlg", &modal);
  EXPECT_EQ(0, visible);
  EXPECT_EQ(0, modal);
  // Hiding ends the modal state but keeps the controls, so a caller can still read what was typed.
  char text[64] = {};
  GetText("testdlg", 1003, text, sizeof text);
  EXPECT_STREQ("typed", text);
  EXPECT_TRUE(driver.failures().empty());
}

TEST_F(WindowTest, ModalShowEndedByTheFramesCloseReportsCancelAndTheWindowIsGone) {
  driver.queue(act::close("testdlg"));
  int32_t extra = 0, result = 0;
  ASSERT_EQ(0, Show(0, "testdlg", "", callback, &extra, 1, &result));
  // No command came before the close, so the result is IDCANCEL and not a control's id. on_event
  // is not set here, and the close goes through.
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(nullptr, model().window("testdlg"));
  EXPECT_EQ(1u, of(CLOSE_EVENT).size());
}

TEST_F(WindowTest, ModalShowsNest) {
  define("NAME=inner;TYPEOF=Dialog;POSITION=0 0 50 50",
         {"NAME=ok;TYPEOF=Pushbutton;POSITION=0 0 10 10;ID=1"});
  on_event = [this](const Event& e) {
    // Looked up on entry, before any Show. For the click on testdlg it is null and stays null in
    // this call, so the last test is skipped although the inner window has come and gone
    // meanwhile. In the nested call for the click on ok it is set, and that call unloads the inner
    // window.
    Window* inner = model().window("inner");
    if (e.event == COMMAND_EVENT && e.id == 1001) {
      int32_t extra = 0, result = 0;
      // This call waits inside the outer window's command event. The callback is entered again for
      // the inner click, the unload there ends this Show with 1, and then the outer window is
      // unloaded, which ends the outer Show with 1001.
      Show(0, "inner", "", callback, &extra, 1, &result);
      EXPECT_EQ(1, result);
      Unload("testdlg");
    }
    if (inner != nullptr && e.handle == inner->self.handle && e.event == COMMAND_EVENT) Unload("inner");
    return 0;
  };
  // Both clicks are queued at once: the outer show's wait takes the first, and the inner show,
  // started by it, takes the second.
  driver.queue({act::click("testdlg", "pushbutton1"), act::click("inner", "ok")});
  int32_t extra = 0, result = 0;
  ASSERT_EQ(0, Show(0, "testdlg", "", callback, &extra, 1, &result));
  EXPECT_EQ(1001, result);
  EXPECT_EQ(nullptr, model().window("inner"));
  EXPECT_EQ(nullptr, model().window("testdlg"));
}

TEST_F(WindowTest, AModalShowWhoseScriptRunsOutFailsInsteadOfWaiting) {
  int32_t extra = 0, result = 0;
  // Nothing is queued, so no action could ever end the show. It returns 713 and the driver records
  // one failure naming the window, while the window itself stays visible.
  EXPECT_EQ(713, Show(0, "testdlg", "", callback, &extra, 1, &result));
  ASSERT_EQ(1u, driver.failures().size());
  EXPECT_NE(std::string::npos, driver.failures()[0].find("the modal show of 'testdlg'"));
  uint8_t visible = 0;
  GetVisible("testdlg", 0, &visible);
  EXPECT_EQ(1, visible);
}

TEST_F(WindowTest, UnloadRefusedByTheCloseHandlerKeepsTheWindowLoadedAndVisible) {
  // Answering 1 to the close event refuses the close; the other events get 0.
  on_event = [](const Event& e) { return e.event == CLOSE_EVENT ? 1 : 0; };
  int32_t extra = 0, result = 0;
  Show(0, "testdlg", "", callback, &extra, 0, &result);
  // A refused unload also returns 0, so the return code does not tell whether the window is gone.
  // The checks below find the same handle and the same callback as before.
  EXPECT_EQ(0, Unload("testdlg"));
  ASSERT_NE(nullptr, model().window("testdlg"));
  uint8_t visible = 0;
  GetVisible("testdlg", 0, &visible);
  EXPECT_EQ(1, visible);
  EXPECT_EQ(extra, GetHandle("testdlg", 0, 0));
  EXPECT_EQ(callback, GetFuncptr("testdlg", 0));
  ASSERT_EQ(1u, of(CLOSE_EVENT).size());
  EXPECT_EQ((Event{extra, CLOSE_EVENT, 0, 0}), of(CLOSE_EVENT)[0]);
}

TEST_F(WindowTest, UnloadAcceptedDestroysTheWindowAndItsHandles) {
  int32_t h = load("testdlg");
  // Taken while the window is loaded, because afterwards GetHandle has nothing to look up. It
  // shows that the controls' handles die with the window's.
  int32_t button = GetHandle("testdlg", 1001, 0);
  EXPECT_EQ(1, is_window(button));
  EXPECT_EQ(0, Unload("testdlg"));
  EXPECT_EQ(0, GetHandle("testdlg", 0, 0));
  EXPECT_EQ(0, is_window(h));
  EXPECT_EQ(0, is_window(button));
  EXPECT_EQ(702, Unload("testdlg"));
  uint8_t visible = 1;
  EXPECT_EQ(0, GetVisible("testdlg", 0, &visible));  // an unloaded window is simply not visible
  EXPECT_EQ(0, visible);
}

TEST_F(WindowTest, ACloseAskedDuringTheCloseEventIsIgnored) {
  on_event = [](const Event& e) {
    // The handler asks for a close each time it hears of one. If the inner request were acted on,
    // it would raise another close event and recurse without end; one recorded event shows that it
    // was dropped. The 1 returned then refuses the outer close.
    if (e.event == CLOSE_EVENT) Unload("testdlg");
    return 1;
  };
  load("testdlg");
  Unload("testdlg");
  EXPECT_NE(nullptr, model().window("testdlg"));
  EXPECT_EQ(1u, of(CLOSE_EVENT).size());
}

TEST_F(WindowTest, WindowListGivesNameClassAndHandleInLoadOrder) {
  int32_t a = load("testdlg");
  int32_t b = load("sdiedit");
  int32_t c = load("viewdlg");
  char buf[65535] = {};
  int32_t count = 0;
  EXPECT_EQ(0, WindowList(0, 1, buf, sizeof buf, &count));
  EXPECT_EQ(3, count);
  // Each line is the name, the class with its suffix and the decimal handle, separated by commas
  // and ended by a line feed. The windows were loaded but not shown, so hidden windows are listed
  // as well.
  EXPECT_EQ("testdlg,Dialog.1.3.1127," + std::to_string(a) + "\n" +
                "sdiedit,Richeditwindow.1.3.1127," + std::to_string(b) + "\n" +
                "viewdlg,Editwindow.1.3.1127," + std::to_string(c) + "\n",
            std::string(buf));
}

TEST_F(WindowTest, WindowListCutsAtAWholeLine) {
  load("testdlg");
  load("sdiedit");
  // The first line takes 24 characters up to its handle, so with the handle, the line feed and the
  // final zero it fits in 30 as long as the handle has at most four digits. The second needs 32
  // before its handle and is left out whole. The count is that of the lines written, and 705
  // reports the cut.
  char buf[30] = {};
  int32_t count = 0;
  EXPECT_EQ(705, WindowList(0, 1, buf, sizeof buf, &count));
  EXPECT_EQ(1, count);
  EXPECT_EQ(std::string::npos, std::string(buf).find("sdiedit"));
}

TEST_F(WindowTest, NamesAreFoundWithoutRegardToCaseAndKeepTheirSpelling) {
  int32_t h = load("testdlg");
  char name[41] = {}, type[41] = {};
  // The lookup ignores case, but the answer is the name as the resource spells it, not as the
  // caller wrote it.
  EXPECT_EQ(0, GetName("TESTDLG", 0, name, sizeof name));
  EXPECT_STREQ("testdlg", name);
  EXPECT_EQ(0, GetName("TESTDLG", 1002, name, sizeof name));
  EXPECT_STREQ("pushbutton2", name);
  EXPECT_EQ(0, GetTypeof("TestDlg", 1002, type, sizeof type));
  EXPECT_STREQ("Pushbutton", type);
  EXPECT_EQ(h, GetHandle("TESTDLG", 0, 0));
}

TEST_F(WindowTest, QueriesOnWhatIsNotThere) {
  load("testdlg");
  // Starts as "x" so that the first case shows that a failed query empties the buffer.
  char buf[41] = "x";
  struct Case {
    const char* name;
    int32_t id;
    int32_t error;
    const char* type;
  } cases[] = {
      {"nowindow", 0, 702, ""},    {"testdlg", 4711, 727, ""},  {"screen", 0, 0, "Screen"},
      {"clipboard", 0, 0, "Clipboard"}, {"printer", 0, 0, "Printer"},
  };
  // A missing window gives 702 and a missing control in a loaded window gives 727. The names
  // screen, clipboard and printer are answered without being loaded.
  for (const Case& c : cases) {
    EXPECT_EQ(c.error, GetTypeof(c.name, c.id, buf, sizeof buf)) << c.name;
    EXPECT_STREQ(c.type, buf) << c.name;
  }
  // GetHandle and GetFuncptr have no separate error code; 0 is their answer for nothing found. A
  // control has no callback of its own to report, so 1001 gives 0 even though the window has one.
  EXPECT_EQ(0, GetHandle("nowindow", 0, 0));
  EXPECT_EQ(0, GetFuncptr("testdlg", 1001));
}

TEST_F(WindowTest, ShowLoadsAWindowThatIsNotLoadedAndActivatesIt) {
  int32_t extra = 0, result = 0;
  ASSERT_EQ(0, Show(0, "testdlg", "", callback, &extra, 0, &result));
  ASSERT_NE(0, extra);
  // The load event comes before the activation, and the activation carries the window's handle a
  // second time as its value.
  EXPECT_EQ((std::vector<Event>{{extra, LOAD_EVENT, 0, 0}, {extra, ACTIVATE_EVENT, 0, extra}}),
            events);
  EXPECT_EQ(extra, get_active_window());
}

TEST_F(WindowTest, TheMainLoopsCallbackHearsEveryActivation) {
  std::vector<int32_t> activated;
  int32_t main_cb = register_callback([&](int32_t, int32_t e, int32_t, int32_t v) {
    if (e == ACTIVATE_EVENT) activated.push_back(v);
    return 0;
  });
  // Set before Show, because the activation is sent during that call. The window keeps its own
  // callback, and this second one hears of the activation too.
  model().set_main_callback(main_cb);
  int32_t extra = 0, result = 0;
  Show(0, "testdlg", "", callback, &extra, 0, &result);
  EXPECT_EQ(std::vector<int32_t>{extra}, activated);
}

TEST_F(WindowTest, LoadFailuresGiveTheirErrorAndAMessage) {
  // Three faulty resources: a control of unknown type, a POSITION with two numbers where four are
  // needed, and a window of unknown class. The fourth case below names a window that is not
  // defined at all.
  define("NAME=badtype;TYPEOF=Dialog;POSITION=0 0 10 10", {"NAME=x;TYPEOF=Wheel;POSITION=0 0 1 1"});
  define("NAME=badpos;TYPEOF=Dialog;POSITION=0 0", {});
  define("NAME=badclass;TYPEOF=Frame;POSITION=0 0 10 10", {});
  struct Case {
    const char* name;
    int32_t error;
    const char* says;
  } cases[] = {
      {"badtype", 727, "unknown type 'Wheel'"},
      {"badpos", 725, "POSITION"},
      {"badclass", 728, "unknown type 'Frame'"},
      {"missing", 721, "not found"},
  };
  for (const Case& c : cases) {
    char msg[1024] = {};
    int32_t extra = 0;
    EXPECT_EQ(c.error, Load(0, c.name, "test.rcx", callback, &extra, nullptr, msg, sizeof msg));
    EXPECT_NE(std::string::npos, std::string(msg).find(c.says)) << msg;
    EXPECT_EQ(0, extra);
    // A failed load leaves no window behind, not even for badtype, where the window's own line is
    // good and just a control is wrong.
    EXPECT_EQ(nullptr, model().window(c.name));
  }
}

TEST_F(WindowTest, LoadingALoadedWindowGivesItsHandleWithoutASecondLoadEvent) {
  int32_t h = load("testdlg");
  EXPECT_EQ(h, load("testdlg"));
  EXPECT_EQ(1u, of(LOAD_EVENT).size());
}

TEST_F(WindowTest, LoadArgumentsBecomeTheWindowsNamedValues) {
  // Entries of the form name=value, each ended by a zero, with an empty entry closing the block. A
  // digit straight after \0 would be read as part of the octal escape, so a name starting with a
  // digit would need the literal split.
  const char block[] = "ReadOnly=1\0DataSource=a.dbf\0\0";
  load("testdlg", block);
  char value[1025] = {};
  // Names are found in any case: ReadOnly is asked for as readonly. An absent name gives an empty
  // string, which overwrites the value left by the query before it.
  GetArrayValue("testdlg", 0, "readonly", value, sizeof value);
  EXPECT_STREQ("1", value);
  GetArrayValue("testdlg", 0, "DataSource", value, sizeof value);
  EXPECT_STREQ("a.dbf", value);
  GetArrayValue("testdlg", 0, "Nothing", value, sizeof value);
  EXPECT_STREQ("", value);
}

TEST_F(WindowTest, PostedCloseAndQuitAreDeliveredByTheEventLoop) {
  int32_t h = load("testdlg");
  EXPECT_EQ(1, post_message(h, 0x10, 0, 0));
  // Posting just queues the message; the window is there until DoEvents delivers the close.
  EXPECT_NE(nullptr, model().window(h));
  DoEvents();
  EXPECT_EQ(nullptr, model().window(h));

  h = load("testdlg");
  int32_t extra = 0, result = 0;
  // The quit waits in the queue until the modal show's loop takes it. It ends the show as a
  // cancel, with no control's id, and clears the modal state.
  post_message(h, 0x12, 0, 0);
  EXPECT_EQ(0, Show(0, "testdlg", "", callback, &extra, 1, &result));
  EXPECT_EQ(IDCANCEL, result);
  uint8_t modal = 1;
  IsModal("testdlg", &modal);
  EXPECT_EQ(0, modal);
}

TEST_F(WindowTest, APostedCommandEndsAModalShowWithItsId) {
  on_event = [](const Event& e) {
    if (e.event == COMMAND_EVENT && e.id == 1) Hide("testdlg");
    return 0;
  };
  int32_t h = load("testdlg");
  // Posted before the show, so it is already waiting when the modal loop starts. No control of
  // testdlg has the id 1: a posted command reaches the callback with whatever id it carries.
  post_message(h, 0x111, 1, 0);
  int32_t extra = 0, result = 0;
  EXPECT_EQ(0, Show(0, "testdlg", "", callback, &extra, 1, &result));
  EXPECT_EQ(1, result);
}

TEST_F(WindowTest, MainLoopRunsUntilTheMainWindowIsClosed) {
  int32_t h = load("testdlg");
  int32_t extra = 0, result = 0;
  Show(0, "testdlg", "", callback, &extra, 0, &result);
  // The click delivers a command but does not end the loop, although its button is captioned
  // Cancel. The close that follows destroys window h, and then MainLoop returns.
  driver.queue({act::click("testdlg", "pushbutton2"), act::close("testdlg")});
  EXPECT_EQ(0, MainLoop(0, h, 0, callback));
  EXPECT_EQ(nullptr, model().window(h));
  EXPECT_EQ(1u, of(COMMAND_EVENT).size());
}

TEST_F(WindowTest, WindowStateMaximisesToTheMaximumRectangle) {
  load("testdlg");
  int32_t x, y, w, hgt;
  // Kept to compare with the position after state 0, which must bring back exactly the rectangle
  // held before state 2. An unknown state such as 7 is refused with 703.
  GetPosition("testdlg", 0, 0, &x, &y, &w, &hgt);
  EXPECT_EQ(0, SetWindowState("testdlg", 0, 2));
  int32_t state = 0;
  GetWindowState("testdlg", 0, &state);
  EXPECT_EQ(2, state);
  int32_t mx, my, mw, mh;
  GetPosition("testdlg", 0, 0, &mx, &my, &mw, &mh);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 1024, 768}), (std::vector<int32_t>{mx, my, mw, mh}));
  SetWindowState("testdlg", 0, 0);
  GetPosition("testdlg", 0, 0, &mx, &my, &mw, &mh);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, hgt}), (std::vector<int32_t>{mx, my, mw, mh}));
  EXPECT_EQ(703, SetWindowState("testdlg", 0, 7));
}

// Positions and sizes beyond what a screen can take, from a resource or from a caller, are held
// to the range (x and y -32,768 to 32,767, sizes 0 to 32,767): no size turns negative.
TEST_F(WindowTest, PositionsBeyondTheScreensRangeAreHeldToIt) {
  // The resource uses the ends of the 32-bit range. Each number is held on its own: x -2147483648
  // becomes -32768, y 2147483647 becomes 32767, and the control's height of -5 becomes 0.
  define("NAME=huge;TYPEOF=Dialog;POSITION=-2147483648 2147483647 2147483647 2147483647",
         {"NAME=big;TYPEOF=Label;POSITION=2000000000 -2000000000 2147483647 -5;ID=5"});
  load("huge");
  struct Case {
    const char* name;
    int32_t id;
    std::vector<int32_t> want;
  } loaded[] = {
      {"huge", 0, {-32768, 32767, 32767, 32767}},
      {"huge", 5, {32767, -32768, 32767, 0}},
  };
  for (const Case& c : loaded) {
    int32_t x, y, w, hgt;
    GetPosition(c.name, c.id, 0, &x, &y, &w, &hgt);
    EXPECT_EQ(c.want, (std::vector<int32_t>{x, y, w, hgt})) << c.id;
  }
  load("testdlg");
  // Pairs of what the caller gives and what is read back. In the first the position 1, 2 is in
  // range and stays, while the sizes -100 and -1 become 0; in the second a height of 70000 becomes
  // 32767.
  const std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> set = {
      {{1, 2, -100, -1}, {1, 2, 0, 0}},
      {{INT32_MIN, INT32_MAX, INT32_MAX, 70000}, {-32768, 32767, 32767, 32767}},
  };
  for (const auto& [given, want] : set) {
    EXPECT_EQ(0, SetPosition("testdlg", 1001, 0, given[0], given[1], given[2], given[3]));
    int32_t x, y, w, hgt;
    GetPosition("testdlg", 1001, 0, &x, &y, &w, &hgt);
    EXPECT_EQ(want, (std::vector<int32_t>{x, y, w, hgt})) << given[2];
  }
}

TEST_F(WindowTest, AnApplicationIconMustBeAFileThatIsThere) {
  test::TempDir dir;
  const std::string icon = dir.file("main.ico");
  // The content is no picture, and the call still succeeds: what is checked is that the path names
  // a file. A missing path, a directory and an empty string all give 651.
  test::write_file(icon, "icon");
  EXPECT_EQ(0, AppIcon(1, icon.c_str()));
  EXPECT_EQ(icon, model().app_icon);
  EXPECT_EQ(651, AppIcon(1, dir.file("missing.ico").c_str()));
  EXPECT_EQ(651, AppIcon(1, dir.path().c_str()));
  EXPECT_EQ(651, AppIcon(1, ""));
  EXPECT_EQ(icon, model().app_icon);  // a failed call keeps the icon there was
}

}  // namespace
}  // namespace kesh::testing
