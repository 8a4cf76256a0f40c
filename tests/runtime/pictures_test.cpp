// Pictures: the acceptance test, loading, saving, reading and setting pictures, their sizes.
#include "runtime/pictures.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "kesh/bitmap.h"
#include "support/temp_dir.h"

namespace rt::testing {
namespace {

using namespace std::string_literals;

// A Windows bitmap file of w x h pixels of one colour.
std::string bitmap(int32_t w, int32_t h, int32_t colour = 0x0000FF) {
  // The width is widened before multiplying, so the product is formed in size_t and not in 32
  // bits.
  return kesh::encode_bmp(w, h, std::vector<int32_t>(static_cast<std::size_t>(w) * h, colour));
}

// Records what SetPicture was given; GetBitmapInfo may report a size of the test's choosing.
struct PictureSpy : kesh::Recorder {
  // bytes is empty both for a null pointer and for an empty picture, so whether a pointer came at
  // all is kept separately.
  bool picture_given = false;
  std::string bytes;
  int32_t report = -1;  // -1: what the library reports
  int32_t SetPicture(const char* name, int32_t id, const char* p, int32_t length) override {
    picture_given = p != nullptr;
    bytes = p != nullptr ? std::string(p, static_cast<std::size_t>(length)) : std::string();
    return Recorder::SetPicture(name, id, p, length);
  }
  int32_t GetBitmapInfo(const char* b, int32_t length, int32_t* w, int32_t* h, int32_t* bits, int32_t* size,
                        int32_t* colours) override {
    int32_t r = Recorder::GetBitmapInfo(b, length, w, h, bits, size, colours);
    // The real call runs first and its result is returned unchanged, so a test can pair a
    // successful examination with a wrong size.
    if (report >= 0) *size = report;
    return r;
  }
};

class PicturesTest : public GuiTest {
 protected:
  PicturesTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 40 30",
           {"NAME=button;TYPEOF=Pushbutton;POSITION=0 0 10 10;ID=10",
            "NAME=image;TYPEOF=Image;POSITION=0 10 10 10;ID=11"});
    load("dlg");
  }
  test::TempDir dir;
};

TEST_F(PicturesTest, TheAcceptanceTest) {
  const std::string good = bitmap(2, 2);
  struct Case {
    std::string picture;
    bool asked;   // GetBitmapInfo was called
    bool given;   // KESH received the bytes
  };
  const Case cases[] = {
      {"", false, false},
      {std::string(12, 'B'), false, false},  // 12 bytes never reach GetBitmapInfo
      {std::string(13, 'B'), true, false},   // 13 bytes are examined
      {good, true, true},
      {good + "x", true, false},             // the reported size is one byte less than its length
      {(good + "x").substr(0, good.size()), true, true},
  };
  for (const Case& c : cases) {
    // A fresh spy for each case starts its counts at zero, which the checks for exactly one call
    // rely on.
    PictureSpy k;
    kesh::ScopedApi use(k);
    SETPICTURE(control("dlg", 10), c.picture);
    EXPECT_EQ(c.asked, k.count("GetBitmapInfo") == 1) << c.picture.size();
    EXPECT_EQ(c.given, k.picture_given) << c.picture.size();
    if (c.given) {
      EXPECT_EQ(c.picture, k.bytes);
    }
    // SetPicture is called for a refused picture too, with a null pointer in place of the bytes.
    EXPECT_EQ(1, k.count("SetPicture"));
    EXPECT_EQ(0, pending()) << "a refused picture is no error";
  }
}

TEST_F(PicturesTest, AReportedSizeOfZeroOrOfAnotherLengthIsRefused) {
  const std::string good = bitmap(2, 2);
  // The picture itself is good both times, so the refusal can come only from the reported size:
  // none at all, or one byte more than was handed in.
  for (int32_t report : {0, static_cast<int32_t>(good.size()) + 1}) {
    PictureSpy k;
    k.report = report;
    kesh::ScopedApi use(k);
    SETPICTURE(control("dlg", 10), good);
    EXPECT_FALSE(k.picture_given) << report;
  }
}

