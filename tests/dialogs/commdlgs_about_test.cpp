// COMMDLGS on the headless back-end: the About box and its system report, the splash window,
// the example browser and the resource and font choosers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/commdlgs.h"
#include "dialogs/commdlgs_about.h"
#include "dialogs/commdlgs_windows.h"
#include "dialogs/dialog_session.h"
#include "kesh/bitmap.h"
#include "kesh/headless/headless.h"
#include "library/system.h"
#include "runtime/arrays.h"
#include "runtime/drawing.h"
#include "runtime/errors.h"
#include "runtime/fonts.h"
#include "runtime/properties.h"
#include "runtime/resources.h"
#include "runtime/reference.h"
#include "runtime/text.h"
#include "runtime/windows.h"
#include "support/pty.h"
#include "support/temp_dir.h"

namespace {

using std::string;
using namespace kesh;

// Runs the COMMDLGS windows without a real screen. A test queues the user's actions, and may leave
// a look at the open window for the next wait, before it calls the dialog routine, since a modal
// routine returns only once its window is done. Afterwards it reads what the headless screen
// recorded: questions, clipboard text and drawing operations. The error handler and the pending
// error outlive a test, so both are reset before the unit starts and after it ends.
class About : public testing_dialogs::DialogSession {
 protected:
  About() {
    SYSTEM::reset_errorhandler();
    rt::clear();
    COMMDLGS::COMMDLGS_UNITINIT();
  }
  ~About() override {
    COMMDLGS::COMMDLGS_UNITFINAL();
    SYSTEM::reset_errorhandler();
    rt::clear();
  }
  const std::vector<string>& boxes() { return screen().questions; }
  // Gives a copy of the operations recorded so far, so drawing done later shows only in a new
  // call.
  std::vector<string> ops_of(const rt::Value& window) { return screen().canvases[rt::GETHANDLE(window)].ops; }
  // Closes a test that queued actions: none may be left over, no look may have been missed and no
  // error may be pending. The front() in the message is evaluated only when the check fails, so it
  // is not called on an empty list.
  void expect_clean() {
    EXPECT_TRUE(driver.failures().empty()) << driver.failures().front();
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(during_.empty()) << "a look at the dialog did not happen";
    EXPECT_EQ(rt::pending(), 0);
  }
  // Splits at line feeds and keeps empty lines in between: "a\n\nb" gives "a", "" and "b". A
  // closing line feed adds no empty last line, so "a\n" gives just "a".
  std::vector<string> lines(const string& text) {
    std::vector<string> out;
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != string::npos; start = lf + 1)
      out.push_back(text.substr(start, lf - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
  }

  test::ErrorTerminal terminal;
};

// ---- About box -----------------------------------------------------------------------------------

TEST_F(About, SystemReportHasItsLabelsInOrderAndNoMachineIdentifiers) {
  const string report = COMMDLGS::ABOUTDIALOGINFO(0);
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), '\n');
  const std::vector<string> got = lines(report);
  const std::vector<string> labels = {"Application directory = ",
                                      "Application name = ",
                                      "Clean boot = ",
                                      "Command processor = ",
                                      "Current disk and directory = ",
                                      "Date/Time = ",
                                      "Debug Windows = ",
                                      "Desktop wallpaper = ",
                                      "Disk free space = ",
                                      "Disk label = ",
                                      "Disk serial number = ",
                                      "Icon size = ",
                                      "Memory (physical) = ",
                                      "Memory (stack space) = ",
                                      "Memory (total available) = ",
                                      "Monitor count = ",
                                      "Mouse present = ",
                                      "Mouse wheel present = ",
                                      "Network = ",
                                      "NtfsDisable8dot3NameCreation = ",
                                      "Operating system = ",
                                      "Program arguments = ",
                                      "Registered Organization = ",
                                      "Registered Owner = ",
                                      "Screen size = ",
                                      "Screen saver available = ",
                                      "Screen saver running = ",
                                      "Screen saver timeout = ",
                                      "Screen work area = ",
                                      "Windows directory = ",
                                      "Windows Product Id = "};
  // Has to stop the test on a mismatch, because the checks below index the report's lines up to
  // 30.
  ASSERT_EQ(got.size(), labels.size()) << report;
  // rfind with position 0 can match only at the start of the line, so this is a prefix test.
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(got[i].rfind(labels[i], 0), 0u) << got[i];
  // Values only Windows keeps stay empty here.
  for (size_t i : {19u, 22u, 23u, 30u}) EXPECT_EQ(got[i], labels[i]);
  EXPECT_EQ(got[24], "Screen size = 1024 x 768");
  EXPECT_EQ(got[28], "Screen work area = {0,0,1024,768}");
  // The time differs from run to run, so only the length of the line is compared.
  EXPECT_EQ(got[5].size(), string("Date/Time = YYYY-MM-DD hh:mm:ss").size()) << got[5];
  EXPECT_EQ(got[12].substr(got[12].size() - 3), " KB");
  EXPECT_EQ(got[8].substr(got[8].size() - 3), " MB");
  // The serial number is checked by its length alone, eight characters after the label.
  EXPECT_EQ(got[10].size(), string("Disk serial number = ").size() + 8) << got[10];
  EXPECT_EQ(rt::pending(), 0);

