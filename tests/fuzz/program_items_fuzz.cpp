// A program's rows in the Program window: any bytes are read as a resource script among the
// program's input files (its dialogs, version blocks and included files listed) and as stored
// project item lines. Every row is of level 1 or 2 and of a known kind, and an item whose fields
// hold no double quote reads back as it was written.
#include <set>
#include <string>

#include "fuzz_target.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/resources.h"
#include "runtime/value.h"

namespace {

bool written_back(const PROJEDIT::ProjectItem& item) {
  for (const std::string* field : {&item.caption, &item.kind, &item.name, &item.file, &item.date, &item.picture,
                                   &item.picture2})
    if (field->find('"') != std::string::npos) return false;
  return true;
}

}  // namespace

FUZZ_TARGET(program_items) {
  static const bool started = (PROJEDIT::PROJEDIT_UNITINIT(), true);
  (void)started;
  const std::string script = fuzz::put_file("prog.rc", input.substr(0, 1 << 16));
  const std::string source = fuzz::put_file("prog.cls", "class prog\n");
  rt::Value files = rt::Value::array(1, 2, rt::Value::string(), true);
  files.as_array().elements[0] = rt::Value::string(source);
  files.as_array().elements[1] = rt::Value::string(script + "\r");
  rt::Value items;
  PROJEDIT::MAKEPROJECTLIST(true, true, false, source, files, items);
  rt::clear();
  static const std::set<std::string> KINDS = {"Class", "DIALOG", "VERSIONINFO", "INCFILE", "BITMAP", "DBFILE"};
  if (items.is(rt::Kind::Array)) {
    for (const rt::Value& e : items.as_array().elements) {
      if (!e.is(rt::Kind::String) || e.as_str().str().empty()) continue;
      const PROJEDIT::ProjectItem item = PROJEDIT::parse_project_item(e.as_str().str());
      fuzz::require(item.level == 1 || item.level == 2, "rows of level 1 or 2");
      fuzz::require(item.level == 2 || KINDS.count(item.kind) == 1, "groups of a known kind");
    }
  }

  // Stored item lines: each field written and read back.
  std::size_t at = 0;
  for (int lines = 0; at < input.size() && lines < 16; ++lines) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    PROJEDIT::ProjectItem item = PROJEDIT::parse_project_item(input.substr(at, end - at));
    at = end + 1;
    if (!written_back(item) || item.caption.find('\x02') != std::string::npos || item.level < 0) continue;
    rt::Value again;
    PROJEDIT::ADDPROJECTITEM(item.level, item.caption, item.kind, item.name, item.file, item.date, item.picture,
                             item.picture2, again);
    const PROJEDIT::ProjectItem back = PROJEDIT::parse_project_item(again.as_array().elements.front().as_str().str());
    fuzz::require(back.level == item.level && back.caption == item.caption && back.kind == item.kind &&
                      back.name == item.name && back.file == item.file && back.date == item.date &&
                      back.picture == item.picture && back.picture2 == item.picture2,
                  "an item reads back as it was written");
    rt::clear();
  }
  rt::clear();
}
