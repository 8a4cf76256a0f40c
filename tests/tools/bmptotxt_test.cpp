// Bitmap text: its layout, the file limits and messages, reading it back, the palette colour
// conversions and the unit's error handler.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kesh/bitmap.h"
#include "library/system_constants.h"
#include "support/temp_dir.h"
#include "person.h"
#include "tools/bmptotxt.h"

namespace {

using testtools::WithPerson;

// The expected box logs below are built as "box ", this title, then " | " and the text, so the
// title the unit shows must stay equal to it.
const std::string kProgram = "Test_tools";

// The count is in pieces, not characters: repeat("Chr(0)+", 12) is 84 characters long. An n of
// zero or less gives an empty string.
std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// A 16-colour picture of 344 x 43 pixels without file header: exactly 7500 bytes, every pixel
// byte made of the two digits given.
std::string picture_7500(std::string_view pixel_pair) {
  std::array<int32_t, 16> palette{};
  // One hex digit stands for one pixel, so 344 / 2 * 43 = 7396 pairs fill the picture. A row takes
  // 172 bytes, already a multiple of four, so no padding is added: 7396 bytes of pixels, 40 of
  // header and 64 of palette make 7500.
  return kesh::encode_dib4(344, 43, palette, repeat(pixel_pair, 344 / 2 * 43));
}

// A line is not cut at 80 characters. Twelve calls for zeros make 84 characters, and nine calls
// for 255s make 81 and still take a tenth. A "+" ends a line only when more bytes follow, and text
// that is not empty ends with one line feed.
TEST(BitmapText, Layout) {
  const std::string zeros_line = repeat("Chr(0)+", 12);
  struct Case {
    const char* what;
    // Rows with a zero byte give the length explicitly, because a string built from a plain
    // literal would stop at the first zero.
    std::string bytes;
    std::string text;
  } cases[] = {
      {"runs and calls", std::string("AB\0\"C", 5), "\"AB\"+Chr(0)+Chr(34)+\"C\"\n"},
      {"100 printable bytes", std::string(100, 'A'),
       "\"" + std::string(80, 'A') + "\"+\n\"" + std::string(20, 'A') + "\"\n"},
      {"exactly 80 printable bytes stay on one line", std::string(80, 'A'), "\"" + std::string(80, 'A') + "\"\n"},
      {"zero bytes: twelve calls a line", std::string(30, '\0'),
       zeros_line + "\n" + zeros_line + "\n" + repeat("Chr(0)+", 5) + "Chr(0)\n"},
      {"a line ending on the last byte has no +", std::string(12, '\0'), repeat("Chr(0)+", 11) + "Chr(0)\n"},
      {"the double quote is always a call", "\"a\"\"", "Chr(34)+\"a\"+Chr(34)+Chr(34)\n"},
      {"127 to 255 and control codes are calls", std::string("\x7f\xff\x80\t ~", 6),
       "Chr(127)+Chr(255)+Chr(128)+Chr(9)+\" ~\"\n"},
      {"a run after a call on a broken line", std::string(11, '\0') + "xyz",
       repeat("Chr(0)+", 10) + "Chr(0)+\"xyz\"\n"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BMPTOTXT::bytes_to_text(c.bytes), c.text) << c.what;

  // 255s need ten calls a line: 91 characters with the line feed.
  const std::string text = BMPTOTXT::bytes_to_text(std::string(25, '\xff'));
  EXPECT_EQ(text.substr(0, 91), repeat("Chr(255)+", 10) + "\n");
}

TEST(BitmapText, ReadsBackWhatItWrote) {
  // The fixed seed gives the same strings on every run with the same standard library, so a
  // failure can be repeated.
  std::mt19937 random(20261214);
  // In odd rounds a kind of 0, one draw in four, takes any byte; the other draws map to 32 to 126,
  // for example 94 to 126 and 95 back to 32. Even rounds take any byte throughout. A length of 0
  // covers the empty string.
  std::uniform_int_distribution<int> length(0, 700), byte(0, 255), kind(0, 3);
  for (int i = 0; i < 1000; ++i) {
    std::string bytes(static_cast<std::size_t>(length(random)), '\0');
    // Every other string is mostly printable, so long runs and line breaks inside runs occur.
    for (char& c : bytes) c = static_cast<char>(i % 2 == 0 || kind(random) == 0 ? byte(random) : 32 + byte(random) % 95);
    const std::string text = BMPTOTXT::bytes_to_text(bytes);
    ASSERT_EQ(BMPTOTXT::LITERALTOBYTESTRING(text), bytes) << text;
    // Equal bytes are not enough: an error left pending here would be carried into the next round.
    ASSERT_EQ(rt::pending(), 0);
  }
}

TEST_F(WithPerson, TextPiecesIgnoreLayout) {
  struct Case {
    const char* what;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"the example", "\"AB\"+Chr(0)+Chr(34)+\"C\"", std::string("AB\0\"C", 5)},
      {"blanks, TABs and CR LF between pieces", " \"AB\" +\r\n Chr( 0 ) +\tChr(34)\r\n+\"C\"\r\n",
       std::string("AB\0\"C", 5)},
      {"a signed number", "Chr(+65)", "A"},
      {"characters the tokenizer does not take", "!\"A\"?;", "A"},
      {"an empty run", "\"\"+Chr(66)", "B"},
  };
  for (const Case& c : cases) EXPECT_EQ(BMPTOTXT::LITERALTOBYTESTRING(c.text), c.bytes) << c.what;
  EXPECT_EQ(person.log, "");
  // An empty log and no halt show that odd layout is read without raising anything, not merely
  // that the bytes come out right.
  EXPECT_EQ(halts, 0);
}

TEST_F(WithPerson, BadNumbersGoToTheHandler) {
  // A lone "-" is no integer: 983, which may be continued.
  BMPTOTXT::LITERALTOBYTESTRING("\"A\"+-+\"B\"");
  // The 17 characters end with the first letter of the message, so the number is fixed while the
  // wording after it may change.
  EXPECT_EQ(person.log.substr(0, 17), "ask Error 983 | I") << person.log;
  EXPECT_NE(person.log.find(" | Continue\nHalt\n"), std::string::npos) << person.log;
  EXPECT_EQ(rt::last_handled(), 983);
  EXPECT_EQ(halts, 0);

  // A code above 255 fails CHR's precondition: 684, and the program ends.
  person.log.clear();
  BMPTOTXT::LITERALTOBYTESTRING("Chr(256)");
  EXPECT_EQ(person.log.substr(0, 17), "ask Error 684 | P") << person.log;
  EXPECT_NE(person.log.find(" | OK\n"), std::string::npos) << person.log;
  // The count was still 0 after the first error, so 1 means that this call alone asked for the
  // halt. The halt is only counted, which is why the test can go on after it.
  EXPECT_EQ(halts, 1);
}

class BitmapFile : public WithPerson {
 protected:
  // Returns the full path, ready for BMPFILETOTEXT. A name may be used again, as the random
  // pictures do with p.bmp, as long as the earlier content is no longer needed.
  std::string file(std::string_view name, std::string_view bytes) {
    const std::string path = dir.file(name);
    test::write_file(path, bytes);
    return path;
  }
  test::TempDir dir;
};

TEST_F(BitmapFile, LimitsAndMessages) {
  const std::string ok = picture_7500("41");  // every pixel byte "A"
  // The "7501 bytes" row adds one byte to this picture, so the pair marks the exact limit only
  // while the size is 7500.
  ASSERT_EQ(ok.size(), 7500u);
  const std::string fits = file("fits.bmp", ok);
  const std::string text = BMPTOTXT::BMPFILETOTEXT(fits);
  EXPECT_EQ(BMPTOTXT::LITERALTOBYTESTRING(text), ok);
  EXPECT_EQ(person.log, "");

  const std::string missing = dir.file("missing.bmp");
  const std::string empty = file("empty.bmp", "");
  // Two limits apply, with slightly different messages. The dense picture also has 7500 bytes and
  // passes the first, but its 7396 pixel bytes of 255 need nine characters each, 66,564 in all,
  // and so exceed the 50,000 allowed for the text.
  struct Case {
    const char* what;
    std::string name;
    std::string log;
  } cases[] = {
      {"7501 bytes", file("big.bmp", ok + "x"), "box " + kProgram + " | Bitmap file is too large to be converted.\n"},
      {"missing", missing,
       "box " + kProgram + " | The following bitmap file:\n\n\t'" + missing + "'\n\nis empty or does not exist.\n"},
      {"empty", empty,
       "box " + kProgram + " | The following bitmap file:\n\n\t'" + empty + "'\n\nis empty or does not exist.\n"},
      {"text reaching 50,000 characters", file("dense.bmp", picture_7500("FF")),
       "box " + kProgram + " | The bitmap file is too large to be converted.\n"},
  };
  for (const Case& c : cases) {
    // Each row compares the whole log, so the box of the row before must be gone.
    person.log.clear();
    EXPECT_EQ(BMPTOTXT::BMPFILETOTEXT(c.name), "") << c.what;
    EXPECT_EQ(person.log, c.log) << c.what;
  }
  EXPECT_EQ(halts, 0);
}

TEST_F(BitmapFile, AFileThatIsNoPictureIsReportedAndTheProgramGoesOn) {
  // These few bytes are neither empty nor over the size limit, so the file passes both checks and
  // fails only as a picture, with error 710.
  const std::string notes = file("notes.bmp", "This is no picture at all.\r\n");
  const std::string text = BMPTOTXT::BMPFILETOTEXT(notes);
  EXPECT_EQ(text, "");
  EXPECT_EQ(person.log, "box " + kProgram + " | Bitmap is invalid (error 710).\nThe following bitmap file:\n\n\t'" + notes +
                            "'\n\nThe bitmap file could not be properly converted.\n");
  EXPECT_EQ(halts, 0);
  // The error has been dealt with inside the call; the caller sees only the empty text and the
  // box.
  EXPECT_EQ(rt::pending(), 0);
}

TEST_F(BitmapFile, RandomPicturesConvertAndReadBack) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digit(0, 15), side(1, 40);
  for (int i = 0; i < 12; ++i) {
    // Odd widths matter because their rows need padding: 5 pixels take 3 bytes and are filled up
    // to 4. The largest picture, 40 x 40, has 904 bytes and at most about 8,200 characters of
    // text, so neither limit is met.
    const int32_t w = side(random), h = side(random);
    std::array<int32_t, 16> palette{};
    // One digit is spread over all six hex places, which gives greys: 8 becomes 0x888888 and 15
    // becomes 0xFFFFFF.
    for (int32_t& c : palette) c = digit(random) * 0x111111;
    std::string rows;
    for (int32_t p = 0; p < w * h; ++p) rows += "0123456789ABCDEF"[digit(random)];
    const std::string picture = kesh::encode_dib4(w, h, palette, rows);
    const std::string text = BMPTOTXT::BMPFILETOTEXT(file("p.bmp", picture));
    // Empty text is how BMPFILETOTEXT reports failure, and the log printed here holds the reason.
    ASSERT_FALSE(text.empty()) << w << " x " << h << ": " << person.log;
    EXPECT_EQ(BMPTOTXT::LITERALTOBYTESTRING(text), picture);
  }
  EXPECT_EQ(person.log, "");
}

