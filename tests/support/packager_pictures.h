// The pictures the packager window shows (its button icons, the tick and the cross), copied from
// the build's program folder beside a test environment's executable.
#pragma once

#include <filesystem>
#include <string>

namespace test {

// `bin` is the folder of the test environment's executable, with its trailing separator.
inline void copy_packager_pictures(const std::string& bin) {
  for (const char* picture :
       {"tick.bmp", "cross.bmp", "disk09.ico", "folder1.ico", "zip.ico", "installer1.ico", "help95.ico", "exit3.ico"})
    std::filesystem::copy_file(std::string(IDE_BUILD_DIR) + "/bin/" + picture, bin + picture);
}

}  // namespace test
