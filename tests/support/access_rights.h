// Who may use a file, set and read back with the system's own tools (Debian packages acl and
// attr, which scripts/deps installs): ACLs with setfacl and getfacl, extended attributes with
// setfattr and getfattr.
#pragma once

#include <string>
#include <vector>

#include "os/process.h"

namespace test {

// Runs a tool with the argument vector (the first its file) and gives what it printed on its
// standard output; `ok` says whether it ended well.
inline std::string tool_output(const std::vector<std::string>& argv, bool& ok) {
  std::string out;
  ok = os::run_with_input(argv[0], argv, "", out) == 0;
  return out;
}

// Adds the entries to the file's ACL (or its default ACL, for a folder), as "u:4242:rw-,m::rw-";
// false when the file system keeps no ACLs.
inline bool set_acl(const std::string& file, const std::string& entries, bool default_acl = false) {
  bool ok = false;
  tool_output({"/usr/bin/setfacl", default_acl ? "-d" : "-n", "-m", entries, file}, ok);
  return ok;
}

// The file's ACL as getfacl shows it, ids as numbers, without the header naming the file.
inline std::string acl_of(const std::string& file) {
  bool ok = false;
  return tool_output({"/usr/bin/getfacl", "--omit-header", "--numeric", "--absolute-names", file}, ok);
}

// Gives the file the extended attribute; false when it could not be given.
inline bool set_attribute(const std::string& file, const std::string& name, const std::string& value) {
  bool ok = false;
  tool_output({"/usr/bin/setfattr", "-n", name, "-v", value, file}, ok);
  return ok;
}

// Every extended attribute of the file that root sees (its ACL among them), as getfattr dumps
// them in hexadecimal, without the line naming the file.
inline std::string attributes_of(const std::string& file) {
  bool ok = false;
  std::string dump = tool_output({"/usr/bin/getfattr", "--absolute-names", "-d", "-m", "-", "-e", "hex", file}, ok);
  if (dump.rfind("# file:", 0) == 0) dump.erase(0, dump.find('\n') + 1);
  return dump;
}

}  // namespace test
