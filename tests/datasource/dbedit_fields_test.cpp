// The Data View field chooser: adding, removing and ordering fields, numbering the primary key,
// the limits, and what OK and cancelling give back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datasource/dbedit.h"
#include "dbutil_fixture.h"
#include "kesh/headless/headless.h"
#include "runtime/items.h"
#include "support/pty.h"

namespace {

using kesh::act::answer;
using kesh::act::click;
using kesh::act::double_click;
using kesh::act::select;

// Runs the field chooser with no person at it. Each test passes the available fields, a starting
// choice and a list of user actions to run(), which queues the actions, calls the dialog and hands
// back the chosen lines, the key names and the cancelled flag. The actions have to be queued
// first, because the dialog is already closed when the call returns. Message boxes and beeps are
// read afterwards from the headless driver and the terminal.
const char* const D = "chooseitemsdlg";

// The line that marks a key field: key("B", 2) gives "B (field 2 of primary key)". The number is
// the place in the key, not in the list.
std::string key(const std::string& name, int n) {
  return name + " (field " + std::to_string(n) + " of primary key)";
}

class FieldChooserTest : public testing_dbutil::DbutilTest {
 protected:
  FieldChooserTest() {
    DBEDIT::DBEDIT_UNITINIT();
  }
  ~FieldChooserTest() override {
    DBEDIT::DBEDIT_UNITFINAL();
  }
  struct Result {
    std::string chosen, primary_key;
    bool cancelled = false;
  };
  Result run(const std::string& fields, const std::string& start, std::vector<kesh::Action> user, int32_t limit = 32,
             int32_t keys = 4) {
    driver.queue(std::move(user));
    Result r;
    // The dialog takes the starting choice and returns the final one through the same argument.
    r.chosen = start;
    DBEDIT::CHOOSEITEMSDIALOG("Add Data Source", "(people.dbf)", "(32 fields maximum)", limit, keys, fields, r.chosen,
                              r.primary_key, r.cancelled);
    // An action left over means the dialog closed sooner than the test expected.
    EXPECT_EQ(driver.pending(), 0u);
    // front() is evaluated only when the check fails, so an empty list is never read.
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.window(D), nullptr);
    return r;
  }
  // A refusal is heard as a BEL character in the terminal's output.
  int beeps() {
    const std::string out = terminal.pending_output();
    return static_cast<int>(std::count(out.begin(), out.end(), '\a'));
  }
  const std::vector<std::string>& boxes() { return kesh::headless()->questions; }

  test::ErrorTerminal terminal;
};

TEST_F(FieldChooserTest, AddAllStopsAtTheFieldLimitAndSaysSo) {
  std::string fields;
  for (int i = 1; i <= 40; ++i) fields += "F" + std::to_string(i) + " : integer\n";
  // The answer stands between the two clicks because the message box opens while the first is
  // being handled.
  const Result r = run(fields, key("F3", 1), {click(D, "btnallright"), answer("OK"), click(D, "btnok")});
  EXPECT_FALSE(r.cancelled);
  // Adding all replaces the starting choice: F3 returns to its place in the file's order and loses
  // its key mark.
  std::string expected;
  for (int i = 1; i <= 32; ++i) expected += "F" + std::to_string(i) + "\n";
  EXPECT_EQ(r.chosen, expected);
  EXPECT_EQ(r.primary_key, "");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("\"The Data file has 40 fields.\\nA maximum of 32 fields can be shown in the Data view.\""),
            std::string::npos)
      << boxes()[0];
}

