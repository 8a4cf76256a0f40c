// The data lexer's scanner: the one scanning state, the line reader under it, and the rules
// that turn the characters at the position into one symbol.
//
// Order of the rules for a symbol (the first that applies wins):
//   1. "0x" / "0X": a hexadecimal constant;
//   2. a digit, or "." before a digit: a number (integer, fixed, real);
//   3. the longest name of the table at the position: a keyword or punctuation (a keyword that
//      an identifier character follows is an identifier when identifiers are on), or the start
//      of a delimited construct, read to its terminator;
//   4. the fixed rules: identifiers and XML names, quoted strings, runs of blanks, the line end,
//      the end of the file, control characters, any other character (unknown).
// Symbols whose code is 0 are dropped and the scan goes on.
//
// Speed: the file is read in large blocks and split into lines here; a symbol's text is
// appended in runs to texts reserved once at open, so scanning allocates nothing per symbol.
// LEXNEXT takes the common symbols (identifiers, marks, numbers) by the rule their first
// character leads to without calling anything; names, line ends and the rest go on in
// functions of their own. Lines, strings and comments are measured 16 characters at a time
// where the processor allows.
#include "datafiles/lexer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "datafiles/lexer_detail.h"
#include "kesh/answer.h"
#include "os/invariant.h"
#include "runtime/datafile.h"
#include "runtime/strings.h"

namespace rt {

// The current code, kept apart from the state so that LEXSYMBOL reads it inline.
int32_t lexer_detail::current_code = 0;

namespace {

using namespace lexer_detail;

constexpr std::size_t READ_BLOCK = 64 * 1024;
constexpr std::size_t PLAIN_MAX = 255;
constexpr char END_MARK = 0x1A;            // the line buffer at the end of the file
constexpr std::string_view END_TEXT = "\\x1A";  // the text of the end-of-file symbol

// A symbol's text: at most LEX_TEXT_MAX characters in a buffer of its own (and room for copying
// a text of the line in whole blocks of 16 bytes).
struct Text {
  char data[LEX_TEXT_MAX + 16];
  std::size_t size = 0;
  std::string_view view() const { return {data, size}; }
  bool empty() const { return size == 0; }
  void clear() { size = 0; }
  void append(std::string_view s) {
    std::size_t n = std::min(s.size(), LEX_TEXT_MAX - size);
    std::memcpy(data + size, s.data(), n);
    size += n;
  }
  void assign(std::string_view s) {
    size = 0;
    append(s);
  }
};

Text texts[3];

struct State {
  DATAFILE file;             // open while the lexer is open
  std::string name;          // the file's name, at most 255 characters
  std::unique_ptr<char[]> block;  // bytes read ahead from the file
  std::size_t block_begin = 0;
  std::size_t block_end = 0;
  // The line buffer: the line and its LF (at most LEX_LINE_MAX characters), then two zeros, so
  // that looking one or two characters past any character before the LF stays inside it; and
  // room for copying 16 bytes from any character up to the LF.
  char line[LEX_LINE_MAX + 32] = {};
  int32_t line_length = 0;
  int32_t pos = 0;
  int32_t line_number = 0;
  int32_t symbol_line = 0;
  // Which of the three symbol texts is the current symbol's, the previous significant
  // symbol's and the one being scanned; handing texts on swaps these.
  Text* text = &texts[0];
  Text* prev = &texts[1];
  Text* next = &texts[2];
  bool case_flag = false;
  // Codes of the classes looked up when the file was opened (LEX_UNKNOWN: not in the table).
  int32_t id = 0, xmlid = 0, mlsq = 0, mldq = 0, whitespace = 0, eol = 0;
  uint8_t start_variant = 0;  // which start table of the index fits these codes
  bool drop_blanks = false;   // blanks have code 0
};

State scan_state;  // the one scan in progress

Text& current_text() { return *scan_state.text; }
Text& previous_text() { return *scan_state.prev; }
Text& scanned_text() { return *scan_state.next; }

// Clears the state and the symbol texts.
void clear_state() {
  scan_state = State{};
  current_code = 0;
  for (Text& t : texts) t.clear();
}

void report(int32_t& status, int32_t s) {
  if (status == LEX_OK) status = s;
}

// Appends to the symbol being scanned, cut at LEX_TEXT_MAX characters.
void add(std::string_view s) { scanned_text().append(s); }

// Takes the characters of the line from `from` up to `to` into the symbol and moves there.
inline void take_to(int32_t from, int32_t to) {
  Text& t = scanned_text();
  const std::size_t n = static_cast<std::size_t>(to - from);
  // Most symbols are short: a copy of a fixed 16 bytes (the line and the text have room for
  // them) is cheaper than one of the exact length.
  if (n <= 16 && t.size + 16 <= static_cast<std::size_t>(LEX_TEXT_MAX) &&
      static_cast<std::size_t>(from) + 16 <= sizeof scan_state.line) {
    std::memcpy(t.data + t.size, scan_state.line + from, 16);
    t.size += n;
  } else {
    t.append(std::string_view(scan_state.line + from, n));
  }
  scan_state.pos = to;
}

int32_t skip(int32_t at, uint8_t classes) {
  while (has(scan_state.line[at], classes)) ++at;
  return at;
}

// The first character from `at` on that is a control character other than a tab, or is `stop`:
// the end of a run of a string's or a comment's text. The line's LF ends every run.
int32_t text_run_end(int32_t at, char stop) {
#if defined(__SSE2__)
  // Blanks never end a run, not even as `stop`; 0 is a control character already.
  if (stop == ' ' || stop == '\t') stop = 0;
  // 16 characters at a time (the line buffer has room for reading them from any character up
  // to the LF).
  const __m128i max_control = _mm_set1_epi8(31);
  for (;;) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scan_state.line + at));
    const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, max_control), v),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8(127)));
    const __m128i ends = _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), control),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8(stop)));
    const int mask = _mm_movemask_epi8(ends);
    if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    at += 16;
  }
