// Browse-information files (.sym): any bytes load as a symbol list or as no list at all (a
// malformed line spoils the file); every field stays within its width, and the options and debug
// level are read from any file.
#include <string>

#include "editor/symbols.h"
#include "fuzz_target.h"
#include "runtime/errors.h"

FUZZ_TARGET(browse_info) {
  const std::string path = fuzz::put_file("input.sym", input);
  SYMBOLS::SymbolList symbols;
  SYMBOLS::SYMLOAD(path, symbols);
  rt::clear();
  for (const SYMBOLS::Tsymbol& s : symbols) {
    fuzz::require(s.name.size() <= SYMBOLS::NAME_WIDTH, "a name within its width");
    fuzz::require(s.signature.size() <= SYMBOLS::SIGNATURE_WIDTH, "a signature within its width");
    fuzz::require(s.disambig.size() <= SYMBOLS::DISAMBIG_WIDTH, "a disambiguation within its width");
    fuzz::require(s.comment.size() <= SYMBOLS::COMMENT_WIDTH, "a comment within its width");
    SYMBOLS::SYMFORMATSTR(s, "$NAME$ $SCOPE$ $SIGNATURE$ $SORT$ $DECLINE$ $CLASSNAME$ $TYPENAME$");
    const int32_t picture = SYMBOLS::picture_number(s);
    fuzz::require(picture >= 1 && picture <= 8, "one of the eight pictures");
  }
  SYMBOLS::SYMGETOPTIONS(path);
  const int32_t level = SYMBOLS::SYMGETDEBUGLEVEL(path);
  fuzz::require(level >= -1 && level <= 2, "a debug level of -1 to 2");
  rt::clear();
}
