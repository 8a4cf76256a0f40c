#!/usr/bin/env python3
"""The include rules of src/ (docs/map.md, "What a folder may include").

  check_layers.py [SRC-FOLDER]      (default: the src/ beside tests/)

Each folder of src/ is one layer; LAYERS lists them bottom to top, as they are built. A file may
include headers of its own folder and of folders below it, never of one above it. Platform
headers (POSIX, Qt) are included only in the folders of PLATFORM_FOLDERS. Prints one line per
broken rule and exits with 1 when there is any, else 0.
"""
import os
import re
import sys

LAYERS = ["os", "kesh", "runtime", "datafiles", "library", "dialogs", "shell", "editor", "program",
          "build", "dlgedit", "datasource", "tools", "app"]
PLATFORM_FOLDERS = {"os", "kesh"}

# POSIX and Linux headers, and Qt's (every Qt header begins with "Q": QWidget, QtCore/..., Qsci/...).
PLATFORM_HEADER = re.compile(
    r"(unistd|fcntl|dirent|signal|spawn|poll|pwd|grp|termios|dlfcn|pthread|semaphore|sched|syslog|"
    r"utime|glob|fnmatch|wordexp|libgen|langinfo|ftw|pty|utmp|netdb|ifaddrs|iconv|mqueue|aio)\.h"
    r"|(sys|netinet|arpa|net|linux|asm|X11|xcb)/.*"
    r"|Q.*")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def violations(src):
    """The broken rules under the folder `src`, as "path:line: what" texts, sorted."""
    rank = {name: i for i, name in enumerate(LAYERS)}
    found = []
    for top in sorted(os.listdir(src)):
        top_path = os.path.join(src, top)
        if not os.path.isdir(top_path):
            if top.endswith(SOURCE_SUFFIXES):
                found.append(f"{top}:1: a source file outside the folders of src/")
            continue
        if top not in rank:
            found.append(f"{top}/: a folder missing from the layers in {os.path.basename(__file__)}")
            continue
        for folder, _, files in os.walk(top_path):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                shown = os.path.relpath(path, src)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        header = m.group(2)
                        first = header.split("/", 1)[0]
                        if "/" in header and first in rank:
                            if rank[first] > rank[top]:
                                found.append(f"{shown}:{number}: includes {header} from {first}/, "
                                             f"a folder above {top}/")
                        elif m.group(1) == "<" and PLATFORM_HEADER.fullmatch(header) and top not in PLATFORM_FOLDERS:
                            found.append(f"{shown}:{number}: includes the platform header <{header}> "
                                         f"outside {' and '.join(f + '/' for f in sorted(PLATFORM_FOLDERS))}")
    return sorted(found)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "src")
    if not os.path.isdir(src):
        print(f"{src}: no such folder", file=sys.stderr)
        return 2
    found = violations(src)
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) break the layering of src/ (docs/map.md)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
