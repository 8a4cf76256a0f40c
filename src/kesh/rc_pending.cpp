// Stands in for the resource-script reader while it is not part of the build (the build leaves
// this file out as soon as rc/ has sources): no window can be read from a file, and no name has
// a resource id; property lists are read as the reader reads them.
#include <string>

#include "kesh/rc/resources.h"
#include "kesh/util.h"

namespace kesh::rc {

namespace {
std::string& application() {
  static std::string file;
  return file;
}
}  // namespace

std::string read_window(const std::string& file, const std::string& name, WindowSpec&) {
  return "Cannot read window '" + name + "' from '" + file +
         "': resource scripts cannot be read in this build.";
}

void set_application_file(const std::string& path) { application() = path; }

const std::string& application_file() { return application(); }

int32_t resource_value(std::string_view) { return 0; }

std::string property(std::string_view list, std::string_view key) {
  for (const std::string& line : split_lines(list)) {
    std::size_t eq = line.find('=');
    if (eq != std::string::npos && iequals(std::string_view(line).substr(0, eq), key))
      return line.substr(eq + 1);
  }
  return {};
}

}  // namespace kesh::rc
