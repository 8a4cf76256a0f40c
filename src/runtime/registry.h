// Registry settings: the binding routines of KESH's registry family, and a direct read of one
// value.
//
// The registry is the per-user settings store (os/settings_store.h): values saved here are
// there after a restart of the program, and keys that only a Windows machine has read empty.
// Roots are the predefined roots' handle values (HKEY_LOCAL_MACHINE 0x80000002), key paths join
// their components with "\". No routine here sets a run-time error: a missing key or value gives
// an empty text, an array of one empty element, false, or type and size 0. (Texts are C++
// strings here, so a kind error for a text that is no String cannot arise.)
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/value.h"

namespace rt {

inline constexpr int32_t REG_TEXT = 1;
inline constexpr int32_t REG_BINARY_DATA = 3;
inline constexpr int32_t REG_NUMBER = 4;

// Deletes the key with every key below it / one value of it.
void REGDELETESETTING(int32_t root, std::string_view key);
void REGDELETESETTING_VALUE(int32_t root, std::string_view key, std::string_view name);
// Whether the key exists (empty name) or holds the value `name`.
void REGKEYEXISTS(int32_t root, std::string_view key, std::string_view name, bool& exists);
// The value as a text (at most 1,023 characters), or the default text when it is missing.
void REGGETSETTING(int32_t root, std::string_view key, std::string_view name, Str& out);
void REGGETSETTING_DEFAULT(int32_t root, std::string_view key, std::string_view name, std::string_view default_text,
                           Str& out);
// The value's data, type and size. The buffer is 1,024 characters, or the out String's limit:
// binary data (type 3) is its raw bytes when they fit, else the empty text; other data is the
// text up to its first NUL.
void REGGETSETTINGINFO_RT(int32_t root, std::string_view key, std::string_view name, Str& data, int32_t& type,
                          int32_t& size);
// The key's subkey names as a new array of Strings from 1 (one empty element when none).
void REGGETALLSECTIONS(int32_t root, std::string_view key, Value& out);
// The key's values as a new array of Strings (rows from 1; column 1 the name, column 2 the data,
// binary data as its bytes); one empty row when none.
void REGGETALLSETTINGS(int32_t root, std::string_view key, Value& out);
// Saves a text value (type 1); the result is dropped.
void REGSAVESETTING(int32_t root, std::string_view key, std::string_view name, std::string_view text);
// Saves a value of a given type: binary data (type 3) whole, any other type as the text up to
// its first NUL. `result` is KESH's: 0 or a system error number.
void REGSAVESETTING_TYPED(int32_t root, std::string_view key, std::string_view name, std::string_view data,
                          int32_t type, int32_t& result);

// Reads one value directly from the store. The buffer (when given) is zero-filled, type and size
// set to 0; nothing more happens for a root of 0, a key that is null, empty, or begins or ends
// with "\", a null name, a buffer without a size or a size without a buffer, or a null type or
// size. Otherwise type and size are the value's; texts (types 1 and 2) and binary data (3) are
// copied into the buffer when they fit whole (a text then ends with its NUL), else the buffer
// stays zero; a 32-bit number (4) is written as its unsigned decimal text (at most size - 1
// characters) with size 4; other types leave the buffer zero.
void REGREADVALUE(int32_t root, const char* key, const char* name, char* buffer, int32_t buffer_size, int32_t* type,
                  int32_t* size);

}  // namespace rt
