// The person's own home, kept out of every test program (own_home.cpp, linked into every suite).
//
// A test program starts in private places of its own (private_places.h: runtime folder, home,
// cache, configuration, settings store), which its environment variables name, so that neither
// the tests' own code nor a program a test starts meets the person's; a test that starts the `ide`
// gives it private places of its own besides (run_ide.h). And the person's home itself (the
// account's home folder, and the one $HOME names when it is another) is guarded: the test program
// runs in a mount namespace of its own where the home is an overlay over the real one, so that
// whatever a test creates, changes or removes there lands in the overlay and never in the real
// home, and the test that did it fails, naming what it touched. The folders of the build, the
// sources and the temporary files are not guarded when they lie in the home: those are the real
// ones. Without the right to mount (the tests run as root), nothing is guarded and a note says so.
#pragma once

#include <string>
#include <vector>

namespace test {

// The homes guarded in this process; empty when none is.
const std::vector<std::string>& guarded_homes();
// Why the homes are not guarded, empty when they are.
const std::string& home_not_guarded();

}  // namespace test
