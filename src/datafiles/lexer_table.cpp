// Symbol tables of the data lexer: adding, removing and looking up entries, the queries readers
// use to describe codes, and the match index the scanner reads names with.
#include <algorithm>
#include <cstring>

#include "datafiles/lexer_detail.h"
#include "kesh/answer.h"
#include "os/invariant.h"
#include "runtime/strings.h"

namespace rt {

namespace lexer_detail {

const std::array<ClassInfo, CLASS_COUNT> CLASSES = {{
    {"##ID", "<Identifier>", "identifier"},
    {"##XMLID", "<XmlIdentifier>", "identifier"},
    {"##SQSTR", "<SingleQuoteString>", "string"},
    {"##DQSTR", "<DoubleQuoteString>", "string"},
    {"##MLSQSTR", "<SingleQuoteString>", "MLstring"},
    {"##MLDQSTR", "<DoubleQuoteString>", "MLstring"},
    {"##WHITESPACE", "<Whitespace>", "Whitespace"},
    {"##EOL", "<EndOfLine>", "EndOfLine"},
    {"##UREAL", "<RealNumber>", "real"},
    {"##UFIXED", "<FixedPointNumber>", "fixed"},
    {"##UINT", "<Integer>", "integer"},
    {"##HEXCONST", "<Hexadecimal>", "hex"},
}};

}  // namespace lexer_detail

namespace {

using namespace lexer_detail;

// -1, 0 or 1 in byte order; with `fold` a-z count as A-Z on both sides.
int compare(std::string_view a, std::string_view b, bool fold) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (fold) {
      x = upper(x);
      y = upper(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Bisection over entries 1..count: the entry with the name, or 0 with `insert_at` the position
// the name would take.
int32_t find(const LEXTABLE& table, std::string_view name, bool fold, int32_t* insert_at = nullptr) {
  int32_t lo = 1;
  int32_t hi = table.count();
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int c = compare(name, table.entry(mid).name, fold);
    if (c == 0) return mid;
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  if (insert_at != nullptr) *insert_at = lo;
  return 0;
}

// Copies at most 40 characters into a stored field, upper-cased when they begin with "##".
void store_field(char (&field)[LEX_NAME_MAX + 1], std::string_view text) {
  text = text.substr(0, LEX_NAME_MAX);
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), text.size());
  if (text.starts_with("##")) CSTRUPPER(field);
}

bool acceptable_name(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; });
}

// Builds the trie node of the prefix shared by entries lo..hi - 1 (0-based), `depth` characters
// long; the table is sorted, so the names of each next character are contiguous and a name that
// is exactly the prefix comes first.
uint16_t build_node(MatchIndex& ix, const LEXTABLE& table, int32_t lo, int32_t hi, std::size_t depth) {
  auto name_of = [&](int32_t i) { return std::string_view(table.entry(i + 1).name); };
  uint16_t self = static_cast<uint16_t>(ix.nodes.size());
  ix.nodes.emplace_back();
  MatchIndex::Node node;
  node.names = static_cast<uint16_t>(hi - lo);
  int32_t i = lo;
  if (i < hi && name_of(i).size() == depth) {
    node.entry = static_cast<int16_t>(++i);
    node.code = table.entry(i).code;
    node.terminator = table.entry(i).terminator[0] != 0;
  }
  if (lo < hi) {
    node.identifier = is_identifier(name_of(lo).substr(0, depth));
    node.xml_name = is_xml_name(name_of(lo).substr(0, depth));
  }
  std::vector<std::pair<int32_t, int32_t>> groups;
  while (i < hi) {
    int32_t j = i + 1;
    while (j < hi && name_of(j)[depth] == name_of(i)[depth]) ++j;
    groups.emplace_back(i, j);
    i = j;
  }
  node.first_edge = static_cast<uint32_t>(ix.edge_char.size());
  node.edge_count = static_cast<uint16_t>(groups.size());
  ix.edge_char.resize(ix.edge_char.size() + groups.size());
  ix.edge_node.resize(ix.edge_node.size() + groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    auto [first, last] = groups[g];
    ix.edge_char[node.first_edge + g] = static_cast<unsigned char>(name_of(first)[depth]);
    ix.edge_node[node.first_edge + g] = build_node(ix, table, first, last, depth + 1);
  }
  ix.nodes[self] = node;
  return self;
}

