// The display back-end "qt": real windows. This header names no toolkit type, so that the
// program's entry can register the back-end without knowing how it works.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kesh/backend.h"

namespace kesh {

// Registers the back-end "qt" (register_backend): usable when a display (DISPLAY, WAYLAND_DISPLAY)
// or an explicit Qt platform (QT_QPA_PLATFORM, such as "offscreen") is named. When it is chosen
// and what is named cannot be opened (a stale display, a platform that cannot start), the program
// says so in one line on standard error, naming the settings and how to run without a display,
// and ends with NO_DISPLAY_EXIT_CODE.
void register_qt_backend();

// The back-end of a start that no script drives (choose_backend), or none where nobody could see
// the windows or answer them: nothing names a display or a platform (DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM) and KESH_BACKEND chooses no back-end, or KESH_BACKEND names one that cannot
// run here (the "qt" back-end with no display named), or the back-end chosen shows nobody
// anything (KESH_BACKEND=headless, the offscreen platform). `why` then says so in one line, with
// what to set (a display only where one is named); the caller writes it on standard error and
// ends with NO_DISPLAY_EXIT_CODE.
std::unique_ptr<Backend> choose_backend_for_person(std::string& why);
// What happens instead of the line above when the display named cannot be opened (or the
// platform named cannot start) as the "qt" back-end starts: `handler` gets the line and ends the
// process (a second start first does what it would have done without a display). Null: the line
// is written on standard error and the program ends.
void on_display_failure(void (*handler)(const std::string& line));

// A new "qt" back-end (starts the toolkit's application object on first use).
std::unique_ptr<Backend> make_qt_backend();

// When the "qt" back-end is in use: finds out on another thread which installed families the
// font names will be shown in, so that the first text measured or shown in one of them need not
// wait for the font configuration's rules (the answers are the same as without it).
void look_up_font_families_ahead(const std::vector<std::string>& names);

}  // namespace kesh
