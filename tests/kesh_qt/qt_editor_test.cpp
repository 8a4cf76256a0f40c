// The editor window: a class source coloured by the token text, and the person's edits reaching
// the model's text, selection and modified flag.
#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "qt_fixture.h"
#include "support/qt_input.h"

namespace kesh::testing {
namespace {

const char* const SOURCE =
    "class Hello\n"
    "  function Greet\n"
    "    // says hello\n"
    "    Write(\"Hello\", 'x')\n"
    "  END\n"
    "end\n";

// As the environment builds it from its colouring settings: keywords, the string quote, the
// comment opener, each with its style.
const char* const TOKENS =
    "class - 0x0000FF BOLD\n"
    "function - 0x0000FF BOLD\n"
    "end - 0x0000FF BOLD\n"
    "\" - 0x008000\n"
    "// ##EOL 0x808080 ITALIC\n";

class QtEditorTest : public QtTest {
 protected:
  QtEditorTest() {
    define("NAME=sdiedit;TYPEOF=Richeditwindow;POSITION=0 0 300 200;FONTNAME=DejaVu Sans Mono;FONTSIZE=10");
    h = open("sdiedit");
    sci = widget<QsciScintilla>("sdiedit", "");
    SetText("sdiedit", 0, SOURCE);
    SetTokens("sdiedit", 0, TOKENS);
    events.clear();
  }

  struct Look {
    int32_t colour;  // 0xBBGGRR
    bool bold, italic;
    friend bool operator==(const Look&, const Look&) = default;
  };
  // The look of the text at a byte position of the source.
  Look at(std::size_t position) {
    const long style = sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
    return Look{static_cast<int32_t>(sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style))),
                sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, static_cast<unsigned long>(style)) != 0,
                sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, static_cast<unsigned long>(style)) != 0};
  }
  std::size_t find(const char* text) { return std::string(SOURCE).find(text); }

  // What the editor holds.
  std::string document() {
    const long n = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    return std::string(static_cast<const char*>(sci->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER)),
                       static_cast<std::size_t>(n));
  }

  std::string text() {
    std::string out(4096, '\0');
    GetText("sdiedit", 0, out.data(), static_cast<int32_t>(out.size()));
    return out.c_str();
  }

  int32_t h = 0;
  QsciScintilla* sci = nullptr;
};

TEST_F(QtEditorTest, AClassSourceIsColouredAsTheTokenTextSays) {
  sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  const Look keyword{0xFF0000, true, false}, plain{0x000000, false, false};
  const Look string{0x008000, false, false}, comment{0x808080, false, true};
  struct Case {
    const char* where;
    Look look;
  } cases[] = {
      {"class", keyword},      {"Hello\n", plain},  {"function", keyword},
      {"// says", comment},    {"hello\n", comment}, {"Write", plain},
      {"\"Hello\"", string},   {"Hello\",", string}, {"'x'", plain},  // ' is no string quote here
      {"END", keyword},        {"end\n", keyword},   // keywords are matched without regard to case
  };
  for (const Case& c : cases) EXPECT_EQ(c.look, at(find(c.where))) << c.where;

  // The colours reach the screen.
  const QImage shot = sci->grab().toImage();
  bool blue = false;
  for (int y = 0; y < shot.height() && !blue; ++y)
    for (int x = 0; x < shot.width() && !blue; ++x) {
      const QColor c = shot.pixelColor(x, y);
      blue = c.blue() > 200 && c.red() < 80 && c.green() < 80;
    }
  EXPECT_TRUE(blue);

  // No token text, no colouring; the token text reads back as it was set.
  char tokens[256] = {};
  GetTokens("sdiedit", 0, tokens, sizeof tokens);
  EXPECT_STREQ(TOKENS, tokens);
  SetTokens("sdiedit", 0, "");
  sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  EXPECT_EQ(plain, at(find("class")));
}

