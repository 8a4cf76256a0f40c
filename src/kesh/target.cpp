// Finding what a routine names.
#include "kesh/internal.h"
#include "kesh/util.h"

namespace kesh {

// The three reserved names are tried first, in any letter case, and ignore `id`; a window with
// such a name can be reached only by its handle.
Target find(const char* name, int32_t id) {
  std::string_view n = arg(name);
  Target t;
  if (equal_fold(n, "screen")) {
    t.kind = Target::Kind::Screen;
    return t;
  }
  if (equal_fold(n, "clipboard")) {
    t.kind = Target::Kind::Clipboard;
    return t;
  }
  if (equal_fold(n, "printer")) {
    t.kind = Target::Kind::Printer;
    return t;
  }
  Model& m = model();
  // More than two characters are needed, so "0x" alone is looked up as a window name. "0x1F" is
  // handle 31; "0xZZ" does not parse and ends as a window not loaded, with no second try by name.
  if (n.size() > 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) {
    auto h = parse_int(n);
    t.window = h ? m.window(*h) : nullptr;
  } else {
    t.window = m.window(n);
  }
  if (t.window == nullptr) {
    t.error = err::WINDOW_NOT_LOADED;
    return t;
  }
  t.object = t.window->object(id);
  // `window` stays set here, so a caller can tell a missing control from a missing window.
  if (t.object == nullptr) t.error = err::CONTROL_INVALID;
  return t;
}

Target find_object(const char* name, int32_t id) {
  Target t = find(name, id);
  // Replaces the error only for the screen, clipboard and printer; a missing window or control
  // keeps the one find() gave.
  if (t.kind != Target::Kind::Object) t.error = err::NO_PROPERTY;
  return t;
}

int32_t get_text_field(const char* name, int32_t id, char* buf, int32_t size,
                       std::string Object::*field) {
  // Emptied before the lookup, so that a failure leaves an empty text and not the buffer's old
  // content.
  put_text(buf, size, "");
  return with_object(name, id, [&](Window&, Object& o) {
    put_text(buf, size, o.*field);
    return 0;
  });
}

int32_t set_text_field(const char* name, int32_t id, const char* text, std::string Object::*field,
                       Change change) {
  return with_object(name, id, [&](Window& w, Object& o) {
    o.*field = arg(text);
    // Told after the field is stored, so whatever reacts to the change reads the new text.
    model().changed(w, o, change);
    return 0;
  });
}

HandleTarget by_handle(int32_t handle) {
  HandleTarget t;
  t.window = model().window_of(handle);
  if (t.window != nullptr) t.object = t.window->control_by_handle(handle);
  // Both pointers are set or neither: a window without that control is dropped again, and testing
  // `object` is enough.
  if (t.object == nullptr) t.window = nullptr;
  return t;
}

DrawTarget drawing_target(int32_t handle) {
  Model& m = model();
  DrawTarget t;
  // Handle 0 means the print job, which exists as a target only while printing. Surface and font
  // are pointers into the model, so drawing through the target acts on the job itself.
  if (handle == 0) {
    if (!m.printing) {
      t.error = err::NO_PRINT_JOB;
      return t;
    }
    t.surface = &m.job;
    t.font = &m.job_font;
    t.fore = m.job_fore;
    t.back = m.job_back;
    return t;
  }
  Window* w = m.window(handle);
  if (w == nullptr) {
    t.error = err::WINDOW_NOT_LOADED;
    return t;
  }
  t.window = w;
  t.surface = &w->surface;
  t.font = &w->self.font;
  t.fore = w->self.fore_colour;
  t.back = w->self.back_colour;
  return t;
}

Size text_size(const Font& font, std::string_view text) {
  Size total;
  std::size_t start = 0;
  while (true) {
    std::size_t lf = text.find('\n', start);
    std::string_view line = text.substr(start, lf == std::string_view::npos ? text.npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Size s = backend().measure(font, line);
    total.width = std::max(total.width, s.width);
    total.height += s.height;
    // A line feed at the very end starts no further line: "a\nb\n" measures two lines, "a\n\nb"
    // three. An empty text is still measured once, as one empty line.
    if (lf == std::string_view::npos || lf + 1 == text.size()) break;
    start = lf + 1;
  }
  return total;
}

}  // namespace kesh
