// The standard class's default error handler and its message, input and list boxes.
//
// SYSTEM_ERRORHANDLER is the handler of every class unit that declares none of its own: the
// run-time's checkpoint calls it with the pending error. Errors 901 to 992 may be continued
// ("Continue" clears the error and the interrupted routine goes on); a file that cannot be read
// (651) is reported in a box that names it, and the program goes on; so does any other error a
// file's contents gave (its box, with "OK", names the file); every other number, a "Halt" and a
// box closed without a button end the program. While it shows its box the handler's flag is set,
// so the checkpoints inside the box routines do not show a second box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace SYSTEM {

void SYSTEM_ERRORHANDLER(int32_t number);
// The box of a handler that entered with enter_errorhandler: a beep, then "Error n" with
// ERRORBOXTEXT and "Continue"/"Halt" when the error may be continued, else "OK". Every answer but
// "Continue" ends the program; "Continue" clears the flag and marks the error handled. A failed
// read (651) is the exception: a box titled "Error" with read_failure_text (system_files.h), and
// the program goes on as after "Continue"; so is an error that a file's contents gave
// (rt::error_in_contents, its text naming the file): after "OK" the program goes on.
void ERRORBOX_DECIDE(int32_t number, bool continuable);
// Whether a handler is showing an error (set from its start to the Continue path).
bool errorhandler_running();
// Sets the flag for a handler that starts showing an error; false, and nothing set, while one is
// already running. Every handler of the class library shares the flag.
bool enter_errorhandler();
// Clears the flag: a handler that lets the program go on, and tests (the program ends while it is
// set otherwise).
void reset_errorhandler();

// Message boxes. Forms with a style take one button value plus optional icon, default-button
// and system-modal values, and give the ID value of the pressed button. A box without a title
// carries the program's name.
void MSGBOX(std::string_view text);
void MSGBOX(std::string_view text, int32_t& result);
void MSGBOX(std::string_view text, int32_t style, int32_t& result);
void MSGBOX(std::string_view text, int32_t style, std::string_view title);
void MSGBOX(std::string_view text, int32_t style, std::string_view title, int32_t& result);
void MSGBOX(std::string_view text, int32_t style, std::string_view title, std::string_view text2,
            std::string_view text3, int32_t& result);
// Title first; buttons are captions one per line; the caption pressed is dropped.
void MSGBOX(std::string_view title, std::string_view text, std::string_view buttons);

// The text entered when the box was closed with OK, else the empty text.
void INPUTBOX(std::string_view title, std::string_view prompt, std::string& result);
// Shows the items (one per line) until the user closes the box; the item chosen is dropped.
void LISTBOX(std::string_view title, std::string_view prompt, std::string_view items);

}  // namespace SYSTEM
