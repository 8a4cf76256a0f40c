// The standard class SYSTEM: constants, conversions, small value routines and string routines.
//
// Every routine that calls others or can leave an error announces itself on the run-time's
// call-stack record (rt::Call) for as long as it runs, so an error box and the trace name it;
// the short argument forms announce through the full form they call.
#pragma once

#include "library/system_constants.h"
#include "library/system_convert.h"
#include "library/system_errorhandler.h"
#include "library/system_strings.h"
#include "library/system_values.h"
#include "library/system_paths.h"
#include "library/system_files.h"
#include "library/system_help.h"
#include "library/system_windows.h"
