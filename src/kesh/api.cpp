// The installed implementation of KESH and the library's product information.
#include <cstdio>
#include <cstring>

#include "kesh/backend.h"
#include "kesh/kesh.h"
#include "kesh/stand_in.h"
#include "kesh/util.h"

namespace kesh {

namespace {

Api& library() {
  static Api instance;
  return instance;
}

// Null means that the built-in instance answers. The pointer does not own its object.
Api* installed = nullptr;

}  // namespace

Api::~Api() = default;

Api& api() { return installed != nullptr ? *installed : library(); }

// Remembers the earlier replacement so that scopes can nest; they must end in reverse order, and
// the replacement must outlive its scope.
ScopedApi::ScopedApi(Api& replacement) : previous_(installed) { installed = &replacement; }
ScopedApi::~ScopedApi() { installed = previous_; }

// An unknown code also returns 0, with an empty text as its only sign.
int32_t Api::GetProductInformation(int32_t code, char* buf, int32_t size) {
  if (code == PRODUCT_VERSION_CODE) {
    put_text(buf, size, VERSION);
    return 0;
  }
  put_text(buf, size, "");
  return 0;
}

int32_t Api::RaiseGuiRtx(int32_t) { return 0; }

// Writes to stderr first, so the message is out before either box routine runs.
void Api::fatal_box(const char* caption, const char* text) {
  std::fprintf(stderr, "%s\n%s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  std::fflush(stderr);
  if (StandIn* s = stand_in()) s->fatal_box(std::string(arg(caption)), std::string(arg(text)));
  backend().fatal_box(std::string(arg(caption)), std::string(arg(text)));
}

}  // namespace kesh
