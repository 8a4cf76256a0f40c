// Whole files for the readers and writers of the load and save engine: a file read into memory at
// once and cut into lines, and a file written in blocks through a save.
//
// Layer: just above the file layer (runtime/datafile.h), whose open modes and error numbers these
// keep. Every writer of a whole data file goes through FileOutput, so a save that fails at any
// point leaves the file it would have replaced as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/datafile.h"

namespace rt {

inline constexpr int32_t ERR_OUT_OF_MEMORY = 802;  // "Program ran out of memory"

// The whole file into `bytes` (opened with mode 'R'), or its first `limit` bytes when the limit is
// not negative; the open's error, 651 for a failed read, 802 (and no bytes) for a file larger
// than the memory the program can take.
int32_t read_file_bytes(std::string_view name, std::string& bytes, int64_t limit = -1);

// A whole file's bytes for a reader that only looks at them. The buffer is not cleared before the
// file is read into it, which spares a pass over a large file and a copy of each block.
class FileBytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  // The number of lines, as text_line_count gives it for view(), counted as the file was read.
  int32_t line_count() const;

 private:
  friend int32_t read_file_bytes(std::string_view name, FileBytes& bytes);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  int64_t line_feeds_ = 0;
};
// The whole file into `bytes`, with the errors of the reader above (without its limit).
int32_t read_file_bytes(std::string_view name, FileBytes& bytes);

// The lines of a text, each without its line feed and one carriage return before it; a last piece
// without a line feed is a line too, without one carriage return at its end. The empty text has
// no lines.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // The next line; false when there is none.
  bool next(std::string_view& line);
  // The number of lines that follow.
  int32_t remaining() const;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Inline: a reader of many short lines calls it once per line.
inline bool TextLines::next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t lf = text_.find('\n', pos_);
  std::size_t end = lf == std::string_view::npos ? text_.size() : lf;
  line = text_.substr(pos_, end - pos_);
  // A last line without a line feed loses its carriage return too: a reader that takes CR LF as a
  // line end takes a CR at the end of the file as one, and a save writes none back.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
  return true;
}

// The number of lines of a text as TextLines counts them: its line feeds, plus one when it is not
// empty and does not end with a line feed.
int32_t text_line_count(std::string_view text);
// The same for a text whose line feeds are counted already.
int32_t text_line_count(std::string_view text, int64_t line_feeds);
// The number of line feeds of a text.
int64_t line_feed_count(std::string_view text);

inline int32_t FileBytes::line_count() const { return text_line_count(view(), line_feeds_); }

// A whole file written anew: the bytes go to a temporary file beside the target, which replaces
// the target at commit(). Until then, and whenever a write failed, the target stays as it was.
class FileOutput {
 public:
  explicit FileOutput(std::string_view name);
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  // The first error so far: the save's (657, 652) or a write's (652, 654).
  int32_t error() const { return error_ != 0 ? error_ : save_.error(); }
  void put(std::string_view bytes);
  void put(char c) { put(std::string_view(&c, 1)); }
  // The bytes put so far.
  int64_t size() const { return written_ + static_cast<int64_t>(block_.size()); }
  // Writes what is left and replaces the target; 0 or the error that stopped the save. A save
  // with an error is given up.
  int32_t commit();
  // Gives the save up; the target stays as it was.
  void abandon();

 private:
  void flush();

  SaveFile save_;
  std::string block_;
  int64_t written_ = 0;
  int32_t error_ = 0;
};

}  // namespace rt
