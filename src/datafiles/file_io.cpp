#include "datafiles/file_io.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace rt {

namespace {
constexpr std::size_t BLOCK = 1 << 16;
// The most a whole-file read asks for at once: a piece that stays in the processor's cache.
constexpr std::size_t READ_PIECE = 1 << 18;
}  // namespace

namespace {

// Opens a file with mode 'R' and gives it and its size to `read`, which reads it into memory: the
// open's error, or read's own; 802 when memory runs out on the way (a file larger than the memory
// the program can have is refused, not the end of the program), after `drop` has let go of what
// was read.
template <class Read, class Drop>
int32_t read_open_file(std::string_view name, Read&& read, Drop&& drop) {
  DATAFILE file;
  int32_t err = FILEOPEN(name, 'R', file);
  if (err != 0) return err;
  try {
    return read(file, file.handle.size());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  drop();
  return ERR_OUT_OF_MEMORY;
}

}  // namespace

int32_t read_file_bytes(std::string_view name, std::string& bytes, int64_t limit) {
  bytes.clear();
  return read_open_file(name, [&bytes, limit](DATAFILE& file, int64_t size) {
    if (limit >= 0 && (size < 0 || size > limit)) size = limit;
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    char block[BLOCK];
    while (limit < 0 || static_cast<int64_t>(bytes.size()) < limit) {
      int64_t want = limit < 0 ? static_cast<int64_t>(sizeof block)
                               : std::min<int64_t>(sizeof block, limit - static_cast<int64_t>(bytes.size()));
      int64_t got = file.handle.read(block, want);
      if (got < 0) return ERR_FILE_READ;
      if (got == 0) break;
      bytes.append(block, static_cast<std::size_t>(got));
    }
    return 0;
  }, [&bytes] { std::string().swap(bytes); });
}

int32_t read_file_bytes(std::string_view name, FileBytes& bytes) {
  bytes = FileBytes();
  return read_open_file(name, [&bytes](DATAFILE& file, int64_t size) {
    // Room for one byte more than the size, so that the end of the file is found without growing
    // the buffer; a file that has no size or grows as it is read gets more room as it needs it.
    std::size_t room = size > 0 ? static_cast<std::size_t>(size) + 1 : BLOCK;
    bytes.data_ = std::make_unique_for_overwrite<char[]>(room);
    for (;;) {
      if (bytes.size_ == room) {
        auto more = std::make_unique_for_overwrite<char[]>(room * 2);
        std::memcpy(more.get(), bytes.data_.get(), bytes.size_);
        bytes.data_ = std::move(more);
        room *= 2;
      }
      // Read in pieces that stay in the cache, whose line feeds are counted while they are there:
      // a reader that cuts the text into lines needs their number first, and a count after the
      // whole read would fetch a large file from memory once more.
      char* const piece = bytes.data_.get() + bytes.size_;
      const int64_t got = file.handle.read(piece, static_cast<int64_t>(std::min(room - bytes.size_, READ_PIECE)));
      if (got < 0) return ERR_FILE_READ;
      if (got == 0) break;
      bytes.size_ += static_cast<std::size_t>(got);
      bytes.line_feeds_ += line_feed_count({piece, static_cast<std::size_t>(got)});
    }
    return 0;
  }, [&bytes] { bytes = FileBytes(); });
}

int32_t TextLines::remaining() const { return text_line_count(text_.substr(std::min(pos_, text_.size()))); }

int64_t line_feed_count(std::string_view text) {
  // Counted in blocks of 64 bytes, a loop of fixed length that the compiler turns into vector
  // compares: cheaper than a search call per line when lines are short.
  int64_t n = 0;
  const char* p = text.data();
  std::size_t i = 0;
  for (; i + 64 <= text.size(); i += 64) {
    unsigned char block = 0;
    for (std::size_t k = 0; k < 64; ++k) block = static_cast<unsigned char>(block + (p[i + k] == '\n'));
    n += block;
  }
  for (; i < text.size(); ++i) n += p[i] == '\n';
  return n;
}

int32_t text_line_count(std::string_view text, int64_t line_feeds) {
  const int64_t n = line_feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

int32_t text_line_count(std::string_view text) { return text_line_count(text, line_feed_count(text)); }

FileOutput::FileOutput(std::string_view name) : save_(name) {}

void FileOutput::put(std::string_view bytes) {
  if (error() != 0) return;
  block_.append(bytes);
  if (block_.size() >= BLOCK) flush();
}

void FileOutput::flush() {
  if (error() == 0 && !block_.empty()) {
    std::string_view left = block_;
    while (!left.empty() && error_ == 0) {
      int32_t n = static_cast<int32_t>(std::min<std::size_t>(left.size(), INT32_MAX));
      error_ = FILEWRITE(left.data(), n, save_.file());
      left.remove_prefix(static_cast<std::size_t>(n));
    }
    written_ += static_cast<int64_t>(block_.size());
  }
  block_.clear();
}

int32_t FileOutput::commit() {
  flush();
  if (error() != 0) {
    int32_t err = error();
    abandon();
    return err;
  }
  return save_.commit();
}

void FileOutput::abandon() {
  if (error_ == 0) error_ = ERR_FILE_WRITE;
  save_.abandon();
}

}  // namespace rt
