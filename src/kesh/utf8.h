// The characters of the model's texts: bytes shown as UTF-8, where a byte that starts no UTF-8
// character (a single-byte system's accent) is a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace kesh {

// The length of the UTF-8 character that starts at byte `at` (1 to 4), 0 when the byte there
// starts none: a lone byte 0x80-0xFF (a single-byte system's accent), a sequence cut short,
// overlong, or naming a surrogate or a code point past U+10FFFF.
std::size_t utf8_char_at(std::string_view bytes, std::size_t at);
// How many bytes of the start of `text`, at most `most`, hold whole characters: the cut falls
// inside no UTF-8 character and between no CR and its LF.
std::size_t whole_characters(std::string_view text, std::size_t most);

}  // namespace kesh
