// Reading resource scripts through KESH: entry listings, the controls of a window, property
// lists of dialogs and menus, resource ids and control type lists.
#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "kesh/kesh.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/types.h"
#include "rc_support.h"

namespace {

using rc_test::Elements;
using rc_test::Message;
using rc_test::fixture;
using rc_test::TempDir;

// What one ResourceInfo call gives back, copied out of its buffers so that cases can be compared
// as plain strings.
struct Answer {
  std::string list;
  std::string message;
};

Answer info(const std::string& file, const char* kind, const char* name, int index = 0) {
  // Filled with 'x' so that a call which leaves the buffer untouched cannot pass for an empty
  // list.
  std::vector<char> list(65535, 'x');
  Message message;
  kesh::ResourceInfo(file.c_str(), kind, name, index, list.data(), 65535, message.text, 1024);
  return {list.data(), message.str()};
}

// The shared fixture is only read. A test that changes the file works on a copy.
const std::string demo = fixture("demo.rc");

// Kinds are matched in any letter case, several can be given one to a line, and both "*" and an
// empty name list every entry of the kind. With "*" as kind, the index skips entries from the
// front: 4 leaves the fifth and sixth, readme_txt and Customers.
TEST(ResourceInfo, ListsTheEntriesOfEachKind) {
  struct Case {
    const char* kind;
    const char* name;
    int index;
    std::string list;
  } cases[] = {
      {"DIALOG", "*", 0, "Demo, DIALOG\n"},
      {"dialog", "", 0, "Demo, DIALOG\n"},
      {"MENU", "*", 0, "DemoMenu, MENU\n"},
      {"VERSIONINFO", "*", 0, "VS_VERSION_INFO, VERSIONINFO\n"},
      {"BITMAP\nINCFILE\n", "*", 0, "logo_bmp, BITMAP\nreadme_txt, INCFILE\n"},
      {"DBFILE", "*", 0, "Customers, DBFILE\n"},
      {"*", "*", 0,
       "Demo, DIALOG\nDemoMenu, MENU\nVS_VERSION_INFO, VERSIONINFO\nlogo_bmp, BITMAP\nreadme_txt, INCFILE\n"
       "Customers, DBFILE\n"},
      {"*", "*", 4, "readme_txt, INCFILE\nCustomers, DBFILE\n"},
  };
  for (const Case& c : cases) {
    Answer a = info(demo, c.kind, c.name, c.index);
    EXPECT_EQ(a.list, c.list) << c.kind;
    EXPECT_EQ(a.message, "") << c.kind;
  }
}

TEST(ResourceInfo, GivesTheTextOfANamedEntry) {
  // The name is matched in any letter case, but the text shows the entry's own spelling.
  EXPECT_EQ(info(demo, "BITMAP", "LOGO_BMP").list, "logo_bmp BITMAP MOVEABLE PURE \"<RESOURCEDIR>\\\\logo.bmp\"\n");
  EXPECT_EQ(info(demo, "DBFILE", "customers").list, "Customers DBFILE DISCARDABLE \"C:\\\\data\\\\cust.dbf\"\n");
  std::string block = info(demo, "VERSIONINFO", "VS_VERSION_INFO").list;
  // 28 is the length of the heading with its line end, so the block must start with exactly that
  // line.
  EXPECT_EQ(block.substr(0, 28), "VS_VERSION_INFO VERSIONINFO\n");
  EXPECT_NE(block.find("    FILEVERSION 1,3,1127,0\n"), std::string::npos);
  EXPECT_NE(block.find("            VALUE \"CompanyName\", \"Demo Ltd\\0\"\n"), std::string::npos);
  EXPECT_EQ(block.substr(block.size() - 4), "END\n");
  EXPECT_EQ(info(demo, "DIALOG", "Demo").list.substr(0, 18), "Demo DIALOG\nBEGIN\n");
}

// Each case expects an empty list along with the message. A name counts only within the kind asked
// for: Demo exists as a dialog but is not found as a BITMAP, and DemoMenu has no controls because
// it is a menu, not a window.
TEST(ResourceInfo, ReportsFailuresOnlyInItsMessage) {
  struct Case {
    std::string file;
    const char* kind;
    const char* name;
    std::string message;
  } cases[] = {
      {demo, "DIALOG", "nosuch", "No entry 'nosuch' of that kind in resource file '" + demo + "'."},
      {demo, "BITMAP", "Demo", "No entry 'Demo' of that kind in resource file '" + demo + "'."},
      {demo, "PICTURE", "*", "'PICTURE' is no kind of resource entry."},
      {demo, "", "*", "No kind of resource entry was named."},
      {demo, "CONTROLS", "DemoMenu", "Window 'DemoMenu' not found in resource file '" + demo + "'."},
      {fixture("nosuch.rc"), "DIALOG", "*", "Resource file '" + fixture("nosuch.rc") + "' is missing."},
      {"", "DIALOG", "*", "No resource file was named."},
  };
  for (const Case& c : cases) {
    Answer a = info(c.file, c.kind, c.name);
    EXPECT_EQ(a.list, "") << c.kind << " " << c.name;
    EXPECT_EQ(a.message, c.message);
  }
}

// Ids follow the script: a #define, a common id, else numbers from 1000 in the order the names
// first appear (Demo 1000, lblname 1001, edtname 1002, DemoMenu 1003, mnufile 1004, ...).
TEST(ResourceInfo, ControlsOfAWindowAreItsControlsThenItsMenuItemsWithTheirIds) {
  // The gaps in the numbers are meant: 1003 belongs to the menu itself and 1006 to an item without
  // a name, and neither is listed.
  Answer a = info(demo, "CONTROLS", "demo");
  EXPECT_EQ(a.message, "");
  EXPECT_EQ(a.list,
            "lblname 1001\nedtname 1002\nlstcust 102\nbtnok 101\nidcancel 2\n"
            "mnufile 1004\nfile_open 1005\nfile_exit 1007\n");
}

// Control names no listing line can take as they are (blanks, quotes, control characters, more
// than 40 characters) are listed as one quoted token of at most 40 characters with their id.
TEST(ResourceInfo, OddControlNamesStayOneTokenWithTheirIds) {
  TempDir dir;
  const std::string file = dir.file("odd.rc");
  // The dialog's own name takes 1000, so the controls are numbered from 1001.
  test::write_file(file,
                   "d DIALOG\nBEGIN\nTYPEOF=Dialog\n"
                   "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=two words\nEND\n"
                   "CONTROL\nBEGIN\nTYPEOF=Label\n\"NAME=tab\\there\\x01\"\nEND\n"
                   "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=" + std::string(50, 'n') + "\nEND\n"
                   "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=say \"hi\"\nEND\n"
                   "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=plain_1\nEND\nEND\n");
  Answer a = info(file, "CONTROLS", "d");
  EXPECT_EQ(a.message, "");
  // Control characters become question marks and inner quotes are doubled. The limit of 40
  // includes the quotes, so 38 of the 50 letters remain. A plain name stays unquoted.
  EXPECT_EQ(a.list, "\"two words\" 1001\n\"tab?here?\" 1002\n\"" + std::string(38, 'n') +
                        "\" 1003\n\"say \"\"hi\"\"\" 1004\nplain_1 1005\n");
}

TEST(ResourceValue, AnswersFromTheApplicationsResourceFile) {
  // The application file is a setting of the whole process, so the test puts the old one back at
  // its end; other tests depend on it.
  std::string previous = kesh::rc::application_file();
  kesh::rc::set_application_file(demo);
  struct Case {
    const char* name;
    int32_t id;
  } cases[] = {
      {"edtname", 1002}, {"EDTNAME", 1002}, {"btnok", 101}, {"lstcust", 102}, {"idcancel", 2},
      {"File_Open", 1005}, {"Demo", 1000}, {"idok", 1}, {"nosuch", 0}, {"", 0},
  };
  // Names are matched in any letter case, and 0 means that the name is not known.
  for (const Case& c : cases) EXPECT_EQ(kesh::ResourceValue(c.name), c.id) << c.name;
  // With the file missing, script names answer 0 while the common ids are still known.
  kesh::rc::set_application_file(fixture("nosuch.rcx"));
  EXPECT_EQ(kesh::ResourceValue("edtname"), 0);
  EXPECT_EQ(kesh::ResourceValue("idretry"), 4);
  kesh::rc::set_application_file(previous);
}

// A batch answers every look-up from the file as it was at its first one; a change shows after
// the outermost batch ends, and at once without a batch.
TEST(ResourceValue, ABatchReadsTheFileOnceForAllItsLookUps) {
  const std::string previous = kesh::rc::application_file();
  TempDir dir;
  // The test rewrites the file, so it works on a copy of the fixture.
  const std::string file = rc_test::copy_fixture(dir, "demo.rc");
  kesh::rc::set_application_file(file);
  const std::string text = test::read_file(file);
  {
    // The batch lasts as long as this object, so the braces decide when it ends.
    const kesh::rc::ResourceValueBatch outer;
    EXPECT_EQ(kesh::ResourceValue("edtname"), 1002);
    // The new #define would change the answer from 1002 to 4242, which makes it visible whether
    // the file was read again.
    test::write_file(file, "#define edtname 4242\n" + text);
    {
      // The end of an inner batch must not end the outer one; the look-ups after it still give the
      // old ids.
      const kesh::rc::ResourceValueBatch inner;
      EXPECT_EQ(kesh::ResourceValue("edtname"), 1002);
    }
    EXPECT_EQ(kesh::ResourceValue("EDTNAME"), 1002);
    EXPECT_EQ(kesh::ResourceValue("btnok"), 101);
    EXPECT_EQ(kesh::ResourceValue("idcancel"), 2);
    EXPECT_EQ(kesh::ResourceValue("nosuch"), 0);
  }
  // The last batch is gone, so the file is read anew.
  EXPECT_EQ(kesh::ResourceValue("edtname"), 4242);
  test::write_file(file, "#define edtname 4243\n" + text);
  EXPECT_EQ(kesh::ResourceValue("edtname"), 4243);
  // A missing file: the common ids alone, in a batch as without one.
  kesh::rc::set_application_file(dir.file("nosuch.rcx"));
  {
    const kesh::rc::ResourceValueBatch batch;
    EXPECT_EQ(kesh::ResourceValue("edtname"), 0);
    EXPECT_EQ(kesh::ResourceValue("idretry"), 4);
  }
  kesh::rc::set_application_file(previous);
}

TEST(ResourceValue, TheApplicationsFileLiesBesideTheExecutable) {
  const std::string& file = kesh::rc::application_file();
  // The compared end is 14 characters long. This holds only while no earlier test has left another
  // application file set.
  EXPECT_EQ(file.substr(file.size() - 14), "/test_kesh.rcx");
}

// Only the fixed names count here: btnok has an id in the fixture's script, yet it answers 0.
TEST(ResourceCommonId, KnowsThePredefinedNamesOnly) {
  struct Case {
    const char* name;
    int32_t id;
  } cases[] = {
      {"idok", 1},  {"IDCANCEL", 2}, {"idabort", 3}, {"IdRetry", 4}, {"idignore", 5}, {"idyes", 6},
      {"idno", 7},  {"idclose", 8},  {"idhelp", 9},  {"btnok", 0},   {"ok", 0},       {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(kesh::ResourceCommonId(c.name), c.id) << c.name;
}

TEST(ResourceTypelist, GivesPropertyNamesAndDescriptors) {
  std::vector<char> list(65535, 'x');
  kesh::ResourceTypelist("Pushbutton", list.data(), 65535);
  EXPECT_EQ(std::string(list.data()),
            "NAME NAME\nTYPEOF CONST\nPOSITION INTEGER[1:4]\nCAPTION STRING\nDEFAULT INTEGER(0-No,1-Yes)\n"
            "ENABLED INTEGER(1-Yes,0-No)\nVISIBLE INTEGER(1-Yes,0-No)\n");
  // The type name is matched in any letter case.
  kesh::ResourceTypelist("PUSHBUTTON", list.data(), 65535);
  EXPECT_EQ(std::string(list.data()).substr(0, 10), "NAME NAME\n");
  // The buffer still holds the list of the call before, so the empty result shows that an unknown
  // type clears it.
  kesh::ResourceTypelist("Picture", list.data(), 65535);
  EXPECT_EQ(std::string(list.data()), "");
  // Only whole lines are given: the first two take 10 + 13 = 23 characters, and the POSITION line
  // with 22 more would not fit into 30.
  kesh::ResourceTypelist("Pushbutton", list.data(), 30);
  EXPECT_EQ(std::string(list.data()), "NAME NAME\nTYPEOF CONST\n");
}

TEST(ResourceTypelist, EveryTypeTheEnvironmentNamesHasItsObjectKeys) {
  const char* types[] = {"Dialog",   "Editwindow", "Richeditwindow", "Bitmapbutton", "Checkbox",
                         "Combobox", "Edit",       "Groupbox",       "Icon",         "Iconlist",
                         "Image",    "Label",      "Listbox",        "Progressbar",  "Pushbutton",
                         "Radiobutton", "Scrollbar", "Shape",        "Menuitem"};
  for (const char* type : types) {
    // The first two keys are the same for each type, 23 characters with their line ends. The line
    // end searched for before POSITION makes sure that a key starts there.
    std::string list = kesh::rc::type_list(type);
    EXPECT_EQ(list.substr(0, 23), "NAME NAME\nTYPEOF CONST\n") << type;
    EXPECT_NE(list.find("\nPOSITION "), std::string::npos) << type;
  }
  EXPECT_EQ(kesh::rc::type_list("Menuitem"),
            "NAME NAME\nTYPEOF CONST\nCAPTION STRING\nPOSITION INTEGER(0:11)\nCHECKED INTEGER(0-No,1-Yes)\n"
            "ENABLED INTEGER(1-Yes,0-No)\n");
  // A type added to the table but not to the list above fails here, so the two are kept in step.
  EXPECT_EQ(kesh::rc::control_types().size(), std::size(types));
}

// A type is found by its name in any letter case; only the letters a to z fold, and a name that
// differs in any other byte, in length, or is longer than every type's, names no type.
TEST(ControlTypes, AreFoundByTheirNameInAnyCaseAndByNothingElse) {
  // The result is compared by address, so a look-up has to return the table's own entry and not a
  // copy.
  for (const kesh::rc::ControlType& t : kesh::rc::control_types()) {
    const std::string name(t.name);
    std::string upper = name, lower = name;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& n : {name, upper, lower}) EXPECT_EQ(kesh::rc::find_control_type(n), &t) << n;
    // Near misses made from each name: one letter more, one less, a NUL at the end, a blank in
    // front, and far too long.
    for (const std::string& n : {name + "x", name.substr(0, name.size() - 1), name + std::string(1, '\0'),
                                 " " + name, name + std::string(20, 'x')})
      EXPECT_EQ(kesh::rc::find_control_type(n), nullptr) << n;
  }
  // "Edi" and a NUL, or a "T" or "t" with the top bit set (bytes whose low seven bits spell the
  // letter); "Labe" and the low five bits of "l"; names one letter off at either end.
  const std::string others[] = {"", std::string("Edi\0", 4), "Edi\xd4", "Edi\xf4", "Labe\x0c",
                                "Bdit", "Edis", "RICHEDITWINDOWS", "Richeditwindow_2"};
  // The string with a NUL in it is built with its length; from the literal alone it would end
  // before the NUL and test plain "Edi".
  for (const std::string& n : others) EXPECT_EQ(kesh::rc::find_control_type(n), nullptr) << n;
}

// The objects of a DIALOG or MENU of the fixture; the read must succeed.
std::vector<std::string> read_objects(const char* name) {
  // The buffers the call fills, one element for each object; used() gives the filled ones.
  Elements e;
  Message message;
  kesh::ResourceRead(0, demo.c_str(), name, e.pointers.data(), e.count, e.capacity, message.text, 1024);
  EXPECT_EQ(message.str(), "");
  // The element after the last object must be empty, since that is how a caller sees where the
  // objects end.
  EXPECT_EQ(e.at(static_cast<int>(e.used().size())), "");
  return e.used();
}

TEST(ResourceRead, GivesTheWindowThenItsControlsInTypeOrder) {
  std::vector<std::string> objects = read_objects("DEMO");
  // One window and five controls. The test stops here on any other count, because the lines below
  // index the list.
  ASSERT_EQ(objects.size(), 6u);
  EXPECT_EQ(objects[0],
            "NAME=Demo\nTYPEOF=Dialog\nPOSITION=10 20 200 120\nCAPTION=\"Customers\"\nMENU=DemoMenu\n"
            "BORDERSTYLE=1\nCLOSEBOX=1\nMAXBUTTON=0\nMINBUTTON=0\nFONTNAME=\"Sans Serif\"\nFONTSIZE=8\n"
            "OWNER=0\n");
  // A property the type does not know stays, after the type's own.
  EXPECT_EQ(objects[2],
            "NAME=edtname\nTYPEOF=Edit\nPOSITION=70 8 120 12\nALIGNMENT=0\nBORDERSTYLE=1\nMULTILINE=0\n"
            "SCROLLBARS=0\nENABLED=1\nVISIBLE=1\nHELPTEXT=The customer's name = key\n");
  EXPECT_EQ(objects[4],
            "NAME=btnok\nTYPEOF=Pushbutton\nPOSITION=80 90 55 15\nCAPTION=\"OK\"\nDEFAULT=1\nENABLED=1\nVISIBLE=1\n");
}

// The menu itself comes first, with position 0. file_open and the nameless item after it both have
// position 2, so the number is not an index into the list.
TEST(ResourceRead, GivesTheMenuThenItsItems) {
  std::vector<std::string> items = read_objects("DemoMenu");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], "NAME=DemoMenu\nTYPEOF=Menuitem\nCAPTION=\nPOSITION=0\nCHECKED=0\nENABLED=1\n");
  EXPECT_EQ(items[2], "NAME=file_open\nTYPEOF=Menuitem\nCAPTION=\"&Open...\"\nPOSITION=2\nCHECKED=0\nENABLED=1\n");
  EXPECT_EQ(items[3], "NAME=\nTYPEOF=Menuitem\nCAPTION=\nPOSITION=2\nCHECKED=0\nENABLED=1\n");
}

