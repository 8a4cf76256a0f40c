// Who acts and answers when no person does: a stand-in (the test driver, or any other) is asked
// above the back-ends, and with no stand-in and nobody at the display nothing waits.
#include "kesh/stand_in.h"

#include "kesh_fixture.h"

namespace kesh::testing {
namespace {

// A stand-in that presses the second button of every box and does nothing else.
class SecondButton : public StandIn {
 public:
  std::size_t pending() const override { return 0; }
  bool act_next(const std::string& waiting_for) override {
    waits.push_back(waiting_for);
    return false;
  }
  BoxReply box(const BoxRequest&) override { return BoxReply{2, {}}; }
  std::optional<std::string> file(const FileRequest&) override { return "/tmp/chosen.cls"; }
  std::optional<Font> font(const std::string&) override { return std::nullopt; }
  std::optional<int32_t> colour(const std::string&) override { return 0x123456; }
  std::optional<PrintChoice> printer(const std::string&, const PrintChoice&) override { return std::nullopt; }
  std::optional<Rect> track() override { return Rect{1, 2, 3, 4}; }
  std::vector<std::string> waits;
};

class StandInTest : public KeshTest {
 protected:
  StandInTest() { define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 100 50"); }
  ~StandInTest() override { set_stand_in(&driver); }
};

TEST_F(StandInTest, TheStandInAnswersAndTheBackEndShowsItsAnswer) {
  SecondButton second;
  set_stand_in(&second);
  EXPECT_EQ(102, MsgBox(0, "Save", "Save it?", "&Yes\n&No\n", 0));
  ASSERT_EQ(1u, screen().questions.size());
  EXPECT_EQ("msgbox \"Save\" \"Save it?\" [&Yes|&No] -> 2", screen().questions[0]);
  char name[256] = {};
  EXPECT_EQ(0, OpenFileDialog("Open", 0, "*.cls", "", name, sizeof name));
  EXPECT_STREQ("/tmp/chosen.cls", name);
  int32_t colour = 0;
  EXPECT_EQ(0, ColourDialog("Colour", 0, &colour));
  EXPECT_EQ(0x123456, colour);

  load("dlg");
  int32_t extra = 0, result = 0;
  EXPECT_EQ(err::MODAL_SHOW, Show(0, "dlg", "", callback, &extra, 1, &result));
  EXPECT_EQ((std::vector<std::string>{"the modal show of 'dlg'"}), second.waits);
  EXPECT_TRUE(driver.failures().empty()) << "the driver was not asked";
}

TEST_F(StandInTest, WithNoStandInAndNobodyAtTheDisplayNothingWaits) {
  set_stand_in(nullptr);
  EXPECT_EQ(2, MsgBox(0, "Alone", "Anyone?", "OK\n", 0)) << "closed";
  EXPECT_TRUE(screen().questions.empty()) << "no box is shown to nobody";
  load("dlg");
  int32_t extra = 0, result = 0;
  EXPECT_EQ(err::MODAL_SHOW, Show(0, "dlg", "", callback, &extra, 1, &result));
  EXPECT_NE(nullptr, driver.window("dlg")) << "still loaded";
}

}  // namespace
}  // namespace kesh::testing
