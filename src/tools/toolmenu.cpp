// TOOLMENU's command routines (its start-up and clean-up are in toolmenu_start.cpp).
#include "tools/toolmenu.h"
#include "library/system.h"
#include "runtime/system_services.h"

namespace TOOLMENU {

void DO_EXPLORE_RCFILE([[maybe_unused]] rt::Value& programlabel) { rt::PLAYSOUND(""); }

void DO_EXPLORE_DB() { rt::PLAYSOUND(""); }

void DO_TEST_DIALOG() { rt::PLAYSOUND(""); }

void DO_TEST_RCFILE() { rt::PLAYSOUND(""); }

void DO_CONVERT_BMP() { rt::PLAYSOUND(""); }

void DO_OPTIONS_RCFILE([[maybe_unused]] std::string_view caption) { rt::PLAYSOUND(""); }

}  // namespace TOOLMENU
