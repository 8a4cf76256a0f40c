// SYMBOLS: the eight pictures of the symbol kinds, as device-independent bitmaps without a file
// header: a 40-byte information header, the 16-colour palette and 15 rows of 16 pixels at four
// bits, stored bottom row first, the left pixel in the high half of a byte.
#include <array>
#include <string>
#include <string_view>

#include "editor/symbols.h"
#include "kesh/bitmap.h"

namespace SYMBOLS {

namespace {

constexpr int WIDTH = 16;
constexpr int HEIGHT = 15;

// The letter each entry of the standard 16-colour palette has in the drawings below, in entry
// order: black, dark red, dark green, dark yellow, dark blue, dark magenta, dark cyan, light
// grey, dark grey, red, green, yellow, blue, magenta, cyan, white.
constexpr std::string_view LETTERS = "KreybmclgREYBMC.";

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

// The drawing as palette entries, one hexadecimal digit a pixel; any other letter is white.
std::string bitmap(const Drawing& drawing) {
  std::string rows;
  rows.reserve(WIDTH * HEIGHT);
  for (const char* line : drawing)
    for (int x = 0; x < WIDTH; ++x) {
      const std::size_t entry = LETTERS.find(line[x]);
      rows += "0123456789ABCDEF"[entry == std::string_view::npos ? 15 : entry];
    }
  return kesh::encode_dib4(WIDTH, HEIGHT, kesh::STANDARD_PALETTE, rows, 3790, 3800);
}

}  // namespace

std::string small_picture(const std::array<const char*, 15>& rows) { return bitmap(rows); }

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
