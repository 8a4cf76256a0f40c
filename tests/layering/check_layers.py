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
- the compiler's (with --build, a Ninja build folder): every header each translation unit of src/
  really opened (its depfile, kept in .ninja_deps), judged from the depfile alone, whatever
  spelling opened it. Outside PLATFORM_FOLDERS a header from the system may be one of the C++
  library, one of the compiler's own, or one of ISO C (ISO_C_HEADERS); any other (a platform
  header) only where one of those opened it: one the compiler opens when it is given that header
  alone (the header's closure), found before it in the depfile, which lists the headers in the
  order they were first opened. Any other platform header a unit opened is named, whether a
  #include line, a macro, #include_next or #import opened it. Where a directive of the project's
  files opened it, the line is named: each directive is resolved on the unit's include path as
  the compiler resolves it, so a relative path ("../app/ide.h") or a platform header in quotes
  ("unistd.h") is named at its line too.

Both read a file's directives as the compiler does: lines continued with a backslash are one,
comments are no text, and #include, #include_next and #import all include.

Prints one line per broken rule and exits with 1 when there is any, else 0 (2: no such folder,
or a build folder without the depfiles of src/).
"""
import concurrent.futures
import functools
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

FOLDERS_FILE = "folders.txt"
PLATFORM_FOLDERS = {"os", "kesh"}
PLATFORM_PLACES = " and ".join(f + "/" for f in sorted(PLATFORM_FOLDERS))  # "kesh/ and os/"
OUTSIDE_PLATFORM = f"outside {PLATFORM_PLACES}"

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

# A directive that includes a header by name, on a line with its comments removed and its
# continued lines joined.
INCLUDE = re.compile(r'^\s*#\s*(include_next|include|import)\s*([<"])([^>"]+)[>"]')
# A backslash at a line's end joins the next line to it; the mark keeps the count of lines.
SPLICE = re.compile(r"\\\r?\n")
JOINED = "\x01"
# Comments and the literals that may hold what looks like one.
COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?(?:\*/|\Z)'
    r'|(?<![\w])(?:u8|[uUL])?R"([^()\\\s"]{0,16})\(.*?\)\1"'
    r'|"(?:\\.|[^"\\\n])*"?|(?<![\w])\'(?:\\.|[^\'\\\n])*\'?', re.S)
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
    return f"{shown}:{number}: includes the platform header {delimiter}{spelled}{closing} {OUTSIDE_PLATFORM}"


def _without_comment(m):
    text = m.group(0)
    if text.startswith(("//", "/*")):
        # A comment is one blank; the lines it spans still count.
        return " " + "\n" * text.count("\n") + JOINED * text.count(JOINED)
    return text


def directives(text):
    """[(line number, directive, delimiter, spelled name)] of the directives of a text that
    include a header by name (#include, #include_next, #import), read as the compiler reads
    them: continued lines joined, comments removed. The number is the line the directive begins
    on."""
    found = []
    text = COMMENT_OR_LITERAL.sub(_without_comment, SPLICE.sub(JOINED, text))
    number = 1
    for line in text.split("\n"):
        m = INCLUDE.match(line.replace(JOINED, ""))
        if m:
            found.append((number, m.group(1), m.group(2), m.group(3)))
        number += 1 + line.count(JOINED)
    return found


@functools.lru_cache(maxsize=None)
def includes_of(path):
    """[(line number, directive, delimiter, spelled name)] of a file's directives that include a
    header (see directives)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return tuple(directives(f.read()))
    except OSError:
        return ()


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
                for number, _, delimiter, header in includes_of(path):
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


def command_words(entry):
    """The words of a compile_commands.json entry's command, without a launcher (ccache ...)."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    words = list(words)
    while words and os.path.basename(words[0]) in LAUNCHERS:
        words = words[1:]
    return words


def search_path(entry):
    """(quote dirs, angle dirs, the system's dirs among them) of a compile_commands.json entry, in
    the compiler's order."""
    words = command_words(entry)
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
def resolve(including, directive, delimiter, spelled, quote_dirs, angle_dirs):
    """(path, the search folder it was found in) for one directive of the file `including`, as
    the compiler finds it: #include_next goes on from the folder after the one the file lies in."""
    if directive == "include_next":
        dirs = quote_dirs
        for i, d in enumerate(quote_dirs):
            if including.startswith(d + os.sep):
                dirs = quote_dirs[i + 1:]
                break
    else:
        dirs = ((os.path.dirname(including),) + quote_dirs) if delimiter == '"' else angle_dirs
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


@functools.lru_cache(maxsize=None)
def system_place(path, system):
    """(the system's search folder, the name under it) of a header from the system, or None: the
    deepest folder that holds it (<bits/types.h> lies in the C library's folder for the machine,
    not in /usr/include)."""
    holders = [d for d in system if path.startswith(d + os.sep)]
    if not holders:
        return None
    found_in = max(holders, key=len)
    return found_in, os.path.relpath(path, found_in)


# Options of a compile command that name what it writes or how far it goes; a probe (below) only
# preprocesses.
OUTPUT_OPTIONS = {"-o", "-MF", "-MT", "-MQ"}
STAGE_OPTIONS = {"-c", "-E", "-S", "-M", "-MM", "-MD", "-MMD", "-MP", "-MG", "-fsyntax-only"}
PROBE_JOBS = 4


def probe_command(entry):
    """(folder, compiler and options) of a unit's compile command, without what names its source,
    its output and its depfile: what decides which headers a header opens."""
    words = command_words(entry)
    base = entry.get("directory", ".")
    source = real_path(os.path.join(base, entry["file"]))
    kept, i = [words[0]], 1
    while i < len(words):
        word = words[i]
        if word in OUTPUT_OPTIONS:
            i += 2
            continue
        if word not in STAGE_OPTIONS and (word.startswith("-") or real_path(os.path.join(base, word)) != source):
            kept.append(word)
        i += 1
    return base, tuple(kept)


class Closures:
    """What the compiler opens for one header given alone (a unit holding only its #include), with
    a unit's options: the header's closure. The empty name stands for an empty unit: what the
    compiler opens on its own (<stdc-predef.h>). A header the compiler cannot take alone has
    none."""

    def __init__(self):
        self.known = {}

    def of(self, command, header):
        key = (command, header)
        if key not in self.known:
            self.known[key] = self.probe(key)
        return self.known[key]

    def ahead(self, keys):
        """Finds the closures of the (command, header) keys at once, a few compilers at a time."""
        missing = sorted(set(keys) - set(self.known))
        with concurrent.futures.ThreadPoolExecutor(max_workers=PROBE_JOBS) as pool:
            for key, closure in zip(missing, pool.map(self.probe, missing)):
                self.known[key] = closure

    @staticmethod
    def probe(key):
        (folder, words), header = key
        with tempfile.TemporaryDirectory(prefix="layering-probe-") as d:
            unit = os.path.join(d, "probe.cpp")
            with open(unit, "w") as f:
                if header.startswith(os.sep):
                    f.write(f'#include "{header}"\n')
                elif header:
                    f.write(f"#include <{header}>\n")
            try:
                run = subprocess.run(list(words) + ["-M", unit], cwd=folder, capture_output=True, text=True)
            except OSError as e:
                raise BuildError(f"{words[0]}: cannot be run ({e})")
            if run.returncode != 0:
                return frozenset()
            made = run.stdout.replace("\\\n", " ").replace("\\ ", "\0")
            names = made.split(":", 1)[1].split() if ":" in made else []
            opened = {real_path(os.path.join(folder, n.replace("\0", " "))) for n in names}
            return frozenset(opened - {real_path(unit)})


CLOSURES = Closures()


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
    judged = []  # (unit, its files, its probe command, its search path's system folders, spelled)
    for source, files in units:
        opened = set(files)
        quote_dirs, angle_dirs, system = search_path(commands[source])
        spelled = set()  # what a directive of the project's files opened
        for including in files:
            top = folder_of(including, src)
            if top not in allowed:
                continue  # outside src/, loose in it or in a folder missing from the list (the sources' view names those)
            shown = os.path.relpath(including, src)
            for number, directive, delimiter, name in includes_of(including):
                path, found_in = resolve(including, directive, delimiter, name, quote_dirs, angle_dirs)
                if path is None or path not in opened:
                    continue  # in a branch the preprocessor left out
                spelled.add(path)
                target = folder_of(path, src)
                if target:
                    v = folder_rule(shown, number, name, top, target, allowed)
                elif target == "":
                    v = f"{shown}:{number}: includes {name}, a file outside the folders of src/"
                elif found_in in system:
                    allowed_here = top in PLATFORM_FOLDERS or from_the_system_allowed(name, found_in)
                    v = None if allowed_here else platform_rule(shown, number, delimiter, name)
                else:
                    v = f"{shown}:{number}: includes {name}, a file outside src/ and the system's headers"
                if v:
                    found.add(v)
        top = folder_of(source, src)
        if top not in allowed:
            continue
        # A file of a folder the unit may not see, opened by a way no directive shows (a macro
        # that names the header).
        for path in opened - spelled:
            target = folder_of(path, src)
            if target and target not in allowed.get(top, {top}):
                found.add(f"{os.path.relpath(source, src)}: opens {os.path.relpath(path, src)} from "
                          f"{target}/, a folder {top}/ does not stand on")
        if top not in PLATFORM_FOLDERS:
            judged.append((source, files, probe_command(commands[source]), system, spelled))

    # Every header from outside src/ that a unit above the platform folders opened, judged from its
    # depfile alone: each header that may open platform headers explains those its closure holds,
    # from where it stands in the depfile on (the depfile lists the headers in the order they were
    # first opened, so a header's opener stands before it).
    closures = CLOSURES
    openers = []
    for source, files, command, system, _ in judged:
        openers.append((command, ""))
        for path in files[1:]:
            header = opener_name(path, src, system)
            if header is not None:
                openers.append((command, header))
    closures.ahead(openers)
    for source, files, command, system, spelled in judged:
        shown = os.path.relpath(source, src)
        explained = set(closures.of(command, ""))
        for path in files[1:]:
            header = opener_name(path, src, system)
            if header is not None:
                explained |= closures.of(command, header)
            if folder_of(path, src) is not None or path in explained:
                continue
            place = system_place(path, system)
            if place is None:
                if path not in spelled:
                    found.add(f"{shown}: opens {path}, a file outside src/ and the system's headers")
                continue
            found_in, name = place
            if from_the_system_allowed(name, found_in):
                continue
            # A platform header no header allowed here opened: named at the directive that opened
            # it when there is one (above), else at the unit.
            if path not in spelled:
                found.add(f"{shown}: opens the platform header <{name}> {OUTSIDE_PLATFORM}")
            explained |= closures.of(command, name)
    return found


def opener_name(path, src, system):
    """How a probe names a header a unit opened that may open platform headers itself, or None:
    a header of the platform folders (by its path), or one of the C++ library, the compiler's own
    or ISO C that a unit may name (by its name: <string>, <stddef.h>, not <bits/...>)."""
    if folder_of(path, src) in PLATFORM_FOLDERS:
        return path
    place = system_place(path, system)
    if place is None:
        return None
    found_in, name = place
    return name if "/" not in name and from_the_system_allowed(name, found_in) else None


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