// Token text that changes back and forth (a file closed clears it, the next one sets it again)
// recolours the text on the screen each time, whether its styles are new or held already.
TEST_F(QtEditorTest, ChangedTokenTextRecoloursTheTextOnTheScreen) {
  auto shows_blue = [&] {
    const QImage shot = sci->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.blue() > 200 && c.red() < 80 && c.green() < 80) return true;
      }
    return false;
  };
  const Look keyword{0xFF0000, true, false}, plain{0x000000, false, false}, red{0x0000FF, false, false};
  struct Case {
    const char* tokens;
    bool blue;
    Look class_look, write_look;
  } cases[] = {
      {"", false, plain, plain},
      {TOKENS, true, keyword, plain},
      {"", false, plain, plain},
      {TOKENS, true, keyword, plain},                                         // the same styles again
      {"write - 0x0000FF BOLD\n", true, plain, keyword},                    // fewer styles, held
      {"write - 0xFF0000\nclass - 0x0000FF BOLD\n", true, keyword, red},  // a new style
      {"", false, plain, plain},
  };
  for (const Case& c : cases) {
    SetTokens("sdiedit", 0, c.tokens);
    EXPECT_EQ(c.blue, shows_blue()) << c.tokens;  // painted as styled on demand
    EXPECT_EQ(c.class_look, at(find("class"))) << c.tokens;
    EXPECT_EQ(c.write_look, at(find("Write"))) << c.tokens;
  }
}

TEST_F(QtEditorTest, ThePersonsEditReachesTheModelAndSetsTheModifiedFlag) {
  uint8_t modified = 1;
  GetModify("sdiedit", 0, &modified);
  EXPECT_EQ(0, modified) << "the program's own text";
  SetSelection("sdiedit", 0, 12, 0);  // after "class Hello"
  EXPECT_EQ(11, sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
  test::qt_input::type(sci, QStringLiteral("World"));
  settle();
  std::string want = SOURCE;
  want.insert(11, "World");
  EXPECT_EQ(want, text());
  GetModify("sdiedit", 0, &modified);
  EXPECT_EQ(1, modified);
  EXPECT_EQ(5u, of(CHANGE_EVENT).size());
  int32_t start = 0, length = 0;
  GetSelection("sdiedit", 0, &start, &length);
  EXPECT_EQ(17, start);
  EXPECT_EQ(0, length);

  // A selection typed over, and undone, go to the model as the editor did them.
  SetSelection("sdiedit", 0, 1, 5);  // "class"
  test::qt_input::type(sci, QStringLiteral("unit"));
  settle();
  EXPECT_EQ("unit" + want.substr(5), text());
  test::qt_input::key(sci, Qt::Key_Z, Qt::ControlModifier);
  test::qt_input::key(sci, Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(document(), text());
  EXPECT_NE("unit" + want.substr(5), text());
  test::qt_input::key(sci, Qt::Key_Y, Qt::ControlModifier);
  test::qt_input::key(sci, Qt::Key_Y, Qt::ControlModifier);
  settle();
  EXPECT_EQ("unit" + want.substr(5), text()) << "the model's catching up is no step to undo";
}

TEST_F(QtEditorTest, TheProgramsChangesKeepTheEditorsPlaceAndItsFlagsShow) {
  SetSelection("sdiedit", 0, static_cast<int32_t>(find("Write")) + 1, 5);
  SetSelText("sdiedit", 0, "Print");
  EXPECT_TRUE(events.empty()) << "the program's change is no change event";
  std::string want = SOURCE;
  want.replace(find("Write"), 5, "Print");
  EXPECT_EQ(want, document());
  EXPECT_TRUE(sci->isUndoAvailable()) << "a small change keeps the history";
  SetText("sdiedit", 0, "a new file\n");
  EXPECT_FALSE(sci->isUndoAvailable()) << "a new text starts it again";
  test::qt_input::type(sci, QStringLiteral("x"));
  settle();
  EXPECT_TRUE(sci->isUndoAvailable()) << "and the person's edits to it are kept in it";
  test::qt_input::key(sci, Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ("a new file\n", text());

  SetFlags("sdiedit", 0x80 | 0x1000);  // read-only, line numbers
  EXPECT_TRUE(sci->isReadOnly());
  EXPECT_GT(sci->marginWidth(0), 0);
  test::qt_input::type(sci, QStringLiteral("x"));
  settle();
  EXPECT_EQ("a new file\n", text());
  SetFlags("sdiedit", 0);
  EXPECT_FALSE(sci->isReadOnly());
  EXPECT_EQ(0, sci->marginWidth(0));
}

// A whole text changed from outside the editor (a file read again, Replace All, a line a command
// adds) keeps the person's view and caret where they were: the line at the top and the caret's
// line move by the lines put in or taken out above them, wherever else the text changed.
TEST_F(QtEditorTest, AWholeTextChangedKeepsThePersonsViewAndCaretOnTheirLines) {
  std::string many;
  for (int i = 0; i < 200; ++i) many += "line " + std::to_string(i) + "\r\n";
  const auto line_of = [&](long position) { return sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position); };
  struct Case {
    const char* what;
    std::string after;
    long moved;  // lines the view and the caret move
  } cases[] = {
      {"three lines put in at the top, a line below changed",
       "a\r\nb\r\nc\r\n" + std::string(many).replace(many.find("line 180"), 8, "LINE 180"), 3},
      {"a word on every line", [&] {
         std::string t = many;
         for (std::size_t at = t.find("line"); at != std::string::npos; at = t.find("line", at + 4)) t.replace(at, 4, "LINE");
         return t;
       }(), 0},
      {"two lines taken out above", std::string(many).erase(many.find("line 10\r\n"), 18), -2},
  };
  for (const Case& c : cases) {
    SetText("sdiedit", 0, many.c_str());
    SetSelection("sdiedit", 0, static_cast<int32_t>(many.find("line 105")) + 3, 0);
    settle();
    sci->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 100L);
    const long top = sci->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    ASSERT_EQ(100, top);
    ChangeText("sdiedit", 0, c.after.c_str());
    settle();
    EXPECT_EQ(c.after, document()) << c.what;
    EXPECT_EQ(top + c.moved, sci->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)) << c.what;
    EXPECT_EQ(105 + c.moved, line_of(sci->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS))) << c.what;
    EXPECT_TRUE(sci->isUndoAvailable()) << c.what << ": one step to undo";
  }
}

