/*
 * Holds the one trace level and sends each trace line to standard error or the trace file as that
 * level says. Setting a level also connects or disconnects the routine that turns call-stack
 * entries into lines.
 */
#include "runtime/trace.h"

#include <cstdio>
#include <string>

#include "kesh/kesh.h"
#include "os/files.h"
#include "runtime/datafile.h"
#include "runtime/datetime.h"
#include "runtime/errors.h"

namespace rt {

namespace {

constexpr std::size_t TRACE_LINE_MAX = 255;

int32_t level = 0;

// A routine entry as a trace line.
void trace_entry(const Frame& frame) {
  trace_line(std::string(frame.class_name != nullptr ? frame.class_name : "") + ":" +
             (frame.routine != nullptr ? frame.routine : "") + "(" + std::to_string(frame.line) + ")");
}

}  // namespace

int32_t GETTRACE() { return level; }

void SETTRACE(int32_t new_level) {
  if (new_level < 0 || new_level > 2) return;
  // Stored before the header is written, because trace_line picks its output by this value.
  level = new_level;
  set_trace_sink(level != 0 ? trace_entry : nullptr);
  kesh::SetTrace(level);
  const std::string now = NOWTEXT();  // YYYY-MM-DD hh:mm:ss.ffff
  const std::string rule(40, '-');
  trace_line(rule);
  trace_line(os::executable_path() + " " + now.substr(0, 10) + " " + now.substr(11, 5) + " trace=" +
             std::to_string(level));
  trace_line(rule);
}

void trace_line(std::string_view line) {
  // The cut comes before the line feed is added, so a full line takes 256 bytes in the file.
  std::string text(line.substr(0, TRACE_LINE_MAX));
  if (level == 1) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  } else if (level == 2) {
    text.push_back('\n');
    FILEAPPENDBUFFER(TRACE_FILE, text.data(), static_cast<int32_t>(text.size()));
  }
}

}  // namespace rt
