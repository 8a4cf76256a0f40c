// Controls in real widgets follow the model (items, values, looks, menus) and report what the
// person does to them; the model, not the widget, decides.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTreeWidget>

#include "kesh/bitmap.h"
#include "qt_fixture.h"
#include "support/qt_input.h"

namespace kesh::testing {
namespace {

// Opens one dialog holding many kinds of control and a menu, then checks both directions between
// the model and its Qt widgets. Calls such as AddItem or SetValue are followed by a look at the
// widget straight away, since such a change shows before the call returns. Input goes the other
// way: a simulated click or key reaches the widget, and settle() has to run before the model, the
// events or the final look are checked. The recorded events persist through a test, so it clears
// them wherever an exact list is expected after earlier input.
class QtControlTest : public QtTest {
 protected:
  QtControlTest() {
    // The window, its controls and its menu items. Menu items form a tree by order and POSITION: 1
    // is an entry of the bar, and the 2s after it belong to that entry's menu. The TAB in a
    // caption separates the icon list's two column headings, or a menu item's text from its
    // shortcut.
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 240 160;CAPTION=Controls",
           {"NAME=list;TYPEOF=Listbox;POSITION=0 0 60 60;ID=10",
            "NAME=icons;TYPEOF=Iconlist;POSITION=70 0 100 60;ID=11;CAPTION=\"Name\tSize\"",
            "NAME=combo;TYPEOF=Combobox;POSITION=180 0 50 60;ID=12",
            "NAME=check;TYPEOF=Checkbox;POSITION=0 70 60 10;CAPTION=Check;ID=20",
            "NAME=label;TYPEOF=Label;POSITION=0 90 60 10;CAPTION=&Name:;ID=30;FORECOLOUR=0xFF0000",
            "NAME=shape;TYPEOF=Shape;POSITION=70 70 20 20;ID=31;SHAPE=3;BACKCOLOUR=0x00FF00",
            "NAME=bar;TYPEOF=Progressbar;POSITION=100 70 60 10;ID=32;MAX=10;VALUE=5",
            "NAME=scroll;TYPEOF=Scrollbar;POSITION=100 90 60 10;ID=33;MAX=100",
            "NAME=memo;TYPEOF=Edit;POSITION=0 110 100 30;ID=40;MULTILINE=1",
            "NAME=secret;TYPEOF=Edit;POSITION=110 110 60 12;ID=41;PASSWORDCHAR=*"},
           {"NAME=mnufile;CAPTION=&File;POSITION=1;ID=100",
            "NAME=file_save;CAPTION=\"&Save\tCtrl+S\";POSITION=2;ID=101;CHECKED=1",
            "NAME=sep;CAPTION=-;POSITION=2;ID=102",
            "NAME=recent;CAPTION=Recent;POSITION=2;ID=103",
            "NAME=mnuhelp;CAPTION=&Help;POSITION=1;ID=110"});
    // Kept because each expected event begins with the window's handle.
    h = open("dlg");
  }

  // Reads the text that the model holds, which can differ from the widget's, as with line ends.
  // Texts compared through it must fit in 256 bytes with the final zero.
  std::string text(int32_t id) {
    char buf[256] = {};
    GetText("dlg", id, buf, sizeof buf);
    return buf;
  }

