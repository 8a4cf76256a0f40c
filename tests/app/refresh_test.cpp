// The main window's refresh: the Edit-Undo items built from the Code window file's backups, and
// the Program, Run and Window items enabled by what is open.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ide.h"
#include "editor/textedit.h"
#include "ide_session.h"
#include "runtime/arrays.h"
#include "runtime/properties.h"

namespace {

using std::string;

// One menu item as the tests compare it. The defaulted comparison covers caption and state, so a
// single EXPECT_EQ on two vectors checks text, order and enabling together.
struct Item {
  string caption;
  bool enabled;
  bool operator==(const Item&) const = default;
};

// GoogleTest prints a mismatched Item through this operator; the state shows as 1 or 0.
std::ostream& operator<<(std::ostream& out, const Item& i) {
  return out << "{\"" << i.caption << "\", " << i.enabled << "}";
}

class Refresh : public testing_app::IdeSession {
 protected:
  void SetUp() override {
    start();
    file = folder_.write("src/a.cls", "text\n");
  }
  // Full path of a backup of the file: the stamp goes in parentheses after the whole name, as in
  // "src/a.cls (2011-11-27 10-00-00).bak" below the test's folder.
  string backup(const string& stamp) { return file + " (" + stamp + ").bak"; }
  void open(const string& name) {
    TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, name, false, 0);
    IDE::UPDATEMAINWINDOW();
  }
  // Reads the items from the menu's control array, reached through its first element. It takes
  // whatever the bounds cover, so an item left over from an earlier refresh would appear in the
  // result.
  std::vector<Item> undo_items() {
    const rt::Value& first = IDE::control("edit_undo_01");
    int32_t low = 0, high = 0;
    rt::CONTROLLBOUND(first, low);
    rt::CONTROLUBOUND(first, high);
    std::vector<Item> out;
    // Both bounds are inclusive.
    for (int32_t i = low; i <= high; ++i) {
      const rt::Value item = rt::CONTROLARRAY(first, i);
      bool enabled = false;
      rt::GETENABLED(item, enabled);
      out.push_back({rt::GETCAPTION(item), enabled});
    }
    return out;
  }
  bool enabled(const string& name) {
    bool on = false;
    rt::GETENABLED(IDE::control(name), on);
    return on;
  }
  // Backups of the file on 2011-11-27, one a minute from 10:00 on.
  void backups_on_one_day(int count) {
    for (int i = 0; i < count; ++i) {
      char stamp[32];
      // Minute 59 gives "10-59-00" and minute 60 "11-00-00"; the hour stays a real one up to a
      // count of 840.
      std::snprintf(stamp, sizeof stamp, "2011-11-27 %02d-%02d-00", 10 + i / 60, i % 60);
      // The backup's name is a full path while write takes one relative to the test's folder, so
      // the folder and its slash are cut off.
      folder_.write(backup(stamp).substr(folder_.path().size() + 1), "old\n");
    }
  }

  string file;
};

