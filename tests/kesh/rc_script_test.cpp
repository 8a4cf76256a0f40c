// The resource-script reader on its own: syntax errors with their lines, damaged and truncated
// scripts, line ends, and the resource ids it gives names.
#include <gtest/gtest.h>

#include <string>

#include "kesh/kesh.h"
#include "kesh/rc/script.h"
#include "kesh/rc/writer.h"
#include "rc_support.h"

namespace {

using kesh::rc::Failure;
using kesh::rc::Script;

// Feeds script texts held in memory to parse_script under the fixed name t.rc and checks what
// comes back: a Failure, which tests true when the text is refused, or the Script filled with
// entries, property lists, ids and spans. Each text gets a Script of its own, so no state passes
// from one case to the next. The tables pair small texts with one exact outcome, while the tests
// on the demo.rc fixture cut it, damage it or change its line ends. One test builds its script
// with format_block before reading it, and one goes through a file and ResourceRead.
Failure parse(const std::string& text, Script& s) { return kesh::rc::parse_script(text, "t.rc", s); }

std::string problem(const std::string& text) {
  Script s;
  return parse(text, s).message;
}

const std::string dialog_head = "d DIALOG\nBEGIN\nTYPEOF=Dialog\n";

TEST(ScriptReader, ReportsEachSyntaxErrorWithItsLine) {
  // The text is a std::string because some cases hold zero bytes, which a plain literal would end
  // at. Those cases give the length by hand: the one with the binary name counts 14 bytes, from
  // the leading NUL to the line feed.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"d DIALOG\n", "at line 1: DIALOG d needs BEGIN on the line after its name."},
      {"d DIALOG 10, 10\nBEGIN\nEND\n", "at line 1: unexpected text '10, 10' after the entry's kind."},
      {dialog_head, "at line 3: DIALOG d ends without its END."},
      {dialog_head + "CONTROL\nTYPEOF=Label\nEND\nEND\n", "at line 5 (DIALOG d): CONTROL needs BEGIN on the next line."},
      {dialog_head + "CONTROL\nBEGIN\nTYPEOF=Label\nCONTROL\n", "at line 7 (DIALOG d): END is missing before this CONTROL."},
      {dialog_head + "MENUITEM\n", "at line 4 (DIALOG d): MENUITEM does not belong in a DIALOG."},
      {dialog_head + "CAPTION\nEND\n", "at line 4 (DIALOG d): expected a property line KEY=value."},
      {dialog_head + "CONTROL\nBEGIN\nNAME=x\nEND\nEND\n", "at line 7: a control of DIALOG d has no TYPEOF line."},
      {dialog_head + "CONTROL\nBEGIN\nTYPEOF=Menuitem\nEND\nEND\n", "at line 7: a control of DIALOG d has the type 'Menuitem'."},
      {dialog_head + "NAME=e\nEND\n", "at line 5: the NAME of DIALOG d differs from its entry name."},
      {dialog_head + "CONTROL\nBEGIN\nTYPEOF=Label\nEND\nTYPEOF=Label\nEND\n", "at line 8 (DIALOG d): expected CONTROL or END."},
      {"d DIALOG\nBEGIN\nTYPEOF=Pushbutton\nEND\n",
       "at line 4: the window type of DIALOG d is 'Pushbutton', not Dialog, Editwindow or Richeditwindow."},
      {dialog_head + "\"bad \\q escape\"\nEND\n", "at line 4 (DIALOG d): unknown escape \\q."},
      {dialog_head + "\"two\\x0Alines\"\nEND\n", "at line 4 (DIALOG d): a property line cannot hold a line feed or a NUL."},
      {dialog_head + "\"not closed\nEND\n", "at line 4 (DIALOG d): a text in double quotes is not closed."},
      {"m MENU\nBEGIN\nMENUITEM\nBEGIN\nTYPEOF=Label\nEND\nEND\n", "at line 6: a menu item of MENU m has the type 'Label'."},
      {"d-1 DIALOG\n", "at line 1: 'd-1' cannot name an entry (1 to 40 letters, digits or '_')."},
      {std::string(41, 'n') + " BITMAP \"a\"\n", "at line 1: '" + std::string(41, 'n') + "' cannot name an entry (1 to 40 letters, digits or '_')."},
      {"d PICTURE \"a.bmp\"\n", "at line 1: 'PICTURE' is no entry kind."},
      // Control bytes of a binary file are quoted as codes, the zero byte included.
      {std::string("\0\1bin\x7f DIALOG\n", 14), "at line 1: '\\x00\\x01bin\\x7F' cannot name an entry (1 to 40 letters, digits or '_')."},
      {std::string("d \x1b\0\n", 5), "at line 1: '\\x1B\\x00' is no entry kind."},
      {"a BITMAP a.bmp\n", "at line 1: a BITMAP entry needs a file name in double quotes."},
      {"a BITMAP \"a.bmp\n", "at line 1: a text in double quotes is not closed."},
      {"a BITMAP \"\"\n", "at line 1: the file name is empty."},
      {"a BITMAP \"a.bmp\" extra\n", "at line 1: unexpected text 'extra' after the file name."},
      {"#define x 1 2\n", "at line 1: unexpected text '2' after the #define."},
      {dialog_head + "\"A=b\" c\nEND\n", "at line 4 (DIALOG d): unexpected text 'c' after a quoted property line."},
      {"a BITMAP \"a.bmp\" " + std::string(50, 'z') + "\n",
       "at line 1: unexpected text '" + std::string(40, 'z') + "...' after the file name."},
      {std::string("\xFF\xFE" "d\0", 4), "at line 1: the script is encoded in UTF-16 (little-endian); save it as UTF-8."},
      {std::string("\xFE\xFF\0d", 4), "at line 1: the script is encoded in UTF-16 (big-endian); save it as UTF-8."},
      {"a DBFILE \"a.dbf\"\n", "at line 1: a DBFILE entry takes exactly one memory word before its file name."},
      {"#define x\n", "at line 1: #define x needs a whole number."},
      {"#define x 1\n#define X 2\n", "at line 2: 'X' is defined twice."},
      {"#include \"x.h\"\n", "at line 1: unknown directive '#include'."},
      {"v VERSIONINFO\nFILEVERSION 1,0,0,0\nBLOCK \"x\"\n", "at line 3: 'BLOCK' does not belong in VERSIONINFO v."},
      {"v VERSIONINFO\nEND\n", "at line 2 (VERSIONINFO v): END without BEGIN."},
      {"v VERSIONINFO\nBEGIN\nBLOCK \"x\"\nBEGIN\n", "at line 4: VERSIONINFO v ends without its END."},
      {"v VERSIONINFO\n" + [] {
         std::string s;
         for (int i = 0; i < 17; ++i) s += "BEGIN\n";
         return s;
       }(),
       "at line 18 (VERSIONINFO v): BEGIN and END nest deeper than 16."},
      {"// ok\n" + std::string(65537, '/') + "\n", "at line 2: the line is longer than 65536 characters."},
  };
  for (const Case& c : cases) EXPECT_EQ(problem(c.text), "Syntax error in 't.rc' at line " + c.message.substr(8)) << c.text;
}

