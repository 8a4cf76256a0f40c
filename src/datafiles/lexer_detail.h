// What the lexer's table routines and its scanner share: the character classes, the twelve
// token classes and the match index. Not for use outside src/datafiles/lexer*.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datafiles/lexer.h"
#include "datafiles/text_chars.h"

namespace rt::lexer_detail {

// ---- Character classes ------------------------------------------------------------------------
enum CharClass : uint8_t {
  ID_START = 1,    // letter, "_"
  ID_CHAR = 2,     // letter, digit, "_"
  XML_START = 4,   // letter, "_", ":"
  XML_CHAR = 8,    // letter, digit, "_", ":", "-", "."
  DIGIT = 16,
  HEX_DIGIT = 32,
  BLANK = 64,      // space, tab
  CONTROL = 128,   // below 32, or 127
};

constexpr std::array<uint8_t, 256> make_char_classes() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    uint8_t k = 0;
    if (chars::is_letter(ch) || ch == '_') k |= ID_START;
    if (chars::is_ident(ch)) k |= ID_CHAR;
    if (chars::is_xml_name_start(ch)) k |= XML_START;
    if (chars::is_xml_name_char(ch)) k |= XML_CHAR;
    if (chars::is_digit(ch)) k |= DIGIT | HEX_DIGIT;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) k |= HEX_DIGIT;
    if (c == ' ' || c == '\t') k |= BLANK;
    if (c < 32 || c == 127) k |= CONTROL;
    t[static_cast<std::size_t>(c)] = k;
  }
  return t;
}
inline constexpr std::array<uint8_t, 256> CHAR_CLASSES = make_char_classes();

inline bool has(char c, uint8_t classes) { return (CHAR_CLASSES[static_cast<unsigned char>(c)] & classes) != 0; }
inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }
// The byte of a character, with a-z turned into A-Z when `fold` is set.
inline unsigned char upper_if(bool fold, char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return fold ? upper(u) : u;
}

// True when the text is a start character followed by name characters.
inline bool is_name(std::string_view text, uint8_t start, uint8_t rest) {
  if (text.empty() || !has(text[0], start)) return false;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!has(text[i], rest)) return false;
  return true;
}
inline bool is_identifier(std::string_view text) { return is_name(text, ID_START, ID_CHAR); }
using chars::is_xml_name;

// ---- Token classes ----------------------------------------------------------------------------
enum TokenClass : int {
  CLASS_ID,
  CLASS_XMLID,
  CLASS_SQSTR,
  CLASS_DQSTR,
  CLASS_MLSQSTR,
  CLASS_MLDQSTR,
  CLASS_WHITESPACE,
  CLASS_EOL,
  CLASS_UREAL,
  CLASS_UFIXED,
  CLASS_UINT,
  CLASS_HEXCONST,
  CLASS_COUNT,
  CLASS_NONE = CLASS_COUNT,  // text that belongs to no class
};

struct ClassInfo {
  std::string_view name;
  std::string_view description;
  std::string_view kind;
};
extern const std::array<ClassInfo, CLASS_COUNT> CLASSES;

// ---- Start rules ------------------------------------------------------------------------------
// What the first character of a symbol leads to, so that the scanner picks its rule with one
// lookup; the characters that settle nothing go through the general order of the rules.
enum Start : uint8_t {
  START_OTHER,          // the general order of the rules
  START_SKIP_LINE_END,  // the LF that ends the line buffer, dropped (line ends of code 0)
  START_DIGIT,          // 1-9: a number
  START_ZERO,           // 0: a hexadecimal constant or a number
  START_WORD,           // a letter or "_" that begins no name: an identifier (identifiers on)
  START_NAME,           // the first character of a name of the table (and no digit or ".")
  START_KEYWORD,        // a letter or "_" (identifiers on) that begins names made only of
                        // identifier characters: an identifier unless a name is as long
  START_MARK,           // a name of one character that no other name extends and that no
                        // further rule concerns (no terminator, no XML name, no "#")
  START_PAIR,           // a character that begins only names of one or two characters, none
                        // of them an identifier or XML name: the next character settles which
};
// The start tables differ by these flags of the scanning state, or-ed into their number.
enum StartVariant : uint8_t {
  START_FOLD = 1,            // a-z are folded
  START_DROP_LINE_ENDS = 2,  // line ends have code 0
  START_IDENTIFIERS = 4,     // identifiers are in the table
  START_VARIANTS = 8,
};

