/*
 * Puts window callbacks into the GUI library's table at start-up, takes them out on release, and
 * finds a loaded window's handle by name to send it an event.
 */
#include "dialogs/unit_windows.h"

#include "kesh/kesh.h"
#include "kesh/model.h"
#include "runtime/reference.h"
#include "runtime/resources.h"

namespace dialogs {

void bind_window(rt::Value& window, std::string_view name, WindowCallback callback) {
  // The callback keeps this address, not a copy, so the handle reaches the caller's own value,
  // which is assigned below.
  rt::Value* ref = &window;
  const int32_t number = kesh::register_callback(
      [ref, callback = std::move(callback)](int32_t handle, int32_t event, int32_t id, int32_t value) {
        rt::ref_extra(*ref) = handle;
        return callback(event, id, value);
      });
  window = rt::make_reference(name, 0, number);
}

void release_window(rt::Value& window) {
  // Must come before the clearing, which discards the callback number.
  if (rt::ISREFERENCE(window)) kesh::unregister_callback(rt::ref_callback(window));
  window = rt::Value();
}

rt::Value bind_control(std::string_view window, std::string_view control) {
  return rt::make_reference(window, rt::RESOURCEVALUE(control));
}

int32_t send_event(const rt::Value& window, int32_t event, int32_t id, int32_t value) {
  if (!rt::ISREFERENCE(window)) return 0;
  const int32_t handle = kesh::GetHandle(rt::ref_name(window).c_str(), 0, 0);
  return handle != 0 ? kesh::model().send(handle, event, id, value) : 0;
}

}  // namespace dialogs
