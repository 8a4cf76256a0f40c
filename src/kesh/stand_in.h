// Who acts and answers when no person does: "a script answers, nobody waits".
//
// Layer: between the window model (and the routines that ask questions) and the display
// back-ends. While a test driver runs (driver.h), it is the stand-in: the event loop takes the
// script's next action instead of waiting for input, and each box, common dialog and drag takes
// the script's next answer. The stand-in answers when its script has actions queued, and always
// when nobody can be at the display (the headless back-end, the toolkit's offscreen platform):
// then a wait or a question the script cannot serve is a failure it reports, never a wait. With
// no stand-in and nobody at the display, nothing waits either: a wait ends, a question goes
// unanswered (as a closed box), and a message says so.
//
// The back-ends only show: the model calls Backend::wait only when a person is to act, and a
// question's answer, when the script gives it, is handed to Backend::box and the choose_
// functions to be given as the person would give it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kesh/backend.h"

namespace kesh {

class StandIn {
 public:
  virtual ~StandIn();
  // The actions and answers still queued.
  virtual std::size_t pending() const = 0;
  // Whether the stand-in's next action hands over to the person: a question asked now, before
  // it, is the person's to answer (the command the person's act ended goes on, and asks).
  virtual bool hands_over_next() const { return false; }
  // Whether the next queued action answers a question while a person acts: the question the
  // person's act leads to (the command it ended goes on, and asks) is then the stand-in's.
  virtual bool answers_next() const { return false; }
  // Performs the next action while the event loop waits for `waiting_for`; false (reported)
  // when none is left.
  virtual bool act_next(const std::string& waiting_for) = 0;
  // While the stand-in lets a person act: asked by a loop that has handled everything so far and
  // is about to wait for the person (`busy` when it handled something since it last waited).
  // True when the person's turn has just ended (the stand-in acts again: the loop goes on
  // without waiting); else the loop waits, at most until `info.timer_due`, which the stand-in
  // may bring forward to look again.
  virtual bool person_turn_ended(WaitInfo& info, bool busy) { return false; }
  // The next answer to a question, as the person's answer would be; a failure is reported when
  // the script has none or one that does not fit (then: closed, cancelled).
  virtual BoxReply box(const BoxRequest& request) = 0;
  virtual std::optional<std::string> file(const FileRequest& request) = 0;
  virtual std::optional<Font> font(const std::string& title) = 0;
  virtual std::optional<int32_t> colour(const std::string& title) = 0;
  // The initial choice with the answer's printer (and print range, when the answer gives one).
  virtual std::optional<PrintChoice> printer(const std::string& title, const PrintChoice& initial) = 0;
  // The rectangle of a drag when the next action is one (taken), else nothing.
  virtual std::optional<Rect> track() = 0;
  // A fatal error box was shown: nobody answers it (it goes with the program), but a stand-in
  // that keeps a log of the boxes writes it there.
  virtual void fatal_box(const std::string& caption, const std::string& text) {}
  // A box the person answered while the stand-in was there but did not answer (it let the person
  // act): a stand-in that keeps a log of the boxes writes it there.
  virtual void person_answered(const BoxRequest& request, const BoxReply& reply) {}
  // What the user's input (or the program) did that no box shows: the keyboard focus moved to a
  // control or a window ("focus"), a control or menu item sent its command ("command"). A
  // stand-in that keeps a log of the input writes it there.
  virtual void input_noticed(std::string_view what, const Window& w, const Object& o) {}
};

// A text as messages about questions name it: in double quotes, a line feed written \n.
std::string quote_text(std::string_view text);

// A box and its answer as one line: kind ("msgbox", "inputbox", "listbox"), caption, text, the
// buttons between brackets separated by "|", "->", the button pressed (0: closed) and the typed
// or chosen text.
std::string describe_box(const BoxRequest& request, const BoxReply& reply);
// A fatal error box as one line: "fatalbox", caption, text, "[OK]".
std::string describe_fatal_box(const std::string& caption, const std::string& text);

// The stand-in in use, null when none; set_stand_in replaces it (the driver, while it runs).
StandIn* stand_in();
void set_stand_in(StandIn* stand_in);

// Whether a question went unanswered because nobody was at the display and no stand-in answered
// (the message that said so carried a box's text): a program that ends after it has failed to
// say what it had to say, and ends with NO_DISPLAY_EXIT_CODE (backend.h).
bool question_went_unanswered();

// Whether the stand-in acts and answers now: it has something queued, or nobody can be at the
// display.
bool stand_in_answers();
// Whether the stand-in answers a question asked now: it acts, and its next action does not hand
// over to the person who is at the display; or a person acts and its next action is an answer.
bool stand_in_answers_question();

namespace ask {
// The questions of the routines, asked of the stand-in or the person (see above).
BoxReply box(const BoxRequest& request);
std::optional<std::string> file(const FileRequest& request);
std::optional<Font> font(const std::string& title, int32_t flags, const Font& initial);
std::optional<int32_t> colour(const std::string& title, int32_t flags, int32_t initial);
std::optional<PrintChoice> printer(const std::string& title, int32_t flags, const PrintChoice& initial);
std::optional<Rect> track(const Window& w, int32_t mode, int32_t handle, Size least, const Rect& rect,
                          const Rect& bounds);
}  // namespace ask

}  // namespace kesh
