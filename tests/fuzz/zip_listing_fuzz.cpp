// The unzip tool's short listing of an archive: any bytes are read as a listing; a name is found
// only on a line that lists it with its size, and a line the tool would write for a file, added
// to any listing, makes that file found. Sorting such lines adds nothing to them.
#include <string>

#include "build/copyutil.h"
#include "fuzz_target.h"
#include "runtime/errors.h"

FUZZ_TARGET(zip_listing) {
  const std::string_view listing = input.substr(0, 1 << 16);
  for (const char* name : {"a.exe", "", "PROG.CLS", "x y.txt"})
    for (int32_t size : {0, 10, -1}) {
      const bool found = COPYUTIL::ISNAMEINLIST(listing, name, size);
      fuzz::require(!found || (size >= 0 && *name != '\0'), "no empty name or negative size is found");
      fuzz::require(!found || listing.find('\n') != std::string_view::npos, "only a whole line lists a file");
    }

  // The name written by the tool is the rest of the line, blanks included.
  const std::string added = std::string(listing) + "\n-rw-r--r--  3.0 unx     1234 tx defN 24-Jan-01 12:00 My File.Cls\n";
  fuzz::require(COPYUTIL::ISNAMEINLIST(added, "my file.cls", 1234), "a listed file is found");
  fuzz::require(!COPYUTIL::ISNAMEINLIST(added, "my file.cls", 1235) || COPYUTIL::ISNAMEINLIST(listing, "my file.cls", 1235),
                "a file of another size is not found");

  std::string sorted(listing);
  COPYUTIL::STRSORT(true, input.size() % 2 == 0, static_cast<int32_t>(input.size() % 7), "A", sorted);
  fuzz::require(sorted.size() <= listing.size(), "sorting adds no text");
  rt::clear();
}
