// A save stopped at any instant leaves every file it writes with its old bytes whole or its new
// bytes whole, or its old bytes whole in a kept copy that the next start names. Each writing path
// of the environment runs through the real ide program, as a user without the test's privileges:
// once to its end (what the new bytes are), then once for each step of its writes in turn (each
// write, sync, truncation, rename and removal of a file), the program killing itself just before
// that step (IDE_STOP_AT_STEP), as a crash or a power cut would stop it there. Each path runs in
// the form that replaces its files and in the form that writes them in place (the file has a
// second name, and the settings file's folder takes no new file). A data file saved through the
// run-time is saved by a program built on it (tests/fixtures/bin/data_program), as a person's
// program saves one, and the next start of the environment names what it left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "app/save_session.h"
#include "datasource/dbutil.h"
#include "library/profstr.h"
#include "os/process.h"
#include "support/printed_window.h"
#include "support/run_ide.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// A file's bytes, or nothing when there is no file.
using Bytes = std::optional<string>;

// An XML data file's first comment names the time it was saved: each save writes another, so it
// is left out when files are compared.
string without_save_time(string bytes) {
  const string lead = "<!-- \"Quendrel XML file\" \"";
  const std::size_t at = bytes.find(lead);
  const std::size_t end = at == string::npos ? string::npos : bytes.find("\" -->", at + lead.size());
  if (end != string::npos) bytes.erase(at + lead.size(), end - at - lead.size());
  return bytes;
}

Bytes bytes_of(const string& path) {
  if (!fs::exists(path)) return std::nullopt;
  return without_save_time(test::read_file(path));
}

// The data program (tests/fixtures/bin/data_program).
string data_program() { return string(IDE_FIXTURE_BIN) + "/data_program"; }

// The bytes of a data file `name` of `rows` rows, as the data program saves it.
string data_file(const string& name, int rows) {
  test::TempDir scratch;
  const string file = scratch.path() + "/" + name;
  os::Child child;
  child.start(data_program(), {"data_program", file, std::to_string(rows)});
  EXPECT_EQ(child.wait(60000), os::Child::Wait::Ended);
  EXPECT_EQ(child.exit_code(), 0) << name;
  return test::read_file(file);
}

// A class text of about 200 KB, so that a write in place takes several pieces.
string long_text(const string& first_line) {
  string text = first_line + "\n";
  for (int line = 1; text.size() < 200 * 1024; ++line) text += "' line " + std::to_string(line) + " of the old text\n";
  return text;
}

// A call of a strace log that changes a folder's entries, or syncs a folder.
struct FolderEvent {
  string folder;  // without a trailing "/"
  bool sync = false;
  string call;  // the log's line
};

