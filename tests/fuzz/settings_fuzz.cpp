// Settings files: any bytes read as a settings (INI) file and as the settings store's file. Every
// listing and read returns; a key put into a section reads back, every other key keeps its value,
// and a deleted key is gone. The store reads every key it lists and takes a value that then reads
// back, or refuses the change for a file it cannot read.
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "library/profstr.h"
#include "os/settings_store.h"
#include "runtime/errors.h"

namespace {

std::vector<std::string> lines_of(const std::string& text, std::size_t most) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size() && out.size() < most) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

bool plain_section(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!PROFSTR::INI_SECTION_CHARS.contains(c)) return false;
  return true;
}

bool plain_key(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!PROFSTR::INI_KEY_CHARS.contains(c)) return false;
  return true;
}

// The key the target puts, in any letter case.
bool is_put_key(const std::string& key) {
  static const std::string put = "fuzzkey";
  if (key.size() != put.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(key[i])) != put[i]) return false;
  return true;
}

void ini_file(std::string_view input) {
  const std::string file = fuzz::put_file("input.ini", input);
  const std::vector<std::string> sections = lines_of(PROFSTR::PROFILESTRSECTIONS(file), 6);
  std::map<std::pair<std::string, std::string>, std::string> values;
  for (const std::string& section : sections) {
    if (!plain_section(section)) continue;
    PROFSTR::PROFILESTRGET(file, section, "");
    for (const std::string& key : lines_of(PROFSTR::PROFILESTRKEYS(file, section), 6))
      if (plain_key(key)) values[{section, key}] = PROFSTR::PROFILESTRGET(file, section, key);
  }
  rt::clear();
  const std::string target = sections.empty() || !plain_section(sections.front()) ? "Fuzz" : sections.front();
  PROFSTR::PROFILESTRPUT(file, target, "FuzzKey", "put value");
  if (rt::pending() != 0) return rt::clear();
  fuzz::require(PROFSTR::PROFILESTRGET(file, target, "FuzzKey") == "put value", "a put key reads back");
  for (const auto& [where, value] : values) {
    if (where.first == target && is_put_key(where.second)) continue;
    fuzz::require(PROFSTR::PROFILESTRGET(file, where.first, where.second) == value, "a put keeps every other value");
  }
  PROFSTR::PROFILESTRDEL(file, target, "FuzzKey");
  rt::clear();
  bool had_key = false;  // a second line of the key stays after the first is deleted
  for (const auto& [where, value] : values) had_key = had_key || (where.first == target && is_put_key(where.second));
  fuzz::require(had_key || PROFSTR::PROFILESTRGET(file, target, "FuzzKey").empty(), "a deleted key is gone");
  PROFSTR::PROFILESTRDEL(file, target, "");
  rt::clear();
}

void store_file(std::string_view input) {
  const std::string path = fuzz::put_file("store", input);
  os::SettingsStore store(path);
  const uint32_t root = os::HKEY_CURRENT_USER;
  std::vector<std::string> keys = store.subkeys(root, "");
  if (keys.size() > 8) keys.resize(8);
  for (const std::string& key : keys) {
    for (const os::NamedValue& v : store.values(root, key)) {
      const auto again = store.value(root, key, v.name);
      fuzz::require(again.has_value() && *again == v.value, "every listed value reads");
    }
    store.subkeys(root, key);
  }
  const os::RegistryValue put{os::REG_SZ, std::string("v\0\\\t\n", 5)};
  const std::string key = keys.empty() ? "Software" : keys.front() + "\\Fuzz";
  const int32_t error = store.save(root, key, "name\x01", put);
  if (error != 0) return;
  const auto back = store.value(root, key, "name\x01");
  fuzz::require(back.has_value() && *back == put, "a saved value reads back");
  for (const std::string& other : keys)
    for (const os::NamedValue& v : os::SettingsStore(path).values(root, other)) (void)v;
  fuzz::require(store.remove_key(root, key) == 0, "a saved key can be removed");
}

}  // namespace

FUZZ_TARGET(settings) {
  ini_file(input);
  store_file(input);
}
