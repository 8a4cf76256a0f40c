// What the script's `print WINDOW` (src/kesh/driver.h) shows of a window, read back: the client
// area, each control's place and its printed fields. The X server's suites find controls by it;
// the suites without a display read a window's rows and values by it.
#pragma once

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test {

// A rectangle in pixels.
struct XRect {
  int x = 0, y = 0, width = 0, height = 0;
  int middle_x() const { return x + width / 2; }
  int middle_y() const { return y + height / 2; }
};

// A window as the script's `print WINDOW` shows it: the client area's size and the controls'
// places in it, in pixels. Window and control names are found in any letter case.
struct Printed {
  XRect client;
  std::map<std::string, XRect> controls;  // by name, in lower case
  std::map<std::string, std::string> lines;  // each control's printed line, by name
  std::string window_line;                   // the window's own line
  bool found = false;

  // A printed field of the window itself ("caption", "text", "modified" ...), empty when none.
  std::string own(const std::string& name) const { return field(window_line, name); }

  // A printed field of a control ("caption", "items", "value" ...), empty when it has none.
  std::string value(const std::string& control, const std::string& name) const {
    const auto line = lines.find(control);
    return line == lines.end() ? std::string() : field(line->second, name);
  }
  std::string caption(const std::string& control) const { return value(control, "caption"); }
  // A list's items.
  std::vector<std::string> items(const std::string& control) const {
    std::vector<std::string> out;
    std::istringstream all(value(control, "items"));
    for (std::string item; std::getline(all, item, '|');) out.push_back(item);
    return out;
  }

  // The last print of `window` in `output`.
  static Printed of(const std::string& output, const std::string& window) {
    Printed p;
    std::istringstream lines(output);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("window ", 0) == 0) {
        inside = lower(line.substr(0, line.find(' ', 7))) == lower("window " + window);
        if (inside) {
          p = Printed{};
          p.found = true;
          p.client = rect(field(line, "position"));
          p.window_line = line;
        }
        continue;
      }
      if (!inside || line.rfind("  control ", 0) != 0) continue;
      const std::string rest = line.substr(10);
      const std::string name = lower(rest.substr(0, rest.find(' ')));
      p.controls[name] = rect(field(line, "position"));
      p.lines[name] = line;
    }
    return p;
  }

  // The value of `name=` in a printed line (without its double quotes).
  static std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return {};
    size_t from = at + name.size() + 2;
    if (from < line.size() && line[from] == '"') {
      std::string value;
      for (size_t i = from + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          const char c = line[++i];
          value += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        } else {
          value += line[i];
        }
      }
      return value;
    }
    return line.substr(from, line.find(' ', from) - from);
  }

 private:
  static std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }
  static XRect rect(const std::string& text) {
    XRect r;
    std::istringstream(text) >> r.x >> r.y >> r.width >> r.height;
    return r;
  }
};

}  // namespace test