// Two orders are kept apart, that of the list and that of the key. With X, A as key 1 and B as key
// 2, moving B up twice gives B, X, A, yet the key is still "A,B". In the adding case the double
// click tries D a second time and adds nothing.
TEST_F(FieldChooserTest, KeysStayNumberedWithoutGaps) {
  const std::string fields = "A\nB\nC\nD\nX\n";
  struct Case {
    const char* what;
    std::string start;
    std::vector<kesh::Action> user;
    std::string chosen;
    const char* primary_key;
  };
  const std::string abc = key("A", 1) + "\n" + key("B", 2) + "\n" + key("C", 3) + "\nD\n";
  const Case cases[] = {
      {"clearing B renumbers C; marking D makes it the third key", abc,
       {select(D, "lstright", 2), click(D, "btnkey"), select(D, "lstright", 4), double_click(D, "lstright"),
        click(D, "btnok")},
       key("A", 1) + "\nB\n" + key("C", 2) + "\n" + key("D", 3) + "\n", "A,C,D"},
      {"removing A renumbers B", key("A", 1) + "\n" + key("B", 2),
       {select(D, "lstright", 1), click(D, "btnleft"), click(D, "btnok")}, key("B", 1) + "\n", "B"},
      {"moving a key to the top keeps the key order", "X\n" + key("A", 1) + "\n" + key("B", 2),
       {select(D, "lstright", 3), click(D, "btnup"), click(D, "btnup"), click(D, "btnok")},
       key("B", 2) + "\nX\n" + key("A", 1) + "\n", "A,B"},
      {"the last item toggles by the Key button", "X\nA",
       {select(D, "lstright", 2), click(D, "btnkey"), click(D, "btnok")}, "X\n" + key("A", 1) + "\n", "A"},
      {"adding and moving down", "A",
       {select(D, "lstleft", 4), click(D, "btnright"), double_click(D, "lstleft"), select(D, "lstright", 1),
        click(D, "btndown"), click(D, "btnok")},
       "D\nA\n", ""},
      {"a starting key shows as a key", key("Amount", 1) + "\r\nName\r\n", {click(D, "btnok")},
       key("Amount", 1) + "\nName\n", "Amount"},
      {"OK with nothing chosen", "A", {click(D, "btnallleft"), click(D, "btnok")}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = run(fields, c.start, c.user);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.chosen, c.chosen);
    EXPECT_EQ(r.primary_key, c.primary_key);
  }
  EXPECT_TRUE(errors().empty());
}

// Limits are met exactly: with A and B chosen and a limit of 2, adding C beeps once; with four
// keys, the button and the double click on E beep once each.
TEST_F(FieldChooserTest, RefusedActionsBeepAndChangeNothing) {
  const std::string fields = "Name\nname\nA\nB\nC\nD\nE\n";
  const std::string four = key("A", 1) + "\n" + key("B", 2) + "\n" + key("C", 3) + "\n" + key("D", 4) + "\nE";
  struct Case {
    const char* what;
    std::string start;
    std::vector<kesh::Action> user;
    int32_t limit;
    int expected_beeps;
  };
  const Case cases[] = {
      {"a field chosen already, in another case", "Name", {select(D, "lstleft", 2), click(D, "btnright")}, 32, 1},
      {"nothing selected to add, remove, move or key", "Name",
       {click(D, "btnright"), click(D, "btnleft"), click(D, "btnup"), click(D, "btndown"), click(D, "btnkey")}, 32,
       5},
      {"the field limit reached", "A\nB", {select(D, "lstleft", 5), click(D, "btnright")}, 2, 1},
      {"a fifth key", four, {select(D, "lstright", 5), click(D, "btnkey"), double_click(D, "lstright")}, 32, 2},
      {"first up, last down", "A\nB",
       {select(D, "lstright", 1), click(D, "btnup"), select(D, "lstright", 2), click(D, "btndown")}, 32, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count is dropped here so that earlier output is not taken for this case's beeps.
    beeps();
    std::vector<kesh::Action> user = c.user;
    user.push_back(click(D, "btnok"));
    const Result r = run(fields, c.start, user, c.limit);
    EXPECT_EQ(beeps(), c.expected_beeps);
    // The starting lists lack the final line feed that the dialog puts after each line it returns.
    std::string start = c.start + "\n";
    EXPECT_EQ(r.chosen, start);
  }
  EXPECT_TRUE(boxes().empty());
}

// Even the starting key is not given back. An empty choice also comes from OK with nothing chosen,
// so only the cancelled flag tells the two apart.
TEST_F(FieldChooserTest, EveryWayOfCancellingGivesNothing) {
  for (const kesh::Action& leave : {kesh::act::key(D, 27), click(D, "btncancel"), kesh::act::close(D)}) {
    SCOPED_TRACE(leave.describe());
    const Result r = run("A\nB\n", key("A", 1), {click(D, "btnallright"), leave});
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.chosen, "");
    EXPECT_EQ(r.primary_key, "");
  }
}

}  // namespace
