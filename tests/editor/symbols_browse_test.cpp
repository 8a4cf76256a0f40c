// SYMBOLS on browse-information files: reading records, compiler options and debug levels,
// display texts, list items with their pictures, and the pictures themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/symbols.h"
#include "kesh/bitmap.h"
#include "kesh/kesh_fixture.h"
#include "kesh/recorder.h"
#include "library/system_constants.h"
#include "runtime/errors.h"
#include "runtime/items.h"
#include "runtime/reference.h"
#include "support/temp_folder.h"

namespace {

using SYMBOLS::SymbolList;
using SYMBOLS::Tsymbol;

// Error numbers in the order record_error got them. The handler is a plain function without access
// to a fixture, so the list is global and each fixture empties it first.
std::vector<int32_t> handled;
void record_error(int32_t number) {
  handled.push_back(number);
  rt::mark_handled();
}

// One record line: the fields the environment uses, every other one 0 or empty.
std::string sym_line(const std::string& name, int scope, const std::string& sort, const std::string& comment = "",
                     int compno = 0, const std::string& typname = "integer", const std::string& signature = "") {
  // Builds 19 fields without a line end, so callers add the line feed themselves. Texts go between
  // the quotes as they are: a quote inside one would have to arrive doubled.
  return "\"" + name + "\"," + std::to_string(scope) + ",\"" + signature + "\",\"" + sort + "\",12,0,0,\"Demo\"," +
         "0,0,0,0,0,0,\"\",\"" + typname + "\"," + std::to_string(compno) + ",0,\"" + comment + "\"";
}

class SymbolFiles : public ::testing::Test {
 protected:
  SymbolFiles() {
    handled.clear();
    rt::set_default_handler(record_error);
  }
  SymbolList load(const std::string& content) {
    SymbolList symbols;
    SYMBOLS::SYMLOAD(dir.write("demo.sym", content), symbols);
    return symbols;
  }
  testing_support::TempFolder dir;
};

TEST_F(SymbolFiles, Records) {
  // The first record tries what the format allows: blanks around fields, doubled quotes for one
  // quote, a negative number, backslash escapes and a CR LF end.
  SymbolList symbols =
      load(" \"Foo\" , 1 ,\"f(\"\"a\"\", \"\"b\"\")\",\"function\",7,8,9,\"Demo\",-1,2,3,4,5,6,\"dis\",\"integer\",0,42,"
           "\"tab\\there\\nand \\\\ \\x41\\101\"\r\n" +
           sym_line("LIMIT", 2, "const", "", 0, "integer") + "\n" +
           // 18 fields: the comment left out; and a last line without a line feed.
           "\"x\",3,\"\",\"type\",1,0,0,\"Demo\",0,0,0,0,0,0,\"\",\"\",0,0");
  ASSERT_EQ(symbols.size(), 3u);
  const Tsymbol& f = symbols[0];
  EXPECT_EQ(f.name, "Foo");
  EXPECT_EQ(f.signature, "f(\"a\", \"b\")");
  // All twelve values differ, so two fields swapped by the reader would show up here.
  EXPECT_EQ((std::vector<int32_t>{f.scope, f.decline, f.impline, f.useline, f.lb1, f.ub1, f.lb2, f.ub2, f.lb3, f.ub3,
                                  f.compno, f.constvalue}),
            (std::vector<int32_t>{1, 7, 8, 9, -1, 2, 3, 4, 5, 6, 0, 42}));
  EXPECT_EQ(f.disambig, "dis");
  // The escapes \x41 (hexadecimal) and \101 (octal) both stand for character 65, which makes the
  // AA at the end.
  EXPECT_EQ(f.comment, "tab\there\nand \\ AA");
  EXPECT_EQ(symbols[1].name, "LIMIT");
  EXPECT_EQ(symbols[2].comment, "");
  EXPECT_EQ(symbols[2].sort, "type");
  EXPECT_TRUE(handled.empty());

  // Texts longer than their fields keep their first characters, without an error.
  symbols = load(sym_line(std::string(50, 'n'), 1, "const") + "\n");
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].name, std::string(40, 'n'));
  EXPECT_TRUE(handled.empty());

  // A missing file or an empty name: no records, no error.
  SYMBOLS::SYMLOAD(dir / "none.sym", symbols);
  // The list still holds the record loaded before, so this shows that SYMLOAD empties it even when
  // there is no file to read.
  EXPECT_TRUE(symbols.empty());
  SYMBOLS::SYMLOAD("", symbols);
  EXPECT_TRUE(symbols.empty());
  EXPECT_TRUE(handled.empty());
}