std::shared_ptr<const MatchIndex> make_index(const LEXTABLE& table) {
  auto ix = std::make_shared<MatchIndex>();
  ix->nodes.reserve(static_cast<std::size_t>(table.count()) * 4 + 1);
  build_node(*ix, table, 0, table.count(), 0);
  const MatchIndex::Node& top = ix->nodes[0];
  for (uint32_t e = top.first_edge; e < top.first_edge + top.edge_count; ++e)
    ix->root[ix->edge_char[e]] = ix->edge_node[e];
  for (int k = 0; k < CLASS_COUNT; ++k) {
    int32_t at = find(table, CLASSES[static_cast<std::size_t>(k)].name, false);
    ix->class_code[static_cast<std::size_t>(k)] = at > 0 ? table.entry(at).code : LEX_UNKNOWN;
  }
  ix->class_code[CLASS_NONE] = LEX_UNKNOWN;
  // First characters whose names all are identifiers (an identifier that such a character
  // begins is read to its end by any match).
  std::array<bool, 256> identifier_names;
  identifier_names.fill(true);
  for (int32_t i = 1; i <= table.count(); ++i) {
    const std::string_view name = table.entry(i).name;
    const auto first = static_cast<unsigned char>(name[0]);
    ix->name_lengths[first] |= uint64_t{1} << name.size();
    if (!is_identifier(name)) identifier_names[first] = false;
  }
  // Characters that begin only names of one or two characters, more than one name or one with
  // a terminator (else a mark), and none an identifier or XML name: a table of the character
  // after them tells the name, as the longest match would.
  std::array<bool, 256> pair{};
  int slots = 0;
  for (int c = 0; c < 256 && slots < 255; ++c) {
    const char ch = static_cast<char>(c);
    const uint16_t root = ix->root[static_cast<std::size_t>(c)];
    if (root == 0 || has(ch, ID_START | XML_START | DIGIT) || ch == '#' || ch == '.') continue;
    if ((ix->name_lengths[static_cast<std::size_t>(c)] & ~uint64_t{6}) != 0) continue;
    const MatchIndex::Node& first = ix->nodes[root];
    if (first.names == 1 && first.entry > 0 && !first.terminator) continue;  // a mark
    pair[static_cast<std::size_t>(c)] = true;
    ix->pair_slot[static_cast<std::size_t>(c)] = static_cast<uint8_t>(slots++);
  }
  for (int fold = 0; fold < 2; ++fold) {
    ix->pair_length[static_cast<std::size_t>(fold)].assign(static_cast<std::size_t>(slots) * 256, 0);
    ix->pair_code[static_cast<std::size_t>(fold)].assign(static_cast<std::size_t>(slots) * 256, 0);
  }
  for (int c = 0; c < 256; ++c) {
    if (!pair[static_cast<std::size_t>(c)]) continue;
    const uint16_t root = ix->root[static_cast<std::size_t>(c)];
    const MatchIndex::Node& first = ix->nodes[root];
    for (int fold = 0; fold < 2; ++fold)
      for (int next = 0; next < 256; ++next) {
        const std::size_t at = ix->pair_slot[static_cast<std::size_t>(c)] * 256u + static_cast<std::size_t>(next);
        uint8_t length = 0;
        int32_t code = 0;
        if (const uint16_t second = ix->child(root, upper_if(fold != 0, static_cast<char>(next))); second != 0) {
          // A name of two characters that no other extends: a delimited construct when it has a
          // terminator.
          const MatchIndex::Node& n = ix->nodes[second];
          if (!n.terminator) length = 2, code = n.code;
        } else if (first.entry > 0 && first.names > 1) {
          // Other names extend the first character, so its terminator is not delivered (alone,
          // it would begin a delimited construct).
          length = 1, code = first.code;
        }
        ix->pair_length[static_cast<std::size_t>(fold)][at] = length;
        ix->pair_code[static_cast<std::size_t>(fold)][at] = code;
      }
  }
  for (int v = 0; v < START_VARIANTS; ++v) {
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      uint8_t rule = START_OTHER;
      // Digits are numbers before they are names; names begin with no LF.
      if (ch == '0') rule = START_ZERO;
      else if (has(ch, DIGIT)) rule = START_DIGIT;
      else if (ch == '.') rule = START_OTHER;
      else if (const uint16_t root = ix->root[upper_if((v & START_FOLD) != 0, ch)]; root != 0) {
        const MatchIndex::Node& n = ix->nodes[root];
        const bool mark = n.names == 1 && n.entry > 0 && !n.terminator && !n.xml_name && ch != '#';
        const bool keyword = has(ch, ID_START) && (v & START_IDENTIFIERS) != 0 &&
                             identifier_names[upper_if((v & START_FOLD) != 0, ch)];
        rule = mark ? START_MARK : keyword ? START_KEYWORD : pair[static_cast<std::size_t>(c)] ? START_PAIR : START_NAME;
        if (mark) ix->mark_code[(v & START_FOLD) != 0 ? 1 : 0][static_cast<std::size_t>(c)] = n.code;
      }
      else if (has(ch, ID_START) && (v & START_IDENTIFIERS) != 0) rule = START_WORD;
      else if (ch == '\n' && (v & START_DROP_LINE_ENDS) != 0) rule = START_SKIP_LINE_END;
      ix->start[static_cast<std::size_t>(v)][static_cast<std::size_t>(c)] = rule;
    }
  }
  return ix;
}

