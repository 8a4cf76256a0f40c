// Writing resource scripts through KESH: dialogs with their menus, entries given as script text,
// renames and deletions, each changing only its own entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kesh/kesh.h"
#include "kesh/rc/writer.h"
#include "rc_support.h"

namespace {

using rc_test::Elements;
using rc_test::Message;
using rc_test::TempDir;
using test::read_file;
using test::write_file;

// Runs the KESH routines that change a script against files in a temporary directory and judges
// them by the message they return, empty on success, and by the bytes left in the file. The small
// wrappers give each call a fresh message buffer, so an old text cannot pass for a new answer.
// Dialog and menu lists travel in Elements: a read fills them, a test may alter single elements,
// and a write takes the same buffers back. Refusals are checked against a copy of the file taken
// beforehand. The last test needs no file and calls keep_notes on plain strings.
std::string read_into(const std::string& file, const char* name, Elements& e) {
  Message message;
  kesh::ResourceRead(0, file.c_str(), name, e.pointers.data(), e.count, e.capacity, message.text, 1024);
  return message.str();
}

// Both buffers are passed every time. A menu whose first element is empty means that there is no
// menu to write.
std::string write(const std::string& file, Elements& d, Elements& m) {
  Message message;
  kesh::ResourceWrite(0, d.pointers.data(), d.count, d.capacity, m.pointers.data(), m.count, m.capacity, file.c_str(),
                      message.text, 1024);
  return message.str();
}

// The text goes over as a C string, so it ends at its first NUL.
std::string write_text(const std::string& file, const std::string& text) {
  Message message;
  kesh::ResourceWriteText(0, file.c_str(), text.c_str(), message.text, 1024);
  return message.str();
}

std::string rename_entry(const std::string& file, const char* from, const char* to) {
  Message message;
  kesh::ResourceRename(file.c_str(), from, to, message.text, 1024);
  return message.str();
}

std::string delete_entry(const std::string& file, const char* name) {
  Message message;
  kesh::ResourceDelete(file.c_str(), name, message.text, 1024);
  return message.str();
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  // A missing `from` is reported here. Otherwise an expected text that was never altered could
  // match a file that was never altered, and the test would pass without checking anything.
  EXPECT_NE(at, std::string::npos) << from;
  // replace throws when its position is npos, so the text is returned as it came, after the
  // failure above has been noted.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ResourceWrite, ReadWriteReadGivesTheSamePropertyLists) {
  TempDir dir;
  std::string demo = rc_test::fixture("demo.rc");
  Elements d, m;
  ASSERT_EQ(read_into(demo, "Demo", d), "");
  ASSERT_EQ(read_into(demo, "DemoMenu", m), "");
  std::string copy = dir.file("copy.rc");  // does not exist yet: the write creates it
  ASSERT_EQ(write(copy, d, m), "");

  // New buffers, so nothing left from the first read can stand in for an element that the second
  // read failed to fill.
  Elements d2, m2;
  EXPECT_EQ(read_into(copy, "Demo", d2), "");
  EXPECT_EQ(read_into(copy, "DemoMenu", m2), "");
  EXPECT_EQ(d2.used(), d.used());
  EXPECT_EQ(m2.used(), m.used());
  EXPECT_EQ(rc_test::names_in(dir), std::vector<std::string>{"copy.rc"});  // no temporary file is left

  // Written once more, the file does not change.
  std::string first = read_file(copy);
  // The lists read back from the copy are written over it. Equal bytes show that the layout is
  // stable: entries are replaced in place, and no blank lines pile up with each save.
  ASSERT_EQ(write(copy, d2, m2), "");
  EXPECT_EQ(read_file(copy), first);
}

TEST(ResourceWrite, ReplacesItsEntriesAndKeepsEveryOtherByte) {
  TempDir dir;
  std::string file = rc_test::copy_fixture(dir, "demo.rc");
  std::string before = read_file(file);
  Elements d, m;
  ASSERT_EQ(read_into(file, "Demo", d), "");
  ASSERT_EQ(read_into(file, "DemoMenu", m), "");
  // Element 0 is the window, so element 4 is its fourth control, the one with the OK caption. The
  // list is read and set as a whole, which is why one property is changed by editing its text.
  d.set(4, replaced(d.at(4), "CAPTION=\"OK\"", "CAPTION=\"Save\""));
  // A list ends at its first empty element, so clearing element 4 leaves elements 0 to 3, the four
  // counted at the end of the test.
  m.set(4, "");  // the last menu item goes
  ASSERT_EQ(write(file, d, m), "");

  std::string after = read_file(file);
  std::size_t head = before.find("Demo DIALOG");
  std::size_t tail = before.find("VS_VERSION_INFO VERSIONINFO") - 1;  // the empty line before it
  EXPECT_EQ(after.substr(0, head), before.substr(0, head));
  // The tail is measured from the end of the file because the rewritten entries have a new length,
  // which moves everything after them. Head and tail together cover each byte outside the dialog
  // and its menu.
  EXPECT_EQ(after.substr(after.size() - (before.size() - tail)), before.substr(tail));
  Elements d2, m2;
  EXPECT_EQ(read_into(file, "Demo", d2), "");
  EXPECT_EQ(read_into(file, "DemoMenu", m2), "");
  EXPECT_EQ(d2.used(), d.used());
  EXPECT_EQ(m2.used().size(), 4u);
}

TEST(ResourceWrite, OddPropertyLinesSurviveTheRoundTrip) {
  TempDir dir;
  std::string file = dir.file("odd.rc");
  Elements d, m(256, 1024);
  d.set(0, "NAME=Odd\nTYPEOF=Dialog\nPOSITION=0 0 100 50\nCAPTION=\"Tab\there\"\n");
  // Written raw, several of these lines would read as something else: END=1 begins like the
  // closing keyword, //X=1 looks like a comment, "QUOTED"=1 starts a quoted line, and the leading
  // blank of INDENTED would go as indentation. They have to reach the file in a form that gives
  // them back unchanged.
  d.set(1, std::string("NAME=lbl\nTYPEOF=Label\nPOSITION=1 2 3 4\nCAPTION=a \\n \"quoted\" // not a comment\n") +
               " INDENTED=1\nno equals sign\nEND=1\n//X=1\n\"QUOTED\"=1\nCR=a\rb\n\nX=trailing  \n");
  d.set(2, "NAME=thing\nTYPEOF=Gadget\nZ=1\nA=2\n");  // a type KESH does not know keeps its order
  ASSERT_EQ(write(file, d, m), "");
  Elements d2;
  // The entry was written as Odd and is asked for as odd, since names match in any letter case.
  ASSERT_EQ(read_into(file, "odd", d2), "");
  Elements d3;
  ASSERT_EQ(write(dir.file("again.rc"), d2, m), "");
  ASSERT_EQ(read_into(dir.file("again.rc"), "Odd", d3), "");
  // The second read is compared with the first and not with the lists set above, because reading
  // puts a known type's lines in order and adds those not given. After one pass the list must not
  // change any more.
  EXPECT_EQ(d3.used(), d2.used());
  // The run is searched for as one piece, so the raw CR, the empty line and the trailing blanks
  // must all be there and in this order.
  EXPECT_NE(d2.at(1).find("CR=a\rb\n\nX=trailing  \n"), std::string::npos);
  EXPECT_NE(d2.at(1).find(" INDENTED=1\nno equals sign\nEND=1\n//X=1\n\"QUOTED\"=1\n"), std::string::npos);
  EXPECT_EQ(d2.at(2), "NAME=thing\nTYPEOF=Gadget\nZ=1\nA=2\n");
  EXPECT_EQ(m.used().size(), 0u);
}

TEST(ResourceWrite, RefusesWhatItCannotWriteAndLeavesTheScript) {
  TempDir dir;
  std::string file = rc_test::copy_fixture(dir, "demo.rc");
  std::string before = read_file(file);
  // The first two texts become elements 0 and 1 of the dialog and the third becomes element 0 of
  // the menu. An empty text leaves its element as it was, unused.
  struct Case {
    std::string window;
    std::string control;
    std::string menu;
    std::string message;
  } cases[] = {
      {"", "", "", "The dialog buffer holds no window."},
      {"NAME=my dlg\nTYPEOF=Dialog\n", "", "", "'my dlg' cannot name a window (1 to 40 letters, digits or '_')."},
      {"NAME=logo_bmp\nTYPEOF=Dialog\n", "", "",
       "Cannot write DIALOG logo_bmp: the BITMAP entry at line 107 has that name already."},
      {"NAME=Demo\nTYPEOF=Dialog\nMENU=Demo\n", "", "NAME=\nPOSITION=0\n",
       "The menu of Demo cannot have the window's own name."},
      {"NAME=Demo\nTYPEOF=Dialog\n", "NAME=x\nPOSITION=1 1 1 1\n", "",
       "Cannot write DIALOG Demo: a control of DIALOG Demo has no TYPEOF line."},
      {"NAME=Demo\nTYPEOF=Pushbutton\n", "", "",
       "Cannot write DIALOG Demo: the window type of DIALOG Demo is 'Pushbutton', not Dialog, Editwindow or "
       "Richeditwindow."},
  };
  for (const Case& c : cases) {
    Elements d, m;
    d.set(0, c.window);
    d.set(1, c.control);
    m.set(0, c.menu);
    EXPECT_EQ(write(file, d, m), c.message);
    // A refusal must come before the file is touched, so the script is compared in full after each
    // case and not only once at the end.
    EXPECT_EQ(read_file(file), before) << c.message;
  }
  Elements d, m;
  d.set(0, "NAME=x\nTYPEOF=Dialog\n");
  // The directory does not exist. Only the presence of a message is checked, not its wording.
  EXPECT_NE(write(dir.file("nosuch/x.rc"), d, m), "");
  // The failed write has neither made the missing directory nor left a temporary file beside the
  // script.
  EXPECT_EQ(rc_test::names_in(dir), std::vector<std::string>{"demo.rc"});
}

TEST(ResourceWrite, KeepsTheScriptsLineEnds) {
  TempDir dir;
  std::string file = dir.file("crlf.rc");
  // CR LF is used throughout the existing script, while the property lists handed to the write use
  // a bare line feed. The new entry must follow the script and not the lists.
  write_file(file, "// made elsewhere\r\nlogo BITMAP \"logo.bmp\"\r\n");
  Elements d, m;
  d.set(0, "NAME=Crlf\nTYPEOF=Dialog\n");
  ASSERT_EQ(write(file, d, m), "");
  std::string text = read_file(file);
  // The 65 characters are 19 for the comment line, 24 for the bitmap, 2 for the empty line between
  // entries, 13 for the DIALOG line and 7 for BEGIN, each with its CR LF.
  EXPECT_EQ(text.substr(0, 65), "// made elsewhere\r\nlogo BITMAP \"logo.bmp\"\r\n\r\nCrlf DIALOG\r\nBEGIN\r\n");
  // Two line feeds in a row could come only from an empty line written without its CR.
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST(ResourceWriteText, AddsEntriesAndReplacesTheirNamesakes) {
  TempDir dir;
  std::string file = rc_test::copy_fixture(dir, "demo.rc");
  std::string before = read_file(file);
  EXPECT_EQ(write_text(file, "sound_wav INCFILE \"<RESOURCEDIR>\\\\ding.wav\"\n"), "");
  // A new entry goes to the end, after one empty line, and the old bytes stay as they are. The
  // doubled backslash is kept as written, not unescaped and escaped again.
  EXPECT_EQ(read_file(file), before + "\nsound_wav INCFILE \"<RESOURCEDIR>\\\\ding.wav\"\n");

  // A version block of an existing name takes the old block's place.
  std::string block =
      "VS_VERSION_INFO VERSIONINFO\r\n    FILEVERSION 2,0,0,0\r\nBEGIN\r\n    BLOCK \"StringFileInfo\"\r\n    BEGIN\r\n"
      "    END\r\nEND\r\n";
  // Read again because the file now ends with the entry added above, which the replacement has to
  // leave alone.
  std::string expected = read_file(file);
  std::size_t from = expected.find("VS_VERSION_INFO");
  std::size_t to = expected.find("logo_bmp");
  // The stretch from the old block up to logo_bmp includes the empty line between them, so the new
  // text has to end with one as well. It uses bare line feeds, though the block is passed with CR
  // LF, because the script's own line ends win.
  expected.replace(from, to - from,
                   "VS_VERSION_INFO VERSIONINFO\n    FILEVERSION 2,0,0,0\nBEGIN\n    BLOCK \"StringFileInfo\"\n    BEGIN\n"
                   "    END\nEND\n\n");
  EXPECT_EQ(write_text(file, block), "");
  EXPECT_EQ(read_file(file), expected);

  std::string fresh = dir.file("fresh.rc");
  EXPECT_EQ(write_text(fresh, block), "");
  // A new file has no line ends to follow, so the block keeps its CR LF, and no empty line is put
  // in front of the first entry.
  EXPECT_EQ(read_file(fresh), block);
}

TEST(ResourceWriteText, RefusesTextThatIsNoEntry) {
  TempDir dir;
  std::string file = rc_test::copy_fixture(dir, "demo.rc");
  std::string before = read_file(file);
  // A namesake is replaced only when it is of the same kind, so a BITMAP called Demo is refused
  // where the script has a DIALOG of that name. Within one text, a and A count as the same name.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "The text holds no resource entry."},
      {"// only a comment\n", "The text holds no resource entry."},
      {"#define x 1\n", "The text holds a #define; only entries can be written."},
      {"pic BITMAP pic.bmp\n", "Syntax error in 'the text' at line 1: a BITMAP entry needs a file name in double quotes."},
      {"Demo BITMAP \"demo.bmp\"\n", "Cannot write BITMAP Demo: the DIALOG entry at line 5 has that name already."},
      {"a INCFILE \"a.txt\"\nA BITMAP \"a.bmp\"\n", "The text holds two entries named A."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write_text(file, c.text), c.message);
    EXPECT_EQ(read_file(file), before);
  }
}

TEST(ResourceRename, ChangesOnlyTheEntrysName) {
  TempDir dir;
  std::string file = rc_test::copy_fixture(dir, "demo.rc");
  std::string before = read_file(file);
  EXPECT_EQ(rename_entry(file, "demo", "Main"), "");
  // A dialog carries its name twice, in the head line and in its NAME property, and both must
  // change together, since the reader refuses a script where they differ. The line feed in the
  // search text keeps it from matching a longer name such as DemoMenu.
  EXPECT_EQ(read_file(file), replaced(replaced(before, "Demo DIALOG", "Main DIALOG"), "NAME=Demo\n", "NAME=Main\n"));
  Elements d;
  EXPECT_EQ(read_into(file, "Main", d), "");
  EXPECT_EQ(d.at(0).substr(0, 10), "NAME=Main\n");

  std::string renamed = read_file(file);
  EXPECT_EQ(rename_entry(file, "logo_bmp", "picture1"), "");
  // A bitmap has no NAME property, so the word in front of its kind is the only change.
  EXPECT_EQ(read_file(file), replaced(renamed, "logo_bmp BITMAP", "picture1 BITMAP"));
}

TEST(ResourceRename, RefusesAndLeavesTheScript) {
  TempDir dir;
  std::string file = rc_test::copy_fixture(dir, "demo.rc");
  std::string before = read_file(file);
  struct Case {
    const char* from;
    const char* to;
    std::string message;
  } cases[] = {
      {"Demo", "DemoMenu", "Cannot rename Demo: the MENU entry at line 52 is named DemoMenu already."},
      {"Demo", "two words", "'two words' cannot name an entry (1 to 40 letters, digits or '_')."},
      {"nosuch", "other", "No entry 'nosuch' in resource file '" + file + "'."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rename_entry(file, c.from, c.to), c.message);
    // The new name is checked before anything is written, so a clash or a bad name leaves each
    // byte in place.
    EXPECT_EQ(read_file(file), before);
  }
  EXPECT_EQ(rename_entry(file, "Demo", "DEMO"), "");  // a change of case is no clash with itself
}

TEST(ResourceDelete, RemovesOnlyTheEntry) {
  TempDir dir;
  std::string file = rc_test::copy_fixture(dir, "demo.rc");
  std::string before = read_file(file);
  EXPECT_EQ(delete_entry(file, "README_TXT"), "");
  // The entry goes together with its line feed, so no empty line is left where it stood.
  EXPECT_EQ(read_file(file), replaced(before, "readme_txt INCFILE \"docs\\\\readme.txt\"\n", ""));

  std::string once = read_file(file);
  std::size_t from = once.find("DemoMenu MENU");
  // The search text starts with a line feed, and the match is the one right before the version
  // block. What stays therefore begins with that line feed, and the neighbours do not run
  // together.
  std::size_t to = once.find("\nVS_VERSION_INFO");
  EXPECT_EQ(delete_entry(file, "DemoMenu"), "");
  EXPECT_EQ(read_file(file), once.substr(0, from) + once.substr(to));

  std::string twice = read_file(file);
  EXPECT_EQ(delete_entry(file, "nosuch"), "No entry 'nosuch' in resource file '" + file + "'.");
  EXPECT_EQ(read_file(file), twice);
  // A missing file has a message of its own, distinct from that for an entry not found in an
  // existing script.
  EXPECT_EQ(delete_entry(dir.file("nosuch.rc"), "Demo"), "Resource file '" + dir.file("nosuch.rc") + "' is missing.");
}

TEST(ResourceRoutines, AScriptChangedOnDiskIsReadAgain) {
  TempDir dir;
  std::string file = dir.file("x.rc");
  write_file(file, "a BITMAP \"a.bmp\"\n");
  std::vector<char> list(65535);
  Message message;
  kesh::ResourceInfo(file.c_str(), "*", "*", 0, list.data(), 65535, message.text, 1024);
  EXPECT_EQ(std::string(list.data()), "a, BITMAP\n");
  write_file(file, "b BITMAP \"b.bmp\"\n");  // same size, within the same tick of the file clock
  // Size and file time may both be unchanged, so neither can show that the script is new. An
  // answer kept from the first call would still name the entry a.
  kesh::ResourceInfo(file.c_str(), "*", "*", 0, list.data(), 65535, message.text, 1024);
  EXPECT_EQ(std::string(list.data()), "b, BITMAP\n");
}

}  // namespace

