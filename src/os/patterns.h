// Patterns of file names, as the file routines and the file dialogs read them: "*" stands for
// any run of characters, "?" for one; a trailing ".*" also matches a name without an extension. A
// pattern with wildcards ignores the case of a-z; a name without them matches only itself, exactly.
#pragma once

#include <string_view>

namespace os {

bool has_wildcards(std::string_view pattern);
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace os
