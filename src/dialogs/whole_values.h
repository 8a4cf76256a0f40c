// Values a person types that are kept in an element of fixed length: a resource element holding
// an object's property list, a menu item's property list, a name the GUI library holds. Such an
// element keeps only its first characters of a longer text and leaves error 615, which ends the
// environment; so a value that cannot be kept whole is refused where it is typed, with one box
// that names the field and the limit, and nothing is stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dialogs {

// The box's text: the value of `field` would need `needed` bytes where `limit` are kept.
std::string too_long_text(std::string_view field, std::size_t needed, int32_t limit);

// Whether `stored`, the text the element would hold with the value, fits in `limit` bytes;
// when it does not, the box is shown and the answer is false.
bool fits_whole(std::string_view field, std::string_view stored, int32_t limit);

// Whether the value of `field` holds no line end: a setting is one line of the settings file,
// which would keep only the value's first line. When it holds one, the box saying so, and false.
bool held_on_one_line(std::string_view field, std::string_view value);

}  // namespace dialogs
