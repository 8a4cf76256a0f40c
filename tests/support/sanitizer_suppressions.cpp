// Reports of the sanitizer build (-DIDE_SANITIZE=ON) that come from third-party libraries and are
// not the project's to mend; every test program carries this list.
//   libfontconfig: the font cache Qt's font database fills once per process and never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
