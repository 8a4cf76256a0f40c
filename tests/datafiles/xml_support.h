// What the XML reader tests share: reading a text as a file in each mode, and a small value
// binding that records every call the reader makes and fills Integer, String, Record and List
// parts (the real binding belongs to the XML data files).
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/xml_reader.h"
#include "support/temp_dir.h"

namespace xml_test {

// The outputs of one XMLREAD.
struct Outcome {
  int32_t number = 0;
  int32_t line = 0;
  int32_t position = 0;
  std::string message;
  std::string structure;
};

// Records each call as one line and fills the parts it understands.
class RecordingBinding : public rt::XmlBinding {
 public:
  std::vector<std::string> calls;

  void make_empty(rt::Value& part) override {
    calls.push_back(std::string("empty ") + rt::kind_name(part.kind()));
    part.clear();
  }
  rt::Value* XMLCHILDTARGET(std::string_view parent_name, rt::Value& parent, rt::Value* prepared, int32_t n,
                            rt::XMLERROR& error) override {
    calls.push_back("target " + std::string(parent_name) + " " + std::to_string(n));
    if (parent.is_record_like()) return parent.component(n);
    if (prepared != nullptr) {
      prepared->clear();
      return prepared;
    }
    rt::xml_record_error(error, 983, "Integer value expected here, instead of element tags");
    return nullptr;
  }
  void XMLSTORECHILD(std::string_view parent_name, rt::Value& parent, rt::Value* prepared, int32_t n,
                     std::string_view index, rt::XMLERROR&) override {
    calls.push_back("store " + std::string(parent_name) + " " + std::to_string(n) +
                    (index.empty() ? "" : " index " + std::string(index)));
    if (parent.is(rt::Kind::List) && prepared != nullptr) parent.as_list().items.push_back(*prepared);
  }
  void XMLTEXTTOVALUE(std::string_view text, rt::XMLERROR& error, rt::Value& part) override {
    calls.push_back("text '" + std::string(text) + "'");
    if (part.is(rt::Kind::String)) {
      part.as_str().assign(text);
    } else if (part.is(rt::Kind::Integer)) {
      char* end = nullptr;
      const std::string s(text);
      long v = std::strtol(s.c_str(), &end, 10);
      if (s.empty() || *end != 0) rt::xml_record_error(error, 983, "Integer value expected here");
      else part.as_int() = static_cast<int32_t>(v);
    }
  }
};

class XmlFiles {
 public:
  // Writes the text as a file; its name.
  std::string write(std::string_view text) {
    std::string path = dir_.file("in" + std::to_string(++count_) + ".xml");
    test::write_file(path, text);
    return path;
  }
  // Reads the file in load mode into the target.
  Outcome load(std::string_view text, rt::Value& target, rt::XmlBinding& binding) {
    return read_file(write(text), &target, &binding, false);
  }
  // Reads the file in describe mode.
  Outcome describe(std::string_view text) { return read_file(write(text), nullptr, nullptr, true); }
  // Only checks the file.
  Outcome check(std::string_view text) { return read_file(write(text), nullptr, nullptr, false); }

  static Outcome read_file(const std::string& path, rt::Value* target, rt::XmlBinding* binding, bool describe) {
    Outcome o;
    std::string structure = "left over";
    rt::XMLREAD(path, o.number, o.line, o.position, o.message, rt::XML_MESSAGE_BUFFER, target,
                target != nullptr ? rt::kind_code(target->kind()) : 0, binding, describe ? &structure : nullptr,
                rt::XML_STRUCT_BUFFER);
    if (describe) o.structure = structure;
    return o;
  }

 private:
  test::TempDir dir_;
  int count_ = 0;
};

}  // namespace xml_test
