// PROFSTR: a settings file read once for several values in a row.
//
// Layer: class library, beside PROFSTR (profstr.h). A routine that needs several keys of one
// settings file at one moment reads the file once here instead of once per key; each value is
// what PROFILESTRGET gives for it, from the text as it was when read.
#pragma once

#include <string>
#include <string_view>

namespace PROFSTR {

class SettingsRead {
 public:
  // Reads the file as PROFILESTRGET does (a file that cannot be read reads as empty and is
  // reported by PROFSTR's handler, under the name of `routine`, the one whose reading this is).
  explicit SettingsRead(std::string_view file, const char* routine = "PROFILESTRGET");
  // The value of the key of the section exactly as stored; empty when the section or key is
  // missing. The key must not be empty.
  std::string value(std::string_view section, std::string_view key) const;
  // What PROFILESTRKEYS gives for the section.
  std::string keys(std::string_view section) const;

 private:
  std::string text_;
};

}  // namespace PROFSTR