TEST_F(SymbolFiles, OneMalformedLineSpoilsTheFile) {
  const std::string good = sym_line("A", 1, "const") + "\n";
  // Each entry starts with the valid record A, and that one has to vanish too: the reader gives
  // either the whole file or nothing. A number may not be left out, though a text may be empty.
  const std::vector<std::string> bad = {
      good + "\n",                                              // an empty line at the end
      good + "\"B\",,\"\",\"const\",1,0,0,\"\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n",  // no scope
      good + "B,1,\"\",\"const\",1,0,0,\"\",0,0,0,0,0,0,\"\",\"\",0,0,\"\"\n",     // a text without quotes
      good + sym_line("B", 1, "const") + ",\n",                  // a comma after the last field
      good + sym_line("B", 1, "const") + ",\"more\"\n",          // a 20th field
      good + sym_line("B\x01", 1, "const") + "\n",               // a control character in a text
  };
  for (const std::string& content : bad) {
    // Drops the 991 of the previous round, which would otherwise make the list too long from the
    // second content on.
    handled.clear();
    EXPECT_TRUE(load(content).empty()) << content;
    EXPECT_EQ(handled, std::vector<int32_t>{991}) << content;
  }
}

TEST_F(SymbolFiles, OptionsAndDebugLevels) {
  const std::string records = sym_line("program", 1, "program", "") + "\n" + sym_line("program", 1, "Program", "-d0") +
                              "\n" + sym_line("program", 1, "program", "-w -D2 -o") + "\n";
  const std::string sym = dir.write("a.sym", records);
  // The file has three program records: without options, with -d0 and with the longer text. The
  // result is that of the last.
  EXPECT_EQ(SYMBOLS::SYMGETOPTIONS(sym), "-w -D2 -o");

  // The last -d option counts, in either letter case, so "-d1 -d2" gives 2. Without one the level
  // is -1, which keeps it apart from the 0 of -d0.
  struct Case {
    const char* options;
    int32_t level;
  } cases[] = {{"-D2", 2}, {"-d1 -d2", 2}, {"x -d1", 1}, {"-d0", 0}, {"-w", -1}, {"", -1}};
  for (const Case& c : cases) {
    dir.write("b.sym", sym_line("program", 1, "program", c.options) + "\n");
    // The call names b.cls, which is not written anywhere; the answer comes from b.sym beside it.
    EXPECT_EQ(SYMBOLS::SYMGETDEBUGLEVEL(dir / "b.cls"), c.level) << c.options;
  }
  dir.write("empty.sym", "");
  EXPECT_EQ(SYMBOLS::SYMGETDEBUGLEVEL(dir / "empty.sym"), -1);
  EXPECT_EQ(SYMBOLS::SYMGETDEBUGLEVEL(dir / "none.cls"), -1);

  // One level per listed file; other extensions are -1 whatever is on disk.
  dir.write("c.sym", sym_line("program", 1, "program", "-d1") + "\n");
  dir.write("c.rc", "");
  // b.sym still holds the last case, with empty options, hence -1. For c.rc the answer is -1
  // although c.sym next to it has -d1. The extension of C.SYM is accepted in capitals, and the
  // line ends may be mixed.
  const std::string files = dir / "b.cls" + "\r\n" + dir / "c.rc" + "\n" + dir / "C.SYM" + "\n";
  dir.write("C.SYM", sym_line("program", 1, "program", "-d1") + "\n");
  EXPECT_EQ(SYMBOLS::SYMGETDEBUGLEVELS(files), "-1\n-1\n1\n");
  EXPECT_TRUE(handled.empty());
}

TEST(SymbolFlags, LevelLists) {
  // An empty list makes all four flags false. A level of -1 makes known false, while 0 and 1
  // together leave known true and none of the other three.
  struct Case {
    const char* files;
    const char* levels;
    bool all0, all1, all2, known;
  } cases[] = {
      {"", "", false, false, false, false},
      {"a\nb\n", "2\n2\n", false, false, true, true},
      {"a\nb\n", "2\n-1\n", false, false, false, false},
      {"a\nb\n", "0\r\n1\n", false, false, false, true},
      {"a\n", "1\n", false, true, false, true},
      {"a\n", "0\n", true, false, false, true},
  };
  for (const Case& c : cases) {
    // The flags start as true, so each false that is expected must have been written by the call.
    bool all0 = true, all1 = true, all2 = true, known = true;
    SYMBOLS::SYMGETDEBUGFLAGS(c.files, c.levels, all0, all1, all2, known);
    EXPECT_EQ((std::vector<bool>{all0, all1, all2, known}), (std::vector<bool>{c.all0, c.all1, c.all2, c.known}))
        << c.levels;
  }
}

