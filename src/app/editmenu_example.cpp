// EDITMENU's example code: recognising a clipboard text made of several files, each opened by a
// marker line ("// Name.cls"), taking the files' names and texts out of it, and the paste dialog
// that saves the files as a new program or pastes the text as it is.
//
// Every scan walks the text once, line by line; nothing is read past the text's end.
#include <algorithm>

#include "app/editmenu.h"
#include "datafiles/load_save.h"
#include "dialogs/commdlgs.h"
#include "dialogs/propedit.h"
#include "editor/outline.h"
#include "editor/textedit.h"
#include "library/product.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/dialogs.h"
#include "runtime/errors.h"
#include "runtime/lf_lines.h"
#include "runtime/text.h"
#include "runtime/windows.h"

namespace EDITMENU {

namespace {

constexpr const char* CLASS = "EDITMENU";

bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

}  // namespace

std::string GETCLIPBOARDTEXT(const rt::Value& clipboard) {
  rt::Call call(CLASS, "GETCLIPBOARDTEXT", 0, EDITMENU_ERRORHANDLER);
  return rt::GETTEXT_CLIPBOARD(clipboard);
}

std::string GETEXAMPLEFILENAME(std::string_view line) {
  std::size_t p = 0;
  while (p < line.size() && blank_or_tab(line[p])) ++p;
  if (line.substr(p, COMMENT.size()) != COMMENT) return {};
  p += COMMENT.size();
  while (p < line.size() && blank_or_tab(line[p])) ++p;
  const std::size_t begin = p;
  while (p < line.size() && SYSTEM::is_file_name_char(static_cast<unsigned char>(line[p]))) ++p;
  const std::string_view name = line.substr(begin, p - begin);
  while (p < line.size() && blank_or_tab(line[p])) ++p;
  if (p >= line.size() || (line[p] != '\r' && line[p] != '\n')) return {};
  // A longer name is no file this environment would write: no marker line.
  if (name.empty() || name.size() > static_cast<std::size_t>(MAX_FILE_NAME)) return {};
  const std::string base = SYSTEM::FILEGETFNAME(name);
  if (base.empty() || !PROPEDIT::ISALNUMSTR(base)) return {};
  const std::string ext = lower(SYSTEM::FILEGETEXT(name));
  if (ext != PRODUCT::SOURCE_EXT && ext != SYSTEM::EXT_RC) return {};
  return std::string(name);
}

bool ISEXAMPLE(std::string_view text) {
  const std::size_t p = text.find_first_not_of(" \t\r\n");
  if (p == std::string_view::npos || text.substr(p, COMMENT.size()) != COMMENT) return false;
  const std::size_t lf = text.find('\n', p);
  if (lf == std::string_view::npos) return false;
  return !GETEXAMPLEFILENAME(text.substr(p, lf + 1 - p)).empty();
}

std::string GETEXAMPLEFILENAMES(std::string_view text) {
  std::string names;
  rt::for_each_lf_line(text, [&](std::string_view line) {
    const std::string name = GETEXAMPLEFILENAME(line);
    if (!name.empty()) names += name + "\n";
    return true;
  });
  return names;
}

std::string GETEXAMPLETEXT(std::string_view text, std::string_view file) {
  const std::size_t first_lf = text.find('\n');
  const std::string line_end = first_lf != std::string_view::npos && first_lf >= 1 && text[first_lf - 1] == '\r'
                                   ? "\r\n"
                                   : "\n";
  const std::string whole = SYSTEM::STRRTRIMCRLF(text) + line_end;
  const std::string wanted = lower(file);
  bool inside = false;
  std::string result;
  rt::for_each_lf_line(whole, [&](std::string_view line) {
    const std::string name = GETEXAMPLEFILENAME(line);
    if (!name.empty()) inside = lower(name) == wanted;
    if (inside) result += line;
    return inside || result.empty();  // only the file's first block
  });
  return result;
}

void PASTEEXAMPLE(std::string_view text, const rt::Value& label) {
  rt::Call call(CLASS, "PASTEEXAMPLE", 0, EDITMENU_ERRORHANDLER);
  const std::string names = GETEXAMPLEFILENAMES(text);
  const std::string list = "\t\"" + SYSTEM::STRCHG(SYSTEM::STRRTRIMCRLF(names), "\n", "\"\n\t\"", 1) + "\"\n";
  rt::Str answer(rt::UNBOUNDED);
  rt::MSGBOX_RT("Edit-Paste",
                "The clipboard contains example code:\n\n" + list +
                    "\nDo you want to save the example as a new program?\n"
                    "Or do you want to paste it as normal text?\n",
                "New Program\nNormal Text\nCancel\n", answer);
  if (rt::check()) return;
  const std::string chosen = lower(answer.str());
  if (chosen == "normal text") {
    paste_text(text);
    return;
  }
  if (chosen != "new program") return;

  if (!COMMDLGS::CLOSEALL()) return;
  std::string first_saved, main_file;
  bool stopped = false;
  rt::for_each_lf_line(names, [&](std::string_view line) {
    const std::string name(line.substr(0, line.size() - 1));
    // The chosen name is used whole: a cut name would be another file.
    rt::Str file(rt::UNBOUNDED);
    rt::SAVEASDIALOG("Save File", 0, name, file);
    if (rt::check()) return true;
    if (file.empty()) {
      stopped = true;
      return false;
    }
    // Only a file that was written counts as saved; a failed write is reported by the handler
    // and the next file is offered.
    rt::SAVEFILE_STRING(file.str(), SYSTEM::FILE_TEXT, rt::Value(), rt::Value::string(GETEXAMPLETEXT(text, name)));
    if (rt::check()) return true;
    if (first_saved.empty()) first_saved = file.str();
    if (lower(SYSTEM::FILEGETEXT(file.str())) == PRODUCT::SOURCE_EXT && rt::ISMAINCLASS(file.str(), SYSTEM::FILE_TEXT))
      main_file = file.str();
    rt::check();
    return true;
  });
  if (stopped) return;
  const std::string& open = main_file.empty() ? first_saved : main_file;
  if (open.empty()) return;
  if (!SYSTEM::ISLOADED(TEXTEDIT::sdiedit)) {
    rt::LOAD(TEXTEDIT::sdiedit);
    if (rt::check()) return;
  }
  TEXTEDIT::EDITWNDOPEN(TEXTEDIT::sdiedit, open, true, 0);
  if (rt::check() || main_file.empty()) return;
  PROJEDIT::PROJECTOPEN(PROJEDIT::projecteditordlg(), "Program Window", main_file, label, 1, 0);
  rt::check();
}

}  // namespace EDITMENU