  // A limit cuts long lines to exactly the limit; a limit of 3 or less cuts nothing.
  for (const string& line : lines(COMMDLGS::ABOUTDIALOGINFO(24))) EXPECT_LE(line.size(), 24u) << line;
  // Only the first line is compared with the earlier report; a line such as the time may have
  // changed between the two calls.
  EXPECT_EQ(lines(COMMDLGS::ABOUTDIALOGINFO(3))[0], got[0]);
}

TEST_F(About, LongReportLinesAreCutToTheLimit) {
  // The three dots count towards the limit: 100 characters at limit 80 keep 77 and gain "...", and
  // "abcde" at 4 keeps one. A line of exactly 80 characters is left whole.
  const string s80(80, 'a'), s100(100, 'b');
  struct Case {
    string line;
    int32_t limit;
    string expected;
  } cases[] = {
      {s100, 80, string(77, 'b') + "..."},
      {s80, 80, s80},
      {s100, 3, s100},
      {s100, 0, s100},
      {"abcde", 4, "a..."},
  };
  for (const Case& c : cases) EXPECT_EQ(COMMDLGS::cut_line(c.line, c.limit), c.expected) << c.limit;
}

TEST_F(About, ButtonRecordKeepsPairsInOrderAndBoundsItsTexts) {
  const COMMDLGS::TBUTTONS two = COMMDLGS::MAKE_TBUTTONS({"OK", "UNLOAD"});
  EXPECT_TRUE(two.in_use(1));
  for (int k = 2; k <= 5; ++k) EXPECT_FALSE(two.in_use(k));
  // The list holds pairs of caption and action. "OK" has an empty action, so button 1 is not in
  // use, yet "Copy" stays button 2 and does not move up.
  const COMMDLGS::TBUTTONS half = COMMDLGS::MAKE_TBUTTONS({"OK", "", "Copy", "COPY"});
  EXPECT_FALSE(half.in_use(1));
  EXPECT_TRUE(half.in_use(2));
  COMMDLGS::TBUTTONS b = COMMDLGS::TBUTTONS_NEW();
  // A caption holds 20 characters. The 25 given are cut to 20 and the fixed-string error is left
  // pending, which is why the test clears it at the end. Buttons count from 1 here, but the
  // caption array counts from 0.
  COMMDLGS::TBUTTONS_SET(b, 1, string(25, 'c'), "x");
  EXPECT_EQ(b.caption[0], string(20, 'c'));
  EXPECT_EQ(rt::pending(), rt::ERR_FIXED_STRING);
  rt::clear();
}

