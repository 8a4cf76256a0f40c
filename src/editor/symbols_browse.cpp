// SYMBOLS: browse-information files read through the load and save engine as a delimited file of
// Tsymbol records, the compiler options and debug levels they carry, display texts and list items.
#include <array>

#include "datafiles/load_save.h"
#include "editor/symbols.h"
#include "editor/symbols_scan.h"
#include "library/product.h"
#include "library/system.h"
#include "os/lines.h"
#include "os/text.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/items.h"
#include "runtime/pictures.h"
#include "runtime/reference.h"
#include "runtime/strings.h"

namespace SYMBOLS {

// Reads browse information into Tsymbol records and answers questions from them. SYMLOAD does the
// reading: SYMGETOPTIONS looks through its result for the program's comment, the debug level
// functions search that comment for "-d" options, and SYMADDSYMBOLS turns the symbols into rows of
// a list control. The column order lives in FIELD_WIDTHS, which the record type and take_symbol
// both follow, so a change to one needs the others. The unit state declared here decides whether
// start-up and clean-up run their bodies.
rt::UnitState unit;

namespace {

const char* const CLASS = "SYMBOLS";
constexpr int32_t ERR_PRECONDITION = 684;

// The Tsymbol fields as record components, in file order: a text's width, or 0 for an integer.
constexpr std::array<int32_t, 19> FIELD_WIDTHS = {
    NAME_WIDTH, 0, SIGNATURE_WIDTH, NAME_WIDTH, 0, 0, 0, NAME_WIDTH, 0, 0, 0, 0, 0, 0,
    DISAMBIG_WIDTH, NAME_WIDTH, 0, 0, COMMENT_WIDTH};

// A record of tsymbol_type() into a symbol, its components read straight (component n is
// fields[n - 1]); texts are taken over rather than copied, and cut to their widths.
void take_symbol(rt::Value& record, Tsymbol& s) {
  // The component numbers below have to match FIELD_WIDTHS entry by entry: a text read at a place
  // whose width is 0 would be cut to nothing.
  std::vector<rt::Value>& fields = record.as_record().components;
  auto text = [&fields](std::string& to, int n) {
    const auto k = static_cast<std::size_t>(n - 1);
    to = fields[k].as_str().take();
    const auto width = static_cast<std::size_t>(FIELD_WIDTHS[k]);
    if (to.size() > width) to.resize(width);
  };
  auto number = [&fields](int n) { return fields[static_cast<std::size_t>(n - 1)].as_int(); };
  text(s.name, 1);
  s.scope = number(2);
  text(s.signature, 3);
  text(s.sort, 4);
  s.decline = number(5);
  s.impline = number(6);
  s.useline = number(7);
  text(s.classname, 8);
  s.lb1 = number(9);
  s.ub1 = number(10);
  s.lb2 = number(11);
  s.ub2 = number(12);
  s.lb3 = number(13);
  s.ub3 = number(14);
  text(s.disambig, 15);
  text(s.typename_, 16);
  s.compno = number(17);
  s.constvalue = number(18);
  text(s.comment, 19);
}

bool is_symbol_source(std::string_view file) {
  const std::string ext = SYSTEM::FILEGETEXT(file);
  return os::equal_fold(ext, SYSTEM::EXT_SYM) || os::equal_fold(ext, PRODUCT::SOURCE_EXT);
}

}  // namespace

rt::Value tsymbol_type() {
  std::vector<rt::Value> fields;
  fields.reserve(FIELD_WIDTHS.size());
  // Texts are read unbounded and cut to their widths afterwards, without an error: a name that
  // does not fit is no reason to stop the environment.
  for (int32_t width : FIELD_WIDTHS) fields.push_back(width > 0 ? rt::Value::string() : rt::Value::integer(0));
  return rt::Value::record(std::move(fields));
}

// The list is emptied before the read, so after a failed load the caller holds no symbols rather
// than those of an earlier file.
void SYMLOAD(std::string_view file, SymbolList& symbols) {
  rt::Call call(CLASS, "SYMLOAD");
  symbols.clear();
  rt::Value list = rt::Value::list(tsymbol_type());
  rt::LOADFILE_LIST(file, rt::FILE_DELIMITED, rt::Value(), list);
  if (rt::check()) return;
  auto& items = list.as_list().items;
  symbols.reserve(items.size());
  // The records lose their texts here, which costs nothing because the list is local and dropped
  // on return.
  for (rt::Value& record : items) take_symbol(record, symbols.emplace_back());
}

// The options are the first non-empty comment of a symbol whose name and sort are both "program",
// matched in lower case. The result is empty when there is none or when the load failed.
std::string SYMGETOPTIONS(std::string_view file) {
  rt::Call call(CLASS, "SYMGETOPTIONS");
  SymbolList symbols;
  SYMLOAD(file, symbols);
  for (Tsymbol& s : symbols)
    if (s.name == "program" && s.sort == "program" && !s.comment.empty()) return std::move(s.comment);
  return {};
}

// Gives 0, 1 or 2, or -1 when the level is unknown. A file of another extension also raises an
// error, so SYMGETDEBUGLEVELS tests the extension before calling.
int32_t SYMGETDEBUGLEVEL(std::string_view file) {
  rt::Call call(CLASS, "SYMGETDEBUGLEVEL");
  if (!is_symbol_source(file)) {
    rt::raise(ERR_PRECONDITION);
    rt::check();
    return -1;
  }
  // A name that already ends in ".sym", in any case, is the file itself: here "C.SYM" and
  // "C.sym" are two files.
  const std::string symfile = os::equal_fold(SYSTEM::FILEGETEXT(file), SYSTEM::EXT_SYM)
                                  ? std::string(file)
                                  : rt::CHANGEEXTENSION(file, SYSTEM::EXT_SYM);
  // A missing or empty symbol file means an unknown level, not an error.
  if (rt::FILESIZE(symfile) <= 0) return -1;
  const std::string options = SYMGETOPTIONS(symfile);
  // The search runs from the highest level down, so options holding both "-d0" and "-d2" give 2.
  for (int32_t level = 2; level >= 0; --level)
    if (rt::STRSEARCH(options, "-d" + std::to_string(level), 1, rt::STR_IGNORECASE) > 0) return level;
  return -1;
}

// Writes one line per name, -1 included, so that the result stays in step with the file list;
// SYMGETDEBUGFLAGS refuses lists of unequal length.
std::string SYMGETDEBUGLEVELS(std::string_view files) {
  rt::Call call(CLASS, "SYMGETDEBUGLEVELS");
  std::string levels;
  for (const std::string& name : os::ended_lines_trimmed(files)) {
    levels += std::to_string(is_symbol_source(name) ? SYMGETDEBUGLEVEL(name) : -1);
    levels += '\n';
  }
  return levels;
}

void SYMGETDEBUGFLAGS(std::string_view files, std::string_view levels, bool& all0, bool& all1, bool& all2,
                      bool& allknown) {
  rt::Call call(CLASS, "SYMGETDEBUGFLAGS");
  all0 = all1 = all2 = allknown = false;
  if (rt::STRLINECOUNT(files) != rt::STRLINECOUNT(levels)) {
    rt::raise(ERR_PRECONDITION);
    rt::check();
    return;
  }
  // With no files nothing is known, so the flags stay false instead of being true of an empty
  // list.
  if (rt::STRLINECOUNT(levels) == 0) return;
  // The flags start true and are only knocked out from here on. Levels "2" and "2" leave all2 and
  // allknown; "2" and "1" leave allknown alone; a "-1" clears all four for good.
  all0 = all1 = all2 = allknown = true;
  for (const std::string& level : os::ended_lines_trimmed(levels)) {
    if (level == "2") all1 = all0 = false;
    else if (level == "1") all2 = all0 = false;
    else if (level == "0") all2 = all1 = false;
    else all0 = all1 = all2 = allknown = false;
  }
}

// Replaces the tokens one after another throughout the pattern. A visual object with a signature
// is shown as both: name "main" and signature "button1" give "main.button1". "$FILENAME$" is left
// as it stands, for SYMADDSYMBOLS to fill in.
std::string SYMFORMATSTR(const Tsymbol& symbol, std::string_view pattern) {
  const bool visual = os::equal_fold(symbol.sort, "visualobject") && !symbol.signature.empty();
  const char* const scopes[] = {"", "public_scope", "private_scope", "function_scope"};
  // The range test keeps the index inside the four scopes; any other value shows as an empty text.
  const std::string scope = symbol.scope >= 1 && symbol.scope <= 3 ? scopes[symbol.scope] : "";
  const std::pair<std::string_view, std::string> values[] = {
      {"$NAME$", visual ? symbol.name + "." + symbol.signature : symbol.name},
      {"$SCOPE$", scope},
      {"$SIGNATURE$", symbol.signature},
      {"$SORT$", symbol.sort},
      {"$DECLINE$", std::to_string(symbol.decline)},
      {"$CLASSNAME$", symbol.classname},
      {"$TYPENAME$", symbol.typename_},
  };
  std::string text(pattern);
  for (const auto& [token, value] : values) text = SYSTEM::STRCHG(text, token, value, 1, SYSTEM::MAXINT, false);
  return text;
}

// The results run from 1 to 8, the same range SYMBOLS_UNITINIT goes through; a further picture
// means extending that loop too.
int32_t picture_number(const Tsymbol& symbol) {
  const std::string sort = os::fold(symbol.sort);
  if (sort == "CONST") return 1;
  if (sort == "TYPE") return 2;
  if (sort == "FUNCTION") return 3;
  if (sort == "VISUALOBJECT") return os::equal_fold(symbol.typename_, "window") ? 4 : 5;
  if (sort == "DEBUG") return 6;
  if (sort == "CLASS") return 7;
  return 8;
}

void SYMADDSYMBOLS(std::string_view symfile, std::string_view classfile, std::string_view pattern,
                   std::string_view filter, const rt::Value& control) {
  std::vector<int32_t> lines;
  SYMADDSYMBOLS(symfile, classfile, pattern, filter, control, lines);
}

// Adds the symbols that pass the filter as rows and appends the declaration line of each to
// `lines`, which is not cleared first. A control that is neither an Iconlist nor a Listbox is left
// alone without an error.
void SYMADDSYMBOLS(std::string_view symfile, std::string_view classfile, std::string_view pattern,
                   std::string_view filter, const rt::Value& control, std::vector<int32_t>& lines) {
  rt::Call call(CLASS, "SYMADDSYMBOLS");
  const std::string type = rt::GETTYPEOF(control);
  const bool icons = type == "Iconlist";
  if (!icons && type != "Listbox") return;
  const std::string file_text = SYSTEM::STRADDQUOTES(classfile);
  // The blanks on both sides make the search match whole words: " const type " contains " type "
  // but not " typ ".
  const std::string sorts = " " + std::string(filter) + " ";
  SymbolList symbols;
  SYMLOAD(symfile, symbols);
  for (const Tsymbol& s : symbols) {
    if (filter != "*" && rt::STRSEARCH(sorts, " " + s.sort + " ", 1, rt::STR_IGNORECASE) == 0) continue;
    // Private symbols with a component number are left out even when the filter is "*".
    if (s.scope == PRIVATE_SCOPE && s.compno != 0) continue;
    const std::string text = SYSTEM::STRCHG(SYMFORMATSTR(s, pattern), "$FILENAME$", file_text, 1, SYSTEM::MAXINT, false);
    if (icons) rt::ADDITEM_BITMAP(control, text, rt::TBITMAP(PICTURE(picture_number(s))));
    else rt::ADDITEM(control, text);
    // The check comes before the push, so `lines` holds nothing for a row whose adding failed.
    if (rt::check()) return;
    lines.push_back(s.decline);
  }
}

void SYMBOLS_UNITINIT() {
  if (!rt::unit_start(unit)) return;
  SYSTEM::SYSTEM_UNITINIT();
  PRODUCT::PRODUCT_UNITINIT();
  // Asks for each picture that picture_number can name.
  for (int32_t n = 1; n <= 8; ++n) PICTURE(n);
}

void SYMBOLS_UNITFINAL() {
  if (!rt::unit_final(unit)) return;
  SYSTEM::SYSTEM_UNITFINAL();
  PRODUCT::PRODUCT_UNITFINAL();
}

}  // namespace SYMBOLS
