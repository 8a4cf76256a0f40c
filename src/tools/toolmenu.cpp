// TOOLMENU's command routines (its start-up and clean-up are in toolmenu_start.cpp).
#include "tools/toolmenu.h"
#include "library/system.h"
#include "runtime/system_services.h"

namespace TOOLMENU {

void DO_TEST_RCFILE() { rt::PLAYSOUND(""); }

}  // namespace TOOLMENU
