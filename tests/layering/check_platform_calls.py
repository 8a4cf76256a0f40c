#!/usr/bin/env python3
"""No call of the platform above src/os and src/kesh (docs/map.md, "What a folder may include").

  check_platform_calls.py BUILD-FOLDER [SRC-FOLDER]      (default: the src/ beside tests/)

A header may reach a folder above os/ and kesh/ through another header (<cstdio> declares fileno,
<cstdlib> setenv), so the includes alone do not show a call of the platform. This check reads what
the compiler made: the symbols that each object compiled from a source file of src/ leaves to be
found elsewhere, whatever it was built into: a folder's library, a program of its own (the `ide`
program's main.cpp, the picture tool's render_windows.cpp) or anything else the build names
(its compile_commands.json). Every source file of those folders must be compiled by the build and
its object made, or its calls would go unjudged. Our own code's symbols are C++ names (mangled,
"_Z..."); every other one is the C library's, the compiler's or the C++ run-time's. Outside
PLATFORM_FOLDERS these may be only the C library's routines of ISO C (ISO_C below, less the ones
that start programs or touch signals), the compiler's and the libraries' internal names ("__..."),
and PURE_EXTRAS; any other one is a call of the platform (POSIX, Linux). So is any use of
std::filesystem: the folders above reach files through os/, which maps the environment's names of
files onto the system's.

Prints one line per finding and exits with 1 when there is any, else 0 (2: no such folder).
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import (FOLDERS_FILE, PLATFORM_FOLDERS, PLATFORM_PLACES,  # noqa: E402
                          command_words, folder_of, read_folders)

# The mangled names of std::filesystem's routines (both string ABIs), reported as one.
FILESYSTEM = ("_ZNSt10filesystem", "_ZNKSt10filesystem")


def _with_suffixes(names, suffixes=("", "f", "l")):
    return {n + s for n in names.split() for s in suffixes}


# The C library's routines and objects of ISO C (C17). Left out: system (starting programs belongs
# to os/), signal and raise (the fault guard's signals belong to os/).
ISO_C = set("""
    isalnum isalpha isblank iscntrl isdigit isgraph islower isprint ispunct isspace isupper isxdigit
    tolower toupper
    feclearexcept fegetexceptflag feraiseexcept fesetexceptflag fetestexcept fegetround fesetround
    fegetenv feholdexcept fesetenv feupdateenv
    setlocale localeconv
    setjmp _setjmp longjmp
    remove rename tmpfile tmpnam fclose fflush fopen freopen setbuf setvbuf fprintf fscanf printf
    scanf snprintf sprintf sscanf vfprintf vfscanf vprintf vscanf vsnprintf vsprintf vsscanf fgetc
    fgets fputc fputs getc getchar putc putchar puts ungetc fread fwrite fgetpos fseek fsetpos ftell
    rewind clearerr feof ferror perror stdin stdout stderr
    atof atoi atol atoll strtod strtof strtold strtol strtoll strtoul strtoull rand srand
    aligned_alloc calloc free malloc realloc abort atexit at_quick_exit exit _Exit getenv quick_exit
    bsearch qsort abs labs llabs div ldiv lldiv mblen mbtowc wctomb mbstowcs wcstombs
    memcpy memmove strcpy strncpy strcat strncat memcmp strcmp strcoll strncmp strxfrm memchr strchr
    strcspn strpbrk strrchr strspn strstr strtok memset strerror strlen
    clock difftime mktime time timespec_get asctime ctime gmtime localtime strftime
    btowc wctob mbsinit mbrlen mbrtowc wcrtomb mbsrtowcs wcsrtombs wcslen wcscmp wcsncmp wcscpy
    wcsncpy wcscat wcsncat wcschr wcsrchr wcsstr wcsspn wcscspn wcspbrk wcstok wcscoll wcsxfrm
    wmemcpy wmemmove wmemset wmemcmp wmemchr wcstol wcstoll wcstoul wcstoull wcstod wcstof wcstold
    wcsftime fwprintf swprintf vfwprintf vswprintf wprintf vwprintf fwscanf swscanf wscanf fgetwc
    fgetws fputwc fputws getwc getwchar putwc putwchar ungetwc fwide
    iswalnum iswalpha iswblank iswcntrl iswdigit iswgraph iswlower iswprint iswpunct iswspace
    iswupper iswxdigit iswctype wctype towlower towupper towctrans wctrans
    mbrtoc16 c16rtomb mbrtoc32 c32rtomb