#else
  const char* s = scan_state.line;
  while (has(s[at], BLANK) || (!has(s[at], CONTROL) && s[at] != stop)) ++at;
  return at;
#endif
}

// ---- Reading lines -----------------------------------------------------------------------------

bool refill() {
  int64_t n = scan_state.file.is_open() ? scan_state.file.handle.read(scan_state.block.get(), READ_BLOCK) : 0;
  scan_state.block_begin = 0;
  scan_state.block_end = n > 0 ? static_cast<std::size_t>(n) : 0;
  return n > 0;
}

// Ends the line buffer after the first `length` characters.
inline void end_line(std::size_t length) {
  scan_state.line[length] = '\n';
  scan_state.line[length + 1] = 0;
  scan_state.line[length + 2] = 0;
  scan_state.line_length = static_cast<int32_t>(length + 1);
}

// The next line into the line buffer, position 0. A line ends at LF, without the LF and one CR
// before it; a line of LEX_LINE_MAX characters or more keeps LEX_LINE_MAX - 1 (status 2). At
// the end of the file the buffer becomes END_MARK and the line number stays.
void read_line(int32_t& status) {
  scan_state.pos = 0;
  if (scan_state.block_begin == scan_state.block_end && !refill()) {
    scan_state.line[0] = END_MARK;
    scan_state.line[1] = 0;
    scan_state.line_length = 1;
    return;
  }
  ++scan_state.line_number;
#if defined(__SSE2__)
  {
    // Most lines end inside the block read: copied 16 bytes at a time while the LF is looked
    // for; a line that does not, or is long, goes the general way.
    const char* b = scan_state.block.get() + scan_state.block_begin;
    const std::size_t avail = scan_state.block_end - scan_state.block_begin;
    for (std::size_t i = 0; i + 16 <= avail && i + 16 <= static_cast<std::size_t>(LEX_LINE_MAX); i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(scan_state.line + i), v);
      const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
      if (mask != 0) {
        const std::size_t raw = i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        scan_state.block_begin += raw + 1;
        end_line(raw > 0 && scan_state.line[raw - 1] == '\r' ? raw - 1 : raw);
        return;
      }
    }
  }
#endif
  constexpr std::size_t keep = LEX_LINE_MAX + 1;  // enough to tell a line that is too long
  std::size_t raw = 0;
  char last = 0;
  for (;;) {
    if (scan_state.block_begin == scan_state.block_end && !refill()) break;
    const char* s = scan_state.block.get() + scan_state.block_begin;
    std::size_t avail = scan_state.block_end - scan_state.block_begin;
    const char* lf = static_cast<const char*>(std::memchr(s, '\n', avail));
    std::size_t n = lf != nullptr ? static_cast<std::size_t>(lf - s) : avail;
    if (raw < keep) std::memcpy(scan_state.line + raw, s, std::min(n, keep - raw));
    if (n > 0) last = s[n - 1];
    raw += n;
    scan_state.block_begin += n + (lf != nullptr ? 1 : 0);
    if (lf != nullptr) break;
  }
  std::size_t length = raw - (raw > 0 && last == '\r' ? 1 : 0);
  if (length >= static_cast<std::size_t>(LEX_LINE_MAX)) {
    length = LEX_LINE_MAX - 1;
    report(status, LEX_LINE_TOO_LONG);
  }
  end_line(length);
}

// ---- The state's invariants (checked with the invariants on) -----------------------------------

