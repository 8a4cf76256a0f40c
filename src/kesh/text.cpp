// KESH routines of the text family: edit controls, editor windows and the clipboard.
#include <algorithm>
#include <cstdlib>

#include "kesh/internal.h"
#include "kesh/kesh.h"
#include "kesh/util.h"

namespace kesh {

namespace {

// The text a routine reads and writes: a combo box's edit text, an edit control's or editor's
// own text, any other object's caption.
std::string& text_of(Object& o) {
  // Returned by reference, so that the routines below can write through it. The combo box is
  // tested first because its edit text wins whatever has_own_text() says.
  if (o.type == "Combobox") return o.combo_text;
  return o.has_own_text() ? o.text : o.caption;
}

int32_t length_of(const std::string& s) { return static_cast<int32_t>(s.size()); }

// The selection kept within the text.
void clamp_selection(Object& o) {
  // Places count bytes from 1, and n + 1 is the place after the last byte. The start is clamped
  // first because the room left for the length depends on it: in a 5-byte text, start 4 and length
  // 9 become 4 and 2.
  const int32_t n = length_of(text_of(o));
  o.sel_start = std::clamp(o.sel_start, 1, n + 1);
  o.sel_length = std::clamp(o.sel_length, 0, n + 1 - o.sel_start);
}

}  // namespace

int32_t Api::GetTextLength(const char* name, int32_t id, int32_t* length) {
  // The clipboard is no object, so it is picked out first; with_object deals with every other
  // name, errors included.
  if (find(name, id).kind == Target::Kind::Clipboard) {
    if (length != nullptr) *length = length_of(backend().clipboard());
    return 0;
  }
  return with_object(name, id, [&](Window&, Object& o) {
    if (length != nullptr) *length = length_of(text_of(o));
    return 0;
  });
}

int32_t Api::GetText(const char* name, int32_t id, char* buf, int32_t size) {
  // Emptied first, so that a name that is not found leaves an empty text in the buffer.
  put_text(buf, size, "");
  if (find(name, id).kind == Target::Kind::Clipboard) {
    put_text(buf, size, backend().clipboard());
    return 0;
  }
  return with_object(name, id, [&](Window&, Object& o) {
    put_text(buf, size, text_of(o));
    return 0;
  });
}

int32_t Api::SetText(const char* name, int32_t id, const char* text) {
  if (find(name, id).kind == Target::Kind::Clipboard) {
    backend().set_clipboard(std::string(arg(text)));
    return 0;
  }
  return with_object(name, id, [&](Window& w, Object& o) {
    // In a multi-line object the stored text can be longer than the one passed: "a\nb" is kept as
    // four bytes, and GetTextLength then reports 4.
    text_of(o) = o.multiline ? with_crlf(arg(text)) : std::string(arg(text));
    // Counts whole replacements made here; SetSelText and ChangeText leave the counter alone.
    ++o.texts_set;
    // The old selection means nothing in the new text, so the caret goes to the start. `modified`
    // is not touched, whereas SetSelText and ChangeText set it.
    o.sel_start = 1;
    o.sel_length = 0;
    o.sel_backwards = false;
    model().changed(w, o, o.has_own_text() ? CHANGE_TEXT : CHANGE_CAPTION);
    return 0;
  });
}

int32_t Api::GetSelection(const char* name, int32_t id, int32_t* start, int32_t* length) {
  return with_object(name, id, [&](Window&, Object& o) {
    // The text may have become shorter since the selection was stored, so it is clamped on reading
    // too, and the clamped values stay in the object.
    clamp_selection(o);
    if (start != nullptr) *start = o.sel_start;
    if (length != nullptr) *length = o.sel_length;
    return 0;
  });
}

int32_t Api::SetSelection(const char* name, int32_t id, int32_t start, int32_t length) {
  return with_object(name, id, [&](Window& w, Object& o) {
    o.sel_start = start;
    o.sel_length = length;
    o.sel_backwards = false;
    // Clamped after storing, so values out of range are no error: start 0 becomes 1, and a length
    // that is too large selects to the end.
    clamp_selection(o);
    model().changed(w, o, CHANGE_TEXT);
    return 0;
  });
}

int32_t Api::GetSelText(const char* name, int32_t id, char* buf, int32_t size) {
  put_text(buf, size, "");
  return with_object(name, id, [&](Window&, Object& o) {
    // Needed before substr, which throws when the start lies past the end of the text.
    clamp_selection(o);
    put_text(buf, size,
             std::string_view(text_of(o)).substr(static_cast<std::size_t>(o.sel_start - 1),
                                                 static_cast<std::size_t>(o.sel_length)));
    return 0;
  });
}

int32_t Api::SetSelText(const char* name, int32_t id, const char* text) {
  return with_object(name, id, [&](Window& w, Object& o) {
    // Must come before the replacement: string::replace throws on a start past the end.
    clamp_selection(o);
    std::string insert = o.multiline ? with_crlf(arg(text)) : std::string(arg(text));
    text_of(o).replace(static_cast<std::size_t>(o.sel_start - 1),
                       static_cast<std::size_t>(o.sel_length), insert);
    // The caret ends up behind the inserted text, measured after the CRLF conversion. In "abcdef"
    // with start 3 and length 2, inserting "XYZ" gives "abXYZef" and start 6.
    o.sel_start += length_of(insert);
    o.sel_length = 0;
    o.sel_backwards = false;
    o.modified = true;
    model().changed(w, o, CHANGE_TEXT);
    return 0;
  });
}

int32_t Api::ChangeText(const char* name, int32_t id, const char* text) {
  // Replaces the whole text as SetText does, but carries the selection over to where its two ends
  // now lie, and marks the object as modified.
  return with_object(name, id, [&](Window& w, Object& o) {
    clamp_selection(o);
    std::string after = o.multiline ? with_crlf(arg(text)) : std::string(arg(text));
    std::string& before = text_of(o);
    MovedPlaces moved_places(before, after, text_change(before, after));
    // Selection places count from 1, moved_places from 0, hence the step down and up again.
    const auto moved = [&](int32_t at) {
      return static_cast<int32_t>(moved_places(static_cast<std::size_t>(at - 1))) + 1;
    };
    // Both ends are found before `after` is moved into the object, because moved_places was given
    // views of the two strings.
    const int32_t anchor = moved(o.sel_anchor()), caret = moved(o.sel_caret());
    before = std::move(after);
    o.sel_start = std::min(anchor, caret);
    // Anchor and caret are mapped separately, so the length may change, even to 0 when both land
    // on one place. Anchor 8 and caret 3 give start 3, length 5, backwards.
    o.sel_length = std::abs(caret - anchor);
    o.sel_backwards = caret < anchor;
    o.modified = true;
    model().changed(w, o, CHANGE_TEXT);
    return 0;
  });
}

int32_t Api::GetModify(const char* name, int32_t id, uint8_t* modified) {
  return get_field(name, id, modified, &Object::modified);
}

int32_t Api::SetModify(const char* name, int32_t id, int32_t modified) {
  return set_field(name, id, modified != 0, &Object::modified, CHANGE_TEXT);
}

int32_t Api::GetMaxLength(const char* name, int32_t id, int32_t* length) {
  return get_field(name, id, length, &Object::max_length);
}

int32_t Api::SetMaxLength(const char* name, int32_t id, int32_t length) {
  // A negative length is stored as 0.
  return set_field(name, id, std::max(length, 0), &Object::max_length, CHANGE_LOOK);
}

int32_t Api::GetTokens(const char* name, int32_t id, char* buf, int32_t size) {
  return get_text_field(name, id, buf, size, &Object::tokens);
}

int32_t Api::SetTokens(const char* name, int32_t id, const char* tokens) {
  // Stored as given: unlike the text itself, tokens get no CRLF conversion.
  return set_text_field(name, id, tokens, &Object::tokens, CHANGE_TEXT);
}

}  // namespace kesh
