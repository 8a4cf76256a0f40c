// Turning a loaded template into source text: its placeholders listed and filled, the text
// functions applied, comment and conditional lines resolved, continuation lines joined.
#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "dialogs/proputil.h"
#include "editor/codewiz.h"
#include "editor/codewiz_detail.h"
#include "library/system.h"
#include "os/lines.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace CODEWIZ {

using detail::CLASS;
using detail::each_line;
using detail::has_mark;

namespace {

// Pass 1: every listed name's value put in for "$name$" and "$name=type$".
std::string put_values(std::string_view names, std::string_view types, std::string_view values,
                       std::string_view text) {
  const std::vector<std::string> n = os::lines_trimmed(names), t = os::lines_trimmed(types),
                                 v = os::lines_trimmed(values);
  std::string out(text);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const std::string name = SYSTEM::STRTRIM(n[i]);
    const std::string type = i < t.size() ? SYSTEM::STRTRIM(t[i]) : std::string();
    const std::string value = i < v.size() ? SYSTEM::STRTRIM(v[i]) : std::string();
    out = SYSTEM::STRCHG(out, "$" + name + "$", value);
    out = SYSTEM::STRCHG(out, "$" + name + "=" + type + "$", value);
  }
  return out;
}

struct TextFunction {
  std::string_view opening;
  std::string (*apply)(std::string_view argument);
};

std::string upper(std::string_view s) {
  rt::Str out;
  rt::STRUPPER(s, out);
  return out.take();
}
std::string lower(std::string_view s) {
  rt::Str out;
  rt::STRLOWER(s, out);
  return out.take();
}
std::string escaped(std::string_view s) {
  rt::Str out;
  rt::STRESCAPE(s, out);
  return out.take();
}

// Whole-number arithmetic for layout values: numbers (an optional "-" in front) and the
// operators + - * / MOD MIN MAX (any case), applied strictly from left to right with no
// precedence, as a pocket calculator does, since an argument cannot hold parentheses: "n - 1 / 16
// * 136 + 7" is ((n - 1) / 16) * 136 + 7. Division rounds towards zero and a division by zero
// gives 0. An argument that is no such expression is given back as it stands, so that the
// mistake shows in the generated text.
std::string evaluated(std::string_view s) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  };
  auto number = [&](int64_t& n) {
    skip();
    const bool minus = i < s.size() && s[i] == '-';
    if (minus) ++i;
    const std::size_t start = i;
    n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < (int64_t{1} << 40)) n = n * 10 + (s[i++] - '0');
    if (minus) n = -n;
    return i > start && (i >= s.size() || s[i] < '0' || s[i] > '9');
  };
  auto word = [&] {
    skip();
    const std::size_t start = i;
    if (i < s.size() && std::string_view("+-*/").find(s[i]) != std::string_view::npos) return upper(s.substr(i++, 1));
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    return upper(s.substr(start, i - start));
  };
  int64_t value = 0;
  if (!number(value)) return std::string(s);
  for (skip(); i < s.size(); skip()) {
    const std::string op = word();
    int64_t n = 0;
    if (!number(n)) return std::string(s);
    if (op == "+") value += n;
    else if (op == "-") value -= n;
    else if (op == "*") value *= n;
    else if (op == "/") value = n == 0 ? 0 : value / n;
    else if (op == "MOD") value = n == 0 ? 0 : value % n;
    else if (op == "MIN") value = std::min(value, n);
    else if (op == "MAX") value = std::max(value, n);
    else return std::string(s);
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
  }
  return std::to_string(value);
}

// In the order they are applied; the arithmetic last, once every other result is in.
const std::array<TextFunction, 6> TEXT_FUNCTIONS{{
    {"#UCASE(", upper},
    {"#LCASE(", lower},
    {"#FILEGETFNAME(", SYSTEM::FILEGETFNAME},
    {"#FILEGETEXT(", SYSTEM::FILEGETEXT},
    {"#STRESCAPE(", escaped},
    {"#EVAL(", evaluated},
}};

// Pass 2: each call replaced by its result, one kind of function after the other. A call's
// argument runs to the first ")" after it (or the end of the text); the search goes on from where
// the call stood, so a result is searched again. Every replacement removes one opening text, so
// the walk ends.
//
// The text not yet searched is kept reversed, so that taking from its front and putting a result
// back in front of it cost only the characters moved: the whole pass is linear in the text and
// the results, where rebuilding the text for every call would be quadratic.
std::string apply_function(std::string_view text, const TextFunction& f) {
  std::string rest(text.rbegin(), text.rend());
  const std::string opening(f.opening.rbegin(), f.opening.rend());
  std::string out;
  out.reserve(text.size());
  // Moves the first n characters of the rest to the output.
  auto take = [&](std::size_t n) {
    out.append(rest.rbegin(), rest.rbegin() + static_cast<std::ptrdiff_t>(n));
    rest.resize(rest.size() - n);
  };
  for (;;) {
    const std::size_t hit = rest.rfind(opening);  // the first call in text order
    if (hit == std::string::npos) break;
    take(rest.size() - hit - opening.size());
    rest.resize(hit);
    const std::size_t close = rest.rfind(')');
    const std::size_t length = close == std::string::npos ? rest.size() : rest.size() - close - 1;
    const std::string argument(rest.rbegin(), rest.rbegin() + static_cast<std::ptrdiff_t>(length));
    rest.resize(close == std::string::npos ? 0 : close);
    const std::string result = f.apply(argument);
    rest.append(result.rbegin(), result.rend());
  }
  take(rest.size());
  return out;
}

std::string apply_functions(std::string text) {
  for (const TextFunction& f : TEXT_FUNCTIONS) text = apply_function(text, f);
  return text;
}

// The condition of an "#IF" line: comparisons joined by "#AND" and "#OR", strictly from left to
// right; the first token that is neither ends it.
bool condition(std::string_view line) {
  int32_t position = 1;
  rt::Str token;
  rt::STRNEXTTOKEN(line, position, token);  // the "#IF" word
  bool result = false;
  PARSERELEXP(line, position, result);
  for (;;) {
    rt::STRNEXTTOKEN(line, position, token);
    const std::string join = upper(token);
    if (join != "#AND" && join != "#OR") break;
    bool next = false;
    PARSERELEXP(line, position, next);
    result = join == "#AND" ? (result && next) : (result || next);
  }
  return result;
}

// Pass 3: comment lines dropped, conditional lines resolved. `depth` counts the open "#IF"
// lines; `skip` is 0 while lines are kept, else the depth of the "#IF" whose branch is dropped.
// An "#END" without an open "#IF" is dropped and changes nothing.
std::string resolve_conditions(std::string_view text) {
  std::string out;
  int32_t depth = 0;
  int32_t skip = 0;
  each_line(text, [&](std::string_view line) {
    if (has_mark(line, "#//")) return;
    if (has_mark(line, "#IF")) {
      ++depth;
      if (skip == 0 && !condition(line)) skip = depth;
    } else if (has_mark(line, "#ELSE")) {
      if (skip == 0) skip = depth;
      else if (skip == depth) skip = 0;
    } else if (has_mark(line, "#END")) {
      if (depth == 0) return;
      if (skip == depth) skip = 0;
      --depth;
    } else if (skip == 0) {
      out.append(line);
    }
  });
  return out;
}

// Pass 4: a line ending in "\" (before its CR and LF) joins the next one, without the backslash
// and without a line end.
std::string join_continuations(std::string_view text) {
  std::string out;
  each_line(text, [&out](std::string_view line) {
    const std::string bare = SYSTEM::STRRTRIMCRLF(line);
    if (!bare.empty() && bare.back() == '\\') out.append(bare, 0, bare.size() - 1);
    else out.append(line);
  });
  return out;
}

