/*
 * Finds the version resource inside a program file and looks up values in it by key path.
 * ProgramFile checks the headers, collects the section table and walks three directory levels to
 * the data, which Reader fetches piece by piece. The lookup then parses nodes out of that block
 * with node_at, going down one level per key. A VersionValue holds only offsets, so it must be
 * used with the block it was found in. Failures come back as an empty string or nothing, without a
 * reason.
 */
#include "runtime/version_info.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "os/bytes.h"
#include "os/files.h"
#include "os/text.h"

namespace rt {

namespace {

constexpr uint32_t RT_VERSION = 16;
// Checked before the section table is read, so that read stays within 96 * 40 = 3,840 bytes.
constexpr std::size_t MAX_SECTIONS = 96;
constexpr std::size_t MAX_DIRECTORY_ENTRIES = 4096;
constexpr std::size_t MAX_PATH_KEYS = 8;

using os::bytes::le16;
using os::bytes::le32;

// Rounds up to a multiple of 4: 5 gives 8, while 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// Reads of a file at offsets; a read that cannot be done whole gives nothing.
class Reader {
 public:
  explicit Reader(std::string_view name) {
    if (file_.open(name, os::Access::Read, os::Share::Read, os::Disposition::Existing) == 0) size_ = file_.size();
  }
  bool ok() const { return file_.is_open() && size_ > 0; }
  std::optional<std::string> read(uint64_t offset, std::size_t n) {
    // Comparing `n` with what is left after `offset` avoids the sum offset + n, which could wrap.
    // The offset test must come first, or the subtraction itself could go below zero.
    if (!ok() || offset > static_cast<uint64_t>(size_) || n > static_cast<uint64_t>(size_) - offset) return std::nullopt;
    std::string out(n, '\0');
    if (file_.read_at(out.data(), static_cast<int64_t>(n), static_cast<int64_t>(offset)) != static_cast<int64_t>(n))
      return std::nullopt;
    return out;
  }

 private:
  os::File file_;
  int64_t size_ = 0;
};

struct Section {
  uint32_t address = 0, size = 0, raw_offset = 0, raw_size = 0;
};

class ProgramFile {
 public:
  explicit ProgramFile(std::string_view name) : reader_(name) {}

  std::string version_block() {
    uint32_t resources = 0;
    if (!read_headers(resources) || resources == 0) return {};
    // Type 16, then the first name, then the first language.
    std::optional<uint32_t> entry = directory_entry(resources, 0, RT_VERSION);
    // The high bit marks an entry that leads to a further directory, and the other 31 bits are its
    // offset from the resource root: 0x80000018 means the directory at 0x18. Both rounds need the
    // bit set; the entry left after them must have it clear, since it leads to data.
    for (int level = 0; entry && level < 2; ++level) {
      if ((*entry & 0x80000000u) == 0) return {};
      entry = directory_entry(resources, *entry & 0x7FFFFFFFu, std::nullopt);
    }
    if (!entry || (*entry & 0x80000000u) != 0) return {};
    std::optional<std::string> data_entry = at_address(resources + *entry, 16);
    if (!data_entry) return {};
    const uint32_t size = le32(*data_entry, 4);
    // A node header takes 6 bytes, and a block states its own length in 16 bits, so sizes outside
    // this range cannot be one whole block.
    if (size < 6 || size > 0xFFFF) return {};
    // Unlike the directory offsets, this address is relative to the image and not to the resource
    // root.
    std::optional<std::string> block = at_address(le32(*data_entry, 0), size);
    if (!block) return {};
    const std::size_t length = std::min<std::size_t>(le16(*block, 0), block->size());
    return block->substr(0, length);
  }

 private:
  // Must succeed before at_address is used, because it fills sections_. It appends, so it is meant
  // to run once per object.
  bool read_headers(uint32_t& resources) {
    std::optional<std::string> dos = reader_.read(0, 64);
    if (!dos || dos->substr(0, 2) != "MZ") return false;
    const uint32_t pe = le32(*dos, 0x3C);
    // The 4-byte signature and the 20-byte file header, which holds the section count at 6 and the
    // optional header's size at 20.
    std::optional<std::string> head = reader_.read(pe, 24);
    if (!head || head->substr(0, 4) != std::string("PE\0\0", 4)) return false;
    const std::size_t sections = le16(*head, 6);
    const std::size_t optional_size = le16(*head, 20);
    std::optional<std::string> opt = reader_.read(uint64_t{pe} + 24, optional_size);
    if (!opt || optional_size < 2) return false;
    const uint16_t magic = le16(*opt, 0);
    // The two header layouts (0x20B for 64-bit, 0x10B for 32-bit) keep the number of data
    // directories at different places. The resource directory is the third, so its address lies at
    // 112 + 16 = 128 in the 64-bit layout.
    const std::size_t count_at = magic == 0x20B ? 108 : magic == 0x10B ? 92 : 0;
    if (count_at == 0 || optional_size < count_at + 4) return false;
    const std::size_t dirs_at = count_at + 4;
    if (le32(*opt, count_at) <= 2 || optional_size < dirs_at + 3 * 8) return false;
    resources = le32(*opt, dirs_at + 2 * 8);
    if (sections > MAX_SECTIONS) return false;
    std::optional<std::string> table = reader_.read(uint64_t{pe} + 24 + optional_size, sections * 40);
    if (!table) return false;
    for (std::size_t i = 0; i < sections; ++i) {
      const std::size_t at = i * 40;
      sections_.push_back(Section{le32(*table, at + 12), le32(*table, at + 8), le32(*table, at + 20), le32(*table, at + 16)});
    }
    return true;
  }

