// Pictures: recognising them, loading and saving them, and the picture of what was drawn.
#include <algorithm>

#include "kesh/bitmap.h"
#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// The tests build small bitmaps and an icon byte by byte, hand them to the picture calls and
// compare what comes back. Size recognition is tested first because the calls that fill a buffer
// report no length: a caller finds the end of a picture from its own header. Later tests move
// pictures between files, buffers and a control. The last one draws in a window and checks single
// pixels of the picture taken from it.
std::string u32(uint32_t v) {
  std::string s(4, '\0');
  // Bitmap and icon numbers are stored lowest byte first: 40 becomes the bytes 40, 0, 0, 0.
  // Shifting them out gives that order on any machine.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
std::string u16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A 40-byte header, a 16-colour palette and 4-bit rows: a packed bitmap without file header.
std::string packed_dib(int32_t width, int32_t height) {
  // The fields are header size, width, height, planes, bits per pixel, compression, image size,
  // two resolutions, colours used and colours that matter. The image size is left 0, so a reader
  // has to work it out from width, height and bits.
  std::string b = u32(40) + u32(width) + u32(height) + u16(1) + u16(4) + u32(0) + u32(0) +
                  u32(0) + u32(0) + u32(16) + u32(0);
  b += std::string(16 * 4, '\x11');
  // Rows are padded to whole groups of 4 bytes. A width of 13 gives (52 + 31) / 32 = 2 groups, so
  // 8 bytes a row and 72 for 9 rows.
  b += std::string(static_cast<std::size_t>((width * 4 + 31) / 32 * 4 * height), '\x22');
  return b;
}

std::string bmp_file(int32_t width, int32_t height) {
  std::string dib = packed_dib(width, height);
  // The 14-byte file header holds the mark, the whole file's size, a reserved field and the offset
  // of the pixels, which follow both headers and the 64-byte palette at 118.
  return "BM" + u32(static_cast<uint32_t>(14 + dib.size())) + u32(0) + u32(14 + 40 + 64) + dib;
}

int32_t size_of(std::string_view bytes) {
  // The size starts at -1, so a call that leaves it unset does not pass for one that answers 0.
  int32_t w, h, bits, size = -1, colours;
  GetBitmapInfo(bytes.data(), static_cast<int32_t>(bytes.size()), &w, &h, &bits, &size, &colours);
  return size;
}

class PictureTest : public KeshTest {
 protected:
  std::string write(const std::string& name, std::string_view bytes) {
    test::write_file(folder.file(name), bytes);
    return folder.file(name);
  }
  // Each test gets its own folder, as the fixture is built anew for every test.
  test::TempDir folder;
};

TEST_F(PictureTest, BitmapInfoGivesTheSizeOfPicturesAndZeroForOtherBytes) {
  const std::string bmp = bmp_file(7, 3);
  int32_t w = 0, h = 0, bits = 0, size = 0, colours = 0;
  EXPECT_EQ(0, GetBitmapInfo(bmp.data(), static_cast<int32_t>(bmp.size()), &w, &h, &bits, &size, &colours));
  EXPECT_EQ(static_cast<int32_t>(bmp.size()), size);
  EXPECT_EQ((std::vector<int32_t>{7, 3, 4, 16}), (std::vector<int32_t>{w, h, bits, colours}));

  std::string random(13, '\0');
  uint32_t seed = 12345;
  // A fixed seed gives the same 13 bytes in every run, so the expected 0 cannot change by chance.
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  struct Case {
    std::string name;
    std::string bytes;
    int32_t size;
  } cases[] = {
      {"packed bitmap 16x16", packed_dib(16, 16), 40 + 64 + 8 * 16},
      {"packed bitmap 13x9 (rows padded)", packed_dib(13, 9), 40 + 64 + 8 * 9},
      {"13 random bytes", random, 0},
      {"zeros", std::string(4096, '\0'), 0},
      {"a bitmap's header cut short", bmp.substr(0, 30), 0},
      {"a file header alone", bmp.substr(0, 14), 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size, size_of(c.bytes)) << c.name;
  // Unrecognised bytes also give an error code, not just a size of 0.
  EXPECT_EQ(710, GetBitmapInfo(random.data(), 13, &w, &h, &bits, &size, &colours));
}

TEST_F(PictureTest, ABitmapWithAByteAppendedStillClaimsItsOwnSize) {
  const std::string bmp = bmp_file(4, 4);
  // The size comes from the header, 14 + 40 + 64 + 16 = 134, not from the 135 bytes passed.
  // Reading pictures out of oversized buffers depends on this.
  EXPECT_EQ(static_cast<int32_t>(bmp.size()), size_of(bmp + "x"));
}

TEST_F(PictureTest, APackedBitmapGetsTheFileHeaderInFront) {
  EXPECT_EQ(bmp_file(13, 9), bmp_file_of_dib(packed_dib(13, 9)));
  EXPECT_EQ(bmp_file(4, 4), bmp_file_of_dib(packed_dib(4, 4) + "x")) << "bytes past its size";
  EXPECT_EQ("", bmp_file_of_dib(bmp_file(4, 4))) << "a file already";
  EXPECT_EQ("", bmp_file_of_dib(packed_dib(4, 4).substr(0, 30))) << "a header cut short";
}

TEST_F(PictureTest, IconsAreRecognised) {
  // A 6-byte header and one 16-byte directory entry put the image at offset 22; with its 100 bytes
  // the icon has 122. The image itself is all zeros, so the width of 32 can come only from the
  // entry.
  std::string icon = u16(0) + u16(1) + u16(1) + std::string{32, 32, 0, 0} + u16(1) + u16(32) +
                     u32(100) + u32(22);
  icon += std::string(100, '\0');
  int32_t w, h, bits, size, colours;
  GetBitmapInfo(icon.data(), static_cast<int32_t>(icon.size()), &w, &h, &bits, &size, &colours);
  EXPECT_EQ(122, size);
  EXPECT_EQ(32, w);
}

TEST_F(PictureTest, LoadPictureReadsAPictureFileIntoTheBuffer) {
  const std::string bmp = bmp_file(5, 5);
  std::string path = write("a.bmp", bmp);
  std::vector<char> buf(4096000, '\0');
  // With handle 0 the picture goes into the buffer.
  EXPECT_EQ(0, LoadPicture(0, path.c_str(), 0, buf.data(), static_cast<int32_t>(buf.size()), "Tbitmap"));
  EXPECT_EQ(bmp, std::string(buf.data(), bmp.size()));

  std::vector<char> zeros(64, '\0');
  // A file that cannot be found gives 651, one that holds no picture 710. Afterwards the buffer
  // must still hold nothing that reads as a picture.
  EXPECT_EQ(651, LoadPicture(0, folder.file("missing.bmp").c_str(), 0, zeros.data(), 64, "Tbitmap"));
  std::string text = write("a.txt", "not a picture at all");
  EXPECT_EQ(710, LoadPicture(0, text.c_str(), 0, zeros.data(), 64, "Tbitmap"));
  EXPECT_EQ(0, size_of(std::string_view(zeros.data(), zeros.size())));

  // Pictures far larger than the first block read and a buffer that holds all of them.
  for (const int32_t side : {64, 700}) {
    const std::string large = bmp_file(side, side);
    const std::string large_path = write("large.bmp", large);
    // Clearing removes the previous picture, so the comparison sees only this load and the zero
    // behind the picture shows that nothing was written past its end.
    std::fill(buf.begin(), buf.end(), '\0');
    EXPECT_EQ(0, LoadPicture(0, large_path.c_str(), 0, buf.data(), static_cast<int32_t>(buf.size()), "Tbitmap"));
    EXPECT_EQ(large, std::string(buf.data(), large.size())) << side;
    EXPECT_EQ('\0', buf[large.size()]) << side;
  }

  std::string backslashed = path;
  // Paths written with backslashes have to open the same file.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  EXPECT_EQ(0, LoadPicture(0, backslashed.c_str(), 0, buf.data(), static_cast<int32_t>(buf.size()), "Tbitmap"));
}

TEST_F(PictureTest, PicturesOfControlsAndSavingThem) {
  define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 100 100",
         {"NAME=pic;TYPEOF=Bitmapbutton;POSITION=0 0 20 20;ID=5"});
  load("dlg");
  const std::string bmp = bmp_file(3, 2);
  EXPECT_EQ(0, SetPicture("dlg", 5, bmp.data(), static_cast<int32_t>(bmp.size())));
  std::vector<char> buf(4096, '\0');
  EXPECT_EQ(0, GetPicture("dlg", 5, buf.data(), static_cast<int32_t>(buf.size())));
  EXPECT_EQ(bmp, std::string(buf.data(), bmp.size()));

  std::string out = folder.file("saved.bmp");
  // Null bytes together with a control's handle save the picture that control holds. Without a
  // handle there is nothing to save, hence 710 below.
  EXPECT_EQ(0, SavePicture(GetHandle("dlg", 5, 0), nullptr, 0, "Bitmapbutton", out.c_str()));
  EXPECT_EQ(bmp, test::read_file(out));
  EXPECT_EQ(710, SavePicture(0, nullptr, 0, "Tbitmap", out.c_str()));

  std::string file = write("b.bmp", bmp_file(9, 4));
  // Given a handle, loading puts the picture into the control and needs no buffer.
  EXPECT_EQ(0, LoadPicture(0, file.c_str(), GetHandle("dlg", 5, 0), nullptr, 0, "Bitmapbutton"));
  int32_t w = 0, h = 0;
  PictureWidth(GetHandle("dlg", 0, 0), file.c_str(), -1, 0x200, &w);
  PictureHeight(GetHandle("dlg", 0, 0), file.c_str(), -1, 0x200, &h);
  EXPECT_EQ(9, w);
  EXPECT_EQ(4, h);
  EXPECT_EQ(702, PictureWidth(4711, file.c_str(), -1, 0x200, &w));
  // The failed call resets the 9 left from before, so a caller that ignores the code does not use
  // an old width.
  EXPECT_EQ(0, w);
}

TEST_F(PictureTest, ThePictureOfAWindowIsWhatWasDrawnInIt) {
  define("NAME=offscreen;TYPEOF=Dialog;POSITION=0 0 100 100");
  int32_t h = load("offscreen");
  // The drawing area is 4 wide and 3 high, which sets the size of the picture read below.
  StartGraph("offscreen", 0, 0, 4, 3, 0, 1);
  SetBackColour("offscreen", 0, 0x0000FF);
  SetForeColour("offscreen", 0, 0x00FF00);
  DrawShape(h, 0, 0, 0, 0, 3, 2);  // a filled rectangle without border
  DrawPoint(h, 1, 1, 1);
  std::vector<char> buf(4096000, '\0');
  ASSERT_EQ(0, GetPicture("offscreen", 0, buf.data(), static_cast<int32_t>(buf.size())));
  std::string_view bytes(buf.data(), buf.size());
  int32_t size = size_of(bytes);
  // The picture has 24 bits a pixel and no palette: 54 bytes of headers and 3 rows of 4 * 3 = 12
  // bytes, which need no padding.
  ASSERT_EQ(14 + 40 + 3 * 12, size);
  std::string picture(buf.data(), static_cast<std::size_t>(size));
  // Bottom-up rows of blue, green, red bytes: the top row is the last.
  auto pixel = [&](int x, int y) {
    // Pixel (1, 1) lies at 54 + 1 * 12 + 3 = 69. Putting the blue byte highest gives the same
    // layout as the colours set above, where 0x0000FF is red.
    std::size_t at = 54 + static_cast<std::size_t>(2 - y) * 12 + x * 3;
    return static_cast<unsigned char>(picture[at]) << 16 |
           static_cast<unsigned char>(picture[at + 1]) << 8 | static_cast<unsigned char>(picture[at + 2]);
  };
  EXPECT_EQ(0x0000FF, pixel(0, 0));
  EXPECT_EQ(0x00FF00, pixel(1, 1));
  // The far corner is filled too, so the rectangle includes its end point (3, 2).
  EXPECT_EQ(0x0000FF, pixel(3, 2));
}

}  // namespace
}  // namespace kesh::testing
