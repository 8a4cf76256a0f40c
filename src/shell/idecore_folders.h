// IDECORE: the folders a program's files are found in, read together.
//
// Layer: shell, beside IDECORE (idecore.h). Building the Program window's list needs the library,
// resource and compiler folders at one moment; they come from one reading of the settings file.
#pragma once

#include <string>

namespace IDECORE {

struct ProgramFolders {
  std::string library;    // as GETINHERITEDLIBPATH gives it
  std::string resources;  // as GETRESOURCEDIR gives it
  std::string compiler;   // as GETCOMPILERDIR gives it
};
ProgramFolders program_folders();

}  // namespace IDECORE
