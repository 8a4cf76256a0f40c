// BMPTOTXT: bitmap text, its reading back, the palette colour conversions, the unit's error
// handler, start-up and clean-up.
#include "tools/bmptotxt.h"

#include <array>

#include "library/system.h"
#include "runtime/datafile.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "runtime/pictures.h"
#include "runtime/strings.h"
#include "runtime/system_services.h"

namespace BMPTOTXT {

rt::UnitState unit;

namespace {

constexpr const char* CLASS = "BMPTOTXT";
// Tested after a piece has been added, so a line may run over. Worst case: 80 characters with an
// open run, then the closing quote (81), "+" (82), "Chr(255)" (90) and the trailing "+" (91).
constexpr std::size_t LINE_BREAK_AFTER = 80;

struct PaletteColour {
  int32_t value;
  const char* name;
};

// The 16 palette colours in number order.
constexpr std::array<PaletteColour, 16> PALETTE = {{
    {SYSTEM::COLOR_BLACK, "Black"},
    {SYSTEM::COLOR_DARKBLUE, "Dark blue"},
    {SYSTEM::COLOR_DARKGREEN, "Dark green"},
    {SYSTEM::COLOR_DARKCYAN, "Dark cyan"},
    {SYSTEM::COLOR_DARKRED, "Dark red"},
    {SYSTEM::COLOR_DARKMAGENTA, "Dark magenta"},
    {SYSTEM::COLOR_DARKYELLOW, "Dark yellow"},
    {SYSTEM::COLOR_DARKGREY, "Dark grey"},
    {SYSTEM::COLOR_LIGHTGREY, "Light grey"},
    {SYSTEM::COLOR_LIGHTBLUE, "Light blue"},
    {SYSTEM::COLOR_LIGHTGREEN, "Light green"},
    {SYSTEM::COLOR_LIGHTCYAN, "Light cyan"},
    {SYSTEM::COLOR_LIGHTRED, "Light red"},
    {SYSTEM::COLOR_LIGHTMAGENTA, "Light magenta"},
    {SYSTEM::COLOR_LIGHTYELLOW, "Light yellow"},
    {SYSTEM::COLOR_WHITE, "White"},
}};

// The palette position of a colour value; -1 when it is none of the 16.
int32_t palette_index(int32_t colour) {
  for (std::size_t i = 0; i < PALETTE.size(); ++i)
    if (PALETTE[i].value == colour) return static_cast<int32_t>(i);
  return -1;
}

// The double quote is left out because it would end the quoted run, so it is written as Chr(34).
// The parameter is unsigned so that bytes from 128 up compare as large numbers, not negative ones.
bool printable(unsigned char c) { return c >= 32 && c <= 126 && c != QUOTE; }

// The lines of the bitmap text as they are built: the open line, whether a quoted run is open
// on it, and whether anything stands on it yet.
class TextBuilder {
 public:
  // Appends one byte to the open line. The bytes 65, 66, 0, 67 give "AB", then +Chr(0), then +"C".
  // A "+" is put before a piece only when the line already holds something, because a line broken
  // earlier already ended with its "+".
  void add(unsigned char c, bool last) {
    if (printable(c)) {
      if (!run_open_) {
        if (!line_.empty()) line_ += PLUS;
        line_ += QUOTE;
        run_open_ = true;
      }
      line_ += static_cast<char>(c);
    } else {
      close_run();
      if (!line_.empty()) line_ += PLUS;
      line_ += "Chr(";
      line_ += std::to_string(c);
      line_ += ')';
    }
    if (line_.size() > LINE_BREAK_AFTER) {
      close_run();
      // After the last byte a "+" would leave the expression without a right-hand side.
      if (!last) line_ += PLUS;
      end_line();
    }
  }
  // Ends the text: the last line when something stands on it.
  std::string finish() {
    if (!line_.empty()) {
      close_run();
      end_line();
    }
    return std::move(out_);
  }
  // Counts finished lines only; the open line is not in out_ until end_line. The caller therefore
  // measures the size again after finish.
  bool full() const { return out_.size() >= static_cast<std::size_t>(MAX_BITMAP_TEXT); }

 private:
  void close_run() {
    if (run_open_) line_ += QUOTE;
    run_open_ = false;
  }
  void end_line() {
    out_ += line_;
    out_ += '\n';
    line_.clear();
  }