TEST(ScriptReader, AUtf8ByteOrderMarkIsReadPastAndKept) {
  for (const char* eol : {"\n", "\r\n"}) {
    // The mark needs a literal of its own: a hex escape takes in all the hex digits after it, and
    // the 'd' that starts the entry's name is one, so joining the two would change the last byte.
    const std::string text = std::string("\xEF\xBB\xBF") + "d DIALOG" + eol + "BEGIN" + eol + "NAME=d" + eol +
                             "TYPEOF=Dialog" + eol + "END" + eol;
    Script s;
    // The second parse runs only when the assertion fails, to fetch the message for the report.
    ASSERT_FALSE(parse(text, s)) << parse(text, s).message;
    ASSERT_EQ(1u, s.entries.size());
    EXPECT_EQ("d", s.entries[0].name);
    // Spans count bytes from the start of the text, mark included. The mark is three bytes long,
    // so the entry and its name both begin at offset 3, and a writer that copies what lies before
    // the entry keeps the mark.
    EXPECT_EQ(3u, s.entries[0].span.begin) << "the mark stays in front of the entry";
    EXPECT_EQ(3u, s.entries[0].name_span.begin);
  }
}

// A script cut anywhere reads or fails with a message; it never takes the reader past its text.
// Every byte a property line can hold (all but the line feed that ends it), written by the
// writer, reads back as it was: what the reader refuses raw is written escaped.
TEST(ScriptWriter, EveryByteOfAPropertyLineReadsBack) {
  for (int b = 0; b < 256; ++b) {
    // A line feed ends a property line inside a list, so it can never be part of one.
    if (b == '\n') continue;
    // The byte sits between two letters, so a blank or TAB is neither indentation nor trailing
    // space. The count constructor also makes a one-character string of byte 0, which a C string
    // could not hold.
    const std::string line = "CAPTION=a" + std::string(1, static_cast<char>(b)) + "z";
    const std::string text = kesh::rc::format_block(kesh::rc::Kind::Dialog, "d", {"TYPEOF=Dialog\n" + line}, "\n");
    Script s;
    Failure f = parse(text, s);
    ASSERT_FALSE(f) << b << ": " << f.message;
    ASSERT_EQ(s.entries.size(), 1u);
    // The line feeds on both sides make this a match of the whole line, so a caption that came
    // back with an extra or a lost byte would not be found.
    EXPECT_NE(s.entries[0].objects[0].find("\n" + line + "\n"), std::string::npos) << b;
  }
}