  int32_t h = 0;
};

TEST_F(QtControlTest, ListsShowTheModelsItemsAndReportThePersonsChoice) {
  auto* list = widget<QListWidget>("dlg", "list");
  // Positions count from 1, and -1 appends. The list goes one, two, three; then zero, one, two,
  // three; and removing the third leaves zero, one, three.
  for (const char* item : {"one", "two", "three"}) AddItem("dlg", 10, -1, item, nullptr, 0);
  AddItem("dlg", 10, 1, "zero", nullptr, 0);
  RemoveItem("dlg", 10, 3);
  ASSERT_EQ(3, list->count());
  EXPECT_EQ(QStringLiteral("zero"), list->item(0)->text());
  EXPECT_EQ(QStringLiteral("three"), list->item(2)->text());
  // The model's item 3 is Qt's row 2. The click below shows the same shift the other way: row 1 is
  // reported as 2.
  SetListIndex("dlg", 10, 3);
  EXPECT_EQ(2, list->currentRow());
  EXPECT_TRUE(events.empty()) << "the program's selection is no event";

  test::qt_input::click(list->viewport(), Qt::LeftButton, list->visualItemRect(list->item(1)).center());
  settle();
  EXPECT_EQ((std::vector<Event>{{h, CLICK_EVENT, 10, 2}, {h, CHANGE_EVENT, 10, 2}}), events);
  // Setting the whole list also drops the selection. The line feed at the end closes the last item
  // and does not add an empty one, so there are two items.
  SetList("dlg", 10, WHOLE_LIST, "a\nb\n", -1, "String");
  EXPECT_EQ(2, list->count());
  EXPECT_EQ(-1, list->currentRow());

  // An icon list: TAB-separated columns under the caption's headings, pictures as icons.
  auto* icons = widget<QTreeWidget>("dlg", "icons");
  const std::string picture = encode_bmp(2, 2, {0xFF, 0xFF, 0xFF, 0xFF});
  // The picture goes in as bytes with a length, because a bitmap can hold zero bytes. The item
  // added next has none and must show no icon.
  AddItem("dlg", 11, -1, "a.cls\t12 KB", picture.data(), static_cast<int32_t>(picture.size()));
  AddItem("dlg", 11, -1, "b.cls\t3 KB", nullptr, 0);
  AlignItems("dlg", 11);
  ASSERT_EQ(2, icons->topLevelItemCount());
  EXPECT_EQ(2, icons->columnCount());
  EXPECT_EQ(QStringLiteral("Size"), icons->headerItem()->text(1));
  EXPECT_EQ(QStringLiteral("12 KB"), icons->topLevelItem(0)->text(1));
  EXPECT_FALSE(icons->topLevelItem(0)->icon(0).isNull());
  EXPECT_TRUE(icons->topLevelItem(1)->icon(0).isNull());

  // A combo box: its list, and text the person types.
  auto* combo = widget<QComboBox>("dlg", "combo");
  AddItem("dlg", 12, -1, "alpha", nullptr, 0);
  AddItem("dlg", 12, -1, "beta", nullptr, 0);
  SetListIndex("dlg", 12, 2);
  EXPECT_EQ(QStringLiteral("beta"), combo->currentText());
  // Cleared so that the count below covers just the typing.
  events.clear();
  // With beta selected, the first key replaces it. The five letters of gamma then give five change
  // events, with no extra one for the text replaced.
  combo->lineEdit()->selectAll();
  test::qt_input::type(combo->lineEdit(), QStringLiteral("gamma"));
  settle();
  char typed[32] = {};
  GetCombotext("dlg", 12, typed, sizeof typed);
  EXPECT_STREQ("gamma", typed);
  EXPECT_EQ(5u, of(CHANGE_EVENT).size());
}

TEST_F(QtControlTest, ListsFollowEveryChangeOfTheirItems) {
  // Each change touches only the rows it names; after each, every kind of list shows the
  // model's items in order, with a picture where the item has one.
  const std::string picture = encode_bmp(2, 2, {0xFF, 0xFF, 0xFF, 0xFF});
  const std::string other = encode_bmp(1, 1, {0x00, 0x00, 0x00, 0xFF});
  const auto pic = [](const std::string& p) { return p.data(); };
  const auto size = [](const std::string& p) { return static_cast<int32_t>(p.size()); };
  // One change, made to whichever list has the id. Positions in the steps rely on the steps
  // before: a, b, c becomes first, a, b, c; two inserts at 3 give first, a, mid, mid, b, c; last
  // is appended since 99 is past the end; removing 2 takes out a; then MID replaces the text of
  // item 2 and item 3 gets a picture. Reordering the steps changes what they test.
  struct Step {
    const char* what;
    std::function<void(int32_t id)> change;
  } steps[] = {
      {"three added", [&](int32_t id) { for (const char* t : {"a", "b", "c"}) AddItem("dlg", id, -1, t, nullptr, 0); }},
      {"one added first", [&](int32_t id) { AddItem("dlg", id, 1, "first", pic(picture), size(picture)); }},
      {"one inserted in the middle", [&](int32_t id) { AddItem("dlg", id, 3, "mid", nullptr, 0); }},
      {"the same text inserted again", [&](int32_t id) { AddItem("dlg", id, 3, "mid", nullptr, 0); }},
      {"one added past the end", [&](int32_t id) { AddItem("dlg", id, 99, "last", pic(other), size(other)); }},
      {"one removed", [&](int32_t id) { RemoveItem("dlg", id, 2); }},
      {"a text set", [&](int32_t id) { SetList("dlg", id, 2, "MID", -1, "String"); }},
      {"a picture set", [&](int32_t id) { SetList("dlg", id, 3, pic(other), size(other), "Tbitmap"); }},
      {"the selection moved", [&](int32_t id) { SetListIndex("dlg", id, 2); }},
      {"the whole list set, its start kept", [&](int32_t id) { SetList("dlg", id, WHOLE_LIST, "first\nx\ny\n", -1, "String"); }},
      {"cleared", [&](int32_t id) { Clear("dlg", id); }},
      {"added to again", [&](int32_t id) { AddItem("dlg", id, -1, "again", pic(picture), size(picture)); }},
  };
  auto* list = widget<QListWidget>("dlg", "list");
  auto* icons = widget<QTreeWidget>("dlg", "icons");
  auto* combo = widget<QComboBox>("dlg", "combo");
  // What the model holds: each item's text and whether it has a picture.
  const auto model_rows = [&](int32_t id) {
    std::vector<std::pair<std::string, bool>> rows;
    for (const Item& item : driver.control("dlg", id == 10 ? "list" : id == 11 ? "icons" : "combo")->items)
      rows.emplace_back(item.text, !item.picture.empty());
    return rows;
  };
  // The same pairs read from the widgets. Just the presence of an icon is compared, not its image,
  // and for the icon list just the first column.
  const auto shown_rows = [&](int32_t id) {
    std::vector<std::pair<std::string, bool>> rows;
    if (id == 10)
      for (int r = 0; r < list->count(); ++r)
        rows.emplace_back(list->item(r)->text().toStdString(), !list->item(r)->icon().isNull());
    if (id == 11)
      for (int r = 0; r < icons->topLevelItemCount(); ++r)
        rows.emplace_back(icons->topLevelItem(r)->text(0).toStdString(), !icons->topLevelItem(r)->icon(0).isNull());
    if (id == 12)
      for (int r = 0; r < combo->count(); ++r)
        rows.emplace_back(combo->itemText(r).toStdString(), !combo->itemIcon(r).isNull());
    return rows;
  };
  for (const Step& step : steps) {
    // Each step is made and compared on all three lists before the next step, so a failure names
    // the change that caused it. There is no settle() in between: a row must be right as soon as
    // the call returns.
    for (int32_t id : {10, 11, 12}) {
      step.change(id);
      EXPECT_EQ(shown_rows(id), model_rows(id)) << step.what << ", list " << id;
    }
  }
  // The comparison alone would also pass if both sides stayed empty, so the last step's single
  // item is checked on its own.
  EXPECT_EQ(1, list->count());
}

TEST_F(QtControlTest, TabIntoAListChoosesNoRowAndDownThenChoosesTheFirst) {
  for (const char* item : {"one", "two"}) {
    AddItem("dlg", 10, -1, item, nullptr, 0);
    AddItem("dlg", 11, -1, item, nullptr, 0);
  }
  struct Case {
    const char* from;  // the control the person tabs from
    const char* list;
    // secret is the last control defined and list the first, so the first Tab goes round from the
    // end to the start. The second case carries on from the list that then has the focus.
    int32_t id;
  } cases[] = {{"secret", "list", 10}, {"list", "icons", 11}};
  for (const Case& c : cases) {
    events.clear();
    test::qt_input::key(widget("dlg", c.from), Qt::Key_Tab);
    settle();
    QWidget* list = widget("dlg", c.list);
    ASSERT_TRUE(list->hasFocus()) << c.list;
    EXPECT_TRUE(events.empty()) << c.list << ": taking the focus chose a row";
    // With no current row, Down chooses the first row, and a choice by key reports a click and a
    // change just as the mouse does.
    test::qt_input::key(list, Qt::Key_Down);
    settle();
    EXPECT_EQ((std::vector<Event>{{h, CLICK_EVENT, c.id, 1}, {h, CHANGE_EVENT, c.id, 1}}), events) << c.list;
  }
}

TEST_F(QtControlTest, ACheckBoxShowsWhatTheModelDecides) {
  auto* check = widget<QCheckBox>("dlg", "check");
  test::qt_input::click(check);
  EXPECT_FALSE(check->isChecked()) << "not until the model has taken the click";
  // The model takes the click here and then sets the widget's mark. The SetValue further down
  // needs no such wait, because it starts from the program.
  settle();
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, 20, 0}}), events);
  SetValue("dlg", 20, 0);
  EXPECT_FALSE(check->isChecked());
}

