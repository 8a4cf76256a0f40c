// PROPEDIT's object types, defaults and names: the GUI library's property list of a control
// type, a new object's property list at its defaults, and the next free object name of a type.
#include <string>
#include <string_view>

#include "dialogs/propedit.h"
#include "dialogs/text_scan.h"
#include "library/system.h"
#include "runtime/resources.h"
#include "runtime/strings.h"

namespace PROPEDIT {

namespace {

const char* const CLASS = "propedit";


}  // namespace

std::string GETOBJECTTYPELIST(std::string_view type) {
  rt::Call call(CLASS, "GETOBJECTTYPELIST");
  rt::Str list;
  rt::RESOURCETYPELIST(type, list);
  return list.take();
}

std::string GETOBJECTDEFAULTS(std::string_view type) {
  rt::Call call(CLASS, "GETOBJECTDEFAULTS");
  std::string result;
  dialogs::each_line(GETOBJECTTYPELIST(type), [&](std::string_view line) {
    const std::string name = dialogs::first_token(line);
    std::string value;
    if (name == "FORECOLOUR" || name == "FORECOLOR") {
      value = "0x000000";
    } else if (name == "BACKCOLOUR" || name == "BACKCOLOR") {
      value = "0xFFFFFF";
    } else if (name == "TYPEOF") {
      value = STRNAMECASE(type);
    } else {
      // The descriptor: the rest of the line after the name and its separating blank.
      const std::string_view descriptor = line.size() > name.size() ? line.substr(name.size() + 1) : std::string_view();
      std::string message;
      CHECKVALUE(descriptor, "", message, value);
    }
    result += name + "=" + value + std::string(SYSTEM::NEWLINE);
    return true;
  });
  return result;
}

std::string GETNEXTNAME(std::string_view names, std::string_view type) {
  rt::Call call(CLASS, "GETNEXTNAME");
  const std::string wanted = STRNAMECASE(type);
  int32_t highest = -1;
  dialogs::each_line(names, [&](std::string_view line) {
    std::size_t letters = 0;
    while (letters < line.size() && ISALPHA(static_cast<unsigned char>(line[letters]))) ++letters;
    std::size_t digits = letters;
    while (digits < line.size() && ISDIGIT(static_cast<unsigned char>(line[digits]))) ++digits;
    int32_t number = 0;
    bool ok = false;
    rt::STRTOINT(line.substr(letters, digits - letters), number, ok);
    if (ok && number > highest && STRNAMECASE(line.substr(0, letters)) == wanted) highest = number;
    return true;
  });
  return std::string(type) + (highest < 0 ? "1" : SYSTEM::STR(highest + 1));
}

}  // namespace PROPEDIT
