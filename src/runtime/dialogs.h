// Common dialogs and boxes: choosing a file to open or save, a folder, a printer, a font and a
// colour; a message box whose buttons are given as captions, one with the system's button and
// icon flags, an input box and a list box.
//
// Titles, file patterns, filter lists and folders of the common dialogs go to KESH cut to 255
// characters; the texts of the boxes go whole. No KESH result is an error: a cancelled dialog
// gives an empty answer or leaves the in/out values as KESH left them. Only delivering an answer
// into a bounded target too small for it leaves an error (615).
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/path.h"
#include "runtime/value.h"

namespace rt {

// Flag of the file-open dialog asking for several files: the answer buffer holds 2,040,000
// characters instead of 256.
inline constexpr int32_t OFN_MULTISELECT = 0x10;

// A name from the file system or the user that holds "\" cannot be held: every routine reads "\"
// as a folder separator, so the name would reach another file. Nor can a name longer than the
// routines take (NAME_MAX_CHARS): cut, it would be the name of another file. Such a name is
// refused with a box naming it (`what` says what it names: "file", "folder"); true when the name
// can be held.
bool name_can_be_held(std::string_view name, std::string_view what = "file");
// The same rule without a box.
inline bool name_holds_whole(std::string_view name) {
  return !name_too_long(name) && name.find('\\') == std::string_view::npos;
}
// What the limits of names and kept values count, as their boxes say it after the limit: bytes,
// of which a character outside ASCII takes two to four.
inline constexpr std::string_view BYTES_OF_A_CHARACTER = " (a character outside ASCII takes two to four)";
// The box that refuses a name for its length; `cut`: only the name's start is known (an answer
// that did not fit its buffer), and it is shown followed by "...".
void refuse_long_name(std::string_view name, std::string_view what, bool cut);

// The chosen name, empty when cancelled. A filter list holds pairs "description|pattern|". A
// chosen name that cannot be held (name_can_be_held) is refused: with several files chosen, the
// others are kept. An answer longer than its buffer is refused whole (refuse_long_name).
void OPENFILEDIALOG(std::string_view title, int32_t flags, std::string_view pattern, Str& file);
void OPENFILEDIALOG_FILTER(std::string_view title, int32_t flags, std::string_view pattern,
                           std::string_view filter, Str& file);
void OPENFOLDERDIALOG(std::string_view title, int32_t flags, std::string_view folder, Str& chosen);
void SAVEASDIALOG(std::string_view title, int32_t flags, std::string_view pattern, Str& file);
void SAVEASDIALOG_FILTER(std::string_view title, int32_t flags, std::string_view pattern,
                         std::string_view filter, Str& file);
// The printer name goes in (its first 255 characters) and is replaced by KESH's answer; the five
// integers are whatever KESH left in them.
void PRINTDIALOG_RT(std::string_view title, int32_t flags, Str& printer, int32_t& copies, int32_t& from_page,
                    int32_t& to_page, int32_t& collate, int32_t& orientation);
// The font name goes in (its first 32 characters) and is replaced by KESH's answer: empty for a
// cancelled dialog.
void FONTDIALOG(std::string_view title, int32_t flags, Str& font, int32_t& size, bool& bold, bool& italic);
// The colour (0xBBGGRR) as KESH left it.
void COLOURDIALOG(std::string_view title, int32_t flags, int32_t& colour);

// A box with one button per line of `captions`: the caption of the pressed button as written
// (with its "&"), empty when the box was closed without one.
void MSGBOX_RT(std::string_view title, std::string_view text, std::string_view captions, Str& answer);
// A box with the system's button and icon flags; the pressed button's code (IDOK 1 .. IDHELP
// 9). The box is always task-modal (system-modal becomes task-modal and topmost); an empty
// title becomes the program's name with its first letter in upper case.
int32_t MSGBOXEX(std::string_view text, int32_t flags, std::string_view title, std::string_view text2,
                 std::string_view text3, int32_t extra);
// The typed text when the box was closed with OK, else empty; at most 1,025 characters of the
// default text are offered.
void INPUTBOX_RT(std::string_view caption, std::string_view prompt, std::string_view default_text, Str& answer);
// The chosen item (one per line of `items`) when the box was closed with OK, else empty.
void LISTBOX_RT(std::string_view caption, std::string_view prompt, std::string_view items, Str& answer);

}  // namespace rt
