// PROJEDIT: the program's version information edited as seven properties.
//
// The block itself (reading, building, writing into the main file's ".rc" script) belongs to
// DLGUTIL; this file decides what the Properties dialog shows and whether anything is written:
// only a value that differs from the one loaded (exact comparison) leads to a save.
#include <array>
#include <string>

#include "dialogs/dlgutil.h"
#include "dialogs/propedit.h"
#include "dialogs/proputil.h"
#include "library/shown_files.h"
#include "library/system.h"
#include "program/projedit.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/resources.h"
#include "shell/idecore.h"

namespace PROJEDIT {

namespace {

constexpr const char* CLASS = "PROJEDIT";
constexpr std::string_view HELP_TOPIC = "Program Properties";
constexpr std::string_view DEFAULT_ENTRY = "VS_VERSION_INFO";

// The properties in the order shown, with their type descriptors and their fields.
struct Property {
  std::string_view name, descriptor;
  std::string DLGUTIL::VersionFields::*field;
};
constexpr std::array<Property, 7> kProperties{{
    {"Comments", "String", &DLGUTIL::VersionFields::comments},
    {"CompanyName", "String", &DLGUTIL::VersionFields::company},
    {"LegalCopyright", "String", &DLGUTIL::VersionFields::copyright},
    {"LegalTrademarks", "String", &DLGUTIL::VersionFields::trademarks},
    {"ProductName", "String", &DLGUTIL::VersionFields::product},
    {"ProgramDescription", "String", &DLGUTIL::VersionFields::description},
    {"VersionNumber", "Integer[1:4]", &DLGUTIL::VersionFields::version},
}};

bool all_empty(const DLGUTIL::VersionFields& fields) {
  for (const Property& p : kProperties)
    if (!(fields.*p.field).empty()) return false;
  return true;
}

// The first blank-separated word of a text.
std::string first_word(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_first_of(" \t\r\n", start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

}  // namespace

void PROGRAMPROPERTIESDIALOG(std::string_view caption, std::string_view main_file, std::string_view entry,
                             std::string& result) {
  rt::Call call(CLASS, "PROGRAMPROPERTIESDIALOG", 0, PROJEDIT_ERRORHANDLER);
  result = "CANCEL";
  DLGUTIL::VersionFields fields;
  const bool known = DLGUTIL::LOADVERSIONINFO(main_file, entry, fields);
  if (rt::check() || !known) return;
  std::string name(entry);
  // The values as loaded (all empty for a missing entry): only an answer that differs is written.
  const DLGUTIL::VersionFields loaded = fields;
  if (all_empty(fields)) {
    // The default block is named after the program; without a usable main file there is no
    // name to give it, and the save below reports that there is no main file.
    const std::string internal_name = SYSTEM::FILEGETFNAME(main_file);
    name = std::string(DEFAULT_ENTRY);
    if (!internal_name.empty()) {
      std::string block;
      DLGUTIL::GETDEFAULTVERSIONINFO(internal_name, block);
      if (rt::check()) return;
      const std::string word = first_word(block);
      if (!word.empty()) name = word;
      DLGUTIL::VERSIONINFOTOFIELDS(block, fields);
      if (rt::check()) return;
    }
  }

  std::string names, descriptors, values;
  for (const Property& p : kProperties) {
    names += std::string(p.name) + '\n';
    descriptors += std::string(p.descriptor) + '\n';
    values += fields.*p.field + '\n';
  }
  // The block is read back as one listing of the script's entry, which holds LISTING_MAX
  // characters: OK refuses values that would make it longer, rather than have the fields after
  // the cut come back empty.
  PROPEDIT::Keeping keeping;
  if (!name.empty())
    keeping.elements.push_back({[&](std::string_view edited) {
                                  DLGUTIL::VersionFields shown = fields;
                                  for (const Property& p : kProperties)
                                    shown.*p.field = PROPUTIL::GETPROPVALUE(p.name, names, edited);
                                  std::string block;
                                  DLGUTIL::FIELDSTOVERSIONINFO(name, shown, SYSTEM::FILEGETFNAME(main_file), block);
                                  return block;
                                },
                                rt::LISTING_MAX});
  bool accepted = false;
  PROPEDIT::PROPERTIESDIALOG(caption, IDECORE::GETHELPFILE(), HELP_TOPIC, names, descriptors, values, accepted,
                             keeping);
  if (rt::check() || !accepted) return;

  result = "OK";
  bool differs = false;
  for (const Property& p : kProperties) {
    fields.*p.field = PROPUTIL::GETPROPVALUE(p.name, names, values);
    if (fields.*p.field != loaded.*p.field) differs = true;
  }
  if (!differs) return;
  bool saved = false;
  SYSTEM::write_shown_file(rt::CHANGEEXTENSION(main_file, ".rc"), [&] {
    DLGUTIL::SAVEVERSIONINFO(main_file, name, fields, saved);
    return saved;
  });
  if (rt::check() || !saved) return;
  result = "SAVE";
  PROJECTREFRESH(projecteditordlg());
}

}  // namespace PROJEDIT
