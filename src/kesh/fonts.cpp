// KESH routines of the font family: colours and fonts.
#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"

namespace kesh {

namespace {

// The colour in force for a target: the print job's own pair when `find` says the name and id mean
// the printer, otherwise the object's. A null `colour` is accepted, so a call can still tell by
// its return value whether the target exists.
int32_t get_colour(const char* name, int32_t id, int32_t* colour, bool back) {
  if (find(name, id).kind == Target::Kind::Printer) {
    if (colour != nullptr) *colour = back ? model().job_back : model().job_fore;
    return 0;
  }
  return with_object(name, id, [&](Window&, Object& o) {
    if (colour != nullptr) *colour = back ? o.back_colour : o.fore_colour;
    return 0;
  });
}

int32_t set_colour(const char* name, int32_t id, int32_t colour, bool back) {
  if (find(name, id).kind == Target::Kind::Printer) {
    (back ? model().job_back : model().job_fore) = colour;
    return 0;
  }
  return with_object(name, id, [&](Window& w, Object& o) {
    (back ? o.back_colour : o.fore_colour) = colour;
    // Reported after the colour is stored, so whoever handles the change finds the new value. The
    // printer branch has no window or object to report.
    model().changed(w, o, CHANGE_LOOK);
    return 0;
  });
}

// Runs `f` on the font of a window or control handle, or of the print job for handle 0; a
// change is shown.
template <typename F>
int32_t with_font(int32_t handle, F f, bool changes = false) {
  // Tested before the handle lookup, because 0 stands for the print job here and not for an
  // unknown window.
  if (handle == 0) {
    f(model().job_font);
    return 0;
  }
  HandleTarget t = by_handle(handle);
  // `f` does not run for an unknown handle, so the getters leave their output as the caller set
  // it.
  if (t.object == nullptr) return err::WINDOW_NOT_LOADED;
  f(t.object->font);
  if (changes) model().changed(*t.window, *t.object, CHANGE_LOOK);
  return 0;
}

}  // namespace

int32_t Api::GetBackColour(const char* name, int32_t id, int32_t* colour) {
  return get_colour(name, id, colour, true);
}
int32_t Api::SetBackColour(const char* name, int32_t id, int32_t colour) {
  return set_colour(name, id, colour, true);
}
int32_t Api::GetForeColour(const char* name, int32_t id, int32_t* colour) {
  return get_colour(name, id, colour, false);
}
int32_t Api::SetForeColour(const char* name, int32_t id, int32_t colour) {
  return set_colour(name, id, colour, false);
}

int32_t Api::GetFontBold(int32_t handle, uint8_t* bold) {
  return with_font(handle, [&](Font& f) {
    if (bold != nullptr) *bold = f.bold ? 1 : 0;
  });
}

int32_t Api::GetFontItalic(int32_t handle, uint8_t* italic) {
  return with_font(handle, [&](Font& f) {
    if (italic != nullptr) *italic = f.italic ? 1 : 0;
  });
}

int32_t Api::GetFontName(int32_t handle, char* buf, int32_t size) {
  // Emptied first because the lambda is skipped for an unknown handle; the caller then reads an
  // empty name instead of old buffer contents.
  put_text(buf, size, "");
  return with_font(handle, [&](Font& f) { put_text(buf, size, f.name); });
}

int32_t Api::GetFontSize(int32_t handle, int32_t* size) {
  return with_font(handle, [&](Font& f) {
    if (size != nullptr) *size = f.size;
  });
}

int32_t Api::SetFontBold(int32_t handle, int32_t bold) {
  // The final `true` makes with_font report the change; the getters leave it out, so reading a
  // font reports nothing.
  return with_font(handle, [&](Font& f) { f.bold = bold != 0; }, true);
}

int32_t Api::SetFontItalic(int32_t handle, int32_t italic) {
  return with_font(handle, [&](Font& f) { f.italic = italic != 0; }, true);
}

int32_t Api::SetFontName(int32_t handle, const char* font) {
  return with_font(handle, [&](Font& f) { f.name = arg(font); }, true);
}

int32_t Api::SetFontSize(int32_t handle, int32_t size) {
  // Stored as given, with no range check; the headless `measure` reads 0 or less as 8.
  return with_font(handle, [&](Font& f) { f.size = size; }, true);
}

}  // namespace kesh