// Where the scan stands: the line and the position in it, an end mark (the end of the file, or a
// byte 0x1A inside a line, where the scan stays) counting as after every position of its line.
struct Where {
  int32_t line = 0;
  int32_t pos = 0;
  auto operator<=>(const Where&) const = default;
};
constexpr int32_t AT_END_MARK = INT32_MAX;

Where where_now() {
  return {scan_state.line_number, scan_state.line[scan_state.pos] == END_MARK ? AT_END_MARK : scan_state.pos};
}

// The scanning state as a whole: three distinct symbol texts within their size, and while a file
// is open a line buffer that ends in its LF and two zeros (or is the end mark), a position inside
// it and a read-ahead block within its bounds.
void check_state() {
  IDE_INVARIANT(scan_state.text != scan_state.prev && scan_state.prev != scan_state.next &&
                scan_state.next != scan_state.text);
  for (const Text& t : texts) IDE_INVARIANT(t.size <= static_cast<std::size_t>(LEX_TEXT_MAX));
  if (!scan_state.file.is_open()) return;
  IDE_INVARIANT(scan_state.line_length >= 1 && scan_state.line_length <= LEX_LINE_MAX);
  IDE_INVARIANT(scan_state.pos >= 0 && scan_state.pos < scan_state.line_length);
  const bool end_of_file = scan_state.line_length == 1 && scan_state.line[0] == END_MARK;
  IDE_INVARIANT(end_of_file || scan_state.line[scan_state.line_length - 1] == '\n');
  IDE_INVARIANT(scan_state.line[scan_state.line_length] == 0 &&
                (end_of_file || scan_state.line[scan_state.line_length + 1] == 0));
  IDE_INVARIANT(scan_state.block_begin <= scan_state.block_end && scan_state.block_end <= READ_BLOCK);
  IDE_INVARIANT(scan_state.symbol_line >= 0 && scan_state.symbol_line <= scan_state.line_number);
}

// After a step of the scan that began at `before`: the state is whole, and the scan has moved on
// unless it stood on an end mark (so that no reader can loop without reaching the end).
void check_step(Where before) {
  check_state();
  if (scan_state.file.is_open()) IDE_INVARIANT(before < where_now() || before.pos == AT_END_MARK);
}

// ---- The rules -----------------------------------------------------------------------------------

// Takes name characters after the first `from` characters of the symbol; the code.
int32_t take_name(int32_t from, uint8_t classes, int32_t code) {
  take_to(scan_state.pos, skip(from, classes));
  return code;
}

// The end of a hexadecimal constant at `p` ("0x" or "0X" there) and its class: no hex digit
// after the "0x" leaves the two characters as text of no class.
inline int32_t hex_end(int32_t p, TokenClass& cls) {
  int32_t q = p + 2;
  cls = CLASS_NONE;
  if (has(scan_state.line[q], HEX_DIGIT)) {
    q = skip(q, HEX_DIGIT);
    if (scan_state.line[q] == 'L') ++q;
    cls = CLASS_HEXCONST;
  }
  return q;
}

// The end of a number at `p` (a digit, or "." before a digit) and its class.
inline int32_t number_end(int32_t p, TokenClass& cls) {
  const char* s = scan_state.line;
  int32_t q = skip(p, DIGIT);
  cls = CLASS_UINT;
  if (s[q] == '.' && has(s[q + 1], DIGIT)) {
    q = skip(q + 1, DIGIT);
    cls = CLASS_UFIXED;
  }
  auto sign = [](char c) { return c == '+' || c == '-'; };
  if ((s[q] == 'E' || s[q] == 'e') && (sign(s[q + 1]) || has(s[q + 1], DIGIT))) {
    ++q;
    cls = CLASS_UREAL;
    if (sign(s[q])) ++q;
    if (has(s[q], DIGIT)) q = skip(q, DIGIT);
    else cls = CLASS_NONE;
  }
  return q;
}

// The end of a hexadecimal constant or a number at `p` and its class.
inline int32_t numeral_end(int32_t p, TokenClass& cls) {
  const char* s = scan_state.line;
  return s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X') ? hex_end(p, cls) : number_end(p, cls);
}

// A number or hexadecimal constant at the position into the symbol; its class.
TokenClass scan_number() {
  TokenClass cls;
  take_to(scan_state.pos, numeral_end(scan_state.pos, cls));
  return cls;
}

