// The person's keys, mouse and window frame in real widgets, and callbacks that unload the window
// whose widget they answer.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "qt_fixture.h"
#include "support/qt_input.h"

namespace kesh::testing {
namespace {

// Each test opens the same dialog, with an edit (10), a default button (1) and a label (30), and
// sends input straight to its widgets. settle() then passes that input to the model, whose calls
// to the callback are logged in events and compared with the calls expected. A test that needs the
// callback to refuse or do something sets on_event first.
class QtInputTest : public QtTest {
 protected:
  QtInputTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=20 30 200 100;CAPTION=Keys;BORDERSTYLE=2",
           {"NAME=edit;TYPEOF=Edit;POSITION=0 0 100 12;ID=10",
            "NAME=ok;TYPEOF=Pushbutton;POSITION=0 20 50 14;CAPTION=OK;ID=1;DEFAULT=1",
            "NAME=label;TYPEOF=Label;POSITION=0 40 50 10;CAPTION=Label;ID=30"});
    h = open("dlg");
  }

  std::vector<Event> keys() { return of(KEY_EVENT); }
  int32_t h = 0;
};

TEST_F(QtInputTest, KeysThatTypeNoTextReachTheCallback) {
  auto* edit = widget<QLineEdit>("dlg", "edit");
  QWidget* client = view("dlg").client();
  // An id of 0 in want stands for the window itself and 10 for the edit. An empty want means the
  // callback must hear of no key at all.
  struct Case {
    QWidget* on;
    Qt::Key key;
    Qt::KeyboardModifiers held;
    std::vector<Event> want;
  } cases[] = {
      {client, Qt::Key_F1, Qt::NoModifier, {{h, KEY_EVENT, 0, 0x70}}},
      {edit, Qt::Key_F3, Qt::NoModifier, {{h, KEY_EVENT, 10, 0x72}}},   // once, though the edit passes it on
      {client, Qt::Key_Escape, Qt::NoModifier, {{h, KEY_EVENT, 0, 0x1B}}},
      {edit, Qt::Key_S, Qt::ControlModifier, {{h, KEY_EVENT, 10, 'S'}}},
      {client, Qt::Key_Delete, Qt::NoModifier, {{h, KEY_EVENT, 0, 0x2E}}},
      {edit, Qt::Key_Left, Qt::NoModifier, {}},                         // the edit's own key
      {edit, Qt::Key_A, Qt::NoModifier, {}},                            // text, not a key
  };
  for (const Case& c : cases) {
    // Without this the keys of earlier cases would still be in the log, and the exact comparison
    // below would fail.
    events.clear();
    test::qt_input::key(c.on, c.key, c.held);
    settle();
    EXPECT_EQ(c.want, keys()) << c.key;
  }
  events.clear();
  test::qt_input::key(edit, Qt::Key_Return);
  settle();
  // The whole log is compared here, not just keys(), so the order of the two events counts and any
  // further event fails the test.
  EXPECT_EQ((std::vector<Event>{{h, KEY_EVENT, 10, 0x0D}, {h, COMMAND_EVENT, 1, 0}}), events)
      << "Enter reaches the callback, then presses the default button";
}

TEST_F(QtInputTest, TheMouseOnTheWindowAndOnALabel) {
  QWidget* client = view("dlg").client();
  test::qt_input::click(client, Qt::LeftButton, QPoint(150, 100));
  // The point is relative to the label, not the window, and is packed with x in the low 16 bits
  // and y above them: 3 | 4 << 16 is 262147.
  test::qt_input::click(widget("dlg", "label"), Qt::RightButton, QPoint(3, 4));
  test::qt_input::double_click(client, QPoint(10, 90));
  settle();
  // Stops the test here on a wrong count, since the lines below index events[0] to events[3].
  ASSERT_EQ(4u, events.size());
  EXPECT_EQ((Event{h, CLICK_EVENT, 0, 150 | 100 << 16}), events[0]);
  EXPECT_EQ((Event{h, RCLICK_EVENT, 30, 3 | 4 << 16}), events[1]) << "the label's, not the window's too";
  EXPECT_EQ((Event{h, CLICK_EVENT, 0, 10 | 90 << 16}), events[2]) << "a double click's first click";
  EXPECT_EQ((Event{h, DBLCLICK_EVENT, 0, 10 | 90 << 16}), events[3]);
}

