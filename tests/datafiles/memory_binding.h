// A file binding that keeps its records in memory: it stands in for the data-file binding so the
// element routines' side of the seam can be tested (which records they hand over, what they do
// with the binding's errors) without data files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datafiles/binding.h"

namespace test {

class MemoryBinding : public rt::ListBinding {
 public:
  explicit MemoryBinding(std::string name = "list.dat") : name_(std::move(name)) {}

  std::unique_ptr<rt::Extension> clone() const override { return std::make_unique<MemoryBinding>(*this); }
  const std::string& file_name() const override { return name_; }
  void set_file_name(std::string_view name) override { name_ = name; }
  int32_t count() const override { return static_cast<int32_t>(records.size()); }
  int32_t read(int32_t n, std::string& record) const override {
    if (fail != 0) return fail;
    record = records[static_cast<std::size_t>(n - 1)];
    return 0;
  }
  int32_t write(int32_t n, std::string_view record) override {
    if (fail != 0) return fail;
    records[static_cast<std::size_t>(n - 1)] = record;
    return 0;
  }
  int32_t append(std::string_view record) override {
    if (fail != 0) return fail;
    records.emplace_back(record);
    return 0;
  }
  int32_t remove_last() override {
    if (fail != 0) return fail;
    records.pop_back();
    return 0;
  }
  int32_t clear() override {
    if (fail != 0) return fail;
    records.clear();
    return 0;
  }

  std::vector<std::string> records;
  int32_t fail = 0;  // when not 0, every operation fails with it and changes nothing

 private:
  std::string name_;
};

// Attaches a MemoryBinding to a List or Table value; the binding, which the value owns.
inline MemoryBinding& bind_in_memory(rt::Value& v, std::string name = "list.dat") {
  auto binding = std::make_unique<MemoryBinding>(std::move(name));
  MemoryBinding& ref = *binding;
  if (v.is(rt::Kind::List)) v.as_list().binding.reset(std::move(binding));
  else v.as_table().binding.reset(std::move(binding));
  return ref;
}

// The bytes as upper-case hexadecimal pairs separated by blanks.
inline std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace test
