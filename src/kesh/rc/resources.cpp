// The window model's view of resource scripts (resources.h).
#include "kesh/rc/resources.h"

#include "kesh/rc/store.h"
#include "os/files.h"

namespace kesh::rc {

namespace {

constexpr int32_t ERR_WINDOW_NOT_FOUND = 721;
constexpr int32_t ERR_MENU_NOT_FOUND = 722;

// Worked out at first use and then kept; returning a reference lets set_application_file replace
// it. A dot counts as an extension when it follows the last slash: /opt/ide.exe gives
// /opt/ide.rcx, while /opt/a.b/ide gives /opt/a.b/ide.rcx.
std::string& app_file() {
  static std::string file = [] {
    std::string exe = os::executable_path();
    if (exe.empty()) return std::string("ide.rcx");
    std::size_t slash = exe.rfind('/');
    std::size_t dot = exe.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) exe.resize(dot);
    return exe + ".rcx";
  }();
  return file;
}

}  // namespace

std::string read_window(const std::string& file, const std::string& name, WindowDefinition& out) {
  // Clears what an earlier call left. The lists are filled after both look-ups succeed, so a
  // failure returns them empty with the error number set.
  out = WindowDefinition{};
  Failure failure;
  auto script = load_script(file, failure);
  if (!script) {
    out.error = failure.number;
    return failure.message;
  }
  const Entry* window = script->find(name, Kind::Dialog);
  if (window == nullptr) {
    out.error = ERR_WINDOW_NOT_FOUND;
    return "Window '" + name + "' not found in resource file '" + file + "'.";
  }
  // A view into the script's own property list, valid while the local script pointer holds it.
  std::string_view menu_name = list_value(window->objects.front(), "MENU");
  const Entry* menu = nullptr;
  if (!menu_name.empty()) {
    menu = script->find(menu_name, Kind::Menu);
    if (menu == nullptr) {
      out.error = ERR_MENU_NOT_FOUND;
      return "Menu '" + std::string(menu_name) + "' of window '" + name + "' not found in resource file '" + file + "'.";
    }
  }
  out.objects = window->objects;
  out.ids = window->ids;
  if (menu != nullptr) {
    out.menu = menu->objects;
    out.menu_ids = menu->ids;
  }
  return {};
}

void set_application_file(const std::string& path) { app_file() = path; }

const std::string& application_file() { return app_file(); }

namespace {

// The batch that answers resource_value on this thread, if one lives.
thread_local ResourceValueBatch* current_batch = nullptr;

}  // namespace

// An inner batch finds current_batch set and leaves it alone, so its end does not cut off the
// outer one.
ResourceValueBatch::ResourceValueBatch() : outermost_(current_batch == nullptr) {
  if (outermost_) current_batch = this;
}

ResourceValueBatch::~ResourceValueBatch() {
  if (outermost_) current_batch = nullptr;
}

int32_t resource_value(std::string_view name) {
  if (current_batch != nullptr) return current_batch->values_(name);
  // Without a batch the look-up object lasts for this one call, so load_script is called again for
  // the next name.
  return ResourceValues()(name);
}

int32_t ResourceValues::operator()(std::string_view name) {
  if (!loaded_) {
    Failure failure;
    script_ = load_script(application_file(), failure);
    // Set after a failed load as well, so one object tries the file once and then answers each
    // name from common_id.
    loaded_ = true;
  }
  return script_ ? script_->value_of(name) : common_id(name);
}

std::string property(std::string_view list, std::string_view key) { return std::string(list_value(list, key)); }

}  // namespace kesh::rc
