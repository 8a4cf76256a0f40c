// Writing resource scripts: the text of a DIALOG or MENU entry made from property lists, and
// edits that replace, insert or remove whole entries while every other byte stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kesh/rc/script.h"

namespace kesh::rc {

// The entry `name KIND` holding `objects` (element 0 the window or menu itself, then its controls
// or items), one property line per body line, indented by four blanks per level, each line ended
// by `eol`.
std::string format_block(Kind kind, std::string_view name, const std::vector<std::string>& objects,
                         std::string_view eol);

// A DIALOG or MENU entry's new text (`fresh`, as format_block makes it) with the comments and
// blank lines of its old text (`old`, as the script holds it) put back where they stood: each
// before the line it stood before (the same property of the same object, the same CONTROL or
// MENUITEM, BEGIN or END; objects are known by NAME and, for names several objects share, by
// their order), and a comment after a keyword or the entry's first line after the same line.
// Those whose line is gone come before the entry's END. Every other line is `fresh`'s.
std::string keep_notes(std::string_view old, std::string_view fresh, std::string_view eol);

// `text` with every line end (LF or CR LF) made `eol`; a last line without one gets one.
std::string with_eol(std::string_view text, std::string_view eol);

// Replacing the bytes [begin, end) of a script by `text`; an append has begin = end = the size.
struct Edit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

// The script's text with the edits applied. Appended entries are separated from what stands
// before them by an empty line.
std::string apply_edits(const Script& script, std::vector<Edit> edits);

// An edit that puts `entry_text` in place of `old` when there is one, else appends it.
Edit replace_or_append(const Script& script, const Entry* old, std::string entry_text);

}  // namespace kesh::rc
