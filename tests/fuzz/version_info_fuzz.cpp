// Version resources of program files: any bytes read as a program file and as a version block.
// Every value found lies inside its block, and its text is read without going past it.
#include <string>

#include "fuzz_target.h"
#include "runtime/version_info.h"

namespace {

void values_of(std::string_view block) {
  const std::string b(block);  // exactly the block's size, so that a read past it is seen
  for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904B0\\ProductVersion",
                           "\\StringFileInfo\\040904E4\\FileVersion", "\\StringFileInfo", "", "\\\\x\\"}) {
    const auto value = rt::find_version_value(b, path);
    if (!value) continue;
    const std::size_t bytes = value->text ? 2 * value->length : value->length;
    fuzz::require(value->offset <= b.size() && bytes <= b.size() - value->offset, "a value inside its block");
    if (value->text) rt::version_value_text(b, *value);
  }
  rt::version_block_end(b);
}

}  // namespace

FUZZ_TARGET(version_info) {
  values_of(input);
  const std::string block = rt::read_version_block(fuzz::put_file("program.exe", input));
  fuzz::require(block.size() <= input.size(), "a block is part of the file");
  values_of(block);
}
