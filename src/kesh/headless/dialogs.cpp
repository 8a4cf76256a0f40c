// Boxes and common dialogs without a display: each is recorded with the answer the script gave it
// (stand_in.h).
#include <sstream>

#include "kesh/headless/headless.h"
#include "kesh/stand_in.h"

namespace kesh {

namespace {

std::string q(std::string_view text) { return quote_text(text); }

// The answer given, or what a question nobody answers gives.
template <typename T>
T answer_of(const T* given) {
  // For the optional answers there are two ways to get nothing: a null pointer (no answer given)
  // and a pointer to an empty optional. Both come out as an empty optional and are recorded as
  // "cancel".
  return given != nullptr ? *given : T{};
}

}  // namespace

BoxReply HeadlessBackend::box(const BoxRequest& r, const BoxReply* given) {
  BoxReply reply = answer_of(given);
  // The reply is settled first because the recorded line includes it; one line is added per box,
  // so `questions` keeps the order shown.
  questions.push_back(describe_box(r, reply));
  return reply;
}

std::optional<std::string> HeadlessBackend::choose_file(const FileRequest& r, const std::optional<std::string>* given) {
  // Any kind other than Folder and Save is recorded as "open".
  const char* kind = r.kind == FileRequest::Kind::Folder ? "folder"
                     : r.kind == FileRequest::Kind::Save ? "saveas"
                                                         : "open";
  std::optional<std::string> chosen = answer_of(given);
  questions.push_back(std::string(kind) + " " + q(r.title) + " " + q(r.pattern) + " -> " +
                      (chosen ? q(*chosen) : "cancel"));
  return chosen;
}

std::optional<Font> HeadlessBackend::choose_font(const std::string& title, int32_t, const Font& initial,
                                                 const std::optional<Font>* given) {
  std::optional<Font> chosen = answer_of(given);
  // To the left of the arrow stands the font offered, to the right the one chosen. Only the name
  // and size are written; bold and italic reach the caller but not the record.
  questions.push_back("font " + q(title) + " " + q(initial.name) + " -> " +
                      (chosen ? q(chosen->name) + " " + std::to_string(chosen->size) : "cancel"));
  return chosen;
}

std::optional<int32_t> HeadlessBackend::choose_colour(const std::string& title, int32_t, int32_t initial,
                                                      const std::optional<int32_t>* given) {
  std::optional<int32_t> chosen = answer_of(given);
  // The test is on the optional and not on the number, so choosing colour 0 is recorded as "0" and
  // not as "cancel". Colours are decimal in this record: 255 stays "255", where the drawing record
  // writes 0x0000FF.
  questions.push_back("colour " + q(title) + " " + std::to_string(initial) + " -> " +
                      (chosen ? std::to_string(*chosen) : "cancel"));
  return chosen;
}

std::optional<PrintChoice> HeadlessBackend::choose_printer(const std::string& title, int32_t,
                                                           const PrintChoice& initial,
                                                           const std::optional<PrintChoice>* given) {
  std::optional<PrintChoice> chosen = answer_of(given);
  // The word "selection" follows the printer's name only when the answer asks for printing the
  // selection.
  questions.push_back("print " + q(title) + " " + q(initial.printer) + " -> " +
                      (chosen ? q(chosen->printer) + (chosen->selection ? " selection" : "") : "cancel"));
  return chosen;
}

std::optional<Rect> HeadlessBackend::track_rect(const Window&, int32_t, int32_t, Size, const Rect&, const Rect&) {
  return std::nullopt;  // nobody drags here
}

}  // namespace kesh
