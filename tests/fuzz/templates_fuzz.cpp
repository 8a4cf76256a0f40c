// Code templates: any bytes read as a settings file of templates (each section loaded with its
// loops expanded) and as a template's text (placeholders listed and filled, loop lines and
// comparisons read). A loaded template stays under its limit and filling ends.
#include <string>

#include "editor/codewiz.h"
#include "fuzz_target.h"
#include "library/profstr.h"
#include "runtime/errors.h"

FUZZ_TARGET(templates) {
  const std::string path = fuzz::put_file("templates.ini", input);
  const std::string sections = PROFSTR::PROFILESTRSECTIONS(path);
  std::size_t at = 0;
  for (int n = 0; at < sections.size() && n < 4; ++n) {
    std::size_t end = sections.find('\n', at);
    if (end == std::string::npos) end = sections.size();
    std::string text, error;
    CODEWIZ::LOADTEMPLATE(path, sections.substr(at, end - at), text, error);
    fuzz::require(text.size() < static_cast<std::size_t>(CODEWIZ::TEMPLATE_MAX), "a template under its limit");
    fuzz::require(error.empty() || text.empty(), "a failed load gives no text");
    at = end + 1;
  }
  rt::clear();

  const std::string_view text = input.substr(0, CODEWIZ::TEMPLATE_MAX);
  std::string names, types, values;
  CODEWIZ::TEMPLATETOPROPLIST(text, names, types, values);
  std::string filled;
  CODEWIZ::UPDATETEMPLATE(names, types, names, text, true, filled);
  CODEWIZ::FUNCTIONFROMTEMPLATE("Fn", text, filled);
  const std::string_view first = text.substr(0, text.find('\n') == std::string_view::npos ? text.size() : text.find('\n') + 1);
  std::string variable;
  int32_t from = 0, to = 0;
  CODEWIZ::PARSEFORLOOP(first, variable, from, to);
  int32_t position = 1;
  for (int n = 0; position <= static_cast<int32_t>(text.size()) && n < 16; ++n) {
    const int32_t before = position;
    bool result = false;
    CODEWIZ::PARSERELEXP(text, position, result);
    if (position <= before) break;
  }
  rt::clear();
}
