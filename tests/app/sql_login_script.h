// The script lines that make the ide program wait for a query tool: Tools - Explore Data Source,
// a SQL Server login on the query tool, and its Test button (which runs the tool).
#pragma once

#define SQL_LOGIN_TEST                                \
  "menu main tools_explore_db\n"                      \
  "select choosedatasourcedlg cbotypeofdata 5\n"      \
  "click choosedatasourcedlg btnchoose\n"             \
  "select odbc driver 3\n"                            \
  "fill odbc server remote\n"                         \
  "fill odbc uid sa\n"                                \
  "click odbc btntest\n"
