/*
 * Finds the running executable through the link /proc/self/exe.
 */
#include "os/program_path.h"

#include <unistd.h>

#include <vector>

namespace os {

std::string program_path() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // A result that fills the buffer may be cut short.
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace os