// ---- The table's invariants (checked with the invariants on, after each change) ---------------

bool upper_case(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The whole table: at most 255 entries, sorted by name in byte order and unique, each name of 1
// to 40 characters of codes 32 to 126, names and terminators that begin with "##" in upper case,
// no negative code; and no match index left from before a change.
void check_table(const LEXTABLE& table) {
  IDE_INVARIANT(table.count() >= 0 && table.count() <= LEX_MAX_SYMBOLS);
  IDE_INVARIANT(table.built_index() == nullptr);
  for (int32_t i = 1; i <= table.count(); ++i) {
    const struct LEXSYMBOL& e = table.entry(i);
    const std::string_view name(e.name, ::strnlen(e.name, sizeof e.name));
    const std::string_view terminator(e.terminator, ::strnlen(e.terminator, sizeof e.terminator));
    IDE_INVARIANT(!name.empty() && name.size() <= static_cast<std::size_t>(LEX_NAME_MAX));
    IDE_INVARIANT(std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; }));
    IDE_INVARIANT(!name.starts_with("##") || upper_case(name));
    IDE_INVARIANT(!terminator.starts_with("##") || upper_case(terminator));
    IDE_INVARIANT(e.code >= 0);
    IDE_INVARIANT(i == 1 || compare(table.entry(i - 1).name, name, false) < 0);
  }
}

// The match index against its table: every name leads from the root to the node of its entry,
// with the entry's code and terminator, and the root counts every name.
void check_index(const LEXTABLE& table, const MatchIndex& ix) {
  IDE_INVARIANT(!ix.nodes.empty() && ix.nodes[0].names == table.count());
  for (int32_t i = 1; i <= table.count(); ++i) {
    const struct LEXSYMBOL& e = table.entry(i);
    const std::string_view name = e.name;
    uint16_t node = ix.root[static_cast<unsigned char>(name[0])];
    for (std::size_t k = 1; k < name.size() && node != 0; ++k) node = ix.child(node, static_cast<unsigned char>(name[k]));
    IDE_INVARIANT(node != 0 && ix.nodes[node].entry == i);
    IDE_INVARIANT(ix.nodes[node].code == e.code && ix.nodes[node].terminator == (e.terminator[0] != 0));
  }
}

const ClassInfo* class_named(std::string_view name, bool fold) {
  for (const ClassInfo& c : CLASSES)
    if (compare(name, c.name, fold) == 0) return &c;
  return nullptr;
}

}  // namespace

namespace lexer_detail {

const MatchIndex& empty_index() {
  static const std::shared_ptr<const MatchIndex> empty = make_index(LEXTABLE{});
  return *empty;
}

}  // namespace lexer_detail

void LEXTABLE::build_index() const {
  index_ = make_index(*this);
  if constexpr (os::invariants_on) check_index(*this, *index_);
}