// A quoted string; a doubled quote stays in it. A one-line string cut by the line end or the
// end of the file gets its closing quote added (status 3); so does one cut by a control
// character (no status).
TokenClass scan_string(int32_t& status) {
  const char quote = scan_state.line[scan_state.pos];
  const bool single = quote == '\'';
  const bool multi_line = (single ? scan_state.mlsq : scan_state.mldq) != LEX_UNKNOWN;
  take_to(scan_state.pos, scan_state.pos + 1);
  for (;;) {
    const char* s = scan_state.line;
    const int32_t r = text_run_end(scan_state.pos, quote);
    take_to(scan_state.pos, r);
    if (s[r] == quote) {
      take_to(r, r + 1);
      if (s[r + 1] != quote) break;
      take_to(r + 1, r + 2);
      continue;
    }
    if (s[r] == '\n' && multi_line) {
      add("\n");
      read_line(status);
      continue;
    }
    if (s[r] == '\n' || s[r] == END_MARK) report(status, LEX_OPEN_STRING);
    add(std::string_view(&quote, 1));
    break;
  }
  if (multi_line) return single ? CLASS_MLSQSTR : CLASS_MLDQSTR;
  return single ? CLASS_SQSTR : CLASS_DQSTR;
}

// True when the whole terminator stands at `at` in the line (never across its LF or the end).
bool LEXMATCHTEXT(int32_t at, std::string_view terminator) {
  for (std::size_t i = 0; i < terminator.size(); ++i) {
    char c = scan_state.line[static_cast<std::size_t>(at) + i];
    if (c == '\n' || c == END_MARK || c != terminator[i]) return false;
  }
  return true;
}

// A delimited construct that starts with the `start_length` characters at the position. At
// the end of the file its text becomes END_TEXT (status 4); a control character ends it early,
// the terminator being added to the text unless it runs to the end of its line.
int32_t scan_delimited(const LEXTABLE* table, int32_t start_length, std::string_view terminator, int32_t code,
                       int32_t& status) {
  // The start name, for looking its code up when the case is ignored (the line may change).
  char start[LEX_NAME_MAX + 1];
  if (scan_state.case_flag) {
    std::memcpy(start, scan_state.line + scan_state.pos, static_cast<std::size_t>(start_length));
    start[start_length] = 0;
  }
  const bool to_line_end = terminator == "##EOL";
  const char first = to_line_end ? 0 : terminator[0];
  take_to(scan_state.pos, scan_state.pos + start_length);
  for (;;) {
    const char* s = scan_state.line;
    const int32_t r = text_run_end(scan_state.pos, first);
    take_to(scan_state.pos, r);
    const char c = s[r];
    if (c == '\n') {
      if (to_line_end) break;
      add("\n");
      read_line(status);
      continue;
    }
    if (c == END_MARK) {
      scanned_text().assign(END_TEXT);
      report(status, LEX_OPEN_COMMENT);
      break;
    }
    if (has(c, CONTROL)) {
      if (!to_line_end) add(terminator);
      break;
    }
    if (LEXMATCHTEXT(r, terminator)) {
      take_to(r, r + static_cast<int32_t>(terminator.size()));
      break;
    }
    take_to(r, r + 1);
  }
  // The code of the start name (the matched entry's own, unless the case is ignored).
  return scan_state.case_flag ? LEXSYMBOLCODE(table, true, start) : code;
}

// The fixed rules, given the first `taken` characters of the symbol that a name of the table
// began with (an identifier-like start text, or the characters of a failed match).
int32_t scan_fixed_rules(const MatchIndex& ix, int32_t taken, int32_t& status) {
  const int32_t p = scan_state.pos;
  const int32_t q = p + taken;
  const std::string_view so_far(scan_state.line + p, static_cast<std::size_t>(taken));
  const char c = scan_state.line[q];
  if (taken > 0 ? is_xml_name(so_far) : has(c, XML_START)) {
    if (scan_state.id != LEX_UNKNOWN && (taken > 0 ? is_identifier(so_far) : has(c, ID_START)))
      return take_name(q, ID_CHAR, scan_state.id);
    if (scan_state.xmlid != LEX_UNKNOWN) return take_name(q, XML_CHAR, scan_state.xmlid);
    take_to(p, taken > 0 ? q : q + 1);
    return LEX_UNKNOWN;
  }
  // The characters a failed match read come back as one unknown symbol of their own.
  if (taken > 0) {
    take_to(p, q);
    return LEX_UNKNOWN;
  }
  if (c == '\'' || c == '"') return ix.class_code[scan_string(status)];
  if (has(c, BLANK)) {
    take_to(p, skip(p, BLANK));
    return scan_state.whitespace;
  }
  if (c == '\n') {
    add("\\n");
    read_line(status);
    return scan_state.eol;
  }
  if (c == END_MARK) {
    add(END_TEXT);
    return LEX_EOF;
  }
  if (has(c, CONTROL)) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const unsigned char u = static_cast<unsigned char>(c);
    const char text[4] = {'\\', 'x', hex[u >> 4], hex[u & 15]};
    add(std::string_view(text, 4));
    ++scan_state.pos;
    return LEX_UNKNOWN;
  }
  take_to(p, p + 1);
  return LEX_UNKNOWN;
}

