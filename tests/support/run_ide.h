// The built `ide` program run as a user runs it: laid out in a folder of its own (place_ide), on
// the headless back-end (or the one given), driven by a script, with every box it shows written
// to a box log (KESH_BOXLOG), every move of the keyboard focus and every command to an input log
// (KESH_INPUTLOG), and its standard output and error kept in files. The runtime folder
// (locks, sockets), the home with its cache and configuration, and the settings store are the
// run's own (private_places.h), so runs side by side never meet, and never meet the person's own.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "os/process.h"
#include "support/private_ide.h"
#include "support/private_places.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace test {

// A text as one word of a script line: in double quotes, its quotes, backslashes and line ends
// escaped.
inline std::string script_word(const std::string& text) {
  std::string out = "\"";
  for (const char c : text)
    out += c == '\n'                 ? std::string("\\n")
           : c == '\r'               ? std::string("\\r")
           : c == '"' || c == '\\' ? std::string("\\") + c
                                    : std::string(1, c);
  return out + "\"";
}

// The text with `to` in place of every `from` (a script's placeholder, a name).
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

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
  int count(const std::string& part) const { return static_cast<int>(naming(part).size()); }
  // The boxes that had a line containing `part` (a file's name, say).
  std::vector<std::string> naming(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& b : boxes)
      if (b.find(part) != std::string::npos) found.push_back(b);
    return found;
  }
};

// Where a run of the program lives: <root>/bin/ide with its files (placed on first use), and
// the run's private places: <root>/run (runtime folder), <root>/home (home, with the cache, the
// configuration and the settings store).
class IdeProgram {
 public:
  explicit IdeProgram(std::string root) : root_(std::move(root)), places_(make_places(root_)) {}
  const std::string& root() const { return root_; }
  const PrivatePlaces& places() const { return places_; }

  // Runs the program from now on as the user `uid` (group `gid`, no other groups) through setpriv,
  // as a person without the test's privileges runs it. What belongs to each run (the runtime
  // folder, the home with the settings store, the script, the box log) and the settings file
  // become that user's; the program's folder stays the test's, so that the user can make no new
  // file in it. The folders above the root must let the user through.
  void run_as(uid_t uid, gid_t gid) {
    user_ = std::make_pair(uid, gid);
    launch_through({"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                    "--clear-groups"});
    places_.give_to(uid, gid);
    ::chown(ini().c_str(), uid, gid);
  }
  std::string bin() const { return root_ + "/bin/"; }
  std::string ini() const { return root_ + "/bin/ide.ini"; }
  // Runs the program through a launcher: the launcher's argument vector, followed by the
  // program's file and its arguments (tests/fixtures/bin/private_tmp, for one).
  void launch_through(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }

  // The program started and not waited for: its run's files and the child.
  struct Started {
    os::Child child;
    std::string out_file, err_file, box_file;
    std::string input_file;  // the input log (KESH_INPUTLOG): moves of the focus and commands
  };

  // Starts the program with the script's lines, the arguments and the environment given (name,
  // value; a null value removes the variable), in `folder` (the root when empty).
  std::unique_ptr<Started> start(const std::string& script, const std::vector<std::string>& args = {},
                                 const std::vector<std::pair<const char*, const char*>>& env = {},
                                 const std::string& folder = {}, const char* backend = "headless") const {
    const std::string tag = std::to_string(++runs_);
    const std::string script_file = root_ + "/script" + tag + ".txt";
    auto started = std::make_unique<Started>();
    started->box_file = root_ + "/boxes" + tag + ".log";
    started->input_file = root_ + "/input" + tag + ".log";
    write_file(script_file, script);
    ScopedEnv s("KESH_SCRIPT", script_file.c_str());
    ScopedEnv b("KESH_BACKEND", backend);
    ScopedEnv l("KESH_BOXLOG", started->box_file.c_str());
    ScopedEnv i("KESH_INPUTLOG", started->input_file.c_str());
    InPrivatePlaces places(places_);
    if (user_) {
      write_file(started->box_file, "");
      write_file(started->input_file, "");
      for (const std::string& path : {script_file, started->box_file, started->input_file})
        ::chown(path.c_str(), user_->first, user_->second);
    }
    std::vector<std::unique_ptr<ScopedEnv>> extra;
    for (const auto& [name, value] : env) extra.push_back(std::make_unique<ScopedEnv>(name, value));
    started->out_file = root_ + "/out" + tag + ".txt";
    started->err_file = root_ + "/err" + tag + ".txt";
    const int out = ::open(started->out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(started->err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    os::SpawnOptions options;
    options.output = out;
    options.error = err;
    options.folder = folder.empty() ? root_ : folder;
    options.own_group = true;
    std::vector<std::string> argv{"ide"};
    std::string program = bin() + "ide";
    if (!launcher_.empty()) {
      argv = launcher_;
      argv.push_back(program);
      program = launcher_[0];
    }
    argv.insert(argv.end(), args.begin(), args.end());
    started->child.start(program, argv, options);
    ::close(out);
    ::close(err);
    return started;
  }

  // Waits at most `timeout_ms` for a started program to end, then kills it; what it printed and
  // the boxes it showed.
  static IdeRun finish(Started& started, int timeout_ms = 120000) {
    IdeRun result;
    if (started.child.started()) {
      if (started.child.ended() || started.child.wait(timeout_ms) == os::Child::Wait::Ended) {
        result.exit_code = started.child.exit_code();
      } else {
        ::kill(-started.child.pid(), SIGKILL);
        started.child.wait(-1);
      }
    }
    result.out = read_file(started.out_file);
    result.err = read_file(started.err_file);
    if (std::filesystem::exists(started.box_file)) {
      std::istringstream lines(read_file(started.box_file));
      for (std::string line; std::getline(lines, line);) result.boxes.push_back(line);
    }
    return result;
  }

  // Runs the program as `start` does and waits at most `timeout_ms` for it to end, then kills it.
  IdeRun run(const std::string& script, const std::vector<std::string>& args = {},
             const std::vector<std::pair<const char*, const char*>>& env = {},
             const std::string& folder = {}, int timeout_ms = 120000, const char* backend = "headless") const {
    return finish(*start(script, args, env, folder, backend), timeout_ms);
  }

 private:
  static PrivatePlaces make_places(const std::string& root) {
    if (!std::filesystem::exists(root + "/bin/ide")) place_ide(root);
    return PrivatePlaces(root);
  }

  std::string root_;
  PrivatePlaces places_;
  std::vector<std::string> launcher_;
  mutable int runs_ = 0;
  std::optional<std::pair<uid_t, gid_t>> user_;
};

}  // namespace test
