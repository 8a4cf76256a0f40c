// Version resources of Windows program files, read without running anything: the environment
// asks a back-end compiler's product version this way.
//
// A program file (PE format: "MZ" header, "PE" header, section table, resource directory)
// may hold one version resource (resource type 16): a VS_VERSIONINFO block of nested nodes,
// each a length, a value length, a type (0 binary, 1 text), a UTF-16 key, its value and its
// children, every part aligned to 4 bytes. A value is found by a path of keys:
//   "\"                                       the fixed file information (52 bytes)
//   "\VarFileInfo\Translation"                language and code page pairs
//   "\StringFileInfo\040904B0\ProductVersion" a text
// Keys compare without regard to the case of a-z. Every read is bounded by the file and the
// block: a damaged file gives no block or no value, never a read outside them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The file's version block; empty when the file is missing, is no program file, or has none.
std::string read_version_block(std::string_view file);

// Where a value lies in a block.
struct VersionValue {
  std::size_t offset = 0;  // of its first byte, from the block's first byte
  std::size_t length = 0;  // bytes; for a text, UTF-16 characters
  bool text = false;       // a UTF-16 text (type 1)
};
// The value the path names; nothing when the block holds no such value.
std::optional<VersionValue> find_version_value(std::string_view block, std::string_view path);
// A text value as single bytes, up to its NUL (characters above 255 as "?").
std::string version_value_text(std::string_view block, const VersionValue& value);
// Where the block ends: its own length rounded up to 4 bytes (0 for a block too short to tell).
std::size_t version_block_end(std::string_view block);

}  // namespace rt
