// The per-user settings store that stands in for the system registry.
//
// Layer: src/os. The GUI library's registry routines and the run-time's direct registry read
// stand on it; nothing else reads or writes its file.
//
// Model: under each predefined root (named by its handle value, HKEY_LOCAL_MACHINE being
// 0x80000002) a tree of keys; a key path is its components joined by "\" (empty components, as
// in a leading or doubled "\", are passed over); keys and value names compare without regard to
// case (A-Z against a-z) and keep the case they were first saved with.
// A key holds values, each a name (the empty name is the key's default value), a type number and
// data. A key exists when it was saved, or when a key below it exists; a root always exists.
// The keys that only a Windows machine has (its version, product id, file-system switches, file
// associations, SQL Server instances) are simply not in the store, so they read empty.
//
// File: one text file per user (see user_path), read whole on every call and, for a change,
// rewritten whole through a temporary file renamed over it, under an exclusive lock of its folder
// so that two programs saving at once do not lose each other's changes. Layout:
//
//   quendrel-ide settings store 1
//   [HKEY_CURRENT_USER\Software\Example]
//   Path<TAB>1<TAB>C:\\x\0
//   Flags<TAB>3<TAB>\x01\xff
//
// the header line, then per key a line "[" path "]" followed by one line per value: the name, a
// tab, the type in decimal, a tab, the data. Names and data escape a backslash as "\\", tab, line
// feed, carriage return and NUL as "\t", "\n", "\r", "\0", and other control bytes as "\xHH";
// other bytes stand for themselves. Key paths hold no control bytes. A file that does not follow
// this layout reads as empty and is never overwritten: changes are refused with ERROR_BADDB until
// it is mended or removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Predefined roots, as their handle values.
inline constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr uint32_t HKEY_USERS = 0x80000003u;
inline constexpr uint32_t HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr uint32_t HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr uint32_t HKEY_DYN_DATA = 0x80000006u;

// Value types.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;
inline constexpr uint32_t REG_QWORD = 11;

// A value's type and its data as the registry holds them: a text with its terminating NUL, a
// 32-bit (64-bit) number as 4 (8) bytes, low byte first, binary data as it is. The data's size is
// the value's size.
struct RegistryValue {
  uint32_t type = REG_NONE;
  std::string data;
  bool operator==(const RegistryValue&) const = default;
};

struct NamedValue {
  std::string name;
  RegistryValue value;
};

class SettingsStore {
 public:
  // The store kept in the file `path`.
  explicit SettingsStore(std::string path);

  // The current user's store. Its file: the environment variable IDE_SETTINGS_STORE when set
  // (tests point it into a temporary folder), else "quendrel-ide/settings-store" in
  // $XDG_CONFIG_HOME, else in ~/.config. Asked anew on every call.
  static SettingsStore user();
  static std::string user_path();

  const std::string& path() const { return path_; }

  // ---- Reads (a missing file is an empty store) --------------------------------------------
  // The value `name` of the key; nothing when the root, the key or the value is missing. This is
  // also the direct read of a single value that the run-time's registry read stands on.
  std::optional<RegistryValue> value(uint32_t root, std::string_view key, std::string_view name) const;
  bool key_exists(uint32_t root, std::string_view key) const;
  // The names of the key's direct subkeys, sorted without regard to case.
  std::vector<std::string> subkeys(uint32_t root, std::string_view key) const;
  // The key's values in the order they were first saved.
  std::vector<NamedValue> values(uint32_t root, std::string_view key) const;

  // ---- Changes: 0 or a system error number (os/system_errors.h) ---------------------------
  // Saves a value, creating the key and the keys above it as needed; a value of the same name
  // is replaced. ERROR_INVALID_HANDLE for a root that is not predefined, ERROR_INVALID_NAME for
  // a key path holding control bytes.
  int32_t save(uint32_t root, std::string_view key, std::string_view name, RegistryValue value);
  // Deletes a value: ERROR_FILE_NOT_FOUND when the key or the value is missing.
  int32_t remove_value(uint32_t root, std::string_view key, std::string_view name);
  // Deletes a key with every key below it; the key above it stays. ERROR_FILE_NOT_FOUND when
  // it is missing, ERROR_ACCESS_DENIED for a root itself.
  int32_t remove_key(uint32_t root, std::string_view key);

 private:
  std::string path_;
};

}  // namespace os
