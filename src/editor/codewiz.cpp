// Loading templates from the settings file (loops and product tokens), choosing and trying a
// template, and the unit's start-up and error handler.
#include "editor/codewiz.h"

#include <string>
#include <vector>

#include "editor/codewiz_detail.h"
#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/strings.h"

namespace CODEWIZ {

rt::UnitState unit;

using detail::CLASS;
using detail::each_line;
using detail::has_mark;

namespace {

// The character at a 0-based index, code 0 past the end (as the tokenizer reads it).
char at(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

void skip_blanks(std::string_view text, std::size_t& i) {
  while (at(text, i) == ' ') ++i;
}

// The next token from the 0-based index, the index moved past it.
std::string next_token(std::string_view text, std::size_t& i) {
  int32_t position = static_cast<int32_t>(i) + 1;
  rt::Str token;
  rt::STRNEXTTOKEN(text, position, token);
  i = static_cast<std::size_t>(position - 1);
  return token.take();
}

// The loaded text as it is built: appends stop once TEMPLATE_MAX characters are reached, so that
// no loop runs on past what can be kept.
class Expansion {
 public:
  void add(std::string_view text) {
    if (full_) return;
    out_.append(text);
    if (out_.size() >= static_cast<std::size_t>(TEMPLATE_MAX)) full_ = true;
  }
  // Ends the text as an overflow when `length` more characters would reach the limit.
  void reserve(int64_t length) {
    if (static_cast<int64_t>(out_.size()) + length >= TEMPLATE_MAX) full_ = true;
  }
  bool full() const { return full_; }
  std::string& text() { return out_; }

 private:
  std::string out_;
  bool full_ = false;
};

// Every copy of the body for k = from .. to, the variable replaced by k in any letter case.
void expand_loop(std::string_view body, std::string_view variable, int32_t from, int32_t to, Expansion& out) {
  if (from < 0 || to < 0 || to < from || body.empty()) return;
  // Every copy is at least as long as the body with one digit for the variable: a loop that
  // must pass the limit is refused before it runs.
  const int64_t shortest = static_cast<int64_t>(SYSTEM::STRCHG(body, variable, "0").size());
  out.reserve(shortest * (static_cast<int64_t>(to) - from + 1));
  for (int64_t k = from; k <= to && !out.full(); ++k)
    out.add(SYSTEM::STRCHG(body, variable, std::to_string(k)));
}

// The interim property editor: one input box per placeholder, prompted with its name and type;
// a cancelled box leaves the value empty.
// replaced by PROPEDIT::PROPERTIESDIALOG when it lands
void edit_values(std::string_view caption, std::string_view names, std::string_view types, std::string& values) {
  std::vector<std::string_view> type_lines;
  each_line(types, [&](std::string_view t) { type_lines.push_back(t); });
  std::string edited;
  std::size_t i = 0;
  each_line(names, [&](std::string_view name) {
    const std::string type = i < type_lines.size() ? SYSTEM::STRRTRIMCRLF(type_lines[i]) : std::string();
    std::string value;
    SYSTEM::INPUTBOX(caption, SYSTEM::STRRTRIMCRLF(name) + " (" + type + ")", value);
    edited.append(value).append(SYSTEM::NEWLINE);
    ++i;
  });
  values = edited;
}

}  // namespace

// ---- Loading -------------------------------------------------------------------------------

void PARSEFORLOOP(std::string_view line, std::string& variable, int32_t& from, int32_t& to) {
  rt::Call call(CLASS, "PARSEFORLOOP", 0, CODEWIZ_ERRORHANDLER);
  variable.clear();
  from = -1;
  to = -1;
  std::string name;
  std::size_t i = 0;
  skip_blanks(line, i);
  if (os::equal_fold(line.substr(i, 4), "#FOR")) {
    i += 4;
    skip_blanks(line, i);
    if (at(line, i) == '%') {
      ++i;
      name = next_token(line, i);
    }
    if (at(line, i) == '%') {
      ++i;
      skip_blanks(line, i);
    }
    if (at(line, i) == '=') {
      ++i;
      skip_blanks(line, i);
      from = rt::int_of_text(next_token(line, i));
      next_token(line, i);  // the word between the bounds, normally TO
      to = rt::int_of_text(next_token(line, i));
      skip_blanks(line, i);
    }
  }
  if (!line.empty() && i == line.size() - 1) {
    variable = "%" + name + "%";
  } else {
    from = -1;
    to = -1;
  }
}

void LOADTEMPLATE(std::string_view file, std::string_view section, std::string& text, std::string& error) {
  rt::Call call(CLASS, "LOADTEMPLATE", 0, CODEWIZ_ERRORHANDLER);
  text.clear();
  error.clear();
  if (section.empty()) {
    error = "Cannot load template, no name was provided.";
    return;
  }
  const std::string stored = PROFSTR::PROFILESTRGET(file, section, {});
  rt::check();
  if (stored.empty()) {
    error = "Cannot create " + std::string(section) + ", it was not in \"" + std::string(file) + "\".";
    return;
  }
  std::vector<std::string_view> lines;
  each_line(stored, [&lines](std::string_view line) { lines.push_back(line); });

  Expansion out;
  for (std::size_t n = 0; n < lines.size() && !out.full(); ++n) {
    if (!has_mark(lines[n], "#FOR")) {
      out.add(lines[n]);
      continue;
    }
    std::string variable;
    int32_t from = -1, to = -1;
    PARSEFORLOOP(lines[n], variable, from, to);
    std::string body;
    while (n + 1 < lines.size() && !has_mark(lines[n + 1], "#NEXT")) body.append(lines[++n]);
    if (n + 1 < lines.size()) ++n;  // the "#NEXT" line is dropped
    expand_loop(body, variable, from, to, out);
  }
  // A text cut at the limit is an overflow even when its tokens would make it shorter.
  const bool overflow = out.full();
  std::string result = MAKEPRODUCTREPLACEMENTS(out.text());
  if (overflow || result.size() >= static_cast<std::size_t>(TEMPLATE_MAX)) {
    error = "Cannot create " + std::string(section) + ", it was too complex and caused a string overflow.";
    return;
  }
  text = std::move(result);
}

// ---- Trying templates ----------------------------------------------------------------------

void OPENTEMPLATEDIALOG(std::string_view caption, std::string& file, std::string& section) {
  rt::Call call(CLASS, "OPENTEMPLATEDIALOG", 0, CODEWIZ_ERRORHANDLER);
  if (file.empty()) {
    rt::Str chosen;
    rt::OPENFILEDIALOG_FILTER(caption, 0, "*.ini", "Template files (*.ini)|*.ini|", chosen);
    rt::check();
    file = chosen.take();
  }
  if (file.empty() || !section.empty()) return;
  std::string templates;
  each_line(PROFSTR::PROFILESTRSECTIONS(file), [&templates](std::string_view name) {
    if (os::equal_fold(name.substr(0, 9), "template."))
      templates.append(SYSTEM::STRRTRIMCRLF(name)).append(SYSTEM::NEWLINE);
  });
  rt::check();
  const std::string nl(SYSTEM::NEWLINE);
  if (rt::FILESIZE(file) < 1) {
    SYSTEM::MSGBOX("Can't load INI file '" + file + "'" + nl + "File is empty or does not exist.");
  } else if (!templates.empty()) {
    rt::Str chosen;
    rt::LISTBOX_RT(caption, "Choose a template from the list below:", templates, chosen);
    rt::check();
    section = chosen.take();
  } else {
    SYSTEM::MSGBOX("INI file '" + file + "' contains no templates.");
  }
}

void TESTTEMPLATE(std::string_view file, std::string_view section, std::string_view caption) {
  rt::Call call(CLASS, "TESTTEMPLATE", 0, CODEWIZ_ERRORHANDLER);
  std::string ini(file);
  std::string name(section);
  OPENTEMPLATEDIALOG(caption, ini, name);
  std::string text, error;
  LOADTEMPLATE(ini, name, text, error);
  if (!error.empty()) {
    SYSTEM::MSGBOX(error);
    return;
  }
  std::string names, types, values;
  TEMPLATETOPROPLIST(text, names, types, values);
  edit_values(caption, names, types, values);
  std::string result;
  UPDATETEMPLATE(names, types, values, text, false, result);
  SYSTEM::LISTBOX(caption, {}, result);
}

// ---- The unit ------------------------------------------------------------------------------

void CODEWIZ_ERRORHANDLER(int32_t number) {
  if (SYSTEM::errorhandler_running()) return;
  if (number == rt::ERR_FIXED_STRING) {
    rt::mark_handled();
    return;
  }
  const rt::ErrorHandler standard = rt::default_handler();
  (standard != nullptr ? standard : SYSTEM::SYSTEM_ERRORHANDLER)(number);
}

void CODEWIZ_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PROFSTR::PROFSTR_UNITINIT();
  // PROPUTIL and PROPEDIT start here, between PROFSTR and PRODUCT, when they land.
  PRODUCT::PRODUCT_UNITINIT();
}

void CODEWIZ_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PROFSTR::PROFSTR_UNITFINAL();
  // PROPUTIL and PROPEDIT clean up here when they land.
  PRODUCT::PRODUCT_UNITFINAL();
}

}  // namespace CODEWIZ
