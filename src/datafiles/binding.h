// The file binding of a list, or of a table's record list: the interface the data-file binding
// implements and attaches in List::binding or Table::binding.
//
// Layer: between the element routines (list_access.h), which check their arguments and turn
// values into records and back (layout.h), and the binding of lists to data files, which moves
// records between the files and the element routines.
//
// A list or table with a ListBinding attached is of the file-bindable form. It is bound once its
// file name is not empty; until then every element routine refuses it with 661. A bound list
// holds nothing in memory but its binding: the binding keeps the count and the file keeps the
// elements, each element one record of the record size (the stored size of the element type),
// element n at file position (n - 1) x record size + header size + 1.
//
// Contract of the operations (the binding opens the data file, works and closes it again within
// each call):
// - Each returns 0 or the error number the element routine raises (the file layer's 651 to 659,
//   655 for a file of the wrong size); nothing here sets the pending error itself.
// - A record is the stored layout of one element (layout.h), exactly the record size long.
// - read: a record the file cannot give in full is 651.
// - append and clear keep the count in the file's header (storage kind 4 and 5) as well.
// - An operation that fails leaves the count as it was, so the count never comes to disagree
//   with the records the file holds.
// - clone() gives the binding a copy of the value gets (the copy routines of the binding decide
//   what a copy of a bound container holds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

class ListBinding : public Extension {
 public:
  // The data file's name; empty while the list is not bound.
  virtual const std::string& file_name() const = 0;
  // Replaces the name (the caller has cut it to BOUND_NAME_MAX characters).
  virtual void set_file_name(std::string_view name) = 0;
  // The number of elements.
  virtual int32_t count() const = 0;
  // Element n (1 to the count) into `record`.
  virtual int32_t read(int32_t n, std::string& record) const = 0;
  // Overwrites element n (1 to the count).
  virtual int32_t write(int32_t n, std::string_view record) = 0;
  // Adds the record as element count + 1 and counts it.
  virtual int32_t append(std::string_view record) = 0;
  // Removes the last element (a list with a maximum keeps its file size and blanks the record).
  virtual int32_t remove_last() = 0;
  // Removes every element (a list without a maximum cuts its file back to the header).
  virtual int32_t clear() = 0;
};

// The most characters of a bound data file's name.
inline constexpr int32_t BOUND_NAME_MAX = 254;

inline constexpr int32_t ERR_NOT_STORABLE = 660;  // "This type of data can't be stored in a file"

// Makes the binding of a new file-bindable list or table, not yet bound (empty file name). The
// data-file binding installs its maker; until then nothing can be made file-bindable.
using BindingMaker = std::unique_ptr<ListBinding> (*)();
void set_binding_maker(BindingMaker maker);
// A new binding from the installed maker; nullptr while none is installed.
std::unique_ptr<ListBinding> make_binding();

// The binding attached to a List or Table value, or nullptr (a list in memory, or another kind).
ListBinding* binding_of(const Value& v);

}  // namespace rt
