// IDECORE's build routines: the class compiler's command line.
#pragma once

#include <cstdint>
#include <string>

namespace IDECORE {

// The class compiler's command line made of the options (see the source file); with `store` the
// line is also written to the settings file, section "tessel", key "CLS".
std::string SAVECOMMANDLINE(int32_t precond, int32_t debug, int32_t quiet, int32_t verify, int32_t manifest, int32_t shortcut, int32_t symbols, const std::string& extra, const std::string& inherit, const std::string& resdir, int32_t lw, bool store);

}  // namespace IDECORE
