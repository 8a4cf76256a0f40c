// The built `ide` program run as a user runs it: laid out in a folder of its own (place_ide), on
// the headless back-end (or the one given), driven by a script, with every box it shows written
// to a box log (KESH_BOXLOG) and its standard output and error kept in files. The runtime folder
// (locks, sockets) and the settings store are the run's own, so runs side by side never meet.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "os/process.h"
#include "support/private_ide.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace test {

struct IdeRun {
  int exit_code = -1;     // -1: did not end within the time given (it was killed)
  std::string out, err;   // what it printed (the script's "print" goes to out)
  std::vector<std::string> boxes;  // the box log, a line per box (kesh::describe_box)
  // The log as one text, a line each, for messages of failed expectations.
  std::string box_text() const {
    std::string all;
    for (const std::string& b : boxes) all += b + "\n";
    return all;
  }
  // How many boxes had a line containing `part`.
  int count(const std::string& part) const {
    int n = 0;
    for (const std::string& b : boxes) n += b.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};

// Where a run of the program lives: <root>/bin/ide with its files (placed on first use),
// <root>/run (runtime folder), <root>/store (settings store).
class IdeProgram {
 public:
  explicit IdeProgram(std::string root) : root_(std::move(root)) {
    namespace fs = std::filesystem;
    if (!fs::exists(root_ + "/bin/ide")) place_ide(root_);
    fs::create_directories(root_ + "/run");
    fs::permissions(root_ + "/run", fs::perms::owner_all);
  }
  const std::string& root() const { return root_; }
  std::string bin() const { return root_ + "/bin/"; }
  std::string ini() const { return root_ + "/bin/ide.ini"; }

  // A run of the program that goes on while the test does something else (start), and its end
  // (finish).
  struct Running {
    os::Child child;
    std::string out_file, err_file, box_file;
    int out = -1, err = -1;
  };

  // Starts the program with the script's lines, the arguments and the environment given (name,
  // value; a null value removes the variable), in `folder` (the root when empty).
  std::unique_ptr<Running> start(const std::string& script, const std::vector<std::string>& args = {},
                                 const std::vector<std::pair<const char*, const char*>>& env = {},
                                 const std::string& folder = {}, const char* backend = "headless") const {
    const std::string tag = std::to_string(++runs_);
    const std::string script_file = root_ + "/script" + tag + ".txt";
    auto running = std::make_unique<Running>();
    running->box_file = root_ + "/boxes" + tag + ".log";
    write_file(script_file, script);
    ScopedEnv s("KESH_SCRIPT", script_file.c_str());
    ScopedEnv b("KESH_BACKEND", backend);
    ScopedEnv l("KESH_BOXLOG", running->box_file.c_str());
    ScopedEnv r("XDG_RUNTIME_DIR", (root_ + "/run").c_str());
    ScopedEnv st("IDE_SETTINGS_STORE", (root_ + "/store").c_str());
    std::vector<std::unique_ptr<ScopedEnv>> extra;
    for (const auto& [name, value] : env) extra.push_back(std::make_unique<ScopedEnv>(name, value));
    running->out_file = root_ + "/out" + tag + ".txt";
    running->err_file = root_ + "/err" + tag + ".txt";
    running->out = ::open(running->out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    running->err = ::open(running->err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    os::SpawnOptions options;
    options.output = running->out;
    options.error = running->err;
    options.folder = folder.empty() ? root_ : folder;
    options.own_group = true;
    std::vector<std::string> argv{"ide"};
    argv.insert(argv.end(), args.begin(), args.end());
    running->child.start(bin() + "ide", argv, options);
    return running;
  }

  // Waits at most `timeout_ms` for a started run to end, then kills it; what it did.
  IdeRun finish(Running& running, int timeout_ms = 120000) const {
    IdeRun result;
    if (running.child.started()) {
      if (running.child.ended() || running.child.wait(timeout_ms) == os::Child::Wait::Ended) {
        result.exit_code = running.child.exit_code();
      } else {
        ::kill(-running.child.pid(), SIGKILL);
        running.child.wait(-1);
      }
    }
    for (int* fd : {&running.out, &running.err})
      if (*fd >= 0) ::close(std::exchange(*fd, -1));
    result.out = read_file(running.out_file);
    result.err = read_file(running.err_file);
    if (std::filesystem::exists(running.box_file)) {
      std::istringstream lines(read_file(running.box_file));
      for (std::string line; std::getline(lines, line);) result.boxes.push_back(line);
    }
    return result;
  }

  // Runs the program as start does and waits at most `timeout_ms` for it to end, then kills it.
  IdeRun run(const std::string& script, const std::vector<std::string>& args = {},
             const std::vector<std::pair<const char*, const char*>>& env = {},
             const std::string& folder = {}, int timeout_ms = 120000, const char* backend = "headless") const {
    std::unique_ptr<Running> running = start(script, args, env, folder, backend);
    return finish(*running, timeout_ms);
  }

 private:
  std::string root_;
  mutable int runs_ = 0;
};

}  // namespace test
