#!/usr/bin/env python3
"""No call of the platform above src/os and src/kesh (docs/map.md, "What a folder may include").

  check_platform_calls.py BUILD-FOLDER [SRC-FOLDER]      (default: the src/ beside tests/)

A header may reach a folder above os/ and kesh/ through another header (<cstdio> declares fileno,
<cstdlib> setenv), so the includes alone do not show a call of the platform. This check reads what
the compiler made: the symbols each folder's library (BUILD/src/<folder>/libide_<folder>.a) leaves
to be found elsewhere. Our own code's symbols are C++ names (mangled, "_Z..."); every other one is
the C library's, the compiler's or the C++ run-time's. Outside PLATFORM_FOLDERS these may be only
the C library's routines of ISO C (ISO_C below, less the ones that start programs or touch
signals), the compiler's and the libraries' internal names ("__..."), and PURE_EXTRAS; any other
one is a call of the platform (POSIX, Linux). So is any use of std::filesystem: the folders above
reach files through os/, which maps the environment's names of files onto the system's.

Prints one line per finding and exits with 1 when there is any, else 0 (2: no library to read).
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import FOLDERS_FILE, PLATFORM_FOLDERS, PLATFORM_PLACES, read_folders  # noqa: E402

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

# Names the linker or the code generator provides.
LINKER = {"_GLOBAL_OFFSET_TABLE_", "_DYNAMIC", "_Unwind_Resume"}


def allowed_above(symbol):
    return (symbol.startswith(("_Z", "__")) or symbol in LINKER or symbol in ISO_C
            or symbol in PURE_EXTRAS)


def undefined_symbols(archive):
    """{symbol: [member objects that use it]} of the symbols an archive leaves undefined."""
    out = subprocess.run(["nm", "-u", "-A", "-P", archive], check=True, capture_output=True,
                         text=True).stdout
    found = {}
    for line in out.splitlines():
        # "lib.a[member.o]: symbol U" (or "lib.a:member.o: symbol U" in older nm)
        where, _, rest = line.rpartition(": ")
        parts = rest.split()
        if len(parts) < 2 or parts[1] != "U":
            continue
        member = where.rsplit("[", 1)[-1].rstrip("]") if "[" in where else where.rsplit(":", 1)[-1]
        symbol = "std::filesystem" if parts[0].startswith(FILESYSTEM) else parts[0]
        found.setdefault(symbol, []).append(member)
    return found


def findings(build, src):
    order, _, problems = read_folders(os.path.join(src, FOLDERS_FILE))
    found = list(problems)
    read = 0
    for folder in order:
        if folder in PLATFORM_FOLDERS:
            continue
        archive = os.path.join(build, "src", folder, f"libide_{folder}.a")
        if not os.path.isfile(archive):
            found.append(f"{os.path.relpath(archive, build)}: not built")
            continue
        read += 1
        symbols = undefined_symbols(archive)
        for symbol, members in sorted(symbols.items()):
            if allowed_above(symbol):
                continue
            found.append(f"{folder}/ ({', '.join(sorted(set(members)))}): calls the platform's {symbol} "
                         f"outside {PLATFORM_PLACES}")
    if read == 0:
        found.append(f"{build}: no library of a folder above {PLATFORM_PLACES} to read")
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
