/*
 * Turns the runtime's drawing, measuring, device and printing calls into calls of KESH. The window
 * and printer routines of a pair differ only in the Form they give a shared helper, which resolves
 * the reference to a handle, calls KESH and either keeps the result as the pending error or
 * ignores it. The routines that work by name go without a handle and pass the reference's name.
 * Nothing is stored here between calls. A print job runs from STARTPRINT through the printer forms
 * to ENDPRINT, which empties the data of the reference it is given.
 */
#include "runtime/drawing.h"

#include <string>

#include "kesh/kesh.h"
#include "kesh/model.h"
#include "runtime/binding.h"
#include "runtime/device.h"
#include "runtime/errors.h"
#include "runtime/pictures.h"
#include "runtime/reference.h"

namespace rt {

namespace {

// Room for the whole printer list, names and line ends together: PRINTERLIST asks KESH once and
// does not try again with a larger buffer.
constexpr int32_t PRINTER_LIST_BUFFER = 65535;
constexpr std::size_t PRINTER_LINE_MAX = STRING_ELEMENT_MAX;
constexpr std::size_t PRINTER_NAME_MAX = REF_DATA_MAX - 1;  // with its NUL in 255 characters
constexpr const char* PRINTER = "printer";
// Place of the data among a reference's components, which are counted from 1.
constexpr int DATA_FIELD = 5;

// Calls KESH with the device's handle and keeps its result; a window not loaded gets 702 and no
// call.
template <class Call>
void draw(const Value& ref, Form form, Call call) {
  // The condition tests whether there is a handle, not whether it is nonzero. That matters for the
  // printer form, where handle 0 is the current print job and must still reach KESH.
  if (const std::optional<int32_t> handle = device_handle(ref, form)) kesh_result(call(*handle));
}

void line(const Value& ref, Form form, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw(ref, form, [&](int32_t h) { return kesh::DrawLine(h, n, x1, y1, x2, y2); });
}

void point(const Value& ref, Form form, int32_t x, int32_t y) {
  draw(ref, form, [&](int32_t h) { return kesh::DrawPoint(h, 0, x, y); });
}

void shape(const Value& ref, Form form, int32_t shape, int32_t style, int32_t x1, int32_t y1, int32_t x2,
           int32_t y2) {
  draw(ref, form, [&](int32_t h) { return kesh::DrawShape(h, shape, style, x1, y1, x2, y2); });
}

void text(const Value& ref, Form form, std::string_view text, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
          int32_t flags) {
  // The view need not end in a NUL, so KESH gets a copy that does. No length goes along with it,
  // so a NUL inside the text would end it early.
  const std::string c_text(text);
  draw(ref, form, [&](int32_t h) { return kesh::DrawTextstr(h, c_text.c_str(), x1, y1, x2, y2, flags); });
}

void picture(const Value& ref, Form form, PictureArg picture, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             int32_t flags, int32_t colour) {
  // The bytes are passed as a pointer and are not copied here, so whatever the PictureArg points
  // to has to live until this call returns.
  draw(ref, form, [&](int32_t h) {
    return kesh::DrawPicture(h, picture.bytes, picture.length, x1, y1, x2, y2, flags, colour);
  });
}

void named_picture(const Value& ref, Form form, std::string_view name, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2, int32_t flags, int32_t colour) {
  // The string owns the characters PictureArg points to and outlives the call below. The length -1
  // stands where a byte count would be and marks the pointer as a NUL-terminated file name instead
  // of picture data.
  const std::string file(name);
  picture(ref, form, PictureArg{file.c_str(), -1}, x1, y1, x2, y2, flags, colour);
}

void window_drawing(const Value& ref, Form form, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  draw(ref, form, [&](int32_t h) { return kesh::DrawWindow(h, n, a, b, c, d, e); });
}

void page(const Value& ref, Form form, int32_t option) {
  draw(ref, form, [&](int32_t h) { return kesh::NewPage(h, option); });
}

using TextQuery = int32_t (*)(int32_t, const char*, int32_t*);

// Takes the KESH function as a parameter, so height and width share one path. The query's result
// is not examined: `out` starts at 0, and that 0 is the answer when there is no handle or when
// KESH writes nothing.
int32_t measure(const Value& ref, Form form, std::string_view text, TextQuery query) {
  const std::string c_text(text);
  int32_t out = 0;
  if (const std::optional<int32_t> handle = device_handle(ref, form)) query(*handle, c_text.c_str(), &out);
  return out;
}

// The current position: a window form on a window not loaded reads 0 and moves nothing, quietly.
void get_position(const Value& ref, Form form, int32_t& out, int32_t (*query)(int32_t, int32_t*)) {
  // The third argument, false, is what keeps a window that is not loaded from raising 702 here,
  // unlike in draw() and measure(). With a handle, KESH writes straight into the caller's integer,
  // which is not zeroed first.
  if (const std::optional<int32_t> handle = device_handle(ref, form, false))
    query(*handle, &out);
  else
    out = 0;
}

void set_position(const Value& ref, Form form, int32_t value, int32_t (*move)(int32_t, int32_t)) {
  if (const std::optional<int32_t> handle = device_handle(ref, form, false)) move(*handle, value);
}

// The name a device query hands KESH; these queries raise nothing.
std::string query_name(const Value& ref) { return ref_name(ref).substr(0, KESH_NAME_MAX); }

// For queries that return their answer directly; device_size serves those that write it through a
// pointer. The temporary name lives until the end of the full expression, so its c_str() is valid
// for the whole call.
int32_t device_value(const Value& ref, int32_t (*query)(const char*)) {
  return ISREFERENCE(ref) ? query(query_name(ref).c_str()) : 0;
}

// The query's result is dropped and `out` starts at 0, so a value that is no reference and a query
// that writes nothing both give 0.
int32_t device_size(const Value& ref, int32_t (*query)(const char*, int32_t*)) {
  int32_t out = 0;
  if (ISREFERENCE(ref)) query(query_name(ref).c_str(), &out);
  return out;
}

// Guards side(), which reads components without checking them. A record of three Integers fails on
// the count, and one of three Integers and a String fails in the loop. Testing the count first is
// also what allows the loop to dereference components 1 to 4.
bool is_rectangle(const Value& v) {
  if (!v.is(Kind::Record) || v.component_count() != 4) return false;
  for (int i = 1; i <= 4; ++i)
    if (!v.component(i)->is(Kind::Integer)) return false;
  return true;
}

// Side 1 to 4 is left, top, right, bottom. Call it only on a value that passed is_rectangle.
int32_t side(const Value& rect, int i) { return rect.component(i)->as_int(); }

// The printer's name: the reference's data (756 and empty when it cannot be read).
std::string printer_name(const Value& printer) {
  const Value* data = printer.component(DATA_FIELD);
  if (data != nullptr && data->is(Kind::String)) return data->as_str().str();
  raise(ERR_STRING_TYPE);
  return {};
}

// An unreadable name does not stop the call: printer_name has then raised 756 and KESH is asked
// with an empty name, but the first error wins, so 756 stays the pending one.
void start_print(const Value& printer, int32_t copies) {
  std::string name = printer_name(printer);
  // A name of 300 characters leaves 615 and goes on as its first 254, which with the NUL fill 255.
  // The raise comes before the call to KESH, so 615 also wins over an error that StartPrint
  // returns.
  if (name.size() > PRINTER_NAME_MAX) {
    raise(ERR_FIXED_STRING);
    name.resize(PRINTER_NAME_MAX);
  }
  kesh_result(kesh::StartPrint(INSTANCE_HANDLE, name.c_str(), 0, copies));
}

}  // namespace

// ---- Drawing ---------------------------------------------------------------------------------------

void DRAWLINE(const Value& window, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // This and the routines below only choose the Form and fill in defaults. A change in how a
  // window and a printer are treated belongs in the helpers above or in device_handle, so that the
  // two halves of each pair stay alike.
  line(window, Form::Window, n, x1, y1, x2, y2);
}
void DRAWLINE_PRINTER(const Value& printer, int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  line(printer, Form::Printer, n, x1, y1, x2, y2);
}

void DRAWPOINT(const Value& window, int32_t x, int32_t y) { point(window, Form::Window, x, y); }
void DRAWPOINT_PRINTER(const Value& printer, int32_t x, int32_t y) { point(printer, Form::Printer, x, y); }

void DRAWSHAPE_RT(const Value& window, int32_t kind, int32_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  shape(window, Form::Window, kind, style, x1, y1, x2, y2);
}
void DRAWSHAPE_RT_PRINTER(const Value& printer, int32_t kind, int32_t style, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2) {
  shape(printer, Form::Printer, kind, style, x1, y1, x2, y2);
}

// The short form passes a rectangle of zeros and no flags, which has KESH write at its current
// position instead of inside a rectangle.
void DRAWTEXTSTR(const Value& window, std::string_view s) { text(window, Form::Window, s, 0, 0, 0, 0, 0); }
void DRAWTEXTSTR_PRINTER(const Value& printer, std::string_view s) { text(printer, Form::Printer, s, 0, 0, 0, 0, 0); }
void DRAWTEXTSTR_RECT(const Value& window, std::string_view s, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t flags) {
  text(window, Form::Window, s, x1, y1, x2, y2, flags);
}
void DRAWTEXTSTR_RECT_PRINTER(const Value& printer, std::string_view s, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2, int32_t flags) {
  text(printer, Form::Printer, s, x1, y1, x2, y2, flags);
}

void DRAWPICTURE_SHORT(const Value& window, std::string_view name) {
  named_picture(window, Form::Window, name, 0, 0, 0, 0, 0, 0);
}
void DRAWPICTURE_SHORT_PRINTER(const Value& printer, std::string_view name) {
  named_picture(printer, Form::Printer, name, 0, 0, 0, 0, 0, 0);
}
void DRAWPICTURE(const Value& window, std::string_view name, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 int32_t flags, int32_t colour) {
  named_picture(window, Form::Window, name, x1, y1, x2, y2, flags, colour);
}
void DRAWPICTURE_PRINTER(const Value& printer, std::string_view name, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t flags, int32_t colour) {
  named_picture(printer, Form::Printer, name, x1, y1, x2, y2, flags, colour);
}

void DRAWPICTURE_BITMAP_SHORT(const Value& window, std::string_view bytes) {
  // accepted_picture is an argument, so it runs before picture() looks for the handle. An error it
  // raises is therefore pending before a 702 could be, and the first one is kept.
  picture(window, Form::Window, accepted_picture(bytes), 0, 0, 0, 0, 0, 0);
}
void DRAWPICTURE_BITMAP_SHORT_PRINTER(const Value& printer, std::string_view bytes) {
  picture(printer, Form::Printer, accepted_picture(bytes), 0, 0, 0, 0, 0, 0);
}
void DRAWPICTURE_BITMAP(const Value& window, std::string_view bytes, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, int32_t flags, int32_t colour) {
  picture(window, Form::Window, accepted_picture(bytes), x1, y1, x2, y2, flags, colour);
}
void DRAWPICTURE_BITMAP_PRINTER(const Value& printer, std::string_view bytes, int32_t x1, int32_t y1,
                                int32_t x2, int32_t y2, int32_t flags, int32_t colour) {
  picture(printer, Form::Printer, accepted_picture(bytes), x1, y1, x2, y2, flags, colour);
}

void DRAWWINDOW_RT(const Value& window, int32_t n) { window_drawing(window, Form::Window, n, 0, 0, 0, 0, 0); }
void DRAWWINDOW_RT_PRINTER(const Value& printer, int32_t n) {
  window_drawing(printer, Form::Printer, n, 0, 0, 0, 0, 0);
}
void DRAWWINDOW_RT_RECT(const Value& window, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  window_drawing(window, Form::Window, n, a, b, c, d, e);
}
void DRAWWINDOW_RT_RECT_PRINTER(const Value& printer, int32_t n, int32_t a, int32_t b, int32_t c, int32_t d,
                                int32_t e) {
  window_drawing(printer, Form::Printer, n, a, b, c, d, e);
}

void NEWPAGE(const Value& window) { page(window, Form::Window, 0); }
void NEWPAGE_PRINTER(const Value& printer) { page(printer, Form::Printer, 0); }
void NEWPAGE_OPTION(const Value& window, int32_t n) { page(window, Form::Window, n); }
void NEWPAGE_OPTION_PRINTER(const Value& printer, int32_t n) { page(printer, Form::Printer, n); }

// ---- Measuring and the drawing position -------------------------------------------------------------

int32_t TEXTHEIGHT(const Value& window, std::string_view s) { return measure(window, Form::Window, s, kesh::TextHeight); }
int32_t TEXTHEIGHT_PRINTER(const Value& printer, std::string_view s) {
  return measure(printer, Form::Printer, s, kesh::TextHeight);
}
int32_t TEXTWIDTH(const Value& window, std::string_view s) { return measure(window, Form::Window, s, kesh::TextWidth); }
int32_t TEXTWIDTH_PRINTER(const Value& printer, std::string_view s) {
  return measure(printer, Form::Printer, s, kesh::TextWidth);
}

void GETCURRENTX(const Value& window, int32_t& x) { get_position(window, Form::Window, x, kesh::GetCurrentX); }
void GETCURRENTX_PRINTER(const Value& printer, int32_t& x) { get_position(printer, Form::Printer, x, kesh::GetCurrentX); }
void SETCURRENTX(const Value& window, int32_t x) { set_position(window, Form::Window, x, kesh::SetCurrentX); }
void SETCURRENTX_PRINTER(const Value& printer, int32_t x) { set_position(printer, Form::Printer, x, kesh::SetCurrentX); }
void GETCURRENTY(const Value& window, int32_t& y) { get_position(window, Form::Window, y, kesh::GetCurrentY); }
void GETCURRENTY_PRINTER(const Value& printer, int32_t& y) { get_position(printer, Form::Printer, y, kesh::GetCurrentY); }
void SETCURRENTY(const Value& window, int32_t y) { set_position(window, Form::Window, y, kesh::SetCurrentY); }
void SETCURRENTY_PRINTER(const Value& printer, int32_t y) { set_position(printer, Form::Printer, y, kesh::SetCurrentY); }

// ---- Graphics mode and devices ---------------------------------------------------------------------

void STARTGRAPH(const Value& window) { STARTGRAPH_RECT(window, 0, 0, -1, -1, 0, 1); }

void STARTGRAPH_RECT(const Value& window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t a,
                     int32_t b) {
  // The target is a named local because its name must stay alive while KESH reads the pointer
  // taken from it.
  const KeshTarget r(window);
  kesh_result(kesh::StartGraph(r.name.c_str(), x, y, width, height, a, b));
}

// The false asks for a target that raises nothing and EndGraph's result is dropped, so ending the
// graphics mode leaves a pending error as it was.
void ENDGRAPH(const Value& window) { kesh::EndGraph(KeshTarget(window, false).c_name()); }

void TRACKRECT(const Value& window, int32_t mode, const Value& rect, const Value& bounds, int32_t& x1, int32_t& y1,
               int32_t& x2, int32_t& y2) {
  // The shapes are tested before the target is built, so a wrong value ends here without an error
  // and the four out integers keep what the caller had in them.
  if (!ISREFERENCE(window) || !is_rectangle(rect) || !is_rectangle(bounds)) return;
  const KeshTarget r(window);
  kesh_result(kesh::TrackRect(r.name.c_str(), mode, side(rect, 1), side(rect, 2), side(rect, 3), side(rect, 4),
                              side(bounds, 1), side(bounds, 2), side(bounds, 3), side(bounds, 4), &x1, &y1, &x2,
                              &y2));
}

int32_t GETDPIX(const Value& ref) { return device_value(ref, kesh::GetDpiX); }
int32_t GETDPIY(const Value& ref) { return device_value(ref, kesh::GetDpiY); }
int32_t GETPAGEHEIGHT(const Value& ref) { return device_size(ref, kesh::GetPageHeight); }
int32_t GETPAGEWIDTH(const Value& ref) { return device_size(ref, kesh::GetPageWidth); }
int32_t GETPHYSICALHEIGHT(const Value& ref) { return device_size(ref, kesh::GetPhysicalHeight); }
int32_t GETPHYSICALWIDTH(const Value& ref) { return device_size(ref, kesh::GetPhysicalWidth); }
int32_t GETPHYSICALOFFSETX(const Value& ref) { return device_size(ref, kesh::GetPhysicalOffsetX); }
int32_t GETPHYSICALOFFSETY(const Value& ref) { return device_size(ref, kesh::GetPhysicalOffsetY); }

// The reference only completes the signature: KESH is asked without a name or a handle, so the
// answer is the same whichever printer is passed.
int32_t GETPAGE(const Value&) { return kesh::GetPage(); }
int32_t GETPRINTERSTATUS(const Value&) { return kesh::GetPrinterStatus(); }

// ---- Printing -----------------------------------------------------------------------------------

Value PRINTERLIST(const Value&) {
  Value list;
  // The list is made without a bound, which is why the loop below can append straight to its items
  // without a size check.
  NEWPRINTERLIST(list, UNBOUNDED);
  KeshBuffer buf(PRINTER_LIST_BUFFER);
  kesh::PrinterList(0, buf.data(), buf.size());
  const std::string text = buf.text();
  auto& items = list.as_list().items;
  // Each name counts only when a line end follows it. With "A\nB\n" the line ends are found at 1
  // and 3, giving "A" and "B"; the search from 4 then finds nothing and stops. An empty answer
  // gives an empty list, and text after the last line end is left out.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    Str line(static_cast<int32_t>(PRINTER_LINE_MAX));
    line.assign(std::string_view(text).substr(start, end - start));
    // The name is cut to 254 characters, the most start_print accepts, so a reference from this
    // list can be printed on without 615. Its `extra` of 0 is the handle the printer forms pass
    // on, the current print job.
    items.push_back(make_reference(PRINTER, 0, 0, 0, line.str().substr(0, PRINTER_NAME_MAX)));
  }
  return list;
}

void STARTPRINT(const Value& printer) { start_print(printer, 1); }
void STARTPRINT_COPIES(const Value& printer, int32_t copies) { start_print(printer, copies); }

void ENDPRINT(Value& printer) {
  const int32_t result = kesh::EndPrint(0);
  // The data is emptied before the result is looked at, so also when ending the job failed. A
  // component that is missing or no String is passed over without the 756 that STARTPRINT would
  // raise for it.
  if (Value* data = printer.component(DATA_FIELD); data != nullptr && data->is(Kind::String)) data->as_str().clear();
  // Ending when no job runs is no error here; a job that did not reach its printer or file whole
  // is.
  if (result != kesh::err::NO_PRINT_JOB) kesh_result(result);
}

}  // namespace rt
