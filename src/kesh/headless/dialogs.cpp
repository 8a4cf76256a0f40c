// Boxes and common dialogs without a display: each takes its answer from the script, and each is
// recorded with the answer it got.
#include <sstream>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"

namespace kesh {

namespace {

std::string q(std::string_view text) { return scripted::quote(text); }

}  // namespace

BoxReply HeadlessBackend::box(const BoxRequest& r) {
  const char* kind = r.kind == BoxRequest::Kind::Input  ? "inputbox"
                     : r.kind == BoxRequest::Kind::List ? "listbox"
                                                        : "msgbox";
  BoxReply reply = scripted::box(r);
  std::ostringstream line;
  line << kind << " " << q(r.title) << " " << q(r.text) << " [";
  for (std::size_t i = 0; i < r.buttons.size(); ++i) line << (i ? "|" : "") << r.buttons[i];
  line << "] -> " << reply.button;
  if (!reply.text.empty()) line << " " << q(reply.text);
  questions.push_back(line.str());
  return reply;
}

std::optional<std::string> HeadlessBackend::choose_file(const FileRequest& r) {
  const char* kind = r.kind == FileRequest::Kind::Folder ? "folder"
                     : r.kind == FileRequest::Kind::Save ? "saveas"
                                                         : "open";
  std::optional<std::string> chosen = scripted::file(r);
  questions.push_back(std::string(kind) + " " + q(r.title) + " " + q(r.pattern) + " -> " +
                      (chosen ? q(*chosen) : "cancel"));
  return chosen;
}

std::optional<Font> HeadlessBackend::choose_font(const std::string& title, int32_t,
                                                 const Font& initial) {
  std::optional<Font> chosen = scripted::font(title);
  questions.push_back("font " + q(title) + " " + q(initial.name) + " -> " +
                      (chosen ? q(chosen->name) + " " + std::to_string(chosen->size) : "cancel"));
  return chosen;
}

std::optional<int32_t> HeadlessBackend::choose_colour(const std::string& title, int32_t,
                                                      int32_t initial) {
  std::optional<int32_t> chosen = scripted::colour(title);
  questions.push_back("colour " + q(title) + " " + std::to_string(initial) + " -> " +
                      (chosen ? std::to_string(*chosen) : "cancel"));
  return chosen;
}

std::optional<PrintChoice> HeadlessBackend::choose_printer(const std::string& title, int32_t,
                                                           const PrintChoice& initial) {
  std::optional<PrintChoice> chosen = scripted::printer(title, initial);
  questions.push_back("print " + q(title) + " " + q(initial.printer) + " -> " +
                      (chosen ? q(chosen->printer) + (chosen->selection ? " selection" : "") : "cancel"));
  return chosen;
}

std::optional<Rect> HeadlessBackend::track_rect(const Window&, int32_t, const Rect&,
                                                const Rect&) {
  return scripted::track();
}

}  // namespace kesh
