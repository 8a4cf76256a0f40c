// KESH routines of the window family, and the queries on windows and controls.
#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"
#include "os/files.h"

namespace kesh {

// The message is handed over whether or not the load worked, while the handle goes out only on
// success.
int32_t Api::Load(int32_t, const char* name, const char* file, int32_t callback, int32_t* extra,
                  const char* args, char* msg, int32_t msg_size) {
  std::string message;
  int32_t handle = 0;
  int32_t r = model().load_from_file(std::string(arg(file)), std::string(arg(name)), callback,
                                     args, message, handle);
  put_text(msg, msg_size, message);
  // The handle is looked up again because the load event may already have unloaded the window: the
  // caller then gets 0 with a return of 0. After a failed load, extra keeps its old value.
  if (r == 0 && extra != nullptr) *extra = model().window(handle) != nullptr ? handle : 0;
  return r;
}

// Loads the window first when the name is not loaded yet. The message of that load is dropped, and
// a failed load returns before extra or result is written.
int32_t Api::Show(int32_t, const char* name, const char* file, int32_t callback, int32_t* extra,
                  int32_t mode, int32_t* result) {
  Model& m = model();
  Window* w = m.window(arg(name));
  if (w == nullptr) {
    std::string message;
    int32_t handle = 0;
    int32_t r = m.load_from_file(std::string(arg(file)), std::string(arg(name)), callback,
                                 nullptr, message, handle);
    if (r != 0) return r;
    w = m.window(handle);
    if (w == nullptr) {  // its load event unloaded it again
      if (extra != nullptr) *extra = 0;
      return 0;
    }
  }
  // Written before show() runs, so w is not touched after that call returns.
  if (extra != nullptr) *extra = w->self.handle;
  int32_t res = 0;
  int32_t r = m.show(*w, mode, res);
  if (result != nullptr) *result = res;
  return r;
}

int32_t Api::Hide(const char* name) {
  Window* w = model().window(arg(name));
  if (w == nullptr) return err::WINDOW_NOT_LOADED;
  return model().hide(*w);
}

// A window that is not loaded counts as not modal: the answer is 0 and no error is given.
int32_t Api::IsModal(const char* name, uint8_t* modal) {
  Window* w = model().window(arg(name));
  if (modal != nullptr) *modal = w != nullptr && w->shown == Shown::Modal ? 1 : 0;
  return 0;
}

// A return of 0 says only that the window was found and passed to close().
int32_t Api::Unload(const char* name) {
  Window* w = model().window(arg(name));
  if (w == nullptr) return err::WINDOW_NOT_LOADED;
  model().close(w->self.handle);
  return 0;
}

// The return value is the callback itself, so there is no error code: an unknown window and an id
// other than 0 both give 0.
int32_t Api::GetFuncptr(const char* name, int32_t id) {
  Window* w = model().window(arg(name));
  return w != nullptr && id == 0 ? w->callback : 0;
}

int32_t Api::GetWindowState(const char* name, int32_t id, int32_t* state) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  // A control has no state of its own and reads as 0 without an error, whereas SetWindowState
  // refuses it.
  if (state != nullptr) *state = t.object->role == Role::Window ? t.window->state : 0;
  return 0;
}

int32_t Api::SetWindowState(const char* name, int32_t id, int32_t state) {
  Target t = find_object(name, id);
  if (t.error != 0) return t.error;
  // Checked before the model is touched: a state of 3 or -1 gives NO_PROPERTY and the window stays
  // as it is.
  if (t.object->role != Role::Window || state < 0 || state > 2) return err::NO_PROPERTY;
  model().set_state(*t.window, state);
  return 0;
}

