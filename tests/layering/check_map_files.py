#!/usr/bin/env python3
"""The map (docs/map.md) names every file of the folders it describes file by file: the tests'
helpers, the suite of a person's mouse and keys, these checks. A file added there without its line
in the map is named.

A file counts as named when a `quoted` span of the map is its name, or the end of its path after a
slash (`support/run_ide.h`): a name that only ends another (`input_test.cpp` in
`qt_input_test.cpp`) does not count. Each folder's own CMakeLists.txt needs no line.

usage: check_map_files.py ROOT [FOLDER ...]   (the project's folder; the folders, relative to it)
"""
import os
import re
import sys

# The folders whose every file the map names, relative to the project's folder.
FOLDERS = ["tests/support", "tests/x_input", "tests/layering"]
MAP = "docs/map.md"
UNNAMED = {"CMakeLists.txt"}


def named_spans(text):
    return set(re.findall(r"`([^`\n]+)`", text))


def is_named(path, spans):
    return any(path == span or path.endswith("/" + span) for span in spans)


def unnamed_files(root, folders=FOLDERS, map_file=MAP):
    """The files of the folders that the map does not name, as paths relative to root."""
    with open(os.path.join(root, map_file), encoding="utf-8") as f:
        spans = named_spans(f.read())
    missing = []
    for folder in folders:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            path = f"{folder}/{name}"
            # Only the files themselves: subfolders (fixtures, Python's caches) and hidden files are
            # not entries of the map.
            if not os.path.isfile(os.path.join(root, path)) or name.startswith(".") or name in UNNAMED:
                continue
            if not is_named(path, spans):
                missing.append(path)
    return missing


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    missing = unnamed_files(sys.argv[1], sys.argv[2:] or FOLDERS)
    for path in missing:
        print(f"{path}: not named in {MAP}", file=sys.stderr)
    if missing:
        print(f"{len(missing)} file(s) missing from {MAP}: add a line for each where its folder is described",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
