// The lines of a text: one splitter with named variants, for the lists and texts every layer
// passes around with a line end after each entry.
//
// Every variant ends a line at each LF and returns the lines in order; any other byte (a CR on
// its own, a NUL) is part of a line. A text ended by LF has no empty line after its last LF, and
// the empty text has no lines. The variants differ in what they do with a last stretch that no
// LF ends and with the line ends themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

// The lines as they stand, without their LF (a CR before it stays); a last stretch without LF is
// a line too.
std::vector<std::string> lines_as_is(std::string_view text);

// The lines without their line end, LF or CR LF; a last stretch without LF is a line too, as it
// stands.
std::vector<std::string> lines_without_ends(std::string_view text);

// The lines without their LF and then one CR at their end, a last stretch without LF (a line
// too) included: the items a list control makes of a whole-list text.
std::vector<std::string> lines_without_last_cr(std::string_view text);

// The lines without the CRs and LFs at their end; a last stretch without LF is a line too.
std::vector<std::string> lines_trimmed(std::string_view text);

// As lines_trimmed, with the lines that are then empty left out.
std::vector<std::string> nonempty_lines_trimmed(std::string_view text);

// The line end a text's lines take: CR LF when its first line ends so, else LF (also for a text
// no LF ends at all).
std::string_view line_end_of(std::string_view text);

// `text` with the lines of `added` after it, each a line of its own: a line end first when the
// text's last line has none, and every line of `added` ended by the text's own line end
// (line_end_of; `added`'s own when the text is empty), the last one too.
std::string with_lines_appended(std::string_view text, std::string_view added);

// Only the lines an LF ends (a last stretch without LF is left out), without the CRs and LFs at
// their end.
std::vector<std::string> ended_lines_trimmed(std::string_view text);

}  // namespace os
