// PROJEDIT: the Program window's tree, kept in three list controls and a hidden label.
//
// "Datalist1" holds every project item; "Iconlist1" shows the level-1 items and the entries of
// the open groups; item k of "Maplist1" is the Datalist1 index of visible row k. A group is open
// while the row right under it shows the group's first item. Filling the lists opens at most one
// group; opening and closing by hand may leave several open.
#include <string>

#include "library/system.h"
#include "os/text.h"
#include "program/projedit.h"
#include "program/projedit_detail.h"
#include "runtime/items.h"
#include "runtime/properties.h"
#include "runtime/reference.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
constexpr std::string_view ICONLIST = "Iconlist";

struct Lists {
  rt::Value visible, map, data;
  bool found() const { return !visible.is_none() && !map.is_none() && !data.is_none(); }
};

constexpr detail::ControlName LIST_NAMES[] = {
    {"Iconlist1", ICONLIST}, {"Maplist1", ICONLIST}, {"Datalist1", ICONLIST}, {"Mainfile", "Label"}};

// The three lists, and the label of the main file when `mainfile` is given.
Lists lists_of(const rt::Value& window, rt::Value* mainfile = nullptr) {
  std::vector<rt::Value> c = detail::find_controls(window, std::span(LIST_NAMES).first(mainfile ? 4 : 3));
  if (mainfile) *mainfile = std::move(c[3]);
  return {std::move(c[0]), std::move(c[1]), std::move(c[2])};
}

int32_t count_of(const rt::Value& list) {
  int32_t count = 0;
  rt::GETLISTCOUNT(list, count);
  return count;
}

// The number held by an item (0 for an item outside the list or one that holds none).
int32_t number_at(const rt::Value& list, int32_t position) { return rt::int_of_text(rt::GETLIST(list, position)); }

ProjectItem item_at(const rt::Value& data, int32_t n) { return parse_project_item(rt::GETLIST(data, n)); }

// Fills the cleared visible and map lists from the data list's items; the map list gets its
// numbers in one call.
void fill_rows(const rt::Value& visible, const rt::Value& map, const std::vector<std::string>& lines, int32_t group,
               int32_t entry, int32_t& count) {
  int32_t running = 0;
  detail::RowPictures pictures;
  std::string numbers;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // The level decides whether the row is shown; only a shown row is split whole.
    const std::string& line = lines[n];
    const int32_t level = project_item_level(line);
    if (level == 1) ++running;
    if (running == group && level > 1) ++count;
    if (level != 1 && !(running == group && entry > 0)) continue;
    const ProjectItem item = parse_project_item(line);
    const bool open_group = item.level == 1 && running == group && entry > 0 && !item.picture2.empty();
    detail::add_picture_item(visible, -1, item.caption, open_group ? item.picture2 : item.picture, pictures);
    numbers.append(SYSTEM::STR(static_cast<int32_t>(n + 1))).append("\n");
  }
  if (!numbers.empty()) rt::SETLIST_ALL(map, numbers);
}

// UPDATEITEMS, given how to get the data list's items.
template <class Items>
void update_items(const rt::Value& visible, const rt::Value& map, Items&& items_of_data, int32_t group,
                  int32_t entry, int32_t& count) {
  rt::Call call(CLASS, "UPDATEITEMS", 0, PROJEDIT_ERRORHANDLER);
  count = 0;
  rt::CLEAR(visible);
  rt::CLEAR(map);
  fill_rows(visible, map, items_of_data(), group, entry, count);
  rt::check();
}

}  // namespace

void UPDATEITEMS(const rt::Value& visible, const rt::Value& map, const rt::Value& data, int32_t group,
                 int32_t entry, int32_t& count) {
  update_items(
      visible, map,
      [&data] {
        std::vector<std::string> lines;
        const int32_t items = count_of(data);
        for (int32_t i = 1; i <= items; ++i) lines.push_back(rt::GETLIST(data, i));
        return lines;
      },
      group, entry, count);
}

void UPDATEPROJECTWINDOW(const rt::Value& window, std::string_view main_file, std::string_view items,
                         int32_t group, int32_t entry) {
  rt::Call call(CLASS, "UPDATEPROJECTWINDOW", 0, PROJEDIT_ERRORHANDLER);
  rt::Value mainfile;
  const Lists l = lists_of(window, &mainfile);
  if (mainfile.is_none() || !l.found()) return;
  rt::SETCAPTION(mainfile, main_file);
  rt::CLEAR(l.data);
  rt::SETLIST_ALL(l.data, items);
  // The data list's items are taken from the text it was just given, not read back one by one.
  int32_t count = 0;
  update_items(l.visible, l.map, [items] { return rt::list_items_of(items); }, group, entry, count);
  rt::SETLISTINDEX(l.visible, std::min(group, count_of(l.visible)) + std::min(entry, count));
  rt::check();
}

