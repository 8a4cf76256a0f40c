#include "library/system_errorhandler.h"

#include "library/system_constants.h"
#include "library/system_files.h"
#include "runtime/dialogs.h"
#include "runtime/error_detail.h"
#include "runtime/errors.h"
#include "runtime/system_services.h"

namespace SYSTEM {

namespace {

int32_t show(std::string_view text, int32_t style, std::string_view title, std::string_view text2,
             std::string_view text3) {
  rt::Call call("SYSTEM", "MSGBOX");
  return rt::MSGBOXEX(text, style, title, text2, text3, 0);
}

}  // namespace

void SYSTEM_ERRORHANDLER(int32_t number) {
  if (!enter_errorhandler()) return;
  ERRORBOX_DECIDE(number, is_continuable(number));
}

void ERRORBOX_DECIDE(int32_t number, bool continuable) {
  rt::PLAYSOUND("");
  if (is_read_error(number)) {
    // A file that cannot be read ends the command that wanted it, not the program: the box names
    // the file and why, and the work in every window goes on.
    MSGBOX("Error", read_failure_text(number), "OK\n");
    reset_errorhandler();
    rt::mark_handled();
    return;
  }
  const std::string title = "Error " + std::to_string(number);
  const std::string text = rt::ERRORBOXTEXT();
  if (!continuable) {
    // What a file holds ends the command that read it, not the program: the box (its text names
    // the file) is the reading routine's, and the work in every window goes on. So does a text too
    // long to be taken whole (804): the command that wanted it goes no further with it (a save
    // writes nothing), and the text stays in its window.
    const bool from_contents = rt::error_in_contents();
    MSGBOX(title, text, "OK\n");
    if (from_contents || number == ERR_BLOCK_TOO_LARGE) {
      reset_errorhandler();
      rt::mark_handled();
      return;
    }
    rt::HALTPROGRAM();
    return;
  }
  rt::Str answer;
  rt::MSGBOX_RT(title, text, "Continue\nHalt\n", answer);
  if (answer.str() != "Continue") {
    rt::HALTPROGRAM();
    return;
  }
  reset_errorhandler();
  rt::mark_handled();
}

void MSGBOX(std::string_view text) { show(text, MB_OK, {}, {}, {}); }
void MSGBOX(std::string_view text, int32_t& result) { result = show(text, MB_OK, {}, {}, {}); }
void MSGBOX(std::string_view text, int32_t style, int32_t& result) { result = show(text, style, {}, {}, {}); }
void MSGBOX(std::string_view text, int32_t style, std::string_view title) { show(text, style, title, {}, {}); }
void MSGBOX(std::string_view text, int32_t style, std::string_view title, int32_t& result) {
  result = show(text, style, title, {}, {});
}
void MSGBOX(std::string_view text, int32_t style, std::string_view title, std::string_view text2,
            std::string_view text3, int32_t& result) {
  result = show(text, style, title, text2, text3);
}

void MSGBOX(std::string_view title, std::string_view text, std::string_view buttons) {
  rt::Call call("SYSTEM", "MSGBOX");
  rt::Str answer;
  rt::MSGBOX_RT(title, text, buttons, answer);
}

void INPUTBOX(std::string_view title, std::string_view prompt, std::string& result) {
  rt::Call call("SYSTEM", "INPUTBOX");
  rt::Str answer;
  rt::INPUTBOX_RT(title, prompt, {}, answer);
  result = answer.take();
}

void LISTBOX(std::string_view title, std::string_view prompt, std::string_view items) {
  rt::Call call("SYSTEM", "LISTBOX");
  rt::Str answer;
  rt::LISTBOX_RT(title, prompt, items, answer);
}

}  // namespace SYSTEM
