// Small helpers of the GUI library: numbers and flags in property values, lines, captions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kesh/answer.h"
#include "kesh/rc/text.h"
#include "os/lines.h"
#include "os/text.h"

namespace kesh {

// Texts of arguments, names compared and folded, values unquoted: as property lists read them.
inline std::string_view arg(const char* text) { return os::text_of(text); }
using os::equal_fold;
using os::fold;
using rc::unquote;

// A decimal or "0x" hexadecimal integer with an optional sign; nothing when it is not one.
std::optional<int32_t> parse_int(std::string_view text);
// "1", "TRUE", "YES", "ON" (any case) are true; "0", "FALSE", "NO", "OFF" false.
std::optional<bool> parse_bool(std::string_view text);
// Up to four integers separated by blanks or commas (reading stops at the first that is not one).
struct Ints {
  std::array<int32_t, 4> values{};
  std::size_t count = 0;
  std::size_t size() const { return count; }
  int32_t operator[](std::size_t i) const { return values[i]; }
};
Ints parse_ints(std::string_view text);

// The text with every line feed that lacks one preceded by a carriage return.
std::string with_crlf(std::string_view text);

// A text changed as a whole (a file read again, a Replace All, a line added by a command): the
// bytes it keeps at its start and at its end, and the part between them that changed.
struct TextChange {
  std::size_t prefix = 0;  // bytes kept at the start
  std::size_t suffix = 0;  // bytes kept at the end (never overlapping the prefix in either text)
};
TextChange text_change(std::string_view before, std::string_view after);
// Where places of `before` (byte offsets from 0) are in `after`, so that a person's caret,
// selection and view stay where they were: a place in the bytes kept at the start stays, one in
// the bytes kept at the end moves with them, and one in the part that changed goes to the same
// line where the change kept that line (found by comparing the changed part's lines, so that the
// lines put in or taken out above it move it), else to the line as far below the last line kept
// above it, at the same column as far as the line reaches. Both texts must outlive it.
class MovedPlaces {
 public:
  MovedPlaces(std::string_view before, std::string_view after, TextChange change);
  std::size_t operator()(std::size_t place);

 private:
  void compare_lines();
  std::string_view before_, after_;
  TextChange change_;
  bool compared_ = false;
  std::size_t first_ = 0;                  // where the first line the change touches starts
  std::vector<std::size_t> old_lines_;     // the starts of the changed part's lines, before
  std::vector<std::size_t> new_lines_;     // and after
  std::vector<long> kept_;                 // for each old line, the new line it stays as, or -1
};

// Whether a name is one that the standard references take ("Screen", "Clipboard", "Printer",
// case ignored): a routine given it acts on the screen, the clipboard or the printer, so no
// window may take it.
bool standard_reference_name(std::string_view name);

// An ampersand marks a caption's access key: "&Yes" shows as "Yes".
std::string strip_access_keys(std::string_view caption);
// The access key of a caption: the character after its first single ampersand ("&Yes" gives
// 'Y'); 0 when it has none ("Fish && chips", "").
char access_key(std::string_view caption);

// A caption as resource scripts store it ("Line one\nLine two", "&Open\tCtrl+O") as it is
// shown: \n, \t, \\ and \" stand for a line feed, a TAB, a backslash and a double quote, and
// so does a doubled quote (the run-time's escape, which the editors may have stored); any other
// backslash is itself. Every place that shows a stored caption (windows, the dialog editor's
// drawing) reads it with this one rule.
std::string unescape_caption(std::string_view stored);

// A menu item's caption split at its first TAB: the text, and the shortcut shown right-aligned.
std::pair<std::string_view, std::string_view> menu_text_and_shortcut(std::string_view caption);

}  // namespace kesh
