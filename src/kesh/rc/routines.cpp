// The KESH resource routines (families/resources.h) over the script model, the store and the
// writer. Every routine reports a failure only through its message.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "kesh/answer.h"
#include "kesh/kesh.h"
#include "kesh/rc/lines.h"
#include "kesh/rc/resources.h"
#include "kesh/rc/store.h"
#include "kesh/rc/text.h"
#include "kesh/rc/types.h"
#include "kesh/rc/writer.h"
#include "os/lines.h"
#include "os/text.h"

namespace kesh {

namespace {

using rc::Entry;
using rc::Failure;
using rc::Kind;
using rc::Script;

// Also the number for a missing entry of another kind, when renaming or deleting for example.
constexpr int32_t ERR_WINDOW_NOT_FOUND = 721;
// Given by ResourceInfo when MENU was the one kind asked for.
constexpr int32_t ERR_MENU_NOT_FOUND = 722;
constexpr int32_t ERR_BUFFER_TOO_SMALL = 705;
constexpr int32_t ERR_WRONG_SYNTAX = 725;

// Ends a routine: the message (empty on success) into the caller's buffer, the number as result.
int32_t report(const Failure& failure, char* message, int32_t message_size) {
  // The number is passed through, so a routine can fill the message and leave with a single return
  // statement.
  put_text(message, message_size, failure.message);
  return failure.number;
}

// Bad names, name clashes and unusable buffers share the wrong-syntax number; the message tells
// them apart.
Failure refused(const std::string& message) { return {ERR_WRONG_SYNTAX, message, {}}; }

// The property lists of an element buffer, up to the first empty element.
std::vector<std::string> take_elements(char** elements, int32_t count, int32_t capacity) {
  // A null element ends the list as an empty one does: "A", "", "C" gives just "A". The length
  // search is bounded by capacity, so an element that fills its space without a NUL is taken whole
  // without reading past it.
  std::vector<std::string> out;
  if (elements == nullptr || capacity <= 0) return out;
  for (int32_t i = 0; i < count; ++i) {
    if (elements[i] == nullptr) break;
    std::size_t n = ::strnlen(elements[i], static_cast<std::size_t>(capacity));
    if (n == 0) break;
    out.emplace_back(elements[i], n);
  }
  return out;
}

// An entry of another kind already holding `name`, which a write must not duplicate.
const Entry* clash(const Script& script, std::string_view name, Kind kind) {
  // An entry of the same kind is passed over, because the write replaces that one instead of
  // adding a second.
  for (const Entry& e : script.entries)
    if (e.kind != kind && os::equal_fold(e.name, name)) return &e;
  return nullptr;
}

Failure clash_failure(const Entry& e, std::string_view name, Kind kind) {
  return refused("Cannot write " + std::string(rc::kind_word(kind)) + " " + std::string(name) + ": the " +
                 std::string(rc::kind_word(e.kind)) + " entry at line " + std::to_string(e.line) +
                 " has that name already.");
}

// A DIALOG or MENU entry's text, checked by reading it back on its own.
bool block_text(Kind kind, std::string_view name, const std::vector<std::string>& objects, const Script& target,
                std::string& text, Failure& failure) {
  // The text stays in the caller's variable after success, ready to become an edit. Parsing it
  // alone finds property values that cannot be read back before the target file is touched.
  text = rc::format_block(kind, name, objects, target.eol);
  Script check;
  Failure f = rc::parse_script(text, std::string(name), check);
  if (f) {
    // Uses the parser's detail instead of its message, since the sentence already names the entry
    // being written.
    failure = refused("Cannot write " + std::string(rc::kind_word(kind)) + " " + std::string(name) + ": " + f.detail + ".");
    return false;
  }
  return true;
}

// The kinds a ResourceInfo kind argument names: one per line, "*" for all.
bool wanted_kinds(std::string_view text, std::vector<Kind>& kinds, Failure& failure) {
  rc::Lines lines(text);
  rc::Line line;
  while (lines.next(line)) {
    std::string_view word = rc::trim_left(line.content);
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
    if (word.empty()) continue;
    if (word == "*") {
      // Replaces the kinds gathered so far and stops, so lines after the "*" are not looked at.
      // The order here does not matter: ResourceInfo lists entries in script order and uses this
      // as a set.
      kinds = {Kind::Dialog, Kind::Menu, Kind::VersionInfo, Kind::Bitmap, Kind::IncFile, Kind::DbFile};
      return true;
    }
    Kind k;
    if (!rc::kind_of(word, k)) {
      failure = {ERR_WRONG_SYNTAX, "'" + std::string(word) + "' is no kind of resource entry.", {}};
      return false;
    }
    kinds.push_back(k);
  }
  // Reached with nothing gathered when the argument is empty or holds blank lines alone.
  if (kinds.empty()) failure = {ERR_WRONG_SYNTAX, "No kind of resource entry was named.", {}};
  return !kinds.empty();
}

// The script `path` and its first entry named `name`; nullptr with `failure` set when the script
// cannot be read or holds no such entry.
const Entry* existing_entry(const std::string& path, std::string_view name, std::shared_ptr<const Script>& script,
                            Failure& failure) {
  // The script goes back to the caller along with the entry, because the returned pointer leads
  // into it and is valid as long as the script is held.
  script = rc::load_script(path, failure);
  if (!script) return nullptr;
  const Entry* e = script->find(name);
  if (e == nullptr) failure = {ERR_WINDOW_NOT_FOUND, "No entry '" + std::string(name) + "' in resource file '" + path + "'.", {}};
  return e;
}

std::vector<std::string> controls_listing(const Script& script, const Entry& dialog) {
  std::vector<std::string> out;
  auto add = [&out](const Entry& e) {
    // Element 0 is the window or the menu itself, so the listing starts at 1. ids runs parallel to
    // objects, so the same index serves both.
    for (std::size_t i = 1; i < e.objects.size(); ++i) {
      std::string_view name = rc::list_value(e.objects[i], "NAME");
      if (!name.empty()) out.push_back(rc::listing_name(name) + " " + std::to_string(e.ids[i]));
    }
  };
  add(dialog);
  std::string_view menu = rc::list_value(dialog.objects.front(), "MENU");
  // Menu items follow the controls. A MENU value with no matching entry is passed over here,
  // whereas read_window reports it as a failure.
  if (!menu.empty())
    if (const Entry* m = script.find(menu, Kind::Menu)) add(*m);
  return out;
}

}  // namespace

int32_t Api::ResourceInfo(const char* file, const char* kind, const char* name, int32_t index, char* list,
                          int32_t list_size, char* message, int32_t message_size) {
  // Both buffers are emptied before anything can fail, so a failed call does not leave an old list
  // behind.
  put_text(list, list_size, "");
  put_text(message, message_size, "");
  Failure failure;
  auto script = rc::load_script(std::string(os::text_of(file)), failure);
  if (!script) return report(failure, message, message_size);
  std::string_view wanted = os::text_of(name);
  bool every = wanted.empty() || wanted == "*";

  // CONTROLS is no kind of entry, so it is handled before wanted_kinds could refuse it. It needs
  // the name of a dialog, and index plays no part.
  if (os::equal_fold(os::text_of(kind), "CONTROLS")) {
    const Entry* dialog = script->find(wanted, Kind::Dialog);
    if (dialog == nullptr)
      return report({ERR_WINDOW_NOT_FOUND, "Window '" + std::string(wanted) + "' not found in resource file '" + script->file + "'.", {}},
                    message, message_size);
    put_lines(list, list_size, controls_listing(*script, *dialog));
    return 0;
  }

  std::vector<Kind> kinds;
  if (!wanted_kinds(os::text_of(kind), kinds, failure)) return report(failure, message, message_size);
  std::vector<std::string> out;
  // Counts down over the entries that pass both filters. With index 2 the first two matches are
  // skipped; a listing then starts at the third, while a named request returns the third match's
  // text.
  int32_t skip = index;
  for (const Entry& e : script->entries) {
    if (std::find(kinds.begin(), kinds.end(), e.kind) == kinds.end()) continue;
    if (!every && !os::equal_fold(e.name, wanted)) continue;
    if (skip-- > 0) continue;
    if (!every) {
      // A named request returns the entry's source text as it stands in the script, comments
      // inside its span included, and stops at that one entry.
      out = os::lines_without_ends(std::string_view(script->text).substr(e.span.begin, e.span.end - e.span.begin));
      break;
    }
    out.push_back(e.name + ", " + std::string(rc::kind_word(e.kind)));
  }
  // An empty listing is a success, but a named entry that is not there is a failure. An index past
  // the last match ends here too: index 1 with a single match finds nothing.
  if (!every && out.empty()) {
    int32_t number = kinds.size() == 1 && kinds[0] == Kind::Menu ? ERR_MENU_NOT_FOUND : ERR_WINDOW_NOT_FOUND;
    return report({number, "No entry '" + std::string(wanted) + "' of that kind in resource file '" + script->file + "'.", {}},
                  message, message_size);
  }
  put_lines(list, list_size, out);
  return 0;
}

int32_t Api::ResourceRead(int32_t, const char* file, const char* name, char** elements, int32_t count,
                          int32_t capacity, char* message, int32_t message_size) {
  put_text(message, message_size, "");
  // Empties the elements first, so failures found later leave no old property lists in them. Null
  // elements are skipped here and refused below if the entry needs them.
  if (elements != nullptr && capacity >= 0)
    for (int32_t i = 0; i < count; ++i)
      if (elements[i] != nullptr) elements[i][0] = '\0';
  Failure failure;
  auto script = rc::load_script(std::string(os::text_of(file)), failure);
  if (!script) return report(failure, message, message_size);
  std::string_view wanted = os::text_of(name);
  const Entry* entry = nullptr;
  // Looks for a DIALOG or MENU directly instead of using find(name), so an entry of another kind
  // with the same name does not hide it.
  for (const Entry& e : script->entries) {
    if ((e.kind == Kind::Dialog || e.kind == Kind::Menu) && os::equal_fold(e.name, wanted)) {
      entry = &e;
      break;
    }
  }
  if (entry == nullptr) {
    // A second look-up over all kinds, made to choose the message: the name is either of the wrong
    // kind or unknown. Both give the same number.
    const Entry* other = script->find(wanted);
    std::string text = other != nullptr ? "'" + std::string(wanted) + "' is a " + std::string(rc::kind_word(other->kind)) +
                                              " entry, not a DIALOG or MENU, in resource file '" + script->file + "'."
                                        : "Window or menu '" + std::string(wanted) + "' not found in resource file '" +
                                              script->file + "'.";
    return report({ERR_WINDOW_NOT_FOUND, text, {}}, message, message_size);
  }
  const std::string what = std::string(rc::kind_word(entry->kind)) + " " + entry->name;
  // Compared as signed 64-bit values, so a negative count is smaller than any size instead of
  // turning into a huge one.
  if (elements == nullptr || static_cast<int64_t>(entry->objects.size()) > count)
    return report({ERR_BUFFER_TOO_SMALL, what + " has " + std::to_string(entry->objects.size()) +
                                             " objects, more than the buffer's " + std::to_string(count) + " elements.", {}},
                  message, message_size);
  // All elements are checked before the first is copied, so an object that does not fit leaves the
  // buffer empty and not half filled.
  for (std::size_t i = 0; i < entry->objects.size(); ++i) {
    if (entry->objects[i].size() > static_cast<std::size_t>(capacity) || elements[i] == nullptr)
      return report({ERR_BUFFER_TOO_SMALL, "The properties of object " + std::to_string(i) + " of " + what +
                                               " are longer than " + std::to_string(capacity) + " characters.", {}},
                    message, message_size);
  }
  // Elements beyond the last object keep the empty text set at the start. take_elements stops at
  // such an element, so the buffer can be handed to ResourceWrite.
  for (std::size_t i = 0; i < entry->objects.size(); ++i) {
    std::memcpy(elements[i], entry->objects[i].data(), entry->objects[i].size());
    elements[i][entry->objects[i].size()] = '\0';
  }
  return 0;
}

int32_t Api::ResourceWrite(int32_t, char** dialog, int32_t dialog_count, int32_t dialog_capacity, char** menu,
                           int32_t menu_count, int32_t menu_capacity, const char* file, char* message,
                           int32_t message_size) {
  put_text(message, message_size, "");
  std::vector<std::string> window = take_elements(dialog, dialog_count, dialog_capacity);
  std::vector<std::string> items = take_elements(menu, menu_count, menu_capacity);
  // The window's own property list must come first, since the dialog's name is taken from it. An
  // empty menu buffer is allowed and means that no menu is written.
  if (window.empty()) return report(refused("The dialog buffer holds no window."), message, message_size);
  std::string dialog_name(rc::list_value(window.front(), "NAME"));
  if (!rc::valid_entry_name(dialog_name))
    return report(refused("'" + dialog_name + "' cannot name a window (1 to 40 letters, digits or '_')."), message, message_size);
  std::string menu_name;
  if (!items.empty()) {
    // The menu's own NAME comes first and the window's MENU value stands in when it is empty. With
    // NAME empty and MENU=MAINMENU the entry is written as MAINMENU.
    menu_name = rc::list_value(items.front(), "NAME");
    if (menu_name.empty()) menu_name = rc::list_value(window.front(), "MENU");
    if (!rc::valid_entry_name(menu_name))
      return report(refused("'" + menu_name + "' cannot name the menu of " + dialog_name + " (1 to 40 letters, digits or '_')."),
                    message, message_size);
    // clash looks at the entries already in the file, so two new entries sharing one name have to
    // be caught here.
    if (os::equal_fold(menu_name, dialog_name))
      return report(refused("The menu of " + dialog_name + " cannot have the window's own name."), message, message_size);
  }

  std::string path(os::text_of(file));
  Failure failure;
  auto script = rc::load_script(path, failure, true);
  if (!script) return report(failure, message, message_size);
  // Checked before any text is made, and without regard to case, as names are compared that way.
  if (const Entry* e = clash(*script, dialog_name, Kind::Dialog))
    return report(clash_failure(*e, dialog_name, Kind::Dialog), message, message_size);
  if (!items.empty())
    if (const Entry* e = clash(*script, menu_name, Kind::Menu))
      return report(clash_failure(*e, menu_name, Kind::Menu), message, message_size);

  // Offsets in the edits refer to the script as loaded. Window and menu are gathered here and
  // handed to one commit, so a menu that cannot be written leaves the window unwritten too.
  std::vector<rc::Edit> edits;
  std::string text;
  // An entry written over an old one keeps the old one's comments and blank lines.
  const auto replace = [&](Kind kind, std::string_view name) {
    // Works on the shared text variable and moves it into the edit, so block_text must fill it
    // again before the next call. Without an old entry there are no notes to keep and the new text
    // is used as formatted.
    const Entry* old = script->find(name, kind);
    if (old != nullptr)
      text = rc::keep_notes(std::string_view(script->text).substr(old->span.begin, old->span.end - old->span.begin),
                            text, script->eol);
    edits.push_back(rc::replace_or_append(*script, old, std::move(text)));
  };
  if (!block_text(Kind::Dialog, dialog_name, window, *script, text, failure)) return report(failure, message, message_size);
  replace(Kind::Dialog, dialog_name);
  if (!items.empty()) {
    // Runs after the window's text has been moved away, so the variable can be used again.
    if (!block_text(Kind::Menu, menu_name, items, *script, text, failure)) return report(failure, message, message_size);
    replace(Kind::Menu, menu_name);
  }
  if (!rc::commit_script(path, rc::apply_edits(*script, std::move(edits)), failure))
    return report(failure, message, message_size);
  return 0;
}

int32_t Api::ResourceWriteText(int32_t, const char* file, const char* text, char* message, int32_t message_size) {
  put_text(message, message_size, "");
  Script fragment;
  // The text is parsed as a script of its own, which checks its syntax and gives the spans of the
  // entries to copy. A syntax error ends the call before the file is loaded.
  Failure failure = rc::parse_script(std::string(os::text_of(text)), "the text", fragment);
  if (failure) return report(failure, message, message_size);
  // Entries are copied by their spans, so a #define between them would be lost without a word.
  if (!fragment.defines.empty())
    return report(refused("The text holds a #define; only entries can be written."), message, message_size);
  if (fragment.entries.empty()) return report(refused("The text holds no resource entry."), message, message_size);

  std::string path(os::text_of(file));
  auto script = rc::load_script(path, failure, true);
  if (!script) return report(failure, message, message_size);
  // A target without a line feed shows no line-end style of its own, so the style of the given
  // text is taken over. Otherwise the entries are converted to the file's style.
  bool empty_file = script->text.find('\n') == std::string::npos;
  const std::string& eol = empty_file ? fragment.eol : script->eol;
  std::vector<rc::Edit> edits;
  for (std::size_t i = 0; i < fragment.entries.size(); ++i) {
    const Entry& e = fragment.entries[i];
    // Each entry is compared with those before it, whatever their kinds. The loaded script does
    // not change while edits are gathered, so clash cannot see a duplicate within the text.
    for (std::size_t j = 0; j < i; ++j)
      if (os::equal_fold(fragment.entries[j].name, e.name))
        return report(refused("The text holds two entries named " + e.name + "."), message, message_size);
    if (const Entry* other = clash(*script, e.name, e.kind))
      return report(clash_failure(*other, e.name, e.kind), message, message_size);
    std::string_view entry_text = std::string_view(fragment.text).substr(e.span.begin, e.span.end - e.span.begin);
    // An entry of the same kind and name is the one to replace; without one the edit appends.
    // keep_notes is not used, so the comments inside the entry are those of the given text.
    edits.push_back(rc::replace_or_append(*script, script->find(e.name, e.kind), rc::with_eol(entry_text, eol)));
  }
  if (!rc::commit_script(path, rc::apply_edits(*script, std::move(edits)), failure))
    return report(failure, message, message_size);
  return 0;
}

int32_t Api::ResourceRename(const char* file, const char* old_name, const char* new_name, char* message,
                            int32_t message_size) {
  put_text(message, message_size, "");
  std::string path(os::text_of(file));
  std::string_view from = os::text_of(old_name);
  std::string to(os::text_of(new_name));
  Failure failure;
  std::shared_ptr<const Script> script;
  // The look-up goes over all kinds, as the caller names no kind.
  const Entry* e = existing_entry(path, from, script, failure);
  if (e == nullptr) return report(failure, message, message_size);
  if (!rc::valid_entry_name(to))
    return report(refused("'" + to + "' cannot name an entry (1 to 40 letters, digits or '_')."), message, message_size);
  // The entry itself is left out of the comparison, so a change of case alone works: main can
  // become Main. Any other entry with the name is refused, whatever its kind.
  for (const Entry& other : script->entries)
    if (&other != e && os::equal_fold(other.name, to))
      return report(refused("Cannot rename " + e->name + ": the " + std::string(rc::kind_word(other.kind)) +
                            " entry at line " + std::to_string(other.line) + " is named " + other.name + " already."),
                    message, message_size);

  std::vector<rc::Edit> edits;
  edits.push_back({e->name_span.begin, e->name_span.end, to});
  // An end of 0 marks an entry without a NAME line in its body; such an entry gets the one edit
  // above.
  if (e->body_name.end != 0) {
    // The window's (menu's) own NAME line follows the entry's name.
    std::string_view written = std::string_view(script->text).substr(e->body_name.begin, e->body_name.end - e->body_name.begin);
    std::string line(written), problem;
    // A quoted line is decoded first, so that line_key sees the key and not the opening quote.
    if (!written.empty() && written.front() == '"') rc::unquote_line(written, line, problem);
    bool has_key = false;
    std::string key(rc::line_key(line, has_key));
    // The line is built again from its key and the new name: NAME=OLD renamed to NEW gives
    // NAME=NEW. script_line then decides afresh whether it needs quotes.
    edits.push_back({e->body_name.begin, e->body_name.end, rc::script_line(key + "=" + to)});
  }
  // Both edits go in together, so the name in the header and the one in the body do not drift
  // apart.
  if (!rc::commit_script(path, rc::apply_edits(*script, std::move(edits)), failure))
    return report(failure, message, message_size);
  return 0;
}

int32_t Api::ResourceDelete(const char* file, const char* name, char* message, int32_t message_size) {
  put_text(message, message_size, "");
  std::string path(os::text_of(file));
  std::string_view wanted = os::text_of(name);
  Failure failure;
  std::shared_ptr<const Script> script;
  const Entry* e = existing_entry(path, wanted, script, failure);
  if (e == nullptr) return report(failure, message, message_size);
  // An edit with an empty replacement cuts the entry's span out of the text; what lies outside the
  // span is not part of the edit.
  if (!rc::commit_script(path, rc::apply_edits(*script, {{e->span.begin, e->span.end, {}}}), failure))
    return report(failure, message, message_size);
  return 0;
}

int32_t Api::ResourceTypelist(const char* type, char* list, int32_t list_size) {
  put_lines(list, list_size, os::lines_without_ends(rc::type_list(os::text_of(type))));
  return 0;
}

// Reads the application's resource file, through the thread's batch if one lives. When that file
// cannot be loaded, the answer comes from common_id.
int32_t Api::ResourceValue(const char* name) { return rc::resource_value(os::text_of(name)); }

// Asks the common names directly, so the result does not depend on a resource file being there.
int32_t Api::ResourceCommonId(const char* name) { return rc::common_id(os::text_of(name)); }

}  // namespace kesh