""".split()) | _with_suffixes("""
    acos asin atan atan2 cos sin tan acosh asinh atanh cosh sinh tanh exp exp2 expm1 frexp ilogb
    ldexp log log10 log1p log2 logb modf scalbn scalbln cbrt fabs hypot pow sqrt erf erfc lgamma
    tgamma ceil floor nearbyint rint lrint llrint round lround llround trunc fmod remainder remquo
    copysign nan nextafter nexttoward fdim fmax fmin fma
""")

# Beyond ISO C, routines of the C library that touch nothing but the memory they are given.
PURE_EXTRAS = {"strnlen"}

# The files the compiler makes an object of.
UNIT_SUFFIXES = (".cpp", ".cc")

# Names the linker or the code generator provides.
LINKER = {"_GLOBAL_OFFSET_TABLE_", "_DYNAMIC", "_Unwind_Resume"}


def allowed_above(symbol):
    return (symbol.startswith(("_Z", "__")) or symbol in LINKER or symbol in ISO_C
            or symbol in PURE_EXTRAS)


def undefined_symbols(objects):
    """{object: {symbols it leaves undefined}} of object files (or libraries: their members)."""
    found = {}
    for i in range(0, len(objects), 200):
        out = subprocess.run(["nm", "-u", "-A", "-P"] + objects[i:i + 200], check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            # "file.o: symbol U", "lib.a[member.o]: symbol U" (or "lib.a:member.o: symbol U" in older nm)
            where, _, rest = line.rpartition(": ")
            parts = rest.split()
            if len(parts) < 2 or parts[1] != "U":
                continue
            symbol = "std::filesystem" if parts[0].startswith(FILESYSTEM) else parts[0]
            found.setdefault(where, set()).add(symbol)
    return found


def compiled_objects(build, src):
    """{source file of src/: its objects} of everything the build compiles (compile_commands.json),
    each object named by its path; raises OSError or ValueError when the build names nothing."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    objects = {}
    for entry in entries:
        base = entry.get("directory", build)
        source = os.path.realpath(os.path.join(base, entry["file"]))
        if folder_of(source, src) is None:
            continue
        output = entry.get("output")
        if output is None:
            words = command_words(entry)
            output = next((words[i + 1] for i in range(len(words) - 1) if words[i] == "-o"), None)
        if output is not None:
            objects.setdefault(source, []).append(os.path.normpath(os.path.join(base, output)))
    return objects


def sources_of(src, folder):
    """The source files under a folder of src/ (real paths), in name order."""
    found = []
    for where, _, files in os.walk(os.path.join(src, folder)):
        found += [os.path.join(where, name) for name in files if name.endswith(UNIT_SUFFIXES)]
    return sorted(os.path.realpath(f) for f in found)


def findings(build, src):
    order, _, problems = read_folders(os.path.join(src, FOLDERS_FILE))
    found = list(problems)
    real_src = os.path.realpath(src)
    try:
        objects = compiled_objects(build, real_src)
    except (OSError, ValueError, KeyError) as e:
        return found + [f"{build}: the build's compile commands cannot be read ({e})"]
    judged = {}  # object: its folder
    for folder in order:
        if folder in PLATFORM_FOLDERS:
            continue
        for source in sources_of(real_src, folder):
            shown = os.path.relpath(source, real_src)
            if source not in objects:
                found.append(f"{shown}: compiled by nothing the build makes, so its calls go unjudged")
            for obj in objects.get(source, []):
                if os.path.isfile(obj):
                    judged[obj] = folder
                else:
                    found.append(f"{os.path.relpath(obj, build)}: not built (from {shown})")
    if not judged:
        found.append(f"{build}: no object of a folder above {PLATFORM_PLACES} to read")
        return found
    calls = {}  # (folder, symbol): objects
    for obj, symbols in undefined_symbols(sorted(judged)).items():
        for symbol in symbols:
            if not allowed_above(symbol):
                calls.setdefault((judged[obj], symbol), set()).add(os.path.basename(obj))
    for (folder, symbol), members in sorted(calls.items()):
        found.append(f"{folder}/ ({', '.join(sorted(members))}): calls the platform's {symbol} "
                     f"outside {PLATFORM_PLACES}")
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    build = argv[1]
    src = argv[2] if len(argv) > 2 else os.path.join(here, "..", "..", "src")
    for folder in (build, src):
        if not os.path.isdir(folder):
            print(f"{folder}: no such folder", file=sys.stderr)
            return 2
    found = findings(build, src)
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} finding(s): calls of the platform above os/ and kesh/ (docs/map.md)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