void PROJECTITEMSELECT(const rt::Value& window, const rt::Value& visible, int32_t row, bool& changed) {
  rt::Call call(CLASS, "PROJECTITEMSELECT", 0, PROJEDIT_ERRORHANDLER);
  changed = false;
  const rt::Value map = detail::find_control(window, "Maplist1", ICONLIST);
  const rt::Value data = detail::find_control(window, "Datalist1", ICONLIST);
  if (map.is_none() || data.is_none()) return;
  const int32_t n = number_at(map, row);
  if (n < 1) return;  // no row there
  const ProjectItem group = item_at(data, n);
  // The items under the group: those after it up to the next one of its level or above.
  const int32_t items = count_of(data);
  int32_t last = n;
  while (last < items && item_at(data, last + 1).level > group.level) ++last;
  if (last == n) return;

  if (number_at(map, row + 1) == n + 1) {
    detail::set_item_picture(visible, row, group.picture);
    for (int32_t m = number_at(map, row + 1); m > n && m <= last; m = number_at(map, row + 1)) {
      rt::REMOVEITEM(visible, row + 1);
      rt::REMOVEITEM(map, row + 1);
    }
  } else {
    detail::set_item_picture(visible, row, group.picture2);
    int32_t k = 0;
    detail::RowPictures pictures;
    for (int32_t i = n + 1; i <= last; ++i) {
      const ProjectItem item = item_at(data, i);
      if (item.level != group.level + 1) continue;
      ++k;
      detail::add_picture_item(visible, row + k, item.caption, item.picture, pictures);
      rt::ADDITEM_AT(map, row + k, SYSTEM::STR(i));
    }
  }
  changed = true;
  rt::check();
}

void PROJECTITEMGETPOS(const rt::Value& window, int32_t row, int32_t& group, int32_t& entry) {
  rt::Call call(CLASS, "PROJECTITEMGETPOS", 0, PROJEDIT_ERRORHANDLER);
  group = 0;
  entry = 0;
  const Lists l = lists_of(window);
  if (!l.found() || row < 1 || row > count_of(l.visible)) return;
  int32_t n = number_at(l.map, row);
  while (item_at(l.data, n).level >= 2) {
    ++entry;
    --n;
  }
  for (; n >= 1; --n) {
    const int32_t level = item_at(l.data, n).level;
    if (level < 1) break;
    if (level == 1) ++group;
  }
  rt::check();
}

void PROJECTITEMINFO(const rt::Value& window, std::string& kind, std::string& name, std::string& file,
                     int32_t& row) {
  rt::Call call(CLASS, "PROJECTITEMINFO", 0, PROJEDIT_ERRORHANDLER);
  kind.clear();
  name.clear();
  file.clear();
  row = 0;
  const Lists l = lists_of(window);
  if (!l.found()) return;
  int32_t selected = 0;
  rt::GETLISTINDEX(l.visible, selected);
  const std::string line = rt::GETLIST(l.data, number_at(l.map, selected));
  rt::check();
  if (line.empty()) return;
  ProjectItem item = parse_project_item(line);
  kind = std::move(item.kind);
  name = std::move(item.name);
  file = std::move(item.file);
  row = selected;
}

namespace detail {

ProjectItem item_of_row(const rt::Value& window, int32_t row) {
  const Lists l = lists_of(window);
  if (!l.found() || row < 1 || row > count_of(l.visible)) return {};
  return item_at(l.data, number_at(l.map, row));
}

}  // namespace detail

void PROJECTITEMGETPARENT(const rt::Value& window, int32_t row, std::string& class_file) {
  rt::Call call(CLASS, "PROJECTITEMGETPARENT", 0, PROJEDIT_ERRORHANDLER);
  class_file.clear();
  const Lists l = lists_of(window);
  if (!l.found() || row < 1 || row > count_of(l.visible)) return;
  for (int32_t r = row; r >= 1; --r) {
    const ProjectItem item = item_at(l.data, number_at(l.map, r));
    if (item.level == 1 && os::equal_fold(SYSTEM::FILEGETEXT(item.file), ".cls")) {
      class_file = item.file;
      break;
    }
  }
  rt::check();
}

void PROJECTGETLIST(const rt::Value& window, std::string& files) {
  rt::Call call(CLASS, "PROJECTGETLIST", 0, PROJEDIT_ERRORHANDLER);
  files.clear();
  const rt::Value data = detail::find_control(window, "Datalist1", ICONLIST);
  if (data.is_none()) return;
  const int32_t items = count_of(data);
  for (int32_t i = 1; i <= items; ++i) {
    const ProjectItem item = item_at(data, i);
    if (item.level != 1 || item.file.empty()) continue;
    if (SYSTEM::FILECHK(item.file) != 1) {
      rt::raise_assertion("'" + item.file + "' should be a full path.");
      rt::check();
    }
    files.append(item.file).append(SYSTEM::NEWLINE);
  }
  rt::check();
}

std::string PROJECTGETMAINFILE(const rt::Value& window) {
  rt::Call call(CLASS, "PROJECTGETMAINFILE", 0, PROJEDIT_ERRORHANDLER);
  if (!rt::ISREFERENCE(window) || !SYSTEM::ISLOADED(window)) return {};
  const rt::Value mainfile = detail::find_control(window, "Mainfile", "Label");
  if (mainfile.is_none()) return {};
  return rt::GETCAPTION(mainfile);
}

}  // namespace PROJEDIT