TEST(SymbolFormat, Tokens) {
  Tsymbol s;
  s.name = "Edit1";
  s.scope = 3;
  s.signature = "edit1";
  s.sort = "VisualObject";
  s.decline = -7;
  s.classname = "Demo";
  s.typename_ = "Editbox";
  // For a visual object $NAME$ becomes name, dot and signature, here Edit1.edit1. Once the sort is
  // function it is the name alone, although the signature is still set.
  EXPECT_EQ(SYMBOLS::SYMFORMATSTR(s, "$NAME$\t$SCOPE$\t$SIGNATURE$\t$SORT$\t$DECLINE$\t$CLASSNAME$\t$TYPENAME$"),
            "Edit1.edit1\tfunction_scope\tedit1\tVisualObject\t-7\tDemo\tEditbox");
  s.sort = "function";
  // Tokens are matched in exact letter case and replaced wherever they occur. $FILENAME$ stays,
  // since no file name is passed here; SYMADDSYMBOLS fills it in.
  EXPECT_EQ(SYMBOLS::SYMFORMATSTR(s, "$NAME$ $NAME$ $name$ $FILENAME$"), "Edit1 Edit1 $name$ $FILENAME$");
  for (int32_t scope : {0, 4}) {
    s.scope = scope;
    EXPECT_EQ(SYMBOLS::SYMFORMATSTR(s, "[$SCOPE$]"), "[]");
  }
}

TEST(SymbolPictures, DeviceIndependentBitmaps) {
  // The length 48 has to be given, since the bytes contain zeros at which a plain C string would
  // end. It covers the 40-byte header and two palette entries of 4 bytes.
  const std::string header_and_palette_start("\x28\0\0\0\x10\0\0\0\x0f\0\0\0\x01\0\x04\0\0\0\0\0\x78\0\0\0"
                                             "\xce\x0e\0\0\xd8\x0e\0\0\0\0\0\0\0\0\0\0"
                                             "\0\0\0\0\0\0\x80\0",
                                             48);
  for (int32_t n = 1; n <= 8; ++n) {
    const std::string& p = SYMBOLS::PICTURE(n);
    // A header of 40 bytes, 16 palette entries of 4 bytes and 15 rows of 8 bytes (16 pixels at 4
    // bits) make 40 + 64 + 120 = 224.
    ASSERT_EQ(p.size(), 224u) << n;
    EXPECT_EQ(p.substr(0, 48), header_and_palette_start) << n;
    EXPECT_EQ(p.substr(40 + 15 * 4, 4), std::string("\xff\xff\xff\0", 4)) << n;  // colour 15 white
    const kesh::PictureInfo info = kesh::picture_info(p);
    EXPECT_EQ((std::vector<int32_t>{info.width, info.height, info.bits}), (std::vector<int32_t>{16, 15, 4}));
    // The background is white: the top-left pixel is in the high half of the last row's first byte.
    EXPECT_EQ(static_cast<unsigned char>(p[224 - 8]) >> 4, 15) << n;
  }
  EXPECT_NE(SYMBOLS::PICTURE(1), SYMBOLS::PICTURE(2));
  EXPECT_EQ(SYMBOLS::PICTURE(9), "");
}

class SymbolItems : public kesh::testing::KeshTest {
 protected:
  SymbolItems() {
    handled.clear();
    rt::set_default_handler(record_error);
    define("NAME=browser;TYPEOF=Dialog;POSITION=0 0 200 100",
           {"NAME=list;TYPEOF=Listbox;POSITION=0 0 50 50;ID=10", "NAME=icons;TYPEOF=Iconlist;POSITION=60 0 50 50;ID=11",
            "NAME=label;TYPEOF=Label;POSITION=0 60 50 14;ID=12"});
    load("browser");
    // The sort of C merely begins with type, and that of E is in capitals. F and G both have
    // compno 3, but only F, with scope 2, is missing from the lists below; E, with scope 2 and
    // compno 0, stays.
    symfile = dir.write("demo.sym", sym_line("A", 1, "const") + "\n" + sym_line("B", 1, "Type") + "\n" +
                                        sym_line("C", 1, "typed") + "\n" + sym_line("D", 1, "function") + "\n" +
                                        sym_line("E", 2, "CONST", "", 0) + "\n" + sym_line("F", 2, "const", "", 3) +
                                        "\n" + sym_line("G", 1, "const", "", 3) + "\n" +
                                        sym_line("W", 1, "visualobject", "", 0, "Window", "main") + "\n" +
                                        sym_line("Z", 1, "other") + "\n");
  }
  const rt::Value list = rt::make_reference("browser", 10);
  const rt::Value icons = rt::make_reference("browser", 11);
  testing_support::TempFolder dir;
  std::string symfile;
};

