/*
 * Carries window and system requests from runtime values to the KESH library. Window references
 * are unpacked by WindowCall, or by KeshTarget alone where no callback or handle cell is needed,
 * and an unusable target ends the routine before its main KESH call. Loading and showing let KESH
 * write the handle into the reference's extra cell, which UNLOAD later clears. Listings arrive as
 * text in one large buffer and are cut into lines by for_lines. Results either go through
 * kesh_result, which sets the pending error, or are left to the caller.
 */
#include "runtime/windows.h"

#include <algorithm>
#include <array>
#include <limits>

#include "kesh/kesh.h"
#include "os/files.h"
#include "os/text.h"
#include "runtime/binding.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/path.h"
#include "runtime/reference.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr std::size_t LOAD_MESSAGE = 1024;
constexpr std::size_t LIST_BUFFER = 65535;
// Room for 40 characters and the closing NUL.
constexpr std::size_t SYSTEM_NAME_BUFFER = 41;
constexpr std::size_t WINDOW_LINE_MAX = 255;
constexpr int32_t WM_CLOSE = 0x10;

// The window classes of the windows KESH creates that the window list keeps.
constexpr std::array<const char*, 3> WINDOW_CLASSES = {"DIALOG.1.3.1127", "EDITWINDOW.1.3.1127",
                                                       "RICHEDITWINDOW.1.3.1127"};

// What a window routine hands KESH about a window reference: its name, its callback and the
// cell KESH writes its handle into.
struct WindowCall {
  explicit WindowCall(Value& window)
      : target(window, false), callback(ref_callback_of(window)), extra(ref_extra_cell(window, scratch)) {}
  KeshTarget target;
  int32_t callback;
  // Must stay declared before `extra`: members are initialised in declaration order, so the cell
  // is already 0 when ref_extra_cell receives it.
  int32_t scratch = 0;
  int32_t* extra;
};

int32_t load_from(Value& window, const std::string& file, const char* args, KeshBuffer& message) {
  WindowCall w(window);
  // KESH is not called and the message buffer stays untouched. The 0 returned here adds no pending
  // error when `load` passes it to kesh_result.
  if (!w.target.ok) return 0;
  return kesh::Load(INSTANCE_HANDLE, w.target.c_name(), file.c_str(), w.callback, w.extra, args, message.data(),
                    message.size());
}

void load(Value& window, const char* args) {
  KeshBuffer message(LOAD_MESSAGE);
  kesh_result(load_from(window, resource_file_name(), args, message));
}

// Calls `each` with lines 1 to `count` of a KESH listing, each with its line feed. The listing
// ends at its last line feed: lines KESH counted but did not write are not there.
template <class Each>
void for_lines(std::string_view text, int32_t count, Each each) {
  std::size_t pos = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) return;
    // The piece includes its line feed and so is never empty. Both users rely on that when they
    // take off the last character.
    each(text.substr(pos, lf + 1 - pos));
    pos = lf + 1;
  }
}

using ListRoutine = int32_t (*)(int32_t, char*, int32_t, int32_t*);

// A new list of strings: one element per line of the routine's listing, without its line feed,
// read through a line string of at most 1,024 characters (a longer line is cut, 615).
void string_list(Value& out, ListRoutine routine) {
  NEWSTRINGLIST(out, UNBOUNDED);
  KeshBuffer buf(LIST_BUFFER);
  int32_t count = 0;
  routine(0, buf.data(), buf.size(), &count);
  const std::string text = buf.text();
  List& list = out.as_list();
  for_lines(text, count, [&](std::string_view line) {
    Str cut(STRING_ELEMENT_MAX);
    cut.assign(line);
    std::string_view kept = cut;
    // The held line has at least one character, so size() - 1 cannot wrap; an empty line of the
    // listing becomes an empty element.
    list.items.push_back(Value::string(kept.substr(0, kept.size() - 1), STRING_ELEMENT_MAX));
  });
}

// The size of a window or of the print job's page.
void window_size(int32_t handle, int32_t a, int32_t b, int32_t& size, bool height) {
  (height ? kesh::WindowHeight : kesh::WindowWidth)(handle, a, b, &size);
}

