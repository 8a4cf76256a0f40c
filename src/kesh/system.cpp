// The system routines, on os/system_info.h.
#include <string>

#include "kesh/answer.h"
#include "kesh/kesh.h"
#include "os/files.h"
#include "os/system_errors.h"
#include "os/system_info.h"

namespace kesh {

namespace {

// Counted in bytes and applied before put_text fits the name to the caller's buffer.
constexpr std::size_t SYSTEM_NAME_MAX = 40;

// Shared by SetTrace, which stores any value unchecked, and trace_level.
int32_t level = 0;

}  // namespace

int32_t trace_level() { return level; }

int32_t Api::DiskSpace(const char* root, int64_t* free_bytes, int64_t* other) {
  // A null root is looked up as an empty path. When the lookup fails, both figures become -1, so a
  // caller that ignores the result cannot take an old value for a size.
  std::optional<os::DiskFigures> figures = os::disk_space(os::native_path(root != nullptr ? root : ""));
  if (free_bytes != nullptr) *free_bytes = figures ? figures->free_bytes : -1;
  if (other != nullptr) *other = figures ? figures->total_bytes : -1;
  return figures ? os::ERROR_SUCCESS : os::ERROR_PATH_NOT_FOUND;
}

int32_t Api::SystemInfo(char* buf, int32_t size, int32_t* major, int32_t* minor, int32_t* patch) {
  os::SystemVersion v = os::system_version();
  put_text(buf, size, std::string_view(v.name).substr(0, SYSTEM_NAME_MAX));
  if (major != nullptr) *major = v.major;
  if (minor != nullptr) *minor = v.minor;
  if (patch != nullptr) *patch = v.patch;
  return os::ERROR_SUCCESS;
}

int32_t Api::ProcessList(int32_t, char* buf, int32_t size, int32_t* count) {
  std::vector<std::string> names = os::process_names();
  int32_t written = put_lines(buf, size, names);
  if (count != nullptr) *count = written;
  // `count` gets the lines that were written, not the processes found. With 120 names of which 80
  // are written, the caller sees 80 and ERROR_MORE_DATA, the sign to come back with a larger
  // buffer.
  return written == static_cast<int32_t>(names.size()) ? os::ERROR_SUCCESS : os::ERROR_MORE_DATA;
}

int32_t Api::ApplicationList(int32_t, char* buf, int32_t size, int32_t* count) {
  // The outputs are set to an empty list before the refusal, so the caller finds no leftovers in
  // them.
  put_text(buf, size, "");
  if (count != nullptr) *count = 0;
  return os::ERROR_NOT_SUPPORTED;
}

int32_t Api::Sound(int32_t frequency, int32_t milliseconds) {
  // The range is checked first, so a bad frequency fails even when the duration is zero. Past the
  // checks neither number matters: the bell takes no arguments.
  if (frequency < 37 || frequency > 32767) return os::ERROR_INVALID_PARAMETER;
  if (milliseconds <= 0) return os::ERROR_SUCCESS;
  return os::ring_bell() ? os::ERROR_SUCCESS : os::ERROR_NOT_SUPPORTED;
}

int32_t Api::HtmlHelpApi(int32_t, const char*, int32_t, const char*, int32_t) { return 0; }

int32_t Api::SetTrace(int32_t new_level) {
  level = new_level;
  return os::ERROR_SUCCESS;
}

}  // namespace kesh