TEST(ScriptReader, EveryTruncationOfTheFixtureReadsOrGivesAMessage) {
  std::string text = test::read_file(rc_test::fixture("demo.rc"));
  int whole = 0;
  // The bound is inclusive: the cuts run from the empty text to the whole fixture. Each cut is a
  // separate string, so the bytes after it are not part of what the reader is given.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    Script s;
    Failure f = parse(text.substr(0, n), s);
    if (!f) {
      // Some cuts are complete scripts, for instance one that falls between two entries, so
      // success is allowed and only counted here.
      ++whole;
      continue;
    }
    EXPECT_EQ(f.number, 725);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The line number is left open because it changes with the cut.
    EXPECT_EQ(f.message.rfind("Syntax error in 't.rc' at line ", 0), 0u) << n;
  }
  EXPECT_GT(whole, 0);
  // The two bounds keep the loop honest: at least one cut must read, and fewer than half may. A
  // reader that accepted everything, or refused everything, would pass the checks inside the loop
  // but fail here.
  EXPECT_LT(whole, static_cast<int>(text.size()) / 2);
}

// Any one byte of the fixture replaced by a quote, a backslash, a line end, a NUL or a letter:
// the script reads or fails with a message naming a line.
TEST(ScriptReader, EveryDamagedByteReadsOrGivesAMessage) {
  const std::string text = test::read_file(rc_test::fixture("demo.rc"));
  for (char bad : {'"', '\\', '\n', '\r', '\0', 'X'}) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The copy is taken anew for each position, so exactly one byte can differ from the fixture.
      // Where the fixture already has the replacement byte, the script stays whole.
      std::string damaged = text;
      damaged[i] = bad;
      Script s;
      Failure f = parse(damaged, s);
      // Damage inside a comment or a caption can leave a valid script, so a successful read is
      // accepted and only a failure has something to check.
      if (f) {
        EXPECT_EQ(f.message.rfind("Syntax error in 't.rc' at line ", 0), 0u) << i;
      }
    }
  }
}

TEST(ScriptReader, ATruncatedScriptGivesAMessageThroughKesh) {
  rc_test::TempDir dir;
  std::string file = dir.file("cut.rc");
  std::string text = test::read_file(rc_test::fixture("demo.rc"));
  test::write_file(file, text.substr(0, text.find("    CONTROL\n    BEGIN\n        NAME=btnok")));
  rc_test::Elements d;
  // The buffer starts out filled with 'x', so the comparison below holds only if the routine wrote
  // and ended its own text.
  rc_test::Message message;
  kesh::ResourceRead(0, file.c_str(), "Demo", d.pointers.data(), d.count, d.capacity, message.text, 1024);
  EXPECT_EQ(message.str(), "Syntax error in '" + file + "' at line 34: DIALOG Demo ends without its END.");
  // After the failed read the first element must still be empty: controls that came before the cut
  // are not handed out as half a dialog.
  EXPECT_TRUE(d.used().empty());
}