TEST_F(QtControlTest, TheMenuBarFollowsTheModelsMenu) {
  auto* bar = view("dlg").frame()->findChild<QMenuBar*>();
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(2, bar->actions().size());
  EXPECT_EQ(QStringLiteral("&Help"), bar->actions()[1]->text());
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(3, file->actions().size());
  QAction* save = file->actions()[0];
  EXPECT_EQ(QStringLiteral("&Save"), save->text());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+S")), save->shortcut());
  EXPECT_TRUE(save->isChecked());
  EXPECT_TRUE(file->actions()[1]->isSeparator());

  save->trigger();
  settle();
  EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, 101, 0}}), events);
  EXPECT_TRUE(save->isChecked()) << "the check mark is the model's to change";
  // This changes the model, and the action's mark follows. Triggering the action above raised the
  // command but left the mark as it was.
  SetChecked("dlg", 101, 0);
  EXPECT_FALSE(save->isChecked());

  QAction* recent = file->actions()[2];
  SetEnabled("dlg", 103, 0);
  SetCaption("dlg", 103, "Recent files");
  EXPECT_FALSE(recent->isEnabled());
  EXPECT_EQ(QStringLiteral("Recent files"), recent->text());
  // Puts the new item 104 right after item 103, in the same menu.
  AddMenuitem("dlg", 103, 104, "Second");
  // Read from the bar again, so that this test does not depend on the QMenu object having been
  // kept; the test of items put back checks that.
  file = bar->actions()[0]->menu();
  ASSERT_EQ(4, file->actions().size());
  EXPECT_EQ(QStringLiteral("Second"), file->actions()[3]->text());
  // Takes out two items beginning with 103, that is 103 and 104. Of the four, the save item and
  // the separator are left.
  RemoveMenuitems("dlg", 103, 2);
  EXPECT_EQ(2, bar->actions()[0]->menu()->actions().size());
}

