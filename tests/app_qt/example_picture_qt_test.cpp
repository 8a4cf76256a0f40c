// File - Open Examples in the ide program on the "qt" back-end, as a person sees it: the picture
// that an example's readme.txt names is drawn in the browser's picture area, checked by its
// pixels in a picture of the window. A name the browser does not draw leaves the area empty.
#include <QColor>
#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "library/system.h"
#include "runtime/value.h"
#include "support/run_ide.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An example folder whose readme.txt names `picture`.
void example(const std::string& folder, const std::string& picture) {
  fs::create_directories(folder);
  rt::Value info = rt::Value::record({rt::Value::string("Logo", 32767), rt::Value::boolean(true),
                                      rt::Value::string(picture, 255), rt::Value::string("logo.cls\n", 25500),
                                      rt::Value::string("", 32767)});
  ASSERT_TRUE(SYSTEM::SAVEFILE(folder + "/readme.txt", SYSTEM::FILE_XML, info));
}

// A picture of two halves in colours no window of the browser shows.
QImage logo() {
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(QColor(0x20, 0x80, 0xC0));
  for (int y = 0; y < image.height(); ++y)
    for (int x = image.width() / 2; x < image.width(); ++x) image.setPixelColor(x, y, QColor(0xC0, 0x40, 0x20));
  return image;
}

// Where `part` lies in `whole`, pixel for pixel.
std::optional<QPoint> find(const QImage& whole, const QImage& part) {
  const QImage w = whole.convertToFormat(QImage::Format_RGB32), p = part.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y + p.height() <= w.height(); ++y)
    for (int x = 0; x + p.width() <= w.width(); ++x) {
      bool same = true;
      for (int r = 0; r < p.height() && same; ++r) {
        const auto* a = reinterpret_cast<const QRgb*>(w.constScanLine(y + r)) + x;
        const auto* b = reinterpret_cast<const QRgb*>(p.constScanLine(r));
        same = std::equal(b, b + p.width(), a);
      }
      if (same) return QPoint(x, y);
    }
  return std::nullopt;
}

bool shows_colour(const QImage& image, QRgb colour) {
  const QImage i = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < i.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(i.constScanLine(y));
    if (std::find(row, row + i.width(), colour | 0xFF000000u) != row + i.width()) return true;
  }
  return false;
}

TEST(ExampleBrowserPicture, TheExamplesPictureIsDrawnInItsArea) {
  struct Case {
    const char* picture;  // the name in readme.txt
    bool drawn;
  };
  const Case cases[] = {
      {"logo.bmp", true},
      {"  logo.bmp  ", true},  // blanks around the name are trimmed
      {"LOGO.BMP", false},     // names are the file system's: no such file
      {"logo.png", false},     // only .bmp and .ico are drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    test::TempDir dir;
    test::IdeProgram ide(dir.path() + "/ide");
    const std::string examples = dir.path() + "/examples/";
    example(examples + "logo", c.picture);
    ASSERT_TRUE(logo().save(QString::fromStdString(examples + "logo/logo.bmp"), "BMP"));
    ASSERT_TRUE(logo().save(QString::fromStdString(examples + "logo/logo.png"), "PNG"));
    std::string ini = test::read_file(ide.ini());
    const size_t at = ini.find("\nEdit4=");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, ini.find('\n', at + 1) - at, "\nEdit4=" + examples);
    test::write_file(ide.ini(), ini);

    const std::string shot = dir.path() + "/browser.png";
    const test::IdeRun run = ide.run("menu main file_open_examples\nshot openexampledlg " + shot +
                                         "\nclick openexampledlg pushbutton1(3)\nmenu main file_exit\nanswer &Yes\n",
                                     {}, {}, {}, 120000, "qt");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.box_text();
    const QImage seen(QString::fromStdString(shot));
    ASSERT_FALSE(seen.isNull());
    if (c.drawn) {
      EXPECT_TRUE(find(seen, logo())) << "the picture is not in " << shot;
    } else {
      EXPECT_FALSE(shows_colour(seen, logo().pixel(0, 0)) || shows_colour(seen, logo().pixel(47, 0)))
          << "a picture the browser does not draw shows in " << shot;
    }
    // The first case's picture stays under the build tree to be looked at, and any that fails.
    if (&c == cases || HasFailure()) {
      fs::create_directories(IDE_BUILD_DIR "/app_qt");
      const std::string kept = IDE_BUILD_DIR "/app_qt/example-picture-" + std::to_string(&c - cases) + ".png";
      fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace
