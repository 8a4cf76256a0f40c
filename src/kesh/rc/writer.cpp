#include "kesh/rc/writer.h"

#include <algorithm>

#include "kesh/rc/lines.h"

namespace kesh::rc {

namespace {

void put(std::string& out, int level, std::string_view text, std::string_view eol) {
  out.append(static_cast<std::size_t>(level) * 4, ' ');
  out += text;
  out += eol;
}

void put_object(std::string& out, int level, std::string_view list, std::string_view eol) {
  while (!list.empty()) {
    std::size_t nl = list.find('\n');
    put(out, level, script_line(list.substr(0, nl)), eol);
    if (nl == std::string_view::npos) break;
    list.remove_prefix(nl + 1);
  }
}

}  // namespace

std::string format_block(Kind kind, std::string_view name, const std::vector<std::string>& objects,
                         std::string_view eol) {
  std::string out;
  out += name;
  out += ' ';
  out += kind_word(kind);
  out += eol;
  put(out, 0, "BEGIN", eol);
  const std::string_view child = kind == Kind::Dialog ? "CONTROL" : "MENUITEM";
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i == 0) {
      put_object(out, 1, objects[i], eol);
      continue;
    }
    put(out, 1, child, eol);
    put(out, 1, "BEGIN", eol);
    put_object(out, 2, objects[i], eol);
    put(out, 1, "END", eol);
  }
  put(out, 0, "END", eol);
  return out;
}

std::string with_eol(std::string_view text, std::string_view eol) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  Lines lines(text);
  Line line;
  while (lines.next(line)) {
    out += line.content;
    out += eol;
  }
  return out;
}

std::string apply_edits(const Script& script, std::vector<Edit> edits) {
  const std::string& text = script.text;
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string out;
  out.reserve(text.size() + 256);
  std::size_t at = 0;
  for (Edit& e : edits) {
    if (e.begin == text.size() && e.end == text.size()) {
      // An append: close the last line and leave one empty line before the new entry.
      out.append(text, at, text.size() - at);
      at = text.size();
      if (!out.empty()) {
        if (out.back() != '\n') out += script.eol;
        out += script.eol;
      }
      out += e.text;
      continue;
    }
    out.append(text, at, e.begin - at);
    out += e.text;
    at = e.end;
  }
  out.append(text, at, text.size() - at);
  return out;
}

Edit replace_or_append(const Script& script, const Entry* old, std::string entry_text) {
  if (old != nullptr) return {old->span.begin, old->span.end, std::move(entry_text)};
  return {script.text.size(), script.text.size(), std::move(entry_text)};
}

}  // namespace kesh::rc
