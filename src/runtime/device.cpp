/*
 * Picks the handle a KESH call gets: a printer's passes unchecked, a window's only when loaded,
 * with 702 pending unless the caller declined it.
 */
#include "runtime/device.h"

#include "runtime/binding.h"

namespace rt {

std::optional<int32_t> device_handle(const Value& ref, Form form, bool report_unloaded) {
  if (form == Form::Printer) return printer_handle(ref);
  int32_t handle = 0;
  if (report_unloaded) return window_handle(ref, handle) ? std::optional<int32_t>(handle) : std::nullopt;
  handle = ref_extra_of(ref);
  return handle != 0 ? std::optional<int32_t>(handle) : std::nullopt;
}

}  // namespace rt
