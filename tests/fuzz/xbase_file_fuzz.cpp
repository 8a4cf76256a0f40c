// xbase data files: any bytes load into values of several shapes; what loads saves and loads back
// equal (load_save_fuzz.h); a String, read as lines of the records' first text fields, after
// its first save.
#include "load_save_fuzz.h"

FUZZ_TARGET(xbase_file) { fuzz::load_save_round_trip(rt::FILE_XBASE, input, false); }
