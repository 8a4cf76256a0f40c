// Window and control queries. Until windows can be loaded, the window list is empty: every
// name is answered as a window that is not loaded.
#include "kesh/kesh.h"

namespace kesh {

namespace {
constexpr int32_t ERR_WINDOW_NOT_LOADED = 702;

void clear_text(char* buf, int32_t size) {
  if (buf != nullptr && size > 0) buf[0] = '\0';
}
}  // namespace

int32_t Api::GetName(const char*, int32_t, char* buf, int32_t size) {
  clear_text(buf, size);
  return ERR_WINDOW_NOT_LOADED;
}

int32_t Api::GetHandle(const char*, int32_t, int32_t) { return 0; }

int32_t Api::GetTypeof(const char*, int32_t, char* buf, int32_t size) {
  clear_text(buf, size);
  return ERR_WINDOW_NOT_LOADED;
}

}  // namespace kesh
