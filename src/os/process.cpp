#include "os/process.h"

#include <cstdio>
#include <cstdlib>

namespace os {

void exit_process(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace os
