// A session for SQLUTIL's tests: the query tools' stand-in installed as sqlcmd.exe and osql.exe
// in a "Microsoft SQL Server" folder on PATH and as tabsql.exe beside a pretend executable, the
// tool's answers and its record of calls in a folder of the test, and the computer's name and
// running processes chosen by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datasource/sqlutil.h"
#include "dbutil_fixture.h"
#include "kesh/headless/headless.h"

namespace testing_sqlutil {

class SqlTest : public testing_dbutil::DbutilTest {
 protected:
  SqlTest() {
    namespace fs = std::filesystem;
    fs::create_directories(server_folder);
    fs::create_directories(exe_folder);
    fs::create_directories(work_folder);
    const std::string tool = IDE_BUILD_DIR "/tests/fixtures/bin/sqltool";
    for (const char* name : {"sqlcmd.exe", "osql.exe"}) fs::copy_file(tool, server_folder + name);
    fs::copy_file(tool, exe_folder + "tabsql.exe");
    SQLUTIL::SQLUTIL_UNITINIT();
    SQLUTIL::platform().processes = [this] { return processes; };
    SQLUTIL::platform().computer_name = [] { return std::string("ACCT"); };
    SQLUTIL::platform().executable_folder = [this] { return exe_folder; };
    SQLUTIL::platform().work_folder = [this] { return work_folder; };
    // Never the desktop's own secret store.
    SQLUTIL::platform().secret_tool = [] { return std::string(); };
  }
  ~SqlTest() override {
    SQLUTIL::reset_platform();
    SQLUTIL::SQLUTIL_UNITFINAL();
  }

  void answers(const std::string& text) { std::ofstream(root.path() + "/answers.txt", std::ios::binary) << text; }
  // The stand-in's record: "call", then "arg ..." lines, "password ..." and "statement ...".
  std::string calls() {
    std::ifstream in(root.path() + "/calls.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> last_arguments() {
    std::vector<std::string> args;
    std::istringstream in(calls());
    std::string line;
    while (std::getline(in, line)) {
      if (line == "call") args.clear();
      else if (line.rfind("arg ", 0) == 0) args.push_back(line.substr(4));
    }
    return args;
  }
  const std::vector<std::string>& boxes() { return kesh::headless()->questions; }

  test::TempDir root;
  std::string server_folder = root.path() + "/Microsoft SQL Server/110/Tools/Binn/";
  std::string exe_folder = root.path() + "/exe/";
  std::string work_folder = root.path() + "/work/";
  std::vector<std::string> processes{"init", "sqlservr.exe"};
  test::ScopedEnv path_env{"PATH", ("/usr/bin:" + server_folder.substr(0, server_folder.size() - 1)).c_str()};
  test::ScopedEnv tool_env{"SQLTOOL_DIR", root.path().c_str()};
};

}  // namespace testing_sqlutil