// The folder of a path as strace shows it: a name without "/" is in `current`.
string folder_of(const string& path, const string& current) {
  const std::size_t slash = path.rfind('/');
  if (slash == string::npos) return current;
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The changes of folders' entries (files created, renamed, linked or removed) and the syncs of
// folders in a log of `strace -f -y` whose program ran in the folder `current`, in their order.
// Calls that failed are left out.
std::vector<FolderEvent> folder_events(const string& log, const string& current) {
  std::vector<FolderEvent> events;
  std::istringstream lines(log);
  std::map<string, string> unfinished;  // by process: a call another one's interrupted in the log
  for (string line; std::getline(lines, line);) {
    const string pid = line.substr(0, line.find(' '));
    if (const std::size_t cut = line.find(" <unfinished ...>"); cut != string::npos) {
      unfinished[pid] = line.substr(0, cut);
      continue;
    }
    if (const std::size_t resumed = line.find(" resumed>"); resumed != string::npos) {
      // strace pads a resumed call's result with blanks (")          = 7"): one is kept.
      string rest = line.substr(resumed + 9);
      const std::size_t result = rest.find_first_not_of(' ', 1);
      if (rest.starts_with(')') && result != string::npos && result > 2) rest.erase(1, result - 2);
      line = unfinished[pid] + rest;
      unfinished.erase(pid);
    }
    if (line.find(" = -1 ") != string::npos) continue;
    // The quoted names and the folders of the descriptors ("<...>") in the call's arguments.
    std::vector<string> names, descriptors;
    const std::size_t open = line.find('(');
    if (open == string::npos) continue;
    const string call = line.substr(line.find_first_not_of("0123456789 "), open - line.find_first_not_of("0123456789 "));
    const std::size_t end = line.rfind(") = ");
    if (end == string::npos) continue;
    for (std::size_t at = open; at < end;) {
      const char c = line[at];
      if (c == '"' || c == '<') {
        const std::size_t close = line.find(c == '"' ? '"' : '>', at + 1);
        (c == '"' ? names : descriptors).push_back(line.substr(at + 1, close - at - 1));
        at = close + 1;
      } else {
        ++at;
      }
    }
    auto in = [&](std::size_t d, const string& name) {
      if (!name.empty() && name[0] == '/') return folder_of(name, current);
      return folder_of(d < descriptors.size() ? descriptors[d] + "/" + name : name, current);
    };
    if (call == "fsync" || call == "fdatasync") {
      if (!descriptors.empty()) events.push_back({descriptors[0], true, line});
    } else if (call == "openat" || call == "creat") {
      if ((call == "creat" || line.find("O_CREAT") != string::npos) && !names.empty())
        events.push_back({in(line.find("AT_FDCWD") != string::npos ? 99 : 0, names[0]), false, line});
    } else if (call == "unlink") {
      events.push_back({folder_of(names.at(0), current), false, line});
    } else if (call == "unlinkat") {
      events.push_back({in(line.find("AT_FDCWD") != string::npos ? 99 : 0, names.at(0)), false, line});
    } else if (call == "rename" || call == "link") {
      for (const string& name : names) events.push_back({folder_of(name, current), false, line});
    } else if (call == "renameat" || call == "renameat2" || call == "linkat") {
      // Both names given against the working folder (AT_FDCWD) or a folder's descriptor.
      const bool by_descriptor = line.find("AT_FDCWD") == string::npos;
      for (std::size_t n = 0; n < names.size(); ++n) events.push_back({in(by_descriptor ? n : 99, names[n]), false, line});
    }
  }
  return events;
}

const char kBackup[] = "App.cls (2026-01-02 03-04-05).bak";

// One writing path: the files it starts from, what it does, and the file it writes (the settings
// file is watched besides).
struct WritingPath {
  const char* name;
  // The files of the work folder, with their bytes.
  std::map<string, string> files;
  // The script; "{W}" is the work folder, with its separator.
  string script;
  // The file the path writes, in the work folder, and the one that is its second name in the
  // form that writes in place.
  string target;
  std::vector<string> args = {};
  // The program that saves, run with the target and `args` (taken as they are) when it is not
  // the environment; `script` is then unused.
  string program = {};
  // What a save cut off before the run left besides the torn target (its kept copy and the
  // record in the state folder), by whole path: the run starts from there.
  std::map<string, string> left = {};
};

class CrashSaves : public test::SaveSession {
 protected:
  // Lays the run out afresh: the work folder with the path's files (the target with a second name
  // when written in place), the settings file as it was, no state left by an earlier run.
  void lay_out(const WritingPath& path, bool in_place) {
    fs::remove_all(work());
    user_folder("work");
    for (const auto& [name, text] : path.files) user_file(work() + "/" + name, text);
    if (in_place && fs::exists(work() + "/" + path.target)) fs::create_hard_link(work() + "/" + path.target, work() + "/Second");
    fs::remove_all(ide.places().home() + "/.local/state/quendrel");
    for (const auto& [file, bytes] : path.left) {
      // The state folder is the user's and private, from the home down.
      for (fs::path folder = fs::path(file).parent_path(); !fs::exists(folder); folder = folder.parent_path()) {
        fs::create_directories(folder);
        for (fs::path made = folder; made.string().size() > ide.places().home().size(); made = made.parent_path()) {
          ASSERT_EQ(::chown(made.c_str(), user.uid, user.gid), 0);
          fs::permissions(made, fs::perms::owner_all);
        }
      }
      user_file(file, bytes, 0600);
    }
    test::write_file(ide.ini(), ini_text);
    ASSERT_EQ(::chown(ide.ini().c_str(), user.uid, user.gid), 0);
    // The user may replace the settings file only when its folder lets the user make files.
    ASSERT_EQ(::chown(ide.bin().c_str(), in_place ? 0 : user.uid, 0), 0);
  }

  string work() const { return dir.path() + "/work"; }
  string state() const { return ide.places().home() + "/.local/state/quendrel/kept"; }

  // The files of a folder whose names end in `suffix` (none when there is no folder).
  static std::vector<string> files_ending(const string& folder, const string& suffix) {
    std::vector<string> found;
    if (!fs::is_directory(folder)) return found;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      if (e.path().filename().string().ends_with(suffix)) found.push_back(e.path().string());
    return found;
  }
  // The kept copies on disk: beside the target, beside the settings file and in the state folder.
  std::vector<string> copies_on_disk() const {
    std::vector<string> copies;
    for (const string& folder : {work(), fs::path(ide.ini()).parent_path().string(), state()})
      for (const string& copy : files_ending(folder, ".kept")) copies.push_back(copy);
    return copies;
  }
  std::vector<string> records() const { return files_ending(state(), ".record"); }
  // The copies the records name (a record's second field).
  std::vector<string> named_copies() const {
    std::vector<string> named;
    for (const string& record : records()) {
      const string text = test::read_file(record);
      const std::size_t first = text.find('\0');
      if (first != string::npos) named.push_back(text.substr(first + 1, text.find('\0', first + 1) - first - 1));
    }
    return named;
  }

  // What a save cut off left: the target torn, its kept copy and the copy's record (by whole
  // path, with their bytes), so that a row of a table can start from it again (lay_out).
  struct Cut {
    string torn;
    std::map<string, string> left;
  };
  Cut cut_state(const string& target) const {
    Cut cut{test::read_file(work() + "/" + target), {}};
    for (const std::vector<string>& files : {records(), copies_on_disk()})
      for (const string& file : files) cut.left[file] = test::read_file(file);
    return cut;
  }
  // The save cut off again: the files of `files`, `target` torn, and what the cut left.
  void restore(const Cut& cut, const string& target, std::map<string, string> files = {}) {
    files[target] = cut.torn;
    lay_out(WritingPath{"restored", files, "", target, {}, {}, cut.left}, true);
  }
  // The record among `records` that names `copy`.
  string record_of(const string& copy) const {
    for (const string& record : records())
      if (test::read_file(record).find(copy) != string::npos) return record;
    return {};
  }
  // Dates a record as a save begun at 2026-01-02 03:04:`second`, local time; the time as a box
  // names it.
  static string date_record(const string& record, int second) {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 2;
    when.tm_hour = 3;
    when.tm_min = 4;
    when.tm_sec = second;
    when.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, record.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << record;
    char text[32];
    std::snprintf(text, sizeof text, "2026-01-02 at 03:04:%02d", second);
    return text;
  }
  // The files the offers of a start name, box by box.
  static std::vector<string> offered(const test::IdeRun& start) {
    std::vector<string> files;
    for (const string& box : start.boxes) {
      const std::size_t at = box.find("A save of '");
      if (at == string::npos || box.find("did not finish") == string::npos) continue;
      files.push_back(box.substr(at + 11, box.find("' did not finish", at) - at - 11));
    }
    return files;
  }

  std::map<string, Bytes> watched(const WritingPath& path) const {
    return {{work() + "/" + path.target, bytes_of(work() + "/" + path.target)}, {ide.ini(), bytes_of(ide.ini())}};
  }

  test::IdeRun run(const WritingPath& path, const std::vector<std::pair<const char*, const char*>>& env = {}) {
    if (!path.program.empty()) return run_program(path, env);
    const string script = test::replaced(path.script, "{W}", work() + "/");
    std::vector<string> args;
    for (const string& arg : path.args) args.push_back(work() + "/" + arg);
    return ide.run(script, args, env, work());
  }

  // Runs the path's program as the user, with the environment's private places (its state folder
  // among them), through `program_launcher` when one is given.
  test::IdeRun run_program(const WritingPath& path, const std::vector<std::pair<const char*, const char*>>& env) {
    std::vector<string> argv = program_launcher;
    if (argv.empty())
      argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
              "--clear-groups"};
    argv.push_back(path.program);
    argv.push_back(work() + "/" + path.target);
    argv.insert(argv.end(), path.args.begin(), path.args.end());
    test::InPrivatePlaces places(ide.places());
    os::SpawnOptions options;
    options.folder = work();
    for (const auto& [name, value] : env) options.environment.emplace_back(name, value);
    const string err = dir.path() + "/program.err";
    options.error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    os::Child child;
    child.start(argv[0], argv, options);
    ::close(options.error);
    test::IdeRun result;
    if (child.wait(60000) == os::Child::Wait::Ended) result.exit_code = child.exit_code();
    result.err = test::read_file(err);
    return result;
  }

  // The kept copy a box names (its text says where), or "".
  static string copy_in(const string& box) {
    const string lead = "is kept in '";
    const std::size_t at = box.find(lead);
    if (at == string::npos) return {};
    const std::size_t end = box.find("'.", at + lead.size());
    return box.substr(at + lead.size(), end - at - lead.size());
  }
  // The kept copy that a start names for `file`, or "".
  static string kept_copy_path(const test::IdeRun& start, const string& file) {
    for (const string& box : start.boxes)
      if (box.find("A save of '" + file + "' did not finish") != string::npos && !copy_in(box).empty()) return copy_in(box);
    return {};
  }
  static Bytes kept_copy_named(const test::IdeRun& start, const string& file) {
    const string copy = kept_copy_path(start, file);
    return copy.empty() ? std::nullopt : bytes_of(copy);
  }

  // Runs the path stopped at each step in turn, until a run goes to its end, and checks what each
  // stop left. A file may be saved more than once in a run (the settings file is): its whole
  // versions are its old and new bytes and what it holds at two stops in a row (a write in place
  // changes the file at each step, a replacement at one). Returns the number of steps.
  int sweep(const WritingPath& path, bool in_place) {
    lay_out(path, in_place);
    const std::map<string, Bytes> old_bytes = watched(path);
    const test::IdeRun whole = run(path);
    EXPECT_EQ(whole.exit_code, 0) << whole.err << whole.box_text();
    const std::map<string, Bytes> new_bytes = watched(path);
    EXPECT_TRUE(new_bytes.at(work() + "/" + path.target) != old_bytes.at(work() + "/" + path.target)) << "nothing was saved";
    struct Stop {
      std::map<string, Bytes> files;
      std::map<string, Bytes> copies;  // the kept copy the next start names, for a file neither old nor new
      string boxes;
    };
    std::vector<Stop> stops;
    for (int step = 1; step < 1000; ++step) {
      SCOPED_TRACE("stopped before step " + std::to_string(step));
      lay_out(path, in_place);
      const string at = std::to_string(step);
      const test::IdeRun stopped = run(path, {{"IDE_STOP_AT_STEP", at.c_str()}});
      if (stopped.exit_code == 0) {
        EXPECT_TRUE(watched(path) == new_bytes) << "a run that went to its end left other bytes than the first";
        break;
      }
      if (stopped.exit_code != 128 + SIGKILL) {
        ADD_FAILURE() << "the run ended otherwise than stopped: " << stopped.exit_code << "\n" << stopped.err
                      << stopped.box_text();
        return step;
      }
      Stop stop{watched(path), {}, {}};
      // No copy is ever on disk without a record that names it.
      const std::vector<string> named = named_copies();
      for (const string& copy : copies_on_disk())
        EXPECT_NE(std::find(named.begin(), named.end(), copy), named.end()) << copy << " is named by no record";
      bool torn = false;
      for (const auto& [file, now] : stop.files) torn = torn || (now != old_bytes.at(file) && now != new_bytes.at(file));
      // The next start names the old bytes of a torn file; a file left old or new has nothing to
      // offer, and whatever its save left on disk is gone after that start.
      if (torn || !records().empty() || !copies_on_disk().empty()) {
        const test::IdeRun next_start = ide.run("", {}, {}, work());
        stop.boxes = next_start.box_text();
        for (const auto& [file, now] : stop.files)
          if (now != old_bytes.at(file) && now != new_bytes.at(file)) stop.copies[file] = kept_copy_named(next_start, file);
        if (!torn) {
          // Only what the path started from may be offered or stay, and only while the file
          // is still old: a finished save leaves nothing.
          const bool finished = stop.files.at(work() + "/" + path.target) == new_bytes.at(work() + "/" + path.target);
          auto started_from = [&](const string& file) { return !finished && path.left.contains(file); };
          for (const string& box : next_start.boxes) {
            if (box.find("did not finish") != string::npos) {
              EXPECT_TRUE(started_from(copy_in(box))) << "a save that finished, or never began, is offered\n" << box;
            }
          }
          for (const std::vector<string>& files : {records(), copies_on_disk()})
            for (const string& file : files) EXPECT_TRUE(started_from(file)) << file << " stayed";
        }
      }
      stops.push_back(std::move(stop));
    }
    std::map<string, std::vector<Bytes>> versions;
    for (const auto& [file, bytes] : old_bytes) versions[file] = {bytes, new_bytes.at(file)};
    for (std::size_t k = 0; k + 1 < stops.size(); ++k)
      for (const auto& [file, now] : stops[k].files)
        if (now == stops[k + 1].files.at(file)) versions[file].push_back(now);
    auto whole_version = [&](const string& file, const Bytes& bytes) {
      return std::find(versions[file].begin(), versions[file].end(), bytes) != versions[file].end();
    };
    for (std::size_t k = 0; k < stops.size(); ++k) {
      for (const auto& [file, now] : stops[k].files) {
        if (whole_version(file, now)) continue;
        const Bytes& copy = stops[k].copies[file];
        EXPECT_TRUE(copy && whole_version(file, copy))
            << "stopped before step " << k + 1 << ": " << file
            << " holds no whole version, and the next start names no copy of one\n"
            << stops[k].boxes;
      }
    }
    return static_cast<int>(stops.size());
  }

  // Runs the path's save in place stopped at a step that leaves its target neither old nor new,
  // torn with its old bytes in a kept copy; false when no stop does. The stops before such a
  // step leave the target old and those after it new (or the run ends), so the step is searched
  // for by halves.
  bool cut_off(const WritingPath& path) {
    const string file = work() + "/" + path.target;
    lay_out(path, true);
    if (run(path).exit_code != 0) return false;
    const Bytes old_bytes = path.files.at(path.target), new_bytes = bytes_of(file);
    // -1: the target still old; 1: new, or the run ended; 0: torn.
    auto stop_at = [&](int step) {
      lay_out(path, true);
      const string at = std::to_string(step);
      const int exit_code = run(path, {{"IDE_STOP_AT_STEP", at.c_str()}}).exit_code;
      if (exit_code != 128 + SIGKILL && exit_code != 0) ADD_FAILURE() << "the run ended otherwise than stopped";
      return bytes_of(file) == old_bytes ? -1 : exit_code == 0 || bytes_of(file) == new_bytes ? 1 : 0;
    };
    int low = 1, high = 1;
    for (int seen = stop_at(high); seen <= 0; seen = stop_at(high)) {
      if (seen == 0) return true;
      low = high + 1;
      high *= 2;
      if (high > 4000) return false;
    }
    // Every step below `low` leaves the target old, and `high` new.
    while (low < high) {
      const int middle = (low + high) / 2;
      const int seen = stop_at(middle);
      if (seen == 0) return true;
      if (seen < 0) low = middle + 1;
      else high = middle;
    }
    return false;
  }

  // The program folders beside the ide program, theirs and the settings file the user's; the
  // settings file's text as every run starts with it.
  void SetUp() override {
    test::make_program_folders(ide, dir.path());
    for (const char* folder : {"/tools", "/lib", "/res"})
      ASSERT_EQ(::chown((dir.path() + folder).c_str(), user.uid, user.gid), 0);
    ini_text = test::read_file(ide.ini());
    ASSERT_FALSE(test::new_program().empty());
  }

  // Every writing path of the environment.
  static std::vector<WritingPath> writing_paths() {
    const string old_class = long_text("Quendrel class App");
    // A program's data files of 600 rows, to which it adds 5 and saves them.
    static const std::map<string, string> data = {
        {"orders.csv", data_file("orders.csv", 600)},
        {"orders.xml", data_file("orders.xml", 600)},
        {"orders.dbf", data_file("orders.dbf", 600)},
    };
    // The resource script with bare line feeds: the designer writes it back with CR LF.
    std::map<string, string> program = test::new_program();
    for (std::size_t at = 0; (at = program["App1.rc"].find("\r\n", at)) != string::npos;) program["App1.rc"].erase(at, 1);
    return {
        {"CodeWindowSave",
         {{"App.cls", old_class}},
         "menu main file_open\nfile \"{W}App.cls\"\ntype sdiedit . \"' new\\n\"\nmenu main file_save\n"
         "menu main file_exit\nanswer &Yes\n",
         "App.cls"},
        // Save As of a new text over an existing file.
        {"CodeWindowSaveAs",
         {{"App.cls", old_class}},
         "menu main file_new_textfile\ntype sdiedit . \"' a new text\\n\"\nmenu main file_save_as\n"
         "file \"{W}App.cls\"\nmenu main file_exit\nanswer &Yes\n",
         "App.cls"},
        // Edit - Undo: the file goes back to its restore point, its own text kept as a new one.
        {"RestorePoint",
         {{"App.cls", old_class}, {kBackup, "Quendrel class App\n' the restore point\n"}},
         "menu main edit_undo_01(2)\nclick undodlg pushbutton1\nmenu main file_exit\nanswer &Yes\n",
         "App.cls",
         {"App.cls"}},
        // The dialog editor saves the program's resource script.
        {"DesignerResourceScript", program,
         "select projecteditordlg iconlist1 3\ndblclick projecteditordlg iconlist1\n"
         "select projecteditordlg iconlist1 4\ndblclick projecteditordlg iconlist1\n"
         "activate dialogdlg\nmenu main file_save\nmenu main file_exit\nanswer &Yes\n",
         "App1.rc",
         {"App1.cls"}},
        // A program's data files: a delimited and an XML file written back from a table bound to
        // a temporary table file, as a data source's Save does; an Xbase file saved whole.
        {"DataFileDelimited", {{"orders.csv", data.at("orders.csv")}}, "", "orders.csv", {"5"}, data_program()},
        {"DataFileXml", {{"orders.xml", data.at("orders.xml")}}, "", "orders.xml", {"5"}, data_program()},
        {"DataFileXbase", {{"orders.dbf", data.at("orders.dbf")}}, "", "orders.dbf", {"5"}, data_program()},
    };
  }

  string ini_text;
  std::vector<string> program_launcher;  // see run_program
};

