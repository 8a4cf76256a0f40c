#include "shell/idecore_build.h"

#include "library/product.h"
#include "library/profstr.h"
#include "library/system_strings.h"
#include "os/text.h"
#include "shell/idecore.h"

namespace IDECORE {

// The pieces in order, each ended by one blank: the quoted compiler, /p1|/p2, /d1|/d2, /q, /v,
// /om, /os, /s<symbols>, the trimmed extra text, /i<folders>, /r<folder>, /lw<0..11>, the class
// file marker "^.cls". The result is trimmed; the stored line keeps its trailing blank.
std::string SAVECOMMANDLINE(int32_t precond, int32_t debug, int32_t quiet, int32_t verify, int32_t manifest, int32_t shortcut, int32_t symbols, const std::string& extra, const std::string& inherit, const std::string& resdir, int32_t lw, bool store) {
  std::string line = SYSTEM::STRADDQUOTES(GETCOMPILERDIR() + std::string(PRODUCT::COMPILER_EXE)) + " ";
  if (precond == 1 || precond == 2) line += "/p" + std::to_string(precond) + " ";
  if (debug == 1 || debug == 2) line += "/d" + std::to_string(debug) + " ";
  if (quiet == 1) line += "/q ";
  if (verify == 1) line += "/v ";
  if (manifest == 1) line += "/om ";
  if (shortcut == 1) line += "/os ";
  line += "/s" + std::to_string(symbols) + " ";
  std::string extra_trimmed = SYSTEM::STRTRIM(extra);
  if (!extra_trimmed.empty()) line += extra_trimmed + " ";
  if (!inherit.empty()) line += "/i" + SYSTEM::STRADDQUOTES(inherit) + " ";
  if (!resdir.empty()) line += "/r" + SYSTEM::STRADDQUOTES(resdir) + " ";
  if (lw >= 0 && lw <= 11) line += "/lw" + std::to_string(lw) + " ";
  line += "^" + std::string(PRODUCT::SOURCE_EXT) + " ";
  if (store) PROFSTR::PROFILESTRPUT(GETIDEINIFILE(), "tessel", os::fold(PRODUCT::SOURCE_EXT.substr(1)), line);
  return SYSTEM::STRTRIM(line);
}

}  // namespace IDECORE