std::string word(const ShortText& line, int32_t n) { return std::string(short_view(PSTRWORD(line, n))); }

}  // namespace

std::string resource_file_name(std::string_view module_file) {
  // A program name too long to hold has no resource file (never ".rcx" in the current folder).
  if (name_too_long(module_file)) return {};
  // For a module "/opt/app/tool.exe" this gives "/opt/app/tool.rcx".
  return PROGRAMFOLDER(module_file) + PROGRAMNAME(module_file) + ".rcx";
}

std::string resource_file_name() { return resource_file_name(os::executable_path()); }

void LOAD(Value& window) { load(window, nullptr); }

void LOAD_ARGS(Value& window, const Value& arguments) {
  Str block;
  // The separator is given with its length 1; built from the bare literal, the view would stop at
  // the NUL and be empty.
  STRARRAYJOIN(arguments, std::string_view("\0", 1), true, block);
  std::string args = block.take();
  // KESH receives only a pointer, so the end of the block must show in the bytes: "a" and "bc"
  // become a, NUL, b, c, NUL, NUL.
  args.push_back('\0');
  load(window, args.c_str());
}

void LOAD_RESULT(Value& window, std::string_view resource_file, Str& message, int32_t& result) {
  KeshBuffer buf(LOAD_MESSAGE);
  result = load_from(window, std::string(resource_file), nullptr, buf);
  message.assign(buf.text());
}

void SHOW_RESULT(Value& window, int32_t mode, int32_t& result) {
  WindowCall w(window);
  // `result` keeps the caller's value when the reference is unusable.
  if (!w.target.ok) return;
  const std::string file = resource_file_name();
  // Two results come back: the return value is the error code for kesh_result, while the dialog's
  // own result is written to `result`.
  kesh_result(
      kesh::Show(INSTANCE_HANDLE, w.target.c_name(), file.c_str(), w.callback, w.extra, mode, &result));
}

void SHOW(Value& window, int32_t mode) {
  int32_t dropped = 0;
  SHOW_RESULT(window, mode, dropped);
}

void HIDE(const Value& window) {
  KeshTarget t(window, false);
  if (t.ok) kesh::Hide(t.c_name());
}

void ISMODAL(const Value& window, bool& modal) {
  KeshTarget t(window, false);
  if (!t.ok) return;
  // Starts from the caller's value, so `modal` stays as it was if KESH writes nothing.
  uint8_t logical = modal ? 1 : 0;
  kesh_result(kesh::IsModal(t.c_name(), &logical));
  modal = logical != 0;
}

void UNLOAD(Value& window) {
  WindowCall w(window);
  // Taken before the window is asked to close, because the check below needs the handle it had
  // until then.
  const int32_t handle = *w.extra;
  if (w.target.ok) kesh::Unload(w.target.c_name());
  // The name alone is not enough, since another window may carry it by now; handle and callback
  // must both match. An unusable target or a handle that was already 0 counts as gone, and the
  // cell is set to 0.
  const bool still_there = handle != 0 && w.target.ok && kesh::GetHandle(w.target.c_name(), 0, 0) == handle &&
                           kesh::GetFuncptr(w.target.c_name(), 0) == w.callback;
  if (!still_there) *w.extra = 0;
}

void GETWINDOWSTATE(const Value& ref, int32_t& state) {
  state = 0;
  get_int_property(ref, kesh::GetWindowState, state);
}

void SETWINDOWSTATE(const Value& ref, int32_t state) { set_int_property(ref, kesh::SetWindowState, state); }

void WINDOWHEIGHT(const Value& window, int32_t a, int32_t b, int32_t& size) {
  size = 0;
  int32_t handle = 0;
  if (window_handle(window, handle)) window_size(handle, a, b, size, true);
}

void WINDOWWIDTH(const Value& window, int32_t a, int32_t b, int32_t& size) {
  size = 0;
  int32_t handle = 0;
  if (window_handle(window, handle)) window_size(handle, a, b, size, false);
}

void WINDOWHEIGHT_PRINTER(const Value& printer, int32_t a, int32_t b, int32_t& size) {
  size = 0;
  window_size(printer_handle(printer), a, b, size, true);
}