// The fixed rules after a match that found no entry; an identifier that the characters read
// begin is taken at once (an identifier is an XML name too, so the fixed rules would take it).
inline int32_t scan_unlisted(const MatchIndex& ix, const Match& m, int32_t& status) {
  if (m.length > 0 && m.identifier && scan_state.id != LEX_UNKNOWN)
    return take_name(scan_state.pos + m.length, ID_CHAR, scan_state.id);
  return scan_fixed_rules(ix, m.length, status);
}

// The rules from the longest match on, for a symbol that is no number and no identifier whose
// first character begins no name.
int32_t scan_listed(const MatchIndex& ix, const LEXTABLE* table, int32_t& status, bool& delimited) {
  const char* s = scan_state.line;
  const int32_t p = scan_state.pos;
  const Match m = LEXMATCHSYMBOL(ix, s + p, scan_state.case_flag);
  if (m.entry == 0) return scan_unlisted(ix, m, status);
  const std::string_view matched(s + p, static_cast<std::size_t>(m.length));
  const char after = s[p + m.length];
  const bool identifier_goes_on = scan_state.id != LEX_UNKNOWN && m.identifier && has(after, ID_CHAR);
  if (m.delimited) {
    if (identifier_goes_on) return scan_fixed_rules(ix, m.length, status);
    delimited = true;
    return scan_delimited(table, m.length, table->entry(m.entry).terminator, m.code, status);
  }
  // A keyword that an identifier goes on from is the start of that identifier.
  if (identifier_goes_on) return take_name(p + m.length, ID_CHAR, scan_state.id);
  if (scan_state.xmlid != LEX_UNKNOWN && m.xml_name && has(after, XML_CHAR))
    return take_name(p + m.length, XML_CHAR, scan_state.xmlid);
  take_to(p, p + m.length);
  // Class names in the input never act as symbols.
  if (matched.starts_with("##") && LEXISCLASSNAME(matched, scan_state.case_flag)) return LEX_UNKNOWN;
  return m.code;
}

// One symbol at the position into the scanned text; its code. `delimited` tells a delimited
// construct.
int32_t scan_symbol(const MatchIndex& ix, const LEXTABLE* table, int32_t& status, bool& delimited) {
  const char* s = scan_state.line;
  const int32_t p = scan_state.pos;
  if (has(s[p], DIGIT) || (s[p] == '.' && has(s[p + 1], DIGIT))) return ix.class_code[scan_number()];
  // An identifier whose first character begins no name of the table (the most common symbol).
  if (has(s[p], ID_START) && scan_state.id != LEX_UNKNOWN && ix.root[upper_if(scan_state.case_flag, s[p])] == 0)
    return take_name(p + 1, ID_CHAR, scan_state.id);
  // Likewise an XML name (where identifiers do not take it) or a quoted string: the fixed rules
  // would take them just so.
  if (ix.root[upper_if(scan_state.case_flag, s[p])] == 0) {
    if (has(s[p], XML_START) && scan_state.xmlid != LEX_UNKNOWN &&
        !(scan_state.id != LEX_UNKNOWN && has(s[p], ID_START)))
      return take_name(p + 1, XML_CHAR, scan_state.xmlid);
    if (s[p] == '\'' || s[p] == '"') return ix.class_code[scan_string(status)];
  }
  return scan_listed(ix, table, status, delimited);
}

// The position after the blanks at `p` when blanks have code 0 (they would be scanned only to
// be dropped); `p` otherwise.
inline int32_t after_dropped_blanks(int32_t p) {
  if (!scan_state.drop_blanks) return p;
  const char* q = scan_state.line + p;
  while (has(*q, BLANK)) ++q;
  return static_cast<int32_t>(q - scan_state.line);
}

// Steps over blanks and line ends whose class code is 0 from `p`, which it moves; the rule of
// the character it stops at.
inline uint8_t skip_dropped(const uint8_t* rules, int32_t& p, int32_t& status) {
  const char* s = scan_state.line;
  for (;;) {
    p = after_dropped_blanks(p);
    const uint8_t rule = rules[static_cast<unsigned char>(s[p])];
    if (rule != START_SKIP_LINE_END) return rule;
    read_line(status);
    p = 0;
  }
}

// The start table variant of the state: case folded, line ends dropped, identifiers on.
uint8_t start_variant() {
  return static_cast<uint8_t>((scan_state.case_flag ? START_FOLD : 0) |
                              (scan_state.eol == 0 ? START_DROP_LINE_ENDS : 0) |
                              (scan_state.id != LEX_UNKNOWN ? START_IDENTIFIERS : 0));
}

std::string plain(std::string_view text) { return std::string(text.substr(0, PLAIN_MAX)); }