// Items taken out of a menu leave the others shown in order and still reporting their own ids;
// a menu left without items becomes an item of the bar, and items added after show again.
TEST_F(QtControlTest, MenuItemsTakenOutLeaveTheRestWorking) {
  auto* bar = view("dlg").frame()->findChild<QMenuBar*>();
  ASSERT_NE(nullptr, bar);
  AddMenuitem("dlg", 103, 104, "Second");
  AddMenuitem("dlg", 104, 105, "Third");
  // Writes the whole menu as one line: entries of the bar as they are, items of their menus after
  // two spaces, separators as a dash, joined by bars. One comparison then covers texts, order and
  // nesting.
  auto texts = [&] {
    QStringList out;
    for (QAction* a : bar->actions()) {
      out << a->text();
      if (a->menu() != nullptr)
        for (QAction* b : a->menu()->actions()) out << (b->isSeparator() ? QStringLiteral("-") : "  " + b->text());
    }
    return out.join(QLatin1Char('|'));
  };
  ASSERT_EQ(QStringLiteral("&File|  &Save|-|  Recent|  Second|  Third|&Help"), texts());

  RemoveMenuitems("dlg", 104, 1);
  EXPECT_EQ(QStringLiteral("&File|  &Save|-|  Recent|  Third|&Help"), texts());
  // Item 105 has moved up a place since 104 was removed. The new caption must reach it by its id,
  // and triggering it must report 105 and not the id that used to stand there.
  SetCaption("dlg", 105, "Last");
  QAction* last = bar->actions()[0]->menu()->actions()[3];
  EXPECT_EQ(QStringLiteral("Last"), last->text());
  last->trigger();
  settle();
  EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, 105, 0}}), events);

  RemoveMenuitem("dlg", 102);
  EXPECT_EQ(QStringLiteral("&File|  &Save|  Recent|  Last|&Help"), texts());
  // The separator is already gone, so this empties the File menu. Its entry then acts as an
  // ordinary item and reports its own id, 100, when triggered.
  for (int32_t id : {101, 103, 105}) RemoveMenuitem("dlg", id);
  EXPECT_EQ(QStringLiteral("&File|&Help"), texts());
  EXPECT_EQ(nullptr, bar->actions()[0]->menu()) << "a menu without items is an item of the bar";
  events.clear();
  bar->actions()[0]->trigger();
  settle();
  EXPECT_EQ((std::vector<Event>{{h, COMMAND_EVENT, 100, 0}}), events);
}

