// The mark font: how a widget draws a byte that starts no UTF-8 character. A widget holds such a
// byte as one private-use character (convert.cpp: U+F700 and the byte's value); this font, made
// here and given to the toolkit when the back-end starts, draws each of those 128 characters as
// the Code window marks the byte: "xE9" light on a dark box. Every font the back-end makes
// (qfont) names it after its own family, so that those characters come from it and every other
// from the font itself; the toolkit's own font (menus, tips, boxes) finds it as it finds any
// character it lacks.
//
// The font is a TrueType font of simple outlines: per glyph a box with its corners cut, and
// holes in it where the pixels of "x" and the two hexadecimal digits lie (a 3 by 5 grid each).
#include <QFontDatabase>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kesh/qt/qt.h"

namespace kesh::qt {

namespace {

// Big-endian writing, as the font's tables are.
struct Bytes {
  std::string out;
  void u8(uint32_t v) { out += static_cast<char>(v & 0xFF); }
  void u16(int32_t v) {
    u8(static_cast<uint32_t>(v) >> 8);
    u8(static_cast<uint32_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<int32_t>(v >> 16));
    u16(static_cast<int32_t>(v & 0xFFFF));
  }
};

// The glyphs' pixels, rows from the top: the digits 0-9, A-F, and "x" (its three lower rows).
constexpr std::array<const char*, 17> PIXELS = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
    "010101111101101", "110101110101110", "011100100100011", "110101101101110", "111100111100111",
    "111100111100100", "000000101010101"};
constexpr int X_PIXELS = 16;

constexpr int UNITS_PER_EM = 1024;
constexpr int CELL = 110;  // a pixel of the grid, in font units
// The box: from half a cell after the origin, 13 cells wide (a cell on either side of the three
// characters of 3 cells and the 2 between them), from a cell below the base line to a cell above
// the characters; the advance leaves half a cell after it.
constexpr int BOX_LEFT = CELL / 2, BOX_RIGHT = BOX_LEFT + 13 * CELL, BOX_BOTTOM = -CELL, BOX_TOP = 6 * CELL;
constexpr int ADVANCE = BOX_RIGHT + CELL / 2;
constexpr int MARKS = 128;  // glyph 0 is the empty .notdef, glyph n the mark of byte 0x7F + n
constexpr int MOST_CONTOURS = 1 + 3 * 5 * 2, MOST_POINTS = 8 + 4 * 3 * 5 * 2;

struct Point {
  int x, y;
};

// The outline of the mark of one byte: the box (clockwise), and a hole (counter-clockwise) for
// each run of pixels of a row.
std::string mark_glyph(int byte) {
  std::vector<std::vector<Point>> contours;
  const int cut = CELL / 2;
  contours.push_back({{BOX_LEFT, BOX_BOTTOM + cut},
                      {BOX_LEFT, BOX_TOP - cut},
                      {BOX_LEFT + cut, BOX_TOP},
                      {BOX_RIGHT - cut, BOX_TOP},
                      {BOX_RIGHT, BOX_TOP - cut},
                      {BOX_RIGHT, BOX_BOTTOM + cut},
                      {BOX_RIGHT - cut, BOX_BOTTOM},
                      {BOX_LEFT + cut, BOX_BOTTOM}});
  const std::array<int, 3> shown = {X_PIXELS, byte >> 4, byte & 0xF};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char* pixels = PIXELS[static_cast<std::size_t>(shown[i])];
    const int left = BOX_LEFT + CELL + static_cast<int>(i) * 4 * CELL;
    for (int row = 0; row < 5; ++row) {
      const int top = (5 - row) * CELL;
      for (int column = 0; column < 3;) {
        if (pixels[row * 3 + column] != '1') {
          ++column;
          continue;
        }
        int end = column;
        while (end < 3 && pixels[row * 3 + end] == '1') ++end;
        const int x1 = left + column * CELL, x2 = left + end * CELL;
        contours.push_back({{x1, top - CELL}, {x2, top - CELL}, {x2, top}, {x1, top}});
        column = end;
      }
    }
  }
  Bytes g;
  g.u16(static_cast<int32_t>(contours.size()));
  g.u16(BOX_LEFT);
  g.u16(BOX_BOTTOM);
  g.u16(BOX_RIGHT);
  g.u16(BOX_TOP);
  int points = 0;
  for (const auto& contour : contours) {
    points += static_cast<int>(contour.size());
    g.u16(points - 1);
  }
  g.u16(0);  // no instructions
  for (int i = 0; i < points; ++i) g.u8(1);  // every point on the curve; coordinates in 16 bits
  int last = 0;
  for (const auto& contour : contours)
    for (const Point& p : contour) g.u16(p.x - std::exchange(last, p.x));
  last = 0;
  for (const auto& contour : contours)
    for (const Point& p : contour) g.u16(p.y - std::exchange(last, p.y));
  while (g.out.size() % 4 != 0) g.u8(0);
  return g.out;
}

