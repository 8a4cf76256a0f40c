#include "kesh/rc/writer.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "kesh/rc/lines.h"
#include "kesh/rc/text.h"
#include "os/text.h"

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

// A line of an entry as comments are placed by it: its place (what it is and for which object),
// or none for a comment or blank line.
struct Placed {
  std::string_view content;
  std::string place;     // empty for a note (a comment or blank line)
  std::string_view tail;  // a comment after a keyword or the first line, from its "//"
};

// The comment after the words of a statement line, from its "//"; empty when there is none.
std::string_view comment_tail(std::string_view line) {
  const std::size_t at = line.find("//");
  if (at == std::string_view::npos) return {};
  // A "//" inside quotes is no comment.
  Tokens tokens(line);
  for (Token t = tokens.next(); t.kind == Token::Word || t.kind == Token::String; t = tokens.next()) {
  }
  const std::string_view rest = tokens.rest();
  return rest.starts_with("//") ? rest : std::string_view{};
}

// The lines of an entry with their places. A place is the line's role and its object: "head",
// "begin", "end" (the entry's own BEGIN and END), "child" / "child-begin" / "child-end" (an
// object's keyword, BEGIN and END) and "KEY#n" (the n-th line of that key in the object), each
// followed by the object: "" for the window or menu itself, else "NAME#k", the k-th object of
// that NAME (case ignored).
std::vector<Placed> place_lines(std::string_view text) {
  std::vector<Placed> out;
  std::vector<int> object_of;         // per line: 0 the entry's own, n the n-th child, -1 a note
  std::vector<std::string> names{""};  // per object: its NAME
  std::vector<std::unordered_map<std::string, int>> key_counts(1);
  Lines lines(text);
  Line line;
  int object = 0;
  bool in_child = false;
  while (lines.next(line)) {
    Placed p{line.content, {}, {}};
    bool own = false;  // a line of the entry itself, not of an object
    const std::string_view t = trim_left(line.content);
    std::string_view keyword;
    const LineKind kind = out.empty() ? LineKind::Keyword : classify(t, keyword);
    if (out.empty()) {
      own = true;
      p.place = "head";
      p.tail = comment_tail(t);
    } else if (kind == LineKind::Keyword) {
      p.tail = comment_tail(t.substr(keyword.size()));
      if (os::equal_fold(keyword, "BEGIN")) {
        own = !in_child;
        p.place = in_child ? "child-begin" : "begin";
      } else if (os::equal_fold(keyword, "END")) {
        own = !in_child;
        p.place = in_child ? "child-end" : "end";
        in_child = false;
      } else {
        object = static_cast<int>(names.size());
        names.emplace_back();
        key_counts.emplace_back();
        in_child = true;
        p.place = "child";
      }
    } else if (kind == LineKind::Property || kind == LineKind::Quoted) {
      std::string property(t), problem;
      if (kind == LineKind::Quoted && !unquote_line(t, property, problem)) property.clear();
      bool has_key = false;
      const std::string key = os::fold(line_key(property, has_key));
      if (key == "NAME" && names[static_cast<std::size_t>(object)].empty())
        names[static_cast<std::size_t>(object)] = os::fold(unquote(std::string_view(property).substr(5)));
      p.place = key + "#" + std::to_string(++key_counts[static_cast<std::size_t>(object)][key]);
    }
    object_of.push_back(p.place.empty() ? -1 : own ? 0 : object);
    out.push_back(std::move(p));
  }
  // The objects' names, with the order among those that share one.
  std::vector<std::string> ids(names.size());
  std::unordered_map<std::string, int> seen;
  for (std::size_t i = 1; i < names.size(); ++i) ids[i] = names[i] + "#" + std::to_string(++seen[names[i]]);
  for (std::size_t i = 0; i < out.size(); ++i)
    if (object_of[i] >= 0) out[i].place += " " + ids[static_cast<std::size_t>(object_of[i])];
  return out;
}

}  // namespace

std::string keep_notes(std::string_view old, std::string_view fresh, std::string_view eol) {
  const std::vector<Placed> before = place_lines(old);
  // Each note goes with the next line that has a place; a tail with its own line.
  struct Note {
    std::string place;
    std::string_view line;
    bool used = false;
  };
  std::vector<Note> notes;
  std::unordered_map<std::string, std::string_view> tails;
  std::size_t waiting = 0;  // notes not yet given a place
  for (const Placed& p : before) {
    if (p.place.empty()) {
      notes.push_back({{}, p.content});
      ++waiting;
      continue;
    }
    for (std::size_t i = notes.size() - waiting; i < notes.size(); ++i) notes[i].place = p.place;
    waiting = 0;
    if (!p.tail.empty()) tails.emplace(p.place, p.tail);
  }
  if (notes.empty() && tails.empty()) return std::string(fresh);
  for (std::size_t i = notes.size() - waiting; i < notes.size(); ++i) notes[i].place = "end ";

  std::string out;
  out.reserve(fresh.size() + old.size());
  const auto put_notes = [&](std::string_view place, bool all) {
    for (Note& n : notes) {
      if (n.used || (!all && n.place != place)) continue;
      n.used = true;
      out += n.line;
      out += eol;
    }
  };
  for (const Placed& p : place_lines(fresh)) {
    if (p.place == "end ") put_notes({}, true);
    else if (!p.place.empty()) put_notes(p.place, false);
    out += p.content;
    if (auto tail = tails.find(p.place); tail != tails.end() && p.tail.empty()) {
      out += ' ';
      out += tail->second;
    }
    out += eol;
  }
  return out;
}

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
