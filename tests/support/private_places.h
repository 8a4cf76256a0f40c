// The places where a program keeps a person's own files, made private for a test: a runtime folder
// (XDG_RUNTIME_DIR, which the toolkit asks for), a home, and in it the cache (where the
// environment keeps its own runtime folder: locks, sockets, work folders), the configuration and
// the settings store, each folder of mode 0700. The one way a test gives the places to a program
// it starts (run_ide.h's IdeProgram) or to its own code (the in-process sessions); every test
// program starts in places of its own besides (own_home.cpp), so that a test never meets the
// person's own.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "support/scoped_env.h"

namespace test {

class PrivatePlaces {
 public:
  // Makes the places under `root`, a folder of the test: <root>/run and <root>/home, with the
  // settings store's file in the home.
  explicit PrivatePlaces(std::string root) : root_(std::move(root)) {
    for (const std::string& folder : {runtime(), home(), cache(), config(), home() + "/.local/share",
                                      home() + "/.local/state"}) {
      std::filesystem::create_directories(folder);
      ::chmod(folder.c_str(), 0700);
    }
  }

  const std::string& root() const { return root_; }
  std::string runtime() const { return root_ + "/run"; }
  std::string home() const { return root_ + "/home"; }
  std::string cache() const { return home() + "/.cache"; }
  std::string config() const { return home() + "/.config"; }
  std::string store() const { return home() + "/store"; }
  // The environment's runtime folder in the home (os/local_socket.h), made by the program.
  std::string run_folder() const {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return cache() + "/quendrel-ide/run-" + host;
  }

  // The environment variables that name the places, with their values: the runtime folder, the
  // home and the folders the home's own would be, and the settings store.
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"XDG_RUNTIME_DIR", runtime()},
            {"HOME", home()},
            {"XDG_CACHE_HOME", cache()},
            {"XDG_CONFIG_HOME", config()},
            {"XDG_DATA_HOME", home() + "/.local/share"},
            {"XDG_STATE_HOME", home() + "/.local/state"},
            {"IDE_SETTINGS_STORE", store()}};
  }

  // Gives the places and everything in them to a user, for a program run as that user.
  void give_to(uid_t uid, gid_t gid) const {
    for (const std::string& top : {runtime(), home()}) {
      ::lchown(top.c_str(), uid, gid);
      std::error_code ec;
      for (std::filesystem::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec))
        ::lchown(it->path().c_str(), uid, gid);
    }
  }

 private:
  std::string root_;
};

// The process's environment names the places for as long as this lives (a program started
// meanwhile inherits them), then is put back.
class InPrivatePlaces {
 public:
  explicit InPrivatePlaces(const PrivatePlaces& places) {
    for (const auto& [name, value] : places.environment())
      env_.push_back(std::make_unique<ScopedEnv>(name.c_str(), value.c_str()));
  }

 private:
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

}  // namespace test