namespace {

// An entry written anew keeps its old text's comments and blank lines beside the same lines: the
// same property of the same object (objects known by NAME and their order among namesakes), the
// same keyword; those whose line is gone before the entry's END.
TEST(ResourceWriteNotes, CommentsGoBackBesideTheirLines) {
  struct Case {
    const char* what;
    const char* old_text;
    const char* fresh;
    // The layout and values come from the fresh text and the comments and blank lines from the old
    // one. In the case with the moved property, POSITION keeps its new value 5 6 7 8 and its new
    // place after TYPEOF, and "// size" moves along with it.
    const char* kept;
  };
  // In the case with two controls named b, the name alone cannot tell them apart, so the notes
  // belong to the second b and return to the second b, even though its caption has changed. For
  // the quoted line the key X is taken from inside the quotes, so its comment follows it to the
  // top of the menu.
  const Case cases[] = {
      {"nothing to keep", "D DIALOG\nBEGIN\n    NAME=D\nEND\n", "D DIALOG\nBEGIN\n    NAME=D\n    X=1\nEND\n",
       "D DIALOG\nBEGIN\n    NAME=D\n    X=1\nEND\n"},
      {"beside a property that moved and a keyword's tail",
       "D DIALOG // form\nBEGIN\n    NAME=D\n    // size\n    POSITION=1 2 3 4\n    TYPEOF=Dialog\nEND // D\n",
       "D DIALOG\nBEGIN\n    NAME=D\n    TYPEOF=Dialog\n    POSITION=5 6 7 8\nEND\n",
       "D DIALOG // form\nBEGIN\n    NAME=D\n    TYPEOF=Dialog\n    // size\n    POSITION=5 6 7 8\nEND // D\n"},
      {"the second of two namesakes",
       "D DIALOG\nBEGIN\n    NAME=D\n    CONTROL\n    BEGIN\n        NAME=b\n    END\n\n    // second\n"
       "    CONTROL\n    BEGIN\n        NAME=b\n        // its caption\n        CAPTION=\"2\"\n    END\nEND\n",
       "D DIALOG\nBEGIN\n    NAME=D\n    CONTROL\n    BEGIN\n        NAME=b\n    END\n"
       "    CONTROL\n    BEGIN\n        NAME=b\n        CAPTION=\"two\"\n    END\nEND\n",
       "D DIALOG\nBEGIN\n    NAME=D\n    CONTROL\n    BEGIN\n        NAME=b\n    END\n\n    // second\n"
       "    CONTROL\n    BEGIN\n        NAME=b\n        // its caption\n        CAPTION=\"two\"\n    END\nEND\n"},
      {"a deleted control's comment before END",
       "D DIALOG\nBEGIN\n    NAME=D\n    // gone\n    CONTROL\n    BEGIN\n        NAME=x\n    END\nEND\n",
       "D DIALOG\nBEGIN\n    NAME=D\nEND\n", "D DIALOG\nBEGIN\n    NAME=D\n    // gone\nEND\n"},
      {"a quoted line's key", "M MENU\nBEGIN\n    NAME=M\n    // odd\n    \"X=a\\tb\"\nEND\n",
       "M MENU\nBEGIN\n    \"X=a\\tc\"\n    NAME=M\nEND\n", "M MENU\nBEGIN\n    // odd\n    \"X=a\\tc\"\n    NAME=M\nEND\n"},
  };
  // The third argument is the line end of the result and matches the one used in both texts. With
  // no notes in the old text, as in the first case, the fresh text must come back unchanged.
  for (const Case& c : cases) EXPECT_EQ(kesh::rc::keep_notes(c.old_text, c.fresh, "\n"), c.kept) << c.what;
  // The script's own line ends.
  EXPECT_EQ(kesh::rc::keep_notes("D DIALOG\r\nBEGIN\r\n    // n\r\n    NAME=D\r\nEND\r\n", "D DIALOG\r\nBEGIN\r\n    NAME=D\r\nEND\r\n",
                                 "\r\n"),
            "D DIALOG\r\nBEGIN\r\n    // n\r\n    NAME=D\r\nEND\r\n");
}

}  // namespace
