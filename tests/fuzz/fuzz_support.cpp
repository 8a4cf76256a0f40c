#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fuzz_target.h"
#include "runtime/errors.h"

namespace fuzz {

namespace {

struct Folder {
  std::string path;
  Folder() {
    std::string templ = (std::filesystem::temp_directory_path() / "ide-fuzz.XXXXXX").string();
    if (char* made = ::mkdtemp(templ.data())) path = made;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

void note_handled(int32_t) { rt::mark_handled(); }

}  // namespace

void prepare() {
  static const bool headless = ::setenv("KESH_BACKEND", "headless", 0) == 0;
  (void)headless;
  rt::set_default_handler(note_handled);
  rt::set_halt_hook([] { fail("the program halted"); });
}

void fail(const char* what) {
#ifdef IDE_FUZZ_ENGINE
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
#else
  throw std::logic_error(what);
#endif
}

const std::string& folder() {
  static const Folder made;
  return made.path;
}

std::string put_file(std::string_view name, std::string_view bytes) {
  std::string path = folder() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