TEST(ScriptReader, CrLfScriptsReadAsLfScripts) {
  std::string lf = test::read_file(rc_test::fixture("demo.rc"));
  std::string crlf;
  for (char c : lf) {
    // The CR goes in ahead of each line feed, so the two texts hold the same lines and differ in
    // nothing else.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  Script a, b;
  ASSERT_FALSE(parse(lf, a));
  ASSERT_FALSE(parse(crlf, b));
  EXPECT_EQ(a.eol, "\n");
  EXPECT_EQ(b.eol, "\r\n");
  // This has to stop the test on a mismatch, since the loop uses one index for both lists. Spans
  // are not compared there, because every added CR moves the offsets that follow it.
  ASSERT_EQ(a.entries.size(), b.entries.size());
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    EXPECT_EQ(a.entries[i].name, b.entries[i].name);
    EXPECT_EQ(a.entries[i].objects, b.entries[i].objects);
    EXPECT_EQ(a.entries[i].ids, b.entries[i].ids);
  }
}

TEST(ScriptReader, CommentsAndKeywordsFollowTheirRules) {
  Script s;
  ASSERT_FALSE(parse("// head\n  #define  k  0x10  // sixteen\n\nd dialog // the window\n  begin\n"
                     "    TYPEOF=Dialog\n    // not a property\n    URL=http://x//y\n    control // first\n    begin\n"
                     "      TYPEOF=Label\n      NAME=k\n    end\n  end\nb bitmap preload \"b.bmp\" // picture\n",
                     s));
  ASSERT_EQ(s.entries.size(), 2u);
  // A // within a property line belongs to its value, so the URL keeps both of its slashes, while
  // the line that starts with // is dropped.
  EXPECT_EQ(s.entries[0].objects[0].find("URL=http://x//y\n") != std::string::npos, true);
  // Index 0 is the window and index 1 its first control. That control is named k, which the
  // #define sets to 0x10, so it takes 16 and not a new id.
  EXPECT_EQ(s.entries[0].ids[1], 16);
  EXPECT_EQ(s.entries[1].kind, kesh::rc::Kind::Bitmap);
  EXPECT_EQ(s.value_of("K"), 16);
}

// An object's lines take its type's order by their keys in any letter case, quoted or verbatim;
// a key given twice keeps its second line after the type's own, as does a line without a key.
TEST(ScriptReader, PropertyLinesTakeTheTypeOrderInAnyCaseAndForm) {
  Script s;
  ASSERT_FALSE(parse(dialog_head + "CONTROL\nBEGIN\n  caption=\"x\"\n  \"name=b\\x31\"\n  Position=1 2 3 4\n"
                                   "  CAPTION=second\n  \"no key here\"\n  TYPEOF=pushbutton\nEND\nEND\n",
                     s));
  ASSERT_EQ(s.entries.size(), 1u);
  ASSERT_EQ(s.entries[0].objects.size(), 2u);
  // The escape \x31 is the digit 1, which makes the name b1. The first caption fills the type's
  // place in its own spelling, the properties not given come in with their defaults, and the
  // second CAPTION and the line without a key follow in the order written.
  EXPECT_EQ(s.entries[0].objects[1],
            "name=b1\nTYPEOF=pushbutton\nPosition=1 2 3 4\ncaption=\"x\"\nDEFAULT=0\nENABLED=1\nVISIBLE=1\n"
            "CAPTION=second\nno key here\n");
}