TEST_F(About, BoxIsLaidOutForItsButtonsAndCopyPutsCrLfText) {
  const string info = "Quendrel\nline two\n";
  // Set before ABOUTDIALOG is called, because the box is modal and can be looked at only from
  // inside that call. The ASSERT in the lambda ends the look, not the test.
  at_next_wait([&] {
    Window* w = driver.window("aboutdlg");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rt::GETCAPTION_WINDOW(COMMDLGS::windows::bound().aboutdlg), "About Quendrel");
    EXPECT_NE(control("aboutdlg", "edit1")->text.find("line two"), string::npos);
    EXPECT_TRUE(control("aboutdlg", "pushbutton1", 1)->visible);
    EXPECT_EQ(control("aboutdlg", "pushbutton1", 1)->caption, "&Copy");
    EXPECT_TRUE(control("aboutdlg", "pushbutton1", 2)->visible);
    for (int k = 3; k <= 5; ++k) EXPECT_FALSE(control("aboutdlg", "pushbutton1", k)->visible) << k;
    // The buttons sit below the information box and the window ends below them.
    int32_t ex, ey, ew, eh, bx, by, bw, bh, wx, wy, ww, wh;
    auto& b = COMMDLGS::windows::bound();
    rt::GETPOSITION(b.about_edit1, 0, ex, ey, ew, eh);
    rt::GETPOSITION(rt::CONTROLARRAY(b.about_pushbutton1, 2), 0, bx, by, bw, bh);
    rt::GETPOSITION(b.aboutdlg, 0, wx, wy, ww, wh);
    // The button row starts 20 below the bottom edge of the information box, and the window's
    // height ends 20 below the buttons. The width is only a lower bound, since the buttons may
    // need more room than the box.
    EXPECT_EQ(by, ey + eh + 20);
    EXPECT_EQ(wh, by + bh + 20);
    EXPECT_GE(ww, ex + ew + 20);
  });
  // The copy action has to leave the box open, or the second click would find no window; the
  // unload action on button 2 then closes it.
  driver.queue({act::click("aboutdlg", "pushbutton1(1)"), act::click("aboutdlg", "pushbutton1(2)")});
  COMMDLGS::ABOUTDIALOG("About Quendrel", "", info,
                        COMMDLGS::MAKE_TBUTTONS({"&Copy", "copy", "OK", "unload"}));
  // The information text has plain line feeds; each one reaches the clipboard as a carriage return
  // and line feed.
  EXPECT_EQ(screen().clipboard_text, "Quendrel\r\nline two\r\n");
  EXPECT_EQ(driver.window("aboutdlg"), nullptr);
  expect_clean();
}

TEST_F(About, ActionsAreTakenApartAsWebHelpOrNothing) {
  auto& b = COMMDLGS::windows::bound();
  rt::LOAD(b.aboutdlg);
  // A button's action is kept as the caption of the label with the same index. Buttons 1 to 3 get
  // web addresses so that the F1 key has to pass over them to reach the help action, a file name
  // and a topic parted by a line feed, on button 4.
  for (int k = 1; k <= 3; ++k) rt::SETCAPTION(rt::CONTROLARRAY(b.about_label1, k), "www.example.org");
  rt::SETCAPTION(rt::CONTROLARRAY(b.about_label1, 4), "ide.chm\nTopic_Four");
  // F1 takes the first help action, here on button 4.
  COMMDLGS::ABOUTDLG(SYSTEM::KEY_EVENT, 0, SYSTEM::KEY_F1);
  EXPECT_EQ(rt::pending(), 0);
  // Capital web prefix is no web address and no help action: nothing happens.
  COMMDLGS::run_about_action("HTTP://example.org");
  COMMDLGS::run_about_action("ide.hlp");  // no line feed: not a help action
  EXPECT_TRUE(SYSTEM::ISLOADED(b.aboutdlg));
  COMMDLGS::ABOUTDLG(SYSTEM::KEY_EVENT, 0, SYSTEM::KEY_ESCAPE);
  EXPECT_FALSE(SYSTEM::ISLOADED(b.aboutdlg));
}

TEST_F(About, SmallRoutines) {
  // Only the low 16 bits of the first argument count: 65537 is 0x10001, which leaves 1, and 2
  // shifted up by 16 is 131072, together 131073.
  EXPECT_EQ(COMMDLGS::MAKELONG(65537, 2), 131073);
  EXPECT_EQ(COMMDLGS::MAKELONG(640, 480), 640 | (480 << 16));
  struct Case {
    int32_t major, minor;
    string file;
  } cases[] = {{4, 10, "C:\\W\\media\\The microsoft sound.wav"},
               {5, 0, "C:\\W\\media\\The microsoft sound.wav"},
               {5, 1, "C:\\W\\media\\Windows XP startup.wav"},
               {6, 0, "C:\\W\\media\\Windows shutdown.wav"}};
  // The choice depends on the minor number too: 5.0 still gets the older sound, 5.1 the XP one,
  // and 6.0 the shutdown sound.
  for (const Case& c : cases) EXPECT_EQ(COMMDLGS::microsoft_sound_file("C:\\W", c.major, c.minor), c.file);
  EXPECT_TRUE(COMMDLGS::ISWINDOWSNT());
  // Queued first, because NOFILE puts up a message box and waits for its answer.
  driver.queue(act::answer(1));
  COMMDLGS::NOFILE();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("\"This command is not implemented.\""), string::npos) << boxes()[0];
}

