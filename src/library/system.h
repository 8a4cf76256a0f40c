// The standard class SYSTEM: constants, conversions, small value routines and string routines.
#pragma once

#include "library/system_constants.h"
#include "library/system_convert.h"
#include "library/system_strings.h"
#include "library/system_values.h"