  std::string out_;
  std::string line_;
  bool run_open_ = false;
};

// After a checkpoint: whether the program is to stop here (the handler did not let it go on).
bool halted() { return rt::check() && rt::failed(); }

}  // namespace

std::string bytes_to_text(std::string_view bytes) {
  TextBuilder text;
  for (std::size_t i = 0; i < bytes.size() && !text.full(); ++i)
    text.add(static_cast<unsigned char>(bytes[i]), i + 1 == bytes.size());
  // A file within the size limit can still end here: 7500 bytes of 255 need nine characters each
  // with their "+", 67,500 in all, over the limit of 50,000.
  if (text.full()) return {};
  std::string result = text.finish();
  if (result.size() >= static_cast<std::size_t>(MAX_BITMAP_TEXT)) return {};
  return result;
}

std::string BMPFILETOTEXT(std::string_view file) {
  rt::Call call(CLASS, "BMPFILETOTEXT", 0, BMPTOTXT_ERRORHANDLER);
  // The size is checked first, so an oversized file is refused before the picture is loaded.
  const int32_t size = rt::FILESIZE(file);
  if (size > MAX_BITMAP_FILE) {
    SYSTEM::MSGBOX("Bitmap file is too large to be converted.");
    return {};
  }
  if (size < 1) {
    SYSTEM::MSGBOX("The following bitmap file:\n\n\t'" + std::string(file) + "'\n\nis empty or does not exist.");
    return {};
  }
  rt::Str loaded;
  rt::LOADPICTURE(file, loaded);
  if (rt::failed()) {
    // A file the picture reader cannot take is reported and refused, by name (and for a file it
    // could not read, why); the program goes on.
    const int32_t number = rt::pending();
    const std::string detail = rt::error_in_contents() ? std::string() : rt::error_detail();
    rt::mark_handled();
    SYSTEM::MSGBOX(std::string(rt::ERRORTEXT(number)) + " (error " + std::to_string(number) + ").\n" +
                   (detail.empty() ? "The following bitmap file:\n\n\t'" + std::string(file) + "'\n\n" : detail + "\n") +
                   "The bitmap file could not be properly converted.");
    return {};
  }
  const std::string picture = loaded.take();
  if (rt::accepted_picture(picture).length != static_cast<int32_t>(picture.size()))
    rt::raise_assertion("length of the picture's text = length of the picture");
  if (halted()) return {};
  const std::string text = bytes_to_text(picture);
  if (text.empty()) {
    SYSTEM::MSGBOX("The bitmap file is too large to be converted.");
    return {};
  }
  // The text is given out only if it reads back to the same picture. A halt while reading back
  // must be tested before the comparison, because LITERALTOBYTESTRING then returns only part of
  // the bytes.
  const std::string back = LITERALTOBYTESTRING(text);
  if (halted()) return {};
  if (rt::TBITMAP(back) != picture) {
    SYSTEM::MSGBOX("The bitmap file could not be properly converted.");
    return {};
  }
  return text;
}

// Walks the text token by token from the 1-based position, which STRNEXTTOKEN moves on. Only
// number tokens and quoted tokens add bytes. Tokens that begin with anything else, such as a
// letter or a bracket, are passed over, so in Chr(65) it is the 65 that yields the byte.
std::string LITERALTOBYTESTRING(std::string_view text) {
  rt::Call call(CLASS, "LITERALTOBYTESTRING", 0, BMPTOTXT_ERRORHANDLER);
  std::string bytes;
  int32_t position = 1;
  rt::Str token;
  while (static_cast<int64_t>(position) <= static_cast<int64_t>(text.size())) {
    rt::STRNEXTTOKEN(text, position, token);
    const std::string& t = token.str();
    if (t.empty()) {
      // Steps over one character when no token was found; without this the loop might never reach
      // the end of the text.
      ++position;
      continue;
    }
    const char first = t.front();
    // A lone "+" joins pieces. It must be caught before the next test, which would take it for the
    // sign of a number.
    if (t.size() == 1 && first == PLUS) continue;
    if (first == PLUS || first == MINUS || (first >= DIGIT_0 && first <= DIGIT_9)) {
      const int32_t code = SYSTEM::CVTI(t);
      if (halted()) return bytes;
      if (code < 0 || code > 255) rt::raise(684);
      if (halted()) return bytes;
      bytes += SYSTEM::CHR(code);
    } else if (first == QUOTE) {
      // Drops the first and last character, the quotes: a four-character token "AB" adds two
      // bytes. A token that is a single quote adds nothing.
      if (t.size() >= 2) bytes.append(t, 1, t.size() - 2);
    }
  }
  return bytes;
}

int32_t CLRNUMTORGB(int32_t number) {
  return number >= 0 && number < static_cast<int32_t>(PALETTE.size()) ? PALETTE[static_cast<std::size_t>(number)].value
                                                                        : SYSTEM::COLOR_BLACK;
}

// The result 0 is also black's own number, so it does not tell an unknown colour from black;
// RGBTOSTR does, by returning an empty string.
int32_t RGBTOCLRNUM(int32_t colour) {
  const int32_t i = palette_index(colour);
  return i < 0 ? 0 : i;
}

std::string RGBTOSTR(int32_t colour) {
  const int32_t i = palette_index(colour);
  return i < 0 ? std::string() : std::string(PALETTE[static_cast<std::size_t>(i)].name);
}

// Red is the lowest byte of a colour value but comes first in the text, so 0x0000FF gives
// "FF0000". Each part is padded to two digits, which keeps the length at six.
std::string RGBTOHEXSTR(int32_t colour) {
  return SYSTEM::HEXSTR(SYSTEM::GETRVALUE(colour), 2, "0") + SYSTEM::HEXSTR(SYSTEM::GETGVALUE(colour), 2, "0") +
         SYSTEM::HEXSTR(SYSTEM::GETBVALUE(colour), 2, "0");
}

void BMPTOTXT_ERRORHANDLER(int32_t number) {
  if (number != rt::ERR_FIXED_STRING && number != rt::ERR_ASSERT) {
    SYSTEM::SYSTEM_ERRORHANDLER(number);
    return;
  }
  // Entered only for the two numbers handled here; the others have already gone to SYSTEM's
  // handler. When entry is refused, the error is not marked handled. Once entered, the routine
  // must run through to reset_errorhandler at its end.
  if (!SYSTEM::enter_errorhandler()) return;
  if (number == rt::ERR_ASSERT) {
    rt::PLAYSOUND("");
    SYSTEM::MSGBOX("Error",
                   std::string(rt::ERRORTEXT(number)) + " (error " + std::to_string(number) + ").\n" +
                       "The bitmap file could not be properly converted.\n"
                       "There is an error in the conversion routine.\n"
                       "The resulting bitmap should not be used.\n",
                   "OK\n");
  }
  rt::mark_handled();
  SYSTEM::reset_errorhandler();
}

void BMPTOTXT_UNITINIT() {
  // The shared unit state decides whether this call does the work. When the answer is false,
  // SYSTEM is left alone; the clean-up below asks the same state.
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
}

void BMPTOTXT_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
}

}  // namespace BMPTOTXT