// Copies into a caller's buffer; the length copied.
int32_t copy_out(std::string_view text, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return 0;
  kesh::put_text(buffer, size, text);
  return static_cast<int32_t>(std::min(text.size(), static_cast<std::size_t>(size - 1)));
}

std::string_view line_view() { return {scan_state.line, static_cast<std::size_t>(scan_state.line_length)}; }

std::string_view remainder_view() {
  if (scan_state.pos < 0 || scan_state.pos > LEX_LINE_MAX) return {};
  return line_view().substr(std::min(static_cast<std::size_t>(scan_state.pos), line_view().size()));
}

char char_at(int32_t offset) {
  int32_t at = scan_state.pos + offset;
  return at >= 0 && at < static_cast<int32_t>(sizeof scan_state.line) ? scan_state.line[at] : 0;
}

// Makes the scanned symbol the current one; the current one becomes the previous symbol unless
// it is white space, a line end, unknown or a delimited construct (`delimited` tells the latter).
inline void hand_on(int32_t code, bool delimited) {
  // Chosen without branches: which symbol stays previous depends on the input.
  const bool significant = (current_code != LEX_UNKNOWN) & (current_code != scan_state.whitespace) &
                           (current_code != scan_state.eol) & !delimited;
  Text* const text = scan_state.text;
  Text* const prev = scan_state.prev;
  scan_state.prev = significant ? text : prev;
  scan_state.text = scan_state.next;
  scan_state.next = significant ? prev : text;
  current_code = code;
}

// Ends a LEXNEXT called on `start_line`: a line end read on the way is reported, and the scanned
// symbol becomes the current one.
inline void finish_next(int32_t code, bool delimited, int32_t start_line, int32_t& status) {
  if (scan_state.line_number != start_line) report(status, LEX_NEWLINE);
  hand_on(code, delimited);
}

// LEXNEXT through every rule, from the position; `start_line` is the line it was called on.
[[gnu::noinline]] void next_symbol(const LEXTABLE* table, int32_t& status, int32_t start_line) {
  Text& scanned = scanned_text();
  int32_t code = LEX_EOF;
  bool delimited = false;
  if (!scan_state.file.is_open()) {
    scan_state.symbol_line = scan_state.line_number;
    scanned.assign(END_TEXT);
  } else {
    const MatchIndex& ix = index_of(table);
    const uint8_t* rules = ix.start[scan_state.start_variant].data();
    do {
      skip_dropped(rules, scan_state.pos, status);
      scan_state.symbol_line = scan_state.line_number;
      scanned.clear();
      delimited = false;
      code = scan_symbol(ix, table, status, delimited);
    } while (code == 0 || scanned.empty());
  }
  finish_next(code, delimited, start_line, status);
}

// Makes the characters of the line from `p` up to `end` the current symbol, of the code, and
// moves the position to `end`.
inline void take_symbol(int32_t p, int32_t end, int32_t code) {
  scan_state.symbol_line = scan_state.line_number;
  // The text in whole blocks of 16 bytes: the line and the text have room for the last one.
  Text& t = scanned_text();
  const int32_t n = end - p;
  int32_t i = 0;
  do {
    std::memcpy(t.data + i, scan_state.line + p + i, 16);
    i += 16;
  } while (i < n);
  t.size = static_cast<std::size_t>(n);
  scan_state.pos = end;
  hand_on(code, false);
}

// LEXNEXT from a name of the table at `p`, or from a word as long as one: a keyword or mark, an
// identifier that a name begins, or a delimited construct; all else (names beginning with "#",
// XML names going on from a name, symbols of code 0) through every rule.
[[gnu::noinline]] void next_name(const MatchIndex& ix, const LEXTABLE* table, int32_t p, int32_t& status) {
  const char* s = scan_state.line;
  const Match m = LEXMATCHSYMBOL(ix, s + p, scan_state.case_flag);
  const bool id = scan_state.id != LEX_UNKNOWN;
  int32_t end = 0;
  int32_t code = 0;
  if (m.entry == 0) {
    // The start of an identifier that no entry is.
    if (m.length > 0 && m.identifier && id) {
      end = skip(p + m.length, ID_CHAR);
      code = scan_state.id;
    }
  } else if (s[p] != '#') {
    const char after = s[p + m.length];
    if (id && m.identifier && has(after, ID_CHAR)) {
      // A name of the table that an identifier goes on from.
      end = skip(p + m.length, ID_CHAR);
      code = scan_state.id;
    } else if (m.delimited) {
      // Read to its terminator here; one of code 0 is dropped and the scan goes on.
      const int32_t start_line = scan_state.line_number;
      scan_state.pos = p;
      scan_state.symbol_line = start_line;
      scanned_text().clear();
      code = scan_delimited(table, m.length, table->entry(m.entry).terminator, m.code, status);
      if (code != 0 && !scanned_text().empty()) {
        finish_next(code, true, start_line, status);
        return;
      }
      next_symbol(table, status, start_line);
      return;
    } else if (!(scan_state.xmlid != LEX_UNKNOWN && m.xml_name && has(after, XML_CHAR))) {
      end = p + m.length;
      code = m.code;
    }
  }
  if (code != 0) {
    take_symbol(p, end, code);
    return;
  }
  scan_state.pos = p;
  next_symbol(table, status, scan_state.line_number);
}