// Pass 5: every line ended by CR LF, also the last one.
std::string with_crlf(std::string_view text) {
  std::string out;
  each_line(text, [&out](std::string_view line) { out.append(SYSTEM::STRRTRIMCRLF(line)).append("\r\n"); });
  return out;
}

}  // namespace

void TEMPLATETOPROPLIST(std::string_view text, std::string& names, std::string& types, std::string& values) {
  rt::Call call(CLASS, "TEMPLATETOPROPLIST", 0, CODEWIZ_ERRORHANDLER);
  names.clear();
  types.clear();
  values.clear();
  std::vector<std::string> listed;
  std::size_t i = text.find('$');
  while (i != std::string_view::npos) {
    const std::size_t close = text.find('$', i + 1);
    const std::string_view inside =
        text.substr(i + 1, (close == std::string_view::npos ? text.size() : close) - (i + 1));
    std::string name, type;
    bool in_type = false;
    for (char c : inside) {
      if (c == '=') in_type = true;
      else (in_type ? type : name) += c;
    }
    // Held in texts of PLACEHOLDER_MAX characters while read: longer ones are cut.
    name = SYSTEM::STRTRIM(name.substr(0, PLACEHOLDER_MAX));
    type = SYSTEM::STRTRIM(type.substr(0, PLACEHOLDER_MAX));
    if (type.empty()) type = DEFAULT_TYPE;
    bool known = false;
    for (const std::string& n : listed) known = known || os::equal_fold(n, name);
    if (!name.empty() && !known) {
      listed.push_back(name);
      names.append(name).append(SYSTEM::NEWLINE);
      types.append(type).append(SYSTEM::NEWLINE);
      values.append(SYSTEM::NEWLINE);
    }
    if (close == std::string_view::npos) break;
    i = text.find('$', close + 1);
  }
}

void UPDATETEMPLATE(std::string_view names, std::string_view types, std::string_view values,
                    std::string_view template_text, bool crlf, std::string& text) {
  rt::Call call(CLASS, "UPDATETEMPLATE", 0, CODEWIZ_ERRORHANDLER);
  std::string out = put_values(names, types, values, template_text);
  out = apply_functions(std::move(out));
  out = resolve_conditions(out);
  out = join_continuations(out);
  text = crlf ? with_crlf(out) : std::move(out);
}

void PARSERELEXP(std::string_view line, int32_t& position, bool& result) {
  rt::Call call(CLASS, "PARSERELEXP", 0, CODEWIZ_ERRORHANDLER);
  result = false;
  rt::Str left, op, right;
  rt::STRNEXTTOKEN(line, position, left);
  rt::STRNEXTTOKEN(line, position, op);
  rt::STRNEXTTOKEN(line, position, right);
  auto unquoted = [](std::string_view s) {
    if (!s.empty() && s.front() == '"' && s.back() == '"') s = s.size() >= 2 ? s.substr(1, s.size() - 2) : "";
    return s;
  };
  const std::string_view a = unquoted(left), b = unquoted(right);
  const std::string oper = upper(op);
  if (oper == "=") result = a == b;
  else if (oper == "<>") result = a != b;
  else if (oper == "IN")
    result = !a.empty() && rt::STRSEARCH("," + std::string(b) + ",", a, 1, rt::STR_IGNORECASE) > 0;
}

void FUNCTIONFROMTEMPLATE(std::string_view name, std::string_view template_text, std::string& text) {
  rt::Call call(CLASS, "FUNCTIONFROMTEMPLATE", 0, CODEWIZ_ERRORHANDLER);
  std::string names, types, values;
  TEMPLATETOPROPLIST(template_text, names, types, values);
  PROPUTIL::SETPROPVALUE("Name", name, names, values);
  std::string routine;
  UPDATETEMPLATE(names, types, values, template_text, true, routine);
  text.clear();
  const std::string indent(name.size(), ' ');
  int32_t n = 0;
  each_line(routine, [&](std::string_view line) {
    ++n;
    if (n >= 2 && n <= 4) text.append(indent);
    text.append(line);
  });
}

}  // namespace CODEWIZ