// ---- Splash window -----------------------------------------------------------------------------

TEST_F(About, SplashTakesThePictureSizeCentredOnTheScreen) {
  test::TempDir dir;
  const string logo = dir.file("logo.bmp");
  test::write_file(logo, kesh::encode_bmp(640, 480, std::vector<int32_t>(640 * 480, 0x804020)));
  auto& b = COMMDLGS::windows::bound();
  // A single caption needs no closing line feed to become button 1; the buttons without a caption
  // are hidden.
  COMMDLGS::SPLASHDLG_LOAD("OK");
  EXPECT_EQ(control("splashdlg", "pushbutton1", 1)->caption, "OK");
  for (int k = 2; k <= 4; ++k) EXPECT_FALSE(control("splashdlg", "pushbutton1", k)->visible) << k;
  COMMDLGS::SPLASHDLG_DRAWBMP(logo);
  int32_t x, y, w, h;
  rt::GETPOSITION(b.splashdlg, 0, x, y, w, h);
  // The window takes the picture's 640 x 480 and is centred on the 1024 x 768 screen: (1024 - 640)
  // / 2 = 192 and (768 - 480) / 2 = 144.
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({192, 144, 640, 480}));
  // A missing picture leaves the window as it is.
  COMMDLGS::SPLASHDLG_DRAWBMP(dir.file("none.bmp"));
  // Drops any error the missing picture may have left, so that it does not carry over into the
  // position check.
  rt::clear();
  rt::GETPOSITION(b.splashdlg, 0, x, y, w, h);
  EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({192, 144, 640, 480}));
  // Mode 0 returns at once with no result.
  EXPECT_EQ(COMMDLGS::SPLASHDLG_SHOW(0), "");
  COMMDLGS::SPLASHDLG_UNLOAD();
  EXPECT_FALSE(SYSTEM::ISLOADED(b.splashdlg));
}