// LEXNEXT from the LF at the position, which is dropped: the lines are read up to the first
// character that is neither a dropped blank nor a dropped line end, the symbol is scanned
// there, and the line end is reported.
[[gnu::noinline]] void next_after_line_end(const LEXTABLE* table, int32_t& status) {
  const int32_t start_line = scan_state.line_number;
  skip_dropped(table->built_index()->start[scan_state.start_variant].data(), scan_state.pos, status);
  int32_t rest = LEX_OK;
  LEXNEXT(table, rest);
  report(status, rest);
  if (scan_state.line_number != start_line) report(status, LEX_NEWLINE);
}

}  // namespace

// ---- Scanning ------------------------------------------------------------------------------------

void LEXOPEN(std::string_view file_name, const LEXTABLE* table, bool case_flag, int32_t& status) {
  status = LEX_OK;
  if (scan_state.file.is_open() || file_name.empty() || table == nullptr || table->count() == 0) return;
  clear_state();
  scan_state.block = std::make_unique<char[]>(READ_BLOCK);
  if (FILEOPEN(file_name, 'R', scan_state.file) != 0) {
    clear_state();
    return;
  }
  const MatchIndex& ix = table->match_index();
  scan_state.id = ix.class_code[CLASS_ID];
  scan_state.xmlid = ix.class_code[CLASS_XMLID];
  scan_state.mlsq = ix.class_code[CLASS_MLSQSTR];
  scan_state.mldq = ix.class_code[CLASS_MLDQSTR];
  scan_state.whitespace = ix.class_code[CLASS_WHITESPACE];
  scan_state.eol = ix.class_code[CLASS_EOL];
  scan_state.name = std::string(file_name.substr(0, PLAIN_MAX));
  scan_state.case_flag = case_flag;
  scan_state.start_variant = start_variant();
  scan_state.drop_blanks = scan_state.whitespace == 0;
  int32_t first_line = LEX_OK;
  read_line(first_line);
  LEXNEXT(table, status);
  report(status, first_line);
}

void LEXCLOSE() {
  FILECLOSE(scan_state.file);
  clear_state();
  if constexpr (os::invariants_on) check_state();
}

namespace {

void next_step(const LEXTABLE* table, int32_t& status) {
  status = LEX_OK;
  // The common symbols (identifiers, marks, numbers) are taken here by the rule their first
  // character leads to, with nothing called on the way; names, line ends and all other
  // symbols, and those of code 0, go on in functions of their own.
  const MatchIndex* const ix = table != nullptr ? table->built_index() : nullptr;
  if (ix == nullptr || !scan_state.file.is_open()) {
    next_symbol(table, status, scan_state.line_number);
    return;
  }
  const char* const s = scan_state.line;
  const int32_t p = after_dropped_blanks(scan_state.pos);
  const uint8_t rule = ix->start[scan_state.start_variant][static_cast<unsigned char>(s[p])];
  int32_t end = 0;
  int32_t code = 0;
  TokenClass cls = CLASS_NONE;
  switch (rule) {
    case START_MARK:
      end = p + 1;
      code = ix->mark_code[scan_state.case_flag ? 1 : 0][static_cast<unsigned char>(s[p])];
      break;
    case START_WORD:
      end = skip(p + 1, ID_CHAR);
      code = scan_state.id;
      break;
    case START_KEYWORD:
      // An identifier, unless a name of its length begins with its first character.
      end = skip(p + 1, ID_CHAR);
      if (end - p <= LEX_NAME_MAX && ((ix->name_lengths[upper_if(scan_state.case_flag, s[p])] >> (end - p)) & 1) != 0) {
        next_name(*ix, table, p, status);
        return;
      }
      code = scan_state.id;
      break;
    case START_NAME:
      next_name(*ix, table, p, status);
      return;
    case START_PAIR: {
      const std::size_t fold = scan_state.case_flag ? 1 : 0;
      const std::size_t at = ix->pair_slot[static_cast<unsigned char>(s[p])] * 256u + static_cast<unsigned char>(s[p + 1]);
      const uint8_t length = ix->pair_length[fold][at];
      if (length == 0) {
        next_name(*ix, table, p, status);
        return;
      }
      end = p + length;
      code = ix->pair_code[fold][at];
      break;
    }
    case START_DIGIT:
      end = number_end(p, cls);
      code = ix->class_code[cls];
      break;
    case START_ZERO:
      end = numeral_end(p, cls);
      code = ix->class_code[cls];
      break;
    case START_SKIP_LINE_END:
      scan_state.pos = p;
      next_after_line_end(table, status);
      return;
    default:
      break;
  }
  if (code == 0) {
    // Every other symbol through every rule.
    scan_state.pos = p;
    next_symbol(table, status, scan_state.line_number);
    return;
  }
  take_symbol(p, end, code);
}

}  // namespace

