#!/usr/bin/env python3
"""The include rules of src/ (docs/map.md, "What a folder may include").

  check_layers.py [--build BUILD-FOLDER] [SRC-FOLDER]      (default: the src/ beside tests/)

Each folder of src/ is one layer; src/folders.txt lists them bottom to top with the folders each
stands on. A file may include headers of its own folder and of the folders it stands on, directly
or through another, never of any other folder. Platform headers (POSIX, Linux, Qt) are included
only in the folders of PLATFORM_FOLDERS.

Two views are checked:
- the sources: every #include line of every file under src/, by its spelling (fast, and it sees
  files no build compiles);
- the compiler's (with --build, a Ninja build folder): the headers each translation unit of src/
  really opened (its depfile, kept in .ninja_deps), with each #include of the project's files that
  opened them resolved on the unit's include path as the compiler resolves it. No spelling
  escapes this view: a relative path ("../app/ide.h"), a platform header in quotes ("unistd.h"),
  or one missing from any list of names (<regex.h>, <execinfo.h> ...): outside PLATFORM_FOLDERS
  a header from the system may be one of the C++ library, one of the compiler's own, or one of
  ISO C (ISO_C_HEADERS), and nothing else.

Prints one line per broken rule and exits with 1 when there is any, else 0 (2: no such folder,
or a build folder without the depfiles of src/).
"""
import functools
import json
import os
import re
import shlex
import subprocess
import sys

FOLDERS_FILE = "folders.txt"
PLATFORM_FOLDERS = {"os", "kesh"}
PLATFORM_PLACES = " and ".join(f + "/" for f in sorted(PLATFORM_FOLDERS))  # "kesh/ and os/"

# By name, for the sources' view: POSIX and Linux headers, and Qt's (every Qt header begins with
# "Q": QWidget, QtCore/..., Qsci/...).
PLATFORM_HEADER = re.compile(
    r"(unistd|fcntl|dirent|signal|spawn|poll|pwd|grp|termios|dlfcn|pthread|semaphore|sched|syslog|"
    r"utime|glob|fnmatch|wordexp|libgen|langinfo|ftw|pty|utmp|netdb|ifaddrs|iconv|mqueue|aio|regex|"
    r"strings|execinfo|ucontext|malloc|alloca|err|error|getopt|link|elf|shadow|mntent|paths|sysexits)\.h"
    r"|(sys|netinet|arpa|net|linux|asm|bits|gnu|X11|xcb)/.*"
    r"|Q.*")

