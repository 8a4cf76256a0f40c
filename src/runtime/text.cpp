/*
 * Reads and changes the text, selection, modified mark, length limit and tokens of the control
 * that a reference names. Whole texts and selected texts share one path, read_text, which asks for
 * the length, sizes a buffer to it and then fetches. The selection's bounds go through a
 * KeshTarget directly, and the other properties go through the shared property helpers with the
 * matching KESH routine.
 */
#include "runtime/text.h"

#include "kesh/kesh.h"
#include "runtime/binding.h"
#include "runtime/errors.h"

namespace rt {

namespace {

using LengthQuery = int32_t (*)(const char*, int32_t, int32_t*);

// GetTextLength as a length query (the selection's start is not needed).
int32_t text_length(const char* name, int32_t id, int32_t* length) { return kesh::GetTextLength(name, id, length); }
// Gives GetSelection the LengthQuery shape, so that read_text can size a selection as it sizes a
// whole text.
int32_t selection_length(const char* name, int32_t id, int32_t* length) {
  int32_t start = 0;
  return kesh::GetSelection(name, id, &start, length);
}

// A two-call getter: the length (its result dropped), then the text through a buffer of the
// length plus one. A length of 4,096,000 or more leaves 804; the buffer is then `too_long_size`.
std::string read_text(const Value& ref, LengthQuery length_query, KeshTextGetter routine, int32_t too_long_size) {
  // A reference that does not resolve ends here with an empty text, before any KESH call.
  KeshTarget t(ref);
  if (!t.ok) return {};
  int32_t n = 0;
  length_query(t.c_name(), t.id, &n);
  // A text of 5 characters gets a size of 6, the extra one for the NUL. A negative length, or a
  // query that leaves `n` at 0, still gives a buffer of 1.
  int32_t size = n < 0 ? 1 : n + 1;
  // Raising the error does not end the read: the getter is still called, with the caller's
  // substitute size in place of the real one.
  if (n >= MAX_TEXT) {
    raise(ERR_BLOCK_TOO_LARGE);
    size = too_long_size;
  }
  KeshBuffer buf(static_cast<std::size_t>(size));
  kesh_result(routine(t.c_name(), t.id, buf.data(), size));
  return buf.text();
}

}  // namespace

std::string GETTEXT(const Value& ref) { return read_text(ref, text_length, kesh::GetText, MAX_TEXT); }
void SETTEXT(const Value& ref, std::string_view text) { set_text_property(ref, kesh::SetText, text); }

// Both results keep the caller's values when the reference does not resolve.
void GETSELECTION(const Value& ref, int32_t& start, int32_t& length) {
  KeshTarget t(ref);
  if (t.ok) kesh_result(kesh::GetSelection(t.c_name(), t.id, &start, &length));
}

void SETSELECTION(const Value& ref, int32_t start, int32_t length) {
  KeshTarget t(ref);
  if (t.ok) kesh_result(kesh::SetSelection(t.c_name(), t.id, start, length));
}

// A selection that is too long is fetched with size 0, whereas GETTEXT goes on with a buffer of
// MAX_TEXT.
std::string GETSELTEXT(const Value& ref) { return read_text(ref, selection_length, kesh::GetSelText, 0); }
void SETSELTEXT(const Value& ref, std::string_view text) { set_text_property(ref, kesh::SetSelText, text); }

void CHANGETEXT(const Value& ref, std::string_view text) { set_text_property(ref, kesh::ChangeText, text); }

void GETMODIFY(const Value& ref, bool& modified) { get_logical_property(ref, kesh::GetModify, modified); }
void SETMODIFY(const Value& ref, bool modified) { set_logical_property(ref, kesh::SetModify, modified); }

void GETMAXLENGTH(const Value& ref, int32_t& length) { get_int_property(ref, kesh::GetMaxLength, length); }
void SETMAXLENGTH(const Value& ref, int32_t length) { set_int_property(ref, kesh::SetMaxLength, length); }

std::string GETTOKENS(const Value& ref) { return get_text_property(ref, kesh::GetTokens, MAX_TEXT); }
void SETTOKENS(const Value& ref, std::string_view tokens) { set_text_property(ref, kesh::SetTokens, tokens); }

}  // namespace rt