void LEXNEXT(const LEXTABLE* table, int32_t& status) {
  if constexpr (os::invariants_on) {
    const Where before = where_now();
    next_step(table, status);
    check_step(before);
  } else {
    next_step(table, status);
  }
}

void LEXSKIPCHAR(const LEXTABLE*, int32_t& status) {
  status = LEX_OK;
  [[maybe_unused]] const Where before = where_now();
  const int32_t start_line = scan_state.line_number;
  if (scan_state.file.is_open() && scan_state.line[scan_state.pos] != END_MARK) {
    if (scan_state.line[scan_state.pos] == '\n')
      read_line(status);
    else
      ++scan_state.pos;
  }
  if (scan_state.line_number != start_line) report(status, LEX_NEWLINE);
  current_code = 0;
  current_text().clear();
  if constexpr (os::invariants_on) check_step(before);
}

std::string_view LEXLINEREST() {
  if (scan_state.pos < 0 || scan_state.pos >= scan_state.line_length) return {};
  return {scan_state.line + scan_state.pos, static_cast<std::size_t>(scan_state.line_length - 1 - scan_state.pos)};
}

void LEXSKIPCHARS(int32_t n) {
  if (n < 1) return;
  scan_state.pos += std::min(n, static_cast<int32_t>(LEXLINEREST().size()));
  current_code = 0;
  current_text().clear();
  if constexpr (os::invariants_on) check_state();
}

std::string LEXSYMBOLTEXT() { return plain(current_text().view()); }
void LEXSYMBOLTEXT_BUF(char* buffer, int32_t size) { copy_out(current_text().view(), buffer, size); }
std::string_view LEXSYMBOLVIEW() { return current_text().view(); }
std::string LEXPREVTEXT() { return plain(previous_text().view()); }
void LEXPREVTEXT_BUF(char* buffer, int32_t size) { copy_out(previous_text().view(), buffer, size); }
int32_t LEXPOS() { return scan_state.pos; }
int32_t LEXLINENUMBER() { return scan_state.line_number; }
int32_t LEXSYMBOLLINE() { return scan_state.symbol_line; }
std::string LEXLINETEXT() { return plain(line_view()); }
int32_t LEXLINETEXT_BUF(char* buffer, int32_t size) { return copy_out(line_view(), buffer, size); }
std::string LEXREMAINDER() { return plain(remainder_view()); }
int32_t LEXREMAINDER_BUF(char* buffer, int32_t size) { return copy_out(remainder_view(), buffer, size); }
std::string LEXFILENAME() { return scan_state.name; }
char LEXCHAR() { return char_at(0); }
char LEXNEXTCHAR() { return char_at(1); }

char LEXTHIRDCHAR() {
  auto ends = [](char c) { return c == 0 || c == '\n' || c == END_MARK; };
  return ends(char_at(0)) || ends(char_at(1)) ? 0 : char_at(2);
}

void LEXSTATETEXT(char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return;
  const std::size_t room = static_cast<std::size_t>(size - 1);
  std::string out;
  auto item = [&](std::string_view label, std::string_view value) {
    for (std::string_view part : {label, value, std::string_view("\n")})
      out.append(part.substr(0, room - out.size()));
  };
  auto escaped = [](std::string_view text) {
    Str s;
    STRESCAPE(text, s);
    return std::string(std::string_view(s).substr(0, LEX_TEXT_MAX));
  };
  // A character of code 0 (no line, or past its end) is shown as nothing.
  auto character = [](const char& c) { return c != 0 ? std::string_view(&c, 1) : std::string_view(); };
  const char here = LEXCHAR();
  const char after = LEXNEXTCHAR();
  item("Char = ", character(here));
  item("ExtraChar = ", character(after));
  item("InputFilename = ", scan_state.name);
  item("LineNumber = ", std::to_string(scan_state.line_number));
  item("LineStr = ", escaped(line_view()));
  item("LineRemainder = ", escaped(remainder_view()));
  item("PreviousSymbolStr = ", previous_text().view());
  item("SymbolStr = ", current_text().view());
  kesh::put_text(buffer, size, out);
}

}  // namespace rt
