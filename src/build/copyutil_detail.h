// What the packager's copy routines share: the shown lists of names, the reports, the tools.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "build/copyutil.h"

namespace COPYUTIL::detail {

// The names, each after a TAB on a line of its own, then a line holding only a TAB; more than
// MAX_LISTFILES names show the first MAX_LISTFILES - 1 and the line "...(more)...".
std::string shown_list(const std::vector<std::string>& names);

// "Successfully <verb> N file(s) to '<where>'." or the list of the files that could not be.
void report_copied(std::string_view verb, std::string_view failed_verb, std::size_t count,
                   std::string_view where, const std::vector<std::string>& failures);

// The file that runs a tool named `name` ("zip.exe"): in the tools folder, else in PATH; empty
// when there is none.
std::string find_tool(std::string_view tools, std::string_view name);

// The last file of the list with the extension (any case), empty when there is none.
std::string last_with_extension(const SegmentedFileList& list, std::string_view ext);

// "Cannot copy files." and the lines, each ending in LF.
void cannot_copy(std::initializer_list<std::string_view> lines);

// Files copied without their folders cannot share a name and extension (letter case aside: the
// program is installed where case does not tell names apart): one would take the other's place.
// When two do, a box names `where` ("The zip file") and the files, and the result is true.
bool refuse_same_names(const SegmentedFileList& list, std::string_view where);

}  // namespace COPYUTIL::detail
