// Resource scripts: any bytes are read as a script; a script that reads gives, for each of its
// windows and menus, an entry text that reads back to the same entry (names, objects and their
// property lists), an edited script that still reads, and windows that load from the file.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/script.h"
#include "kesh/rc/writer.h"

FUZZ_TARGET(rc_script) {
  using namespace kesh::rc;
  Script script;
  const Failure failure = parse_script(std::string(input), "input.rc", script);
  fuzz::require(!failure || failure.number == 725 || failure.number == 705, "a documented error");
  fuzz::require(!failure || !failure.message.empty(), "a message with every failure");
  if (failure) return;

  std::vector<Edit> edits;
  for (const Entry& entry : script.entries) {
    if (entry.kind != Kind::Dialog && entry.kind != Kind::Menu) continue;
    const std::string text = format_block(entry.kind, entry.name, entry.objects, "\n");
    Script again;
    const Failure reread = parse_script(text, "entry.rc", again);
    fuzz::require(!reread, "a written entry reads back");
    fuzz::require(again.entries.size() == 1, "a written entry is one entry");
    const Entry& back = again.entries.front();
    fuzz::require(back.kind == entry.kind && back.name == entry.name, "the entry keeps its kind and name");
    fuzz::require(back.objects == entry.objects, "the entry keeps its objects");
    if (edits.size() < 4) edits.push_back(replace_or_append(script, &entry, text));
  }
  if (!edits.empty()) {
    Script edited;
    fuzz::require(!parse_script(apply_edits(script, edits), "edited.rc", edited), "an edited script reads");
    fuzz::require(edited.entries.size() == script.entries.size(), "an edit keeps every entry");
  }

  // Windows as the window model loads them from the file.
  const std::string path = fuzz::put_file("input.rc", input);
  int windows = 0;
  for (const Entry& entry : script.entries) {
    if (entry.kind != Kind::Dialog || ++windows > 4) continue;
    WindowDefinition window;
    const std::string message = read_window(path, entry.name, window);
    fuzz::require(message.empty() == (window.error == 0), "a message exactly when the window fails");
    fuzz::require(window.error == 0 || window.error == 722 || window.error == 721, "a documented window error");
  }
}
