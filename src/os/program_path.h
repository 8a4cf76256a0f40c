// The running program's own file (the stand-in for GetModuleFileName of the executable).
#pragma once

#include <string>

namespace os {

// The full name of the running executable; empty when the system cannot tell.
std::string program_path();

}  // namespace os