TEST(Palette, Conversions) {
  struct Case {
    int32_t number, colour;
    const char* name;
    const char* hex;
  } palette[] = {
      {0, SYSTEM::COLOR_BLACK, "Black", "000000"},
      {1, SYSTEM::COLOR_DARKBLUE, "Dark blue", "000080"},
      {2, SYSTEM::COLOR_DARKGREEN, "Dark green", "008000"},
      {3, SYSTEM::COLOR_DARKCYAN, "Dark cyan", "008080"},
      {4, SYSTEM::COLOR_DARKRED, "Dark red", "800000"},
      {5, SYSTEM::COLOR_DARKMAGENTA, "Dark magenta", "800080"},
      {6, SYSTEM::COLOR_DARKYELLOW, "Dark yellow", "808000"},
      {7, SYSTEM::COLOR_DARKGREY, "Dark grey", "808080"},
      {8, SYSTEM::COLOR_LIGHTGREY, "Light grey", "C0C0C0"},
      {9, SYSTEM::COLOR_LIGHTBLUE, "Light blue", "0000FF"},
      {10, SYSTEM::COLOR_LIGHTGREEN, "Light green", "00FF00"},
      {11, SYSTEM::COLOR_LIGHTCYAN, "Light cyan", "00FFFF"},
      {12, SYSTEM::COLOR_LIGHTRED, "Light red", "FF0000"},
      {13, SYSTEM::COLOR_LIGHTMAGENTA, "Light magenta", "FF00FF"},
      {14, SYSTEM::COLOR_LIGHTYELLOW, "Light yellow", "FFFF00"},
      {15, SYSTEM::COLOR_WHITE, "White", "FFFFFF"},
  };
  // Number and colour are checked in both directions, so two entries swapped in only one of the
  // conversions are noticed.
  for (const Case& c : palette) {
    EXPECT_EQ(BMPTOTXT::CLRNUMTORGB(c.number), c.colour) << c.name;
    EXPECT_EQ(BMPTOTXT::RGBTOCLRNUM(c.colour), c.number) << c.name;
    EXPECT_EQ(BMPTOTXT::RGBTOSTR(c.colour), c.name);
    EXPECT_EQ(BMPTOTXT::RGBTOHEXSTR(c.colour), c.hex) << c.name;
  }
  // Outside the palette.
  EXPECT_EQ(BMPTOTXT::CLRNUMTORGB(16), 0);
  EXPECT_EQ(BMPTOTXT::CLRNUMTORGB(-1), 0);
  // An unknown colour gives 0, which is also the number of black; a caller cannot tell the two
  // apart by the result.
  EXPECT_EQ(BMPTOTXT::RGBTOCLRNUM(1), 0);
  EXPECT_EQ(BMPTOTXT::RGBTOSTR(1), "");
  EXPECT_EQ(BMPTOTXT::RGBTOHEXSTR(1), "010000");
  // The text lists red, green, blue, while the number holds red in its lowest byte, so the bytes
  // come out reversed: 0x123456 gives "563412".
  EXPECT_EQ(BMPTOTXT::RGBTOHEXSTR(0x123456), "563412");
}

