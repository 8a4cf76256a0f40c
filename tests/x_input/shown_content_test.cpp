// Every window shows its content when it appears, on a real X server with a window manager, as
// the person sees the screen (the server's own pixels, not a picture the program draws for a
// test): the Program window's New data source box ("This command is not implemented.") and the
// data source wizard's field chooser, each opened by the person's click, are drawn at once, not
// left as black rectangles until moved. A picture of each goes to the build tree
// (shown_content/).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>

#include "app/designer_scripts.h"
#include "support/person_session.h"

namespace {

using namespace designer_scripts;
using test::Person;
using test::PersonRow;
using test::Seen;
using test::XInput;

// The share of the window's pixels that are black, as the server shows them.
double black_share(const XInput::Pixels& p) {
  if (p.rgb.empty()) return 1.0;
  std::size_t black = 0;
  for (const uint32_t rgb : p.rgb) black += rgb == 0 ? 1 : 0;
  return static_cast<double>(black) / static_cast<double>(p.rgb.size());
}

// Waits until the window shows its content (the window's face, not black); saves the picture.
void expect_drawn(XInput& x, Window w, const std::string& name) {
  XInput::Pixels seen;
  const bool drawn = XInput::until([&] {
    seen = x.pixels(w);
    return !seen.rgb.empty() && black_share(seen) < 0.2;
  });
  QImage picture(seen.width, seen.height, QImage::Format_RGB32);
  for (int y = 0; y < seen.height; ++y)
    for (int col = 0; col < seen.width; ++col) picture.setPixel(col, y, 0xFF000000u | seen.at(col, y));
  const std::string folder = IDE_BUILD_DIR "/shown_content";
  QDir().mkpath(QString::fromStdString(folder));
  picture.save(QString::fromStdString(folder + "/" + name + ".png"));
  EXPECT_TRUE(drawn) << "the window '" << x.title(w) << "' is " << static_cast<int>(black_share(seen) * 100)
                     << "% black (see " << folder << "/" << name << ".png)";
}

TEST(ShownContent, AWindowOpenedByAClickShowsItsContentAtOnce) {
  test::PersonSession s;
  if (!s.ready()) GTEST_SKIP() << s.failure;
  with_tools(s.dir, s.ide);
  const std::string shop = s.dir.file("prog/Shop.cls");
  std::filesystem::create_directories(s.dir.file("prog"));
  test::write_file(shop, "class Shop\nfunction main\nend function\nend\n");
  const std::string orders = s.dir.file("prog/orders.csv");
  test::write_file(orders, "id,name,qty\n1,tea,3\n2,milk,1\n");
  const std::vector<PersonRow> rows = {
      {"The Program window's New data source box", "print projecteditordlg\n",
       [](Person& p) {
         p.click(p.window("projecteditordlg"), "projecteditordlg", "bitmapbutton6");
         Window box = 0;
         ASSERT_TRUE(XInput::until([&] { return (box = p.x.shown_box()) != 0; })) << "no box showed";
         expect_drawn(p.x, box, "new-data-source-box");
         EXPECT_TRUE(p.x.activate(box));
         EXPECT_TRUE(p.x.key("Return"));
       },
       "", [](const Seen& seen) { EXPECT_TRUE(seen.has_box("This command is not implemented.")); }},
      {"The wizard's field chooser, by the Next button",
       "menu main program_add_database\nclick createdatasourcedlg pushbutton1\nfile " + quoted(orders) +
           "\nprint createdatasourcedlg\n",
       [](Person& p) {
         p.click(p.window("createdatasourcedlg"), "createdatasourcedlg", "pushbutton2");
         expect_drawn(p.x, p.window("chooseitemsdlg"), "field-chooser");
       },
       "click chooseitemsdlg btncancel\nclick createdatasourcedlg cancelbutton\n", {}},
  };
  s.run("menu main file_open\nfile " + quoted(shop) + "\n", rows, kQuit);
}

}  // namespace