TEST_F(Refresh, BackupsAreListedNewestFirstUnderTheirDates) {
  open(file);
  EXPECT_EQ(undo_items(), (std::vector<Item>{{" ------ No backups ------ ", false}}));
  for (const char* stamp : {"2011-11-27 10-00-00", "2011-11-27 09-00-00", "2011-11-26 18-00-00"})
    folder_.write("src/a.cls (" + string(stamp) + ").bak", "old\n");
  // Without a stamp in parentheses this is no backup of the environment's, and the list expected
  // below leaves it out.
  folder_.write("src/a.cls.bak", "the user's own\n");
  IDE::UPDATEMAINWINDOW();
  EXPECT_EQ(undo_items(), (std::vector<Item>{{"------ 2011-11-27 (Sunday) ------", false},
                                             {backup("2011-11-27 10-00-00"), true},
                                             {backup("2011-11-27 09-00-00"), true},
                                             {"------ 2011-11-26 (Saturday) ------", false},
                                             {backup("2011-11-26 18-00-00"), true}}));
  // An untitled text has none.
  TEXTEDIT::EDITWNDNEW(TEXTEDIT::sdiedit, "");
  IDE::UPDATEMAINWINDOW();
  EXPECT_EQ(undo_items(), (std::vector<Item>{{" ------ No backups ------ ", false}}));
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Refresh, AtMostFiftyItemsAndEachRefreshStartsAfresh) {
  // The cases run in this order on one open file: the short list must follow a full one to show
  // that surplus items go away.
  struct Case {
    int backups;   // at 10:00, 10:01, ... of one day
    // 49 backups and their heading make exactly 50.
    size_t items;  // the heading and the backups shown
    string first, last;
  } cases[] = {
      {49, 50, "10-48-00", "10-00-00"},
      {50, 50, "10-49-00", "10-01-00"},  // 51 lines: the oldest backup is not shown
      {3, 4, "10-02-00", "10-00-00"},    // after 50 items, exactly 4 again
  };
  open(file);
  for (const Case& c : cases) {
    // Clears the previous case's backups, which would otherwise still be listed; a.cls itself
    // stays.
    for (const auto& e : std::filesystem::directory_iterator(folder_.file("src")))
      if (e.path().extension() == ".bak") std::filesystem::remove(e.path());
    backups_on_one_day(c.backups);
    IDE::UPDATEMAINWINDOW();
    const std::vector<Item> items = undo_items();
    // Stops here on a wrong size, because the checks below index into the list.
    ASSERT_EQ(items.size(), c.items) << c.backups;
    EXPECT_EQ(items.front(), (Item{"------ 2011-11-27 (Sunday) ------", false}));
    EXPECT_EQ(items[1], (Item{backup("2011-11-27 " + c.first), true}));
    EXPECT_EQ(items.back(), (Item{backup("2011-11-27 " + c.last), true}));
  }
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(Refresh, ProgramRunAndWindowItemsFollowWhatIsOpen) {
  struct Case {
    string file;  // in the Code window
    bool run;
  } cases[] = {
      {"notes.txt", false},
      {"b.CLS", true},  // the extension compares lower-cased
      {"noext", false},
  };
  // The class file stands between two others, so the Run items must go on and then off again.
  for (const Case& c : cases) {
    open(folder_.write(c.file, "x\n"));
    for (const char* item : {"run_quickbuild", "run_rebuild", "run_compile", "run_start", "run_debug", "run_info"})
      EXPECT_EQ(enabled(item), c.run) << c.file << " " << item;
    EXPECT_FALSE(enabled("program_add_dialog")) << c.file;  // no program open
    EXPECT_EQ(rt::GETCAPTION(IDE::control("codelabel")), folder_.file(c.file));
    EXPECT_EQ(rt::GETCAPTION(IDE::control("programlabel")), "");
  }
  // Only the Code window is shown.
  EXPECT_TRUE(enabled("window_code"));
  for (const char* item : {"window_program", "window_dialog", "window_browser", "window_error", "view_toolbox"})
    EXPECT_FALSE(enabled(item)) << item;
}

TEST_F(Refresh, DateHeadingsComeBeforeTheFirstBackupOfEachDate) {
  // Mixes both line ends and puts a name without a stamp between the dates: the result has plain
  // line feeds and drops that name.
  const string list =
      "/s/a.cls (2011-11-27 10-00-00).bak\n/s/a.cls (2011-11-27 09-00-00).bak\r\n/s/notes.bak\n"
      "/s/a.cls (2011-11-26 18-00-00).bak\n";
  string items;
  IDE::APPENDDATEHEADINGS(list, items);
  EXPECT_EQ(items,
            "* ------ 2011-11-27 (Sunday) ------ \n/s/a.cls (2011-11-27 10-00-00).bak\n"
            "/s/a.cls (2011-11-27 09-00-00).bak\n"
            "* ------ 2011-11-26 (Saturday) ------ \n/s/a.cls (2011-11-26 18-00-00).bak\n");
  // The string still holds the previous result, so this shows that it is replaced, not added to.
  IDE::APPENDDATEHEADINGS("", items);
  EXPECT_EQ(items, "");
}

}  // namespace