// Every writing path of the environment stopped at every step, one test per path (each some
// hundred starts of the program), so that each has a time of its own and they may run side by
// side. The names are those of writing_paths(), which every test checks.
const char* const kWritingPathNames[] = {"CodeWindowSave",         "CodeWindowSaveAs", "RestorePoint",
                                         "DesignerResourceScript", "DataFileDelimited", "DataFileXml",
                                         "DataFileXbase"};

class EveryWritingPath : public CrashSaves, public testing::WithParamInterface<const char*> {};

TEST_P(EveryWritingPath, StoppedAtEveryStepLeavesOldOrNewBytesWhole) {
  std::vector<string> names;
  for (const WritingPath& path : writing_paths()) names.push_back(path.name);
  ASSERT_EQ(names, std::vector<string>(std::begin(kWritingPathNames), std::end(kWritingPathNames)))
      << "a writing path has no test of its own";
  for (const WritingPath& path : writing_paths()) {
    if (path.name != string(GetParam())) continue;
    for (const bool in_place : {false, true}) {
      SCOPED_TRACE(string(path.name) + (in_place ? ", written in place" : ", replaced"));
      const int steps = sweep(path, in_place);
      if (HasFailure()) return;
      std::printf("%s%s: %d steps\n", path.name, in_place ? " in place" : "", steps);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CrashSaves, EveryWritingPath, testing::ValuesIn(kWritingPathNames),
                         [](const testing::TestParamInfo<const char*>& param) { return string(param.param); });

// A save in place stopped half-way: each start offers the copy of the old text (once when the file
// is named on the command line: it is asked about as it opens), and so does File - Open of the
// file. Yes opens the file itself with its old text as the Code window's unsaved change; left
// unsaved, the copy is offered again at the next start. File - Save then writes the old text back
// over the file, in place under both its names, and the copy and its record go.
TEST_F(CrashSaves, TheOldTextComesBackIntoTheFileItselfAndTheCopyGoesOnceItIsSaved) {
  const WritingPath save = writing_paths().front();
  const string old_class = save.files.at("App.cls");
  const string file = work() + "/App.cls";
  ASSERT_TRUE(cut_off(save));
  const string torn = test::read_file(file);
  const ino_t inode = test::stat_of(file).st_ino;
  const string offer = "A save of '" + file + "' did not finish";
  const string leave = "menu main file_exit\nanswer &Yes\n";

  const test::IdeRun declined = ide.run("answer &No\n" + leave, {}, {}, work());
  EXPECT_EQ(declined.exit_code, 0) << declined.err << declined.box_text();
  EXPECT_EQ(declined.count(offer), 1) << declined.box_text();
  EXPECT_TRUE(kept_copy_named(declined, file) == old_class) << declined.box_text();
  const string copy = kept_copy_path(declined, file);

  const test::IdeRun named = ide.run("answer &No\n" + leave, {file}, {}, work());
  EXPECT_EQ(named.exit_code, 0) << named.err << named.box_text();
  EXPECT_EQ(named.count(offer), 1) << named.box_text();

  const test::IdeRun taken = ide.run("answer &No\nmenu main file_open\nfile \"" + file + "\"\nanswer &Yes\nprint sdiedit\n" +
                                         leave,
                                     {}, {}, work());
  EXPECT_EQ(taken.exit_code, 0) << taken.err << taken.box_text();
  EXPECT_EQ(taken.count(offer), 2) << taken.box_text();
  // The Code window is the file's own (a caption may be shortened at its start), marked changed.
  const string caption = test::Printed::of(taken.out, "sdiedit").own("caption");
  EXPECT_TRUE(caption.ends_with("/App.cls *")) << caption;
  EXPECT_EQ(PROFSTR::PROFILESTRGET(ide.ini(), "MRU", "1"), file);
  EXPECT_EQ(test::read_file(file), torn) << "the file was written without a save";
  EXPECT_TRUE(bytes_of(copy) == old_class) << copy;

  const test::IdeRun saved = ide.run("answer &Yes\nmenu main file_save\n" + leave, {}, {}, work());
  EXPECT_EQ(saved.exit_code, 0) << saved.err << saved.box_text();
  EXPECT_EQ(saved.count(offer), 1) << saved.box_text();
  EXPECT_EQ(test::read_file(file), old_class);
  EXPECT_EQ(test::read_file(work() + "/Second"), old_class);
  EXPECT_EQ(test::stat_of(file).st_ino, inode) << "the file was replaced, not written in place";
  EXPECT_TRUE(copies_on_disk().empty() && records().empty()) << "the copy or its record stayed";

  const test::IdeRun after = ide.run(leave, {}, {}, work());
  EXPECT_EQ(after.exit_code, 0) << after.err << after.box_text();
  EXPECT_EQ(after.count(offer), 0) << after.box_text();
}

// A kept copy goes without a question only when it has nothing to offer: a copy that holds text
// no other file holds is offered at every start and File - Open of its file until the person
// takes it back with Yes and saves it. Each row starts from one save cut off half-way: the copy
// opened in the environment, changed and saved; the copy changed by another program; the file
// changed by another program after the cut; and, as the one proven duplicate, the file given
// the copy's very bytes, which ends the copy and its record at the next start without a word.
TEST_F(CrashSaves, ACopyHoldingTextNoOtherFileHoldsIsOfferedUntilTakenBackAndSaved) {
  const WritingPath save = writing_paths().front();
  const string file = work() + "/App.cls";
  ASSERT_TRUE(cut_off(save));
  const Cut cut = cut_state("App.cls");
  ASSERT_EQ(cut.left.size(), 2u);
  const string copy = copies_on_disk().at(0);
  const string old_class = save.files.at("App.cls");
  const string offer = "A save of '" + file + "' did not finish";
  const string leave = "menu main file_exit\nanswer &Yes\n";
  struct Row {
    const char* what;
    std::function<void()> change;  // after the cut, before the next start
    bool offered = true;           // false: the copy is a proven duplicate
  };
  const std::vector<Row> rows = {
      {"the copy opened, changed and saved in the environment",
       [&] {
         const test::IdeRun edited = ide.run("answer &No\nmenu main file_open\nfile \"" + copy +
                                                 "\"\ntype sdiedit . \"' a line the person added\\n\"\n"
                                                 "menu main file_save\n" + leave,
                                             {}, {}, work());
         EXPECT_EQ(edited.exit_code, 0) << edited.err << edited.box_text();
         EXPECT_NE(test::read_file(copy).find("' a line the person added"), string::npos) << "the copy was not saved";
       }},
      {"the copy changed by another program", [&] { test::write_file(copy, old_class + "' another program's line\n"); }},
      {"the file changed by another program after the cut",
       [&] { test::write_file(file, "Quendrel class App\n' another program's text\n"); }},
      {"the file given the copy's bytes", [&] { test::write_file(file, old_class); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    restore(cut, "App.cls");
    row.change();
    if (HasFailure()) return;
    const string file_text = test::read_file(file), copy_text = test::read_file(copy);
    if (!row.offered) {
      const test::IdeRun start = ide.run(leave, {}, {}, work());
      EXPECT_EQ(start.exit_code, 0) << start.err << start.box_text();
      EXPECT_EQ(start.count(offer), 0) << start.box_text();
      EXPECT_TRUE(copies_on_disk().empty() && records().empty()) << "the copy of a proven duplicate stayed";
      EXPECT_TRUE(test::read_file(file) == file_text) << "the file changed";
      continue;
    }
    // No at the start and at File - Open of the file: offered again each time, nothing lost.
    for (const string& script : {"answer &No\n" + leave,
                                 "answer &No\nmenu main file_open\nfile \"" + file + "\"\nanswer &No\n" + leave}) {
      const test::IdeRun start = ide.run(script, {}, {}, work());
      EXPECT_EQ(start.exit_code, 0) << start.err << start.box_text();
      EXPECT_EQ(start.count(offer), script.find("file_open") != string::npos ? 2 : 1) << start.box_text();
      EXPECT_EQ(kept_copy_path(start, file), copy) << start.box_text();
      EXPECT_TRUE(test::read_file(copy) == copy_text) << "the copy changed";
      EXPECT_TRUE(test::read_file(file) == file_text) << "the file changed";
    }
    // Yes and a save: the file holds the copy's text, and the copy and its record are gone.
    const test::IdeRun taken = ide.run("answer &Yes\nmenu main file_save\n" + leave, {}, {}, work());
    EXPECT_EQ(taken.exit_code, 0) << taken.err << taken.box_text();
    EXPECT_TRUE(test::read_file(file) == copy_text) << "the file does not hold the copy's text";
    EXPECT_TRUE(test::read_file(work() + "/Second") == copy_text) << "the second name does not";
    EXPECT_TRUE(copies_on_disk().empty() && records().empty()) << "the copy or its record stayed";
    const test::IdeRun after = ide.run(leave, {}, {}, work());
    EXPECT_EQ(after.count(offer), 0) << after.box_text();
  }
}

// The folder of a file whose save was cut off is away at a start (a share or a disk not mounted
// yet): the start offers nothing and leaves the record and the copy as they are; back, the next
// start offers the copy. Only a folder that is there and holds no such copy ends the record.
TEST_F(CrashSaves, ACopyOutOfReachIsKeptUntilItsFolderIsBack) {
  const WritingPath save = writing_paths().front();
  const string file = work() + "/App.cls";
  ASSERT_TRUE(cut_off(save));
  const Cut cut = cut_state("App.cls");
  const string copy = copies_on_disk().at(0);
  const string record = records().at(0);
  const string offer = "A save of '" + file + "' did not finish";
  const string leave = "menu main file_exit\nanswer &Yes\n";

  fs::rename(work(), work() + ".away");
  const test::IdeRun away = ide.run(leave, {}, {}, dir.path());
  EXPECT_EQ(away.exit_code, 0) << away.err << away.box_text();
  EXPECT_EQ(away.count("did not finish"), 0) << away.box_text();
  EXPECT_TRUE(fs::exists(record)) << "the record of a copy out of reach went";
  EXPECT_EQ(test::read_file(record), cut.left.at(record));
  fs::rename(work() + ".away", work());
  const test::IdeRun back = ide.run("answer &No\n" + leave, {}, {}, work());
  EXPECT_EQ(back.count(offer), 1) << back.box_text();
  EXPECT_EQ(kept_copy_path(back, file), copy) << back.box_text();
  EXPECT_TRUE(test::read_file(copy) == save.files.at("App.cls")) << "the copy changed";

  // The copy gone from a folder that is there: nothing is left to offer, and the record goes.
  fs::remove(copy);
  const test::IdeRun gone = ide.run(leave, {}, {}, work());
  EXPECT_EQ(gone.count("did not finish"), 0) << gone.box_text();
  EXPECT_TRUE(records().empty()) << "the record of a copy gone stayed";
}

// Saves cut off twice in the same file, and once in another: each start offers every copy, one
// box each naming the time its save began, the newest first; Yes and a save take one back and
// end it, and the others are offered until they are taken back too. The file ends with the
// text of the oldest save.
TEST_F(CrashSaves, EveryCutOffSaveIsOfferedNewestFirstWithItsTime) {
  const WritingPath first = writing_paths().front();
  const string app = work() + "/App.cls", other = work() + "/Other.cls";
  const string old_class = first.files.at("App.cls"), other_class = long_text("Quendrel class Other");
  const string leave = "menu main file_exit\nanswer &Yes\n";
  ASSERT_TRUE(cut_off(first));
  const Cut once = cut_state("App.cls");
  // The torn file opened and saved again with the copy declined at the start and at the open,
  // cut off again; then another file's save, cut off.
  WritingPath second{"SecondSave", {{"App.cls", once.torn}},
                     "answer &No\nmenu main file_open\nfile \"{W}App.cls\"\nanswer &No\ntype sdiedit . \"' second\\n\"\n"
                     "menu main file_save\n" + leave,
                     "App.cls", {}, {}, once.left};
  ASSERT_TRUE(cut_off(second));
  const Cut twice = cut_state("App.cls");
  ASSERT_EQ(twice.left.size(), 4u);
  WritingPath third{"OtherSave", {{"App.cls", twice.torn}, {"Other.cls", other_class}},
                    "answer &No\nanswer &No\nmenu main file_open\nfile \"{W}Other.cls\"\ntype sdiedit . \"' third\\n\"\n"
                    "menu main file_save\n" + leave,
                    "Other.cls", {}, {}, twice.left};
  ASSERT_TRUE(cut_off(third));
  // The copies by their file's text at the cut: App.cls first as it was, then as the first cut
  // left it; Other.cls as it was.
  string copy_of_old, copy_of_torn, copy_of_other;
  for (const string& copy : copies_on_disk()) {
    const string text = test::read_file(copy);
    (text == old_class ? copy_of_old : text == once.torn ? copy_of_torn : copy_of_other) = copy;
  }
  ASSERT_TRUE(test::read_file(copy_of_other) == other_class) << "no copy holds Other.cls as it was";
  const string at_old = date_record(record_of(copy_of_old), 5), at_torn = date_record(record_of(copy_of_torn), 6),
               at_other = date_record(record_of(copy_of_other), 7);
  auto began = [](const string& file, const string& when) {
    return "A save of '" + file + "' did not finish: the environment ended while the file was being written (the save "
           "began on " + when + ").";
  };

  const test::IdeRun declined = ide.run("answer &No\nanswer &No\nanswer &No\n" + leave, {}, {}, work());
  EXPECT_EQ(declined.exit_code, 0) << declined.err << declined.box_text();
  EXPECT_EQ(offered(declined), (std::vector<string>{other, app, app})) << declined.box_text();
  EXPECT_EQ(declined.count(began(other, at_other)), 1) << declined.box_text();
  EXPECT_EQ(declined.count(began(app, at_torn)), 1) << declined.box_text();
  EXPECT_EQ(declined.count(began(app, at_old)), 1) << declined.box_text();

  // Taken back one by one, newest first: each Yes and save ends that copy alone.
  const string save = "answer &Yes\nmenu main file_save\n" + leave;
  const test::IdeRun other_back = ide.run(save, {}, {}, work());
  EXPECT_EQ(offered(other_back), std::vector<string>{other}) << other_back.box_text();
  EXPECT_TRUE(test::read_file(other) == other_class) << "Other.cls does not hold its old text";
  const test::IdeRun torn_back = ide.run(save, {}, {}, work());
  EXPECT_EQ(offered(torn_back), std::vector<string>{app}) << torn_back.box_text();
  EXPECT_EQ(torn_back.count(began(app, at_torn)), 1) << torn_back.box_text();
  EXPECT_TRUE(test::read_file(app) == once.torn) << "App.cls does not hold the text of its second save";
  const test::IdeRun old_back = ide.run(save, {}, {}, work());
  EXPECT_EQ(offered(old_back), std::vector<string>{app}) << old_back.box_text();
  EXPECT_EQ(old_back.count(began(app, at_old)), 1) << old_back.box_text();
  EXPECT_TRUE(test::read_file(app) == old_class) << "App.cls does not hold its first text";
  const test::IdeRun after = ide.run(leave, {}, {}, work());
  EXPECT_TRUE(offered(after).empty()) << after.box_text();
  EXPECT_TRUE(copies_on_disk().empty() && records().empty()) << "a copy or a record stayed";
}

// Discard deletes the copy and its record; a copy that cannot be deleted (its folder takes no
// change) is named in a box, and it and its record stay to be offered again.
TEST_F(CrashSaves, DiscardDeletesTheCopyOrSaysItCouldNot) {
  const WritingPath save = writing_paths().front();
  ASSERT_TRUE(cut_off(save));
  const Cut cut = cut_state("App.cls");
  const string file = work() + "/App.cls";
  const string offer = "A save of '" + file + "' did not finish";
  const string leave = "menu main file_exit\nanswer &Yes\n";
  const string copy = copies_on_disk().at(0);

  ASSERT_EQ(::chmod(work().c_str(), 0555), 0);
  const test::IdeRun refused = ide.run("answer &Discard\nanswer OK\n" + leave, {}, {}, work());
  ASSERT_EQ(::chmod(work().c_str(), 0755), 0);
  EXPECT_EQ(refused.exit_code, 0) << refused.err << refused.box_text();
  EXPECT_EQ(refused.count("The following copy could not be deleted:\\n\\n\t'" + copy + "'"), 1) << refused.box_text();
  EXPECT_EQ(refused.count("Permission denied. It is offered again at the next start."), 1) << refused.box_text();
  EXPECT_EQ(test::read_file(copy), cut.left.at(copy));
  EXPECT_EQ(records().size(), 1u);

  const test::IdeRun discarded = ide.run("answer &Discard\n" + leave, {}, {}, work());
  EXPECT_EQ(discarded.exit_code, 0) << discarded.err << discarded.box_text();
  EXPECT_EQ(discarded.count(offer), 1) << discarded.box_text();
  EXPECT_TRUE(copies_on_disk().empty() && records().empty()) << "the copy or its record stayed";
  EXPECT_EQ(test::read_file(file), cut.torn) << "the file changed";
  const test::IdeRun after = ide.run(leave, {}, {}, work());
  EXPECT_EQ(after.count(offer), 0) << after.box_text();
}

// Yes when the file whose save was cut off is gone: a box says so and names the copy, the
// environment goes on with no file in the Code window, and the copy and its record stay, to be
// offered again at the next start.
TEST_F(CrashSaves, OldTextOfAFileThatIsGoneStaysToBeOfferedAgain) {
  const WritingPath save = writing_paths().front();
  ASSERT_TRUE(cut_off(save));
  const string file = work() + "/" + save.target;
  fs::remove(file);
  const string offer = "A save of '" + file + "' did not finish";
  const string leave = "menu main file_exit\nanswer &Yes\n";

  const test::IdeRun taken = ide.run("answer &Yes\nanswer OK\nprint sdiedit\n" + leave, {}, {}, work());
  EXPECT_EQ(taken.exit_code, 0) << taken.err << taken.box_text();
  EXPECT_EQ(taken.count(offer), 1) << taken.box_text();
  const string copy = kept_copy_path(taken, file);
  EXPECT_EQ(taken.count("The following file cannot be opened:\\n\\n\t" + file +
                        "\\n\\nThe text it had before the save that did not finish is kept in '" + copy + "'."),
            1)
      << taken.box_text();
  EXPECT_EQ(test::Printed::of(taken.out, "sdiedit").own("caption").find(save.target), string::npos)
      << "the Code window took the file";
  EXPECT_EQ(copies_on_disk(), std::vector<string>{copy});
  EXPECT_EQ(records().size(), 1u);

  const test::IdeRun again = ide.run("answer &No\n" + leave, {}, {}, work());
  EXPECT_EQ(again.exit_code, 0) << again.err << again.box_text();
  EXPECT_EQ(kept_copy_path(again, file), copy) << again.box_text();
}

// Saving the old text taken back over a torn file is a save like the others: stopped at each
// step, it leaves the file torn with its old text in a copy the next start offers, or whole; once
// the old text is whole in the file, the next start offers nothing and no copy or record stays.
TEST_F(CrashSaves, SavingTheOldTextTakenBackIsWholeAtEveryStop) {
  const WritingPath save = writing_paths().front();
  ASSERT_TRUE(cut_off(save));
  WritingPath back{"TakenBackAndSaved", {{"App.cls", test::read_file(work() + "/App.cls")}},
                   "answer &Yes\nmenu main file_save\nmenu main file_exit\nanswer &Yes\n", "App.cls"};
  for (const std::vector<string>& files : {records(), copies_on_disk()})
    for (const string& file : files) back.left[file] = test::read_file(file);
  ASSERT_EQ(back.left.size(), 2u);
  std::printf("%s: %d steps\n", back.name, sweep(back, true));
  EXPECT_EQ(test::read_file(work() + "/App.cls"), save.files.at("App.cls"));
}

// Without a home the state folder cannot name a kept copy to the next start: a file that must be
// written in place is then not written at all (the person is told, and may save it elsewhere),
// and nothing is left beside it.
TEST_F(CrashSaves, AWriteInPlaceWithoutAStateFolderIsRefused) {
  const WritingPath save = writing_paths().front();
  const string old_class = save.files.at("App.cls");
  lay_out(save, false);
  fs::create_hard_link(work() + "/App.cls", work() + "/Second");
  const test::IdeRun refused =
      ide.run("menu main file_open\nfile \"" + work() + "/App.cls\"\ntype sdiedit . \"' new\\n\"\nmenu main file_save\n"
              "answer OK\nmenu main file_exit\nanswer &Yes\n",
              {}, {{"HOME", "/nonexistent"}, {"XDG_STATE_HOME", nullptr}}, work());
  EXPECT_EQ(refused.exit_code, 0) << refused.err << refused.box_text();
  EXPECT_EQ(refused.count("Cannot write to file (error 652).\\nFile(s) were not saved"), 1) << refused.box_text();
  EXPECT_TRUE(bytes_of(work() + "/App.cls") == old_class);
  EXPECT_EQ(test::entries_in(work()), 2) << "a copy was left beside the file";
  EXPECT_FALSE(fs::exists("/nonexistent"));
}

// Every rename, creation and removal that a save makes in the folders it writes in (the work
// folder, the settings file's, the state folder) is followed by a sync of that folder: a power cut
// soon after could otherwise bring the old file back or lose the new name. Watched with strace.
TEST_F(CrashSaves, EveryRenameCreateAndRemoveOfASaveIsFollowedByASyncOfItsFolder) {
  const string state = ide.places().home() + "/.local/state/quendrel/kept";
  const std::vector<string> folders = {work(), fs::path(ide.ini()).parent_path().string(), state};
  for (const WritingPath& path : writing_paths()) {
    for (const bool in_place : {false, true}) {
      SCOPED_TRACE(string(path.name) + (in_place ? ", written in place" : ", replaced"));
      lay_out(path, in_place);
      const string log = dir.path() + "/strace.log";
      fs::remove(log);
      program_launcher = {"/usr/bin/strace", "-f", "-qq", "-y", "-s", "4096", "-o", log, "-e",
                          "trace=openat,creat,rename,renameat,renameat2,link,linkat,unlink,unlinkat,fsync,fdatasync",
                          "/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid),
                          "--regid=" + std::to_string(user.gid), "--clear-groups"};
      ide.launch_through(program_launcher);
      const test::IdeRun traced = run(path);
      ide.run_as(user.uid, user.gid);
      program_launcher.clear();
      ASSERT_EQ(traced.exit_code, 0) << traced.err << traced.box_text();
      const std::vector<FolderEvent> events = folder_events(test::read_file(log), work());
      // A data source's temporary table file (and its index files) holds nothing to keep: it is
      // removed once the rows are written back, and one that a power cut brings back is removed
      // when the data file is next opened.
      const string scratch = DBUTIL::temp_table_name(work() + "/" + path.target);
      int changes = 0;
      for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].sync || std::find(folders.begin(), folders.end(), events[i].folder) == folders.end()) continue;
        if (!scratch.empty() && events[i].call.find(scratch) != string::npos) continue;
        ++changes;
        bool synced = false;
        for (std::size_t j = i + 1; j < events.size() && !synced; ++j)
          synced = events[j].sync && events[j].folder == events[i].folder;
        EXPECT_TRUE(synced) << events[i].call << " is followed by no sync of " << events[i].folder;
      }
      EXPECT_GT(changes, 0) << "the save made no rename, creation or removal";
    }
  }
}

}  // namespace