// ---- Match index ------------------------------------------------------------------------------
// A trie of the table's names. The node of a prefix knows how many names begin with it and
// which entry, if any, is exactly that prefix; it gives the same answers as narrowing a range of
// the sorted table one character at a time, at a constant cost per character.
struct MatchIndex {
  struct Node {
    int16_t entry = 0;         // the entry (1..count) whose name is this prefix; 0: none
    uint16_t names = 0;        // how many names begin with this prefix
    int32_t code = 0;          // the entry's code
    bool terminator = false;   // the entry has a terminator
    bool identifier = false;   // the prefix is an identifier (letters in either case)
    bool xml_name = false;     // the prefix is an XML name
    uint16_t edge_count = 0;
    uint32_t first_edge = 0;
  };
  std::array<uint16_t, 256> root{};  // the node of each first character; 0: no name begins so
  std::vector<Node> nodes;           // node 0 is the empty prefix
  std::vector<unsigned char> edge_char;
  std::vector<uint16_t> edge_node;
  // The code of each class name in the table (exact lookup); LEX_UNKNOWN for an absent one.
  std::array<int32_t, CLASS_COUNT + 1> class_code{};
  // The rule a symbol's first character leads to, for each StartVariant (see Start).
  std::array<std::array<uint8_t, 256>, START_VARIANTS> start{};
  // The code of each START_MARK character, without and with a-z folded.
  std::array<std::array<int32_t, 256>, 2> mark_code{};
  // For each first character of names (as stored): bit n set when a name of n characters
  // begins with it.
  std::array<uint64_t, 256> name_lengths{};
  // For each START_PAIR character its slot, and by slot * 256 + the next character (without
  // and with a-z folded): the length of the name there (1 or 2), or 0 when the general rules
  // must settle it (a delimited construct, no name), and its code.
  std::array<uint8_t, 256> pair_slot{};
  std::array<std::vector<uint8_t>, 2> pair_length;
  std::array<std::vector<int32_t>, 2> pair_code;

  uint16_t child(uint16_t node, unsigned char c) const {
    const Node& n = nodes[node];
    for (uint32_t e = n.first_edge, end = n.first_edge + n.edge_count; e < end; ++e)
      if (edge_char[e] == c) return edge_node[e];
    return 0;
  }
};

// The index of an empty table.
const MatchIndex& empty_index();
// The index of a table; an empty one for no table.
inline const MatchIndex& index_of(const LEXTABLE* table) {
  return table != nullptr ? table->match_index() : empty_index();
}

// ---- Longest match ----------------------------------------------------------------------------
struct Match {
  int32_t entry = 0;        // the matched entry, 0 when none
  int32_t length = 0;       // characters matched; without an entry, those a name began with
  bool delimited = false;   // the entry's terminator was delivered
  int32_t code = 0;         // the entry's code
  bool identifier = false;  // the matched (or, without an entry, the read) text is an identifier
  bool xml_name = false;    // the matched text is an XML name (with an entry only)
};

// The longest name of the table (`ix` its index) at `s`, a line that ends with LF; with `fold`
// the input's a-z count as A-Z (names are compared as stored). The terminator is delivered only
// when the match ended on a name that no other name extends; a match that ran past its last
// complete name is cut back to that name.
inline Match LEXMATCHSYMBOL(const MatchIndex& ix, const char* s, bool fold) {
  const MatchIndex::Node* best = nullptr;
  const MatchIndex::Node* last = &ix.nodes[0];
  int32_t best_length = 0;
  int32_t k = 0;
  for (uint16_t node = ix.root[upper_if(fold, s[0])]; node != 0; node = ix.child(node, upper_if(fold, s[k]))) {
    ++k;
    const MatchIndex::Node& n = ix.nodes[node];
    last = &n;
    if (n.entry > 0) {
      if (n.names == 1) return {n.entry, k, n.terminator, n.code, n.identifier, n.xml_name};
      best = &n;
      best_length = k;
    }
  }
  if (best != nullptr) return {best->entry, best_length, false, best->code, best->identifier, best->xml_name};
  return {0, k, false, 0, last->identifier, false};
}

}  // namespace rt::lexer_detail
