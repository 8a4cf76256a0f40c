// Data-file detection and structure inference: any bytes are recognised and described as a data
// file, as an Xbase file and as delimited text, and their lines classified as samples. Texts and
// messages stay within their bounds, and no column name changes a description's structure: an
// Xbase or delimited file is one table block holding one record block.
#include <string>
#include <vector>

#include "datafiles/data_describe.h"
#include "datafiles/inference.h"
#include "datafiles/typetext.h"
#include "fuzz_target.h"
#include "runtime/errors.h"

namespace {

// The lines of a text that are not indented.
std::vector<std::string> outer_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text[at] != '\t' && text[at] != ' ') out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// A description of `word` ("table", "record"): its first line opens the block, its last closes it.
void one_block(const std::string& description, const std::string& word) {
  const std::vector<std::string> outer = outer_lines(description);
  fuzz::require(outer.size() == 2 && outer.back() == "end " + word, "a description is one block");
}

}  // namespace

FUZZ_TARGET(data_describe) {
  const std::string path = fuzz::put_file("input.dat", input);
  std::string description, message;
  rt::describe_data_file(path, rt::Value::string(), description, message);
  fuzz::require(description.size() <= static_cast<std::size_t>(rt::TYPE_TEXT_MAX), "a description within its bound");
  fuzz::require(message.size() <= static_cast<std::size_t>(rt::DESCRIBE_MESSAGE_MAX), "a message within its bound");

  std::string text;
  message.clear();
  rt::DESCRIBEXBASEFILE(path, message, text);
  fuzz::require(message.empty() || text.empty(), "a message leaves the text empty");
  if (message.empty() && !text.empty()) {
    one_block(text, "record");
    if (!description.empty()) one_block(description, "table");
  }

  for (int32_t delimiter : {static_cast<int32_t>(','), static_cast<int32_t>('\t')}) {
    int32_t line = 0, position = 0;
    message.clear();
    text.clear();
    rt::DESCRIBEDELIMITEDFILE(path, 2, 0, delimiter, rt::DESCRIBE_ROWS, 1024, line, position, message, text);
    fuzz::require(message.size() <= static_cast<std::size_t>(rt::DESCRIBE_MESSAGE_MAX), "a message within its bound");
    if (message.empty() && !text.empty()) one_block(text, "record");
  }

  // Each line as a sample of one column.
  std::size_t at = 0;
  for (int n = 0; at < input.size() && n < 32; ++n) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view sample = input.substr(at, end - at);
    rt::SAMPLEVALUECLASS(sample, "NULL");
    const std::string typed = rt::TYPELINEFROMSAMPLE(sample, "column", "NULL", "column : string\n");
    fuzz::require(typed.size() <= static_cast<std::size_t>(rt::TYPE_TEXT_MAX), "a line within its bound");
    at = end + 1;
  }
  rt::clear();
}