// Indentation of blanks and TABs of any length, and keys of any length and bytes: only a to z
// fold, so a key with another byte is no property of the type.
TEST(ScriptReader, IndentationAndKeysOfAnyLengthReadAsWritten) {
  struct Case {
    std::string lines;  // of a label control
    std::string list;   // the control's property list
  };
  // The lines a label gets after its POSITION when the script gives none of them. Cases that set
  // one of these properties spell the list out instead.
  const std::string label_tail = "CAPTION=\nALIGNMENT=0\nBORDERSTYLE=0\nENABLED=1\nVISIBLE=1\n";
  const Case cases[] = {
      {"TYPEOF=Label\n\t \t \t \tnAmE=a\n", "nAmE=a\nTYPEOF=Label\nPOSITION=0 0 0 0\n" + label_tail},
      {"        TYPEOF=Label\n         Name=b\n                 POSITION=1 2 3 4\n",
       "Name=b\nTYPEOF=Label\nPOSITION=1 2 3 4\n" + label_tail},
      {"TYPEOF=Label\nN\xC1ME=c\nn\xE1me=d\nborderstylE=1\n",
       "NAME=\nTYPEOF=Label\nPOSITION=0 0 0 0\nCAPTION=\nALIGNMENT=0\nborderstylE=1\nENABLED=1\nVISIBLE=1\n"
       "N\xC1ME=c\nn\xE1me=d\n"},
      {"TYPEOF=Label\nBORDERSTYLEBORDERSTYLE=1\nCAPTIONCAPTION=x\nNAME1=e\n",
       "NAME=\nTYPEOF=Label\nPOSITION=0 0 0 0\n" + label_tail + "BORDERSTYLEBORDERSTYLE=1\nCAPTIONCAPTION=x\nNAME1=e\n"},
      {"TYPEOF=Label\n\"NAME\\x00=f\"\n\"VISIBLE=0\"\n",
       "NAME=\nTYPEOF=Label\nPOSITION=0 0 0 0\nCAPTION=\nALIGNMENT=0\nBORDERSTYLE=0\nENABLED=1\nVISIBLE=0\n" +
           std::string("NAME\0=f\n", 8)},
  };
  for (const Case& c : cases) {
    Script s;
    // No line feed follows the last END, so each case also reads a script whose final line is
    // open. The bytes \xC1 and \xE1 are 'A' and 'a' with the top bit set, and must not be taken
    // for them.
    const Failure f = parse(dialog_head + "CONTROL\nBEGIN\n" + c.lines + "END\nEND", s);
    ASSERT_FALSE(f) << f.message;
    ASSERT_EQ(s.entries.size(), 1u);
    ASSERT_EQ(s.entries[0].objects.size(), 2u);
    EXPECT_EQ(s.entries[0].objects[1], c.list) << c.lines;
  }
}

// The version-information writer puts field texts in unescaped: a quote, a backslash or a line
// feed in a text is kept as written.
TEST(ScriptReader, VersionBlocksKeepTheirTextsAsWritten) {
  Script s;
  std::string block =
      "v VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n"
      "    VALUE \"Comments\", \"say \"hi\" \\ and\nEND of story\\0\"\n  END\nEND\n";
  // The block's text holds a line that starts with END. Were it counted as the closing END, the
  // block would stop early and the entry added after it would not come out as the second of
  // exactly two.
  ASSERT_FALSE(parse(block + "b BITMAP \"b.bmp\"\n", s));
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.text.substr(0, s.entries[0].span.end), block);
  EXPECT_EQ(s.entries[0].span.begin, 0u);
}

TEST(ScriptIds, NamesKeepOneIdAndExplicitValuesAreNeverReused) {
  Script s;
  // The value 1001 belongs to taken, so the ids given here run from 1002 on. A number used as a
  // name stands for itself and uses up none of them.
  ASSERT_FALSE(parse("#define taken 1001\n"
                     "a DIALOG\nBEGIN\n"
                     "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=first\nEND\n"
                     "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=-1\nEND\n"
                     "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=1000\nEND\n"
                     "CONTROL\nBEGIN\nTYPEOF=Pushbutton\nNAME=row\nEND\n"
                     "CONTROL\nBEGIN\nTYPEOF=Pushbutton\nNAME=ROW\nEND\n"
                     "CONTROL\nBEGIN\nTYPEOF=Label\nEND\n"
                     "END\n"
                     "b DIALOG\nBEGIN\n"
                     "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=Row\nEND\n"
                     "CONTROL\nBEGIN\nTYPEOF=Label\nNAME=taken\nEND\n"
                     "CONTROL\nBEGIN\nTYPEOF=Pushbutton\nNAME=IdHelp\nEND\n"
                     "END\n",
                     s));
  // a, first, -1, 1000 (its own number), row, a second row member, an unnamed label.
  EXPECT_EQ(s.entries[0].ids, (std::vector<int32_t>{1002, 1003, -1, 1000, 1004, 1005, 1006}));
  // The window takes the next free id, 1007. Row is the name row of the first dialog in another
  // case and keeps 1004, taken has its defined 1001, and IdHelp is the standard Windows id 9.
  EXPECT_EQ(s.entries[1].ids, (std::vector<int32_t>{1007, 1004, 1001, 9}));
  // The name answers with the id it got first, not with the 1005 given to its second member in the
  // same dialog.
  EXPECT_EQ(s.value_of("ROW"), 1004);
  EXPECT_EQ(s.value_of("taken"), 1001);
  EXPECT_EQ(s.value_of("idyes"), 6);
  // A name the script does not know gives 0.
  EXPECT_EQ(s.value_of("nosuch"), 0);
}

}  // namespace