namespace {
// Handle 0 stands for the printed page, which has a size only while a print job runs. A null out
// returns 0 before the handle is looked at, so a wrong handle goes unreported then.
int32_t window_size(int32_t handle, int32_t* out, bool height) {
  if (out == nullptr) return 0;
  if (handle == 0) {
    if (!model().printing) return err::NO_PRINT_JOB;
    Size s = backend().page_size();
    *out = height ? s.height : s.width;
    return 0;
  }
  HandleTarget t = by_handle(handle);
  if (t.object == nullptr) return err::WINDOW_NOT_LOADED;
  *out = height ? t.object->position.height : t.object->position.width;
  return 0;
}
}  // namespace

int32_t Api::WindowHeight(int32_t handle, int32_t, int32_t, int32_t* size) {
  return window_size(handle, size, true);
}

int32_t Api::WindowWidth(int32_t handle, int32_t, int32_t, int32_t* size) {
  return window_size(handle, size, false);
}

int32_t Api::WindowList(int32_t, int32_t, char* buf, int32_t size, int32_t* count) {
  std::vector<std::string> lines;
  for (const auto& w : model().windows())
    lines.push_back(w->self.name + "," + window_class_name(w->self.type) + "," +
                    std::to_string(w->self.handle));
  int32_t written = put_lines(buf, size, lines);
  if (count != nullptr) *count = written;
  // With three windows and room for two lines, count is 2 and the return is BUFFER_TOO_SMALL; the
  // lines that fitted remain usable.
  return written == static_cast<int32_t>(lines.size()) ? 0 : err::BUFFER_TOO_SMALL;
}

int32_t Api::MainLoop(int32_t, int32_t main_handle, int32_t, int32_t callback) {
  Model& m = model();
  if (m.window(main_handle) == nullptr) return err::WINDOW_NOT_LOADED;
  m.set_main_callback(callback);
  m.listen();
  // The condition looks the handle up each time instead of keeping a Window pointer, which would
  // dangle once the window is unloaded. Listening stops whichever way the wait ends.
  bool ok = m.run_until([&m, main_handle] { return m.window(main_handle) == nullptr; },
                        "the main window to close", true);
  m.stop_listening();
  return ok ? 0 : err::MODAL_SHOW;
}

// The backend is polled once, before the rounds; they end at the first dispatch_pending() that
// gives false.
int32_t Api::DoEvents() {
  backend().poll();
  // Handlers that post again are given a bounded number of rounds.
  for (int i = 0; i < 10000 && model().dispatch_pending(); ++i) {
  }
  return 0;
}

int32_t Api::AppIcon(int32_t, const char* file) {
  // Only a file that is there can be the icon: a missing one (or a folder) is a failed read.
  const os::FileInfo info = os::file_info(arg(file));
  if (arg(file).empty() || !info.exists || info.is_folder) return err::READ_FILE;
  // Only the path is kept and the contents are not read here. A refused file leaves the earlier
  // icon in place.
  model().app_icon = std::string(arg(file));
  return 0;
}

// ---- Queries ------------------------------------------------------------------------------

int32_t Api::GetName(const char* name, int32_t id, char* buf, int32_t size) {
  Target t = find_object(name, id);
  // On an error the buffer gets an empty text, so no older name is left in it.
  put_text(buf, size, t.error == 0 ? t.object->name : "");
  return t.error;
}

// An error shows only as 0, since the return value carries the handle.
int32_t Api::GetHandle(const char* name, int32_t id, int32_t) {
  Target t = find_object(name, id);
  return t.error == 0 ? t.object->handle : 0;
}

int32_t Api::GetTypeof(const char* name, int32_t id, char* buf, int32_t size) {
  Target t = find(name, id);
  // The three standard references have no object behind them here, so they return before t.object
  // is read.
  switch (t.kind) {
    case Target::Kind::Screen: put_text(buf, size, "Screen"); return 0;
    case Target::Kind::Clipboard: put_text(buf, size, "Clipboard"); return 0;
    case Target::Kind::Printer: put_text(buf, size, "Printer"); return 0;
    case Target::Kind::Object: break;
  }
  put_text(buf, size, t.error == 0 ? t.object->type : "");
  return t.error;
}

}  // namespace kesh
