#!/usr/bin/env python3
"""The map's check on a small tree: which names count as the map naming a file, and that every
file the map misses is named in the check's output."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_map_files  # noqa: E402

MAP = """# Map
- `tests/support/`: `run_ide.h` runs the program; `support/x_display.h`, a display;
  `tests/support/pty.h`. `qt_input_test.cpp` and `session.h`, unquoted mount.h; `sub/`.
"""

# file of tests/support, whether the map above names it
CASES = [
    ("run_ide.h", True),           # its name quoted
    ("x_display.h", True),         # the end of its path, after a slash
    ("pty.h", True),               # its whole path
    ("CMakeLists.txt", True),      # needs no line
    ("input_test.cpp", False),     # only the end of another name
    ("person_session.h", False),   # a quoted name ends it, but not after a slash
    ("mount.h", False),            # named without quotes
    ("new_helper.h", False),       # not there at all
]


class CheckMapFiles(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        root = self.root.name
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "map.md"), "w") as f:
            f.write(MAP)
        support = os.path.join(root, "tests", "support")
        os.makedirs(os.path.join(support, "sub"))  # a subfolder is no entry
        for name, _ in CASES + [(".hidden.swp", True), ("sub/inner.h", True)]:
            open(os.path.join(support, name), "w").close()

    def tearDown(self):
        self.root.cleanup()

    def test_each_file_the_map_misses_is_named(self):
        missing = check_map_files.unnamed_files(self.root.name, folders=["tests/support"])
        expected = [f"tests/support/{name}" for name, named in CASES if not named]
        self.assertEqual(sorted(expected), missing)

    def test_the_program_names_them_and_fails_until_the_map_has_them(self):
        def check():
            return subprocess.run([sys.executable, os.path.join(HERE, "check_map_files.py"), self.root.name,
                                   "tests/support"], capture_output=True, text=True)

        run = check()
        self.assertEqual(1, run.returncode, run.stderr)
        for name, named in CASES:
            self.assertEqual(not named, f"tests/support/{name}: not named in docs/map.md" in run.stderr, name)

        with open(os.path.join(self.root.name, "docs", "map.md"), "a") as f:
            f.write("".join(f"- `{name}`\n" for name, named in CASES if not named))
        run = check()
        self.assertEqual(0, run.returncode, run.stderr)

if __name__ == "__main__":
    unittest.main()
