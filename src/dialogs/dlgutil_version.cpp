// DLGUTIL's version-information block: a program's VERSIONINFO entry of its main resource script
// read into seven fields, written back from them, and the block for a program without one.
//
// Only the GUI library reads and writes the script; this file hands over and receives the
// entry's text. The texts of the string lines are written escaped (a double quote doubled, a
// backslash doubled, control characters as \n, \r, \t or \xHH) so that the entry stays one valid
// block whatever a field holds, and the reader, which undoes the escapes, gets the field back.
#include <string>

#include "dialogs/dlgutil.h"
#include "dialogs/dlgutil_detail.h"
#include "dialogs/text_scan.h"
#include "library/product.h"
#include "library/system.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/resources.h"
#include "runtime/strings.h"

namespace DLGUTIL {

namespace {

const char* const CLASS = "dlgutil";

constexpr std::string_view NO_MAIN_FILE_HINT = "Open a file in the program window then try again.";
// The product's web site, named in the default block's file description.
constexpr std::string_view WEB_SITE = "http://www.quendrel-ide.invalid";

// A text as it stands between the double quotes of a string line.
std::string escaped(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\"\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 32) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string string_line(std::string_view key, std::string_view text) {
  return "            VALUE \"" + std::string(key) + "\", \"" + escaped(text) + "\\0\"\n";
}

// The fixed lines of a block, after its two version lines and after its string lines.
constexpr std::string_view FIXED_INFO =
    "    FILEFLAGSMASK 0x3f\n"
    "    FILEFLAGS 0x0\n"
    "    FILEOS 0x10004\n"
    "    FILETYPE 0x1\n"
    "    FILESUBTYPE 0x0\n"
    "BEGIN\n"
    "    BLOCK \"StringFileInfo\"\n"
    "    BEGIN\n"
    "        BLOCK \"080904b0\"\n"
    "        BEGIN\n";
constexpr std::string_view TRAILER =
    "        END\n"
    "    END\n"
    "    BLOCK \"VarFileInfo\"\n"
    "    BEGIN\n"
    "        VALUE \"Translation\", 0x809, 1200\n"
    "    END\n"
    "END\n";

// The frame of a block around its string lines.
std::string block_of(std::string_view resource, std::string_view numbers, std::string_view strings) {
  std::string b(resource);
  b.append(" VERSIONINFO\n    FILEVERSION ").append(numbers);
  b.append("\n    PRODUCTVERSION ").append(numbers).append("\n");
  b.append(FIXED_INFO).append(strings).append(TRAILER);
  return b;
}

std::string joined(const int32_t (&n)[4], std::string_view separator) {
  std::string out = SYSTEM::STR(n[0]);
  for (int k = 1; k < 4; ++k) out += std::string(separator) + SYSTEM::STR(n[k]);
  return out;
}

// Whether the main file's name can be used; otherwise the message (first line) is shown.
bool have_main_file(std::string_view main_file, std::string_view message) {
  if (SYSTEM::FILECHK(main_file) == 1) return true;
  SYSTEM::MSGBOX(std::string(message) + std::string(SYSTEM::NEWLINE) + std::string(NO_MAIN_FILE_HINT));
  return false;
}

}  // namespace

void REMOVETRAILINGNULL(std::string_view text, std::string& result) {
  rt::Call call(CLASS, "REMOVETRAILINGNULL");
  rt::Str unescaped;
  rt::STRUNESCAPE(text, unescaped);
  result = unescaped.take();
  while (!result.empty() && result.back() == '\0') result.pop_back();
}

void VERSIONINFOTOFIELDS(std::string_view block, VersionFields& fields) {
  rt::Call call(CLASS, "VERSIONINFOTOFIELDS");
  fields = VersionFields();
  struct Key {
    std::string_view word;
    std::string VersionFields::*field;
  };
  static const Key keys[] = {
      {"\"COMMENTS\"", &VersionFields::comments},         {"\"COMPANYNAME\"", &VersionFields::company},
      {"\"LEGALCOPYRIGHT\"", &VersionFields::copyright},  {"\"LEGALTRADEMARKS\"", &VersionFields::trademarks},
      {"\"PRODUCTNAME\"", &VersionFields::product},       {"\"FILEDESCRIPTION\"", &VersionFields::description},
  };
  // One pass over the lines: only lines ended by a line feed count.
  dialogs::each_line(block, [&](std::string_view raw) {
    const std::string line = SYSTEM::STRRTRIMCRLF(raw);
    int32_t pos = 1;
    const std::string t1 = os::fold(dialogs::next_token(line, pos));
    const std::string t2 = os::fold(dialogs::next_token(line, pos));
    dialogs::next_token(line, pos);
    std::string t4 = dialogs::next_token(line, pos);
    if (t4.size() >= 2 && t4.front() == '"' && t4.back() == '"') t4 = t4.substr(1, t4.size() - 2);
    if (t1 == "VALUE") {
      for (const Key& k : keys) {
        if (t2 == k.word) {
          REMOVETRAILINGNULL(t4, fields.*k.field);
          return true;
        }
      }
    }
    if (t1 == "FILEVERSION") {
      // The word, then number, separator, number, separator, number, separator, number.
      pos = 1;
      dialogs::next_token(line, pos);
      std::string version;
      for (int k = 0; k < 4; ++k) {
        if (k > 0) {
          dialogs::next_token(line, pos);
          version += ' ';
        }
        version += dialogs::next_token(line, pos);
      }
      fields.version = version;
    }
    return true;
  });
}

bool LOADVERSIONINFO(std::string_view main_file, std::string_view resource, VersionFields& fields) {
  rt::Call call(CLASS, "LOADVERSIONINFO");
  fields = VersionFields();
  if (!have_main_file(main_file, "The Program Properties are not available because there is no main file.")) return true;
  const std::string rc_file = rt::CHANGEEXTENSION(main_file, SYSTEM::EXT_RC);
  if (rt::FILESIZE(rc_file) <= 0) return true;
  // The script is read even with no entry named: one that cannot be read or understood may hold
  // version information all the same.
  rt::Str text, message;
  rt::RESOURCEINFO(rc_file, "VERSIONINFO", "*", 0, text, message);
  const bool readable = message.empty();
  if (readable && !resource.empty()) rt::RESOURCEINFO(rc_file, "VERSIONINFO", resource, 0, text, message);
  if (!message.empty()) {
    SYSTEM::MSGBOX("Cannot load the Program Properties. The following error occurred:" +
                   std::string(SYSTEM::NEWLINE) + message.str());
    return readable;
  }
  if (!resource.empty() && !text.empty()) VERSIONINFOTOFIELDS(text.str(), fields);
  return true;
}

void FIELDSTOVERSIONINFO(std::string_view resource, const VersionFields& fields, std::string_view internal_name,
                         std::string& block) {
  rt::Call call(CLASS, "FIELDSTOVERSIONINFO");
  if (resource.empty()) {
    rt::raise(SYSTEM::ERR_PRECONDITIONS);
    rt::check();
    return;
  }
  int32_t n[4];
  detail::read_four_numbers(fields.version, n);
  const std::string numbers = joined(n, ",");
  std::string strings;
  strings += string_line("Comments", fields.comments);
  strings += string_line("CompanyName", fields.company);
  strings += string_line("FileDescription", fields.description);
  strings += string_line("FileVersion", numbers);
  strings += string_line("InternalName", internal_name);
  strings += string_line("LegalCopyright", fields.copyright);
  strings += string_line("LegalTrademarks", fields.trademarks);
  strings += string_line("OriginalFilename", internal_name);
  strings += string_line("ProductName", fields.product);
  strings += string_line("ProductVersion", numbers);
  block = block_of(resource, numbers, strings);
}

void GETDEFAULTVERSIONINFO(std::string_view internal_name, std::string& block) {
  rt::Call call(CLASS, "GETDEFAULTVERSIONINFO");
  if (internal_name.empty()) {
    rt::raise(SYSTEM::ERR_PRECONDITIONS);
    rt::check();
    return;
  }
  const int32_t n[4] = {PRODUCT::VERSION_MAJOR, PRODUCT::VERSION_MINOR, PRODUCT::RELEASE_NUMBER_VALUE, 0};
  const std::string version = std::string(PRODUCT::VERSION_NUMBER) + "." + std::string(PRODUCT::RELEASE_NUMBER);
  std::string strings;
  strings += string_line("CompanyName", "");
  strings += string_line("FileDescription", "Created by " + std::string(WEB_SITE));
  strings += string_line("FileVersion", version);
  strings += string_line("InternalName", internal_name);
  strings += string_line("OriginalFilename", internal_name);
  strings += string_line("ProductName", std::string(PRODUCT::PRODUCT_NAME) + " Application");
  strings += string_line("ProductVersion", version);
  block = block_of("VS_VERSION_INFO", joined(n, ","), strings);
}

void SAVEVERSIONINFO(std::string_view main_file, std::string_view resource, const VersionFields& fields,
                     bool& saved) {
  rt::Call call(CLASS, "SAVEVERSIONINFO");
  saved = false;
  if (resource.empty()) {
    rt::raise(SYSTEM::ERR_PRECONDITIONS);
    rt::check();
    return;
  }
  saved = true;
  if (!have_main_file(main_file, "The Program Properties cannot be updated because there is no main file.")) {
    saved = false;
    return;
  }
  const std::string rc_file = rt::CHANGEEXTENSION(main_file, SYSTEM::EXT_RC);
  std::string block;
  FIELDSTOVERSIONINFO(resource, fields, SYSTEM::FILEGETFNAME(main_file), block);
  rt::Str message;
  rt::RESOURCEWRITETEXT(rc_file, block, message);
  if (!message.empty()) {
    SYSTEM::MSGBOX("Cannot save the Program Properties. The following error occurred:" +
                   std::string(SYSTEM::NEWLINE) + message.str());
    saved = false;
  }
}

}  // namespace DLGUTIL
