/*
 * Passes resource-script operations to KESH and brings its listings, element texts and messages
 * back into the run-time's values. Routines with a message parameter clear it first, then fill it
 * with their own complaint about a wrong buffer or with what KESH wrote. Dialog and menu arrays
 * must pass buffer_shape before an ElementStorage is built on them; that object lends KESH plain
 * character blocks in place of the array's strings. ResourceScript works differently: it loads a
 * script once and answers questions about its entries from memory.
 */
#include "runtime/resources.h"

#include <cstring>
#include <string>
#include <vector>

#include "kesh/kesh.h"
#include "kesh/rc/script.h"
#include "kesh/rc/store.h"
#include "os/lines.h"
#include "runtime/binding.h"
#include "runtime/reference.h"

namespace rt {

namespace {

// One more than LISTING_MAX, for the closing NUL; ResourceScript::text takes that one off again.
constexpr std::size_t LIST_BUFFER = LISTING_MAX + 1;
constexpr std::size_t MESSAGE_BUFFER = 1024;
// The buffers are indexed from 0 to MAX_CONTROLS inclusive, hence the extra element.
constexpr int32_t ELEMENTS = MAX_CONTROLS + 1;

// Whether a value can serve as a dialog or menu buffer.
bool buffer_shape(const Value& v) {
  // Must come first, since the array fields below may be read only from an array.
  if (!v.is(Kind::Array)) return false;
  const Array& a = v.as_array();
  // The count is part of the test because ElementStorage walks ELEMENTS elements without checking
  // bounds.
  return a.dims == 1 && a.lo[0] == 0 && a.hi[0] == MAX_CONTROLS && a.element.is(Kind::String) &&
         a.count() == static_cast<std::size_t>(ELEMENTS);
}

// The storage KESH reads and writes the elements of a buffer through: one block per element of
// `capacity` characters and a NUL, and their addresses. The capacity is element 0's maximum
// length; an element without a maximum is given the size of the string arrays' elements.
class ElementStorage {
 public:
  // The buffer must have passed buffer_shape: element 0 is read here without a test, and its limit
  // then holds for every block.
  explicit ElementStorage(const Value& buffer) {
    const Str& first = buffer.as_array().elements[0].as_str();
    capacity_ = first.bounded() ? first.max() : STRING_ELEMENT_MAX;
    blocks_.assign(ELEMENTS, std::vector<char>(static_cast<std::size_t>(capacity_) + 1, '\0'));
    // These pointers lead into blocks_, so the blocks must not be resized afterwards, and a copy
    // of the object would still point at the first one's blocks.
    for (int32_t i = 0; i < ELEMENTS; ++i) addresses_[i] = blocks_[i].data();
  }
  // The blocks holding the elements' texts (each cut to the capacity).
  void fill_from(const Value& buffer) {
    const auto& elements = buffer.as_array().elements;
    for (int32_t i = 0; i < ELEMENTS; ++i) {
      const std::string& text = elements[i].as_str().str();
      // Copies no more than the capacity, so the last byte of the block stays NUL. Meant for
      // fresh, zeroed blocks: a short text copied over a longer one would leave the old tail
      // behind it.
      std::memcpy(blocks_[i].data(), text.data(), std::min(text.size(), static_cast<std::size_t>(capacity_)));
    }
  }
  // Each element becomes its block's characters before the first NUL.
  void store_into(Value& buffer) const {
    // strnlen stops at the end of the block, so a block filled without a NUL is taken whole and
    // not read past.
    auto& elements = buffer.as_array().elements;
    for (int32_t i = 0; i < ELEMENTS; ++i)
      elements[i].as_str().assign(std::string_view(blocks_[i].data(), ::strnlen(blocks_[i].data(), blocks_[i].size())));
  }
  char** addresses() { return addresses_; }
  int32_t capacity() const { return capacity_; }