// Every change the program makes to the text is one step of the editor's undo history, however
// much of the text it replaces, after the person's own steps; only a whole text the program sets
// (a file opened) starts the history again.
TEST_F(QtEditorTest, EveryChangeOfTheProgramsIsOneStepToUndoAndOnlyAWholeTextStartsAgain) {
  const std::string source = SOURCE;
  struct Case {
    const char* what;
    int32_t start, length;  // the selection the program replaces
    std::string with;
  };
  const Case cases[] = {
      {"all of it deleted", 1, static_cast<int32_t>(source.size()), ""},
      {"all but its last line replaced", 1, static_cast<int32_t>(source.size()) - 4, "x\n"},
      {"each line commented", 1, static_cast<int32_t>(source.size()),
       "//class Hello\n//  function Greet\n//    // says hello\n//    Write(\"Hello\", 'x')\n//  END\n//end\n"},
      {"a few bytes in the middle", static_cast<int32_t>(find("Greet")) + 1, 5, "Hi"},
  };
  for (const Case& c : cases) {
    SetText("sdiedit", 0, SOURCE);
    SetSelection("sdiedit", 0, 1, 0);
    test::qt_input::type(sci, QStringLiteral("Q"));
    settle();
    const std::string typed = "Q" + source;
    SetSelection("sdiedit", 0, c.start + (c.start > 1 ? 1 : 0), c.length + (c.start > 1 ? 0 : 1));
    SetSelText("sdiedit", 0, c.with.c_str());
    const std::string changed = text();
    test::qt_input::key(sci, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(typed, text()) << c.what << ": the program's change is undone whole";
    test::qt_input::key(sci, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(source, text()) << c.what << ": the person's step before it is still there";
    test::qt_input::key(sci, Qt::Key_Y, Qt::ControlModifier);
    test::qt_input::key(sci, Qt::Key_Y, Qt::ControlModifier);
    settle();
    EXPECT_EQ(changed, text()) << c.what << ": and both are done again";
    EXPECT_EQ(document(), text()) << c.what;
    int32_t start = 0, length = 0;
    GetSelection("sdiedit", 0, &start, &length);
    EXPECT_EQ(0, length) << c.what;
  }
  // A whole text set, even one that differs in a byte only, starts the history again.
  SetText("sdiedit", 0, (source + "x").c_str());
  EXPECT_FALSE(sci->isUndoAvailable());
  EXPECT_FALSE(sci->isRedoAvailable());
}

// The person's typing stops at the window's input limit: a key whose character would pass it
// changes nothing, also where it would have replaced a selection, and the window's callback gets
// a change event that says so. The program's own changes are the program's to keep within it.
TEST_F(QtEditorTest, ThePersonsInputStopsAtTheInputLimitAndTheWindowIsTold) {
  SetText("sdiedit", 0, "abc");
  SetMaxLength("sdiedit", 0, 6);
  SetSelection("sdiedit", 0, 4, 0);
  struct Case {
    QString typed;
    std::string text;  // afterwards
    bool refused;
  };
  const Case cases[] = {
      {QStringLiteral("de"), "abcde", false},
      {QStringLiteral("\u00e9"), "abcde", true},  // two bytes where one is left: none of it
      {QStringLiteral("fgh"), "abcdef", true},
      {QStringLiteral("i"), "abcdef", true},
  };
  auto told = [&] {
    std::vector<int32_t> values;
    for (const Event& e : of(CHANGE_EVENT)) values.push_back(e.value);
    return values;
  };
  auto was_told = [&](int32_t value) {
    const std::vector<int32_t> values = told();
    return std::find(values.begin(), values.end(), value) != values.end();
  };
  for (const Case& c : cases) {
    events.clear();
    test::qt_input::type(sci, c.typed);
    settle();
    EXPECT_EQ(c.text, text()) << c.typed.toStdString();
    EXPECT_EQ(c.text, document()) << c.typed.toStdString();
    EXPECT_EQ(c.refused, was_told(CHANGE_REFUSED_AT_LIMIT)) << c.typed.toStdString();
    EXPECT_FALSE(was_told(CHANGE_CUT_AT_LIMIT)) << c.typed.toStdString();
  }
  // What was left out never went in: one Undo takes back the letters typed, and nothing of what
  // the limit kept out comes back.
  test::qt_input::key(sci, Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ("abc", text());
  EXPECT_EQ("abc", document());
  test::qt_input::key(sci, Qt::Key_Y, Qt::ControlModifier);
  settle();
  EXPECT_EQ("abcdef", text());
  // A selection typed over makes room first.
  SetSelection("sdiedit", 0, 1, 3);
  test::qt_input::type(sci, QStringLiteral("XYZW"));
  settle();
  EXPECT_EQ("XYZdef", text());
  // A character the room is too small for, typed over a selected one, leaves it there.
  SetSelection("sdiedit", 0, 1, 1);
  events.clear();
  test::qt_input::type(sci, QStringLiteral("\u00e9"));
  settle();
  EXPECT_EQ("XYZdef", text());
  EXPECT_EQ("XYZdef", document());
  EXPECT_TRUE(was_told(CHANGE_REFUSED_AT_LIMIT));
  // and is no change: no event that the text changed, no step to undo.
  const std::vector<int32_t> values = told();
  EXPECT_EQ(0, std::count(values.begin(), values.end(), 0)) << "a change event for no change";
  SetSelText("sdiedit", 0, "the program's own");
  EXPECT_EQ(document(), text());
  EXPECT_GT(text().size(), 6u);
}

// The undo history keeps within its bound of memory: past it the oldest steps go, the newest
// ones stay whole, each one step as before, and Undo and Redo go through them as they were.
TEST_F(QtEditorTest, TheUndoHistoryDropsItsOldestStepsPastItsBound) {
  // Each change replaces the whole text of about 3,000,000 bytes in lines of 60: 6,000,000 bytes
  // held for each.
  auto lines_of = [](char c, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(59, c) + "\n";
    return text;
  };
  std::vector<std::string> states = {lines_of('a', 50'000)};
  SetText("sdiedit", 0, states.back().c_str());
  constexpr int kChanges = 20;
  for (int i = 1; i <= kChanges; ++i) {
    states.push_back(lines_of(static_cast<char>('a' + i % 2), 50'000 - i));
    SetSelection("sdiedit", 0, 1, static_cast<int32_t>(states[states.size() - 2].size()));
    SetSelText("sdiedit", 0, states.back().c_str());
    ASSERT_TRUE(document() == states.back()) << "change " << i;
  }
  int undone = 0;
  while (sci->isUndoAvailable() && undone <= kChanges) {
    test::qt_input::key(sci, Qt::Key_Z, Qt::ControlModifier);
    settle();
    ++undone;
    ASSERT_TRUE(document() == states[static_cast<std::size_t>(kChanges - undone)]) << "undo " << undone;
  }
  // 64 MB hold ten such steps: the oldest went, down to half of that and on again from there.
  EXPECT_GE(undone, 5);
  EXPECT_LE(undone, 10);
  for (int i = undone; i > 0; --i) {
    test::qt_input::key(sci, Qt::Key_Y, Qt::ControlModifier);
    settle();
  }
  EXPECT_TRUE(document() == states.back()) << "Redo gave the changes back";
  EXPECT_FALSE(sci->isRedoAvailable());
}

// A character U+F780-U+F7FF of a file is drawn by its code point: the mark that font draws for it
// is the mark of a byte that starts no UTF-8 character, which is drawn as such.
TEST_F(QtEditorTest, ACharacterOfTheByteMarksRangeIsDrawnByItsCodePoint) {
  auto representation = [&](const char* bytes) {
    char shown[32] = {};
    sci->SendScintilla(QsciScintillaBase::SCI_GETREPRESENTATION, reinterpret_cast<uintptr_t>(bytes), shown);
    return std::string(shown);
  };
  EXPECT_EQ("U+F7E9", representation("\xEF\x9F\xA9"));
  EXPECT_EQ("U+F780", representation("\xEF\x9E\x80"));
  EXPECT_EQ("U+F7FF", representation("\xEF\x9F\xBF"));
  EXPECT_EQ("", representation("\xEF\x9C\x80")) << "U+F700 is no byte's mark";
}

// The window's flags change with every open and save of a file, most of them bits the editor
// does not show; its font and colours are shown at once whenever they change.
TEST_F(QtEditorTest, TheFontColoursAndShownFlagsReachTheEditorWhateverElseChanges) {
  auto size_of = [&](long style) {
    return sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, static_cast<unsigned long>(style));
  };
  auto back_of = [&](long style) {
    return static_cast<int32_t>(sci->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, static_cast<unsigned long>(style)));
  };
  const long keyword = sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(find("class")));
  SetFlags("sdiedit", 0x1000);
  const int numbers = sci->marginWidth(0);
  ASSERT_GT(numbers, 0);

  SetFlags("sdiedit", 0x1000 | 0x4000 | 0x20);  // a bit the editor does not show, and auto-indent
  EXPECT_EQ(numbers, sci->marginWidth(0));
  // Enter at the end of the comment line starts the new line with its four blanks.
  auto enter_at = [&](std::size_t at) {
    sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
    test::qt_input::key(sci, Qt::Key_Return);
    settle();
  };
  std::string typed = SOURCE;
  const std::size_t comment_end = find("\n    Write"), function_end = find("\n    // says");
  enter_at(comment_end);
  EXPECT_EQ(typed.insert(comment_end, "\n    "), document());
  sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  EXPECT_EQ((Look{0xFF0000, true, false}), at(find("class")));

  SetFontSize(h, 20);
  for (long style : {static_cast<long>(QsciScintillaBase::STYLE_DEFAULT), keyword}) EXPECT_EQ(20, size_of(style)) << style;
  EXPECT_GT(sci->marginWidth(0), numbers) << "the line numbers measured in the larger font";
  SetBackColour("sdiedit", 0, 0x00FFFF);
  for (long style : {static_cast<long>(QsciScintillaBase::STYLE_DEFAULT), keyword}) EXPECT_EQ(0x00FFFF, back_of(style)) << style;
  EXPECT_EQ(20, size_of(keyword));

  SetFlags("sdiedit", 0x4000);
  EXPECT_EQ(0, sci->marginWidth(0));
  enter_at(function_end);  // after "  function Greet": not indented now
  EXPECT_EQ(typed.insert(function_end, "\n"), document());
  EXPECT_EQ(0x00FFFF, back_of(keyword));
}

}  // namespace
}  // namespace kesh::testing