TEST_F(About, SplashTextDrawsItsShadowFirstAndPutsTheFontBack) {
  auto& b = COMMDLGS::windows::bound();
  COMMDLGS::SPLASHDLG_LOAD("");
  int32_t size_before = 0;
  rt::GETFONTSIZE(b.splashdlg, size_before);
  const string name_before = rt::GETFONTNAME(b.splashdlg);
  // Counted before the call so that operations recorded while the window was loaded are not taken
  // for the text drawn below.
  const size_t ops_before = ops_of(b.splashdlg).size();
  COMMDLGS::TFONTINFO font{true, false, "Sans", 12, 0x808080, 0x0000FF};
  COMMDLGS::SPLASHDLG_DRAWTEXT("Quendrel", 10, 20, 200, 40, SYSTEM::ALIGN_CENTER, font, 4);
  std::vector<string> texts;
  for (size_t i = ops_before; i < ops_of(b.splashdlg).size(); ++i)
    if (ops_of(b.splashdlg)[i].rfind("text ", 0) == 0) texts.push_back(ops_of(b.splashdlg)[i]);
  // A shadow depth of 4 gives four shadow copies and then the text itself. The loop below relies
  // on this count.
  ASSERT_EQ(texts.size(), 5u);
  // The copies are shifted right and down by 1 to 4, so the first is at 11, 21 and the last at 14,
  // 24. The text at 10, 20 comes last and so covers them. The shadow uses the fifth field of the
  // font record, the text the sixth.
  for (int i = 1; i <= 4; ++i) {
    const string at = "text " + std::to_string(10 + i) + " " + std::to_string(20 + i) + " ";
    EXPECT_EQ(texts[i - 1].rfind(at, 0), 0u) << texts[i - 1];
  }
  EXPECT_EQ(texts[4].rfind("text 10 20 ", 0), 0u) << texts[4];
  EXPECT_NE(texts[0].find("pen=0x808080"), string::npos) << texts[0];
  EXPECT_NE(texts[4].find("pen=0x0000FF"), string::npos) << texts[4];
  int32_t size_after = 0;
  rt::GETFONTSIZE(b.splashdlg, size_after);
  EXPECT_EQ(size_after, size_before);
  EXPECT_EQ(rt::GETFONTNAME(b.splashdlg), name_before);
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(About, BiggestFontSizeIsTheLastEvenSizeThatFits) {
  auto& b = COMMDLGS::windows::bound();
  COMMDLGS::SPLASHDLG_LOAD("");
  int32_t kept = 0;
  rt::GETFONTSIZE(b.splashdlg, kept);
  const int32_t big = COMMDLGS::GETBIGGESTFONTSIZE(b.splashdlg, "Hi", 400, 200);
  EXPECT_GT(big, 6);
  EXPECT_EQ(big % 2, 0);
  // It fits at that size and not at the next.
  rt::SETFONTSIZE(b.splashdlg, big);
  EXPECT_LE(rt::TEXTWIDTH(b.splashdlg, "Hi"), 400);
  EXPECT_LE(rt::TEXTHEIGHT(b.splashdlg, "Hi"), 200);
  // Sizes go in steps of two, so the next candidate is big + 2, and it must break at least one of
  // the two limits.
  rt::SETFONTSIZE(b.splashdlg, big + 2);
  EXPECT_TRUE(rt::TEXTWIDTH(b.splashdlg, "Hi") > 400 || rt::TEXTHEIGHT(b.splashdlg, "Hi") > 200);
  // The window's own size is set again because the calls below are measured against it: an empty
  // text gives that size back unchanged, while a text that fits at no size gives the smallest, 6.
  rt::SETFONTSIZE(b.splashdlg, kept);
  EXPECT_EQ(COMMDLGS::GETBIGGESTFONTSIZE(b.splashdlg, "far too wide a text", 5, 5), 6);
  EXPECT_EQ(COMMDLGS::GETBIGGESTFONTSIZE(b.splashdlg, "", 5, 5), kept);
  int32_t after = 0;
  rt::GETFONTSIZE(b.splashdlg, after);
  EXPECT_EQ(after, kept);
}

// The search starts where the window's own size predicts; it must still give what trying every
// even size from 6 up gives, whatever size the window has and whichever side of the box binds.
TEST_F(About, BiggestFontSizeMatchesTryingEverySizeFromSixUp) {
  auto& b = COMMDLGS::windows::bound();
  COMMDLGS::SPLASHDLG_LOAD("");
  const rt::Value& w = b.splashdlg;
  // The slow reference answer: start at 6 and go up by 2 while the text still fits, up to
  // MAX_FONT_SIZE. If even 6 is too big the result is still 6. It changes the window's font size
  // and does not put it back.
  auto every_size = [&](const string& text, int32_t width, int32_t height) {
    auto fits = [&](int32_t size) {
      rt::SETFONTSIZE(w, size);
      return rt::TEXTWIDTH(w, text) <= width && rt::TEXTHEIGHT(w, text) <= height;
    };
    int32_t size = 6;
    if (fits(size))
      while (size + 2 <= COMMDLGS::MAX_FONT_SIZE && fits(size + 2)) size += 2;
    return size;
  };
  struct Case {
    const char* text;
    int32_t width, height;
  };
  // The boxes vary which side sets the limit: 440 x 20 is low, 37 x 500 is narrow, 5 x 5 holds
  // nothing, and one text has two lines.
  const Case cases[] = {{"Quendrel", 440, 90},  {"Quendrel", 440, 20}, {"Hi", 400, 200},
                        {"A much longer line of text", 300, 300}, {"two\nlines", 200, 120},
                        {"far too wide a text", 5, 5}, {"Wide", 37, 500}, {"x", 5000, 5000}};
  // The starting sizes include odd ones and some below 6, which the search itself can never
  // return.
  for (const int32_t window_size : {1, 7, 8, 12, 40, 300}) {
    for (const Case& c : cases) {
      rt::SETFONTSIZE(w, window_size);
      const int32_t expected = every_size(c.text, c.width, c.height);
      // The reference search left its last tried size in the window, so the starting size is set
      // again before the real search, which has to leave it in place.
      rt::SETFONTSIZE(w, window_size);
      EXPECT_EQ(COMMDLGS::GETBIGGESTFONTSIZE(w, c.text, c.width, c.height), expected)
          << c.text << " in " << c.width << " x " << c.height << " from size " << window_size;
      int32_t after = 0;
      rt::GETFONTSIZE(w, after);
      EXPECT_EQ(after, window_size);
    }
  }
}

TEST_F(About, ModalSplashReturnsThePressedButton) {
  COMMDLGS::SPLASHDLG_LOAD("Yes\nNo\n");
  driver.queue(act::click("splashdlg", "pushbutton1(2)"));
  EXPECT_EQ(COMMDLGS::SPLASHDLG_SHOW(1), "No");
  // Meant for the second SPLASHDLG_SHOW(1) below, where Escape ends the wait with an empty result
  // instead of a caption.
  driver.queue(act::key("splashdlg", SYSTEM::KEY_ESCAPE));
  COMMDLGS::SPLASHDLG_UNLOAD();
  COMMDLGS::SPLASHDLG_LOAD("Yes\n");
  EXPECT_EQ(COMMDLGS::SPLASHDLG_SHOW(1), "");
  COMMDLGS::SPLASHDLG_UNLOAD();
  expect_clean();
}

// ---- Choosers ----------------------------------------------------------------------------------

TEST_F(About, ResourceChooserReportsFilesWithoutTheTypeAndTakesTheFirstWord) {
  test::TempDir dir;
  const string empty_rc = dir.file("menus.rc");
  test::write_file(empty_rc, "// no dialogs here\n");
  // Both strings are passed in and out: what they hold on entry decides which questions are asked.
  string file = empty_rc, name;
  driver.queue(act::answer(1));
  COMMDLGS::OPENRESOURCEDIALOG("Tools-Test Dialog", "dialog", file, name);
  EXPECT_EQ(name, "");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("\"Resource file '" + empty_rc + "'\\ncontains no resources of type dialog.\""),
            string::npos)
      << boxes()[0];

  // A name given on entry skips the list.
  name = "given";
  COMMDLGS::OPENRESOURCEDIALOG("Tools-Test Dialog", "dialog", file, name);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(name, "given");

  // A cancelled file question leaves the file empty and asks nothing else.
  driver.queue(act::cancel());
  // An empty file makes the routine ask for one. The name is emptied as well, since the "given"
  // left from the call above would skip the list.
  file.clear();
  name.clear();
  COMMDLGS::OPENRESOURCEDIALOG("Tools-Test Dialog", "dialog", file, name);
  EXPECT_EQ(file, "");
  EXPECT_EQ(boxes().size(), 2u);

  // The chosen line's first word is the name.
  const string two = dir.file("two.rc");
  // Joins two dialog resources into one file, so there is a real choice to make in the list.
  test::write_file(two, test::read_file(IDE_FIXTURES "/../../resources/aboutdlg.rc") +
                            test::read_file(IDE_FIXTURES "/../../resources/splashdlg.rc"));
  driver.queue(act::choose("splashdlg, DIALOG"));
  // The assignment yields file itself, so the call gets the new path and can still write to the
  // variable.
  COMMDLGS::OPENRESOURCEDIALOG("Tools-Test Dialog", "dialog", file = two, name);
  EXPECT_EQ(name, "splashdlg");
  expect_clean();
}

