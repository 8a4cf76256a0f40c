#include "kesh/rc/script.h"

#include <array>
#include <cstring>
#include <deque>
#include <span>
#include <unordered_set>
#include <utility>

#include "kesh/rc/lines.h"
#include "kesh/rc/text.h"
#include "kesh/rc/types.h"
#include "os/invariant.h"
#include "os/text.h"

namespace kesh::rc {

namespace {

constexpr int32_t ERR_SYNTAX = 725;

constexpr std::array<std::pair<std::string_view, Kind>, 6> kinds = {{
    {"DIALOG", Kind::Dialog},
    {"MENU", Kind::Menu},
    {"VERSIONINFO", Kind::VersionInfo},
    {"BITMAP", Kind::Bitmap},
    {"INCFILE", Kind::IncFile},
    {"DBFILE", Kind::DbFile},
}};

constexpr std::array<std::string_view, 7> memory_words = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE",
                                                          "DISCARDABLE", "PURE", "IMPURE"};

constexpr std::array<std::string_view, 7> fixed_info_words = {
    "FILEVERSION", "PRODUCTVERSION", "FILEFLAGSMASK", "FILEFLAGS", "FILEOS", "FILETYPE", "FILESUBTYPE"};

constexpr std::array<std::pair<std::string_view, int32_t>, 9> common_ids = {{
    {"idok", 1},
    {"idcancel", 2},
    {"idabort", 3},
    {"idretry", 4},
    {"idignore", 5},
    {"idyes", 6},
    {"idno", 7},
    {"idclose", 8},
    {"idhelp", 9},
}};

// Letters, digits and "_" only.
bool name_chars(std::string_view t) {
  for (char c : t)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view w) {
  for (std::string_view x : words)
    if (os::equal_fold(x, w)) return true;
  return false;
}

// An optional sign and decimal digits within 32 bits, or 0x and hexadecimal digits.
bool parse_integer(std::string_view t, int32_t& value, bool allow_hex) {
  int64_t v = 0;
  bool neg = false;
  if (allow_hex && t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    if (t.size() > 10) return false;
    for (char c : t.substr(2)) {
      int d = os::hex_digit(c);
      if (d < 0) return false;
      v = v * 16 + d;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty() || t.size() > 10) return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// A property's line when the script leaves it out: "KEY=" and its fallback value, which for
// NAME, TYPEOF and POSITION the object may give instead.
struct FallbackLine {
  enum Special { Plain, Name, Type, Position } special = Plain;
  words::Folded name;  // the property's name folded for comparing with keys (every name fits)
  std::string key;     // "KEY="
  std::string_view value;
};


// The fallback lines of every property of a type, in the type's order; made once.
std::span<const FallbackLine> fallback_lines(const ControlType& type) {
  static const std::vector<std::vector<FallbackLine>> table = [] {
    std::vector<std::vector<FallbackLine>> all;
    for (const ControlType& t : control_types()) {
      std::vector<FallbackLine>& lines = all.emplace_back();
      for (const PropertyType& p : t.properties) {
        FallbackLine f;
        f.special = p.name == "NAME"       ? FallbackLine::Name
                    : p.name == "TYPEOF"   ? FallbackLine::Type
                    : p.name == "POSITION" ? FallbackLine::Position
                                           : FallbackLine::Plain;
        f.name = words::fold16(p.name, 0, p.name.size());
        f.key = std::string(p.name) + "=";
        f.value = p.fallback;
        lines.push_back(std::move(f));
      }
    }
    return all;
  }();
  return table[static_cast<std::size_t>(&type - control_types().data())];
}

class Parser {
 public:
  explicit Parser(Script& s) : s_(s), lines_(s.text) {}

  Failure run() {
    Line line;
    while (next(line)) {
      std::string_view t = trim_left(line.content);
      if (t.empty() || t.starts_with("//")) continue;
      if (t.starts_with("#")) {
        if (!define(line)) return failure_;
        continue;
      }
      if (!entry(line)) return failure_;
    }
    if (failure_) return failure_;
    assign_ids();
    if constexpr (os::invariants_on) {
      check_entries();
      for (const Entry& e : s_.entries) IDE_INVARIANT(e.ids.size() == e.objects.size());
    }
    return {};
  }

 private:
  Script& s_;
  Lines lines_;
  Failure failure_;
  std::string inside_;  // the entry being read past its first line, as "DIALOG name"
  // The lines of the object being read and scratch space for ordering them, kept from object to
  // object: property lines are views of the text, quoted ones of their unquoted copies (a deque
  // keeps the copies in place as it grows).
  std::vector<std::string_view> props_;
  std::deque<std::string> quoted_;
  std::vector<std::size_t> key_ends_;  // where each line's key ends (its first "="), or KEY_UNREAD
  std::vector<words::Folded> keys_;
  std::vector<char> keyed_;
  std::vector<char> used_;
  std::vector<std::size_t> slot_;  // the line each property of the type takes, or NO_LINE
  static constexpr std::size_t KEY_UNREAD = std::string_view::npos;
  static constexpr std::size_t NO_LINE = std::string_view::npos;
  std::size_t last_line_ = 0;  // the number of the line read last

  // ---- Invariants (checked with the invariants on) ---------------------------------------------

  // The entries read so far, after each one added: each inside the text and after the one before
  // it, its name (and its window's NAME line) inside its span, and a DIALOG or MENU with its own
  // object at least.
  void check_entries() const {
    std::size_t after = 0;
    for (const Entry& e : s_.entries) {
      IDE_INVARIANT(after <= e.span.begin && e.span.begin < e.span.end && e.span.end <= s_.text.size());
      IDE_INVARIANT(e.span.begin <= e.name_span.begin && e.name_span.begin < e.name_span.end &&
                    e.name_span.end <= e.span.end);
      IDE_INVARIANT(e.body_name.end == 0 || (e.span.begin <= e.body_name.begin && e.body_name.end <= e.span.end));
      IDE_INVARIANT((e.kind != Kind::Dialog && e.kind != Kind::Menu) || !e.objects.empty());
      after = e.span.end;
    }
  }
  // The lines of the object being read: one key end each; none left once the object is added.
  void check_object_lines(bool added) const {
    IDE_INVARIANT(props_.size() == key_ends_.size());
    IDE_INVARIANT(!added || (props_.empty() && quoted_.empty() && keyed_.empty()));
  }

  // A key folded for comparing: read from the script's text when it is a view of it (the bytes
  // after it are then at hand), else from its own copy.
  words::Folded folded(std::string_view key) const {
    const std::string_view all = s_.text;
    const auto begin = reinterpret_cast<std::uintptr_t>(all.data());
    const auto at = reinterpret_cast<std::uintptr_t>(key.data());
    if (at >= begin && at - begin <= all.size() - key.size()) return words::fold16(all, at - begin, key.size());
    return words::fold16(key, 0, key.size());
  }

  bool next(Line& line) {
    if (!lines_.next(line)) return false;
    IDE_INVARIANT(line.number == last_line_ + 1);  // each line once, in order: the parse moves on
    last_line_ = line.number;
    if (line.number == 1 && line.content.starts_with(UTF8_BOM)) {
      line.content.remove_prefix(UTF8_BOM.size());
      line.begin += UTF8_BOM.size();
    }
    if (line.content.size() > MAX_LINE) return fail(line.number, "the line is longer than " + std::to_string(MAX_LINE) + " characters");
    return true;
  }

  // A problem inside an entry also names the entry, unless the problem's own words do. The
  // text it quotes from the file shows control bytes as "\xNN": a zero byte would end the
  // message wherever it is passed on as a C string.
  bool fail(std::size_t line, const std::string& problem) {
    if (failure_) return false;
    const std::string what = visible_bytes(problem);
    std::string where = "at line " + std::to_string(line);
    if (!inside_.empty() && what.find(inside_) == std::string::npos) where += " (" + inside_ + ")";
    failure_ = {ERR_SYNTAX, "Syntax error in '" + s_.file + "' " + where + ": " + what + ".", what};
    return false;
  }

  bool define(const Line& line) {
    Tokens tok(line.content);
    Token t = tok.next();
    if (!os::equal_fold(t.text, "#define")) return fail(line.number, "unknown directive '" + std::string(t.text) + "'");
    Token sym = tok.next();
    Token val = tok.next();
    int32_t value = 0;
    if (sym.kind != Token::Word || !valid_symbol(sym.text)) return fail(line.number, "#define needs a symbol");
    if (val.kind != Token::Word || !parse_integer(val.text, value, true))
      return fail(line.number, "#define " + std::string(sym.text) + " needs a whole number");
    if (!tok.at_end()) return fail(line.number, "unexpected text " + found_text(tok.rest()) + " after the #define");
    auto [it, added] = s_.defines.emplace(os::fold(sym.text), value);
    if (!added && it->second != value) return fail(line.number, "'" + std::string(sym.text) + "' is defined twice");
    return true;
  }

  // A #define symbol: a letter or "_", then letters, digits and "_".
  static bool valid_symbol(std::string_view t) {
    return !t.empty() && !(t[0] >= '0' && t[0] <= '9') && t.size() <= 255 && name_chars(t);
  }

  bool entry(const Line& line) {
    Tokens tok(line.content);
    Token name = tok.next();
    Token kind_tok = tok.next();
    Entry e;
    if (name.kind != Token::Word || !valid_entry_name(name.text)) {
      if (name.kind == Token::Bad) return fail(line.number, name.problem);
      return fail(line.number, "'" + std::string(name.text) + "' cannot name an entry (1 to 40 letters, digits or '_')");
    }
    if (kind_tok.kind != Token::Word || !kind_of(kind_tok.text, e.kind))
      return fail(line.number, "'" + std::string(kind_tok.text) + "' is no entry kind");
    e.name = std::string(name.text);
    e.line = line.number;
    e.span.begin = line.begin;
    e.name_span = {line.begin + name.begin, line.begin + name.end};
    bool ok = false;
    switch (e.kind) {
      case Kind::Dialog:
      case Kind::Menu:
        ok = end_of_statement(tok, line) && block(e);
        break;
      case Kind::VersionInfo:
        ok = end_of_statement(tok, line) && version_info(e);
        break;
      case Kind::Bitmap:
      case Kind::IncFile:
      case Kind::DbFile:
        ok = file_entry(tok, line, e);
        if (ok) e.span.end = line.end;
        break;
    }
    inside_.clear();
    if (!ok) return false;
    s_.entries.push_back(std::move(e));
    if constexpr (os::invariants_on) check_entries();
    return true;
  }

  bool end_of_statement(Tokens& tok, const Line& line) {
    if (tok.at_end()) return true;
    return fail(line.number, "unexpected text " + found_text(tok.rest()) + " after the entry's kind");
  }

  bool file_entry(Tokens& tok, const Line& line, const Entry& e) {
    int words = 0;
    Token t = tok.next();
    while (t.kind == Token::Word && one_of(memory_words, t.text)) {
      ++words;
      t = tok.next();
    }
    if (t.kind == Token::Bad) return fail(line.number, t.problem);
    if (t.kind != Token::String) return fail(line.number, "a " + std::string(kind_word(e.kind)) + " entry needs a file name in double quotes");
    if (t.text.size() <= 2) return fail(line.number, "the file name is empty");
    if (e.kind == Kind::DbFile && words != 1) return fail(line.number, "a DBFILE entry takes exactly one memory word before its file name");
    if (!tok.at_end()) return fail(line.number, "unexpected text " + found_text(tok.rest()) + " after the file name");
    return true;
  }

  // The next line that is neither blank nor a comment; false at the end of the text.
  bool next_statement(Line& line, std::string_view& t) {
    while (next(line)) {
      t = trim_left(line.content);
      if (!t.empty() && !t.starts_with("//")) return true;
    }
    return false;
  }

  // The lines of a version block are kept as written: its texts are not escaped, so only the
  // first word of a line counts (BEGIN and END nest; before the first BEGIN only the fixed-info
  // statements may stand).
  bool version_info(Entry& e) {
    inside_ = "VERSIONINFO " + e.name;
    Line line;
    std::string_view t, keyword;
    int depth = 0;
    while (next_statement(line, t)) {
      LineKind k = classify(t, keyword);
      bool begin = k == LineKind::Keyword && os::equal_fold(keyword, "BEGIN");
      bool end = k == LineKind::Keyword && os::equal_fold(keyword, "END");
      if (depth == 0 && !begin) {
        if (end) return fail(line.number, "END without BEGIN");
        Tokens tok(t);
        Token first = tok.next();
        if (!one_of(fixed_info_words, first.text))
          return fail(line.number, "'" + std::string(first.text) + "' does not belong in VERSIONINFO " + e.name);
      }
      if (begin && ++depth > MAX_DEPTH) return fail(line.number, "BEGIN and END nest deeper than " + std::to_string(MAX_DEPTH));
      IDE_INVARIANT(depth >= (end ? 1 : 0) && depth <= MAX_DEPTH);  // an END closes an open BEGIN
      if (end && --depth == 0) {
        e.span.end = line.end;
        return true;
      }
    }
    return fail(lines_.line_count(), "VERSIONINFO " + e.name + " ends without its END");
  }

  // The next statement must be BEGIN; otherwise `problem` at its line (the last line at the end).
  // `problem` gives the message text only when it is needed.
  template <class Problem>
  bool begin_follows(const Problem& problem) {
    Line line;
    std::string_view t, keyword;
    if (next_statement(line, t) && classify(t, keyword) == LineKind::Keyword && is_keyword(keyword, "BEGIN")) return true;
    return fail(lines_.at_end() ? lines_.line_count() : line.number, problem());
  }

  // One DIALOG or MENU: BEGIN, the entry's own properties, then its controls or items, END.
  bool block(Entry& e) {
    const std::string_view child = e.kind == Kind::Dialog ? "CONTROL" : "MENUITEM";
    const std::string_view other = e.kind == Kind::Dialog ? "MENUITEM" : "CONTROL";
    inside_ = std::string(kind_word(e.kind)) + " " + e.name;
    Line line;
    std::string_view t, keyword;
    if (!begin_follows([&] { return std::string(kind_word(e.kind)) + " " + e.name + " needs BEGIN on the line after its name"; }))
      return false;

    props_.clear();
    key_ends_.clear();
    quoted_.clear();
    bool own = true;  // reading the entry's own properties (element 0)
    bool inside = true;

    while (true) {
      if (!next(line)) {
        return fail(lines_.line_count(), std::string(kind_word(e.kind)) + " " + e.name + " ends without its END");
      }
      // The indentation and the letters after it are counted eight bytes a step. Most lines are
      // KEY=value with a key of letters: such a line is a property line whose key ends at that
      // "=", told without the general classification.
      const std::string_view all = s_.text;
      const std::size_t from = static_cast<std::size_t>(line.content.data() - all.data());
      const std::size_t end = from + line.content.size();
      const std::size_t indent = words::run_of(all, from, end, words::blank_bytes);
      t = line.content.substr(indent);
      std::size_t key_end = words::run_of(all, from + indent, end, words::letter_bytes);
      const bool plain = key_end > 0 && key_end < t.size() && t[key_end] == '=';
      LineKind k = LineKind::Property;
      if (!plain) {
        // A line of letters alone is a keyword line or no statement at all, as classify says.
        if (key_end > 0 && key_end == t.size()) {
          const bool known = is_keyword(t, "END") || is_keyword(t, "BEGIN") || is_keyword(t, "CONTROL") || is_keyword(t, "MENUITEM");
          k = known ? LineKind::Keyword : LineKind::Bad;
          if (known) keyword = t;
        } else {
          k = classify(t, keyword);
        }
        key_end = KEY_UNREAD;
      }
      if (k == LineKind::Blank || k == LineKind::Comment) continue;
      if (k == LineKind::Keyword) {
        if (!inside) {
          // Between objects only the next object or the entry's END may come.
          if (is_keyword(keyword, child)) {
            if (!begin_follows([&] { return std::string(child) + " needs BEGIN on the next line"; })) return false;
            inside = true;
            continue;
          }
          if (is_keyword(keyword, "END")) {
            e.span.end = line.end;
            return true;
          }
          return fail(line.number, "expected " + std::string(child) + " or END");
        }
        if (is_keyword(keyword, "END")) {
          if (!object(e, own, line.number)) return false;
          if (own) {
            own = false;
            e.span.end = line.end;
            return true;
          }
          inside = false;
          continue;
        }
        if (own && is_keyword(keyword, child)) {
          if (!object(e, own, line.number)) return false;
          own = false;
          if (!begin_follows([&] { return std::string(child) + " needs BEGIN on the next line"; })) return false;
          continue;
        }
        if (is_keyword(keyword, other)) return fail(line.number, std::string(other) + " does not belong in a " + std::string(kind_word(e.kind)));
        if (is_keyword(keyword, child)) return fail(line.number, "END is missing before this " + std::string(child));
        return fail(line.number, "unexpected " + found_text(keyword));
      }
      if (!inside) return fail(line.number, "expected " + std::string(child) + " or END");
      // A verbatim line is kept as a view of the text; a quoted one in its own unquoted copy.
      std::string_view property;
      if (k == LineKind::Quoted) {
        std::string problem;
        std::string& unquoted = quoted_.emplace_back();
        if (!unquote_line(t, unquoted, problem)) return fail(line.number, problem);
        property = unquoted;
        key_end = KEY_UNREAD;
      } else if (k == LineKind::Property) {
        property = t;
      } else {
        return fail(line.number, "expected a property line KEY=value");
      }
      if (own) {
        bool has_key = false;
        if (os::equal_fold(line_key(property, has_key), "NAME") && has_key && e.body_name.end == 0) {
          e.body_name = {line.begin + (line.content.size() - t.size()), line.begin + line.content.size()};
        }
      }
      props_.push_back(property);
      key_ends_.push_back(key_end);
      if constexpr (os::invariants_on) check_object_lines(false);
    }
  }

  // Orders one object's lines by its type and adds it to the entry.
  bool object(Entry& e, bool own, std::size_t at) {
    const std::vector<std::string_view>& props = props_;
    // The key of each line, read once: the type's order and the TYPEOF and NAME lines are found
    // by them.
    keys_.clear();
    bool has_key = false;
    const std::string_view* type_line = nullptr;
    const std::string_view* name_line = nullptr;
    static const words::Folded TYPEOF_KEY = words::fold16("TYPEOF", 0, 6);
    static const words::Folded NAME_KEY = words::fold16("NAME", 0, 4);
    for (std::size_t i = 0; i < props.size(); ++i) {
      const std::string_view& p = props[i];
      std::string_view key;
      if (key_ends_[i] != KEY_UNREAD) {
        key = p.substr(0, key_ends_[i]);
        has_key = true;
      } else {
        key = line_key(p, has_key);
      }
      keys_.push_back(has_key ? folded(key) : words::Folded());
      keyed_.push_back(static_cast<char>(has_key));
      if (!has_key) continue;
      if (type_line == nullptr && keys_.back() == TYPEOF_KEY) type_line = &p;
      if (name_line == nullptr && keys_.back() == NAME_KEY) name_line = &p;
    }
    std::string_view type_name;
    if (type_line != nullptr) type_name = unquote(type_line->substr(7));
    const ControlType* type = nullptr;
    std::string_view name_fallback;
    std::string_view position_fallback;
    if (e.kind == Kind::Menu) {
      if (type_name.empty()) type_name = "Menuitem";
      type = find_control_type(type_name);
      if (type == nullptr || type->name != "Menuitem")
        return fail(at, "a menu item of MENU " + e.name + " has the type '" + std::string(type_name) + "'");
      if (own) position_fallback = "0";
    } else if (own) {
      if (type_name.empty()) type_name = "Dialog";
      type = find_control_type(type_name);
      if (type == nullptr || !type->window)
        return fail(at, "the window type of DIALOG " + e.name + " is '" + std::string(type_name) +
                            "', not Dialog, Editwindow or Richeditwindow");
    } else {
      if (type_name.empty()) return fail(at, "a control of DIALOG " + e.name + " has no TYPEOF line");
      type = find_control_type(type_name);
      if (type != nullptr && (type->window || type->name == "Menuitem"))
        return fail(at, "a control of DIALOG " + e.name + " has the type '" + std::string(type_name) + "'");
    }
    if (own) {
      name_fallback = e.name;
      if (name_line != nullptr && !os::equal_fold(unquote(name_line->substr(5)), e.name))
        return fail(at, "the NAME of " + std::string(kind_word(e.kind)) + " " + e.name + " differs from its entry name");
    }
    e.objects.push_back(type != nullptr ? order_properties(*type, name_fallback, position_fallback) : join_lines(props));
    props_.clear();
    key_ends_.clear();
    quoted_.clear();
    keyed_.clear();
    if constexpr (os::invariants_on) check_object_lines(true);
    return true;
  }

  static std::string join_lines(const std::vector<std::string_view>& props) {
    std::string out;
    for (const std::string_view& p : props) {
      out += p;
      out += '\n';
    }
    return out;
  }

  // The object's lines (props_, their keys in keys_ and whether they have one in keyed_) in the
  // order of its type: each property of the type takes the first line with its key, or its
  // fallback line; the lines no property took follow as written.
  std::string order_properties(const ControlType& type, std::string_view name_fallback,
                               std::string_view position_fallback) {
    const std::vector<std::string_view>& props = props_;
    const std::span<const PropertyType> wanted = type.properties;
    const std::span<const FallbackLine> fallbacks = fallback_lines(type);
    slot_.assign(wanted.size(), NO_LINE);
    used_.assign(props.size(), 0);
    for (std::size_t i = 0; i < props.size(); ++i) {
      if (!keyed_[i]) continue;
      for (std::size_t j = 0; j < wanted.size(); ++j) {
        if (slot_[j] == NO_LINE && keys_[i].fits && keys_[i] == fallbacks[j].name) {
          slot_[j] = i;
          used_[i] = 1;
          break;
        }
      }
    }
    // The fallback of NAME, TYPEOF and (given one) POSITION depends on the object.
    auto fallback_value = [&](const FallbackLine& f) {
      switch (f.special) {
        case FallbackLine::Name: return name_fallback;
        case FallbackLine::Type: return type.name;
        case FallbackLine::Position: return position_fallback.empty() ? f.value : position_fallback;
        case FallbackLine::Plain: break;
      }
      return f.value;
    };
    std::size_t size = 0;
    for (const std::string_view& p : props) size += p.size() + 1;
    for (std::size_t j = 0; j < wanted.size(); ++j)
      if (slot_[j] == NO_LINE) size += fallbacks[j].key.size() + fallback_value(fallbacks[j]).size() + 1;
    // The whole list is written into one buffer of its exact size.
    std::string out(size, '\0');
    char* at = out.data();
    auto put = [&at](std::string_view piece) {
      std::memcpy(at, piece.data(), piece.size());
      at += piece.size();
    };
    for (std::size_t j = 0; j < wanted.size(); ++j) {
      if (slot_[j] != NO_LINE) {
        put(props[slot_[j]]);
      } else {
        put(fallbacks[j].key);  // "KEY="
        put(fallback_value(fallbacks[j]));
      }
      *at++ = '\n';
    }
    for (std::size_t i = 0; i < props.size(); ++i) {
      if (used_[i]) continue;
      put(props[i]);
      *at++ = '\n';
    }
    return out;
  }

  // Resource ids as the header describes them.
  void assign_ids() {
    std::unordered_set<int32_t> used;
    for (const auto& d : s_.defines) used.insert(d.second);
    for (const auto& c : common_ids) used.insert(c.second);
    // The NAME of every object, read once.
    std::vector<std::string_view> names;
    std::size_t objects = 0;
    for (const Entry& e : s_.entries) objects += e.objects.size();
    names.reserve(objects);
    int32_t v = 0;
    for (const Entry& e : s_.entries) {
      for (const std::string& o : e.objects) {
        names.push_back(list_value(o, "NAME"));
        if (parse_integer(names.back(), v, false)) used.insert(v);
      }
    }
    std::size_t next_name = 0;
    int32_t next = FIRST_AUTO_ID;
    auto fresh = [&] {
      while (used.count(next) != 0) ++next;
      used.insert(next);
      return next++;
    };
    // The names one entry has given ids so far, compared without regard to case: open addressing
    // over indexes into `names`, at most half full (a slot holds the index + 1, 0 when free).
    std::vector<uint32_t> seen;
    auto first_in_entry = [&](std::size_t at_name) {
      const std::string_view name = names[at_name];
      const std::size_t mask = seen.size() - 1;
      std::size_t at = fold_hash(name) & mask;
      for (; seen[at] != 0; at = (at + 1) & mask)
        if (os::equal_fold(names[seen[at] - 1], name)) return false;
      seen[at] = static_cast<uint32_t>(at_name + 1);
      return true;
    };
    for (Entry& e : s_.entries) {
      std::size_t slots = 16;
      while (slots < e.objects.size() * 2) slots *= 2;
      seen.assign(slots, 0);
      e.ids.reserve(e.objects.size());
      for (std::size_t k = 0; k < e.objects.size(); ++k) {
        const std::size_t at_name = next_name++;
        const std::string_view name = names[at_name];
        if (name.empty() || !first_in_entry(at_name)) {
          e.ids.push_back(fresh());
          continue;
        }
        std::string key = os::fold(name);
        auto it = s_.ids.find(key);
        if (it == s_.ids.end()) {
          int32_t id = 0;
          auto d = s_.defines.find(key);
          if (d != s_.defines.end()) id = d->second;
          else if (!parse_integer(name, id, false) && (id = common_id(name)) == 0) id = fresh();
          it = s_.ids.emplace(std::move(key), id).first;
        }
        e.ids.push_back(it->second);
      }
    }
  }
};

}  // namespace

std::string_view kind_word(Kind kind) {
  for (const auto& k : kinds)
    if (k.second == kind) return k.first;
  return {};
}

bool kind_of(std::string_view word, Kind& kind) {
  for (const auto& k : kinds) {
    if (os::equal_fold(k.first, word)) {
      kind = k.second;
      return true;
    }
  }
  return false;
}

int32_t common_id(std::string_view name) {
  for (const auto& c : common_ids)
    if (os::equal_fold(c.first, name)) return c.second;
  return 0;
}

bool valid_entry_name(std::string_view name) { return !name.empty() && name.size() <= MAX_NAME && name_chars(name); }

std::string_view list_value(std::string_view list, std::string_view key) {
  std::string_view found;
  for_each_property(list, [&](std::string_view k, std::string_view value) {
    if (!os::equal_fold(k, key)) return true;
    found = value;
    return false;
  });
  return found;
}

const Entry* Script::find(std::string_view name) const {
  for (const Entry& e : entries)
    if (os::equal_fold(e.name, name)) return &e;
  return nullptr;
}

const Entry* Script::find(std::string_view name, Kind kind) const {
  for (const Entry& e : entries)
    if (e.kind == kind && os::equal_fold(e.name, name)) return &e;
  return nullptr;
}

int32_t Script::value_of(std::string_view name) const {
  std::string key = os::fold(name);
  if (auto it = ids.find(key); it != ids.end()) return it->second;
  if (auto it = defines.find(key); it != defines.end()) return it->second;
  return common_id(name);
}

Failure parse_script(std::string text, std::string file, Script& out) {
  out = Script{};
  out.file = std::move(file);
  out.text = std::move(text);
  // A byte-order mark: UTF-8 is read past (and kept, as every other byte is); UTF-16 and UTF-32
  // scripts are refused with their encoding named.
  const std::string_view t = out.text;
  using namespace std::string_view_literals;
  const char* other = t.starts_with("\xFF\xFE\x00\x00"sv)   ? "UTF-32 (little-endian)"
                      : t.starts_with("\x00\x00\xFE\xFF"sv) ? "UTF-32 (big-endian)"
                      : t.starts_with("\xFF\xFE"sv)           ? "UTF-16 (little-endian)"
                      : t.starts_with("\xFE\xFF"sv)           ? "UTF-16 (big-endian)"
                                                              : nullptr;
  if (other != nullptr) {
    const std::string what = std::string("the script is encoded in ") + other + "; save it as UTF-8";
    return Failure{ERR_SYNTAX, "Syntax error in '" + out.file + "' at line 1: " + what + ".", what};
  }
  std::size_t lf = out.text.find('\n');
  if (lf != std::string::npos && lf > 0 && out.text[lf - 1] == '\r') out.eol = "\r\n";
  return Parser(out).run();
}

}  // namespace kesh::rc
