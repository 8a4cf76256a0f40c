/*
 * Checks a typed value before it is stored and, on refusal, shows a message box and answers false,
 * so the caller must then skip the store.
 */
#include "dialogs/whole_values.h"

#include "library/system.h"
#include "runtime/dialogs.h"

namespace dialogs {

std::string too_long_text(std::string_view field, std::size_t needed, int32_t limit) {
  const std::string nl(SYSTEM::NEWLINE);
  return "The value of '" + std::string(field) + "' is too long to be kept." + nl + "At most " +
         std::to_string(limit) + " bytes can be kept there" + std::string(rt::BYTES_OF_A_CHARACTER) +
         "; with this value " + std::to_string(needed) +
         " would be needed." + nl + "Nothing has been changed: please shorten the value, then try again.";
}

bool fits_whole(std::string_view field, std::string_view stored, int32_t limit) {
  // The limit itself still fits: with 1024, a text of 1024 bytes passes and one of 1025 is
  // refused.
  if (stored.size() <= static_cast<std::size_t>(limit)) return true;
  SYSTEM::MSGBOX(too_long_text(field, stored.size(), limit));
  return false;
}

bool held_on_one_line(std::string_view field, std::string_view value) {
  // A lone CR or a lone LF is enough to refuse the value; an empty value passes.
  if (value.find_first_of("\r\n") == std::string_view::npos) return true;
  const std::string nl(SYSTEM::NEWLINE);
  SYSTEM::MSGBOX("The value of '" + std::string(field) + "' holds a line end, which the settings file cannot keep." +
                 nl + "Nothing has been changed: please remove the line end, then try again.");
  return false;
}

}  // namespace dialogs
