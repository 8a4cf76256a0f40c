// Resource-script operations: the entries of a program's resource script (dialogs, menus,
// version information, included files, bitmaps, data sources), each with a kind and a name.
// Only KESH reads and writes the script's syntax; these routines list entries, read a dialog or
// a menu into an array of property lists, write a dialog with its menu back, write an entry
// given as script text, rename and delete entries, and look up resource ids and the property
// types of a control type.
//
// No routine examines a KESH result: every failure reaches the caller as the message text, which
// each routine empties before it starts and which stays empty on success.
//
// Dialog and menu buffers are one-dimensional arrays of strings with the bounds 0 to 255 (the
// dialog editor's MAX_CONTROLS): element 0 the window (or the menu), each further element one
// control (or menu item) as a property list; the first empty element ends the objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace kesh::rc {
struct Script;
}

namespace rt {

inline constexpr int32_t MAX_CONTROLS = 255;
// The most characters a listing of RESOURCEINFO holds: the whole lines that fit, each with its
// line feed.
inline constexpr int32_t LISTING_MAX = 65534;

// Lists the entries of a kind (an empty name: every entry of the kind; kind "CONTROLS" with a
// dialog's name: its controls), at most 65,534 characters.
void RESOURCEINFO(std::string_view file, std::string_view kind, std::string_view name, int32_t index, Str& list,
                  Str& message);
// A resource script read once for many look-ups (a refresh of the Program window lists every
// entry of every kind and the file of each file entry): the entries in the script's order, each
// with its name as written and its kind word, and its text as RESOURCEINFO gives it for that
// kind and name (the entry's lines, each ended by a line feed). RESOURCEINFO's listings stop at
// 65,534 characters; this one holds every entry. A script that cannot be read has no entries
// and the message RESOURCEINFO gives.
class ResourceScript {
 public:
  explicit ResourceScript(std::string_view file);
  ~ResourceScript();
  const std::string& message() const { return message_; }
  std::size_t size() const;
  std::string_view name(std::size_t entry) const;
  std::string_view kind(std::size_t entry) const;
  std::string text(std::size_t entry) const;

 private:
  std::shared_ptr<const kesh::rc::Script> script_;
  std::string message_;
};

// Reads the dialog or menu `name` into the buffer; a buffer of another shape gives the message
// "Buffer parameter must be 1D string array [0..MAX_CONTROLS]" and stays as it was.
void RESOURCEREAD(std::string_view file, std::string_view name, Value& buffer, Str& message);
// Writes the dialog (named by element 0) with its menu; a buffer of another shape gives a fixed
// message (the dialog buffer's first) and nothing is written.
void RESOURCEWRITE(const Value& dialog, const Value& menu, std::string_view file, Str& message);
// Adds the entries the text holds in script form.
void RESOURCEWRITETEXT(std::string_view file, std::string_view text, Str& message);
void RESOURCERENAME(std::string_view file, std::string_view old_name, std::string_view new_name, Str& message);
void RESOURCEDELETE(std::string_view file, std::string_view name, Str& message);
// One line per property of a control type: its name, a blank and its type descriptor.
void RESOURCETYPELIST(std::string_view type, Str& list);
// The resource id of a control name (at most 40 characters).
int32_t RESOURCEVALUE(std::string_view name);
// The id of one of KESH's predefined names, 0 for any other name.
int32_t RESOURCECOMMONID(std::string_view name);

}  // namespace rt
