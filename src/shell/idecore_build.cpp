/*
 * Turns the compiler folder and the option values into command lines for the class compiler and
 * the make tool, and runs the make tool to list a file's dependencies. The compiler line is put
 * together by one function from plain values, while another supplies the settings and may store
 * the result. A dependency query goes through a file: the old answer is deleted, the tool is run,
 * and its output file is read back. Failures of a query come back as a sentence for the caller or
 * go to the run-time's error handler.
 */
#include "shell/idecore_build.h"

#include <algorithm>

#include "shell/idecore.h"

#include "library/product.h"
#include "library/profstr.h"
#include "library/system.h"
#include "os/command_line.h"
#include "os/text.h"
#include "runtime/datafile.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/launch.h"
#include "runtime/program_wait.h"
#include "runtime/path.h"
#include "runtime/system_services.h"

namespace IDECORE {

namespace {

constexpr std::string_view BACKEND_FIRST = "dcc32.exe";
constexpr std::string_view BACKEND_SECOND = "ppc386.exe";
constexpr std::string_view PRODUCT_VERSION_QUERY = "\\StringFileInfo\\040904B0\\ProductVersion";
constexpr int32_t VERSION_BUFFER_SIZE = 4000;
constexpr int32_t SW_MAX = 11;  // the largest Windows show code
constexpr int32_t EXEC_WAIT_SHOWNORMAL = 1;

// A text as one argument of a command line: quoted when it holds a character the process layer
// splits words at (a blank or a tab) or a double quote, doubled inside the quotes. The process
// layer reads backslashes literally, so a name ending in one needs nothing more.
std::string command_word(std::string_view text) {
  if (text.find_first_of(" \t\"") == std::string_view::npos) return std::string(text);
  return os::quote_argument(text);
}

std::string decimal(int32_t n) { return std::to_string(n); }

}  // namespace

std::string GETCOMPILEREXE() { return GETCOMPILERDIR() + std::string(PRODUCT::COMPILER_EXE); }

std::string GETTESSELEXE() { return GETCOMPILERDIR() + std::string(TESSEL_NAME) + std::string(SYSTEM::EXT_EXE); }

// An empty result means a compiler folder is set. Only the name and extension of `file` enter the
// sentence, since its folder part was built from the unset setting and would mislead.
std::string unset_compiler_folder_text(std::string_view file, std::string_view kind) {
  if (!rt::is_unset_folder(GETCOMPILERDIR())) return {};
  return "No compiler folder is set: the " + SYSTEM::FILEGETFNAME(file) + SYSTEM::FILEGETEXT(file) + " " +
         std::string(kind) + " is looked for there.\nSet the Compiler folder in Tools-Options-Paths.";
}

// Gives the empty text when the file has no version information, when reading it fails, or when
// the query finds no value. The size asked for first only tells whether there is anything to read;
// the buffer itself has a fixed size.
std::string FILEVERSIONINFO(std::string_view file, std::string_view query) {
  rt::Call call("IDECORE", "FILEVERSIONINFO");
  int32_t handle = 0;
  int32_t size = 0;
  rt::GETFILEVERSIONINFOSIZE(file, handle, size);
  if (size <= 0) return {};
  rt::Value buffer = rt::Value::array(1, VERSION_BUFFER_SIZE, rt::Value::enumeration(0, 256));
  if (!rt::GETFILEVERSIONINFO(file, handle, VERSION_BUFFER_SIZE, buffer)) return {};
  int32_t offset = 0;
  int32_t length = 0;
  rt::VERQUERYVALUE(buffer, query, offset, length);
  if (length <= 0) return {};  // no such value: a null address
  return rt::version_text(buffer, offset);
}

// The first back end wins if its product version starts with a known prefix: "4.0.5" gives "/gd32
// " and "10.0.1" gives "/gdv10 ", while "14.0" matches neither. An unmatched version, or a missing
// or empty file, falls through to the second back end. The switches carry their own trailing blank
// because the command line appends them as they are.
std::string backend_switch(std::string_view compiler_dir) {
  const std::string first = std::string(compiler_dir) + std::string(BACKEND_FIRST);
  if (rt::FILESIZE(first) > 0) {
    const std::string version = FILEVERSIONINFO(first, PRODUCT_VERSION_QUERY);
    if (version.compare(0, 3, "4.0") == 0) return "/gd32 ";
    if (version.compare(0, 4, "10.0") == 0) return "/gdv10 ";
  }
  if (rt::FILESIZE(std::string(compiler_dir) + std::string(BACKEND_SECOND)) > 0) return std::string(BACKEND_SWITCH_SECOND);
  return {};
}

// Each part ends in one blank, so parts can be left out freely. With precond 1, debug 2, quiet 1,
// symbols 0 and lw 0, the others being 0 or empty, the program name is followed by "/p1 /d2 /q /s0
// /lw0 ", then the extension mask.
std::string compiler_command_line(std::string_view compiler, std::string_view backend, int32_t precond,
                                  int32_t debug, int32_t quiet, int32_t verify, int32_t manifest,
                                  int32_t shortcut, int32_t symbols, std::string_view extra,
                                  std::string_view inherit, std::string_view resdir, int32_t lw) {
  // The compiler is the line's program name, which the split never unescapes: quotes alone.
  std::string line = os::quote_program_name(compiler) + " ";
  if (precond == 1 || precond == 2) line += "/p" + decimal(precond) + " ";
  if (debug == 1 || debug == 2) line += "/d" + decimal(debug) + " ";
  if (quiet == 1) line += "/q ";
  if (verify == 1) line += "/v ";
  if (manifest == 1) line += "/om ";
  if (shortcut == 1) line += "/os ";
  // Written for every value, 0 included, unlike the switches above, which vanish when off.
  line += "/s" + decimal(symbols) + " ";
  // Not quoted as one word, so the user's text may hold several switches.
  const std::string switches = SYSTEM::STRTRIM(extra);
  if (!switches.empty()) line += switches + " ";
  if (!inherit.empty()) line += "/i" + command_word(inherit) + " ";
  if (!resdir.empty()) line += "/r" + command_word(resdir) + " ";
  // A value outside 0 to 11, such as -1, leaves the switch out.
  if (lw >= 0 && lw <= SW_MAX) line += "/lw" + decimal(lw) + " ";
  line += backend;
  line += "^" + std::string(PRODUCT::SOURCE_EXT) + " ";
  return line;
}

// Always builds the line from the current compiler folder; `store` only decides whether it is also
// written to the settings. The stored text keeps its trailing blank, the returned one is trimmed.
std::string SAVECOMMANDLINE(int32_t precond, int32_t debug, int32_t quiet, int32_t verify, int32_t manifest,
                            int32_t shortcut, int32_t symbols, const std::string& extra, const std::string& inherit,
                            const std::string& resdir, int32_t lw, bool store) {
  rt::Call call("IDECORE", "SAVECOMMANDLINE");
  const std::string line = compiler_command_line(GETCOMPILEREXE(), backend_switch(GETCOMPILERDIR()), precond, debug,
                                                 quiet, verify, manifest, shortcut, symbols, extra, inherit, resdir,
                                                 lw);
  if (store) {
    // The key is the source extension without its dot, upper-cased: "CLS".
    PROFSTR::PROFILESTRPUT(GETIDEINIFILE(), "tessel", os::fold(PRODUCT::SOURCE_EXT.substr(1)), line);
    rt::check();
  }
  return SYSTEM::STRTRIM(line);
}

// Names the first offending name only; empty when all can be passed.
std::string unpassable_text(std::string_view tool, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (name.find('"') != std::string_view::npos)
      return "'" + std::string(name) + "' holds a double quote (\"), which cannot be passed to the " + std::string(tool) +
             ".";
  return {};
}

// The option is joined to the file name without a blank, so quotes open after it: option "-x" with
// "C:\my src\a.cls" gives -x"C:\my src\a.cls". `query` adds "-n".
std::string make_tool_arguments(std::string_view option, std::string_view main_file, std::string_view inherited,
                                std::string_view output, bool query) {
  return std::string(option) + command_word(main_file) + " -i" + command_word(inherited) + (query ? " -n" : "") +
         " -o" + command_word(output);
}

// Both results are cleared first, so `main_file` and `option` must not view the text of either. An
// empty `error` does not prove an answer: when the output file cannot be read, both come back
// empty.
void LOADDEPLIST(std::string_view main_file, std::string_view option, bool full_paths, std::string& list,
                 std::string& error) {
  rt::Call call("IDECORE", "LOADDEPLIST");
  list.clear();
  error.clear();
  const std::string inherited = GETINHERITEDPATHS();
  const std::string output = GETCOMPILERDIR() + std::string(TESSEL_ERRFILE);
  const std::string tessel = GETTESSELEXE();
  // A compiler folder left empty names no folder (not the root, whose files are nobody's list).
  const std::string no_folder = unset_compiler_folder_text(tessel);
  // Deleted before any check, so that a failed query never leaves an old list behind.
  if (no_folder.empty()) rt::DELETEFILE(output);
  rt::check();

  // The first failing test gives the message. The main file may be empty (size 0 passes), but the
  // make tool must have content.
  const std::string ext = SYSTEM::FILEGETEXT(main_file);
  if (main_file.empty()) {
    error = "No file has been specified.";
  } else if (!os::equal_fold(ext, PRODUCT::SOURCE_EXT) && !os::equal_fold(ext, SYSTEM::EXT_RC)) {
    error = "'" + std::string(main_file) + "' is not a class or resource file (*" + std::string(PRODUCT::SOURCE_EXT) +
            ", *" + std::string(SYSTEM::EXT_RC) + ")";
  } else if (rt::FILESIZE(main_file) < 0) {
    error = "The file '" + std::string(main_file) + "' was not found.";
  } else if (!no_folder.empty()) {
    error = no_folder;
  } else if (rt::FILESIZE(tessel) <= 0) {
    error = "The file '" + tessel + "' was not found.";
  } else {
    error = unpassable_text("make tool", {main_file, inherited, output});
  }
  if (!error.empty()) return;

  rt::ProgramEnd ended;
  {
    // Lives in its own block so that it covers the run alone.
    const rt::BuildToolWaits build_limit;
    const std::string arguments = make_tool_arguments(option, main_file, inherited, output, true);
    rt::raise(rt::RUNPROCESS(tessel.c_str(), arguments.c_str(), EXEC_WAIT_SHOWNORMAL, ended));
  }
  if (rt::check()) ended = rt::ProgramEnd{};  // a failed start: the handler's box; after "Continue" no list is found
  // The old file was deleted above, so a file found here is this run's answer; size 0 is accepted
  // as an empty list.
  if (rt::FILESIZE(output) < 0) {
    error = "The make tool '" + tessel + "' gave no answer to the query '" + std::string(option) + "'.";
    return;
  }
  // A list left by a tool that failed or crashed is no answer either, empty or not.
  if (ended.failed()) {
    error = "The make tool '" + tessel + "' " + rt::program_end_text(ended) + " while answering the query '" +
            std::string(option) + "'.";
    return;
  }

  rt::Value text = rt::Value::string();
  // A list that cannot be read is reported, and none is given.
  if (!SYSTEM::LOADFILE(output, rt::FILE_TEXT, text)) {
    rt::check();
    return;
  }
  if (full_paths) {
    list = text.as_str().str();
    return;
  }
  // Reduces each line to its bare file name, without folder or extension: "C:\p\a.cls", LF,
  // "C:\p\b.cls" gives "a" and "b", each followed by a line end.
  const std::string& whole = text.as_str().str();
  for (std::size_t at = 0; at < whole.size();) {
    std::size_t end = whole.find('\n', at);
    // A last line without LF still counts here; `at` then passes the end and stops the loop.
    if (end == std::string::npos) end = whole.size();
    list += SYSTEM::FILEGETFNAME(SYSTEM::STRRTRIMCRLF(std::string_view(whole).substr(at, end - at)));
    list += SYSTEM::NEWLINE;
    at = end + 1;
  }
}

// Fetches the list as one text through the other overload and splits it into `list`.
void LOADDEPLIST(std::string_view main_file, std::string_view option, bool full_paths, rt::Value& list,
                 std::string& error) {
  rt::Call call("IDECORE", "LOADDEPLIST");
  std::string text;
  LOADDEPLIST(main_file, option, full_paths, text, error);
  if (error.empty()) {
    SYSTEM::STRSPLIT(text, SYSTEM::NEWLINE, -1, SYSTEM::STR_MATCHCASE, true, list);
    return;
  }
  // On an error the caller gets an array of one element that keeps its old lower bound: one
  // starting at 0 becomes 0 to 0. A value that was no array starts at 1.
  const int32_t lo = list.is(rt::Kind::Array) ? list.as_array().lo[0] : 1;
  list = rt::Value::array(lo, lo, rt::Value::string(), true);
}

}  // namespace IDECORE
