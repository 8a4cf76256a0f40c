// KESH routines: the registry, kept in the per-user settings store (os/settings_store.h).
//
// Roots are the predefined roots' handle values (HKEY_LOCAL_MACHINE 0x80000002); key paths join
// their components with "\"; a null value name is the key's default value (except for
// RegDeleteSetting, where it means the key itself). Keys that only exist on a Windows machine are
// not in the store and read empty. Results are 0 or a system error number (os/system_errors.h):
// ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_MORE_DATA when an answer did not fit
// its buffer whole. Answers always end with a NUL within the buffer's size.
#pragma once

#define KESH_REGISTRY_ROUTINES(X)                                                                  \
  /* Deletes the value `name` of the key, or the key with every key below it when `name` is      \
     null. */                                                                                     \
  X(int32_t, RegDeleteSetting, (int32_t root, const char* key, const char* name), (root, key, name)) \
  /* The names of the key's subkeys, each followed by a line feed, sorted without regard to     \
     case; as many whole lines as fit. */                                                       \
  X(int32_t, RegGetAllSections, (int32_t root, const char* key, char* buf, int32_t size),        \
    (root, key, buf, size))                                                                      \
  /* The key's values, one line each: the name, a tab, the data as text, a tab, the type number \
     in decimal, a line feed; binary data (type 3) as two hexadecimal digits per byte; numbers    \
     (types 4 and 11) in unsigned decimal; other data up to its first NUL. A tab or line feed     \
     inside a name or data is given as a blank. As many whole lines as fit. */                   \
  X(int32_t, RegGetAllSettings, (int32_t root, const char* key, char* buf, int32_t size),        \
    (root, key, buf, size))                                                                      \
  /* The value's data as a text (as in RegGetAllSettings, binary data up to its first NUL), or  \
     `default_text` (when not null) for a missing value. */                                     \
  X(int32_t, RegGetSetting,                                                                      \
    (int32_t root, const char* key, const char* name, const char* default_text, char* buf,       \
     int32_t size),                                                                              \
    (root, key, name, default_text, buf, size))                                                  \
  /* The value's data, its type and its size (a text's size counts its terminating NUL).        \
     Binary data (type 3) comes as its raw bytes when they fit the buffer, else the buffer stays \
     NUL; other data as in RegGetSetting. A missing value gives type 0 and size 0. */            \
  X(int32_t, RegGetSettingInfo,                                                                  \
    (int32_t root, const char* key, const char* name, char* buf, int32_t size, int32_t* type,    \
     int32_t* data_size),                                                                        \
    (root, key, name, buf, size, type, data_size))                                               \
  /* *exists becomes 1 when the key exists (empty or null `name`) or holds the value `name`,    \
     else 0. */                                                                                 \
  X(int32_t, RegKeyExists, (int32_t root, const char* key, const char* name, uint8_t* exists),   \
    (root, key, name, exists))                                                                   \
  /* Saves a value of type `type`: with `size` greater than 0, the first `size` bytes of `data`; \
     with 0, `data` as a zero-terminated text, which for types 4 and 11 is a number in decimal    \
     (ERROR_INVALID_PARAMETER when it is not one). The keys on the way are created. The result   \
     is also written to *result. */                                                             \
  X(int32_t, RegSaveSetting,                                                                     \
    (int32_t root, const char* key, const char* name, const char* data, int32_t type,            \
     int32_t size, int32_t* result),                                                             \
    (root, key, name, data, type, size, result))
