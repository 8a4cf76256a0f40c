// The person's own home kept out of every test program (own_home.h): private places for the
// process, the real home under an overlay, and a failure for the test that touched it.
#include "support/own_home.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "support/private_places.h"

namespace test {

namespace {

namespace fs = std::filesystem;

struct Home {
  std::string path;   // the guarded home
  std::string upper;  // what was made, changed or removed there (the overlay's upper layer)
  std::string lower;  // the real home as it is (a bind mount of it)
};

struct OwnHome {
  pid_t owner = 0;          // the test program (not a child forked from it)
  std::string places;       // the root of the process's private places
  std::string layers;       // the overlays' own folder (a tmpfs)
  std::vector<Home> homes;  // the homes guarded
  std::vector<std::string> guarded;
  std::string not_guarded;
  std::set<std::string> reported;  // what a failure has named already
};

OwnHome& own() {
  static OwnHome o;
  return o;
}

std::string canonical(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::canonical(path, ec);
  return ec ? std::string() : p.string();
}

bool inside(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The person's homes: the account's and the one $HOME names, each once, the outer first.
std::vector<std::string> person_homes() {
  std::vector<std::string> homes;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    homes.push_back(canonical(pw->pw_dir));
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') homes.push_back(canonical(home));
  std::erase_if(homes, [](const std::string& h) { return h.empty() || h == "/"; });
  std::sort(homes.begin(), homes.end());
  homes.erase(std::unique(homes.begin(), homes.end()), homes.end());
  return homes;
}

// Puts each home under an overlay in a mount namespace of the process's own; the folders the
// tests work in that lie in a home stay the real ones. Empty, or why it could not be done.
std::string guard_homes(OwnHome& o, const std::vector<std::string>& homes) {
  if (homes.empty()) return "no home to guard";
  for (const std::string& home : homes)
    if (home.find_first_of(",:") != std::string::npos) return "the home '" + home + "' cannot be an overlay's layer";
  std::string templ = (fs::temp_directory_path() / "ide-test-home.XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) return errno_text("a folder for the overlays");
  o.layers = templ;
  if (::unshare(CLONE_NEWNS) != 0) return errno_text("a mount namespace of its own");
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno_text("private mounts");
  if (::mount("tmpfs", o.layers.c_str(), "tmpfs", 0, "mode=0700") != 0) return errno_text("a tmpfs for the overlays");
  std::vector<std::string> kept;
  for (const std::string& folder : {canonical(IDE_BUILD_DIR), canonical(IDE_FIXTURES "/../.."),
                                    canonical(fs::temp_directory_path().string())})
    if (!folder.empty()) kept.push_back(folder);
  int n = 0;
  for (const std::string& home : homes) {
    const std::string layer = o.layers + "/" + std::to_string(n++);
    Home h{home, layer + "/upper", layer + "/lower"};
    std::vector<std::pair<std::string, std::string>> keep;  // a folder in the home, its bind mount
    for (const std::string& dir : {h.upper, layer + "/work", h.lower}) fs::create_directories(dir);
    if (::mount(home.c_str(), h.lower.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
      return errno_text("the real home");
    for (const std::string& folder : kept) {
      if (!inside(folder, home)) continue;
      const std::string at = layer + "/keep" + std::to_string(keep.size());
      fs::create_directories(at);
      if (::mount(folder.c_str(), at.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return errno_text("a folder of the tests in the home");
      keep.emplace_back(folder, at);
    }
    const std::string options = "lowerdir=" + home + ",upperdir=" + h.upper + ",workdir=" + layer + "/work";
    if (::mount("overlay", home.c_str(), "overlay", 0, options.c_str()) != 0) return errno_text("an overlay on the home");
    for (const auto& [folder, at] : keep)
      if (::mount(at.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return errno_text("a folder of the tests back in the home");
    o.homes.push_back(h);
    o.guarded.push_back(home);
  }
  return {};
}

// What the process has made, changed or removed in a home since it started: the files, and the
// folders that were not there, each as "<path>" or "<path> (removed)".
std::vector<std::string> touched(const Home& h) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(h.upper, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string relative = it->path().string().substr(h.upper.size());
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (S_ISCHR(st.st_mode) && st.st_rdev == 0) {
      found.push_back(h.path + relative + " (removed)");
    } else if (!S_ISDIR(st.st_mode) || !fs::exists(fs::symlink_status(h.lower + relative))) {
      found.push_back(h.path + relative);
    }
  }
  return found;
}

void clean_up() {
  OwnHome& o = own();
  if (::getpid() != o.owner) return;  // a child forked by a test ends
  for (const Home& h : o.homes) ::umount2(h.path.c_str(), MNT_DETACH);
  std::error_code ec;
  if (!o.layers.empty()) {
    ::umount2(o.layers.c_str(), MNT_DETACH);
    fs::remove_all(o.layers, ec);
  }
  if (!o.places.empty()) fs::remove_all(o.places, ec);
}

// A failure for the test that made, changed or removed anything in a guarded home.
class HomeCheck : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    OwnHome& o = own();
    for (const Home& h : o.homes) {
      std::string listed;
      for (const std::string& entry : touched(h))
        if (o.reported.insert(entry).second) listed += "\n  " + entry;
      if (!listed.empty())
        ADD_FAILURE() << "the test made, changed or removed in the person's own home (kept from it):" << listed;
    }
  }
};

const bool started = [] {
  OwnHome& o = own();
  o.owner = ::getpid();
  const std::vector<std::string> homes = person_homes();
  std::string templ = (fs::temp_directory_path() / "ide-test-places.XXXXXX").string();
  if (::mkdtemp(templ.data()) != nullptr) {
    o.places = templ;
    for (const auto& [name, value] : PrivatePlaces(o.places).environment()) ::setenv(name.c_str(), value.c_str(), 1);
  }
  o.not_guarded = guard_homes(o, homes);
  if (!o.not_guarded.empty()) {
    for (const Home& h : o.homes) ::umount2(h.path.c_str(), MNT_DETACH);
    o.homes.clear();
    o.guarded.clear();
    std::fprintf(stderr, "note: the person's home is not guarded in this run (%s)\n", o.not_guarded.c_str());
  }
  std::atexit(clean_up);
  ::testing::UnitTest::GetInstance()->listeners().Append(new HomeCheck);
  return true;
}();

}  // namespace

const std::vector<std::string>& guarded_homes() { return own().guarded; }
const std::string& home_not_guarded() { return own().not_guarded; }

}  // namespace test