  // `n` bytes at a relative virtual address, from the section that holds them.
  std::optional<std::string> at_address(uint64_t address, std::size_t n) {
    for (const Section& s : sections_) {
      // Either size can be the larger: the stored one is padded, the one in memory may go on past
      // the stored bytes. With size 0x500 and raw_size 0x200, an address 0x300 into the section
      // belongs to it but has nothing to read.
      const uint64_t extent = std::max(s.size, s.raw_size);
      if (address < s.address || address + n > s.address + extent) continue;
      const uint64_t inside = address - s.address;
      if (inside + n > s.raw_size) return std::nullopt;  // not stored in the file
      return reader_.read(s.raw_offset + inside, n);
    }
    return std::nullopt;
  }

  // The entry of the directory at `offset` (from the resource root) with the id, or its first
  // entry when no id is asked for.
  std::optional<uint32_t> directory_entry(uint32_t root, uint32_t offset, std::optional<uint32_t> id) {
    std::optional<std::string> head = at_address(uint64_t{root} + offset, 16);
    if (!head) return std::nullopt;
    // Entries with names and entries with ids are counted apart but stored in one run.
    const std::size_t count = std::size_t{le16(*head, 12)} + le16(*head, 14);
    if (count == 0 || count > MAX_DIRECTORY_ENTRIES) return std::nullopt;
    std::optional<std::string> entries = at_address(uint64_t{root} + offset + 16, count * 8);
    if (!entries) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      const uint32_t name = le32(*entries, i * 8);
      if (!id || name == *id) return le32(*entries, i * 8 + 4);
    }
    return std::nullopt;
  }

  Reader reader_;
  std::vector<Section> sections_;
};

// One node of a version block.
struct Node {
  std::size_t start = 0, end = 0;     // the node within the block
  std::size_t value = 0;              // where its value begins
  std::size_t value_length = 0;       // as the node gives it
  bool text = false;
  std::size_t children = 0;           // where its first child begins
  std::string key;                    // single-byte (UTF-16 above 255 as '?')
};

// `limit` is the end of the enclosing node, so a child cannot reach beyond its parent.
std::optional<Node> node_at(std::string_view block, std::size_t start, std::size_t limit) {
  if (start + 6 > limit) return std::nullopt;
  Node n;
  n.start = start;
  const std::size_t length = le16(block, start);
  // The minimum of 6 also guarantees that a walk over siblings moves forward; a length of 0 would
  // keep it on the same node.
  if (length < 6 || start + length > limit) return std::nullopt;
  n.end = start + length;
  n.value_length = le16(block, start + 2);
  n.text = le16(block, start + 4) == 1;
  std::size_t p = start + 6;
  for (; p + 2 <= n.end; p += 2) {
    const uint16_t c = le16(block, p);
    if (c == 0) break;
    n.key += c < 256 ? static_cast<char>(c) : '?';
  }
  // Steps over the key's NUL, then aligns. For a one-letter key in a node at 0 the NUL is at 8, so
  // the value begins at 12.
  p = align4(p + 2);
  n.value = std::min(p, n.end);
  const std::size_t bytes = n.text ? n.value_length * 2 : n.value_length;
  n.children = std::min(align4(n.value + bytes), n.end);
  // A value said to run past its node is cut to what fits. With a text value at 12, a node end of
  // 20 and a stated length of 6, the length becomes 4 and no children are left.
  if (n.value + bytes > n.end) n.value_length = n.text ? (n.end - n.value) / 2 : n.end - n.value;
  return n;
}

}  // namespace

std::string read_version_block(std::string_view file) { return ProgramFile(file).version_block(); }

std::optional<VersionValue> find_version_value(std::string_view block, std::string_view path) {
  std::optional<Node> node = node_at(block, 0, block.size());
  if (!node) return std::nullopt;
  std::size_t keys = 0;
  while (!path.empty()) {
    std::size_t sep = path.find('\\');
    std::string_view key = path.substr(0, sep);
    path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
    // Leading, doubled and trailing separators count for nothing, so a lone backslash names the
    // root's own value.
    if (key.empty()) continue;
    if (++keys > MAX_PATH_KEYS) return std::nullopt;
    std::optional<Node> found;
    for (std::size_t p = node->children; p < node->end;) {
      std::optional<Node> child = node_at(block, p, node->end);
      // Without a valid length the start of the next sibling is unknown, so the search of this
      // level ends here.
      if (!child) break;
      if (os::equal_fold(child->key, key)) {
        found = child;
        break;
      }
      p = align4(child->end);
    }
    if (!found) return std::nullopt;
    node = found;
  }
  return VersionValue{node->value, node->value_length, node->text};
}

// Takes value.length as a count of UTF-16 characters without looking at value.text, so pass only
// text values.
std::string version_value_text(std::string_view block, const VersionValue& value) {
  std::string text;
  for (std::size_t i = 0; i < value.length && value.offset + 2 * i + 2 <= block.size(); ++i) {
    const uint16_t c = le16(block, value.offset + 2 * i);
    if (c == 0) break;
    text += c < 256 ? static_cast<char>(c) : '?';
  }
  return text;
}

// The result can lie past the end of the string: a block cut to its own 90 bytes gives 92.
std::size_t version_block_end(std::string_view block) { return block.size() < 2 ? 0 : align4(le16(block, 0)); }

}  // namespace rt
