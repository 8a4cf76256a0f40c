// A folder that refuses every write for one scope: bound onto itself and remounted read-only
// (tests run as root, for whom permission bits refuse nothing). The mount goes when the scope
// ends, also when the test fails.
#pragma once

#include <string>

#include "support/mount.h"

namespace test {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder) : read_only_(Mount::read_only(mount_, folder)) {}

  // Whether the folder is read-only now (false where this system allows no mounts).
  bool ok() const { return read_only_; }

 private:
  Mount mount_;  // declared first: made before read_only_ is set from it
  bool read_only_ = false;
};

}  // namespace test
