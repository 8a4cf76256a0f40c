// Drawing, measuring, the drawing position, device queries and printing.
#include "runtime/drawing.h"

#include <gtest/gtest.h>

#include <functional>

#include "gui_fixture.h"
#include "kesh/bitmap.h"

namespace rt::testing {
namespace {

// Records the handle and arguments of the drawing calls that matter here.
struct DrawSpy : kesh::Recorder {
  std::vector<int32_t> handles;
  bool null_picture = false;
  std::vector<int32_t> numbers;  // StartGraph's and TrackRect's integers
  std::string printer;
  int32_t DrawLine(int32_t h, int32_t s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    // The spy notes the argument, then lets Recorder handle the call, so call counts and KESH's
    // own results stay available to the test.
    handles.push_back(h);
    return Recorder::DrawLine(h, s, x1, y1, x2, y2);
  }
  int32_t DrawPicture(int32_t h, const char* p, int32_t length, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t flags, int32_t colour) override {
    null_picture = p == nullptr && length == 0;
    return Recorder::DrawPicture(h, p, length, x1, y1, x2, y2, flags, colour);
  }
  int32_t StartGraph(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t a, int32_t b) override {
    numbers = {x, y, w, h, a, b};
    return Recorder::StartGraph(name, x, y, w, h, a, b);
  }
  int32_t TrackRect(const char* name, int32_t mode, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t b1,
                    int32_t b2, int32_t b3, int32_t b4, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) override {
    numbers = {mode, p1, p2, p3, p4, b1, b2, b3, b4};
    return Recorder::TrackRect(name, mode, p1, p2, p3, p4, b1, b2, b3, b4, x1, y1, x2, y2);
  }
  int32_t StartPrint(int32_t instance, const char* name, int32_t a, int32_t copies) override {
    printer = name;
    return Recorder::StartPrint(instance, name, a, copies);
  }
};

// Each test starts with the window dlg defined and loaded, so window("dlg") refers to a loaded
// window while make_reference("dlg") without a handle does not.
class DrawingTest : public GuiTest {
 protected:
  DrawingTest() {
    define("NAME=dlg;TYPEOF=Dialog;POSITION=0 0 100 50");
    load("dlg");
  }
  const std::vector<std::string>& ops() { return screen().canvases[kesh::GetHandle("dlg", 0, 0)].ops; }
  Value printer(std::string_view name) { return make_reference("printer", 0, 0, 0, name); }
};

// With handle 0 a window form must raise 702 and stop before KESH. The two measuring forms also
// return 0, checked inside their lambdas.
TEST_F(DrawingTest, WindowFormsRefuseAWindowNotLoadedWithoutCallingKesh) {
  const Value unloaded = make_reference("dlg");  // extra 0
  const std::vector<std::function<void()>> calls = {
      [&] { DRAWLINE(unloaded, 1, 0, 0, 5, 5); },
      [&] { DRAWPOINT(unloaded, 1, 1); },
      [&] { DRAWSHAPE_RT(unloaded, 0, 1, 0, 0, 5, 5); },
      [&] { DRAWTEXTSTR(unloaded, "text"); },
      [&] { DRAWTEXTSTR_RECT(unloaded, "text", 0, 0, 50, 10, 5); },
      [&] { DRAWPICTURE_SHORT(unloaded, "a.bmp"); },
      [&] { DRAWPICTURE(unloaded, "a.bmp", 0, 0, 5, 5, 0x400, 0); },
      [&] { DRAWPICTURE_BITMAP_SHORT(unloaded, ""); },
      [&] { DRAWPICTURE_BITMAP(unloaded, "", 0, 0, 5, 5, 0, 0); },
      [&] { DRAWWINDOW_RT(unloaded, 1); },
      [&] { DRAWWINDOW_RT_RECT(unloaded, 1, 1, 2, 3, 4, 5); },
      [&] { NEWPAGE(unloaded); },
      [&] { NEWPAGE_OPTION(unloaded, 1); },
      [&] { EXPECT_EQ(0, TEXTHEIGHT(unloaded, "text")); },
      [&] { EXPECT_EQ(0, TEXTWIDTH(unloaded, "text")); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // The first error wins, so a 702 left by one call would hide that the next raised nothing.
    clear();
    kesh::Recorder k;
    kesh::ScopedApi use(k);
    calls[i]();
    EXPECT_EQ(702, pending()) << i;
    // The message after << is built only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(k.calls.empty()) << i << ": " << k.calls.front();
  }
}

// The window forms treat handle 0 as not loaded, but the printer form passes it on, and the error
// then comes from KESH: 924 without a print job.
TEST_F(DrawingTest, ThePrinterFormPassesExtraUnchecked) {
  DrawSpy k;
  kesh::ScopedApi use(k);
  DRAWLINE_PRINTER(make_reference("dlg"), 1, 0, 0, 5, 5);
  EXPECT_EQ(std::vector<int32_t>{0}, k.handles);
  EXPECT_EQ(924, pending()) << "no print job: KESH's result is kept";

  clear();
  DRAWLINE(window("dlg"), 1, 0, 0, 5, 5);
  EXPECT_EQ(kesh::GetHandle("dlg", 0, 0), k.handles.back());
  EXPECT_EQ(0, pending());
}

// A record of two items has no handle to read. That raises 753, which is what stays pending, not
// 702, and the handle 0 it counts as keeps the call from KESH.
TEST_F(DrawingTest, AnUnreadableHandleCountsAs0) {
  kesh::Recorder k;
  kesh::ScopedApi use(k);
  DRAWTEXTSTR_RECT(Value::record({Value::string("dlg"), Value::integer(0)}), "x", 0, 0, 1, 1, 1);
  EXPECT_EQ(753, pending());
  EXPECT_TRUE(k.calls.empty());
}

// The canvas log shows order and state: the pen is 0x0000FF because SetForeColour ran before the
// line, and the shape is filled with the background noted at the start. The log prints picture
// flags in decimal, so 0x400 reads 1024 and 0x201 reads 513.
TEST_F(DrawingTest, DrawingIntoALoadedWindow) {
  const Value w = window("dlg");
  STARTGRAPH_RECT(w, 0, 0, 20, 10, 0, 1);
  kesh::SetForeColour("dlg", 0, 0x0000FF);
  DRAWLINE(w, 1, 0, 0, 19, 0);
  DRAWSHAPE_RT(w, 0, 1, 0, 0, 19, 9);
  DRAWTEXTSTR_RECT(w, "OK", 0, 0, 19, 9, 5);
  DRAWPICTURE(w, "icon.bmp", 1, 1, 8, 8, 0x400, 0xFF00FF);
  // The bytes have to be a real bitmap, since DRAWPICTURE_BITMAP tests them and would otherwise
  // draw no picture.
  const std::string picture = kesh::encode_bmp(1, 1, {0});
  DRAWPICTURE_BITMAP(w, picture, 1, 1, 8, 8, 0x201, 0);
  EXPECT_EQ(0, pending());
  const std::vector<std::string> expected = {
      "start 0 0 20 10 back=0xC0C0C0",
      "line 0 0 19 0 style=1 pen=0x0000FF",
      "shape 0 0 0 19 9 style=1 pen=0x0000FF fill=0xC0C0C0",
      "text 0 0 19 9 flags=5 pen=0x0000FF font=\"Sans Serif\" 8 \"OK\"",
      "picture 1 1 8 8 flags=1024 colour=0xFF00FF file=\"icon.bmp\"",
      "picture 1 1 8 8 flags=513 colour=0x000000 bytes=" + std::to_string(picture.size()),
  };
  EXPECT_EQ(expected, ops());
}

// The 13 bytes are fewer than the 14 of a BMP file header. GetBitmapInfo is asked once, then
// DrawPicture is still called, with a null pointer and length 0, and nothing is raised.
TEST_F(DrawingTest, APictureThatFailsTheTestIsDrawnAsNoPicture) {
  DrawSpy k;
  kesh::ScopedApi use(k);
  DRAWPICTURE_BITMAP(window("dlg"), "thirteen byte", 0, 0, 5, 5, 0, 0);
  EXPECT_TRUE(k.null_picture);
  EXPECT_EQ(1, k.count("GetBitmapInfo"));
  EXPECT_EQ(0, pending());
}

// STARTGRAPH fills in origin 0 0, extent -1 -1 and the last two arguments 0 and 1. For a window
// not loaded it raises 702, while ENDGRAPH passes the call on and stays silent.
TEST_F(DrawingTest, StartGraphTakesTheDefaultOriginAndExtent) {
  DrawSpy k;
  kesh::ScopedApi use(k);
  STARTGRAPH(window("dlg"));
  EXPECT_EQ((std::vector<int32_t>{0, 0, -1, -1, 0, 1}), k.numbers);
  EXPECT_EQ(0, pending());
  STARTGRAPH(window("gone"));
  EXPECT_EQ(702, pending());
  clear();
  ENDGRAPH(window("gone"));
  EXPECT_EQ(0, pending()) << "ENDGRAPH never raises";
  EXPECT_EQ(1, k.count("EndGraph"));
}

// Widths come to 6 for each character (3 x 6 = 18) and heights to 13 for each line (2 x 13 = 26).
// Measuring goes on while another error is pending.
TEST_F(DrawingTest, MeasuringText) {
  EXPECT_EQ(18, TEXTWIDTH(window("dlg"), "abc"));
  EXPECT_EQ(26, TEXTHEIGHT(window("dlg"), "a\nb"));
  raise(651);
  EXPECT_EQ(18, TEXTWIDTH(window("dlg"), "abc")) << "measured with an error pending";
  clear();
  // 9999 is not 0, so it gets past the not-loaded check that raises 702; KESH then finds no such
  // window and the result is 0 with no error.
  const Value stale = make_reference("dlg", 0, 0, 9999);  // a handle that names no window
  EXPECT_EQ(0, TEXTWIDTH(stale, "abc"));
  EXPECT_EQ(0, pending()) << "KESH's result is not examined";
}

TEST_F(DrawingTest, TheDrawingPosition) {
  const Value w = window("dlg");
  SETCURRENTX(w, 7);
  SETCURRENTY(w, 9);
  int32_t x = -1, y = -1;
  GETCURRENTX(w, x);
  GETCURRENTY(w, y);
  EXPECT_EQ(7, x);
  EXPECT_EQ(9, y);

  // A print job's position that KESH fails to give.
  struct NoPosition : kesh::Recorder {
    int32_t GetCurrentY(int32_t, int32_t*) override {
      calls.emplace_back("GetCurrentY");
      return 924;
    }
  } k;
  kesh::ScopedApi use(k);
  // Unlike drawing, asking for or setting the position of a window not loaded raises nothing: the
  // getter gives 0, the setter does nothing, and KESH is not called.
  const Value unloaded = make_reference("dlg");
  GETCURRENTX(unloaded, x);
  SETCURRENTY(unloaded, 3);
  EXPECT_EQ(0, x);
  EXPECT_TRUE(k.calls.empty());
  EXPECT_EQ(0, pending());

  y = 5;
  // KESH's 924 is dropped and y keeps its 5, so a caller of the printer form has to set the
  // integer beforehand if it wants a known value.
  GETCURRENTY_PRINTER(unloaded, y);
  EXPECT_EQ(5, y) << "the printer form does not set the integer first";
  SETCURRENTX_PRINTER(unloaded, 3);
  EXPECT_EQ(2, k.count("GetCurrentY") + k.count("SetCurrentX"));
  EXPECT_EQ(0, pending());
}

TEST_F(DrawingTest, TrackingARectangle) {
  // The parameters (handle side, least width and height, flags) and the bounds' edges.
  const Value params = Value::record({Value::integer(4), Value::integer(12), Value::integer(12), Value::integer(1)});
  const Value bounds = Value::record({Value::integer(0), Value::integer(0), Value::integer(100), Value::integer(50)});
  const Value three = Value::record({Value::integer(0), Value::integer(0), Value::integer(100)});
  DrawSpy k;
  kesh::ScopedApi use(k);
  int32_t x1 = 10, y1 = 5, x2 = 20, y2 = 20;
  // Three malformed calls, one each for the parameters, the bounds and the window, return without
  // reaching KESH and without an error.
  TRACKRECT(window("dlg"), 1, three, bounds, x1, y1, x2, y2);
  TRACKRECT(window("dlg"), 1, params, Value::integer(3), x1, y1, x2, y2);
  TRACKRECT(Value::string("dlg"), 1, params, bounds, x1, y1, x2, y2);
  EXPECT_EQ(0, k.count("TrackRect"));
  EXPECT_EQ(0, pending());

  driver.queue(kesh::act::track(12, 6, 20, 20));
  TRACKRECT(window("dlg"), 1, params, bounds, x1, y1, x2, y2);
  // The call is flattened as the mode, the four parameters, then the four bounds. The driver's
  // queued answer still arrives because the spy passes the call on.
  EXPECT_EQ((std::vector<int32_t>{1, 4, 12, 12, 1, 0, 0, 100, 50}), k.numbers);
  EXPECT_EQ((std::vector<int32_t>{12, 6, 20, 20}), (std::vector<int32_t>{x1, y1, x2, y2}));
  EXPECT_EQ(0, pending());
}

TEST_F(DrawingTest, DeviceQueries) {
  const Value screen_ref = make_reference("screen");
  EXPECT_EQ(1024, GETPAGEWIDTH(screen_ref));
  EXPECT_EQ(768, GETPAGEHEIGHT(screen_ref));
  EXPECT_EQ(driver.window("dlg")->self.position.width, GETPAGEWIDTH(window("dlg")));
  EXPECT_EQ(96, GETDPIX(printer("PDF")));
  EXPECT_EQ(96, GETDPIY(printer("PDF")));
  EXPECT_EQ(794, GETPHYSICALWIDTH(printer("PDF")));
  EXPECT_EQ(1123, GETPHYSICALHEIGHT(printer("PDF")));
  EXPECT_EQ(0, GETPHYSICALOFFSETX(printer("PDF")));
  EXPECT_EQ(0, GETPHYSICALOFFSETY(printer("PDF")));
  EXPECT_EQ(0, GETPAGE(printer("PDF")));
  EXPECT_EQ(0, GETPRINTERSTATUS(printer("PDF")));
  EXPECT_EQ(0, GETPAGEWIDTH(window("gone")));
  EXPECT_EQ(0, pending()) << "the device queries raise nothing";

  kesh::Recorder k;
  kesh::ScopedApi use(k);
  EXPECT_EQ(0, GETDPIX(Value::integer(1)));
  EXPECT_EQ(0, GETPAGEHEIGHT(Value::string("screen")));
  EXPECT_TRUE(k.calls.empty());
}

TEST_F(DrawingTest, ThePrinterList) {
  screen().printer_names = {"PDF", "Office laser", std::string(300, 'p')};
  const Value list = PRINTERLIST(printer(""));
  ASSERT_EQ(3u, list.as_list().items.size());
  EXPECT_EQ(printer("PDF"), list.as_list().items[0]);
  EXPECT_EQ(printer("Office laser"), list.as_list().items[1]);
  EXPECT_EQ(std::string(254, 'p'), ref_data(list.as_list().items[2]));
  EXPECT_EQ(0, pending());

  screen().printer_names.clear();
  EXPECT_TRUE(PRINTERLIST(printer("")).as_list().items.empty());
  EXPECT_FALSE(PRINTERLIST(printer("")).as_list().bounded());
}

TEST_F(DrawingTest, PrintingATextLineByLine) {
  screen().printer_names = {"PDF", "Office laser"};
  // Not const, because printing empties the name in this reference; a caller that prints again has
  // to fetch or set the name anew.
  Value chosen = PRINTERLIST(printer("")).as_list().items[1];
  STARTPRINT(chosen);
  EXPECT_EQ(1, GETPAGE(chosen));
  for (const char* line : {"first line\n", "second line\n"}) DRAWTEXTSTR_PRINTER(chosen, line);
  ENDPRINT(chosen);
  EXPECT_EQ(0, pending());
  ASSERT_EQ(1u, screen().jobs.size());
  const auto& job = screen().jobs[0];
  EXPECT_EQ("Office laser", job.printer);
  EXPECT_EQ(1, job.copies);
  EXPECT_TRUE(job.finished);
  ASSERT_EQ(1u, job.pages.size());
  EXPECT_EQ(2u, job.pages[0].size());
  EXPECT_EQ("", ref_data(chosen)) << "the reference names no printer any more";

  // A second start with the same reference hands KESH an empty printer name.
  DrawSpy k;
  kesh::ScopedApi use(k);
  STARTPRINT_COPIES(chosen, 3);
  EXPECT_EQ("", k.printer);
  EXPECT_EQ(3, screen().jobs.back().copies);
  ENDPRINT(chosen);
  ENDPRINT(chosen);
  EXPECT_EQ(0, pending()) << "ENDPRINT's result is not examined";
}

// The cut name still goes to KESH, but the pending error is 615 from the cut. It has to be cleared
// before the second start, or the 923 for an unknown printer could not become pending.
TEST_F(DrawingTest, APrinterNameMustLeaveRoomForItsEnd) {
  DrawSpy k;
  kesh::ScopedApi use(k);
  STARTPRINT(printer(std::string(255, 'n')));
  EXPECT_EQ(std::string(254, 'n'), k.printer);
  EXPECT_EQ(615, pending());
  clear();
  STARTPRINT(printer("no such printer"));
  EXPECT_EQ(923, pending());
}

}  // namespace
}  // namespace rt::testing
