// text data files: any bytes load into values of several shapes; what loads saves and loads back
// equal (load_save_fuzz.h).
#include "load_save_fuzz.h"

FUZZ_TARGET(text_file) { fuzz::load_save_round_trip(rt::FILE_TEXT, input); }