TEST_F(PicturesTest, SetAndGetAControlsPicture) {
  const std::string picture = bitmap(3, 2);
  // Several rounds: the memory a reading was given goes to the next one, which must not hand
  // over the picture still in it for a control that has none.
  for (int round = 0; round < 3; ++round) {
    SETPICTURE(control("dlg", 10), picture);
    EXPECT_EQ(picture, GETPICTURE(control("dlg", 10)));
    SETPICTURE(control("dlg", 10), "not a picture at all");
    EXPECT_EQ("", GETPICTURE(control("dlg", 10))) << "a failing picture is handed over as no picture, round " << round;
  }
  EXPECT_EQ(0, pending());
  // The dialog was never loaded, so unlike a refused picture this leaves an error pending, and the
  // result is empty.
  EXPECT_EQ("", GETPICTURE(control("gone", 10)));
  EXPECT_EQ(702, pending());
}

TEST_F(PicturesTest, TbitmapKeepsEveryByte) {
  // The s suffix takes the literal's full length of 6 bytes. Built from a plain character pointer,
  // the string would end after "BM".
  const std::string text("BM\0\0\1\0"s);
  EXPECT_EQ(text, TBITMAP(text));
  EXPECT_EQ("", NEWTBITMAP());
}

TEST_F(PicturesTest, LoadingAPictureFile) {
  const std::string picture = bitmap(4, 3);
  test::write_file(dir.file("a.bmp"), picture + "trailing bytes");
  Str loaded;
  LOADPICTURE(dir.file("a.bmp"), loaded);
  EXPECT_EQ(picture, loaded.str()) << "cut to the size the picture reports";
  EXPECT_EQ(0, pending());

  // This target holds 10 characters, fewer than the picture has. Error 615 is raised and the old
  // content stays.
  Str small(10);
  small = "old";
  LOADPICTURE(dir.file("a.bmp"), small);
  EXPECT_EQ("old", small.str()) << "the target is not emptied first";
  EXPECT_EQ(615, pending());

  clear();
  // loaded still holds the first picture here, so the empty result shows that a file that cannot
  // be read empties the target, unlike the target that was too small.
  LOADPICTURE(dir.file("missing.bmp"), loaded);
  EXPECT_EQ("", loaded.str());
  EXPECT_EQ(651, pending());
}

TEST_F(PicturesTest, ALoadedPictureIsAtMost4096000BytesAndNeverCut) {
  // A picture the buffer cannot hold whole is refused, not cut: a cut picture is another one.
  const std::string big = bitmap(1200, 1200);  // 4,320,054 bytes
  ASSERT_GT(big.size(), 4096000u);
  test::write_file(dir.file("big.bmp"), big);
  Str loaded;
  LOADPICTURE(dir.file("big.bmp"), loaded);
  EXPECT_EQ(710, pending());
  EXPECT_EQ("", loaded.str());
  clear();
  // So is a file shorter than its header says: none of its missing bytes are made up.
  const std::string small = bitmap(16, 16);
  test::write_file(dir.file("cut.bmp"), small.substr(0, 100));
  LOADPICTURE(dir.file("cut.bmp"), loaded);
  EXPECT_EQ(710, pending());
  EXPECT_EQ("", loaded.str());
  clear();
}

TEST_F(PicturesTest, LoadingAndSavingStraightThroughControlsAndWindows) {
  const std::string picture = bitmap(2, 3);
  test::write_file(dir.file("in.bmp"), picture);
  LOADPICTURE_CONTROL(dir.file("in.bmp"), control("dlg", 11));
  EXPECT_EQ(picture, GETPICTURE(control("dlg", 11)));
  SAVEPICTURE_CONTROL(control("dlg", 11), dir.file("out.bmp"));
  EXPECT_EQ(picture, test::read_file(dir.file("out.bmp")));

  SAVEPICTURE_WINDOW(window("dlg"), dir.file("window.bmp"));
  EXPECT_EQ(GETPICTURE_WINDOW(window("dlg")), test::read_file(dir.file("window.bmp")));
  EXPECT_EQ(0, pending());

  // The file is good and it is the control that is not loaded, so the error is 702 and not one
  // about the picture.
  LOADPICTURE_CONTROL(dir.file("in.bmp"), control("gone", 11));
  EXPECT_EQ(702, pending());
}

