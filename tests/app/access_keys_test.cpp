// The access keys of the environment's own windows (ide.rcx): an "&" letter of a caption is the
// key that Alt presses with to reach its control, or to choose its menu item. Two controls of one
// window with one letter, or two items of one menu, make that key only move the focus between
// them: no window and no menu may hold a letter twice.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kesh/rc/resources.h"
#include "kesh/rc/script.h"

namespace {

const std::string kRcx = IDE_BUILD_DIR "/bin/ide.rcx";

// The access key of a caption, lower-cased: the character after its first single "&" ("&&"
// shows an "&"); none when it has none.
std::optional<char> access_key(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return std::nullopt;
}

TEST(AccessKeys, AccessKeyOfACaption) {
  const std::pair<const char*, std::optional<char>> cases[] = {
      {"&Replace", 'r'}, {"From car&et", 'e'}, {"Cancel", std::nullopt}, {"Fish && &Chips", 'c'},
      {"R&&D", std::nullopt}, {"End&", std::nullopt}, {"&1 file.cls", '1'},
  };
  for (const auto& [caption, key] : cases) EXPECT_EQ(access_key(caption), key) << caption;
}

// Each name in `captions` (the objects' captions with what each is, for the message) whose
// access key another one has too.
std::vector<std::string> shared_keys(const std::vector<std::pair<std::string, std::string>>& captions) {
  std::map<char, std::vector<std::string>> by_key;
  for (const auto& [caption, what] : captions)
    if (const auto key = access_key(caption)) by_key[*key].push_back(what + " \"" + caption + "\"");
  std::vector<std::string> shared;
  for (const auto& [key, holders] : by_key) {
    if (holders.size() < 2) continue;
    std::string line = std::string("'") + key + "':";
    for (const std::string& h : holders) line += " " + h;
    shared.push_back(line);
  }
  return shared;
}

kesh::rc::Script read_rcx() {
  std::ifstream in(kRcx, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  kesh::rc::Script script;
  auto failure = kesh::rc::parse_script(text.str(), kRcx, script);
  EXPECT_FALSE(failure) << failure.message;
  return script;
}

TEST(AccessKeys, NoTwoControlsOfAWindowNorItemsOfAMenuShareOne) {
  int windows = 0, menus = 0;
  for (const auto& entry : read_rcx().entries) {
    if (entry.kind != kesh::rc::Kind::Dialog) continue;
    kesh::rc::WindowDefinition def;
    ASSERT_EQ("", kesh::rc::read_window(kRcx, entry.name, def)) << entry.name;
    ++windows;
    std::vector<std::pair<std::string, std::string>> controls;
    for (std::size_t i = 1; i < def.objects.size(); ++i)
      controls.emplace_back(kesh::rc::property(def.objects[i], "CAPTION"),
                            kesh::rc::property(def.objects[i], "TYPEOF") + " " +
                                kesh::rc::property(def.objects[i], "NAME"));
    for (const std::string& shared : shared_keys(controls)) ADD_FAILURE() << entry.name << ": " << shared;
    // A menu's items are the items one level below its title, up to the next item at the title's
    // level or above; the bar's titles are one menu too.
    struct Open {
      int level;
      std::string title;
      std::vector<std::pair<std::string, std::string>> items;
    };
    std::vector<Open> open{{0, "the menu bar", {}}};
    auto close_to = [&](int level) {
      while (open.back().level >= level) {
        ++menus;
        for (const std::string& shared : shared_keys(open.back().items))
          ADD_FAILURE() << entry.name << ", menu " << open.back().title << ": " << shared;
        open.pop_back();
      }
    };
    for (std::size_t i = 1; i < def.menu.size(); ++i) {
      const std::string caption = kesh::rc::property(def.menu[i], "CAPTION");
      const int level = std::atoi(kesh::rc::property(def.menu[i], "POSITION").c_str());
      if (level < 1) continue;
      close_to(level);
      while (open.back().level < level - 1) open.push_back({open.back().level + 1, "(none)", {}});
      open.back().items.emplace_back(caption, kesh::rc::property(def.menu[i], "NAME"));
      open.push_back({level, caption, {}});
    }
    close_to(1);
    if (!def.menu.empty()) {
      ++menus;
      for (const std::string& shared : shared_keys(open.back().items))
        ADD_FAILURE() << entry.name << ", the menu bar: " << shared;
    }
  }
  EXPECT_GT(windows, 40);
  EXPECT_GT(menus, 8);
}

}  // namespace