TEST_F(SymbolItems, FilterAndText) {
  // The sort must match a whole word of the filter, in any letter case, so B (Type) is taken and C
  // (typed) is not. The file name has a blank and therefore comes out in quotes.
  SYMBOLS::SYMADDSYMBOLS(symfile, "/src/my demo.cls", "$NAME$ $FILENAME$", "const type", list);
  EXPECT_EQ(rt::GETLIST_ALL(list), "A \"/src/my demo.cls\"\nB \"/src/my demo.cls\"\nE \"/src/my demo.cls\"\n"
                                   "G \"/src/my demo.cls\"\n");
  rt::CLEAR(list);
  SYMBOLS::SYMADDSYMBOLS(symfile, "/src/demo.cls", "$NAME$ $FILENAME$", "*", list);
  EXPECT_EQ(rt::GETLIST_ALL(list), "A /src/demo.cls\nB /src/demo.cls\nC /src/demo.cls\nD /src/demo.cls\n"
                                   "E /src/demo.cls\nG /src/demo.cls\nW.main /src/demo.cls\nZ /src/demo.cls\n");
  // Appended after what the list holds; nothing for other controls or a missing file.
  SYMBOLS::SYMADDSYMBOLS(symfile, "x", "$NAME$", "function", list);
  SYMBOLS::SYMADDSYMBOLS(dir / "none.sym", "x", "$NAME$", "*", list);
  SYMBOLS::SYMADDSYMBOLS(symfile, "x", "$NAME$", "*", rt::make_reference("browser", 12));
  const std::string all = rt::GETLIST_ALL(list);
  EXPECT_TRUE(all.ends_with("Z /src/demo.cls\nD\n")) << all;
  EXPECT_TRUE(handled.empty());
}

// What AddItem was given: each item's text and picture.
struct PictureSpy : kesh::Recorder {
  std::vector<std::pair<std::string, std::string>> items;
  int32_t AddItem(const char* name, int32_t id, int32_t pos, const char* text, const char* p, int32_t n) override {
    // A picture contains zero bytes, so it is copied by its length n and not up to a terminator.
    // An item without a picture is kept with an empty string.
    items.emplace_back(text, p != nullptr ? std::string(p, static_cast<std::size_t>(n)) : std::string());
    return Recorder::AddItem(name, id, pos, text, p, n);
  }
};

TEST_F(SymbolItems, PicturesBySort) {
  PictureSpy spy;
  // Declared after spy, so it is destroyed first and cannot outlive the recorder it was given.
  kesh::ScopedApi use(spy);
  SYMBOLS::SYMADDSYMBOLS(symfile, "x", "$NAME$", "*", icons);
  const std::vector<std::pair<std::string, int32_t>> expected = {{"A", 1}, {"B", 2}, {"C", 8}, {"D", 3},
                                                                 {"E", 1}, {"G", 1}, {"W.main", 4}, {"Z", 8}};
  ASSERT_EQ(spy.items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(spy.items[i].first, expected[i].first);
    EXPECT_EQ(spy.items[i].second, SYMBOLS::PICTURE(expected[i].second)) << expected[i].first;
  }
  // These cases do not occur in symfile, so the function is asked directly. W, of type Window, has
  // picture 4, while a Button gives 5. For debug and class the type is still Button and does not
  // matter.
  Tsymbol control;
  control.sort = "visualObject";
  control.typename_ = "Button";
  EXPECT_EQ(SYMBOLS::picture_number(control), 5);
  control.sort = "debug";
  EXPECT_EQ(SYMBOLS::picture_number(control), 6);
  control.sort = "class";
  EXPECT_EQ(SYMBOLS::picture_number(control), 7);
}

}  // namespace