TEST_F(About, FontChooserAppliesOnlyAChosenFontToEditWindows) {
  rt::Value code = rt::make_reference("sdiedit", 0, callback);
  rt::LOAD(code);
  driver.queue(act::font("Mono", 14, true, false));
  COMMDLGS::CHOOSEFONT(code, true);
  EXPECT_EQ(rt::GETFONTNAME(code), "Mono");
  int32_t size = 0;
  rt::GETFONTSIZE(code, size);
  EXPECT_EQ(size, 14);
  EXPECT_NE(boxes().back().find("Tools-Options-Fonts"), string::npos) << boxes().back();
  // Cancelling the second question must leave the font chosen by the first in place.
  driver.queue(act::cancel());
  COMMDLGS::CHOOSEFONT(code, false);
  EXPECT_EQ(rt::GETFONTNAME(code), "Mono");
  const size_t asked = boxes().size();
  COMMDLGS::CHOOSEFONT(COMMDLGS::windows::bound().aboutdlg, true);  // a dialog: ignored
  EXPECT_EQ(boxes().size(), asked);
  expect_clean();
}

}  // namespace

// ---- Example browser ---------------------------------------------------------------------------
namespace {

// An examples folder: each example a folder with a readme.txt (title, program flag, picture,
// files, further text).
class Examples : public About {
 protected:
  void example(const string& folder, const string& title, bool program, const string& files,
               const string& picture = "") {
    const string path = dir.path() + "/" + folder;
    std::filesystem::create_directories(path);
    // The field order is that of the stored record, with the picture before the files, while this
    // helper takes the files first.
    rt::Value info = rt::Value::record({rt::Value::string(title, 32767), rt::Value::boolean(program),
                                        rt::Value::string(picture, 255), rt::Value::string(files, 25500),
                                        rt::Value::string("", 32767)});
    ASSERT_TRUE(SYSTEM::SAVEFILE(path + "/readme.txt", SYSTEM::FILE_XML, info));
  }
  // Runs the browser with the actions queued; the file and button it gives back.
  std::pair<string, string> browse(std::vector<Action> actions, const string& current = "",
                                   const string& help_file = "") {
    driver.queue(actions);
    string file, button;
    // The folder is passed with its closing slash. The captions number the buttons, so
    // pushbutton1(1) is Open, (2) Run, (3) Cancel and (4) Help.
    COMMDLGS::OPENEXAMPLEDIALOG("File-Open Examples", true, dir.path() + "/", "", "", current,
                                "&Open\n&Run\n&Cancel\n&Help\n", help_file, "File_Open Examples", file, button);
    return {file, button};
  }
  test::TempDir dir;
};

TEST_F(Examples, MainFileIsTheStarredLineOrTheFirst) {
  struct Case {
    string files, main;
  } cases[] = {
      {"hello.rc\nhello.cls *\n", "hello.cls"},
      {"hello.rc\r\n  hello.cls   *  \r\n", "hello.cls"},
      {"a.cls\nb.cls\n", "a.cls"},
      {"*\nb.cls *\n", "b.cls"},  // a lone star gives no name; the search goes on
      {"a.cls", ""},              // no line feed: no line at all
      {"", ""},
  };
  // A starred line wins over an earlier one without a star, and spaces, star and carriage return
  // are trimmed from the name. Without any star the first line is taken.
  for (const Case& c : cases) EXPECT_EQ(COMMDLGS::GETMAINFILEFROMLIST(c.files), c.main) << c.files;
  // A carriage return with its line feed becomes one space, two line feeds become two, and a line
  // feed that follows a space adds none.
  EXPECT_EQ(COMMDLGS::example_title("Hello\r\nWorld"), "Hello World");
  EXPECT_EQ(COMMDLGS::example_title("Hello\n\nWorld"), "Hello  World");
  EXPECT_EQ(COMMDLGS::example_title("Hello \nWorld"), "Hello World");
  // Two dots inside a name, as in a..b.cls, are no step upwards, and an empty name passes.
  // Backslashes count as separators too: sub\..\..\x.cls goes down one folder and up two, so it
  // ends outside.
  for (const char* inside : {"hello.cls", "sub/x.cls", "a..b.cls", ""}) EXPECT_TRUE(COMMDLGS::main_file_inside(inside));
  for (const char* outside : {"../x.cls", "sub\\..\\..\\x.cls", "/etc/passwd", "\\x.cls", "C:\\x.cls", ".."})
    EXPECT_FALSE(COMMDLGS::main_file_inside(outside)) << outside;
}

TEST_F(Examples, OnlyProgramExamplesAreListedAndCounted) {
  example("hello", "Hello\r\nWorld", true, "hello.rc\nhello.cls *\n");
  example("notes", "Notes", false, "notes.txt\n");
  // Neither the example with its program flag off nor the folder with an empty readme.txt may be
  // counted, so the caption says one example.
  std::filesystem::create_directories(dir.path() + "/empty");
  test::write_file(dir.path() + "/empty/readme.txt", "");
  at_next_wait([&] {
    EXPECT_EQ(rt::GETCAPTION_WINDOW(COMMDLGS::windows::bound().examples.window), "File-Open Examples (1 example)");
    EXPECT_EQ(control("openexampledlg", "label1")->caption, "Hello World");
    EXPECT_EQ(control("openexampledlg", "label2")->caption, "hello.rc\nhello.cls *\n");
  });
  auto [file, button] = browse({act::click("openexampledlg", "pushbutton1(2)")});
  EXPECT_EQ(button, "&Run");
  EXPECT_EQ(file, dir.path() + "/hello/hello.cls");
  EXPECT_EQ(driver.window("openexampledlg"), nullptr);
  expect_clean();
}

TEST_F(Examples, EmptyOrMissingFolderShowsNoExamples) {
  at_next_wait([&] {
    EXPECT_EQ(rt::GETCAPTION_WINDOW(COMMDLGS::windows::bound().examples.window), "File-Open Examples (0 examples)");
  });
  // With no example to choose, even a click on Open gives back an empty button as well as an empty
  // file.
  auto [file, button] = browse({act::click("openexampledlg", "pushbutton1(1)")});
  EXPECT_EQ(file, "");
  EXPECT_EQ(button, "");
  string f, b;
  driver.queue(act::key("openexampledlg", SYSTEM::KEY_ESCAPE));
  COMMDLGS::OPENEXAMPLEDIALOG("Examples", false, dir.path() + "/missing/", "", "", "", "&Open\n", "", "", f, b);
  EXPECT_EQ(f + b, "");
  expect_clean();
}

TEST_F(Examples, CurrentFilePreselectsItsExampleAndDoubleClickOpens) {
  example("alpha", "Alpha", true, "alpha.cls\n");
  // The star may follow the name without a space, and beta.cls is then the main file although
  // beta.rc comes first.
  example("beta", "Beta", true, "beta.rc\nbeta.cls*\n");
  at_next_wait([&] { EXPECT_EQ(control("openexampledlg", "label1")->caption, "Beta"); });
  // The current file lies in the beta folder, so that example is chosen from the start. A double
  // click reports "Open" without the ampersand, unlike a click on the button, which gives its
  // caption.
  auto [file, button] = browse({act::double_click("openexampledlg", "iconlist1")}, dir.path() + "/beta/beta.cls");
  EXPECT_EQ(button, "Open");
  EXPECT_EQ(file, dir.path() + "/beta/beta.cls");
  // Choosing another example fills the fields afresh; Escape gives nothing back.
  driver.queue(act::select("openexampledlg", "iconlist1", 1));
  // Beta is chosen on entry again, so "Alpha" in the label shows that the queued selection has
  // refilled the fields.
  at_next_wait([&] { EXPECT_EQ(control("openexampledlg", "label1")->caption, "Alpha"); });
  auto escaped = browse({act::key("openexampledlg", SYSTEM::KEY_ESCAPE)}, dir.path() + "/beta/beta.cls");
  EXPECT_EQ(escaped.first + escaped.second, "");
  expect_clean();
}

TEST_F(Examples, HelpWithoutAHelpFileClosesLikeAnyButton) {
  example("hello", "Hello", true, "hello.cls\n");
  // No help file is passed, so the fourth button ends the dialog and its caption comes back.
  auto [file, button] = browse({act::click("openexampledlg", "pushbutton1(4)")});
  EXPECT_EQ(button, "&Help");
  expect_clean();
}

TEST_F(Examples, MainFileOutsideItsExampleIsNotHandedBack) {
  // This file really exists beside the example folders, so a missing file cannot be the reason why
  // it is not handed back.
  test::write_file(dir.file("x.cls"), "outside\n");
  example("evil", "Evil", true, "../x.cls *\n");
  example("abs", "Absolute", true, "/etc/passwd *\n");
  // Opens both list items in turn, so the test does not depend on the order in which the two
  // folders are listed. The button comes back empty together with the file.
  for (int32_t item : {1, 2}) {
    auto [file, button] = browse({act::select("openexampledlg", "iconlist1", item),
                                  act::click("openexampledlg", "pushbutton1(1)")});
    EXPECT_EQ(file, "") << item;
    EXPECT_EQ(button, "") << item;
  }
  expect_clean();
}

}  // namespace