// A read that fails gives nothing at all: with room for 5 of the 6 objects, not even the first
// five are filled in. The same holds when a single object is too long for its element.
TEST(ResourceRead, FailuresLeaveEveryElementEmpty) {
  struct Case {
    std::string file;
    const char* name;
    int count;
    int capacity;
    std::string message;
  } cases[] = {
      {demo, "nosuch", 256, 1024, "Window or menu 'nosuch' not found in resource file '" + demo + "'."},
      {demo, "logo_bmp", 256, 1024, "'logo_bmp' is a BITMAP entry, not a DIALOG or MENU, in resource file '" + demo + "'."},
      {demo, "Demo", 5, 1024, "DIALOG Demo has 6 objects, more than the buffer's 5 elements."},
      {demo, "Demo", 256, 100, "The properties of object 0 of DIALOG Demo are longer than 100 characters."},
      {fixture("nosuch.rc"), "Demo", 256, 1024, "Resource file '" + fixture("nosuch.rc") + "' is missing."},
  };
  for (const Case& c : cases) {
    Elements d(c.count, c.capacity);
    // Each element holds old text before the call, so the test notices any that a failing read
    // does not clear.
    for (int i = 0; i < c.count; ++i) d.set(i, "STALE=1\n");
    Message message;
    kesh::ResourceRead(0, c.file.c_str(), c.name, d.pointers.data(), d.count, d.capacity, message.text, 1024);
    EXPECT_EQ(message.str(), c.message);
    EXPECT_TRUE(d.used().empty()) << c.message;
  }
}

