/*
 * Moves values to and from bare stored records; with no header to consult, the target's type and
 * the file's length decide how the bytes are read. Loading and saving branch alike: strings go to
 * the text-file routines, a record, union or set is handled as one record, and a container goes
 * element by element. Failures are passed through record_error into position and error.
 */
#include "datafiles/binary_files.h"

#include <string>

#include "datafiles/file_binding.h"
#include "datafiles/file_io.h"
#include "datafiles/layout.h"
#include "datafiles/list_access.h"
#include "datafiles/load_save.h"
#include "datafiles/text_files.h"
#include "datafiles/value_text.h"

namespace rt {

namespace {

// The element type of a one-dimensional array, a list or a table; nullptr for other values.
const Value* element_type(const Value& v) {
  return v.is(Kind::Array) && v.as_array().dims != 1 ? nullptr : element_type_of(v);
}

}  // namespace

void LOADBINARYFILE(std::string_view name, int32_t size, Value& target, int32_t& position, int32_t& error) {
  if (target.is(Kind::String)) return LOADTEXTFILE(name, size, target, position, error);
  const int32_t failed = conversion_error(target.kind());
  if (size == 0 && !target.is(Kind::Array) && !target.is(Kind::List) && !target.is(Kind::Table)) return;
  std::string bytes;
  if (int32_t err = read_file_bytes(name, bytes); err != 0) return record_error(err, 0, position, error);
  if (target.is_record_like() || target.is(Kind::Set)) {
    // The length must match exactly and is tested before decoding, so a file one byte too long or
    // short never reaches value_from_record.
    int32_t at = 1;
    if (bytes.size() > static_cast<std::size_t>(RECORD_SIZE_MAX) || static_cast<int64_t>(bytes.size()) != STOREDSIZE(target) ||
        value_from_record(target, bytes, at) != 0)
      record_error(failed, 1, position, error);
    return;
  }
  const Value* type = element_type(target);
  const int32_t element_size = type != nullptr ? record_size_of(*type) : 0;
  // This also keeps the division by width below from dividing by zero.
  if (element_size == 0) return record_error(failed, 1, position, error);
  const std::size_t width = static_cast<std::size_t>(element_size);
  // Integer division drops a partial element at the end: 10 bytes at width 4 give 2 elements.
  const int32_t count = static_cast<int32_t>(bytes.size() / width);
  fill_elements(target, count, [&](int32_t n, Value& element) {
    int32_t at = 1;
    // Element 3 at width 4 is cut from offset 8; at restarts at 1 because each slice is decoded as
    // a record of its own.
    return value_from_record(element, std::string_view(bytes).substr(static_cast<std::size_t>(n - 1) * width, width), at) == 0;
  }, position, error);
}

void SAVEBINARYFILE(std::string_view name, const Value& source, int32_t& position, int32_t& error) {
  if (source.is(Kind::String)) return SAVETEXTFILE(name, source, position, error);
  const int32_t failed = conversion_error(source.kind());
  std::string record;
  if (source.is_record_like() || source.is(Kind::Set)) {
    int32_t at = 1;
    if (STOREDSIZE(source) > RECORD_SIZE_MAX || value_to_record(source, record, at) != 0)
      return record_error(failed, 1, position, error);
    return record_error(save_file(name, record), 0, position, error);
  }
  const Value* type = element_type(source);
  if (type == nullptr || record_size_of(*type) == 0) return record_error(failed, 1, position, error);
  FileOutput out(name);
  int32_t n = 0;
  int32_t bad = 0;
  int32_t unread = 0;
  int32_t err = for_each_element(source, [&](const Value& e) {
    ++n;
    record.clear();
    int32_t at = 1;
    // Elements are counted from 1, so 0 in bad can mean that none failed.
    if (value_to_record(e, record, at) != 0) bad = n;
    out.put(record);
    return bad == 0;
  }, unread);
  // An error from the walk itself takes precedence over a failed conversion when the reported
  // position is chosen.
  if (err != 0 || bad != 0) {
    out.abandon();
    return record_error(failed, err != 0 ? unread : bad, position, error);
  }
  record_error(out.commit(), 0, position, error);
}

}  // namespace rt
