// Boxes and common dialogs without a display: each takes its answer from the script.
#include <sstream>

#include "kesh/driver.h"
#include "kesh/headless/headless.h"
#include "kesh/util.h"

namespace kesh {

namespace {

using K = Action::Kind;

std::string q(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out + "\"";
}

// The next answer for `what`; nothing (and a failure reported) when the script has none.
std::optional<Action> answer(const std::string& what, const std::vector<K>& accepts) {
  Driver* d = Driver::current();
  if (d == nullptr) {
    std::fprintf(stderr, "kesh: no display and no script to answer %s\n", what.c_str());
    return std::nullopt;
  }
  return d->next_answer(what, accepts);
}

void fail(const std::string& message) {
  if (Driver* d = Driver::current()) d->fail(message);
}

// The button a caption (access keys and case aside) or a number names, 0 when none does.
int32_t button_of(const std::vector<std::string>& buttons, const std::string& caption, int32_t n) {
  if (caption.empty()) return n >= 1 && n <= static_cast<int32_t>(buttons.size()) ? n : 0;
  const std::string wanted = strip_access_keys(caption);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (equal_fold(strip_access_keys(buttons[i]), wanted)) return static_cast<int32_t>(i) + 1;
  return 0;
}

}  // namespace

BoxReply HeadlessBackend::box(const BoxRequest& r) {
  const bool input = r.kind == BoxRequest::Kind::Input;
  const bool list = r.kind == BoxRequest::Kind::List;
  const char* kind = input ? "inputbox" : list ? "listbox" : "msgbox";
  const std::string what =
      std::string(input ? "the input box " : list ? "the list box " : "the message box ") + q(r.title);
  std::vector<K> accepts{K::Answer, K::Dismiss, K::Cancel};
  if (input) accepts.push_back(K::Input);
  if (list) accepts.push_back(K::Choose);
  BoxReply reply;
  if (auto a = answer(what, accepts)) {
    switch (a->kind) {
      case K::Answer:
        reply.button = button_of(r.buttons, a->text, a->number);
        if (reply.button == 0) fail("'" + a->describe() + "': " + what + " has no such button");
        if (r.kind == BoxRequest::Kind::Input) reply.text = r.input;
        break;
      case K::Input:
        reply.text = a->text;
        reply.button = a->control.empty() && a->number == 0 ? 1 : button_of(r.buttons, a->control, a->number);
        break;
      case K::Choose: {
        bool listed = false;
        for (const std::string& item : r.items) listed = listed || item == a->text;
        if (!listed) fail("'" + a->describe() + "': " + what + " does not list that item");
        reply.text = listed ? a->text : "";
        reply.button = a->control.empty() && a->number == 0 ? 1 : button_of(r.buttons, a->control, a->number);
        break;
      }
      default:
        break;
    }
  }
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
  std::optional<std::string> chosen;
  if (auto a = answer(std::string("the ") + kind + " dialog " + q(r.title), {K::File, K::Cancel}))
    if (a->kind == K::File) chosen = a->text;
  questions.push_back(std::string(kind) + " " + q(r.title) + " " + q(r.pattern) + " -> " +
                      (chosen ? q(*chosen) : "cancel"));
  return chosen;
}

std::optional<Font> HeadlessBackend::choose_font(const std::string& title, int32_t,
                                                 const Font& initial) {
  std::optional<Font> chosen;
  if (auto a = answer("the font dialog " + q(title), {K::Font, K::Cancel}))
    if (a->kind == K::Font) chosen = Font{a->text, a->number, a->modal, a->italic};
  questions.push_back("font " + q(title) + " " + q(initial.name) + " -> " +
                      (chosen ? q(chosen->name) + " " + std::to_string(chosen->size) : "cancel"));
  return chosen;
}

std::optional<int32_t> HeadlessBackend::choose_colour(const std::string& title, int32_t,
                                                      int32_t initial) {
  std::optional<int32_t> chosen;
  if (auto a = answer("the colour dialog " + q(title), {K::Colour, K::Cancel}))
    if (a->kind == K::Colour) chosen = a->number;
  questions.push_back("colour " + q(title) + " " + std::to_string(initial) + " -> " +
                      (chosen ? std::to_string(*chosen) : "cancel"));
  return chosen;
}

std::optional<PrintChoice> HeadlessBackend::choose_printer(const std::string& title, int32_t,
                                                           const PrintChoice& initial) {
  std::optional<PrintChoice> chosen;
  if (auto a = answer("the print dialog " + q(title), {K::Printer, K::Cancel}))
    if (a->kind == K::Printer) {
      chosen = initial;
      chosen->printer = a->text;
    }
  questions.push_back("print " + q(title) + " " + q(initial.printer) + " -> " +
                      (chosen ? q(chosen->printer) : "cancel"));
  return chosen;
}

std::optional<Rect> HeadlessBackend::track_rect(const Window&, int32_t, const Rect&,
                                                const Rect&) {
  Driver* d = Driver::current();
  if (d == nullptr) return std::nullopt;
  auto a = d->take_if(K::Track);
  if (!a) return std::nullopt;
  return Rect{a->numbers[0], a->numbers[1], a->numbers[2], a->numbers[3]};
}

}  // namespace kesh