TEST_F(WithPerson, ErrorHandler) {
  struct Case {
    int32_t number;
    int32_t button;
    // Only the start of the log is compared, up to the length given here, so a short entry such as
    // "ask Error 901" leaves the message and buttons open.
    std::string log;
    int halts;
    int32_t last_handled;
  } cases[] = {
      {615, 101, "", 0, 615},
      {687, 101,
       "ask Error | Assert check failed (error 687).\nThe bitmap file could not be properly converted.\n"
       "There is an error in the conversion routine.\nThe resulting bitmap should not be used.\n | OK\n",
       0, 687},
      {901, 101, "ask Error 901", 0, 901},  // Continue
      {901, 102, "ask Error 901", 1, 0},    // Halt
      {700, 101, "ask Error 700", 1, 0},
  };
  for (const Case& c : cases) {
    rt::reset_error_state();
    // The hook counts instead of ending the process, which lets the loop go on after the rows that
    // halt.
    rt::set_halt_hook([this] { ++halts; });
    SYSTEM::reset_errorhandler();
    person.log.clear();
    person.button = c.button;
    halts = 0;
    // Raising only marks the error as pending. It reaches the handler at rt::check, inside a call
    // that names this handler.
    rt::raise(c.number);
    {
      rt::Call call("BMPTOTXT", "TEST", 0, BMPTOTXT::BMPTOTXT_ERRORHANDLER);
      rt::check();
    }
    EXPECT_EQ(person.log.substr(0, c.log.size()), c.log) << c.number;
    EXPECT_EQ(halts, c.halts) << c.number;
    EXPECT_EQ(rt::last_handled(), c.last_handled) << c.number;
    // After a halt the program would be gone, so the state left behind matters only for errors
    // that are continued.
    if (c.halts == 0) {
      EXPECT_EQ(rt::pending(), 0) << c.number;
      EXPECT_FALSE(SYSTEM::errorhandler_running()) << c.number;
    }
  }

  // While a handler runs, another error is not handled again.
  rt::reset_error_state();
  SYSTEM::reset_errorhandler();
  person.log.clear();
  // This takes the mark of a running handler. The direct call below then finds it taken and
  // returns without a box, although 687 showed one in the table above, and the error stays
  // pending.
  ASSERT_TRUE(SYSTEM::enter_errorhandler());
  rt::raise(687);
  BMPTOTXT::BMPTOTXT_ERRORHANDLER(687);
  EXPECT_EQ(person.log, "");
  EXPECT_EQ(rt::pending(), 687);
}

}  // namespace