TEST_F(QtInputTest, TheFrameIsMovedResizedAndClosedAsTheModelSays) {
  QWidget* frame = view("dlg").frame();
  int32_t x, y, w, hh;
  GetPosition("dlg", 0, 0, &x, &y, &w, &hh);
  EXPECT_EQ(QPoint(x, y), frame->pos());
  // The model's position is the frame's corner, but its size is the client area's, without the
  // frame around it.
  EXPECT_EQ(QSize(w, hh), view("dlg").client()->size());

  frame->resize(frame->width() + 40, frame->height() + 20);
  frame->move(100, 120);
  settle();
  int32_t x2, y2, w2, h2;
  GetPosition("dlg", 0, 0, &x2, &y2, &w2, &h2);
  EXPECT_EQ((std::vector<int32_t>{100, 120, w + 40, hh + 20}), (std::vector<int32_t>{x2, y2, w2, h2}));
  ASSERT_EQ(1u, of(RESIZE_EVENT).size());
  // The resize and the move together give one resize event. Its value packs the old width low and
  // the old height high, so a callback that wants the new size has to ask for it.
  EXPECT_EQ(w | hh << 16, of(RESIZE_EVENT)[0].value) << "the size before";

  // The model's minimum holds against the person's resize.
  SetMinPosition("dlg", 0, 0, 0, 0, w + 40, hh + 20);
  // 50 is below the minimum width just set, so both the model and the client widget must stay at w
  // + 40.
  frame->resize(50, 50);
  settle();
  GetPosition("dlg", 0, 0, &x2, &y2, &w2, &h2);
  EXPECT_EQ(w + 40, w2);
  EXPECT_EQ(w + 40, view("dlg").client()->width());

  // The close button asks; a refusal leaves the window shown.
  on_event = [](const Event& e) { return e.event == CLOSE_EVENT ? 1 : 0; };
  // A QPointer turns null when its widget is destroyed, so the checks after each close never touch
  // a deleted frame.
  QPointer<QWidget> watched = frame;
  frame->close();
  settle();
  EXPECT_EQ(1u, of(CLOSE_EVENT).size());
  ASSERT_FALSE(watched.isNull());
  EXPECT_TRUE(watched->isVisible());
  // With the refusal still in place the second close would be turned down as well.
  on_event = nullptr;
  frame->close();
  settle();
  EXPECT_TRUE(watched.isNull()) << "the window and its widgets are gone";
  EXPECT_EQ(nullptr, driver.window("dlg"));
}

TEST_F(QtInputTest, ACallbackMayUnloadTheWindowWhoseButtonItAnswers) {
  on_event = [](const Event& e) {
    if (e.event == COMMAND_EVENT) Unload("dlg");
    return 0;
  };
  QPointer<QPushButton> ok = widget<QPushButton>("dlg", "ok");
  // The click only waits until settle(), so the callback has not yet unloaded the window and ok is
  // still valid for the second click.
  test::qt_input::click(ok);
  test::qt_input::click(ok);  // a second click while the first waits
  settle();
  EXPECT_TRUE(ok.isNull());
  EXPECT_EQ(nullptr, driver.window("dlg"));
  // The second click was waiting for a button that the first one's callback destroyed, so it is
  // dropped and not delivered.
  EXPECT_EQ(1u, of(COMMAND_EVENT).size());
}

TEST_F(QtInputTest, AModalShowTakesInputOnlyForItsWindow) {
  define("NAME=ask;TYPEOF=Dialog;POSITION=0 0 80 40;CAPTION=Ask",
         {"NAME=yes;TYPEOF=Pushbutton;POSITION=0 0 40 14;CAPTION=Yes;ID=6"});
  on_event = [](const Event& e) {
    if (e.event == COMMAND_EVENT && e.id == 6) Hide("ask");
    return 0;
  };
  load("ask");
  // The script clicks the other window's button first: the modal show keeps it out.
  driver.queue(std::vector<Action>{act::click("dlg", "ok"), act::click("ask", "yes")});
  int32_t extra = 0, result = 0;
  // Show returns only once the callback hides "ask", so both clicks had to be queued beforehand.
  // The result is 6, the id of the button whose command hid the window.
  EXPECT_EQ(0, Show(0, "ask", "", callback, &extra, 1, &result));
  EXPECT_EQ(6, result);
  // The blocked click is recorded as a failure, yet the script goes on to its next action;
  // otherwise "yes" would never be pressed.
  EXPECT_EQ(1u, driver.failures().size()) << "the click on the blocked window";
  EXPECT_EQ(Qt::ApplicationModal, view("ask").frame()->windowModality());
  EXPECT_FALSE(view("ask").frame()->isVisible());

  // A modal show ended by a posted quit leaves its window shown, and no longer modal.
  on_event = [](const Event& e) {
    if (e.event == COMMAND_EVENT && e.id == 6) post_message(GetHandle("ask", 0, 0), 0x12, 0, 0);
    return 0;
  };
  driver.queue(act::click("ask", "yes"));
  EXPECT_EQ(0, Show(0, "ask", "", callback, &extra, 1, &result));
  EXPECT_TRUE(view("ask").frame()->isVisible());
  EXPECT_EQ(Qt::NonModal, view("ask").frame()->windowModality());
}

}  // namespace
}  // namespace kesh::testing
