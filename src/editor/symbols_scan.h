// What the SYMBOLS source files share: the token scan of class sources, the source check,
// reading a source whole and splitting it into lines. Not for use outside src/editor/symbols_*.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/symbols.h"
#include "runtime/value.h"

namespace SYMBOLS::detail {

// Reads a text token by token. Where no token starts, "//" and the rest of its line are passed
// over, and any other character alone; `skipped` then holds that character. With `class_names`,
// a token that starts as a class name (is_class_name_start) runs over all the bytes a class name
// holds, so that a name beyond ASCII is read whole; other tokens are STRNEXTTOKEN's.
class TokenScan {
 public:
  explicit TokenScan(std::string_view text, bool class_names = false) : text_(text), class_names_(class_names) {}
  // The next token (empty where none starts) and its start (from 1); false at the end.
  bool next(std::string& token, int32_t& start, char& skipped);
  bool next(std::string& token) {
    int32_t start = 0;
    char skipped = 0;
    return next(token, start, skipped);
  }
  bool at_end() const { return position_ > static_cast<int32_t>(text_.size()); }

 private:
  std::string_view text_;
  bool class_names_ = false;
  int32_t position_ = 1;
  rt::Str scratch_;
};

// The source check: a file of size above 0 (kind FILE_TEXT) or a non-empty text (kind 0).
bool source_ok(int32_t kind, std::string_view source);
// The whole text of the source: the file's bytes or the text. False when a file could not be
// read: its error stays pending and the SYMBOLS routine reading hands it up to its caller.
bool source_text(int32_t kind, std::string_view source, std::string& text);
// Splits a text into a line list (lines keep their line feed unless `from_file`); true when a
// line lost characters to LINE_SIZE.
bool split_lines(std::string& text, bool from_file, LineList& lines);
// LOADSTRINGLIST; false when a file could not be read.
bool load_lines(int32_t kind, std::string_view source, LineList& lines, bool& toomany, bool& toolong);
// DELETELINES; true when lines were deleted.
bool delete_lines(int32_t first, int32_t last, int32_t isfile, std::string& source);
// The outline flags' source kind for a routine's kind: FILE_TEXT for any kind but 0.
int32_t outline_kind(int32_t kind);

// A line of a text: where it starts, the length of its content and of its line end (the CR and
// LF bytes after the content; none for a last line without one).
struct TextLine {
  std::size_t start = 0;
  std::size_t length = 0;
  std::size_t end_length = 0;
};
// The lines of a text, each ended by a line feed (the last one may have none).
std::vector<TextLine> text_lines(std::string_view text);
// Whether a line is longer than a line list holds.
bool any_too_long(const std::vector<TextLine>& lines);
// The refusal of a source whose lines a line list cannot hold (TOO_MANY_LINES, LINE_TOO_LONG);
// empty when it holds them.
std::string_view lines_refusal(const std::vector<TextLine>& lines);
// Writes a rewritten source back: over the file (kind FILE_TEXT) or into the source text. A
// failed save stays pending for the caller's checkpoint, as every error of a SYMBOLS routine does.
void write_source(int32_t kind, std::string& source, std::string text);
// The text's line end for a line it has not got: that of its first line with one, else CR LF.
std::string_view line_end_of(std::string_view text, const std::vector<TextLine>& lines);

}  // namespace SYMBOLS::detail
