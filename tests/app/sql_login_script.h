// The script lines that make the ide program wait for a query tool: Tools - Explore Data Source,
// a SQL Server login on the query tool, and its Test button (which runs the tool); and the wait
// until the tool runs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/processes.h"

#define SQL_LOGIN_TEST                                \
  "menu main tools_explore_db\n"                      \
  "select choosedatasourcedlg cbotypeofdata 5\n"      \
  "click choosedatasourcedlg btnchoose\n"             \
  "select odbc driver 3\n"                            \
  "fill odbc server remote\n"                         \
  "fill odbc uid sa\n"                                \
  "click odbc btntest\n"

namespace test {

// Waits (a minute at most) until the query tool started with STANDIN_HOLD=`hold` and its helper
// wrote their ids, a line each, to `hold`.pid: the environment then waits for the tool. False,
// and a failure, when they did not.
inline bool wait_for_query_tool(const std::string& hold) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lines_of(hold + ".pid").size() < 2 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::size_t ids = lines_of(hold + ".pid").size();
  if (ids == 2) return true;
  ADD_FAILURE() << "the environment does not wait for the query tool: " << ids << " ids in " << hold << ".pid";
  return false;
}

}  // namespace test