# The C library's headers that ISO C names, which any folder may include (<cstdio> and the like
# are the C++ library's). <signal.h> is not among them: signals belong to the fault guard in os/.
ISO_C_HEADERS = {
    "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "iso646.h",
    "limits.h", "locale.h", "math.h", "setjmp.h", "stdalign.h", "stdarg.h", "stdatomic.h",
    "stdbool.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "stdnoreturn.h", "string.h",
    "tgmath.h", "threads.h", "time.h", "uchar.h", "wchar.h", "wctype.h",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
LAUNCHERS = {"ccache", "sccache", "distcc"}


# ---- The folders and what each stands on ----------------------------------------------------

def read_folders(path):
    """(folders bottom to top, {folder: folders it stands on directly}, problems) from folders.txt."""
    order, below, problems = [], {}, []
    shown = os.path.basename(path)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        return [], {}, [f"{shown}: cannot be read ({e.strerror})"]
    for number, line in enumerate(lines, 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        m = re.fullmatch(r"([a-z_]+):([a-z_ ]*)", text)
        if not m:
            problems.append(f"{shown}:{number}: not a line \"folder: below...\"")
            continue
        folder, deps = m.group(1), m.group(2).split()
        if folder in below:
            problems.append(f"{shown}:{number}: {folder} is listed twice")
            continue
        for dep in deps:
            if dep not in below:
                problems.append(f"{shown}:{number}: {folder} stands on {dep}, which is not listed before it")
        order.append(folder)
        below[folder] = [d for d in deps if d in below]
    return order, below, problems


def standing(order, below):
    """{folder: the folders whose headers it may include: itself and all it stands on}."""
    allowed = {}
    for folder in order:
        reach = {folder}
        for dep in below[folder]:
            reach |= allowed[dep]
        allowed[folder] = reach
    return allowed


# ---- Rules shared by both views -------------------------------------------------------------

def folder_rule(shown, number, spelled, top, target, allowed):
    """The broken rule of `shown` (in folder `top`) including a header of folder `target`, or None."""
    if target in allowed.get(top, {top}):
        return None
    return f"{shown}:{number}: includes {spelled} from {target}/, a folder {top}/ does not stand on"


def platform_rule(shown, number, delimiter, spelled):
    closing = ">" if delimiter == "<" else '"'
    return f"{shown}:{number}: includes the platform header {delimiter}{spelled}{closing} outside {PLATFORM_PLACES}"


@functools.lru_cache(maxsize=None)
def includes_of(path):
    """[(line number, delimiter, spelled name)] of the #include lines of a file."""
    found = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    found.append((number, m.group(1), m.group(2)))
    except OSError:
        pass
    return tuple(found)


def folder_of(path, src):
    """The folder of src/ that holds `path` (both real paths), "" for a file loose in src/, or None
    outside src/."""
    if not path.startswith(src + os.sep):
        return None
    parts = path[len(src) + 1:].split(os.sep, 1)
    return parts[0] if len(parts) > 1 else ""


@functools.lru_cache(maxsize=None)
def real_path(path):
    return os.path.realpath(path)


# ---- The sources' view ----------------------------------------------------------------------

def source_violations(src, allowed):
    found = []
    real_src = os.path.realpath(src)
    for top in sorted(os.listdir(src)):
        top_path = os.path.join(src, top)
        if not os.path.isdir(top_path):
            if top.endswith(SOURCE_SUFFIXES):
                found.append(f"{top}:1: a source file outside the folders of src/")
            continue
        if top not in allowed:
            found.append(f"{top}/: a folder missing from {FOLDERS_FILE}")
            continue
        for folder, _, files in os.walk(top_path):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                shown = os.path.relpath(path, src)
                for number, delimiter, header in includes_of(path):
                    # A quoted name is first looked for beside the file, as the compiler does.
                    beside = os.path.realpath(os.path.join(folder, header)) if delimiter == '"' else None
                    beside_folder = folder_of(beside, real_src) if beside and os.path.isfile(beside) else None
                    if beside_folder is not None:
                        target = beside_folder
                    elif "/" in header and header.split("/", 1)[0] in allowed:
                        target = header.split("/", 1)[0]
                    else:
                        target = None
                    if target is not None:
                        v = folder_rule(shown, number, header, top, target, allowed)
                    elif PLATFORM_HEADER.fullmatch(header) and top not in PLATFORM_FOLDERS:
                        v = platform_rule(shown, number, delimiter, header)
                    else:
                        v = None
                    if v:
                        found.append(v)
    return found


# ---- The compiler's view --------------------------------------------------------------------

class BuildError(Exception):
    pass


def ninja_deps(build):
    """{object: [files opened, the source first]} from the build's depfiles (.ninja_deps)."""
    try:
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True,
                             text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise BuildError(f"{build}: the depfiles cannot be read with ninja -t deps ({e})")
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            current = line.split(":", 1)[0]
            deps[current] = []
        elif current is not None:
            deps[current].append(real_path(os.path.join(build, line.strip())))
    return deps


def system_dirs(compiler, cache={}):
    """The compiler's own search list for <...> (C++ library, its own headers, the C library)."""
    if compiler not in cache:
        try:
            err = subprocess.run([compiler, "-xc++", "-E", "-v", os.devnull], capture_output=True,
                                 text=True).stderr
        except OSError as e:
            raise BuildError(f"{compiler}: cannot be run ({e})")
        dirs, inside = [], False
        for line in err.splitlines():
            if line.startswith("#include <...> search starts here"):
                inside = True
            elif line.startswith("End of search list"):
                inside = False
            elif inside:
                dirs.append(os.path.realpath(line.strip()))
        cache[compiler] = dirs
    return cache[compiler]


def search_path(entry):
    """(quote dirs, angle dirs, the system's dirs among them) of a compile_commands.json entry, in
    the compiler's order."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    while words and os.path.basename(words[0]) in LAUNCHERS:
        words = words[1:]
    base = entry.get("directory", ".")
    into = {"-iquote": [], "-I": [], "-isystem": [], "-idirafter": []}
    i = 1
    while i < len(words):
        for option, dirs in into.items():
            if words[i] == option and i + 1 < len(words):
                dirs.append(words[i + 1])
                i += 1
                break
            if words[i].startswith(option) and words[i] != option:
                dirs.append(words[i][len(option):])
                break
        i += 1
    real = lambda dirs: [os.path.realpath(os.path.join(base, d)) for d in dirs]
    system = real(into["-isystem"]) + system_dirs(words[0]) + real(into["-idirafter"])
    angle_dirs = real(into["-I"]) + system
    return tuple(real(into["-iquote"]) + angle_dirs), tuple(angle_dirs), frozenset(system)


@functools.lru_cache(maxsize=None)
def resolve(including_dir, delimiter, spelled, quote_dirs, angle_dirs):
    """(path, the search folder it was found in) for one #include, as the compiler finds it."""
    dirs = ((including_dir,) + quote_dirs) if delimiter == '"' else angle_dirs
    for d in dirs:
        candidate = os.path.join(d, spelled)
        if os.path.isfile(candidate):
            return os.path.realpath(candidate), d
    return None, None


def from_the_system_allowed(spelled, found_in):
    """Whether a header found outside the project may be included above the platform folders."""
    if "/c++/" in found_in + "/":
        return True  # the C++ library
    if "/gcc/" in found_in or "/clang/" in found_in:
        return True  # the compiler's own: <stddef.h>, <emmintrin.h> ...
    return os.path.normpath(spelled) in ISO_C_HEADERS


def compiler_violations(src, build, allowed):
    src = os.path.realpath(src)
    commands_file = os.path.join(build, "compile_commands.json")
    try:
        with open(commands_file) as f:
            commands = {os.path.realpath(os.path.join(e.get("directory", ""), e["file"])): e for e in json.load(f)}
    except (OSError, ValueError) as e:
        raise BuildError(f"{commands_file}: cannot be read ({e})")
    units = [(files[0], files) for files in ninja_deps(build).values()
             if files and folder_of(files[0], src) and files[0] in commands]
    if not units:
        raise BuildError(f"{build}: no depfiles of a source file of {src}")

    found = set()
    for source, files in units:
        opened = set(files)
        quote_dirs, angle_dirs, system = search_path(commands[source])
        explained = set()
        for including in files:
            top = folder_of(including, src)
            if top not in allowed:
                continue  # outside src/, loose in it or in a folder missing from the list (the sources' view names those)
            shown = os.path.relpath(including, src)
            for number, delimiter, spelled in includes_of(including):
                path, found_in = resolve(os.path.dirname(including), delimiter, spelled, quote_dirs, angle_dirs)
                if path is None or path not in opened:
                    continue  # in a branch the preprocessor left out
                explained.add(path)
                target = folder_of(path, src)
                if target:
                    v = folder_rule(shown, number, spelled, top, target, allowed)
                elif target == "":
                    v = f"{shown}:{number}: includes {spelled}, a file outside the folders of src/"
                elif found_in in system:
                    allowed_here = top in PLATFORM_FOLDERS or from_the_system_allowed(spelled, found_in)
                    v = None if allowed_here else platform_rule(shown, number, delimiter, spelled)
                else:
                    v = f"{shown}:{number}: includes {spelled}, a file outside src/ and the system's headers"
                if v:
                    found.add(v)
        # A file of a folder the unit may not see, opened by a way no #include line shows (a
        # macro that names the header).
        top = folder_of(source, src)
        if top not in allowed:
            continue
        for path in opened - explained:
            target = folder_of(path, src)
            if target and target not in allowed.get(top, {top}):
                found.add(f"{os.path.relpath(source, src)}: opens {os.path.relpath(path, src)} from "
                          f"{target}/, a folder {top}/ does not stand on")
    return found


# ---- Both ----------------------------------------------------------------------------------

def violations(src, build=None):
    """The broken rules under the folder `src`, as "path:line: what" texts, sorted; with `build`,
    of the compiler's view as well."""
    order, below, problems = read_folders(os.path.join(src, FOLDERS_FILE))
    allowed = standing(order, below)
    found = set(problems) | set(source_violations(src, allowed))
    if build is not None:
        found |= compiler_violations(src, build, allowed)
    return sorted(found)


def main(argv):
    args = argv[1:]
    build = None
    if len(args) >= 2 and args[0] == "--build":
        build, args = args[1], args[2:]
    here = os.path.dirname(os.path.abspath(__file__))
    src = args[0] if args else os.path.join(here, "..", "..", "src")
    for folder in [src] + ([build] if build else []):
        if not os.path.isdir(folder):
            print(f"{folder}: no such folder", file=sys.stderr)
            return 2
    try:
        found = violations(src, build)
    except BuildError as e:
        print(e, file=sys.stderr)
        return 2
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) break the layering of src/ (docs/map.md)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
