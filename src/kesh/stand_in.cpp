// Who acts and answers when no person does (see stand_in.h).
#include "kesh/stand_in.h"

#include <cstdio>

namespace kesh {

namespace {

// A plain pointer that nothing here deletes: whoever calls set_stand_in keeps the object alive
// while it is in use, and sets null or another one before it goes.
StandIn* current = nullptr;
// Set by nobody_answers and never cleared, so one unanswered question marks the whole run.
bool went_unanswered = false;

// A text on one line: each run of line ends and tabs one blank, none at either end.
std::string one_line(std::string_view text) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') {
      // A gap counts only once some text is out, which drops line ends at the start. It is written
      // only ahead of the next character, which drops those at the end: "\nA\r\n\tB\n" gives "A
      // B". Blanks already in the text are kept.
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

// Nobody answers: says so, with what the question says (`said`), and the question goes
// unanswered.
void nobody_answers(const std::string& what, std::string_view said) {
  went_unanswered = true;
  std::fprintf(stderr, "kesh: nobody is at the display and no script answers %s%s%s\n", what.c_str(),
               said.empty() ? "" : ": ", one_line(said).c_str());
  std::fflush(stderr);
}

// Asks the stand-in when it answers (the back-end shows its answer), else the person, else no one.
template <typename T, typename Script, typename Show>
T asked(const std::string& what, Script script, Show show, T unanswered, std::string_view said = {}) {
  if (stand_in_answers_question()) {
    const T given = script(*current);
    return show(&given);
  }
  if (!backend().person_present()) {
    nobody_answers(what, said);
    return unanswered;
  }
  return show(nullptr);
}

}  // namespace

StandIn::~StandIn() = default;

std::string quote_text(std::string_view text) {
  std::string out = "\"";
  // Only the line feed is rewritten; a double quote, a backslash or a carriage return passes
  // through as it is.
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out + "\"";
}

std::string describe_box(const BoxRequest& r, const BoxReply& reply) {
  const char* kind = r.kind == BoxRequest::Kind::Input  ? "inputbox"
                     : r.kind == BoxRequest::Kind::List ? "listbox"
                                                        : "msgbox";
  std::string line = std::string(kind) + " " + quote_text(r.title) + " " + quote_text(r.text) + " [";
  // The separator goes before each button but the first. With title T, text Hi, buttons OK and
  // Cancel and reply 1, the line is: msgbox "T" "Hi" [OK|Cancel] -> 1.
  for (std::size_t i = 0; i < r.buttons.size(); ++i) line += (i ? "|" : "") + r.buttons[i];
  line += "] -> " + std::to_string(reply.button);
  if (!reply.text.empty()) line += " " + quote_text(reply.text);
  return line;
}

std::string describe_fatal_box(const std::string& caption, const std::string& text) {
  return "fatalbox " + quote_text(caption) + " " + quote_text(text) + " [OK]";
}

StandIn* stand_in() { return current; }

void set_stand_in(StandIn* stand_in) { current = stand_in; }

bool question_went_unanswered() { return went_unanswered; }

bool stand_in_answers() {
  // With nobody present this holds even when nothing is pending, so an exhausted script is still
  // asked and can report its failure. With a person present, an empty queue leaves the question to
  // them.
  return current != nullptr && (current->pending() > 0 || !backend().person_present());
}

bool stand_in_answers_question() {
  // Tested first, because it must win while a person is acting, when the test below could give the
  // question to them.
  if (current != nullptr && current->answers_next()) return true;
  return stand_in_answers() && !(current->hands_over_next() && backend().person_present());
}

namespace ask {

BoxReply box(const BoxRequest& r) {
  const char* kind = r.kind == BoxRequest::Kind::Input  ? "the input box "
                     : r.kind == BoxRequest::Kind::List ? "the list box "
                                                        : "the message box ";
  const bool person = current != nullptr && !stand_in_answers_question();
  const BoxReply reply = asked<BoxReply>(
      kind + quote_text(r.title), [&](StandIn& s) { return s.box(r); },
      [&](const BoxReply* given) { return backend().box(r, given); }, BoxReply{}, r.text);
  // `current` is read again because it is shared state that may have been reset while the box was
  // open.
  if (person && current != nullptr) current->person_answered(r, reply);
  return reply;
}

std::optional<std::string> file(const FileRequest& r) {
  using T = std::optional<std::string>;
  // Two kinds of "nothing" meet here: a null `given` asks the person, while a pointer to an empty
  // optional is the script's own cancel. An unanswered dialog also returns an empty optional, so
  // callers treat it as cancelled.
  return asked<T>(
      "the file dialog " + quote_text(r.title), [&](StandIn& s) { return s.file(r); },
      [&](const T* given) { return backend().choose_file(r, given); }, std::nullopt);
}

std::optional<Font> font(const std::string& title, int32_t flags, const Font& initial) {
  using T = std::optional<Font>;
  // The script is told only the title; the flags and the initial font go to the back-end alone.
  return asked<T>(
      "the font dialog " + quote_text(title), [&](StandIn& s) { return s.font(title); },
      [&](const T* given) { return backend().choose_font(title, flags, initial, given); }, std::nullopt);
}

std::optional<int32_t> colour(const std::string& title, int32_t flags, int32_t initial) {
  using T = std::optional<int32_t>;
  return asked<T>(
      "the colour dialog " + quote_text(title), [&](StandIn& s) { return s.colour(title); },
      [&](const T* given) { return backend().choose_colour(title, flags, initial, given); }, std::nullopt);
}

std::optional<PrintChoice> printer(const std::string& title, int32_t flags, const PrintChoice& initial) {
  using T = std::optional<PrintChoice>;
  // Unlike the font and colour questions, this one hands the script the initial choice too, since
  // its answer is built on that.
  return asked<T>(
      "the print dialog " + quote_text(title),
      [&](StandIn& s) { return s.printer(title, initial); },
      [&](const T* given) { return backend().choose_printer(title, flags, initial, given); }, std::nullopt);
}

std::optional<Rect> track(const Window& w, int32_t mode, int32_t handle, Size least, const Rect& rect,
                          const Rect& bounds) {
  // A drag the script does not make leaves the rectangle; nobody drags where nobody is. The
  // script's rectangle is held as a person's drag would be.
  if (stand_in_answers_question()) {
    const std::optional<Rect> scripted = current->track();
    if (!scripted) return std::nullopt;
    return held_tracked(rect, *scripted, bounds, least);
  }
  // Unlike the other questions, a drag with nobody there prints no message and does not count as
  // unanswered.
  if (!backend().person_present()) return std::nullopt;
  return backend().track_rect(w, mode, handle, least, rect, bounds);
}

}  // namespace ask

}  // namespace kesh