TEST(ReadWindow, GivesTheWindowItsMenuAndTheirIds) {
  // One object is used for all reads below, so each must replace what the one before left in it.
  kesh::rc::WindowDefinition w;
  EXPECT_EQ(kesh::rc::read_window(demo, "demo", w), "");
  EXPECT_EQ(w.error, 0);
  ASSERT_EQ(w.objects.size(), 6u);
  ASSERT_EQ(w.menu.size(), 5u);
  // The ids stand in the order of the objects: the window's 1000 first, then its controls. The
  // menu's ids start with the menu itself, 1003, and include 1006 for the nameless item.
  EXPECT_EQ(w.ids, (std::vector<int32_t>{1000, 1001, 1002, 102, 101, 2}));
  EXPECT_EQ(w.menu_ids, (std::vector<int32_t>{1003, 1004, 1005, 1006, 1007}));
  // The key is matched in any letter case, and the value comes without the quotes that the
  // property list has around it. An unknown key gives an empty value.
  EXPECT_EQ(kesh::rc::property(w.objects[0], "caption"), "Customers");
  EXPECT_EQ(kesh::rc::property(w.objects[0], "nosuch"), "");
  EXPECT_EQ(kesh::rc::property(w.menu[0], "NAME"), "DemoMenu");

  EXPECT_NE(kesh::rc::read_window(demo, "DemoMenu", w), "");
  // The error number tells the failures apart: 721 for a name that is not a window, 704 for a
  // missing file, 722 for a missing menu and 725 for a syntax error.
  EXPECT_EQ(w.error, 721);
  EXPECT_NE(kesh::rc::read_window(fixture("nosuch.rc"), "Demo", w), "");
  EXPECT_EQ(w.error, 704);
  // A failed read leaves no objects of the earlier successful one.
  EXPECT_TRUE(w.objects.empty());

  rc_test::TempDir dir;
  std::string file = dir.file("app.rcx");
  // The window itself is complete, but the menu it names is not in the file, and that alone makes
  // the read fail.
  test::write_file(file, "w DIALOG\nBEGIN\nMENU=gone\nEND\n");
  EXPECT_EQ(kesh::rc::read_window(file, "w", w), "Menu 'gone' of window 'w' not found in resource file '" + file + "'.");
  EXPECT_EQ(w.error, 722);
  test::write_file(file, "w DIALOG\nBEGIN\nMENU=gone\n");
  EXPECT_EQ(kesh::rc::read_window(file, "w", w), "Syntax error in '" + file + "' at line 3: DIALOG w ends without its END.");
  EXPECT_EQ(w.error, 725);
}

}  // namespace