int32_t LEXADDSYMBOL(LEXTABLE* table, int32_t code, std::string_view name, const char* terminator) {
  if (code < 0 || !acceptable_name(name) || terminator == nullptr || table == nullptr ||
      table->count_ >= LEX_MAX_SYMBOLS)
    return 0;
  struct LEXSYMBOL added;
  store_field(added.name, name);
  store_field(added.terminator, std::string_view(terminator, ::strnlen(terminator, LEX_NAME_MAX)));
  added.code = code;
  int32_t at = 0;
  int32_t found = find(*table, added.name, false, &at);
  if (found > 0) {
    struct LEXSYMBOL& e = table->entries_[found - 1];
    std::memcpy(e.terminator, added.terminator, sizeof e.terminator);
    e.code = code;
  } else {
    std::move_backward(table->entries_ + at - 1, table->entries_ + table->count_, table->entries_ + table->count_ + 1);
    table->entries_[at - 1] = added;
    ++table->count_;
  }
  table->index_.reset();
  if constexpr (os::invariants_on) check_table(*table);
  return 1;
}

void LEXREMOVESYMBOL(LEXTABLE* table, std::string_view name) {
  if (table == nullptr || name.empty()) return;
  int32_t found = find(*table, name.substr(0, LEX_NAME_MAX), false);
  if (found == 0) return;
  std::move(table->entries_ + found, table->entries_ + table->count_, table->entries_ + found - 1);
  table->entries_[table->count_ - 1] = {};
  --table->count_;
  table->index_.reset();
  if constexpr (os::invariants_on) check_table(*table);
}

int32_t LEXSYMBOLINDEX(const LEXTABLE* table, std::string_view name, bool case_flag) {
  if (table == nullptr || table->count() == 0 || name.empty()) return -1;
  int32_t found = find(*table, name, case_flag);
  return found > 0 ? found : -1;
}

int32_t LEXSYMBOLCODE(const LEXTABLE* table, bool case_flag, std::string_view name) {
  int32_t found = LEXSYMBOLINDEX(table, name, case_flag);
  return found > 0 ? table->entry(found).code : -1;
}

int32_t LEXSYMCOUNT(const LEXTABLE* table) { return table != nullptr ? table->count() : 0; }

bool LEXISCLASSNAME(std::string_view text, bool case_flag) { return class_named(text, case_flag) != nullptr; }

bool LEXISCLASSCODE(const LEXTABLE* table, int32_t code) {
  if (table == nullptr || code <= 0) return false;
  for (int32_t i = 1; i <= table->count(); ++i)
    if (table->entry(i).code == code && std::string_view(table->entry(i).name).starts_with("##")) return true;
  return false;
}

bool LEXISDELIMITEDNAME(const LEXTABLE* table, std::string_view name, bool case_flag) {
  int32_t found = LEXSYMBOLINDEX(table, name, case_flag);
  return found > 0 && table->entry(found).terminator[0] != 0;
}

bool LEXISDELIMITEDCODE(const LEXTABLE* table, int32_t code) {
  if (table == nullptr || code <= 0) return false;
  for (int32_t i = 1; i <= table->count(); ++i)
    if (table->entry(i).code == code && table->entry(i).terminator[0] != 0) return true;
  return false;
}

std::string LEXCLASSKIND(std::string_view class_name) {
  const ClassInfo* c = class_named(class_name, true);
  return c != nullptr ? std::string(c->kind) : std::string();
}

int32_t LEXCODETEXT(const LEXTABLE* table, int32_t code, char* buffer, int32_t size) {
  std::string_view text = "<Unknown>";
  if (table != nullptr && code > 0) {
    for (int32_t i = 1; i <= table->count(); ++i) {
      if (table->entry(i).code != code) continue;
      std::string_view name = table->entry(i).name;
      const ClassInfo* c = class_named(name, false);
      text = c != nullptr ? c->description : name;
      break;
    }
  }
  if (buffer == nullptr || size < 1) return 0;
  kesh::put_text(buffer, size, text);
  return static_cast<int32_t>(std::min(text.size(), static_cast<std::size_t>(size - 1)));
}

}  // namespace rt