void WINDOWWIDTH_PRINTER(const Value& printer, int32_t a, int32_t b, int32_t& size) {
  size = 0;
  window_size(printer_handle(printer), a, b, size, false);
}

// Each line of the listing gives a name, a class and a handle separated by commas. Lines that do
// not yield a kept class, a name and a nonzero handle are skipped.
void WINDOWLIST(Value& out) {
  NEWWINDOWLIST(out, UNBOUNDED);
  KeshBuffer buf(LIST_BUFFER);
  int32_t count = 0;
  kesh::WindowList(INSTANCE_HANDLE, 1, buf.data(), buf.size(), &count);
  const std::string text = buf.text();
  List& list = out.as_list();
  for_lines(text, count, [&](std::string_view line) {
    std::string fields(line.substr(0, std::min(line.size(), WINDOW_LINE_MAX)));
    fields.pop_back();
    // Turns the commas into tabs so that PSTRWORD can take the fields as words 1 to 3.
    std::replace(fields.begin(), fields.end(), ',', '\t');
    const ShortText words = short_text(fields);
    const std::string name = word(words, 1);
    // Folding makes the comparison ignore case. The names in WINDOW_CLASSES are compared as they
    // stand, so a new one must be written in folded form, in upper case.
    const std::string class_name = os::fold(word(words, 2));
    int32_t handle = 0;
    bool number = false;
    STRTOINT(word(words, 3), handle, number);
    const bool kept = std::find(WINDOW_CLASSES.begin(), WINDOW_CLASSES.end(), class_name) != WINDOW_CLASSES.end();
    // Leaves only this call of the lambda; for_lines goes on with the next line.
    if (handle == 0 || name.empty() || !kept) return;
    // KESH is asked for the callback under the name cut to its limit, while the reference keeps
    // the name as listed.
    const std::string kesh_name_of = name.substr(0, KESH_NAME_MAX);
    list.items.push_back(make_reference(name, 0, kesh::GetFuncptr(kesh_name_of.c_str(), 0), handle));
  });
}

void COMMAND(int32_t handle, int32_t id, std::string_view text) {
  // A string_view need not end in a NUL, so the text is copied; the temporary string lives until
  // the call has returned.
  kesh_result(kesh::Command(handle, id, std::string(text).c_str()));
}

int32_t FINDWINDOWHANDLE_RT(std::string_view class_name, std::string_view title, int32_t mode, int32_t reserved) {
  return kesh::FindWindowHandle(std::string(class_name).c_str(), std::string(title).c_str(), mode, reserved);
}

void POSTCLOSE(int32_t handle) {
  // The message is posted, not sent, so this returns without waiting for the window to act on it.
  // A handle that names no window does nothing.
  if (kesh::is_window(handle) != 0) kesh::post_message(handle, WM_CLOSE, 0, 0);
}

void APPICON(std::string_view icon_file) {
  kesh_result(kesh::AppIcon(INSTANCE_HANDLE, std::string(icon_file).c_str()));
}

void APPLICATIONLIST(Value& out) { string_list(out, kesh::ApplicationList); }

void PROCESSLIST(Value& out) { string_list(out, kesh::ProcessList); }

// `major` and `minor` are written by KESH directly, with no starting value set here; the last
// number it reports is dropped.
void SYSTEMINFO(Str& name, int32_t& major, int32_t& minor) {
  KeshBuffer buf(SYSTEM_NAME_BUFFER);
  int32_t dropped = 0;
  kesh::SystemInfo(buf.data(), buf.size(), &major, &minor, &dropped);
  name.assign(buf.text());
}

void SOUND_RT(int32_t frequency, int64_t seconds) {
  // Ten-thousandths of a second to whole milliseconds, toward minus infinity.
  int64_t ms = seconds / 10;
  // Division in C++ cuts toward zero, so a negative remainder needs one step down: -15 gives -1
  // and then -2, while -20 gives -2 with no step and 15 gives 1.
  if (seconds % 10 < 0) --ms;
  // The limits must be applied before the cast, which would otherwise turn a duration beyond 32
  // bits into an unrelated number.
  ms = std::clamp<int64_t>(ms, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  kesh::Sound(frequency, static_cast<int32_t>(ms));
}

void DOEVENTS() { kesh::DoEvents(); }

}  // namespace rt
