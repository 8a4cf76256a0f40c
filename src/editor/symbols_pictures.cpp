// SYMBOLS: the eight pictures of the symbol kinds, as device-independent bitmaps without a file
// header: a 40-byte information header, the 16-colour palette and 15 rows of 16 pixels at four
// bits, stored bottom row first, the left pixel in the high half of a byte.
#include <array>
#include <string>

#include "editor/symbols.h"

namespace SYMBOLS {

namespace {

constexpr int WIDTH = 16;
constexpr int HEIGHT = 15;
constexpr int ROW_BYTES = 8;

// The standard 16-colour palette as red, green, blue, and the letter each colour has in the
// drawings below.
struct Colour {
  char letter;
  unsigned char red, green, blue;
};
constexpr std::array<Colour, 16> PALETTE = {{
    {'K', 0x00, 0x00, 0x00},  // black
    {'r', 0x80, 0x00, 0x00},  // dark red
    {'e', 0x00, 0x80, 0x00},  // dark green
    {'y', 0x80, 0x80, 0x00},  // dark yellow
    {'b', 0x00, 0x00, 0x80},  // dark blue
    {'m', 0x80, 0x00, 0x80},  // dark magenta
    {'c', 0x00, 0x80, 0x80},  // dark cyan
    {'l', 0xC0, 0xC0, 0xC0},  // light grey
    {'g', 0x80, 0x80, 0x80},  // dark grey
    {'R', 0xFF, 0x00, 0x00},  // red
    {'E', 0x00, 0xFF, 0x00},  // green
    {'Y', 0xFF, 0xFF, 0x00},  // yellow
    {'B', 0x00, 0x00, 0xFF},  // blue
    {'M', 0xFF, 0x00, 0xFF},  // magenta
    {'C', 0x00, 0xFF, 0xFF},  // cyan
    {'.', 0xFF, 0xFF, 0xFF},  // white
}};

using Drawing = std::array<const char*, HEIGHT>;  // top row first

// A small window: black outline and dark-blue title bar around the client rows given.
constexpr Drawing window(const std::array<const char*, 9>& client) {
  Drawing d = {"................", "KKKKKKKKKKKKKKKK", "KbbbbbbbbbbbbbbK", "KbbbbbbbbbbbbbbK", "KKKKKKKKKKKKKKKK"};
  for (std::size_t i = 0; i < client.size(); ++i) d[5 + i] = client[i];
  d[14] = "KKKKKKKKKKKKKKKK";
  return d;
}

const std::array<Drawing, 8> DRAWINGS = {{
    // 1 const: a cyan frame holding a C
    {"................",
     ".CCCCCCCCCCCCCc.",
     ".CCCCCCCCCCCCcc.",
     ".CC..........cc.",
     ".CC...KKKKK..cc.",
     ".CC..KK...KK.cc.",
     ".CC..KK......cc.",
     ".CC..KK......cc.",
     ".CC..KK......cc.",
     ".CC..KK...KK.cc.",
     ".CC...KKKKK..cc.",
     ".CC..........cc.",
     ".Cccccccccccccc.",
     ".cccccccccccccc.",
     "................"},
    // 2 type: the same frame holding a T with a small x at its lower right
    {"................",
     ".CCCCCCCCCCCCCc.",
     ".CCCCCCCCCCCCcc.",
     ".CC..........cc.",
     ".CC.KKKKKK...cc.",
     ".CC.KKKKKK...cc.",
     ".CC...KK.....cc.",
     ".CC...KK.....cc.",
     ".CC...KK.....cc.",
     ".CC...KK.K.K.cc.",
     ".CC...KK..K..cc.",
     ".CC......K.K.cc.",
     ".Cccccccccccccc.",
     ".cccccccccccccc.",
     "................"},
    // 3 function: a red frame holding f()
    {"................",
     ".RRRRRRRRRRRRRr.",
     ".RRRRRRRRRRRRrr.",
     ".RR..........rr.",
     ".RR..KK......rr.",
     ".RR.K...K.K..rr.",
     ".RRKKK.K...K.rr.",
     ".RR.K..K...K.rr.",
     ".RR.K..K...K.rr.",
     ".RR.K..K...K.rr.",
     ".RR.K...K.K..rr.",
     ".RR..........rr.",
     ".Rrrrrrrrrrrrrr.",
     ".rrrrrrrrrrrrrr.",
     "................"},
    // 4 window: a label, a text field and two round buttons
    window({"K..............K",
            "K.ll..KKKKKKKK.K",
            "K.....K......K.K",
            "K.....KKKKKKKK.K",
            "K..............K",
            "K..ggg....ggg..K",
            "K.g...g..g...g.K",
            "K..ggg....ggg..K",
            "K..............K"}),
    // 5 other visual object: "Ctl"
    window({"K..............K",
            "K..............K",
            "K.KKK.KKK.K....K",
            "K.K....K..K....K",
            "K.K....K..K....K",
            "K.K....K..K....K",
            "K.KKK..K..KKK..K",
            "K..............K",
            "K..............K"}),
    // 6 debug: a grey frame holding an insect
    {"................",
     ".llllllllllllll.",
     ".lllllllllllllg.",
     ".ll.K.....K..gg.",
     ".ll..K...K...gg.",
     ".ll...KKK....gg.",
     ".llK.KKKKK.K.gg.",
     ".ll.KKKKKKK..gg.",
     ".llK.KKKKK.K.gg.",
     ".ll.KKKKKKK..gg.",
     ".llK..KKK..K.gg.",
     ".ll..........gg.",
     ".lgggggggggggggg",
     ".ggggggggggggggg",
     "................"},
    // 7 class: a page with a shadow, covered with lines of marks
    {"................",
     ".KKKKKKKKKKKK...",
     ".K..........Kg..",
     ".K.KKK.llll.Kg..",
     ".K..........Kg..",
     ".K.llll.KK..Kg..",
     ".K..........Kg..",
     ".K.KK.lllll.Kg..",
     ".K..........Kg..",
     ".K.lll.KKK..Kg..",
     ".K..........Kg..",
     ".K.KKKK.ll..Kg..",
     ".K..........Kg..",
     ".KKKKKKKKKKKKg..",
     "..gggggggggggg.."},
    // 8 any other sort: a question mark
    {"................",
     ".....MMMMM......",
     "....MMmmmMMm....",
     "...MMm....MMm...",
     "...MMm....MMm...",
     "....m.....MMm...",
     ".........MMm....",
     "........MMm.....",
     ".......MMm......",
     ".......MMm......",
     "........m.......",
     "................",
     ".......MMm......",
     ".......MMm......",
     "........m......."},
}};

int colour_index(char letter) {
  for (std::size_t i = 0; i < PALETTE.size(); ++i)
    if (PALETTE[i].letter == letter) return static_cast<int>(i);
  return 15;
}

std::string bitmap(const Drawing& drawing) {
  std::string out;
  out.reserve(224);
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  put32(40);                          // header size
  put32(WIDTH);
  put32(HEIGHT);                      // positive: rows stored bottom-up
  put16(1);                           // planes
  put16(4);                           // bits per pixel
  put32(0);                           // no compression
  put32(ROW_BYTES * HEIGHT);          // image size
  put32(3790);                        // pixels per metre, x and y
  put32(3800);
  put32(0);                           // colours used
  put32(0);                           // colours important
  for (const Colour& c : PALETTE) {
    out += static_cast<char>(c.blue);
    out += static_cast<char>(c.green);
    out += static_cast<char>(c.red);
    out += '\0';
  }
  for (int row = HEIGHT - 1; row >= 0; --row) {
    const std::string_view line = drawing[static_cast<std::size_t>(row)];
    for (int x = 0; x < WIDTH; x += 2)
      out += static_cast<char>(colour_index(line[static_cast<std::size_t>(x)]) << 4 |
                               colour_index(line[static_cast<std::size_t>(x + 1)]));
  }
  return out;
}

}  // namespace

const std::string& PICTURE(int32_t n) {
  static const std::array<std::string, 8> pictures = [] {
    std::array<std::string, 8> p;
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = bitmap(DRAWINGS[i]);
    return p;
  }();
  static const std::string none;
  return n >= 1 && n <= 8 ? pictures[static_cast<std::size_t>(n - 1)] : none;
}

}  // namespace SYMBOLS