 private:
  int32_t capacity_ = 0;
  std::vector<std::vector<char>> blocks_;
  char* addresses_[ELEMENTS] = {};
};

// Gives a view the closing NUL that c_str callers need; the temporary lasts until the call
// returns. Inside ResourceScript this name is hidden by the member function text.
std::string text(std::string_view s) { return std::string(s); }

}  // namespace

void RESOURCEINFO(std::string_view file, std::string_view kind, std::string_view name, int32_t index, Str& list,
                  Str& message) {
  message.clear();
  KeshTextBuffer listing(LIST_BUFFER);
  KeshTextBuffer msg(MESSAGE_BUFFER);
  kesh::ResourceInfo(text(file).c_str(), text(kind).c_str(), text(name).c_str(), index, listing.data(), listing.size(),
                     msg.data(), msg.size());
  list.assign(listing.text());
  message.assign(msg.text());
}

ResourceScript::ResourceScript(std::string_view file) {
  kesh::rc::Failure failure;
  // The name ends where a C string would, as RESOURCEINFO hands it over.
  script_ = kesh::rc::load_script(std::string(file.substr(0, file.find('\0'))), failure);
  // A failed load leaves script_ empty and keeps the reason, cut to the 1023 characters that a
  // message buffer holds beside its NUL.
  if (!script_) message_ = failure.message.substr(0, MESSAGE_BUFFER - 1);
}

ResourceScript::~ResourceScript() = default;

// A failed load counts as no entries, so a loop up to size() never reaches the accessors below,
// which use script_ and the index unchecked.
std::size_t ResourceScript::size() const { return script_ ? script_->entries.size() : 0; }

// The view belongs to the loaded script and must not outlive this object.
std::string_view ResourceScript::name(std::size_t entry) const { return script_->entries[entry].name; }

std::string_view ResourceScript::kind(std::size_t entry) const { return kesh::rc::kind_word(script_->entries[entry].kind); }

std::string ResourceScript::text(std::size_t entry) const {
  // begin and end are offsets into the script's text, with end just past the entry.
  const kesh::rc::Span span = script_->entries[entry].span;
  std::string out;
  // As many whole lines as RESOURCEINFO's listing holds.
  for (const std::string& line : os::lines_without_ends(std::string_view(script_->text).substr(span.begin, span.end - span.begin))) {
    // The 1 is the line feed, so a line of 10 characters needs 11. The first line that does not
    // fit ends the loop, even if a later one would, so the result is an unbroken beginning of the
    // entry.
    if (out.size() + line.size() + 1 > LIST_BUFFER - 1) break;
    out.append(line).push_back('\n');
  }
  return out;
}

void RESOURCEREAD(std::string_view file, std::string_view name, Value& buffer, Str& message) {
  message.clear();
  // On a refusal the buffer keeps its old texts.
  if (!buffer_shape(buffer)) {
    message.assign("Buffer parameter must be 1D string array [0..MAX_CONTROLS]");
    return;
  }
  // The blocks start empty and are not filled from the buffer, so elements that KESH does not
  // write come back empty.
  ElementStorage storage(buffer);
  KeshBuffer msg(MESSAGE_BUFFER);
  kesh::ResourceRead(INSTANCE_HANDLE, text(file).c_str(), text(name).c_str(), storage.addresses(), ELEMENTS,
                     storage.capacity(), msg.data(), msg.size());
  message.assign(msg.text());
  // Runs whatever the message says, so the old texts are replaced after a failed read too.
  storage.store_into(buffer);
}

void RESOURCEWRITE(const Value& dialog, const Value& menu, std::string_view file, Str& message) {
  message.clear();
  // The dialog is checked before the menu, so when both are wrong only the dialog is reported.
  if (!buffer_shape(dialog)) {
    message.assign("DlgBuffer parameter must be 1D string array [0..MAX_CONTROLS]");
    return;
  }
  if (!buffer_shape(menu)) {
    message.assign("MenuBuffer parameter must be 1D string array [0..MAX_CONTROLS]");
    return;
  }
  // Each array has its own storage, because their capacities may differ. Both are only read, so
  // nothing is stored back.
  ElementStorage window(dialog);
  ElementStorage items(menu);
  window.fill_from(dialog);
  items.fill_from(menu);
  KeshBuffer msg(MESSAGE_BUFFER);
  kesh::ResourceWrite(INSTANCE_HANDLE, window.addresses(), ELEMENTS, window.capacity(), items.addresses(), ELEMENTS,
                      items.capacity(), text(file).c_str(), msg.data(), msg.size());
  message.assign(msg.text());
}

void RESOURCEWRITETEXT(std::string_view file, std::string_view script, Str& message) {
  message.clear();
  KeshBuffer msg(MESSAGE_BUFFER);
  // The script goes over as a plain C string and so ends at its first NUL.
  kesh::ResourceWriteText(INSTANCE_HANDLE, text(file).c_str(), text(script).c_str(), msg.data(), msg.size());
  message.assign(msg.text());
}

void RESOURCERENAME(std::string_view file, std::string_view old_name, std::string_view new_name, Str& message) {
  message.clear();
  KeshBuffer msg(MESSAGE_BUFFER);
  kesh::ResourceRename(text(file).c_str(), text(old_name).c_str(), text(new_name).c_str(), msg.data(), msg.size());
  message.assign(msg.text());
}

void RESOURCEDELETE(std::string_view file, std::string_view name, Str& message) {
  message.clear();
  KeshBuffer msg(MESSAGE_BUFFER);
  kesh::ResourceDelete(text(file).c_str(), text(name).c_str(), msg.data(), msg.size());
  message.assign(msg.text());
}

void RESOURCETYPELIST(std::string_view type, Str& list) {
  KeshBuffer listing(LIST_BUFFER);
  kesh::ResourceTypelist(text(type).c_str(), listing.data(), listing.size());
  list.assign(listing.text());
}

// The name is passed through kesh_name here, not copied unchanged by text() as file and resource
// names are.
int32_t RESOURCEVALUE(std::string_view name) { return kesh::ResourceValue(kesh_name(name).c_str()); }

int32_t RESOURCECOMMONID(std::string_view name) { return kesh::ResourceCommonId(kesh_name(name).c_str()); }

}  // namespace rt