// Items taken out of a menu and put back (as each refresh of a window's menus does) change only
// that menu: every other item keeps its action, and the menu the person has open stays open.
TEST_F(QtControlTest, ItemsPutBackLeaveTheOtherItemsAndTheOpenMenuAsTheyWere) {
  auto* bar = view("dlg").frame()->findChild<QMenuBar*>();
  ASSERT_NE(nullptr, bar);
  AddMenuitem("dlg", 103, 104, "Second");
  // A QPointer becomes null when its object is deleted, which is how the checks below notice a
  // menu or an action that was replaced by a new one with the same text.
  const QPointer<QMenu> file = bar->actions()[0]->menu();
  ASSERT_NE(nullptr, file.data());
  QList<QPointer<QAction>> kept;
  for (QAction* a : bar->actions()) kept << a;
  // Second is left out because it is about to be removed, so its action may go. The other items
  // must keep theirs.
  for (QAction* a : file->actions())
    if (a->text() != QStringLiteral("Second")) kept << a;
  // Opens the File menu. It has to be open before the changes, or the later check that it is still
  // visible would prove nothing.
  bar->setActiveAction(bar->actions()[0]);
  ASSERT_TRUE(file->isVisible());

  // The id 104 is removed and used again with another text, then 105 is added after it. Both calls
  // rely on their first id being in the menu at that moment.
  RemoveMenuitems("dlg", 104, 1);
  AddMenuitem("dlg", 103, 104, "Second again");
  AddMenuitem("dlg", 104, 105, "Third");
  ASSERT_FALSE(file.isNull()) << "the open menu was made anew";
  EXPECT_TRUE(file->isVisible()) << "the open menu closed";
  for (const QPointer<QAction>& a : kept) EXPECT_FALSE(a.isNull()) << "an item that stayed was made anew";
  QStringList texts;
  for (QAction* a : file->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(QStringLiteral("&Save|-|Recent|Second again|Third"), texts.join(QLatin1Char('|')));
  // Closed by hand so that the popup does not outlast the test.
  file->hide();
}

TEST_F(QtControlTest, LooksAndStatesFollowTheModel) {
  auto* label = widget<QLabel>("dlg", "label");
  EXPECT_EQ(QStringLiteral("&Name:"), label->text()) << "the access key's mark is drawn as its underline";
  EXPECT_NE(nullptr, label->buddy()) << "a label whose caption has an access key takes the key";
  EXPECT_EQ(QColor(0, 0, 255), label->palette().color(QPalette::WindowText)) << "0xFF0000 is blue";
  EXPECT_EQ(QColor(0x80, 0x80, 0x80), label->palette().color(QPalette::Disabled, QPalette::WindowText))
      << "its own colour is its enabled look";
  EXPECT_EQ(QColor(0x80, 0x80, 0x80), widget("dlg", "check")->palette().color(QPalette::Disabled, QPalette::WindowText))
      << "the window's text colour is that of enabled controls";
  // This call takes the control's handle, where the others here take the window's name and an id.
  SetFontBold(GetHandle("dlg", 30, 0), 1);
  EXPECT_TRUE(label->font().bold());
  SetVisible("dlg", 30, 0);
  EXPECT_FALSE(label->isVisible());
  SetEnabled("dlg", 20, 0);
  EXPECT_FALSE(widget("dlg", "check")->isEnabled());
  SetPosition("dlg", 31, 0, 5, 6, 30, 40);
  EXPECT_EQ(QRect(5, 6, 30, 40), widget("dlg", "shape")->geometry());
  SetCaption("dlg", 0, "New title");
  EXPECT_EQ(QStringLiteral("New title"), view("dlg").frame()->windowTitle());
  // The back colour is checked on the client area's widget, whereas the title above belongs to the
  // frame.
  SetBackColour("dlg", 0, 0xFFFFFF);
  EXPECT_EQ(QColor(255, 255, 255), view("dlg").client()->palette().color(QPalette::Window));

  // Drawn after the move above, so the picture is of the new size. The middle pixel must have the
  // back colour and the corner must not, which tells an ellipse from a filled rectangle.
  const QImage shape = widget("dlg", "shape")->grab().toImage();
  EXPECT_EQ(qRgb(0, 255, 0), shape.pixel(shape.width() / 2, shape.height() / 2)) << "filled with its back colour";
  EXPECT_NE(qRgb(0, 255, 0), shape.pixel(0, 0)) << "an ellipse leaves its corners";

  auto* bar = widget<QProgressBar>("dlg", "bar");
  EXPECT_EQ(5, bar->value());
  EXPECT_EQ(10, bar->maximum());
  // The maximum of 10 and the value 5 checked above came from the resource; this checks that a
  // later change reaches the widget too.
  SetValue("dlg", 32, 7);
  EXPECT_EQ(7, bar->value());
  EXPECT_EQ(QLineEdit::Password, widget<QLineEdit>("dlg", "secret")->echoMode());
}

TEST_F(QtControlTest, AScrollBarThePersonMovesReportsItsValue) {
  auto* scroll = widget<QScrollBar>("dlg", "scroll");
  // Moves the bar by a page as a person would. The size of a page is left open: the test just
  // needs the widget, the model and the event to agree on a value above 0.
  scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
  settle();
  int32_t value = 0;
  GetValue("dlg", 33, &value);
  EXPECT_EQ(scroll->value(), value);
  EXPECT_GT(value, 0);
  EXPECT_EQ((std::vector<Event>{{h, CHANGE_EVENT, 33, value}}), events);
  events.clear();
  // The program's own change moves the bar but is not reported back as an event.
  SetValue("dlg", 33, 50);
  EXPECT_EQ(50, scroll->value());
  EXPECT_TRUE(events.empty());
}

TEST_F(QtControlTest, AMultiLineEditKeepsTheModelsLineEndsAndBytes) {
  auto* memo = widget<QPlainTextEdit>("dlg", "memo");
  // The model stores a line end as CR LF, giving 8 bytes, while the widget holds it as one
  // character, giving 7.
  SetText("dlg", 40, "one\ntwo");
  EXPECT_EQ("one\r\ntwo", text(40));
  EXPECT_EQ(QStringLiteral("one\ntwo"), memo->toPlainText());
  // The model's positions count bytes from 1, so 9 lies after the eighth byte. Qt counts
  // characters from 0, and the same place is 7 there.
  SetSelection("dlg", 40, 9, 0);  // after the last byte
  EXPECT_EQ(7, memo->textCursor().position());
  test::qt_input::key(memo, Qt::Key_Return);
  // The literal is split before the e because a hex escape takes in any hex digit that follows,
  // and \x9Fe would be read as one number.
  test::qt_input::type(memo, QString::fromUtf8("gr\xC3\xBC\xC3\x9F" "e"));  // "grüße", as a keyboard sends it
  settle();
  EXPECT_EQ("one\r\ntwo\r\ngr\xC3\xBC\xC3\x9F" "e", text(40));
  int32_t start = 0, length = 0;
  GetSelection("dlg", 40, &start, &length);
  // The text is 8 bytes, then CR LF, then 7 bytes for the word, whose two non-ASCII letters take
  // two bytes each: 17 in all. The caret after the last byte is therefore at 18.
  EXPECT_EQ(static_cast<int32_t>(text(40).size()) + 1, start) << "positions count the model's bytes";
  // The bytes 1 to 3 are "one" and 4 and 5 the line end, so "two" starts at 6.
  SetSelection("dlg", 40, 6, 3);  // "two"
  EXPECT_EQ(QStringLiteral("two"), memo->textCursor().selectedText());
}

}  // namespace
}  // namespace kesh::testing