TEST_F(PicturesTest, SavingTheBytesOfAPictureUnchecked) {
  SAVEPICTURE("not checked", dir.file("raw.bmp"));
  EXPECT_EQ("not checked", test::read_file(dir.file("raw.bmp")));
  EXPECT_EQ(0, pending());

  struct NullSeen : kesh::Recorder {
    bool null = false;
    int32_t SavePicture(int32_t h, const char* bytes, int32_t length, const char* type, const char* file) override {
      // An empty picture has to reach the library as a null pointer with length 0, not as a
      // pointer to an empty text.
      null = bytes == nullptr && length == 0;
      return Recorder::SavePicture(h, bytes, length, type, file);
    }
  } k;
  kesh::ScopedApi use(k);
  SAVEPICTURE("", dir.file("empty.bmp"));
  EXPECT_TRUE(k.null);
  EXPECT_EQ(710, pending()) << "KESH's result is recorded";
}

TEST_F(PicturesTest, TheWindowsPictureIsWhatWasDrawn) {
  // The drawing area is 8 by 6, and the picture read back has to have the same size.
  kesh::StartGraph("dlg", 0, 0, 8, 6, 0, 1);
  const std::string picture = GETPICTURE_WINDOW(window("dlg"));
  EXPECT_EQ(8, kesh::picture_info(picture).width);
  EXPECT_EQ(6, kesh::picture_info(picture).height);

  PictureSpy k;
  // GetPicture still delivers the bytes, but they go through the same size check as a picture
  // being set. The result is empty and no error is raised.
  k.report = 0;
  kesh::ScopedApi use(k);
  EXPECT_EQ("", GETPICTURE_WINDOW(window("dlg"))) << "GetPicture succeeded, but the size reported is 0";
  EXPECT_EQ(0, pending());
}

TEST_F(PicturesTest, SizesOfPicturesInWindowsAndOnThePrinter) {
  // Width and height differ, so a mix-up of the two would show.
  const std::string picture = bitmap(5, 7);
  test::write_file(dir.file("p.bmp"), picture);
  EXPECT_EQ(5, PICTUREWIDTH(window("dlg"), dir.file("p.bmp"), 0x200));
  EXPECT_EQ(7, PICTUREHEIGHT(window("dlg"), dir.file("p.bmp"), 0x200));
  EXPECT_EQ(5, PICTUREWIDTH_BITMAP(window("dlg"), picture, 0x200));
  // The bytes added at the end would make SETPICTURE refuse this picture; the size functions do
  // not make that check.
  EXPECT_EQ(7, PICTUREHEIGHT_BITMAP(window("dlg"), picture + "unchecked", 0x200));
  EXPECT_EQ(0, PICTUREWIDTH(window("dlg"), dir.file("missing.bmp"), 0x200));
  EXPECT_EQ(0, pending()) << "KESH's result is not examined";

  kesh::Recorder k;
  kesh::ScopedApi use(k);
  // For a window that is not loaded the library must not be asked at all, which the count of 0
  // below confirms.
  const Value unloaded = make_reference("gone");
  EXPECT_EQ(0, PICTUREWIDTH(unloaded, dir.file("p.bmp"), 0x200));
  EXPECT_EQ(0, PICTUREHEIGHT_BITMAP(unloaded, picture, 0x200));
  EXPECT_EQ(702, pending());
  EXPECT_EQ(0, k.count("PictureWidth") + k.count("PictureHeight"));

  // Error 702 is still pending and would spoil the check that the printer functions raise none.
  clear();
  // The printer functions do not need the window to be loaded: the same reference that failed
  // above gives a size here.
  EXPECT_EQ(5, PICTUREWIDTH_PRINTER(unloaded, dir.file("p.bmp"), 0x200)) << "handle 0: the print job";
  EXPECT_EQ(7, PICTUREHEIGHT_BITMAP_PRINTER(make_reference("printer"), picture, 0x200));
  EXPECT_EQ(0, PICTUREHEIGHT_PRINTER(unloaded, dir.file("missing.bmp"), 0x200));
  EXPECT_EQ(0, PICTUREWIDTH_BITMAP_PRINTER(unloaded, "", 0x200));
  EXPECT_EQ(0, pending());
  // The four calls are the four printer functions above. Even the missing file and the empty
  // picture are passed on to the library, which answers 0.
  EXPECT_EQ(4, k.count("PictureWidth") + k.count("PictureHeight"));
}

}  // namespace
}  // namespace rt::testing