uint32_t checksum(const std::string& table) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < table.size() ? static_cast<unsigned char>(table[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

std::string name_table(const std::string& family) {
  const std::vector<std::pair<int, std::string>> names = {{1, family}, {2, "Regular"}, {4, family}, {6, "IdeByteMarks"}};
  Bytes t, strings;
  t.u16(0);
  t.u16(static_cast<int32_t>(names.size()));
  t.u16(6 + 12 * static_cast<int32_t>(names.size()));
  for (const auto& [id, text] : names) {
    std::string utf16;
    for (char c : text) utf16 += {'\0', c};
    t.u16(3);  // Windows, Unicode BMP, US English
    t.u16(1);
    t.u16(0x409);
    t.u16(id);
    t.u16(static_cast<int32_t>(utf16.size()));
    t.u16(static_cast<int32_t>(strings.out.size()));
    strings.out += utf16;
  }
  return t.out + strings.out;
}

const char* const FAMILY = "IDE Byte Marks";

std::string mark_font() {
  std::string glyphs;
  Bytes loca;
  loca.u32(0);
  loca.u32(0);  // .notdef has no outline
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    glyphs += mark_glyph(byte);
    loca.u32(static_cast<uint32_t>(glyphs.size()));
  }
  Bytes head;
  head.u32(0x10000);
  head.u32(0x10000);
  head.u32(0);  // the whole font's checksum adjustment, set below
  head.u32(0x5F0F3CF5);
  head.u16(0x000B);
  head.u16(UNITS_PER_EM);
  for (int i = 0; i < 4; ++i) head.u32(0);  // made and changed: no dates
  head.u16(BOX_LEFT);
  head.u16(BOX_BOTTOM);
  head.u16(BOX_RIGHT);
  head.u16(BOX_TOP);
  head.u16(0);  // regular
  head.u16(8);
  head.u16(2);
  head.u16(1);  // long offsets in loca
  head.u16(0);
  Bytes hhea;
  hhea.u32(0x10000);
  hhea.u16(BOX_TOP);
  hhea.u16(BOX_BOTTOM);
  hhea.u16(0);
  hhea.u16(ADVANCE);
  hhea.u16(0);
  hhea.u16(0);
  hhea.u16(BOX_RIGHT);
  hhea.u16(1);  // upright caret
  hhea.u16(0);
  for (int i = 0; i < 5; ++i) hhea.u16(0);
  hhea.u16(0);
  hhea.u16(2);  // two metrics: .notdef's and the one every mark repeats
  Bytes hmtx;
  hmtx.u16(ADVANCE);
  hmtx.u16(0);
  hmtx.u16(ADVANCE);
  hmtx.u16(BOX_LEFT);
  for (int i = 1; i < MARKS; ++i) hmtx.u16(BOX_LEFT);
  Bytes maxp;
  maxp.u32(0x10000);
  maxp.u16(MARKS + 1);
  maxp.u16(MOST_POINTS);
  maxp.u16(MOST_CONTOURS);
  maxp.u16(0);
  maxp.u16(0);
  maxp.u16(2);
  for (int i = 0; i < 8; ++i) maxp.u16(0);
  // U+F780-U+F7FF to glyphs 1-128 (one segment and the closing one).
  Bytes cmap;
  cmap.u16(0);
  cmap.u16(1);
  cmap.u16(3);
  cmap.u16(1);
  cmap.u32(12);
  cmap.u16(4);
  cmap.u16(16 + 4 * 2 * 2);
  cmap.u16(0);
  cmap.u16(4);  // two segments, twice
  cmap.u16(4);
  cmap.u16(1);
  cmap.u16(0);
  cmap.u16(0xF7FF);
  cmap.u16(0xFFFF);
  cmap.u16(0);
  cmap.u16(0xF780);
  cmap.u16(0xFFFF);
  cmap.u16((1 - 0xF780) & 0xFFFF);
  cmap.u16(1);
  cmap.u16(0);
  cmap.u16(0);
  Bytes post;
  post.u32(0x30000);  // no glyph names
  for (int i = 0; i < 7; ++i) post.u32(0);
  const std::vector<std::pair<const char*, std::string>> tables = {
      {"cmap", cmap.out}, {"glyf", glyphs},    {"head", head.out}, {"hhea", hhea.out},  {"hmtx", hmtx.out},
      {"loca", loca.out}, {"maxp", maxp.out}, {"name", name_table(FAMILY)}, {"post", post.out}};
  Bytes font;
  font.u32(0x10000);
  font.u16(static_cast<int32_t>(tables.size()));
  font.u16(128);  // the binary search over 9 tables: 8 * 16, 3 steps, the 16 left
  font.u16(3);
  font.u16(static_cast<int32_t>(tables.size()) * 16 - 128);
  std::string body;
  std::size_t head_at = 0;
  const std::size_t start = 12 + 16 * tables.size();
  for (const auto& [tag, table] : tables) {
    std::string padded = table;
    padded.resize((padded.size() + 3) / 4 * 4, '\0');
    if (std::string(tag) == "head") head_at = start + body.size();
    font.out.append(tag, 4);
    font.u32(checksum(padded));
    font.u32(static_cast<uint32_t>(start + body.size()));
    font.u32(static_cast<uint32_t>(table.size()));
    body += padded;
  }
  std::string whole = font.out + body;
  const uint32_t adjustment = 0xB1B0AFBA - checksum(whole);
  for (int i = 0; i < 4; ++i) whole[head_at + 8 + static_cast<std::size_t>(i)] = static_cast<char>(adjustment >> (24 - 8 * i));
  return whole;
}

}  // namespace

const QString& mark_family() {
  static const QString family = QString::fromLatin1(FAMILY);
  return family;
}

void use_byte_marks() {
  static bool added = false;
  if (added) return;
  added = true;
  const std::string font = mark_font();
  QFontDatabase::addApplicationFontFromData(QByteArray(font.data(), static_cast<qsizetype>(font.size())));
}

}  // namespace kesh::qt
